#pragma once

#include "logger_wide_settings.h"

#include <QDialog>
#include <array>
#include <string>

class LineChart;
class CTimeEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the dial-back dialogs show: a copy of the logger-wide values taken under
// the data lock, the logger's capabilities and the identity of the shown channel.
// The dialogs never touch the shared records; the opener stores their values
// into the session under the lock after OK.
struct DialBackShown {
    LoggerWideSettings values;
    int firmware = 0;
    bool hasSignalBlock = false;  // the logger's firmware carries the signal block
    bool hasNumbers = false;      // voice and data numbers
    bool hasCounters = false;     // message counters and last error
    bool readOnly = false;        // archive or pending view
    std::string loggerId;
    std::string location;
};

// The dial-back dialog (resource 142) of loggers with firmware above 0x349: host
// number, call type, trigger and times, days, the hub's listen time, the
// logger's SMS counters and its recent signal strength.
class DialBackDialog : public QDialog {
    Q_OBJECT
public:
    enum ControlId : int {
        HostNumberId = 1101,
        CallTypeId = 1103,
        FullSmsId = 1105,
        CallInId = 1106,
        RoutingId = 1107,
        TriggerId = 1110,
        FirstTimeId = 1111,
        SecondTimeId = 1112,
        IntervalId = 1113,
        SendEveryLabelId = 1114,
        MessagesLeftId = 1115,
        RandomHoursId = 1116,
        TriggerValueLabelId = 1117,
        AllDaysId = 1118,
        FirstDayId = 1119,  // Sunday .. Saturday: 1119..1125
        TxOkId = 1130,
        TxFailId = 1131,
        RxFailId = 1132,
        RxOkId = 1133,
        VoiceNumberId = 1136,
        DataNumberId = 1137,
        LastErrorId = 1139,
        ScaleLabelFirstId = 1140,  // "31", "20", "8", "0"
        SignalChartId = 1145,
        TimeMaskLabelId = 1146,
        SaveSignalLogId = 1924,
        HubListenId = 1930,
        HubRecordsId = 1931,
        HubGroupId = 1932,
        HubListenLabelId = 1933,
    };
    static constexpr int MessagesLeftLength = 3;
    static constexpr int TwoTimesFirmware = 0x360;  // "Time x 2" is offered above it

    explicit DialBackDialog(const DialBackShown& shown, QWidget* parent = nullptr);

    // Stores the dialog's values through the call-in setters, in the order the
    // logger's commands expect them.
    void storeInto(LoggerWideSettings& wide) const;

    // The file the signal log button appends to (relative to the working directory).
    void setSignalLogPath(const std::string& path) { signalLogPath_ = path; }

public slots:
    void accept() override;

private slots:
    void onTriggerChosen();
    void onCallTypeChosen();
    void onAllDays();
    void onSaveSignalLog();
    void onHubRecords();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class SignalKind { None, ShortTerm, Daily };

    void buildControls();
    void loadCaptions();
    void fillValues();
    void showCapabilities();
    void setUpSignalChart();
    void applyCallTypeRule();
    void applyTriggerRule();
    void lockForReadOnly();
    void normaliseMessagesLeft();
    bool confirmWarnings();
    int chosenTrigger() const;

    DialBackShown shown_;
    std::string signalLogPath_;
    SignalKind signalKind_ = SignalKind::None;

    QLineEdit* hostNumber_ = nullptr;
    QComboBox* callType_ = nullptr;
    QLabel* fullLabel_ = nullptr;
    QCheckBox* fullSms_ = nullptr;
    QCheckBox* callIn_ = nullptr;
    QLabel* routingLabel_ = nullptr;
    QComboBox* routing_ = nullptr;
    QComboBox* trigger_ = nullptr;
    QLabel* timeMaskLabel_ = nullptr;
    QLabel* randomHoursLabel_ = nullptr;
    CTimeEdit* firstTime_ = nullptr;
    CTimeEdit* secondTime_ = nullptr;
    QLabel* sendEveryLabel_ = nullptr;
    QComboBox* interval_ = nullptr;
    QLabel* triggerValueLabel_ = nullptr;
    QLineEdit* messagesLeft_ = nullptr;
    QComboBox* randomHours_ = nullptr;
    QPushButton* allDays_ = nullptr;
    std::array<QCheckBox*, 7> days_{};
    std::array<QLabel*, 7> counterLabels_{};
    QLineEdit* txOk_ = nullptr;
    QLineEdit* txFail_ = nullptr;
    QLineEdit* rxOk_ = nullptr;
    QLineEdit* rxFail_ = nullptr;
    QLineEdit* voiceNumber_ = nullptr;
    QLineEdit* dataNumber_ = nullptr;
    QLineEdit* lastError_ = nullptr;
    LineChart* chart_ = nullptr;
    std::array<QLabel*, 4> scaleLabels_{};
    QPushButton* saveSignalLog_ = nullptr;
    QGroupBox* hubGroup_ = nullptr;
    QComboBox* hubListen_ = nullptr;
    QPushButton* hubRecords_ = nullptr;
};
