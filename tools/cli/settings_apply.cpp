/*
 * Turns name=value assignments into changes to a logger's setup. applySetting sorts a name into a
 * record prefix ("chN."), an indexed name ("profileTime3") or a logger-wide name. It looks the
 * name up in one of three static tables of setters, and the setter checks the text and writes it
 * to the record or to the wide settings. A setter returns false for text it refuses, which becomes
 * a "value refused" message. askDialogQuestions asks the warnings a dialog would raise for the
 * same values, and settingNames lists every name the tables accept.
 */
#include "settings_apply.h"

#include "alarm_values.h"
#include "edit_questions.h"
#include "string_ids.h"
#include "string_table.h"
#include "encodings.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <functional>
#include <algorithm>
#include <iterator>
#include <map>

namespace {

using RecordSetter = std::function<bool(LoggerSetup&, const std::string&, SettingTarget&)>;
using WideSetter = std::function<bool(LoggerWideSettings&, const std::string&)>;

// The whole text must be consumed and the value must lie in [low, high]; errno catches overflow of
// long. Example: in 0..7, "7" gives 7, while "8" and "7a" give nothing.
std::optional<long> wholeNumber(const std::string& text, long low, long high) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return std::nullopt;
    return v;
}

// A decimal number written in full ("1.5", "-2"), as the pages' number edits take.
bool decimalNumber(const std::string& text) {
    // strtod must consume the whole text and the value must be finite, so "inf" and "nan" are
    // refused.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(v);
}

// A setter of a whole number within a range.
template <typename Apply>
RecordSetter recordNumber(long low, long high, Apply apply) {
    // The apply step runs only for an accepted number; the setter returns whether it ran.
    return [low, high, apply](LoggerSetup& r, const std::string& text, SettingTarget&) {
        auto v = wholeNumber(text, low, high);
        if (v) apply(r, *v);
        return v.has_value();
    };
}

template <typename Apply>
WideSetter wideNumber(long low, long high, Apply apply) {
    return [low, high, apply](LoggerWideSettings& w, const std::string& text) {
        auto v = wholeNumber(text, low, high);
        if (v) apply(w, *v);
        return v.has_value();
    };
}

const std::map<std::string, RecordSetter>& recordSetters() {
    // Built once on first use; std::map keeps the names sorted, and settingNames lists them in
    // that order.
    static const std::map<std::string, RecordSetter> setters = {
        {"loggerIdText",
         [](LoggerSetup& r, const std::string& t, SettingTarget& s) { return r.setLoggerIdText(t, s.archiveMode); }},
        {"locationText",
         [](LoggerSetup& r, const std::string& t, SettingTarget& s) {
             return r.setLocationText(t, s.data.wide, s.host);
         }},
        {"rangeText", [](LoggerSetup& r, const std::string& t, SettingTarget&) { return r.setRangeText(t); }},
        {"offsetText", [](LoggerSetup& r, const std::string& t, SettingTarget&) { return r.setOffsetText(t); }},
        {"meterTotal", [](LoggerSetup& r, const std::string& t, SettingTarget&) { return r.setMeterTotalText(t); }},
        {"pulseValue", [](LoggerSetup& r, const std::string& t, SettingTarget&) { return r.setPulseValueText(t); }},
        {"flowFactor",
         [](LoggerSetup& r, const std::string& t, SettingTarget&) {
             // Refused when the record's current flow factor text is empty or the new text is not
             // a full decimal.
             if (r.flowFactorText().empty() || !decimalNumber(t)) return false;
             r.setFlowFactorText(t);
             return true;
         }},
        {"displayOptions",
         recordNumber(0, 255, [](LoggerSetup& r, long v) { r.setDisplayOptions(std::uint8_t(v)); })},
        {"pulseDivisor",
         [](LoggerSetup& r, const std::string& t, SettingTarget&) {
             // Any whole number from 1 up passes here; the record's own setter may still refuse
             // it.
             auto v = wholeNumber(t, 1, LONG_MAX);
             return v && r.setPulseDivisor(*v);
         }},
        {"pulseType", recordNumber(0, 5, [](LoggerSetup& r, long v) { r.setPulseType(int(v)); })},
        {"analogueType", recordNumber(0, 10, [](LoggerSetup& r, long v) { r.setAnalogueType(int(v)); })},
        {"sensorKind", recordNumber(0, 3, [](LoggerSetup& r, long v) { r.setSensorKind(int(v)); })},
        {"clockTrim", recordNumber(0, 255, [](LoggerSetup& r, long v) { r.setClockTrim(int(v)); })},
        {"pulseAlarmMode", recordNumber(0, 2, [](LoggerSetup& r, long v) { r.setPulseAlarmMode(int(v)); })},
        {"pulseValueA", recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setPulseValueA(std::uint16_t(v)); })},
        {"pulseValueB", recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setPulseValueB(std::uint16_t(v)); })},
        {"pulseDelay", recordNumber(0, 255, [](LoggerSetup& r, long v) { r.setPulseDelay(std::uint8_t(v)); })},
        {"analogueAlarmMode", recordNumber(0, 2, [](LoggerSetup& r, long v) { r.setAnalogueAlarmMode(int(v)); })},
        {"analogueValueA",
         recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setAnalogueValueA(std::uint16_t(v)); })},
        {"analogueValueB",
         recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setAnalogueValueB(std::uint16_t(v)); })},
        {"analogueDelay", recordNumber(0, 255, [](LoggerSetup& r, long v) { r.setAnalogueDelay(std::uint8_t(v)); })},
        {"controllerTimeText",
         [](LoggerSetup& r, const std::string& t, SettingTarget&) { return r.setControllerTimeText(t); }},
        {"controllerSetpointText",
         [](LoggerSetup& r, const std::string& t, SettingTarget& s) {
             // The setpoint is read in record 0's controller mode, whatever record is being set;
             // the setter's result is not checked, so this name is never refused.
             r.setControllerSetpointText(t, s.records[0].controllerMode());
             return true;
         }},
        {"controllerLimitText",
         [](LoggerSetup& r, const std::string& t, SettingTarget&) {
             r.setControllerLimitText(t);
             return true;
         }},
        {"memoryAction",
         [](LoggerSetup& r, const std::string& t, SettingTarget& s) {
             auto v = wholeNumber(t, 0, 1);
             // Only 0 or 1 is accepted; the logger-wide settings are handed to the record as well.
             if (v) r.setMemoryAction(s.data.wide, int(*v));
             return v.has_value();
         }},
    };
    return setters;
}

const std::map<std::string, WideSetter>& wideSetters() {
    static const std::map<std::string, WideSetter> setters = {
        {"alarmNumber", [](LoggerWideSettings& w, const std::string& t) { w.setAlarmNumber(t); return true; }},
        {"prePowerTime", [](LoggerWideSettings& w, const std::string& t) { w.setPrePowerText(t); return true; }},
        {"startNow", wideNumber(0, 1, [](LoggerWideSettings& w, long v) { w.setStartNow(v != 0); })},
        {"startTime", [](LoggerWideSettings& w, const std::string& t) { return w.setStartTimeText(t); }},
        // "DD/MM/YY", as the logger holds it.
        {"startDate",
         [](LoggerWideSettings& w, const std::string& t) {
             // Parsed, then checked as a real calendar day, so a day past the end of its month is
             // refused.
             const auto date = encodings::parseDateText(t);
             if (!date || !encodings::isValidDate(*date)) return false;
             w.setStartDate(encodings::calendarDate(*date));
             return true;
         }},
        {"loggingInterval", wideNumber(0, 7, [](LoggerWideSettings& w, long v) { w.selectLoggingInterval(int(v)); })},
        {"samplingInterval",
         wideNumber(0, 7, [](LoggerWideSettings& w, long v) { w.selectSamplingInterval(int(v)); })},
        {"callInPeriod", wideNumber(0, 10, [](LoggerWideSettings& w, long v) { w.selectCallInPeriod(int(v)); })},
        {"hostNumber", [](LoggerWideSettings& w, const std::string& t) { return w.setHostNumber(t); }},
        {"callType", wideNumber(0, 1, [](LoggerWideSettings& w, long v) { w.setCallType(int(v)); })},
        {"fullSms", wideNumber(0, 1, [](LoggerWideSettings& w, long v) { w.setFullSms(int(v)); })},
        {"callInOn", wideNumber(0, 1, [](LoggerWideSettings& w, long v) { w.setCallInOn(int(v)); })},
        {"routingNumber", wideNumber(0, 15, [](LoggerWideSettings& w, long v) { w.setRoutingNumber(int(v)); })},
        {"trigger", wideNumber(0, 2, [](LoggerWideSettings& w, long v) { w.setTrigger(int(v)); })},
        {"firstCallInTime", [](LoggerWideSettings& w, const std::string& t) { return w.setFirstCallInTime(t); }},
        {"secondCallInTime", [](LoggerWideSettings& w, const std::string& t) { return w.setSecondCallInTime(t); }},
        {"messagesLeft",
         [](LoggerWideSettings& w, const std::string& t) {
             // The text is checked as a whole number 0..255 first and then passed on unchanged, as
             // text, to the setter.
             return wholeNumber(t, 0, 255).has_value() && w.setMessagesLeft(t);
         }},
        {"randomHours", wideNumber(0, 3, [](LoggerWideSettings& w, long v) { w.setRandomHours(int(v)); })},
        {"hubListen", wideNumber(0, 3, [](LoggerWideSettings& w, long v) { w.setHubListen(int(v)); })},
        // Seven flags, Sunday first: "0111110".
        {"callInDays",
         [](LoggerWideSettings& w, const std::string& t) {
             // Exactly seven characters, each 0 or 1; "0111110" sets day 0 off, days 1 to 5 on and
             // day 6 off.
             if (t.size() != 7 || t.find_first_not_of("01") != std::string::npos) return false;
             for (int day = 0; day < 7; ++day) w.setCallInDay(day, t[std::size_t(day)] - '0');
             return true;
         }},
    };
    return setters;
}

// A decimal number; an empty text is the empty mark (-1) of a profile point.
std::optional<double> profileNumber(const std::string& text) {
    // !(v >= 0) is true for negatives and NaN, so both are refused; a point can be marked empty
    // only with an empty text.
    if (text.empty()) return -1.0;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !(v >= 0)) return std::nullopt;
    return v;
}

// Settings of the controller record that carry an index: "profileTime3",
// "controllerDate7", "controllerParam2".
using IndexedSetter = std::function<bool(LoggerSetup&, int, const std::string&, SettingTarget&)>;
// One hour of an alarm profile as a raw count, or "off" for no alarm that hour.
IndexedSetter alarmProfileHour(AlarmInput input, int which) {
    return [input, which](LoggerSetup& r, int hour, const std::string& t, SettingTarget& s) {
        // "off" stores NoAlarmValue; a count must lie below it, so that value can only be written
        // as "off".
        const auto count = t == "off" ? std::optional<long>(NoAlarmValue) : wholeNumber(t, 0, NoAlarmValue - 1);
        if (!count) return false;
        // The channel is r's position in target.records, so r must be one of those records, as
        // applySetting passes it.
        const int channel = int(&r - s.records);
        const int slot = profileSlot(s.records[0], s.data.wide, channel, input, which);
        // The slot's current counts are read, one hour is replaced and the whole profile is
        // written back, so the other hours keep their values.
        auto counts = profileCounts(s.data.wide, slot);
        counts[std::size_t(hour)] = std::uint16_t(*count);
        const bool pulse = input == AlarmInput::Pulse;
        // which 0 is the high profile and 1 the low one, as the table below passes them: pulse
        // high is A1, pulse low A2, analogue high B1 and analogue low B2.
        const auto profile = which == 0 ? (pulse ? LoggerSetup::Profile::A1 : LoggerSetup::Profile::B1)
                                        : (pulse ? LoggerSetup::Profile::A2 : LoggerSetup::Profile::B2);
        r.setAlarmProfile(profile, s.data.wide, slot, counts);
        return true;
    };
}

// The index range an indexed name accepts, both ends included, and its setter.
struct IndexedSetting {
    int first;
    int last;
    IndexedSetter apply;
};

const std::map<std::string, IndexedSetting>& indexedSetters() {
    static const std::map<std::string, IndexedSetting> setters = {
        {"controllerParam",
         {1, 4,
          [](LoggerSetup& r, int i, const std::string& t, SettingTarget&) {
              // Parameters 1 to 3 take 0 or 1; parameter 4 takes 0 to 7.
              auto v = wholeNumber(t, 0, i == 4 ? 7 : 1);
              if (v) r.setControllerParam(i, int(*v));
              return v.has_value();
          }}},
        {"profileTime",
         {0, LoggerSetup::ProfilePointCount - 1,
          [](LoggerSetup& r, int i, const std::string& t, SettingTarget&) { return r.setProfilePointTime(i, t); }}},
        {"profileFlow",
         {0, LoggerSetup::ProfilePointCount - 1,
          [](LoggerSetup& r, int i, const std::string& t, SettingTarget&) {
              auto v = profileNumber(t);
              if (v) r.setProfilePointFlow(i, *v);
              return v.has_value();
          }}},
        {"profilePressure",
         {0, LoggerSetup::ProfilePointCount - 1,
          [](LoggerSetup& r, int i, const std::string& t, SettingTarget&) {
              auto v = profileNumber(t);
              if (v) r.setProfilePointPressure(i, *v);
              return v.has_value();
          }}},
        {"pulseHighProfile", {0, 23, alarmProfileHour(AlarmInput::Pulse, 0)}},
        {"pulseLowProfile", {0, 23, alarmProfileHour(AlarmInput::Pulse, 1)}},
        {"analogueHighProfile", {0, 23, alarmProfileHour(AlarmInput::Analogue, 0)}},
        {"analogueLowProfile", {0, 23, alarmProfileHour(AlarmInput::Analogue, 1)}},
        {"controllerDate",
         {0, LoggerSetup::ControllerDateCount - 1,
          [](LoggerSetup& r, int i, const std::string& t, SettingTarget&) {
              return r.setControllerDateText(i, t);
          }}},
    };
    return setters;
}

// "profileTime3" -> the setter of profile times and 3.
std::optional<std::pair<const IndexedSetting*, int>> indexedName(const std::string& name) {
    // The name splits at its first digit, and the index must be a whole number 0..99 within the
    // setting's range; e.g. "controllerParam0" is outside 1..4, so applySetting then reports it as
    // an unknown setting.
    const auto digits = name.find_first_of("0123456789");
    if (digits == std::string::npos || digits == 0) return std::nullopt;
    auto it = indexedSetters().find(name.substr(0, digits));
    auto index = wholeNumber(name.substr(digits), 0, 99);
    if (it == indexedSetters().end() || !index || *index < it->second.first || *index > it->second.last)
        return std::nullopt;
    return std::make_pair(&it->second, int(*index));
}

// "ch2.locationText" -> record 2 and "locationText".
std::optional<std::pair<int, std::string>> recordName(const std::string& name) {
    // Only one digit may follow "ch", so records 0 to 9; "ch12.x" is not a record name and is then
    // looked up, and missed, among the wide settings.
    if (name.size() < 5 || name.compare(0, 2, "ch") != 0 || name[3] != '.') return std::nullopt;
    if (name[2] < '0' || name[2] > '9') return std::nullopt;
    return std::make_pair(name[2] - '0', name.substr(4));
}

std::string refused(const Assignment& a) { return "value refused: " + a.name + "=" + a.value; }

}  // namespace

std::optional<std::string> applySetting(const Assignment& a, SettingTarget& target) {
    if (auto rec = recordName(a.name)) {
        // The index is checked against the records this target holds, so ch9 on a four-record
        // target gives "no such record".
        if (rec->first >= target.recordCount) return "no such record: " + a.name;
        LoggerSetup& record = target.records[rec->first];
        // Indexed names are tried first; a name that does not parse as indexed falls through to
        // the plain record table.
        if (auto indexed = indexedName(rec->second)) {
            if (!indexed->first->apply(record, indexed->second, a.value, target)) return refused(a);
            return std::nullopt;
        }
        auto it = recordSetters().find(rec->second);
        if (it == recordSetters().end()) return "unknown setting: " + a.name;
        if (!it->second(record, a.value, target)) return refused(a);
        return std::nullopt;
    }
    // Any name without a chN. prefix is logger-wide.
    auto it = wideSetters().find(a.name);
    if (it == wideSetters().end()) return "unknown setting: " + a.name;
    if (!it->second(target.data.wide, a.value)) return refused(a);
    return std::nullopt;
}

namespace {

// The values the dial-back dialog keeps together.
const char* const CallInSettings[] = {"callInPeriod", "hostNumber",       "callType",       "fullSms",
                                      "callInOn",     "routingNumber",    "trigger",        "firstCallInTime",
                                      "secondCallInTime", "messagesLeft", "randomHours",    "hubListen",
                                      "callInDays"};

bool isCallInSetting(const std::string& name) {
    // An exact match against wide names, which never carry a chN. prefix.
    return std::find(std::begin(CallInSettings), std::end(CallInSettings), name) != std::end(CallInSettings);
}

// The values each input's alarm dialog keeps; indexed names without their index.
const char* const PulseAlarmSettings[] = {"pulseAlarmMode", "pulseValueA", "pulseValueB", "pulseDelay",
                                          "pulseHighProfile", "pulseLowProfile"};
const char* const AnalogueAlarmSettings[] = {"analogueAlarmMode", "analogueValueA", "analogueValueB",
                                             "analogueDelay", "analogueHighProfile", "analogueLowProfile"};

// The alarm mode of the input whose alarm dialog keeps this record value, if any.
std::optional<int> alarmModeOf(const std::string& value, const LoggerSetup& record) {
    // The index is cut off first: "pulseHighProfile5" is looked up as "pulseHighProfile".
    const std::string name = value.substr(0, value.find_first_of("0123456789"));
    auto among = [&name](const auto& names) {
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    };
    if (among(PulseAlarmSettings)) return record.pulseAlarmMode();
    if (among(AnalogueAlarmSettings)) return record.analogueAlarmMode();
    return std::nullopt;
}

std::string refusedAt(int warning) {
    std::string text = strings::loadString(warning);
    // The question's text up to its first colon names it; with no colon the whole text is used.
    return text.substr(0, text.find(':')) + " answered No; nothing was sent";
}

}  // namespace

std::optional<std::string> askDialogQuestions(const std::vector<Assignment>& assignments, SettingTarget& target,
                                              Prompter& prompter) {
    const LoggerWideSettings& wide = target.data.wide;
    bool callIn = false;
    bool alarmUnnumbered = false;
    for (const auto& a : assignments) {
        callIn = callIn || isCallInSetting(a.name);
        const auto rec = recordName(a.name);
        const bool alarmNumber = a.name == "alarmNumber";
        // Setting the alarm number is checked against the pulse and analogue modes of every
        // record, using the alarm number the wide settings hold when this runs.
        if (alarmNumber) {
            for (int i = 0; i < target.recordCount; ++i) {
                const LoggerSetup& r = target.records[i];
                alarmUnnumbered = alarmUnnumbered || alarmNumberMissing(r.pulseAlarmMode(), wide.alarmNumber) ||
                                  alarmNumberMissing(r.analogueAlarmMode(), wide.alarmNumber);
            }
        } else if (rec && rec->first < target.recordCount) {
            // A value of an alarm dialog checks only the mode of that record's input; record
            // indexes out of range are skipped here and left to applySetting.
            if (const auto mode = alarmModeOf(rec->second, target.records[rec->first]))
                alarmUnnumbered = alarmUnnumbered || alarmNumberMissing(*mode, wide.alarmNumber);
        }
    }
    // The alarm question is asked at most once, however many values raise it; a No returns the
    // refusal and nothing more is asked.
    if (alarmUnnumbered && !prompter.askYesNo(strings::loadString(strings::NoAlarmNumberWarning)))
        return refusedAt(strings::NoAlarmNumberWarning);
    if (!callIn) return std::nullopt;
    // Call-in warnings are asked in order, only when some call-in value is set; the first No stops
    // and names that warning.
    for (int warning : callInWarnings(wide, target.records[0].firmwareNumber(wide)))
        if (!prompter.askYesNo(strings::loadString(warning))) return refusedAt(warning);
    return std::nullopt;
}

std::string settingNames() {
    // The output starts "logger-wide: alarmNumber callInDays ..."; indexed names show their range,
    // e.g. "controllerParam1..4".
    std::string names = "logger-wide:";
    for (const auto& [name, _] : wideSetters()) names += " " + name;
    names += "\nper record (chN.NAME):";
    for (const auto& [name, _] : recordSetters()) names += " " + name;
    for (const auto& [name, setting] : indexedSetters())
        names += " " + name + std::to_string(setting.first) + ".." + std::to_string(setting.last);
    return names;
}
