#include "setup_review.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "alarm_values.h"
#include "encodings.h"
#include "setup_apply.h"
#include "string_ids.h"
#include "string_table.h"

namespace {

struct Label {
    const char* name;
    const char* words;
};

constexpr Label Labels[] = {
    {"sensorKind", "Sensor kind"},
    {"analogueType", "Analogue input type"},
    {"pulseType", "Pulse input type"},
    {"memoryAction", "Memory when full"},
    {"rangeText", "Analogue range"},
    {"offsetText", "Analogue offset"},
    {"flowFactor", "Flow factor"},
    {"pulseValue", "Value per pulse"},
    {"meterTotal", "Meter total"},
    {"displayOptions", "Display options"},
    {"pulseAlarmMode", "Pulse alarm mode"},
    {"pulseValueA", "Pulse alarm value A"},
    {"pulseValueB", "Pulse alarm value B"},
    {"pulseDelay", "Pulse alarm delay"},
    {"analogueAlarmMode", "Analogue alarm mode"},
    {"analogueValueA", "Analogue alarm value A"},
    {"analogueValueB", "Analogue alarm value B"},
    {"analogueDelay", "Analogue alarm delay"},
    {"clockTrim", "Clock trim"},
    {"controllerParam1", "Controller option 1"},
    {"controllerParam2", "Controller option 2"},
    {"controllerParam3", "Controller option 3 (flow profile)"},
    {"controllerParam4", "Controller option 4"},
    {"controllerTimeText", "Averaging time"},
    {"controllerSetpointText", "Target"},
    {"controllerLimitText", "Minimum pressure"},
    {"loggerIdText", "Identity"},
    {"locationText", "Location"},
    {"alarmNumber", "Alarm number"},
    {"prePowerTime", "Transducer pre-power time (s)"},
    {"startTime", "Logging start time"},
    {"startDate", "Logging start date"},
    {"loggingInterval", "Logging interval"},
    {"samplingInterval", "Sampling interval"},
    {"hostNumber", "Host number"},
    {"callType", "Call type"},
    {"fullSms", "Full SMS"},
    {"callInOn", "Call-in on"},
    {"routingNumber", "Routing number"},
    {"trigger", "Call-in trigger"},
    {"firstCallInTime", "First call-in time"},
    {"secondCallInTime", "Second call-in time"},
    {"messagesLeft", "Messages left"},
    {"randomHours", "Random hours"},
    {"hubListen", "Hub listening time"},
    {"callInDays", "Call-in days"},
};

// Numbered values: the stem's words and how the number reads.
struct NumberedLabel {
    const char* stem;
    const char* words;
    bool hour;  // the number is an hour of the day
};

constexpr NumberedLabel NumberedLabels[] = {
    {"pulseHighProfile", "Pulse high alarm profile", true},
    {"pulseLowProfile", "Pulse low alarm profile", true},
    {"analogueHighProfile", "Analogue high alarm profile", true},
    {"analogueLowProfile", "Analogue low alarm profile", true},
    {"controllerDate", "Summer time date", false},
    {"profileTime", "Profile point time", false},
    {"profileFlow", "Profile point flow", false},
    {"profilePressure", "Profile point pressure", false},
};

std::string numberedName(const NumberedLabel& label, int number) {
    char text[64];
    if (label.hour) std::snprintf(text, sizeof text, "%s, %02d:00 to %02d:00", label.words, number, (number + 1) % 24);
    else std::snprintf(text, sizeof text, "%s %d", label.words, number + 1);  // counted from 1 on the pages
    return text;
}

// The groups of change flags, for a raised flag no differing value explains.
struct FlagGroup {
    const char* words;
    std::vector<const char*> names;  // the values the flag sends
    bool raised;
};

std::vector<FlagGroup> recordFlagGroups(const LoggerSetup& r) {
    const auto& f = r.flags();
    return {
        {"Alarm settings",
         {"pulseAlarmMode", "pulseValueA", "pulseValueB", "pulseDelay", "analogueAlarmMode", "analogueValueA",
          "analogueValueB", "analogueDelay"},
         f.alarmsChanged != 0},
        {"Alarm profiles",
         {"pulseHighProfile", "pulseLowProfile", "analogueHighProfile", "analogueLowProfile"},
         (f.profileA1Changed | f.profileA2Changed | f.profileB1Changed | f.profileB2Changed) != 0},
        {"Location", {"locationText"}, f.locationChanged != 0},
        {"Meter total", {"meterTotal"}, f.meterTotalChanged != 0},
        {"Input configuration",
         {"sensorKind", "analogueType", "pulseType", "rangeText", "offsetText", "flowFactor", "pulseValue",
          "displayOptions", "memoryAction"},
         (f.calibrationChanged | f.configChanged | f.pulseScaleChanged) != 0},
        {"Identity", {"loggerIdText"}, f.idChanged != 0},
        {"Clock trim", {"clockTrim"}, f.clockTrimChanged != 0},
        {"Controller options", {"controllerParam", "controllerSetpointText"},
         (f.controllerParamsChanged | f.controllerSetpointChanged) != 0},
        {"Averaging time", {"controllerTimeText"}, f.controllerTimeChanged != 0},
        {"Minimum pressure", {"controllerLimitText"}, f.controllerLimitChanged != 0},
        {"Summer time dates", {"controllerDate"}, f.controllerDatesChanged != 0},
        {"Profile points", {"profileTime", "profileFlow", "profilePressure"}, f.controllerWindowChanged != 0},
    };
}

std::vector<FlagGroup> wideFlagGroups(const LoggerWideSettings& w) {
    return {
        {"Alarm number", {"alarmNumber"}, w.alarmNumberChanged != 0},
        {"Call-in settings",
         {"hostNumber", "callType", "fullSms", "callInOn", "routingNumber", "trigger", "firstCallInTime",
          "secondCallInTime", "messagesLeft", "randomHours", "hubListen", "callInDays"},
         w.callInChanged != 0},
        {"Logging interval", {"loggingInterval"}, w.loggingIntervalChanged != 0},
        {"Sampling interval", {"samplingInterval"}, w.samplingIntervalChanged != 0},
        {"Logging start", {"startTime", "startDate", "prePowerTime"}, w.startChanged != 0 || w.startMode != 0},
    };
}

bool startsWith(const std::string& text, const char* stem) { return text.rfind(stem, 0) == 0; }

// What a value's page shows it with: the record's scaling and the logger's
// logging interval and firmware.
struct PageContext {
    const LoggerSetup* record;  // none for logger-wide values
    const LoggerSetup& record0;
    const LoggerWideSettings& wide;
    bool withCounts;
};

std::optional<long> wholeNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6)
        return std::nullopt;
    return std::stol(text);
}

// Entry `index` of a list of `size` page texts starting at string `first`.
std::optional<std::string> listText(int first, long index, long size) {
    if (index < 0 || index >= size) return std::nullopt;
    return strings::loadString(first + static_cast<int>(index));
}

bool isAlarmValue(const std::string& name) {
    for (const char* stem : {"pulseValueA", "pulseValueB", "analogueValueA", "analogueValueB"})
        if (name == stem) return true;
    for (const char* stem : {"pulseHighProfile", "pulseLowProfile", "analogueHighProfile", "analogueLowProfile"})
        if (startsWith(name, stem)) return true;
    return false;
}

// A raw alarm count as the alarm dialog shows it: in the input's units.
std::string alarmValueWords(const std::string& name, long count, const PageContext& c) {
    if (count == NoAlarmValue) return "none";
    const bool pulse = startsWith(name, "pulse");
    const LoggerSetup& r = *c.record;
    const double value = alarmValueOfCount(r, c.wide, pulse ? AlarmInput::Pulse : AlarmInput::Analogue,
                                           static_cast<std::uint16_t>(count));
    const std::string unit = pulse ? encodings::pulseUnitPerSecond(r.pulseType())
                                   : encodings::analogueTypeUnit(r.analogueType(), c.record0.firmwareNumber(c.wide));
    std::string text = encodings::formatText("%g", value);
    // The unit texts start with the blank that parts them from a number.
    const auto unitStart = unit.find_first_not_of(' ');
    if (unitStart != std::string::npos) text += " " + unit.substr(unitStart);
    if (c.withCounts) text += " (count " + std::to_string(count) + ")";
    return text;
}

std::string callInDaysWords(const std::string& days) {
    static const char* const Names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string text;
    for (std::size_t day = 0; day < days.size() && day < 7; ++day)
        if (days[day] == '1') text += (text.empty() ? "" : ", ") + std::string(Names[day]);
    return text.empty() ? "none" : text;
}

// The words of a value whose `set` text is a code; nothing for a value that
// reads the same on its page, or a code outside its list.
std::optional<std::string> codeWords(const std::string& name, long code, const PageContext& c) {
    const LoggerWideSettings& w = c.wide;
    if (c.record && isAlarmValue(name)) return alarmValueWords(name, code, c);
    if (name == "pulseDelay" || name == "analogueDelay") {
        if (code > 255) return std::nullopt;
        return encodings::alarmDelayText(static_cast<std::uint8_t>(code), w.intervalMs());
    }
    if (name == "pulseAlarmMode" || name == "analogueAlarmMode") {
        static const char* const Modes[] = {"Off", "On", "On, profiling"};
        if (code > 2) return std::nullopt;
        return std::string(Modes[code]);
    }
    if (name == "analogueType") return encodings::analogueTypeName(static_cast<int>(code));
    if (name == "pulseType") return encodings::pulseTypeName(static_cast<int>(code));
    if (name == "memoryAction") return listText(strings::MemActionFirst, code, 2);
    if (name == "callType") return listText(strings::CallTypeFirst, code, 2);
    if (name == "trigger") return listText(strings::TriggerFirst, code, 3);
    if (name == "callInOn" || name == "fullSms") return std::string(code != 0 ? "On" : "Off");
    if (name == "loggingInterval" || name == "samplingInterval") {
        if (code > 7) return std::nullopt;
        const int intervalCode = encodings::intervalCodeAtPosition(static_cast<int>(code), w.startStopMode);
        return encodings::intervalText(intervalCode, w.startStopMode, w.fastestStartStopMs);
    }
    return std::nullopt;
}

// A value as its page shows it: durations as hh:mm:ss, modes and lists in
// their words, alarm values in the input's units.
std::string pageWords(const std::string& name, const std::string& value, const PageContext& c) {
    if (value.empty()) return "(empty)";
    if (name == "callInDays") return callInDaysWords(value);
    const auto code = wholeNumber(value);
    if (!code) return value;
    return codeWords(name, *code, c).value_or(value);
}

// Lines for the values that differ, then one per raised flag none of them explains.
std::vector<std::string> groupLines(const std::vector<Assignment>& before, const std::vector<Assignment>& after,
                                    const std::vector<FlagGroup>& flags, const PageContext& context) {
    std::vector<std::string> lines;
    std::vector<std::string> changed;
    for (const auto& value : after) {
        auto old = std::find_if(before.begin(), before.end(), [&](const Assignment& a) { return a.name == value.name; });
        const std::string was = old == before.end() ? "(not read)" : pageWords(value.name, old->value, context);
        if (old != before.end() && old->value == value.value) continue;
        lines.push_back(plainName(value.name) + ": " + was + " -> " + pageWords(value.name, value.value, context));
        changed.push_back(value.name);
    }
    for (const auto& group : flags) {
        if (!group.raised) continue;
        const bool explained = std::any_of(changed.begin(), changed.end(), [&](const std::string& name) {
            return std::any_of(group.names.begin(), group.names.end(),
                               [&](const char* stem) { return startsWith(name, stem); });
        });
        if (!explained) lines.push_back(std::string(group.words) + ": sent again as it is");
    }
    return lines;
}

const SetupFileRecord* recordAt(const SetupFile& file, int index) {
    auto it = std::find_if(file.records.begin(), file.records.end(),
                           [&](const SetupFileRecord& r) { return r.index == index; });
    return it == file.records.end() ? nullptr : &*it;
}

}  // namespace

std::string plainName(const std::string& name) {
    for (const auto& label : Labels)
        if (name == label.name) return label.words;
    for (const auto& label : NumberedLabels)
        if (startsWith(name, label.stem)) {
            const std::string digits = name.substr(std::string(label.stem).size());
            if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos)
                return numberedName(label, std::stoi(digits));
        }
    return name;
}

std::vector<ReviewGroup> reviewChanges(const SetupFile& asRead, const std::vector<RecordPlace>& places,
                                       const LoggerSetup& record0, const LoggerWideSettings& wide, bool withCounts) {
    const SetupFile now = currentSetup(places, record0, wide);
    std::vector<ReviewGroup> groups;
    auto add = [&groups](std::string title, std::vector<std::string> lines) {
        if (!lines.empty()) groups.push_back({std::move(title), std::move(lines)});
    };
    add("Logger", groupLines(asRead.loggerWide, now.loggerWide, wideFlagGroups(wide),
                             PageContext{nullptr, record0, wide, withCounts}));
    for (const auto& place : places) {
        const SetupFileRecord* before = recordAt(asRead, place.channel);
        const SetupFileRecord* after = recordAt(now, place.channel);
        const std::string title = place.controller ? strings::loadString(strings::ControllerPageTitle)
                                                   : strings::loadString(strings::ChannelPageTitle) + " " +
                                                         std::to_string(place.channel + 1);
        add(title, groupLines(before ? before->values : std::vector<Assignment>{}, after->values,
                              recordFlagGroups(*place.record), PageContext{place.record, record0, wide, withCounts}));
    }
    return groups;
}

std::string reviewText(const std::vector<ReviewGroup>& groups) {
    if (groups.empty()) return strings::loadString(strings::NothingToSend) + "\n";
    std::string text;
    for (const auto& group : groups) {
        text += group.title + "\n";
        for (const auto& line : group.lines) text += "  " + line + "\n";
    }
    return text;
}
