#pragma once

#include "logger_wide_settings.h"

#include <QDialog>
#include <array>

class CTimeEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The smaller dial-back dialog (resource 163) of loggers with firmware 0x349 or
// lower: host number, one call-in time and the days; the call type is always
// a data call.
class SimpleDialBackDialog : public QDialog {
    Q_OBJECT
public:
    enum ControlId : int {
        HostNumberId = 1201,
        CallTypeId = 1202,
        CallInTimeId = 1203,
        AllDaysId = 1204,
        TimeGroupId = 1912,
    };
    // Sunday .. Saturday.
    static constexpr std::array<int, 7> DayIds{1205, 1206, 1207, 1208, 1209, 1211, 1212};
    static constexpr int HostNumberLength = 16;

    SimpleDialBackDialog(const LoggerWideSettings& shown, bool readOnly, QWidget* parent = nullptr);

    // Host number, first call-in time and the seven days, in that order.
    void storeInto(LoggerWideSettings& wide) const;

public slots:
    void accept() override;

private slots:
    void onAllDays();

private:
    LoggerWideSettings shown_;
    bool readOnly_;
    QLineEdit* hostNumber_ = nullptr;
    QLineEdit* callType_ = nullptr;
    CTimeEdit* callInTime_ = nullptr;
    QPushButton* allDays_ = nullptr;
    std::array<QCheckBox*, 7> days_{};
};
