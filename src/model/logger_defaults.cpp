// The location setter and the default setup it applies for the text "ZNLTT".
#include "entry_checks.h"
#include "image_layout.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"
#include "string_ids.h"
#include "string_table.h"

using namespace image_layout;

namespace {

// Typing exactly this location text leads into the defaults question.
constexpr const char* DefaultsTrigger = "ZNLTT";
constexpr const char* DefaultLocation = "Res";
constexpr const char* DefaultIdentity = "NW0001";
constexpr long DefaultDivisor = 10000;
constexpr int DefaultIntervalPosition = 1;  // "15 min" in the normal table
constexpr std::array<std::uint8_t, PayloadSize> DefaultCalibration{12, 0,  0x30, 0,    1, 1,
                                                                   1,  12, 0,    0x30, 0, 1};

}  // namespace

bool LoggerSetup::setLocationText(const std::string& text, LoggerWideSettings& wide,
                                  SetupHost& host) {
    const std::string& location = text;
    // An unchanged text returns before any check, so retyping "ZNLTT" asks nothing.
    if (location == locationText_) return true;
    // A refused text leaves the stored location and the flags as they were.
    if (entry::loggerTextProblem(location, LocationCapacity)) return false;
    locationText_ = location;
    flags_.locationChanged = 1;
    // From here the stored location is "ZNLTT".
    if (location != DefaultsTrigger) return true;

    if (isMultiChannelFamily()) {
        // The logger sets its own defaults; only channel 0 may ask it to.
        if ((byteAt(ConfigLine, CurrentChannelByte) & 3) != 0) return true;
        if (!host.askYesNo(strings::loadString(strings::DefaultsMultiChannelQuestion))) {
            // On No the trigger text is replaced by "Res" and no Send Command is asked for; on Yes
            // the location stays "ZNLTT" and Send Command is pressed.
            locationText_ = DefaultLocation;
            return true;
        }
    } else {
        // On No the location stays "ZNLTT" and nothing else changes.
        if (!host.askYesNo(strings::loadString(strings::DefaultsQuestion))) return true;
        applyDefaults(wide, host);
    }
    host.pressSendCommand();
    return true;
}

void LoggerSetup::applyDefaults(LoggerWideSettings& wide, SetupHost& host) {
    // In archive mode setLoggerIdText returns without storing, so the identity keeps its value.
    setLoggerIdText(DefaultIdentity, host.archiveMode());
    setPulseDivisor(DefaultDivisor);
    wide.selectLoggingInterval(DefaultIntervalPosition);
    wide.selectSamplingInterval(DefaultIntervalPosition);
    setByte(ConfigLine, ConfigByte,
            static_cast<std::uint8_t>(byteAt(ConfigLine, ConfigByte) | 0x20));
    // This runs after the divisor is set, so the zero total is encoded with divisor 10000.
    setMeterTotalText("0.0");
    for (int i = 0; i < PayloadSize; ++i)
        setByte(CalibrationLine, PayloadFirst + i, DefaultCalibration[static_cast<std::size_t>(i)]);
    setImageByte(*this, Sensor, 1);
    setImageByte(*this, AnalogueType, 1);
    for (int line = LocationLine; line <= ExtraLine; ++line)
        for (int byte = PayloadFirst; byte <= PayloadLast; ++byte) setByte(line, byte, 0);
    locationText_ = DefaultLocation;
    wide.startMode = 2;
    wide.startChanged = 1;
    flags_.calibrationChanged = 1;
}
