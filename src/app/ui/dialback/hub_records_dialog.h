#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

// The hub records dialog (resource 188): one line per record the hub heard,
// coloured by its leak state.
class HubRecordsDialog : public QDialog {
    Q_OBJECT
public:
    enum ControlId : int { RecordListId = 1935 };
    // Text colours by the first character of a line (COLORREF).
    static constexpr std::uint32_t NoLeakColour = 0x76FF6A;
    static constexpr std::uint32_t WarningColour = 0x6DFCF9;
    static constexpr std::uint32_t LeakColour = 0x414AFC;

    explicit HubRecordsDialog(const std::vector<std::string>& lines, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};
