/*
 * Turns a logger setup into JSON for the headless front end. setupJson writes the top-level values
 * from record 0 and the logger-wide settings. It then adds a recordJson entry for each shown
 * record and the wideSettingsJson block. recordJson picks the controller or channel value set from
 * the record's flag, then adds its index and hex image lines. jsonText renders the result with a
 * two-space indent and replaces invalid UTF-8 instead of throwing.
 */
#include "setup_json.h"

#include "decoders.h"
#include "encodings.h"

using nlohmann::json;
using encodings::dateText;
using encodings::hexByte;

namespace {

// Gives LineCount strings, one per image line, each made by joining the hexByte text of that
// line's LineSize bytes with no separator.
json imageLines(const LoggerSetup& record) {
    json lines = json::array();
    for (int line = 0; line < LoggerSetup::LineCount; ++line) {
        std::string text;
        for (int byte = 0; byte < LoggerSetup::LineSize; ++byte) text += hexByte(record.byteAt(line, byte));
        lines.push_back(text);
    }
    return lines;
}

json channelValues(const LoggerSetup& r) {
    return {
        {"loggerIdText", r.loggerIdText()},
        {"locationText", r.locationText()},
        {"clockTrim", r.clockTrim()},
        {"pulseType", r.pulseType()},
        {"analogueFitted", r.analogueFitted()},
        {"sensorKind", r.sensorKind()},
        {"analogueType", r.analogueType()},
        {"rangeText", r.rangeText()},
        {"offsetText", r.offsetText()},
        {"analogueZero", r.analogueZero()},
        {"analogueZeroNegative", r.analogueZeroNegative()},
        {"pulseValueA", r.pulseValueA()},
        {"pulseValueB", r.pulseValueB()},
        {"pulseDelay", r.pulseDelay()},
        {"pulseAlarmMode", r.pulseAlarmMode()},
        {"analogueValueA", r.analogueValueA()},
        {"analogueValueB", r.analogueValueB()},
        {"analogueDelay", r.analogueDelay()},
        {"analogueAlarmMode", r.analogueAlarmMode()},
    };
}

// Lets a value the setup has not been given yet appear as JSON null rather than as whatever text
// the record holds.
json knownOrNull(bool known, const std::string& text) { return known ? json(text) : json(nullptr); }

json controllerValues(const LoggerSetup& r) {
    json points = json::array();
    // Each profile point becomes a two-element array [first, second], and the points keep the
    // order profilePoints returns them in.
    for (const auto& p : r.profilePoints()) points.push_back({p.first, p.second});
    return {
        {"loggerIdText", r.loggerIdText()},
        {"locationText", r.locationText()},
        {"controllerParam1", r.controllerParam(1)},
        {"controllerParam2", r.controllerParam(2)},
        {"controllerParam3", r.controllerParam(3)},
        {"controllerParam4", r.controllerParam(4)},
        {"controllerTimeText", r.controllerTimeText()},
        // Never in the logger's bytes: null until entered.
        {"controllerSetpointText", knownOrNull(r.controllerSetpointKnown(), r.controllerSetpointText())},
        {"controllerLimitText", knownOrNull(r.controllerLimitKnown(), r.controllerLimitText())},
        {"profilePoints", points},
    };
}

// Raw bytes become a JSON array of numbers from 0 to 255, one per byte, rather than a hex string.
json bytesJson(const std::uint8_t* data, std::size_t size) {
    json list = json::array();
    for (std::size_t i = 0; i < size; ++i) list.push_back(data[i]);
    return list;
}

}  // namespace

json recordJson(const ShownRecord& shown) {
    // Index and image are added after the value set is chosen, so every record carries them
    // whichever set it uses.
    json j = shown.controller ? controllerValues(*shown.record) : channelValues(*shown.record);
    j["index"] = shown.index;
    j["image"] = imageLines(*shown.record);
    return j;
}

json wideSettingsJson(const LoggerWideSettings& w, const LoggerSetup& record0) {
    json profiles = json::array();
    // Each alarm profile slot becomes its own byte array, so the list keeps the number and order
    // of the slots.
    for (const auto& slot : w.alarmProfiles) profiles.push_back(bytesJson(slot.data(), slot.size()));
    // A logger without the signal block has no record, not one of zeros.
    const auto signal = needsSignalRecord(record0, w) ? w.signalRecord() : std::nullopt;
    // In startDate the year is taken modulo 100, so only its last two digits reach dateText; a
    // year of 123 is passed as 23.
    return {
        {"startStopMode", w.startStopMode},
        {"loggingIntervalCode", w.loggingIntervalCode},
        {"samplingIntervalCode", w.samplingIntervalCode},
        {"startTimeText", w.startTimeText},
        {"startDate", dateText(static_cast<unsigned>(w.startDate.day), static_cast<unsigned>(w.startDate.month),
                               static_cast<unsigned>(w.startDate.year % 100))},
        {"startMode", w.startMode},
        {"prePowerCode", w.prePowerCode},
        {"alarmNumber", w.alarmNumber},
        {"hostNumber", w.hostNumber},
        {"firstCallInTime", w.firstCallInTime},
        {"secondCallInTime", w.secondCallInTime},
        {"callInDays", w.callInDays},
        {"randomHours", w.randomHours},
        {"hubListen", w.hubListen},
        {"hasHub", w.hasHub},
        {"routingNumber", w.routingNumber},
        {"fullSms", w.fullSms},
        {"callType", w.callType},
        {"trigger", w.trigger},
        {"callInOn", w.callInOn},
        {"messagesLeft", w.messagesLeft},
        {"firmwareA", w.firmwareA},
        {"firmwareB", w.firmwareB},
        {"fastestNormalMs", w.fastestNormalMs},
        {"fastestStartStopMs", w.fastestStartStopMs},
        {"hasSamplingInterval", w.hasSamplingInterval},
        {"hasDisplayOptions", w.hasDisplayOptions},
        {"allowsStartStop", w.allowsStartStop},
        {"hasProfiling", w.hasProfiling},
        {"voiceNumber", w.voiceNumber},
        {"dataNumber", w.dataNumber},
        {"signalRecord", signal ? bytesJson(signal->data(), signal->size()) : json(nullptr)},
        {"messageCountA", w.messageCountA},
        {"messageCountB", w.messageCountB},
        {"lastError", w.lastError},
        {"hubRecords", bytesJson(w.hubRecords.data(), w.hubRecords.size())},
        {"alarmProfiles", profiles},
        {"currentChannel", w.currentChannel},
    };
}

json setupJson(const std::vector<ShownRecord>& records, const LoggerSetup& record0,
               const LoggerWideSettings& wide) {
    json list = json::array();
    // Records keep the order of the vector passed in, which shownRecords builds with the channels
    // first and the controller record last.
    for (const auto& r : records) list.push_back(recordJson(r));
    return {
        {"firmwareNumber", record0.firmwareNumber(wide)},
        {"channelCount", record0.channelCount()},
        {"controllerMode", record0.controllerMode()},
        {"currentChannel", wide.currentChannel},
        {"records", list},
        {"loggerWide", wideSettingsJson(wide, record0)},
    };
}

// The arguments give a two-space indent, leave non-ASCII text as UTF-8 instead of escaping it, and
// replace invalid UTF-8 sequences instead of throwing.
std::string jsonText(const json& j) { return j.dump(2, ' ', false, json::error_handler_t::replace); }
