#include "setup_values.h"

#include "alarm_values.h"
#include "edit_questions.h"
#include "string_ids.h"
#include "string_table.h"
#include "encodings.h"
#include "entry_checks.h"
#include "image_layout.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <functional>
#include <iterator>

namespace {

// What a getter needs besides the record: the logger as a whole and the
// record's channel.
struct ValueContext {
    const LoggerSetup& record0;
    const LoggerWideSettings& wide;
    int channel;
};

// Where a setter works: the session and the record's channel.
struct SetContext {
    SettingTarget& target;
    int channel;
};

using Text = std::optional<std::string>;
using RecordGetter = std::function<Text(const LoggerSetup&, const ValueContext&)>;
using RecordSetter = std::function<bool(LoggerSetup&, const std::string&, SetContext&)>;
using WideGetter = std::function<Text(const LoggerSetup& record0, const LoggerWideSettings&)>;
using WideSetter = std::function<bool(LoggerWideSettings&, const std::string&)>;

// Which records a value belongs to. `set` takes any record value on any
// record; a setup file lists each only where the pages show it.
enum class Shown { Channel, Controller, Both };

struct RecordValue {
    std::string name;
    Shown shown;
    RecordGetter get;
    RecordSetter set;
};

struct WideValue {
    std::string name;
    WideGetter get;  // empty: settable, but not a value of a setup (an action)
    WideSetter set;
};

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
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(v);
}

// A decimal number; an empty text is the empty mark (-1) of a profile point.
std::optional<double> profileNumber(const std::string& text) {
    if (text.empty()) return -1.0;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !(v >= 0)) return std::nullopt;
    return v;
}

std::string number(long v) { return std::to_string(v); }

// A setter of a whole number within a range.
template <typename Apply>
RecordSetter recordNumber(long low, long high, Apply apply) {
    return [low, high, apply](LoggerSetup& r, const std::string& text, SetContext&) {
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

template <typename Get>
RecordGetter always(Get get) {
    return [get](const LoggerSetup& r, const ValueContext&) -> Text { return get(r); };
}

// ---- alarm profiles --------------------------------------------------------

constexpr int ProfileHours = 24;

struct ProfileKind {
    const char* name;
    AlarmInput input;
    int which;  // 0 high, 1 low
};
constexpr ProfileKind ProfileKinds[] = {
    {"pulseHighProfile", AlarmInput::Pulse, 0},
    {"pulseLowProfile", AlarmInput::Pulse, 1},
    {"analogueHighProfile", AlarmInput::Analogue, 0},
    {"analogueLowProfile", AlarmInput::Analogue, 1},
};

bool holdsProfile(const ValueContext& c, AlarmInput input) {
    const int bit = input == AlarmInput::Pulse ? 1 : 2;
    return c.wide.hasProfiling != 0 && (c.record0.channelAlarmBits(c.channel, c.wide) & bit) != 0;
}

// One hour of an alarm profile as a raw count, or "off" for no alarm that hour.
RecordValue profileHour(const ProfileKind& kind, int hour) {
    const auto h = std::size_t(hour);
    return {
        std::string(kind.name) + number(hour), Shown::Channel,
        [kind, h](const LoggerSetup&, const ValueContext& c) -> Text {
            if (!holdsProfile(c, kind.input)) return std::nullopt;
            const auto count = profileCounts(c.wide, profileSlot(c.record0, c.wide, c.channel, kind.input, kind.which))[h];
            return count == NoAlarmValue ? std::string("off") : number(count);
        },
        [kind, h](LoggerSetup& r, const std::string& t, SetContext& s) {
            const auto count = t == "off" ? std::optional<long>(NoAlarmValue) : wholeNumber(t, 0, NoAlarmValue - 1);
            if (!count) return false;
            LoggerWideSettings& wide = s.target.data.wide;
            const int slot = profileSlot(s.target.records[0], wide, s.channel, kind.input, kind.which);
            auto counts = profileCounts(wide, slot);
            counts[h] = std::uint16_t(*count);
            const bool pulse = kind.input == AlarmInput::Pulse;
            const auto profile = kind.which == 0 ? (pulse ? LoggerSetup::Profile::A1 : LoggerSetup::Profile::B1)
                                                 : (pulse ? LoggerSetup::Profile::A2 : LoggerSetup::Profile::B2);
            r.setAlarmProfile(profile, wide, slot, counts);
            return true;
        },
    };
}

// ---- controller profile points -------------------------------------------

constexpr const char* BlankTimeMask = "  :  ";
constexpr double FlowStep = 0.5;
constexpr double PressureStep = 0.1;

bool flowProfile(const LoggerSetup& r) { return r.controllerParam(3) == 1; }

std::uint32_t pointWord(const LoggerSetup& r, int point, bool first) {
    const auto& p = r.profilePoints()[std::size_t(point)];
    return (first ? p.first : p.second) & 0xFFFF;
}

// A word of a point as the profile list shows it: empty, or the value "%.1f".
std::string pointNumber(std::uint32_t word, double step) {
    if (word == LoggerSetup::EmptyPointWord) return "";
    return encodings::formatText("%.1f", word * step);
}

std::vector<RecordValue> pointValues(int point) {
    const std::string n = number(point);
    return {
        {"profileTime" + n, Shown::Controller,
         [point](const LoggerSetup& r, const ValueContext&) -> Text {
             if (flowProfile(r)) return std::nullopt;
             if (pointWord(r, point, true) == LoggerSetup::EmptyPointWord) return std::string(BlankTimeMask);
             return r.profilePointTimeText(point);
         },
         [point](LoggerSetup& r, const std::string& t, SetContext&) { return r.setProfilePointTime(point, t); }},
        {"profileFlow" + n, Shown::Controller,
         [point](const LoggerSetup& r, const ValueContext&) -> Text {
             if (!flowProfile(r)) return std::nullopt;
             return pointNumber(pointWord(r, point, true), FlowStep);
         },
         [point](LoggerSetup& r, const std::string& t, SetContext&) {
             auto v = profileNumber(t);
             if (v) r.setProfilePointFlow(point, *v);
             return v.has_value();
         }},
        {"profilePressure" + n, Shown::Controller,
         [point](const LoggerSetup& r, const ValueContext&) -> Text {
             return pointNumber(pointWord(r, point, false), PressureStep);
         },
         [point](LoggerSetup& r, const std::string& t, SetContext&) {
             auto v = profileNumber(t);
             if (v) r.setProfilePointPressure(point, *v);
             return v.has_value();
         }},
    };
}

// ---- the record table ------------------------------------------------------

std::vector<RecordValue> channelTable() {
    std::vector<RecordValue> t = {
        // The configuration first: it decides what the later values mean.
        {"sensorKind", Shown::Channel, always([](const LoggerSetup& r) { return number(r.sensorKind()); }),
         recordNumber(0, 3, [](LoggerSetup& r, long v) { r.setSensorKind(int(v)); })},
        {"analogueType", Shown::Channel, always([](const LoggerSetup& r) { return number(r.analogueType()); }),
         recordNumber(0, 10, [](LoggerSetup& r, long v) { r.setAnalogueType(int(v)); })},
        {"pulseType", Shown::Channel, always([](const LoggerSetup& r) { return number(r.pulseType()); }),
         recordNumber(0, 5, [](LoggerSetup& r, long v) { r.setPulseType(int(v)); })},
        {"memoryAction", Shown::Channel,
         [](const LoggerSetup& r, const ValueContext& c) -> Text {
             // Logger-wide, set through the first record.
             if (&r != &c.record0 || c.wide.allowsStartStop == 0) return std::nullopt;
             return number(c.wide.startStopMode != 0 ? 1 : 0);
         },
         [](LoggerSetup& r, const std::string& t, SetContext& s) {
             auto v = wholeNumber(t, 0, 1);
             if (v) r.setMemoryAction(s.target.data.wide, int(*v));
             return v.has_value();
         }},
        {"rangeText", Shown::Channel, always([](const LoggerSetup& r) { return r.rangeText(); }),
         [](LoggerSetup& r, const std::string& t, SetContext&) { return r.setRangeText(t); }},
        {"offsetText", Shown::Channel, always([](const LoggerSetup& r) { return r.offsetText(); }),
         [](LoggerSetup& r, const std::string& t, SetContext&) { return r.setOffsetText(t); }},
        {"flowFactor", Shown::Channel,
         [](const LoggerSetup& r, const ValueContext&) -> Text {
             if (r.flowFactorText().empty()) return std::nullopt;
             return r.flowFactorText();
         },
         [](LoggerSetup& r, const std::string& t, SetContext&) {
             if (r.flowFactorText().empty() || !decimalNumber(t)) return false;
             r.setFlowFactorText(t);
             return true;
         }},
        // The value per pulse before the meter total, which is kept in units.
        {"pulseValue", Shown::Channel, always([](const LoggerSetup& r) { return r.pulseValueText(); }),
         [](LoggerSetup& r, const std::string& t, SetContext&) { return r.setPulseValueText(t); }},
        {"pulseDivisor", Shown::Channel, RecordGetter(),
         [](LoggerSetup& r, const std::string& t, SetContext&) {
             auto v = wholeNumber(t, 1, LONG_MAX);
             return v && r.setPulseDivisor(*v);
         }},
        {"meterTotal", Shown::Channel,
         always([](const LoggerSetup& r) { return encodings::meterTotalText(r, encodings::pulseDivisor(r)); }),
         [](LoggerSetup& r, const std::string& t, SetContext&) { return r.setMeterTotalText(t); }},
        {"displayOptions", Shown::Channel,
         [](const LoggerSetup& r, const ValueContext& c) -> Text {
             if (c.wide.hasDisplayOptions == 0) return std::nullopt;
             return number(r.displayOptions());
         },
         [](LoggerSetup& r, const std::string& t, SetContext& s) {
             const auto v = wholeNumber(t, 0, 255);
             if (v) setSharedDisplayOptions(r, std::uint8_t(*v), s.target.records, s.target.recordCount);
             return v.has_value();
         }},
        {"pulseAlarmMode", Shown::Channel, always([](const LoggerSetup& r) { return number(r.pulseAlarmMode()); }),
         recordNumber(0, 2, [](LoggerSetup& r, long v) { r.setPulseAlarmMode(int(v)); })},
        {"pulseValueA", Shown::Channel, always([](const LoggerSetup& r) { return number(r.pulseValueA()); }),
         recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setPulseValueA(std::uint16_t(v)); })},
        {"pulseValueB", Shown::Channel, always([](const LoggerSetup& r) { return number(r.pulseValueB()); }),
         recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setPulseValueB(std::uint16_t(v)); })},
        {"pulseDelay", Shown::Channel, always([](const LoggerSetup& r) { return number(r.pulseDelay()); }),
         recordNumber(0, 255, [](LoggerSetup& r, long v) { r.setPulseDelay(std::uint8_t(v)); })},
        {"analogueAlarmMode", Shown::Channel,
         always([](const LoggerSetup& r) { return number(r.analogueAlarmMode()); }),
         recordNumber(0, 2, [](LoggerSetup& r, long v) { r.setAnalogueAlarmMode(int(v)); })},
        {"analogueValueA", Shown::Channel, always([](const LoggerSetup& r) { return number(r.analogueValueA()); }),
         recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setAnalogueValueA(std::uint16_t(v)); })},
        {"analogueValueB", Shown::Channel, always([](const LoggerSetup& r) { return number(r.analogueValueB()); }),
         recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setAnalogueValueB(std::uint16_t(v)); })},
        {"analogueDelay", Shown::Channel, always([](const LoggerSetup& r) { return number(r.analogueDelay()); }),
         recordNumber(0, 255, [](LoggerSetup& r, long v) { r.setAnalogueDelay(std::uint8_t(v)); })},
    };
    for (const auto& kind : ProfileKinds)
        for (int hour = 0; hour < ProfileHours; ++hour) t.push_back(profileHour(kind, hour));
    t.push_back({"clockTrim", Shown::Channel, always([](const LoggerSetup& r) { return number(r.clockTrim()); }),
                 recordNumber(0, 255, [](LoggerSetup& r, long v) { r.setClockTrim(int(v)); })});
    return t;
}

std::vector<RecordValue> controllerTable() {
    std::vector<RecordValue> t;
    for (int i = 1; i <= 4; ++i)
        t.push_back({"controllerParam" + number(i), Shown::Controller,
                     always([i](const LoggerSetup& r) { return number(r.controllerParam(i)); }),
                     [i](LoggerSetup& r, const std::string& text, SetContext&) {
                         auto v = wholeNumber(text, 0, i == 4 ? 7 : 1);
                         if (v) r.setControllerParam(i, int(*v));
                         return v.has_value();
                     }});
    t.push_back({"controllerTimeText", Shown::Controller,
                 always([](const LoggerSetup& r) { return r.controllerTimeText(); }),
                 [](LoggerSetup& r, const std::string& text, SetContext&) { return r.setControllerTimeText(text); }});
    t.push_back({"controllerSetpointText", Shown::Controller,
                 always([](const LoggerSetup& r) { return r.controllerSetpointText(); }),
                 [](LoggerSetup& r, const std::string& text, SetContext& s) {
                     return r.setControllerSetpointText(text, s.target.records[0].controllerMode());
                 }});
    t.push_back({"controllerLimitText", Shown::Controller,
                 always([](const LoggerSetup& r) { return r.controllerLimitText(); }),
                 [](LoggerSetup& r, const std::string& text, SetContext&) { return r.setControllerLimitText(text); }});
    for (int i = 0; i < LoggerSetup::ControllerDateCount; ++i)
        t.push_back({"controllerDate" + number(i), Shown::Controller,
                     always([i](const LoggerSetup& r) { return r.controllerDateText(i); }),
                     [i](LoggerSetup& r, const std::string& text, SetContext&) {
                         return r.setControllerDateText(i, text);
                     }});
    for (int point = 0; point < LoggerSetup::ProfilePointCount; ++point)
        for (auto& value : pointValues(point)) t.push_back(std::move(value));
    return t;
}

// The identity and the location close the list: a location of "ZNLTT" may
// put the logger back to its defaults.
std::vector<RecordValue> identityTable() {
    return {
        {"loggerIdText", Shown::Both, always([](const LoggerSetup& r) { return r.loggerIdText(); }),
         [](LoggerSetup& r, const std::string& t, SetContext& s) {
             return r.setLoggerIdText(t, s.target.archiveMode);
         }},
        {"locationText", Shown::Both, always([](const LoggerSetup& r) { return r.locationText(); }),
         [](LoggerSetup& r, const std::string& t, SetContext& s) {
             return r.setLocationText(t, s.target.data.wide, s.target.host);
         }},
    };
}

const std::vector<RecordValue>& recordTable() {
    static const std::vector<RecordValue> table = [] {
        std::vector<RecordValue> t = channelTable();
        for (auto* part : {&controllerTable, &identityTable})
            for (auto& value : (*part)()) t.push_back(std::move(value));
        return t;
    }();
    return table;
}

// ---- the logger-wide table -------------------------------------------------

std::optional<std::string> intervalPosition(int code, int startStopMode) {
    const int position = encodings::intervalPositionOfCode(code, startStopMode);
    if (position < 0 || position > 7) return std::nullopt;
    return number(position);
}

const std::vector<WideValue>& wideTable() {
    using W = const LoggerWideSettings&;
    using R0 = const LoggerSetup&;
    static const std::vector<WideValue> table = {
        {"alarmNumber", [](R0, W w) -> Text { return w.alarmNumber; },
         [](LoggerWideSettings& w, const std::string& t) { return w.setAlarmNumber(t); }},
        {"prePowerTime", [](R0, W w) -> Text { return encodings::prePowerText(w.prePowerCode); },
         [](LoggerWideSettings& w, const std::string& t) { return w.setPrePowerText(t); }},
        {"startNow", WideGetter(), wideNumber(0, 1, [](LoggerWideSettings& w, long v) { w.setStartNow(v != 0); })},
        {"startTime", [](R0, W w) -> Text { return w.startTimeText; },
         [](LoggerWideSettings& w, const std::string& t) { return w.setStartTimeText(t); }},
        // "DD/MM/YY", as the logger holds it.
        {"startDate",
         [](R0, W w) -> Text {
             return encodings::dateText(unsigned(w.startDate.day), unsigned(w.startDate.month),
                                        unsigned(w.startDate.year % 100));
         },
         [](LoggerWideSettings& w, const std::string& t) {
             const auto date = encodings::parseDateText(t);
             if (!date || !encodings::isValidDate(*date)) return false;
             w.setStartDate(encodings::calendarDate(*date));
             return true;
         }},
        {"loggingInterval", [](R0, W w) { return intervalPosition(w.loggingIntervalCode, w.startStopMode); },
         wideNumber(0, 7, [](LoggerWideSettings& w, long v) { w.selectLoggingInterval(int(v)); })},
        {"samplingInterval",
         [](R0, W w) -> Text {
             if (!samplingListShown(w)) return std::nullopt;
             return intervalPosition(w.samplingIntervalCode, w.startStopMode);
         },
         wideNumber(0, 7, [](LoggerWideSettings& w, long v) { w.selectSamplingInterval(int(v)); })},
        // Another way of giving the first call-in time, which a setup holds itself.
        {"callInPeriod", WideGetter(),
         wideNumber(0, 10, [](LoggerWideSettings& w, long v) { w.selectCallInPeriod(int(v)); })},
        {"hostNumber", [](R0, W w) -> Text { return w.hostNumber; },
         [](LoggerWideSettings& w, const std::string& t) { return w.setHostNumber(t); }},
        {"callType", [](R0, W w) -> Text { return number(w.callType); },
         wideNumber(0, 1, [](LoggerWideSettings& w, long v) { w.setCallType(int(v)); })},
        {"fullSms", [](R0, W w) -> Text { return number(w.fullSms); },
         wideNumber(0, 1, [](LoggerWideSettings& w, long v) { w.setFullSms(int(v)); })},
        {"callInOn", [](R0, W w) -> Text { return number(w.callInOn); },
         wideNumber(0, 1, [](LoggerWideSettings& w, long v) { w.setCallInOn(int(v)); })},
        {"routingNumber", [](R0, W w) -> Text { return number(w.routingNumber); },
         wideNumber(0, 15, [](LoggerWideSettings& w, long v) { w.setRoutingNumber(int(v)); })},
        {"trigger", [](R0, W w) -> Text { return number(w.trigger); },
         wideNumber(0, 2, [](LoggerWideSettings& w, long v) { w.setTrigger(int(v)); })},
        {"firstCallInTime", [](R0, W w) -> Text { return w.firstCallInTime; },
         [](LoggerWideSettings& w, const std::string& t) { return w.setFirstCallInTime(t); }},
        {"secondCallInTime", [](R0, W w) -> Text { return w.secondCallInTime; },
         [](LoggerWideSettings& w, const std::string& t) { return w.setSecondCallInTime(t); }},
        {"messagesLeft",
         [](R0, W w) -> Text {
             if (!wholeNumber(w.messagesLeft, 0, 255)) return std::nullopt;
             return w.messagesLeft;
         },
         [](LoggerWideSettings& w, const std::string& t) {
             return wholeNumber(t, 0, 255).has_value() && w.setMessagesLeft(t);
         }},
        {"randomHours", [](R0, W w) -> Text { return number(w.randomHours); },
         wideNumber(0, 3, [](LoggerWideSettings& w, long v) { w.setRandomHours(int(v)); })},
        {"hubListen",
         [](R0, W w) -> Text {
             if (w.hasHub == 0) return std::nullopt;
             return number(w.hubListen);
         },
         wideNumber(0, 3, [](LoggerWideSettings& w, long v) { w.setHubListen(int(v)); })},
        // Seven flags, Sunday first: "0111110".
        {"callInDays",
         [](R0, W w) -> Text {
             std::string days;
             for (int on : w.callInDays) days += on ? '1' : '0';
             return days;
         },
         [](LoggerWideSettings& w, const std::string& t) {
             if (t.size() != 7 || t.find_first_not_of("01") != std::string::npos) return false;
             for (int day = 0; day < 7; ++day) w.setCallInDay(day, t[std::size_t(day)] - '0');
             return true;
         }},
    };
    return table;
}

// ---- names -----------------------------------------------------------------

const RecordValue* findRecordValue(const std::string& name) {
    const auto& t = recordTable();
    auto it = std::find_if(t.begin(), t.end(), [&](const RecordValue& v) { return v.name == name; });
    return it == t.end() ? nullptr : &*it;
}

const WideValue* findWideValue(const std::string& name) {
    const auto& t = wideTable();
    auto it = std::find_if(t.begin(), t.end(), [&](const WideValue& v) { return v.name == name; });
    return it == t.end() ? nullptr : &*it;
}

bool shownOn(const RecordValue& value, bool controller) {
    return value.shown == Shown::Both || (value.shown == Shown::Controller) == controller;
}

// "ch2.locationText" -> record 2 and "locationText".
std::optional<std::pair<int, std::string>> recordName(const std::string& name) {
    if (name.size() < 5 || name.compare(0, 2, "ch") != 0 || name[3] != '.') return std::nullopt;
    if (name[2] < '0' || name[2] > '9') return std::nullopt;
    return std::make_pair(name[2] - '0', name.substr(4));
}

// The rule a refused text breaks, for the values whose texts have one of
// their own; a number out of its range or a text of the wrong form names
// where to find what the value takes.
std::string refusalReason(const std::string& name, const std::string& text) {
    std::optional<std::string> problem;
    if (name == "locationText") problem = entry::loggerTextProblem(text, LoggerSetup::LocationCapacity);
    else if (name == "alarmNumber" || name == "hostNumber") problem = entry::phoneNumberProblem(text);
    else if (name == "prePowerTime") problem = entry::decimalProblem(text, 0.0, LoggerWideSettings::PrePowerMaxSeconds);
    return problem ? *problem : "not a text this value takes (see --help and the manual page)";
}

}  // namespace

std::string refusalMessage(const std::string& name, const std::string& value) {
    const auto dot = name.find('.');
    return "value refused: " + printableText(name) + "=\"" + printableExcerpt(value) + "\": " +
           refusalReason(dot == std::string::npos ? name : name.substr(dot + 1), value);
}

bool setRecordValue(const Assignment& value, const RecordPlace& place, SettingTarget& target) {
    const RecordValue* entry = findRecordValue(value.name);
    SetContext context{target, place.channel};
    return entry && entry->set(*place.record, value.value, context);
}

bool setLoggerWideValue(const Assignment& value, LoggerWideSettings& wide) {
    const WideValue* entry = findWideValue(value.name);
    return entry && entry->set(wide, value.value);
}

std::optional<std::string> recordValue(const std::string& name, const LoggerSetup& record, int channel,
                                       const LoggerSetup& record0, const LoggerWideSettings& wide) {
    const RecordValue* entry = findRecordValue(name);
    if (!entry || !entry->get) return std::nullopt;
    return entry->get(record, ValueContext{record0, wide, channel});
}

std::optional<std::string> loggerWideValue(const std::string& name, const LoggerSetup& record0,
                                           const LoggerWideSettings& wide) {
    const WideValue* entry = findWideValue(name);
    if (!entry || !entry->get) return std::nullopt;
    return entry->get(record0, wide);
}

std::optional<std::string> applySetting(const Assignment& a, SettingTarget& target) {
    if (auto rec = recordName(a.name)) {
        if (rec->first >= target.recordCount) return "no such record: " + printableExcerpt(a.name);
        const RecordValue* entry = findRecordValue(rec->second);
        if (!entry) return "unknown setting: " + printableExcerpt(a.name);
        SetContext context{target, rec->first};
        if (!entry->set(target.records[rec->first], a.value, context)) return refusalMessage(a.name, a.value);
        return std::nullopt;
    }
    const WideValue* entry = findWideValue(a.name);
    if (!entry) return "unknown setting: " + printableExcerpt(a.name);
    if (!entry->set(target.data.wide, a.value)) return refusalMessage(a.name, a.value);
    return std::nullopt;
}

namespace {

// The values the dial-back dialog keeps together.
const char* const CallInSettings[] = {"callInPeriod", "hostNumber",       "callType",       "fullSms",
                                      "callInOn",     "routingNumber",    "trigger",        "firstCallInTime",
                                      "secondCallInTime", "messagesLeft", "randomHours",    "hubListen",
                                      "callInDays"};

bool isCallInSetting(const std::string& name) {
    return std::find(std::begin(CallInSettings), std::end(CallInSettings), name) != std::end(CallInSettings);
}

// The values each input's alarm dialog keeps; indexed names without their index.
const char* const PulseAlarmSettings[] = {"pulseAlarmMode", "pulseValueA", "pulseValueB", "pulseDelay",
                                          "pulseHighProfile", "pulseLowProfile"};
const char* const AnalogueAlarmSettings[] = {"analogueAlarmMode", "analogueValueA", "analogueValueB",
                                             "analogueDelay", "analogueHighProfile", "analogueLowProfile"};

// The alarm mode of the input whose alarm dialog keeps this record value, if any.
std::optional<int> alarmModeOf(const std::string& value, const LoggerSetup& record) {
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
        if (alarmNumber) {
            for (int i = 0; i < target.recordCount; ++i) {
                const LoggerSetup& r = target.records[i];
                alarmUnnumbered = alarmUnnumbered || alarmNumberMissing(r.pulseAlarmMode(), wide.alarmNumber) ||
                                  alarmNumberMissing(r.analogueAlarmMode(), wide.alarmNumber);
            }
        } else if (rec && rec->first < target.recordCount) {
            if (const auto mode = alarmModeOf(rec->second, target.records[rec->first]))
                alarmUnnumbered = alarmUnnumbered || alarmNumberMissing(*mode, wide.alarmNumber);
        }
    }
    if (alarmUnnumbered && !prompter.askYesNo(strings::loadString(strings::NoAlarmNumberWarning)))
        return refusedAt(strings::NoAlarmNumberWarning);
    if (!callIn) return std::nullopt;
    for (int warning : callInWarnings(wide, target.records[0].firmwareNumber(wide)))
        if (!prompter.askYesNo(strings::loadString(warning))) return refusedAt(warning);
    return std::nullopt;
}

std::string settingNames() {
    std::string names = "logger-wide:";
    for (const auto& value : wideTable()) names += " " + value.name;
    names += "\nper record (chN.NAME):";
    // Numbered values are listed once as a range: "profileTime0..9".
    struct Range {
        std::string stem;
        std::string first;
        std::string last;
    };
    std::vector<Range> ranges;
    for (const auto& value : recordTable()) {
        const auto digits = value.name.find_first_of("0123456789");
        const std::string stem = value.name.substr(0, digits);
        const std::string index = digits == std::string::npos ? "" : value.name.substr(digits);
        auto it = std::find_if(ranges.begin(), ranges.end(), [&](const Range& r) { return r.stem == stem; });
        if (it == ranges.end()) ranges.push_back({stem, index, index});
        else it->last = index;
    }
    for (const auto& r : ranges) names += " " + r.stem + r.first + (r.first == r.last ? "" : ".." + r.last);
    return names;
}

std::vector<Assignment> recordValues(const LoggerSetup& record, int channel, bool controller,
                                     const LoggerSetup& record0, const LoggerWideSettings& wide) {
    const ValueContext context{record0, wide, channel};
    std::vector<Assignment> values;
    for (const auto& value : recordTable()) {
        if (!value.get || !shownOn(value, controller)) continue;
        if (auto text = value.get(record, context)) values.push_back({value.name, *text});
    }
    return values;
}

std::vector<Assignment> loggerWideValues(const LoggerSetup& record0, const LoggerWideSettings& wide) {
    std::vector<Assignment> values;
    for (const auto& value : wideTable())
        if (value.get)
            if (auto text = value.get(record0, wide)) values.push_back({value.name, *text});
    return values;
}

bool isRecordValueName(const std::string& name, bool controller) {
    const RecordValue* entry = findRecordValue(name);
    return entry && entry->get && shownOn(*entry, controller);
}

bool isLoggerWideValueName(const std::string& name) {
    const WideValue* entry = findWideValue(name);
    return entry && entry->get;
}

int recordValueRank(const std::string& name) {
    const auto& t = recordTable();
    auto it = std::find_if(t.begin(), t.end(), [&](const RecordValue& v) { return v.name == name; });
    return int(it - t.begin());
}

int loggerWideValueRank(const std::string& name) {
    const auto& t = wideTable();
    auto it = std::find_if(t.begin(), t.end(), [&](const WideValue& v) { return v.name == name; });
    return int(it - t.begin());
}

bool isUnknowableValue(const std::string& name) {
    return name == "controllerSetpointText" || name == "controllerLimitText";
}

bool isOwnValue(const std::string& name) {
    return name == "loggerIdText" || name == "locationText" || name == "meterTotal" || name == "clockTrim";
}
