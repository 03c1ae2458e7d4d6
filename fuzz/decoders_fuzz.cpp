// Feeds arbitrary setup images to every decoder and to the conversions that read
// an image: none may read or write outside the 41 x 16 bytes or fail otherwise.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "analogue.h"
#include "decoders.h"
#include "encodings.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"

namespace {

LoggerSetup imageFrom(const std::uint8_t* data, std::size_t size) {
    LoggerSetup s;
    for (std::size_t i = 0; i < size && i < static_cast<std::size_t>(LoggerSetup::ImageSize); ++i)
        s.setByte(static_cast<int>(i / LoggerSetup::LineSize), static_cast<int>(i % LoggerSetup::LineSize), data[i]);
    return s;
}

void exerciseChannel(LoggerSetup& record, const LoggerSetup& record0, LoggerWideSettings& wide, int channel) {
    decodeChannel(record, wide);
    decodeAlarms(record, wide);
    record.rebuildChoices(channel, record0, wide);
    const bool controller = record0.controllerMode() != 0;
    for (int source = 0; source <= 5; ++source)
        (void)analogue::readingFromImage(record, static_cast<analogue::CountSource>(source));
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
    (void)record.setMeterTotalText(encodings::meterTotalText(record, encodings::pulseDivisor(record)) + "9");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoggerSetup record0 = imageFrom(data, size);
    LoggerWideSettings wide;
    (void)decodeLogger(record0, wide);
    (void)checkSetup(record0, wide);
    (void)loggerClock(record0, wide);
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
    decodeNumbers(record0, wide);
    decodeSignalRecord(record0, wide);
    decodeCounters(record0, wide);
    decodeHubRecords(record0, wide);
    decodeProfiles(record0, wide);
    (void)wide.signalRecord();
    (void)encodings::lastErrorText(wide.lastError);

    LoggerSetup channel = record0;
    exerciseChannel(channel, record0, wide, wide.currentChannel);

    LoggerSetup controller = record0;
    decodeController(controller);

    // Values taken from the image bytes as doubles reach the formatter unfiltered.
    if (size >= 16) {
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
