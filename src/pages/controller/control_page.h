#pragma once

#include "controller_access.h"

#include <QWidget>
#include <memory>

class CSmallTimeEdit;
class NumberCellEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ValidatedEdit;
class WindowSetupHost;

// The controller page (template 141, "Controller"): identity and location of
// the controller record, control on, manual or automatic control, target,
// minimum pressure, flow averaging and control interval. Every change goes
// into the record at once through its setters; Send Command sends it.
class CControlPage : public QWidget {
    Q_OBJECT
public:
    enum ControlId : int {
        IdLabelId = 1401,
        IdEditId = 1402,
        LocationLabelId = 1405,
        LocationEditId = 1406,
        ControlOnId = 1601,
        ManualId = 1602,
        AutoId = 1603,
        TargetEditId = 1604,
        FlowAveragingId = 1605,
        MinPressureEditId = 1606,
        ControlIntervalId = 1607,
        ValveListId = 1608,
        ValveShownId = 1609,
        TargetLabelId = 1610,
        MinPressureLabelId = 1611,
        FlowAveragingLabelId = 1612,
        ControlIntervalLabelId = 1613,
    };
    static constexpr int ControlIntervalCount = 7;
    static constexpr int IdLength = 6;
    static constexpr int LocationLength = 24;
    static constexpr int ValveEntryCount = 4;  // "Low", "High", "Vent", "VENT"
    static constexpr int TemplateWidth = 212;
    static constexpr int TemplateHeight = 70;

    explicit CControlPage(QWidget* parent = nullptr);
    ~CControlPage() override;

    // Shows the controller record of the block after a refresh; `locked`
    // disables every control (read-only, archive or SMS mode); `archive` keeps
    // identities unstored. Takes the block's data lock itself.
    void Load(LinkBlock& block, int recordIndex, bool locked, bool archive = false);

signals:
    // "ZNLTT" typed as the location was answered Yes: the window presses Send
    // Command (posted, after the edit has finished).
    void sendCommandRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onControlOn();
    void onManual();
    void onAuto();
    void onValveChanged(int index);

private:
    void buildControls();
    void loadCaptions();
    void focusLeft(QObject* control);
    void showValveCaption();
    // The setters of the identity and location edits, called as the user types.
    bool storeId(const std::string& typed);
    bool storeLocation(const std::string& typed);

    ControllerAccess access_;
    std::unique_ptr<WindowSetupHost> host_;
    bool archive_ = false;
    int mode_ = 0;
    // The identity as loaded, and whether it was already to be sent then.
    std::string loadedId_;
    int loadedIdChanged_ = 0;

    QLabel* idLabel_ = nullptr;
    ValidatedEdit* id_ = nullptr;
    QLabel* locationLabel_ = nullptr;
    ValidatedEdit* location_ = nullptr;
    QPushButton* controlOn_ = nullptr;
    QRadioButton* manual_ = nullptr;
    QRadioButton* auto_ = nullptr;
    QLabel* targetLabel_ = nullptr;
    NumberCellEdit* target_ = nullptr;
    QComboBox* valves_ = nullptr;
    QLineEdit* valveShown_ = nullptr;
    QLabel* minPressureLabel_ = nullptr;
    NumberCellEdit* minPressure_ = nullptr;
    QLabel* flowAveragingLabel_ = nullptr;
    CSmallTimeEdit* flowAveraging_ = nullptr;
    QLabel* controlIntervalLabel_ = nullptr;
    QComboBox* controlInterval_ = nullptr;
};
