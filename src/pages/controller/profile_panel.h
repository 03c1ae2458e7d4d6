#pragma once

#include "controller_access.h"

#include <QWidget>

class EditableList;
class QLabel;
class QRadioButton;

// The controller's profile panel (template 107), shown by the main window in
// place of the logging page while the controller page is in front: ten
// target pressures by time of day or by flow, and four summer-time periods.
// Cells are edited in place; each finished edit is stored through the
// controller record's setters and the cell shows the stored form.
class ProfilePanel : public QWidget {
    Q_OBJECT
public:
    enum ControlId : int {
        ProfileListId = 1701,
        SummerListId = 1702,
        TimeRadioId = 1703,
        FlowRadioId = 1704,
        SummerLabelId = 1708,
    };
    static constexpr int SummerRows = 4;
    static constexpr int TemplateWidth = 219;
    static constexpr int TemplateHeight = 101;

    explicit ProfilePanel(QWidget* parent = nullptr);

    // Shows the controller record of the block; `locked` disables both lists
    // and both radio buttons (read-only, archive or SMS mode).
    void Load(LinkBlock& block, int recordIndex, bool locked);

    EditableList* profileList() const { return profile_; }
    EditableList* summerList() const { return summer_; }

private slots:
    void onTime();
    void onFlow();
    void onProfileEdited(int row, int column, const QString& text, bool cancelled);
    void onSummerEdited(int row, int column, const QString& text, bool cancelled);

private:
    void buildControls();
    void showProfile();
    void showSummerTime();
    void storeFirstCell(LoggerSetup& record, int row, const QString& text) const;
    void storePressureCell(LoggerSetup& record, int row, const QString& text) const;

    ControllerAccess access_;
    int mode_ = 0;
    bool flowProfile_ = false;

    EditableList* profile_ = nullptr;
    QRadioButton* time_ = nullptr;
    QRadioButton* flow_ = nullptr;
    QLabel* summerLabel_ = nullptr;
    EditableList* summer_ = nullptr;
};

// The texts of the panel's cells for a controller record (also what a cell
// shows after its edit is stored).
namespace profile_text {
constexpr std::uint32_t EmptyWord = 0xFFFF;
QString firstCell(const LoggerSetup& record, int point, bool flowProfile);
// Empty for an empty point or an empty pressure; the valve setting in
// controller mode 1.
QString pressureCell(const LoggerSetup& record, int point, int controllerMode);
QString dateCell(const LoggerSetup& record, int index);
}  // namespace profile_text
