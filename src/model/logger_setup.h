#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

struct LoggerWideSettings;

// What the location setter needs from the program around the record: the
// defaults question and the Send Command button. The record never shows a
// window itself.
class SetupHost {
public:
    virtual ~SetupHost() = default;
    virtual bool askYesNo(const std::string& question) = 0;
    virtual void pressSendCommand() = 0;
    // In archive mode an identity is not stored.
    virtual bool archiveMode() const { return false; }
};

// One channel's setup as the logger stores it: 41 numbered lines of 16 bytes,
// addressed (line, byte). Byte 0 is the line marker, byte 1 the line number,
// bytes 2..13 the payload, byte 14 the checksum; byte 15 is never received.
// Beside the image it holds the decoded values the pages edit and the change
// flags that tell the command builders what to send.
class LoggerSetup {
public:
    static constexpr int LineCount = 41;
    static constexpr int LineSize = 16;
    static constexpr int ImageSize = LineCount * LineSize;
    static constexpr int ProfilePointCount = 10;
    static constexpr std::size_t LocationCapacity = 24;

    // Which settings must be sent. Setters raise a flag only on a real change;
    // decoders clear them; builders leave them alone.
    struct ChangeFlags {
        int alarmsChanged = 0;
        int profileA1Changed = 0;
        int profileA2Changed = 0;
        int profileB1Changed = 0;
        int profileB2Changed = 0;
        int locationChanged = 0;
        int meterTotalChanged = 0;
        int calibrationChanged = 0;
        int configChanged = 0;
        int pulseScaleChanged = 0;
        int idChanged = 0;
        int clockTrimChanged = 0;
        int controllerParamsChanged = 0;
        int controllerTimeChanged = 0;
        int controllerSetpointChanged = 0;
        int controllerLimitChanged = 0;
        int controllerDatesChanged = 0;
        int controllerWindowChanged = 0;
    };

    // One controller profile point: a time of day (HHMM) or flow, and a pressure.
    struct ProfilePoint {
        std::uint32_t first = 0xFFFF;
        std::uint32_t second = 0;
        bool operator==(const ProfilePoint& o) const {
            return first == o.first && second == o.second;
        }
        bool operator!=(const ProfilePoint& o) const { return !(*this == o); }
    };

    // The pulse input's two alarm profiles (A1, A2) and the analogue input's (B1, B2).
    enum class Profile { A1, A2, B1, B2 };

    LoggerSetup();
    virtual ~LoggerSetup() = default;

    // ---- image ----
    // Out-of-range positions read as 0 and are never written.
    std::uint8_t byteAt(int line, int byte) const;
    void setByte(int line, int byte, std::uint8_t value);
    // Copies the 41 lines and the untouched mark; nothing else.
    void copyImageFrom(const LoggerSetup& other);
    bool untouched() const { return untouched_ != 0; }
    const std::array<std::uint8_t, ImageSize>& image() const { return image_; }
    static bool validPosition(int line, int byte) {
        return line >= 0 && line < LineCount && byte >= 0 && byte < LineSize;
    }

    // ---- logger family and capabilities (from this record's image) ----
    // Two records come from the same logger: line 1 bytes 2..5 are equal.
    static bool sameLogger(const LoggerSetup& a, const LoggerSetup& b);
    // Line 4 byte 4 AND 0x3F is 23, 27 or 30.
    bool isMultiChannelFamily() const;
    // firmwareA of the multi-channel family, else firmwareB (decoded by decodeLogger).
    int firmwareNumber(const LoggerWideSettings& wide) const;
    int channelCount() const;
    // A send selects the channel before each channel's commands above firmware
    // 665, and at any firmware when the logger has several channels or a
    // pressure controller: reads select channels on every logger, and without
    // the selection a channel's commands would land on whatever channel or
    // controller block the logger is on.
    bool sendSelectsChannels(const LoggerWideSettings& wide) const;
    // Bit 0: the channel's pulse input has alarms; bit 1: its analogue input.
    int channelAlarmBits(int channel, const LoggerWideSettings& wide) const;
    bool hasAlarmInput(const LoggerWideSettings& wide) const;
    // 0 none, 1 or 2: the pressure controller's mode.
    int controllerMode() const;

    // ---- change flags ----
    const ChangeFlags& flags() const { return flags_; }
    ChangeFlags& flags() { return flags_; }

    // ---- channel values ----
    const std::string& rangeText() const { return rangeText_; }
    const std::string& offsetText() const { return offsetText_; }
    int analogueFitted() const { return analogueFitted_; }
    int sensorKind() const { return sensorKind_; }
    int analogueType() const { return analogueType_; }
    int pulseType() const { return pulseType_; }
    std::uint16_t analogueZero() const { return analogueZero_; }
    int analogueZeroNegative() const { return analogueZeroNegative_; }
    std::uint16_t pulseValueA() const { return pulseValueA_; }
    std::uint16_t pulseValueB() const { return pulseValueB_; }
    std::uint8_t pulseDelay() const { return pulseDelay_; }
    int pulseAlarmMode() const { return pulseAlarmMode_; }
    std::uint16_t analogueValueA() const { return analogueValueA_; }
    std::uint16_t analogueValueB() const { return analogueValueB_; }
    std::uint8_t analogueDelay() const { return analogueDelay_; }
    int analogueAlarmMode() const { return analogueAlarmMode_; }
    const std::string& locationText() const { return locationText_; }
    const std::string& loggerIdText() const { return loggerIdText_; }
    int clockTrim() const { return clockTrim_; }

    // Alarms: each raises alarmsChanged on a difference.
    void setPulseAlarmMode(int mode);
    void setPulseValueA(std::uint16_t count);
    void setPulseValueB(std::uint16_t count);
    void setPulseDelay(std::uint8_t delay);
    void setAnalogueAlarmMode(int mode);
    void setAnalogueValueA(std::uint16_t count);
    void setAnalogueValueB(std::uint16_t count);
    void setAnalogueDelay(std::uint8_t delay);

    // Writes 24 hourly counts into a slot of the logger-wide profile table when
    // one differs, and raises the profile's flag. 0xFFFF means no value.
    void setAlarmProfile(Profile which, LoggerWideSettings& wide, int slot,
                         const std::array<std::uint16_t, 24>& counts);

    // Pulse type, analogue type, sensor kind, flow factor and the scaling texts
    // re-encode the configuration and raise calibrationChanged, configChanged and
    // pulseScaleChanged together. A range or offset text whose calibration has no
    // encoding (zero, negative or not finite) is refused: false, nothing changed.
    void setPulseType(int type);
    void setAnalogueType(int type);
    void setSensorKind(int kind);
    void setAnalogueZero(std::uint16_t zero, bool negative);
    bool setRangeText(const std::string& text);
    bool setOffsetText(const std::string& text);

    // Custom pulse divisor (line 1 byte 6 bit 4, line 2 bytes 2..5): raises
    // pulseScaleChanged when it differs. False for a divisor the bytes cannot hold.
    bool setPulseDivisor(long divisor);
    // Meter total typed in units; a text equal to the shown total changes
    // nothing. False for a negative or unreadable total.
    bool setMeterTotalText(const std::string& text);
    // The start-stop memory action (0 barrel roll, 1 start-stop) is logger-wide;
    // a change raises this record's configChanged.
    void setMemoryAction(LoggerWideSettings& wide, int action);
    void setClockTrim(int trim);

    // The value per pulse as shown: the divisor in thousandths, "%.3f".
    std::string pulseValueText() const;
    // A typed value per pulse becomes the divisor (value times 1000, cut toward
    // zero); the register total in units stays as it was shown, so its pulse
    // count follows the new divisor. False (nothing changed) for a value below
    // 0.001, which has no divisor.
    bool setPulseValueText(const std::string& text);
    // Why a text is not a value per pulse the logger can hold (its range), or nothing.
    static std::optional<std::string> pulseValueProblem(const std::string& text);

    // Flow conversion factor of a Depth (stored times 1000, at most 65.535) or
    // Def Pressure channel (times 10000, at most 3.2767, sign in bit 15): the
    // analogue zero as shown, "%g". Other types show "" and store nothing.
    std::string flowFactorText() const;
    // Cuts the typed factor to the type's ceiling and stores it through the
    // analogue zero (the calibration group's flags).
    void setFlowFactorText(const std::string& text);

    // Display option flags of the channel (line 2 byte 7): 0x01 time, 0x20 log
    // values, 0x10 mA value, bits 1..3 register digits. Sent with the logging
    // configuration, so a change raises configChanged.
    std::uint8_t displayOptions() const;
    void setDisplayOptions(std::uint8_t flags);

    // Identity: spaces removed, right-aligned in six characters; the first two
    // must be letters, digits or spaces, the last four hex digits. False when
    // refused. In archive mode nothing is stored.
    bool setLoggerIdText(const std::string& text, bool archiveMode);

    // ---- choice lists (rebuilt when a page loads) ----
    const std::vector<int>& analogueTypeChoices() const { return analogueTypeChoices_; }
    const std::vector<int>& pulseTypeChoices() const { return pulseTypeChoices_; }
    const std::vector<int>& intervalChoices() const { return intervalChoices_; }
    // Rebuilds the three lists for this record as channel `channel`; record0
    // supplies the logger's family, channels and controller.
    void rebuildChoices(int channel, const LoggerSetup& record0, const LoggerWideSettings& wide);

    // ---- location ----
    // Stores the location and raises locationChanged on a difference. A text
    // the logger cannot hold (entry::loggerTextProblem) is refused: false,
    // nothing changed. "ZNLTT" puts the logger back to its defaults: the
    // question and the pressing of Send Command go through the host.
    bool setLocationText(const std::string& text, LoggerWideSettings& wide, SetupHost& host);

    // ---- controller values (controller record) ----
    static constexpr int ControllerDateCount = 8;
    static constexpr std::uint32_t EmptyPointWord = 0xFFFF;

    int controllerParam(int index) const;  // index 1..4
    // Each raises controllerParamsChanged on a difference.
    void setControllerParam(int index, int value);
    // The flow-averaging duration as shown: hours and tens of minutes, "%02u:%u0".
    const std::string& controllerTimeText() const { return controllerTimeText_; }
    // The byte sent for it: 6 * hours + tens of minutes.
    std::uint8_t controllerDuration() const;
    // Typed "HH:MM": hours capped at 29, minutes in tens; 00:00 stores ten tens.
    // False when the text is not "HH:MM".
    bool setControllerTimeText(const std::string& text);
    // The target (set-point) and the minimum pressure are sent to the logger but
    // never read back from its bytes: until the user enters them they are
    // unknown, their text is empty, and no command carrying them is built.
    const std::string& controllerSetpointText() const { return controllerSetpointText_; }
    bool controllerSetpointKnown() const { return !controllerSetpointText_.empty(); }
    // Mode 1 (valve controller): the valve setting index as "%d". Other modes: a
    // pressure, "%.01f", limited to the value of count 4092 of this record's
    // analogue conversion. A blank text changes nothing (an unknown value stays
    // unknown).
    // A text that is not such a number (negative, or above 255 in mode 1) is
    // refused: false, nothing changed.
    bool setControllerSetpointText(const std::string& text, int controllerMode);
    // Why a text is refused as the set-point or the limit (with the range), or
    // nothing; a blank text is taken.
    static std::optional<std::string> controllerSetpointProblem(const std::string& text, int controllerMode);
    static std::optional<std::string> controllerLimitProblem(const std::string& text);
    const std::string& controllerLimitText() const { return controllerLimitText_; }
    bool controllerLimitKnown() const { return !controllerLimitText_.empty(); }
    // A pressure, "%.01f", limited like the set-point; a blank text changes nothing.
    bool setControllerLimitText(const std::string& text);
    // The engineering value of count 4092 (set-point and limit ceiling).
    double controllerPressureCeiling() const;

    // Profile points: the first word a time of day (HHMM) or, in flow mode, twice
    // the flow; the second ten times the pressure. 0xFFFF is empty.
    const std::array<ProfilePoint, ProfilePointCount>& profilePoints() const {
        return profilePoints_;
    }
    // "HH:MM", or "99:99" for an empty time.
    std::string profilePointTimeText(int point) const;
    // "HH:MM" stores HHMM; the blank mask "  :  " empties the time. False otherwise.
    bool setProfilePointTime(int point, const std::string& text);
    // Negative flow or pressure empties the word; large values stop at 0xFFFF.
    void setProfilePointFlow(int point, double flow);
    void setProfilePointPressure(int point, double pressure);
    // Points in ascending order of the low 16 bits of the first word (empty last).
    void sortProfilePoints();

    // Eight dates (four summer-time periods, first and second date each).
    // "   /   /   " when the date's first byte is 0xFF.
    std::string controllerDateText(int index) const;
    // The blank text empties the date; "DD/MM/YY" stores it. False otherwise.
    bool setControllerDateText(int index, const std::string& text);

private:
    friend void decodeChannel(LoggerSetup& record, const LoggerWideSettings& wide);
    friend void decodeAlarms(LoggerSetup& record, LoggerWideSettings& wide);
    friend void decodeController(LoggerSetup& record);

    void encodeConfiguration();
    void applyDefaults(LoggerWideSettings& wide, SetupHost& host);
    // `offsetEntered`: the offset text was typed now. Otherwise the logger's
    // own zero count stays: the shown offset is taken from the zero point,
    // not from the zero count, so deriving the count from it would move the
    // offset the logger works with although nobody changed it.
    bool tryEncodeScaling(const std::string& rangeText, const std::string& offsetText, bool offsetEntered = false);
    void markCalibrationGroup();

    std::array<std::uint8_t, ImageSize> image_;
    std::int32_t untouched_ = 1;

    std::string rangeText_;
    std::string offsetText_;
    int analogueFitted_ = 0;
    int sensorKind_ = 1;
    int analogueType_ = 2;
    int pulseType_ = 1;
    std::uint16_t analogueZero_ = 0;
    int analogueZeroNegative_ = 0;
    std::uint16_t pulseValueA_ = 0;
    std::uint16_t pulseValueB_ = 0;
    std::uint8_t pulseDelay_ = 0;
    int pulseAlarmMode_ = 0;
    std::uint16_t analogueValueA_ = 0;
    std::uint16_t analogueValueB_ = 0;
    std::uint8_t analogueDelay_ = 0;
    int analogueAlarmMode_ = 0;

    std::vector<int> analogueTypeChoices_;
    std::vector<int> pulseTypeChoices_;
    std::vector<int> intervalChoices_;

    std::string locationText_;
    std::string loggerIdText_;
    int clockTrim_ = 0;

    std::array<int, 4> controllerParams_{};
    std::uint8_t controllerDuration_ = 0;
    std::string controllerTimeText_;
    std::string controllerSetpointText_;
    std::string controllerLimitText_;
    std::array<ProfilePoint, ProfilePointCount> profilePoints_{};

    ChangeFlags flags_;
};

// The logger keeps one option byte for all its channels (line 2 byte 7): every
// channel record of `records` (the shown records, channel 0 first) gets the new
// byte, so that a configuration command another channel sends in the same run
// carries it too instead of the old one.
void setSharedDisplayOptions(LoggerSetup& record, std::uint8_t flags, LoggerSetup* records, int recordCount);
