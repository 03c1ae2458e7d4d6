#include "setup_review.h"

#include <algorithm>
#include <cstdio>
#include <utility>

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
    {"memoryAction", "Memory when full (0 roll over, 1 stop)"},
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
    {"loggingInterval", "Logging interval (position in the list)"},
    {"samplingInterval", "Sampling interval (position in the list)"},
    {"hostNumber", "Host number"},
    {"callType", "Call type (0 data, 1 SMS)"},
    {"fullSms", "Full SMS"},
    {"callInOn", "Call-in on"},
    {"routingNumber", "Routing number"},
    {"trigger", "Call-in trigger (0 interval, 1 time, 2 two times)"},
    {"firstCallInTime", "First call-in time"},
    {"secondCallInTime", "Second call-in time"},
    {"messagesLeft", "Messages left"},
    {"randomHours", "Random hours"},
    {"hubListen", "Hub listening time"},
    {"callInDays", "Call-in days (Sunday first)"},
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

std::string shown(const std::string& value) { return value.empty() ? "(empty)" : value; }

// Lines for the values that differ, then one per raised flag none of them explains.
std::vector<std::string> groupLines(const std::vector<Assignment>& before, const std::vector<Assignment>& after,
                                    const std::vector<FlagGroup>& flags) {
    std::vector<std::string> lines;
    std::vector<std::string> changed;
    for (const auto& value : after) {
        auto old = std::find_if(before.begin(), before.end(), [&](const Assignment& a) { return a.name == value.name; });
        const std::string was = old == before.end() ? "(not read)" : shown(old->value);
        if (old != before.end() && old->value == value.value) continue;
        lines.push_back(plainName(value.name) + ": " + was + " -> " + shown(value.value));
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
                                       const LoggerSetup& record0, const LoggerWideSettings& wide) {
    const SetupFile now = currentSetup(places, record0, wide);
    std::vector<ReviewGroup> groups;
    auto add = [&groups](std::string title, std::vector<std::string> lines) {
        if (!lines.empty()) groups.push_back({std::move(title), std::move(lines)});
    };
    add("Logger", groupLines(asRead.loggerWide, now.loggerWide, wideFlagGroups(wide)));
    for (const auto& place : places) {
        const SetupFileRecord* before = recordAt(asRead, place.channel);
        const SetupFileRecord* after = recordAt(now, place.channel);
        const std::string title = place.controller ? strings::loadString(strings::ControllerPageTitle)
                                                   : strings::loadString(strings::ChannelPageTitle) + " " +
                                                         std::to_string(place.channel + 1);
        add(title, groupLines(before ? before->values : std::vector<Assignment>{}, after->values,
                              recordFlagGroups(*place.record)));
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
