#pragma once

#include "page_context.h"

#include <QWidget>
#include <vector>

class CTimeEdit;
class NumberEdit;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

// The logging page (dialog 138): logging start, logging and sampling
// intervals, memory action, transducer pre-power time and the call-in
// summary. Edits the logger-wide settings through record 0 and their setters.
class LoggingPage : public QWidget {
    Q_OBJECT
public:
    enum ControlId : int {
        StartNowId = 1501,
        StartTimeLabelId = 1502,
        StartTimeId = 1503,
        StartDateLabelId = 1504,
        StartDateId = 1505,
        LoggingIntervalLabelId = 1506,
        LoggingIntervalId = 1507,
        MemActionLabelId = 1508,
        MemActionId = 1509,
        SamplingIntervalLabelId = 1510,
        SamplingIntervalId = 1511,
        PrePowerLabelId = 1512,
        PrePowerId = 1513,
        CallInTimesId = 1514,
        CallInDaysId = 1515,
        HostNumberId = 1516,
        CallTypeId = 1517,
        SecondsLabelId = 1518,
        CallBackId = 1519,
        GroupId = 1911,
    };
    // Firmware numbers at which the page changes.
    static constexpr int IntervalGapFirmware = 0x102;  // no interval code 7
    static constexpr int GapIntervalCode = 7;
    static constexpr int PrePowerAbove = 0x357;
    static constexpr int CallInSummaryFrom = 0x300;
    static constexpr int CallBackButtonBelow = 0x400;
    static constexpr int HostLineUpTo = 0x399;
    static constexpr int DataCallsOnlyBelow = 0x350;
    static constexpr int SimpleDialBackBelow = 842;
    static constexpr int PrePowerLength = 4;
    static constexpr int TemplateWidth = 219;
    static constexpr int TemplateHeight = 107;

    explicit LoggingPage(QWidget* parent = nullptr);

    // Fills the page from record 0 and the logger-wide settings. Takes
    // records.dataMutex itself: call it without holding the lock.
    void Load(const PageRecords& records, const PageMode& mode);
    // Redoes the call-in summary (after the dial-back dialog ended with OK).
    void refreshCallInSummary();

signals:
    void changed();
    // "Call Back Facilities": the window opens the short dial-back dialog when
    // `simple` is set, else the full one, and calls refreshCallInSummary after OK.
    void dialBackRequested(bool simple);

public:
    // The template's size: the sheet and the window make room for it.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSizeHint() const override { return minimumSize(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void placeControls();
    void fillIntervals();
    void applyLocks();
    int positionOfListIndex(int index) const;
    int listIndexOfPosition(int position) const;
    void onStartNowClicked(bool ticked);
    void onStartTimeLeft();
    void onStartDateLeft();
    void onIntervalChosen(bool logging);
    void onMemActionChosen(int index);
    void onPrePowerLeft();
    void onCallBackClicked();

    PageRecords m_records;
    PageMode m_mode;
    int m_firmware = 0;
    // Offered-list position of each entry of the two interval lists.
    std::vector<int> m_positions;

    QGroupBox* m_group = nullptr;
    QPushButton* m_startNow = nullptr;
    QLabel* m_startTimeLabel = nullptr;
    CTimeEdit* m_startTime = nullptr;
    QLabel* m_startDateLabel = nullptr;
    QDateEdit* m_startDate = nullptr;
    QLabel* m_loggingLabel = nullptr;
    QComboBox* m_logging = nullptr;
    QLabel* m_samplingLabel = nullptr;
    QComboBox* m_sampling = nullptr;
    QLabel* m_memActionLabel = nullptr;
    QComboBox* m_memAction = nullptr;
    QLabel* m_prePowerLabel = nullptr;
    NumberEdit* m_prePower = nullptr;
    QLabel* m_seconds = nullptr;
    QLabel* m_callType = nullptr;
    QLabel* m_callInTimes = nullptr;
    QLabel* m_callInDays = nullptr;
    QLabel* m_hostNumber = nullptr;
    QPushButton* m_callBack = nullptr;
};
