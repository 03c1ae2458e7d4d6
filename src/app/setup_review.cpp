/*
 * Turns the difference between the setup as read and the setup about to be sent into plain-words
 * lines, one group per page. reviewChanges rebuilds the current setup from the record places, then
 * pairs each value with the read value of the same name. Each pair becomes an "old -> new" line.
 * pageWords renders both sides the way the page shows them: code words, alarm counts in the
 * input's units, or call-in day names. After the value lines, each raised change flag that no
 * differing value accounts for adds one "sent again as it is" line. reviewText joins the groups
 * into indented text.
 */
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
#include "value_descriptions.h"

namespace {

// The groups of change flags, for a raised flag no differing value explains.
struct FlagGroup {
    // The group's label, used as the start of its "sent again as it is" line.
    const char* words;
    std::vector<const char*> names;  // the values the flag sends
    // Set from the setup's change flags. A group built from several flags is raised when any one
    // of them is non-zero.
    bool raised;
};

// The names are stems that groupLines matches by prefix. For example, "pulseHighProfile" covers
// every numbered hour such as "pulseHighProfile12". A group whose flags are OR'd together is
// raised by any one of them.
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

// The logging-start group is also raised when startMode is non-zero, even with its change flag
// down.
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

// rfind from position 0 only tests a match at the start: "pulseValueA" starts with "pulseValue",
// and "xpulseValue" does not.
bool startsWith(const std::string& text, const char* stem) { return text.rfind(stem, 0) == 0; }

// What a value's page shows it with: the record's scaling and the logger's
// logging interval and firmware.
struct PageContext {
    // alarmValueWords dereferences this, so codeWords converts alarm values only when it is set.
    const LoggerSetup* record;  // none for logger-wide values
    const LoggerSetup& record0;
    const LoggerWideSettings& wide;
    // When set, alarm values carry their raw count after the converted value.
    bool withCounts;
};

// Only digits, and at most six of them, so stol cannot overflow. "", "-5", "1.5" and "1234567" all
// give nothing, and the caller keeps the plain words.
std::optional<long> wholeNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6)
        return std::nullopt;
    return std::stol(text);
}

// The four alarm limits match exactly; the profile stems match any numbered hour. Modes and delays
// are not alarm values here.
bool isAlarmValue(const std::string& name) {
    for (const char* stem : {"pulseValueA", "pulseValueB", "analogueValueA", "analogueValueB"})
        if (name == stem) return true;
    for (const char* stem : {"pulseHighProfile", "pulseLowProfile", "analogueHighProfile", "analogueLowProfile"})
        if (startsWith(name, stem)) return true;
    return false;
}

// A raw alarm count as the alarm dialog shows it: in the input's units.
std::string alarmValueWords(const std::string& name, long count, const PageContext& c) {
    // The NoAlarmValue count marks a limit or profile hour with no alarm.
    if (count == NoAlarmValue) return "none";
    const bool pulse = startsWith(name, "pulse");
    const LoggerSetup& r = *c.record;
    // alarmValueOfCount scales the raw count with the record's input settings and the logger-wide
    // settings.
    const double value = alarmValueOfCount(r, c.wide, pulse ? AlarmInput::Pulse : AlarmInput::Analogue,
                                           static_cast<std::uint16_t>(count));
    // The pulse unit is per second of the pulse type. The analogue unit depends on the analogue
    // type and the firmware number read from the first record.
    const std::string unit = pulse ? encodings::pulseUnitPerSecond(r.pulseType())
                                   : encodings::analogueTypeUnit(r.analogueType(), c.record0.firmwareNumber(c.wide));
    // %g drops trailing zeros: 2.5 prints "2.5" and 3.0 prints "3".
    std::string text = encodings::formatText("%g", value);
    // The unit texts start with the blank that parts them from a number.
    const auto unitStart = unit.find_first_not_of(' ');
    // With a unit of " m", 2.5 becomes "2.5 m". An empty or all-blank unit adds nothing.
    if (unitStart != std::string::npos) text += " " + unit.substr(unitStart);
    if (c.withCounts) text += " (count " + std::to_string(count) + ")";
    return text;
}

// Flag position 0 is Sunday: "0111110" gives "Mon, Tue, Wed, Thu, Fri". Characters past the
// seventh are ignored, and no '1' gives "none".
std::string callInDaysWords(const std::string& days) {
    static const char* const Names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string text;
    for (std::size_t day = 0; day < days.size() && day < 7; ++day)
        if (days[day] == '1') text += (text.empty() ? "" : ", ") + std::string(Names[day]);
    return text.empty() ? "none" : text;
}

// The words of a value whose `set` text is a code, or of an alarm value in
// the input's units; nothing for a value that reads the same on its page, or
// a code outside its list.
std::optional<std::string> codeWords(const std::string& name, long code, const PageContext& c) {
    // The order matters. Alarm values need a record, so logger-wide values skip the alarm branch.
    // Delays need the logging interval, and everything else goes to the shared code-word lookup.
    const LoggerWideSettings& w = c.wide;
    if (c.record && isAlarmValue(name)) return alarmValueWords(name, code, c);
    if (name == "pulseDelay" || name == "analogueDelay") {
        // A delay is a byte, so a larger code has no words and the caller shows the plain text.
        if (code > 255) return std::nullopt;
        // The delay is shown as a duration, derived from its count and the logging interval in
        // milliseconds.
        return encodings::alarmDelayText(static_cast<std::uint8_t>(code), w.intervalMs());
    }
    // The global qualifier reaches the shared lookup rather than this function of the same name.
    return ::codeWords(name, std::to_string(code), wordsContext(w));
}

// A value as its page shows it: durations as hh:mm:ss, modes and lists in
// their words, alarm values in the input's units.
std::string pageWords(const std::string& name, const std::string& value, const PageContext& c) {
    // An empty value is marked as such, so a review line never shows a blank on one side of the
    // arrow.
    if (value.empty()) return "(empty)";
    // Day flags become day names here rather than through valueWords.
    if (name == "callInDays") return callInDaysWords(value);
    // The plain words are the fallback: used as is for a non-number, and when codeWords has no
    // words for a number.
    const std::string plain = valueWords(name, value, wordsContext(c.wide));
    const auto code = wholeNumber(value);
    if (!code) return plain;
    return codeWords(name, *code, c).value_or(plain);
}

// Lines for the values that differ, then one per raised flag none of them explains.
std::vector<std::string> groupLines(const std::vector<Assignment>& before, const std::vector<Assignment>& after,
                                    const std::vector<FlagGroup>& flags, const PageContext& context) {
    std::vector<std::string> lines;
    std::vector<std::string> changed;
    // Only values in the current setup are walked, so a value present only in the read setup makes
    // no line.
    for (const auto& value : after) {
        auto old = std::find_if(before.begin(), before.end(), [&](const Assignment& a) { return a.name == value.name; });
        // A value the read setup lacks shows "(not read)" as its old side and always counts as
        // changed.
        const std::string was = old == before.end() ? "(not read)" : pageWords(value.name, old->value, context);
        // Texts compare exactly, so "1.50" and "1.5" make a line.
        if (old != before.end() && old->value == value.value) continue;
        lines.push_back(plainName(value.name) + ": " + was + " -> " + pageWords(value.name, value.value, context));
        // The changed names decide below whether a raised flag is already explained.
        changed.push_back(value.name);
    }
    // For example, if the Location flag is raised while locationText is unchanged, this adds
    // "Location: sent again as it is".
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

// Records are found by their index field, not by their position in the list. Nothing comes back
// when no record has that index.
const SetupFileRecord* recordAt(const SetupFile& file, int index) {
    auto it = std::find_if(file.records.begin(), file.records.end(),
                           [&](const SetupFileRecord& r) { return r.index == index; });
    return it == file.records.end() ? nullptr : &*it;
}

}  // namespace

// Falls back to the raw name when describeValue knows nothing of it.
std::string plainName(const std::string& name) {
    const auto description = describeValue(name);
    return description ? description->plainName : name;
}

std::vector<ReviewGroup> reviewChanges(const SetupFile& asRead, const std::vector<RecordPlace>& places,
                                       const LoggerSetup& record0, const LoggerWideSettings& wide, bool withCounts) {
    // The current setup is rebuilt from the places on every call, so the review always reflects
    // the records as they stand.
    const SetupFile now = currentSetup(places, record0, wide);
    std::vector<ReviewGroup> groups;
    // Empty groups are dropped, so reviewText can tell an empty review from the empty vector
    // alone.
    auto add = [&groups](std::string title, std::vector<std::string> lines) {
        if (!lines.empty()) groups.push_back({std::move(title), std::move(lines)});
    };
    // The logger group comes first and has no record, so its alarm-looking names are not
    // converted.
    add("Logger", groupLines(asRead.loggerWide, now.loggerWide, wideFlagGroups(wide),
                             PageContext{nullptr, record0, wide, withCounts}));
    for (const auto& place : places) {
        // A record missing from the read setup gives an empty before list, so every one of its
        // values shows "(not read)".
        const SetupFileRecord* before = recordAt(asRead, place.channel);
        const SetupFileRecord* after = recordAt(now, place.channel);
        // The controller record takes the controller page title. A channel takes the channel title
        // followed by channel + 1, so channel 0 is numbered 1.
        const std::string title = place.controller ? strings::loadString(strings::ControllerPageTitle)
                                                   : strings::loadString(strings::ChannelPageTitle) + " " +
                                                         std::to_string(place.channel + 1);
        add(title, groupLines(before ? before->values : std::vector<Assignment>{}, after->values,
                              recordFlagGroups(*place.record), PageContext{place.record, record0, wide, withCounts}));
    }
    return groups;
}

// Groups print in the order reviewChanges built them.
std::string reviewText(const std::vector<ReviewGroup>& groups) {
    // No groups means no value differs and no flag is raised.
    if (groups.empty()) return strings::loadString(strings::NothingToSend) + "\n";
    std::string text;
    for (const auto& group : groups) {
        text += group.title + "\n";
        // Each line is indented two spaces under its group title.
        for (const auto& line : group.lines) text += "  " + line + "\n";
    }
    return text;
}
