#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar_time.h"

// The settings of the connected logger as a whole, decoded from record 0 by
// decodeLogger and edited by the dial-back dialog, the alarm dialog, the logging
// page and the main window. One set per session (see SessionData).
struct LoggerWideSettings {
    static constexpr std::size_t AlarmNumberCapacity = 55;
    static constexpr std::size_t HostNumberLength = 16;
    static constexpr int ProfileSlotCount = 10;
    static constexpr int ProfileSlotSize = 48;
    static constexpr int SignalSampleCount = 100;
    static constexpr int HubRecordSize = 33;

    // ---- change flags ----
    int alarmNumberChanged = 0;
    int callInChanged = 0;
    int loggingIntervalChanged = 0;
    int samplingIntervalChanged = 0;
    int startChanged = 0;
    int clockSetRequested = 0;
    int startMode = 0;  // 0 none, 1 at the entered time, 2 now

    // ---- intervals and logging start ----
    int startStopMode = 0;  // 0 or 8
    int loggingIntervalCode = 0;
    int samplingIntervalCode = 0;
    std::string startTimeText = "00:00";
    CalendarTime startDate;
    std::uint8_t prePowerCode = 0;

    // ---- alarm number and call-in ----
    std::string alarmNumber;  // at most AlarmNumberCapacity characters
    std::string hostNumber;
    std::string firstCallInTime = "00:00";
    std::string secondCallInTime = "00:00";
    std::array<int, 7> callInDays{};  // Sunday first
    int randomHours = 0;
    int hubListen = 0;
    int hasHub = 0;
    int routingNumber = 0;
    int fullSms = 0;
    int callType = 0;  // 0 data, 1 SMS
    int trigger = 0;   // 0 interval, 1 time, 2 two times
    int callInOn = 0;
    std::string messagesLeft;

    // ---- capabilities ----
    int firmwareA = 0;  // firmware number of the multi-channel family
    int firmwareB = 0;  // firmware number of the other families
    int fastestNormalMs = 60000;
    int fastestStartStopMs = 60000;
    int hasSamplingInterval = 0;
    int hasDisplayOptions = 0;
    int allowsStartStop = 0;
    int hasProfiling = 0;

    // ---- optional memory blocks ----
    std::string voiceNumber;
    std::string dataNumber;
    std::array<std::uint8_t, SignalSampleCount> signalSamples{};
    std::uint16_t messageCountA = 0;
    std::uint16_t messageCountB = 0;
    std::uint8_t lastError = 0;
    std::array<std::uint8_t, HubRecordSize> hubRecords{};
    std::array<std::array<std::uint8_t, ProfileSlotSize>, ProfileSlotCount> alarmProfiles{};
    // Set once the profiles block has been read from the logger (infra-red or
    // modem). A record file or an archive holds no profiles: until then the
    // table's bytes are not the logger's.
    int profilesRead = 0;

    // ---- session ----
    int modemVariant = 0;  // 1 while the modem connection is the current mode
    int currentChannel = 0;
    CalendarTime clockReference;
    std::chrono::seconds clockOffset{0};

    // The logging interval in milliseconds: the time base of pulse scaling and
    // alarm delays.
    int intervalMs() const;
    // Logging and sampling interval chosen by position in the offered list.
    // A different position stores its code and raises the interval's flag.
    // Either choice keeps the sampling interval no longer than the logging
    // interval, moving the other one along when it would pass it.
    void selectLoggingInterval(int position);
    void selectSamplingInterval(int position);
    int loggingIntervalPosition() const;
    int samplingIntervalPosition() const;
    // The memory action (0 barrel roll, 1 start-stop): a change switches the
    // interval table, so both intervals go back to the first offered one and
    // both interval bytes are sent with the new start-stop bit.
    void selectMemoryAction(int action);
    // Dial-back period by list position: stores its text when the position
    // differs, raises callInChanged in either case.
    void selectCallInPeriod(int position);
    // Flag on a difference; a text that is not a telephone number
    // (entry::phoneNumberProblem) is refused: false, nothing changed.
    bool setAlarmNumber(const std::string& text);
    // Pre-power time in seconds as typed; a text differing from the shown one
    // stores the code and raises startChanged. A longer time is cut to
    // PrePowerMaxSeconds, the longest the code holds, as the page shows it; a
    // text that is not a number of 0 or more is refused: false, nothing changed.
    // Scripts and files are held to 0..PrePowerMaxSeconds before they get here.
    static constexpr double PrePowerMaxSeconds = 126.0;
    bool setPrePowerText(const std::string& text);
    // Start now (startMode 2) or not (0). The start group is sent while the
    // mode is not 0, so no other flag is needed.
    void setStartNow(bool now);
    // A typed start time ("HH:MM") or date that differs starts logging at the
    // entered time (startMode 1) and raises startChanged. A time that is not
    // "HH:MM" changes nothing and gives false.
    bool setStartTimeText(const std::string& text);
    void setStartDate(const CalendarTime& date);

    // The 100 signal samples when every one is at most 99, else nothing.
    std::optional<std::array<std::uint8_t, SignalSampleCount>> signalRecord() const;

    // The daily signal record the block holds when it is not a 100-sample
    // record: byte 0 the index of the newest sample, bytes 1..32 the samples
    // (0xFF no reading). Nothing when the index is not below 32.
    static constexpr int DailySampleCount = 32;
    struct DailySignalRecord {
        int newestIndex = 0;
        std::array<std::uint8_t, DailySampleCount> samples{};
    };
    std::optional<DailySignalRecord> dailySignalRecord() const;

    // One text line per hub record: the state word ("Leak      ", "No Leak   ",
    // "Warning   "; ten blanks for any other state byte), "%08lu   " serial,
    // "%02u   " level, "%02u   " spread. A count beyond what the 33 bytes hold
    // lists only the records that are there.
    std::vector<std::string> hubRecordLines() const;

    // ---- call-in setters (dial-back dialogs, command-line tool) ----
    // Each stores a value that differs and then raises callInChanged; a value
    // out of its range is refused (false) and changes nothing.
    static constexpr std::size_t MessagesLeftLength = 3;
    bool setHostNumber(const std::string& text);  // a telephone number, as the alarm number
    bool setCallType(int type);                   // 0 data, 1 SMS
    bool setFullSms(int on);                      // 0 or 1
    bool setCallInOn(int on);                     // 0 or 1
    bool setRoutingNumber(int number);            // 0..15
    bool setTrigger(int value);                   // 0 interval, 1 time, 2 two times
    bool setFirstCallInTime(const std::string& text);   // "HH:MM", 00:00..23:59
    bool setSecondCallInTime(const std::string& text);  // "HH:MM", 00:00..23:59
    bool setMessagesLeft(const std::string& text);      // cut to 3 characters
    bool setRandomHours(int hours);                     // 0..3
    bool setCallInDay(int day, int on);                 // day 0 Sunday .. 6 Saturday
    bool setHubListen(int minutes);                     // 0..3
};

// The sampling interval list is shown unless start-stop runs at the 10 ms table.
bool samplingListShown(const LoggerWideSettings& wide);
