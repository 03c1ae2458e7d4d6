// Feeds arbitrary setup images to every decoder and to the conversions that read
// an image: none may read or write outside the 41 x 16 bytes or fail otherwise.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "alarm_values.h"
#include "analogue.h"
#include "command_builders.h"
#include "decoders.h"
#include "encodings.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"
#include "session_data.h"

namespace {

LoggerSetup imageFrom(const std::uint8_t* data, std::size_t size) {
    LoggerSetup s;
    for (std::size_t i = 0; i < size && i < static_cast<std::size_t>(LoggerSetup::ImageSize); ++i)
        s.setByte(static_cast<int>(i / LoggerSetup::LineSize),
                  static_cast<int>(i % LoggerSetup::LineSize), data[i]);
    return s;
}

void exerciseChannel(LoggerSetup& record, const LoggerSetup& record0, LoggerWideSettings& wide,
                     int channel) {
    decodeChannel(record, wide);
    decodeAlarms(record, wide);
    record.rebuildChoices(channel, record0, wide);
    // The controller flag is read from record 0 and passed to every count conversion below.
    const bool controller = record0.controllerMode() != 0;
    for (int source = 0; source <= 5; ++source)
        (void)analogue::readingFromImage(record, static_cast<analogue::CountSource>(source));
    // A few fixed raw counts from zero up to near the 16-bit top. Only counts that give a value
    // are formatted and converted back.
    for (long raw : {0L, 1L, 4092L, 16368L, 65534L}) {
        const auto value = analogue::countToValue(record, controller, raw);
        if (value) {
            (void)analogue::formatValue(record, controller, *value);
            (void)analogue::valueToCount(record, controller, *value);
        }
    }
    (void)encodings::pulseDivisor(record);
    (void)encodings::meterTotalText(record, encodings::pulseDivisor(record));
    (void)encodings::alarmDelayText(record.pulseDelay(), wide.intervalMs());
    (void)record.setRangeText(record.rangeText() + "1");
    (void)record.setOffsetText("2.5");
    (void)record.setMeterTotalText(
        encodings::meterTotalText(record, encodings::pulseDivisor(record)) + "9");
}

// Raises every change flag the builders look at; the flag bits come from the data.
void raiseFlags(LoggerSetup& r, LoggerWideSettings& w, std::uint32_t bits) {
    // Bits 0 to 17 set the record's flags and bits 18 to 23 the logger-wide ones. The whole top
    // byte mod 3 sets startMode, so a top byte of 5 gives 2, and bit 26 also sets modemVariant.
    auto bit = [&](int n) { return static_cast<int>((bits >> n) & 1); };
    auto& f = r.flags();
    f.alarmsChanged = bit(0);
    f.profileA1Changed = bit(1);
    f.profileA2Changed = bit(2);
    f.profileB1Changed = bit(3);
    f.profileB2Changed = bit(4);
    f.locationChanged = bit(5);
    f.meterTotalChanged = bit(6);
    f.calibrationChanged = bit(7);
    f.configChanged = bit(8);
    f.pulseScaleChanged = bit(9);
    f.idChanged = bit(10);
    f.clockTrimChanged = bit(11);
    f.controllerParamsChanged = bit(12);
    f.controllerTimeChanged = bit(13);
    f.controllerSetpointChanged = bit(14);
    f.controllerLimitChanged = bit(15);
    f.controllerDatesChanged = bit(16);
    f.controllerWindowChanged = bit(17);
    w.alarmNumberChanged = bit(18);
    w.callInChanged = bit(19);
    w.loggingIntervalChanged = bit(20);
    w.samplingIntervalChanged = bit(21);
    w.clockSetRequested = bit(22);
    w.startChanged = bit(23);
    w.startMode = static_cast<int>((bits >> 24) % 3);
    w.modemVariant = bit(26);
}

// wide arrives by value, so the builders change only this copy. Record 0 is decoded and flagged
// first because the channel and controller builders take it beside their own record, and each of
// those records is made fresh from the image.
void exerciseBuilders(const LoggerSetup& image, LoggerWideSettings wide, std::uint32_t bits) {
    SessionData session;
    session.wide = wide;
    LoggerSetup record0 = image;
    decodeChannel(record0, session.wide);
    decodeAlarms(record0, session.wide);
    raiseFlags(record0, session.wide, bits);
    buildLoggerCommands(record0, session);
    for (int channel = 0; channel < 4; ++channel) {
        LoggerSetup channelRecord = image;
        decodeChannel(channelRecord, session.wide);
        raiseFlags(channelRecord, session.wide, bits);
        buildChannelCommands(channelRecord, channel, record0, session);
    }
    LoggerSetup controller = image;
    decodeController(controller);
    raiseFlags(controller, session.wide, bits);
    buildControllerCommands(controller, record0, session);
    // Slots from -1 through ProfileSlotCount itself are all asked for.
    for (int slot = -1; slot <= LoggerWideSettings::ProfileSlotCount; ++slot)
        (void)profileCounts(session.wide, slot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoggerSetup record0 = imageFrom(data, size);
    LoggerWideSettings wide;
    (void)decodeLogger(record0, wide);
    (void)checkSetup(record0, wide);
    (void)loggerClock(record0, wide);
    // The channel chosen here is the one exerciseChannel works on below.
    takeCurrentChannel(record0, wide);
    (void)samplingListShown(wide);
    (void)record0.channelCount();
    (void)record0.hasAlarmInput(wide);
    for (int channel = -1; channel <= 4; ++channel) (void)record0.channelAlarmBits(channel, wide);

    (void)needsNumbers(record0, wide);
    (void)needsSignalRecord(record0, wide);
    (void)needsCounters(record0, wide);
    (void)needsHubRecords(record0, wide);
    (void)needsProfiles(record0, wide);
    // Every block is decoded whatever the needs checks answered, so each decoder also runs on
    // images that would not call for it.
    decodeNumbers(record0, wide);
    decodeSignalRecord(record0, wide);
    decodeCounters(record0, wide);
    decodeHubRecords(record0, wide);
    decodeProfiles(record0, wide);
    (void)wide.signalRecord();
    (void)encodings::lastErrorText(wide.lastError);

    // A copy, so the setters in exerciseChannel leave record0 as decoded for the controller and
    // builder passes.
    LoggerSetup channel = record0;
    exerciseChannel(channel, record0, wide, wide.currentChannel);

    LoggerSetup controller = record0;
    decodeController(controller);
    (void)controller.controllerPressureCeiling();
    for (int date = -1; date <= LoggerSetup::ControllerDateCount; ++date)
        (void)controller.controllerDateText(date);

    // The last four bytes become the flag bits through memcpy, which needs no alignment. An input
    // under four bytes raises no flag.
    std::uint32_t bits = 0;
    if (size >= 4) std::memcpy(&bits, data + size - 4, sizeof bits);
    exerciseBuilders(record0, wide, bits);

    // Values taken from the image bytes as doubles reach the formatter unfiltered.
    if (size >= 16) {
        // The first eight bytes and the next eight are taken as raw doubles, which can be NaN,
        // infinite or denormal. The low bit of data[0], and data[1] and data[2] as 0 to 255, fill
        // the other arguments.
        double value = 0;
        double full = 0;
        std::memcpy(&value, data, sizeof value);
        std::memcpy(&full, data + 8, sizeof full);
        (void)analogue::formatSignificant(value, full, (data[0] & 1) != 0);
        (void)encodings::prePowerCodeFor(value);
        (void)encodings::meterTotalBytes(value, static_cast<long>(data[1]));
        (void)encodings::pulseValueToCount(value, static_cast<long>(data[2]), 60000);
    }
    return 0;
}
