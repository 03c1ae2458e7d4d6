/*
 * Maps every settable value name to how it is read, checked and written, in two static tables. One
 * table holds per-record values (channel or controller); the other holds logger-wide values. Each
 * entry pairs a getter and a setter; the setter carries a text check and, for whole numbers, a
 * range. Entries may also carry a rule saying whether the logger holds the value, has read it, or
 * locks it, and some record values add an offer check against the channel page's choices. Setting
 * runs name lookup, enteredText (words to code), rule, offer, check, then apply; listing keeps
 * only values the rule leaves listed. Table order is the order of a setup file and of the rank
 * functions; the name helpers suggest near names and check texts before any logger is read.
 */
#include "setup_values.h"

#include "alarm_values.h"
#include "edit_questions.h"
#include "string_ids.h"
#include "string_table.h"
#include "encodings.h"
#include "entry_checks.h"
#include "firmware.h"
#include "image_layout.h"
#include "link_block.h"
#include "shown_setup.h"
#include "value_descriptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <functional>
#include <iterator>

namespace {

// Scripts and files are held to the times the logger's code can hold; the
// page instead cuts a longer time to the longest.
std::optional<std::string> prePowerRangeProblem(const std::string& text) {
    // The text must be a decimal from 0 to PrePowerMaxSeconds. The problem returned names that
    // range.
    return entry::decimalProblem(text, 0.0, LoggerWideSettings::PrePowerMaxSeconds);
}

// What a getter needs besides the record: the logger as a whole and the
// record's channel.
struct ValueContext {
    // The first record: firmware number, alarm bits, controller mode and the logger's own values
    // are read through it.
    const LoggerSetup& record0;
    const LoggerWideSettings& wide;
    // The record's channel number, as the record's place gives it.
    int channel;
};

// Where a value stands on one logger. A value not held is neither listed nor
// set; a value not read is unknown: never listed, shown or sent; a locked
// value is listed as it reads but cannot be changed here.
enum class Standing { NotHeld, NotRead, Locked };
// Why a value is refused or left out, and in which way. standing decides whether it is still
// listed; only Locked is.
struct Refusal {
    Standing standing;
    std::string reason;
};
using Verdict = std::optional<Refusal>;
using RecordRule = std::function<Verdict(const LoggerSetup&, const ValueContext&)>;
using WideRule = std::function<Verdict(const LoggerSetup& record0, const LoggerWideSettings&)>;
// A refusal of one value a logger holds but does not take: the reason, or nothing.
using RecordOffer = std::function<std::optional<std::string>(const LoggerSetup&, const ValueContext&, const std::string&)>;

// notHeld, notRead and locked are shorthands so the rules read as one call each.
Verdict notHeld(std::string reason) { return Refusal{Standing::NotHeld, std::move(reason)}; }
Verdict notRead(std::string reason) { return Refusal{Standing::NotRead, std::move(reason)}; }
Verdict locked(std::string reason) { return Refusal{Standing::Locked, std::move(reason)}; }

// Where a setter works: the session and the record's channel.
struct SetContext {
    // Setters for profiles, display options, memory action and location reach the logger-wide
    // settings and the other records through this.
    SettingTarget& target;
    int channel;
};

using Text = std::optional<std::string>;
using RecordGetter = std::function<Text(const LoggerSetup&, const ValueContext&)>;
using WideGetter = std::function<Text(const LoggerSetup& record0, const LoggerWideSettings&)>;

// The rule of a value's text (its range, its form): nothing when the text
// keeps it, else what the text breaks. It is checked before the setter, so
// every front end's refusal names the rule, the range included.
using TextCheck = std::function<std::optional<std::string>(const std::string&)>;

// A setter and the rule of the texts it takes; a setter without a rule of
// its own refuses with a pointer to the value list.
// A whole number's lowest and highest value, for the widgets' limits.
using WholeRange = std::optional<std::pair<long, long>>;

// The constructor accepts only callables taking a record, a text and a set context. A lambda in an
// entry's set position converts to a RecordSetter, while a check or getter lambda cannot.
struct RecordSetter {
    using Apply = std::function<bool(LoggerSetup&, const std::string&, SetContext&)>;
    template <typename F,
              typename = std::enable_if_t<std::is_invocable_r_v<bool, F&, LoggerSetup&, const std::string&, SetContext&>>>
    RecordSetter(F apply, TextCheck check = {}, WholeRange range = {})
        : apply(std::move(apply)), check(std::move(check)), range(range) {}
    // Returns false when it cannot take the text; runSetter then reports the generic refusal.
    Apply apply;
    // Runs before apply; empty when the value has no rule of its own.
    TextCheck check;
    // Set only by the whole-number builders, or given explicitly. It is what wholeNumberRange
    // reports for widgets.
    WholeRange range;
};
struct WideSetter {
    using Apply = std::function<bool(LoggerWideSettings&, const std::string&)>;
    template <typename F,
              typename = std::enable_if_t<std::is_invocable_r_v<bool, F&, LoggerWideSettings&, const std::string&>>>
    WideSetter(F apply, TextCheck check = {}, WholeRange range = {})
        : apply(std::move(apply)), check(std::move(check)), range(range) {}
    Apply apply;
    TextCheck check;
    WholeRange range;
};

// Which records a value belongs to. `set` takes any record value on any
// record; a setup file lists each only where the pages show it.
enum class Shown { Channel, Controller, Both };

struct RecordValue {
    std::string name;
    Shown shown;
    RecordGetter get;
    RecordSetter set;
    RecordRule rule = {};    // empty: every logger holds it, and it is always known
    RecordOffer offer = {};  // empty: the setter alone decides
};

struct WideValue {
    std::string name;
    // Settable only when set has an apply; with no getter it is never listed.
    WideGetter get;  // empty: settable, but not a value of a setup (an action)
    WideSetter set;
    // Empty means every logger holds the value and it is always known.
    WideRule rule = {};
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
    // An empty text clears the point rather than being refused.
    if (text.empty()) return -1.0;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // !(v >= 0) refuses negatives and also NaN, which every comparison fails.
    if (errno != 0 || *end != '\0' || !(v >= 0)) return std::nullopt;
    return v;
}

std::string number(long v) { return std::to_string(v); }

// A setter of a whole number within a range.
TextCheck wholeRange(long low, long high) {
    // The check names the range in its problem text, so every front end shows the same limits.
    return [low, high](const std::string& text) { return entry::wholeNumberProblem(text, low, high); };
}

// A setter of a whole number within a range; `apply` takes the record and
// the number, and where it works when it needs more than the record.
template <typename Apply>
RecordSetter recordNumber(long low, long high, Apply apply) {
    // if constexpr picks the apply form at compile time, so a table lambda may take (record,
    // number) or (record, number, context). The range pair also becomes the setter's widget
    // limits.
    return {[low, high, apply](LoggerSetup& r, const std::string& text, SetContext& s) {
                auto v = wholeNumber(text, low, high);
                if (!v) return false;
                if constexpr (std::is_invocable_v<Apply&, LoggerSetup&, long, SetContext&>) apply(r, *v, s);
                else apply(r, *v);
                return true;
            },
            wholeRange(low, high), std::make_pair(low, high)};
}

template <typename Apply>
WideSetter wideNumber(long low, long high, Apply apply) {
    // apply runs only for a number inside the range; anything else is refused with the range
    // check's message.
    return {[low, high, apply](LoggerWideSettings& w, const std::string& text) {
                auto v = wholeNumber(text, low, high);
                if (v) apply(w, *v);
                return v.has_value();
            },
            wholeRange(low, high), std::make_pair(low, high)};
}

template <typename Get>
RecordGetter always(Get get) {
    // A getter that needs only the record, for values every record answers the same way.
    return [get](const LoggerSetup& r, const ValueContext&) -> Text { return get(r); };
}

// ---- alarm profiles --------------------------------------------------------

constexpr int ProfileHours = 24;

// One alarm profile of an input: its value-name stem and whether it is the high or the low limit.
struct ProfileKind {
    const char* name;
    AlarmInput input;
    int which;  // 0 high, 1 low
};
// Four kinds times ProfileHours hours give the 96 profile entries the channel table appends.
constexpr ProfileKind ProfileKinds[] = {
    {"pulseHighProfile", AlarmInput::Pulse, 0},
    {"pulseLowProfile", AlarmInput::Pulse, 1},
    {"analogueHighProfile", AlarmInput::Analogue, 0},
    {"analogueLowProfile", AlarmInput::Analogue, 1},
};

// ---- who holds the alarms --------------------------------------------------

const char* inputName(AlarmInput input) { return input == AlarmInput::Pulse ? "pulse" : "analogue"; }

// Bit 1 of the channel's alarm bits is the pulse input and bit 2 the analogue input. For example,
// bits 3 means both have alarms.
bool inputHasAlarms(const ValueContext& c, AlarmInput input) {
    const int bit = input == AlarmInput::Pulse ? 1 : 2;
    return (c.record0.channelAlarmBits(c.channel, c.wide) & bit) != 0;
}

// Up to firmware::AlarmsViewOnly the alarm dialog only shows the alarms unless the
// connection is the modem.
Verdict alarmsViewOnly(const LoggerSetup& record0, const LoggerWideSettings& wide) {
    // Refuses only at or below the view-only firmware, and only when no modem variant is set.
    if (record0.firmwareNumber(wide) > firmware::AlarmsViewOnly || wide.modemVariant != 0) return std::nullopt;
    return locked("the alarms of firmware " + std::to_string(record0.firmwareNumber(wide)) +
                  " are changed over the modem only");
}

// An input's alarm mode, limits and delay: listed on every channel as they
// read, changed only where the input has alarms.
RecordRule alarmRule(AlarmInput input) {
    // Locked rather than not held, so a channel without alarms still lists its alarm values as
    // they read.
    return [input](const LoggerSetup&, const ValueContext& c) -> Verdict {
        if (!inputHasAlarms(c, input))
            return locked("channel " + std::to_string(c.channel) + "'s " + inputName(input) + " input has no alarm");
        return alarmsViewOnly(c.record0, c.wide);
    };
}

// Checks run in order: profiling absent, input without alarms, profiles not read, then the alarm
// lock. Unlike the alarm limits, a profile of an input without alarms is not held at all, so it is
// never listed.
RecordRule profileRule(AlarmInput input) {
    return [input](const LoggerSetup& r, const ValueContext& c) -> Verdict {
        if (c.wide.hasProfiling == 0) return notHeld("this logger has no alarm profiles");
        if (!inputHasAlarms(c, input))
            return notHeld("channel " + std::to_string(c.channel) + "'s " + inputName(input) + " input has no alarm");
        if (c.wide.profilesRead == 0)
            return notRead("the alarm profiles are read over the infra-red head or the modem only, and were not read");
        return alarmRule(input)(r, c);
    };
}

std::optional<std::string> profileHourCheck(const std::string& text) {
    // "off" is the word for the NoAlarmValue count.
    if (text == "off") return std::nullopt;
    // The highest count is NoAlarmValue - 1, because NoAlarmValue itself means no alarm that hour.
    const auto problem = entry::wholeNumberProblem(text, 0, NoAlarmValue - 1);
    if (!problem) return std::nullopt;
    return *problem + ", or off for no alarm that hour";
}

// One hour of an alarm profile as a raw count, or "off" for no alarm that hour.
RecordValue profileHour(const ProfileKind& kind, int hour) {
    const auto h = std::size_t(hour);
    return {
        std::string(kind.name) + number(hour), Shown::Channel,
        [kind, h](const LoggerSetup&, const ValueContext& c) -> Text {
            // The getter reads the hour from the profile slot that profileSlot gives for this
            // channel, input and limit, in the logger-wide settings.
            const auto count = profileCounts(c.wide, profileSlot(c.record0, c.wide, c.channel, kind.input, kind.which))[h];
            return count == NoAlarmValue ? std::string("off") : number(count);
        },
        RecordSetter{[kind, h](LoggerSetup& r, const std::string& t, SetContext& s) {
            const auto count = t == "off" ? std::optional<long>(NoAlarmValue) : wholeNumber(t, 0, NoAlarmValue - 1);
            if (!count) return false;
            // Profiles live in the logger-wide data. The whole 24-hour set of the slot is read,
            // one hour is replaced, and the set is written back.
            LoggerWideSettings& wide = s.target.data.wide;
            const int slot = profileSlot(s.target.records[0], wide, s.channel, kind.input, kind.which);
            auto counts = profileCounts(wide, slot);
            counts[h] = std::uint16_t(*count);
            const bool pulse = kind.input == AlarmInput::Pulse;
            // Pulse high is A1 and pulse low A2; analogue high is B1 and analogue low B2.
            const auto profile = kind.which == 0 ? (pulse ? LoggerSetup::Profile::A1 : LoggerSetup::Profile::B1)
                                                 : (pulse ? LoggerSetup::Profile::A2 : LoggerSetup::Profile::B2);
            r.setAlarmProfile(profile, wide, slot, counts);
            return true;
        }, profileHourCheck},
        profileRule(kind.input),
    };
}

// ---- controller profile points -------------------------------------------

constexpr const char* BlankTimeMask = "  :  ";
// One flow step is half a unit, so word 7 shows "3.5".
constexpr double FlowStep = 0.5;
// One pressure step is a tenth, so word 25 shows "2.5".
constexpr double PressureStep = 0.1;

// Controller parameter 3 equal to 1 puts the profile in flow mode, as the point rules below state;
// any other value is time mode.
bool flowProfile(const LoggerSetup& r) { return r.controllerParam(3) == 1; }

// The first word of a point holds its time or flow; the second holds its pressure. Only the low 16
// bits count.
std::uint32_t pointWord(const LoggerSetup& r, int point, bool first) {
    const auto& p = r.profilePoints()[std::size_t(point)];
    return (first ? p.first : p.second) & 0xFFFF;
}

// A word of a point as the profile list shows it: empty, or the value "%.1f".
std::string pointNumber(std::uint32_t word, double step) {
    // An empty point shows as an empty text, matching the empty mark profileNumber accepts.
    if (word == LoggerSetup::EmptyPointWord) return "";
    return encodings::formatText("%.1f", word * step);
}

// Each point has three names. The time is held only in time mode and the flow only in flow mode,
// while the pressure is held in both.
std::vector<RecordValue> pointValues(int point) {
    const std::string n = number(point);
    return {
        {"profileTime" + n, Shown::Controller,
         [point](const LoggerSetup& r, const ValueContext&) -> Text {
             // An empty point shows the blank time mask rather than a time text.
             if (pointWord(r, point, true) == LoggerSetup::EmptyPointWord) return std::string(BlankTimeMask);
             return r.profilePointTimeText(point);
         },
         [point](LoggerSetup& r, const std::string& t, SetContext&) { return r.setProfilePointTime(point, t); },
         [](const LoggerSetup& r, const ValueContext&) -> Verdict {
             if (flowProfile(r)) return notHeld("the controller's profile is in flow mode: its points are flows");
             return std::nullopt;
         }},
        {"profileFlow" + n, Shown::Controller,
         [point](const LoggerSetup& r, const ValueContext&) -> Text {
             return pointNumber(pointWord(r, point, true), FlowStep);
         },
         [point](LoggerSetup& r, const std::string& t, SetContext&) {
             auto v = profileNumber(t);
             if (v) r.setProfilePointFlow(point, *v);
             return v.has_value();
         },
         [](const LoggerSetup& r, const ValueContext&) -> Verdict {
             if (!flowProfile(r)) return notHeld("the controller's profile is in time mode: its points are times");
             return std::nullopt;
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

// The sensor kind, range and offset belong to a fitted analogue input: the
// encoder would otherwise mark the input fitted.
Verdict analogueFitted(const LoggerSetup& r, const ValueContext& c) {
    // Locked, not refused outright, so a channel without an analogue input still lists these
    // values as they read.
    if (r.analogueFitted() != 0) return std::nullopt;
    return locked("channel " + std::to_string(c.channel) + " has no analogue input fitted");
}

// The type lists the channel page offers this channel.
std::string notOffered(const char* what, const std::vector<int>& offered) {
    // For example, offered {1, 3} gives "this channel offers pulse types 1, 3 only".
    std::string list;
    for (int code : offered) list += (list.empty() ? "" : ", ") + number(code);
    return std::string("this channel offers ") + what + " " + list + " only";
}

template <typename Offered>
RecordOffer offeredType(const char* what, Offered offered) {
    return [what, offered](const LoggerSetup& r, const ValueContext& c, const std::string& text)
               -> std::optional<std::string> {
        // The choices are rebuilt on a copy, so checking an offer leaves the real record
        // unchanged.
        LoggerSetup shown = r;
        shown.rebuildChoices(c.channel, c.record0, c.wide);
        const auto& codes = offered(shown);
        const auto v = wholeNumber(text, 0, 255);
        // A non-number or a code outside the rebuilt list is refused with the list that is
        // offered.
        if (v && std::find(codes.begin(), codes.end(), int(*v)) != codes.end()) return std::nullopt;
        return notOffered(what, codes);
    };
}

// Memory action and clock trim are the logger's own, sent with the logger-wide
// commands of the first record.
bool firstRecord(const LoggerSetup& r, const ValueContext& c) { return &r == &c.record0; }

std::vector<RecordValue> channelTable() {
    std::vector<RecordValue> t = {
        // The configuration first: it decides what the later values mean.
        {"sensorKind", Shown::Channel, always([](const LoggerSetup& r) { return number(r.sensorKind()); }),
         recordNumber(0, 3, [](LoggerSetup& r, long v) { r.setSensorKind(int(v)); }), analogueFitted},
        {"analogueType", Shown::Channel, always([](const LoggerSetup& r) { return number(r.analogueType()); }),
         recordNumber(0, 10, [](LoggerSetup& r, long v) { r.setAnalogueType(int(v)); }), RecordRule(),
         offeredType("analogue types", [](const LoggerSetup& r) { return r.analogueTypeChoices(); })},
        {"pulseType", Shown::Channel, always([](const LoggerSetup& r) { return number(r.pulseType()); }),
         recordNumber(0, 5, [](LoggerSetup& r, long v) { r.setPulseType(int(v)); }), RecordRule(),
         offeredType("pulse types", [](const LoggerSetup& r) { return r.pulseTypeChoices(); })},
        {"memoryAction", Shown::Channel,
         [](const LoggerSetup&, const ValueContext& c) -> Text { return number(c.wide.startStopMode != 0 ? 1 : 0); },
         recordNumber(0, 1, [](LoggerSetup& r, long v, SetContext& s) { r.setMemoryAction(s.target.data.wide, int(v)); }),
         [](const LoggerSetup& r, const ValueContext& c) -> Verdict {
             // Not held on other records, so the memory action is listed once, on the first
             // record.
             if (!firstRecord(r, c)) return notHeld("the memory action is the logger's: set it on the first record");
             if (c.wide.allowsStartStop == 0) return notHeld("this logger has no start-stop memory action");
             return std::nullopt;
         }},
        {"rangeText", Shown::Channel, always([](const LoggerSetup& r) { return r.rangeText(); }),
         [](LoggerSetup& r, const std::string& t, SetContext&) { return r.setRangeText(t); }, analogueFitted},
        {"offsetText", Shown::Channel, always([](const LoggerSetup& r) { return r.offsetText(); }),
         [](LoggerSetup& r, const std::string& t, SetContext&) { return r.setOffsetText(t); }, analogueFitted},
        {"flowFactor", Shown::Channel, always([](const LoggerSetup& r) { return r.flowFactorText(); }),
         [](LoggerSetup& r, const std::string& t, SetContext&) {
             // Only a full decimal reaches the setter; "1.5x" or "" is refused with the generic
             // message.
             if (!decimalNumber(t)) return false;
             r.setFlowFactorText(t);
             return true;
         },
         [](const LoggerSetup& r, const ValueContext&) -> Verdict {
             // A record with no flow-factor text has no flow conversion, so the value is neither
             // listed nor set.
             if (r.flowFactorText().empty()) return notHeld("only a Depth or Def Pressure channel has a flow conversion");
             return std::nullopt;
         }},
        // The value per pulse before the meter total, which is kept in units.
        {"pulseValue", Shown::Channel, always([](const LoggerSetup& r) { return r.pulseValueText(); }),
         RecordSetter{[](LoggerSetup& r, const std::string& t, SetContext&) { return r.setPulseValueText(t); },
                      [](const std::string& t) { return LoggerSetup::pulseValueProblem(t); }}},
        {"pulseDivisor", Shown::Channel, RecordGetter(),
         recordNumber(1, image_layout::MaxCustomDivisor, [](LoggerSetup& r, long v) { r.setPulseDivisor(v); })},
        {"meterTotal", Shown::Channel,
         always([](const LoggerSetup& r) { return encodings::meterTotalText(r, encodings::pulseDivisor(r)); }),
         [](LoggerSetup& r, const std::string& t, SetContext&) { return r.setMeterTotalText(t); }},
        {"displayOptions", Shown::Channel, always([](const LoggerSetup& r) { return number(r.displayOptions()); }),
         recordNumber(0, 255,
                      [](LoggerSetup& r, long v, SetContext& s) {
                          // The number is written through the shared helper, which is given every
                          // record of the target.
                          setSharedDisplayOptions(r, std::uint8_t(v), s.target.records, s.target.recordCount);
                      }),
         [](const LoggerSetup&, const ValueContext& c) -> Verdict {
             if (c.wide.hasDisplayOptions == 0) return notHeld("this logger has no display options");
             return std::nullopt;
         },
         // The multi-channel family keeps its fitted channels in the same byte's
         // bits and checks them on every read: an option bit of a channel not
         // fitted makes the setup invalid.
         [](const LoggerSetup&, const ValueContext& c, const std::string& text) -> std::optional<std::string> {
             // Non-numbers and loggers outside the multi-channel family pass this check and are
             // left to the setter.
             const auto v = wholeNumber(text, 0, 255);
             if (!v || !c.record0.isMultiChannelFamily()) return std::nullopt;
             const int fitted = c.record0.byteAt(image_layout::FamilyLine, image_layout::ChannelsFittedByte);
             // Fitted 0x03 and a value of 0x05 leave bit 0x04 outside the fitted channels, so the
             // value is refused.
             if ((*v & ~fitted) == 0) return std::nullopt;
             return "option bits outside the fitted channels (" + encodings::formatText("0x%02X", unsigned(fitted)) +
                    ") would make the logger's setup invalid";
         }},
        {"pulseAlarmMode", Shown::Channel, always([](const LoggerSetup& r) { return number(r.pulseAlarmMode()); }),
         recordNumber(0, 2, [](LoggerSetup& r, long v) { r.setPulseAlarmMode(int(v)); }), alarmRule(AlarmInput::Pulse)},
        {"pulseValueA", Shown::Channel, always([](const LoggerSetup& r) { return number(r.pulseValueA()); }),
         recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setPulseValueA(std::uint16_t(v)); }),
         alarmRule(AlarmInput::Pulse)},
        {"pulseValueB", Shown::Channel, always([](const LoggerSetup& r) { return number(r.pulseValueB()); }),
         recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setPulseValueB(std::uint16_t(v)); }),
         alarmRule(AlarmInput::Pulse)},
        {"pulseDelay", Shown::Channel, always([](const LoggerSetup& r) { return number(r.pulseDelay()); }),
         recordNumber(0, 255, [](LoggerSetup& r, long v) { r.setPulseDelay(std::uint8_t(v)); }),
         alarmRule(AlarmInput::Pulse)},
        {"analogueAlarmMode", Shown::Channel,
         always([](const LoggerSetup& r) { return number(r.analogueAlarmMode()); }),
         recordNumber(0, 2, [](LoggerSetup& r, long v) { r.setAnalogueAlarmMode(int(v)); }),
         alarmRule(AlarmInput::Analogue)},
        {"analogueValueA", Shown::Channel, always([](const LoggerSetup& r) { return number(r.analogueValueA()); }),
         recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setAnalogueValueA(std::uint16_t(v)); }),
         alarmRule(AlarmInput::Analogue)},
        {"analogueValueB", Shown::Channel, always([](const LoggerSetup& r) { return number(r.analogueValueB()); }),
         recordNumber(0, 0xFFFF, [](LoggerSetup& r, long v) { r.setAnalogueValueB(std::uint16_t(v)); }),
         alarmRule(AlarmInput::Analogue)},
        {"analogueDelay", Shown::Channel, always([](const LoggerSetup& r) { return number(r.analogueDelay()); }),
         recordNumber(0, 255, [](LoggerSetup& r, long v) { r.setAnalogueDelay(std::uint8_t(v)); }),
         alarmRule(AlarmInput::Analogue)},
    };
    // The 96 profile hours come after the alarm modes and limits, so they rank after them in a
    // setup.
    for (const auto& kind : ProfileKinds)
        for (int hour = 0; hour < ProfileHours; ++hour) t.push_back(profileHour(kind, hour));
    t.push_back({"clockTrim", Shown::Channel, always([](const LoggerSetup& r) { return number(r.clockTrim()); }),
                 recordNumber(0, 255, [](LoggerSetup& r, long v) { r.setClockTrim(int(v)); }),
                 [](const LoggerSetup& r, const ValueContext& c) -> Verdict {
                     // Locked on later records, so they still list the clock trim but refuse a
                     // change to it.
                     if (firstRecord(r, c)) return std::nullopt;
                     return locked("the clock trim is the logger's own: set it on the first record");
                 }});
    return t;
}

std::vector<RecordValue> controllerTable() {
    std::vector<RecordValue> t;
    // Parameters 1 to 3 take 0 or 1; parameter 4 takes 0 to 7.
    for (int i = 1; i <= 4; ++i)
        t.push_back({"controllerParam" + number(i), Shown::Controller,
                     always([i](const LoggerSetup& r) { return number(r.controllerParam(i)); }),
                     recordNumber(0, i == 4 ? 7 : 1, [i](LoggerSetup& r, long v) { r.setControllerParam(i, int(v)); })});
    t.push_back({"controllerTimeText", Shown::Controller,
                 always([](const LoggerSetup& r) { return r.controllerTimeText(); }),
                 [](LoggerSetup& r, const std::string& text, SetContext&) { return r.setControllerTimeText(text); }});
    t.push_back({"controllerSetpointText", Shown::Controller,
                 always([](const LoggerSetup& r) { return r.controllerSetpointText(); }),
                 RecordSetter{[](LoggerSetup& r, const std::string& text, SetContext& s) {
                     // The set-point's text is read in the controller mode of the target's first
                     // record.
                     return r.setControllerSetpointText(text, s.target.records[0].controllerMode());
                 }},
                 RecordRule(),
                 // The set-point's range follows the logger's controller mode.
                 [](const LoggerSetup&, const ValueContext& c, const std::string& text) {
                     // Checked as an offer, against the first record's mode, so an out-of-range
                     // set-point gets its own refusal before the setter runs.
                     return LoggerSetup::controllerSetpointProblem(text, c.record0.controllerMode());
                 }});
    t.push_back({"controllerLimitText", Shown::Controller,
                 always([](const LoggerSetup& r) { return r.controllerLimitText(); }),
                 RecordSetter{[](LoggerSetup& r, const std::string& text, SetContext&) {
                                  return r.setControllerLimitText(text);
                              },
                              [](const std::string& text) { return LoggerSetup::controllerLimitProblem(text); }}});
    for (int i = 0; i < LoggerSetup::ControllerDateCount; ++i)
        t.push_back({"controllerDate" + number(i), Shown::Controller,
                     always([i](const LoggerSetup& r) { return r.controllerDateText(i); }),
                     [i](LoggerSetup& r, const std::string& text, SetContext&) {
                         return r.setControllerDateText(i, text);
                     }});
    // Each point adds its time, flow and pressure entries, in point order.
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
             // The identity setter also takes the session's archive mode.
             return r.setLoggerIdText(t, s.target.archiveMode);
         }},
        {"locationText", Shown::Both, always([](const LoggerSetup& r) { return r.locationText(); }),
         RecordSetter{[](LoggerSetup& r, const std::string& t, SetContext& s) {
                          // The location setter also receives the logger-wide settings and the
                          // host, beyond the record.
                          return r.setLocationText(t, s.target.data.wide, s.target.host);
                      },
                      [](const std::string& t) { return entry::loggerTextProblem(t, LoggerSetup::LocationCapacity); }}},
    };
}

// Built once, on first use, by a function-local static. Order is channel values, then controller
// values, then identity, and that order is the rank used by recordValueRank.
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

// The logger keeps the messages left in one byte.
constexpr int MostMessagesLeft = 255;

// Turns an interval code into its list position, which depends on the start-stop mode. A position
// outside 0..7 gives nothing, so the value is not listed.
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
         WideSetter{[](LoggerWideSettings& w, const std::string& t) { return w.setAlarmNumber(t); },
                    entry::phoneNumberProblem},
         alarmsViewOnly},
        {"prePowerTime", [](R0, W w) -> Text { return encodings::prePowerText(w.prePowerCode); },
         WideSetter{[](LoggerWideSettings& w, const std::string& t) { return w.setPrePowerText(t); },
                    prePowerRangeProblem}},
        {"startNow", WideGetter(), wideNumber(0, 1, [](LoggerWideSettings& w, long v) { w.setStartNow(v != 0); })},
        {"startTime", [](R0, W w) -> Text { return w.startTimeText; },
         [](LoggerWideSettings& w, const std::string& t) { return w.setStartTimeText(t); }},
        // "DD/MM/YY", as the logger holds it.
        {"startDate",
         [](R0, W w) -> Text {
             // The year is kept to its last two digits.
             return encodings::dateText(unsigned(w.startDate.day), unsigned(w.startDate.month),
                                        unsigned(w.startDate.year % 100));
         },
         [](LoggerWideSettings& w, const std::string& t) {
             // The text must both parse and name a real calendar day.
             const auto date = encodings::parseDateText(t);
             if (!date || !encodings::isValidDate(*date)) return false;
             w.setStartDate(encodings::calendarDate(*date));
             return true;
         }},
        {"loggingInterval", [](R0, W w) { return intervalPosition(w.loggingIntervalCode, w.startStopMode); },
         wideNumber(0, 7, [](LoggerWideSettings& w, long v) { w.selectLoggingInterval(int(v)); })},
        {"samplingInterval", [](R0, W w) { return intervalPosition(w.samplingIntervalCode, w.startStopMode); },
         wideNumber(0, 7, [](LoggerWideSettings& w, long v) { w.selectSamplingInterval(int(v)); }),
         [](R0, W w) -> Verdict {
             // Held only where samplingListShown is true for the current settings.
             if (samplingListShown(w)) return std::nullopt;
             return notHeld("this logger has no sampling interval at its memory action");
         }},
        // Another way of giving the first call-in time, which a setup holds itself.
        {"callInPeriod", WideGetter(),
         wideNumber(0, 10, [](LoggerWideSettings& w, long v) { w.selectCallInPeriod(int(v)); })},
        {"hostNumber", [](R0, W w) -> Text { return w.hostNumber; },
         WideSetter{[](LoggerWideSettings& w, const std::string& t) { return w.setHostNumber(t); },
                    entry::phoneNumberProblem}},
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
             // A stored text that is not a whole number from 0 to 255 is left out of the listing
             // rather than shown.
             if (!wholeNumber(w.messagesLeft, 0, MostMessagesLeft)) return std::nullopt;
             return w.messagesLeft;
         },
         WideSetter{[](LoggerWideSettings& w, const std::string& t) { return w.setMessagesLeft(t); },
                    wholeRange(0, MostMessagesLeft), std::make_pair(0L, long(MostMessagesLeft))}},
        {"randomHours", [](R0, W w) -> Text { return number(w.randomHours); },
         wideNumber(0, 3, [](LoggerWideSettings& w, long v) { w.setRandomHours(int(v)); })},
        {"hubListen", [](R0, W w) -> Text { return number(w.hubListen); },
         wideNumber(0, 3, [](LoggerWideSettings& w, long v) { w.setHubListen(int(v)); }),
         [](R0, W w) -> Verdict {
             // Held only by a logger with a hub.
             if (w.hasHub != 0) return std::nullopt;
             return notHeld("this logger has no hub");
         }},
        // Seven flags, Sunday first: "0111110".
        {"callInDays",
         [](R0, W w) -> Text {
             std::string days;
             for (int on : w.callInDays) days += on ? '1' : '0';
             return days;
         },
         WideSetter{[](LoggerWideSettings& w, const std::string& t) {
                        // Indexing t is in bounds because runSetter runs the check below first,
                        // which demands exactly seven characters each '0' or '1'. t[day] - '0'
                        // turns them into 0 or 1.
                        for (int day = 0; day < 7; ++day) w.setCallInDay(day, t[std::size_t(day)] - '0');
                        return true;
                    },
                    [](const std::string& t) -> std::optional<std::string> {
                        if (t.size() == 7 && t.find_first_not_of("01") == std::string::npos) return std::nullopt;
                        return "the value must be seven flags 0 or 1, Sunday first";
                    }}},
    };
    return table;
}

// ---- names -----------------------------------------------------------------

const RecordValue* findRecordValue(const std::string& name) {
    // A linear search by exact name; case matters here, unlike in nearestName.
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
    // Both shows on every record. Channel shows only on non-controller records, and Controller
    // only on the controller.
    return value.shown == Shown::Both || (value.shown == Shown::Controller) == controller;
}


// "value refused: NAME=\"TEXT\": " and the rule the text breaks, with the
// name and the text escaped for printing.
std::string refusalMessage(const std::string& name, const std::string& value, const std::string& rule) {
    return "value refused: " + printableText(name) + "=\"" + printableExcerpt(value) + "\": " + rule;
}

// A text the value's own rule takes and its setter still refuses (a time or
// a date of the wrong form): where to find what the value takes.
constexpr const char* NoRuleOfItsOwn = "not a text this value takes (see --help and the manual page)";

// Runs a setter after the rule of its texts: nothing, or the refusal.
template <typename Setter, typename... Target>
std::optional<std::string> runSetter(const Setter& setter, const std::string& name, const std::string& text,
                                     Target&... target) {
    // The check runs first, so a refusal names the broken rule and its range. Only texts that pass
    // the check and are still refused by apply get the generic pointer. The target pack forwards
    // either (record, text, context) or (wide, text).
    if (setter.check)
        if (auto problem = setter.check(text)) return refusalMessage(name, text, *problem);
    if (!setter.apply(target...)) return refusalMessage(name, text, NoRuleOfItsOwn);
    return std::nullopt;
}

// Used for rule refusals, which carry no text rule, only the reason the value cannot be set.
std::string refusedFor(const std::string& name, const std::string& reason) {
    return printableText(name) + " refused: " + reason;
}

Verdict verdictOf(const RecordValue& entry, const LoggerSetup& record, const ValueContext& context) {
    return entry.rule ? entry.rule(record, context) : std::nullopt;
}

Verdict verdictOf(const WideValue& entry, const LoggerSetup& record0, const LoggerWideSettings& wide) {
    return entry.rule ? entry.rule(record0, wide) : std::nullopt;
}

// A value a setup lists: held and read (locked ones included).
bool listed(const Verdict& verdict) { return !verdict || verdict->standing == Standing::Locked; }

// Sets a record value after its rule and its offer: nothing, or why not.
std::optional<std::string> setRecordEntry(const RecordValue& entry, const std::string& name, const std::string& given,
                                          const RecordPlace& place, SettingTarget& target) {
    // Words are turned into codes first, using the logger's own interval table; a word with no
    // code is refused here.
    const EnteredText entered = enteredText(name, given, wordsContext(target.data.wide));
    if (entered.refusal) return refusalMessage(name, given, *entered.refusal);
    const std::string& text = entered.text;
    const ValueContext context{target.records[0], target.data.wide, place.channel};
    // Any verdict refuses the set, locked values included.
    if (const auto verdict = verdictOf(entry, *place.record, context)) return refusedFor(name, verdict->reason);
    // When the text equals the current value, the offer is skipped, so re-sending a value the
    // channel no longer offers still passes.
    const bool same = entry.get && entry.get(*place.record, context) == text;
    if (entry.offer && !same)
        if (auto reason = entry.offer(*place.record, context, text)) return refusalMessage(name, text, *reason);
    SetContext setContext{target, place.channel};
    // The setter receives the record, the converted text and the set context, in that order.
    return runSetter(entry.set, name, text, *place.record, text, setContext);
}

std::optional<std::string> setWideEntry(const WideValue& entry, const std::string& name, const std::string& given,
                                        const LoggerSetup& record0, LoggerWideSettings& wide) {
    const EnteredText entered = enteredText(name, given, wordsContext(wide));
    if (entered.refusal) return refusalMessage(name, given, *entered.refusal);
    // Logger-wide values have no offer step; the rule is followed straight by the check and the
    // setter.
    if (const auto verdict = verdictOf(entry, record0, wide)) return refusedFor(name, verdict->reason);
    return runSetter(entry.set, name, entered.text, wide, entered.text);
}

// The place of record `index` of a target: an offline setup's one record is
// the channel the logger is set to.
// The records of a setting target, as onlinePlaces takes them.
struct TargetRecords {
    // Wraps the target's record array and count so onlinePlaces can size and index it.
    LoggerSetup* first;
    int count;
    std::size_t size() const { return static_cast<std::size_t>(count); }
    LoggerSetup& operator[](std::size_t i) const { return first[i]; }
};

// The record a name's index stands for: an offline setup's one record, or the
// online record of that index when the logger holds it (one of its channels,
// or its controller); nothing for a record the logger does not hold.
std::optional<RecordPlace> placeOf(SettingTarget& target, int index) {
    // With one record the setup is offline: the index is ignored, and the one record at the
    // logger's current channel is used.
    if (target.recordCount == 1) return offlinePlaces(target.records[0], target.data.wide).front();
    TargetRecords records{target.records, target.recordCount};
    // Online, the place whose channel equals the index is used; an index the logger lacks gives
    // nothing.
    for (const RecordPlace& place : onlinePlaces(records, LinkBlock::ControllerRecord))
        if (place.channel == index) return place;
    return std::nullopt;
}

}  // namespace

// Parses "chN.NAME" with a single digit: "ch3.pulseValue" gives (3, "pulseValue"), while "ch10.x"
// fails because the fourth character is not a dot. A name of at least five characters cannot be
// empty after the dot.
std::optional<std::pair<int, std::string>> splitRecordName(const std::string& name) {
    if (name.size() < 5 || name.compare(0, 2, "ch") != 0 || name[3] != '.') return std::nullopt;
    if (name[2] < '0' || name[2] > '9') return std::nullopt;
    return std::make_pair(name[2] - '0', name.substr(4));
}

std::vector<RecordPlace> offlinePlaces(LoggerSetup& record, const LoggerWideSettings& wide) {
    // The channel comes from the logger-wide current channel, and the controller flag from
    // offlineRecordIsController.
    return {{wide.currentChannel, &record, offlineRecordIsController(record, wide)}};
}

std::optional<std::string> setRecordValue(const Assignment& value, const RecordPlace& place, SettingTarget& target) {
    const RecordValue* entry = findRecordValue(value.name);
    if (!entry) return "unknown setting: " + printableExcerpt(value.name);
    return setRecordEntry(*entry, value.name, value.value, place, target);
}

std::optional<std::string> setLoggerWideValue(const Assignment& value, const LoggerSetup& record0,
                                              LoggerWideSettings& wide) {
    const WideValue* entry = findWideValue(value.name);
    if (!entry) return "unknown setting: " + printableExcerpt(value.name);
    return setWideEntry(*entry, value.name, value.value, record0, wide);
}

// Unknown names, getterless actions and values not listed all give nothing.
std::optional<std::string> recordValue(const std::string& name, const LoggerSetup& record, int channel,
                                       const LoggerSetup& record0, const LoggerWideSettings& wide) {
    const RecordValue* entry = findRecordValue(name);
    if (!entry || !entry->get) return std::nullopt;
    const ValueContext context{record0, wide, channel};
    if (!listed(verdictOf(*entry, record, context))) return std::nullopt;
    return entry->get(record, context);
}

std::optional<std::string> loggerWideValue(const std::string& name, const LoggerSetup& record0,
                                           const LoggerWideSettings& wide) {
    const WideValue* entry = findWideValue(name);
    if (!entry || !entry->get || !listed(verdictOf(*entry, record0, wide))) return std::nullopt;
    return entry->get(record0, wide);
}

std::optional<std::string> applySetting(const Assignment& a, SettingTarget& target) {
    // A "chN." name is a record value; any other name is logger-wide, set against the first
    // record.
    if (auto rec = splitRecordName(a.name)) {
        const RecordValue* entry = findRecordValue(rec->second);
        if (!entry) return "unknown setting: " + printableExcerpt(a.name);
        // The record number is checked against the logger's own records only after the name is
        // known.
        const std::optional<RecordPlace> place = placeOf(target, rec->first);
        if (!place) return "no such record on this logger: " + printableExcerpt(a.name);
        return setRecordEntry(*entry, a.name, a.value, *place, target);
    }
    const WideValue* entry = findWideValue(a.name);
    if (!entry) return "unknown setting: " + printableExcerpt(a.name);
    return setWideEntry(*entry, a.name, a.value, target.records[0], target.data.wide);
}

namespace {

bool isCallInSetting(const std::string& name) {
    const auto description = describeValue(name);
    return description && description->group == ValueGroup::CallIn;
}

// The alarm mode of the input whose alarm dialog keeps this record value, if any.
std::optional<int> alarmModeOf(const std::string& value, const LoggerSetup& record) {
    const auto description = describeValue(value);
    if (!description) return std::nullopt;
    if (description->group == ValueGroup::PulseAlarm) return record.pulseAlarmMode();
    if (description->group == ValueGroup::AnalogueAlarm) return record.analogueAlarmMode();
    return std::nullopt;
}

// Keeps the warning text up to its first colon, or all of it when it has none.
std::string refusedAt(int warning) {
    std::string text = strings::loadString(warning);
    return text.substr(0, text.find(':')) + " answered No; nothing was sent";
}

}  // namespace

// Scans all assignments before asking anything. An alarmNumber assignment checks both alarm modes
// of every record against the logger-wide alarm number. A record alarm value checks only the mode
// of its own input. One warning covers all of these, and the call-in warnings follow only when
// some call-in value is given. The first No stops the questions and returns the refusal.
std::optional<std::string> askDialogQuestions(const std::vector<Assignment>& assignments, SettingTarget& target,
                                              Prompter& prompter) {
    const LoggerWideSettings& wide = target.data.wide;
    bool callIn = false;
    bool alarmUnnumbered = false;
    for (const auto& a : assignments) {
        callIn = callIn || isCallInSetting(a.name);
        const auto rec = splitRecordName(a.name);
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

// Lists logger-wide names in table order, then record names, folding numbered names into ranges,
// then the code words.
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
        // The stem ends before the first digit. Each later name with the same stem moves the
        // range's end: "controllerParam1".."4" prints "controllerParam1..4".
        const auto digits = value.name.find_first_of("0123456789");
        const std::string stem = value.name.substr(0, digits);
        const std::string index = digits == std::string::npos ? "" : value.name.substr(digits);
        auto it = std::find_if(ranges.begin(), ranges.end(), [&](const Range& r) { return r.stem == stem; });
        if (it == ranges.end()) ranges.push_back({stem, index, index});
        else it->last = index;
    }
    // A stem seen once, or with no number, prints alone.
    for (const auto& r : ranges) names += " " + r.stem + r.first + (r.first == r.last ? "" : ".." + r.last);
    names += "\ncoded values take their code or its words:\n" + codedValueWords();
    return names;
}

// Values come in table order, filtered to those this page shows and the rules leave listed.
std::vector<Assignment> recordValues(const LoggerSetup& record, int channel, bool controller,
                                     const LoggerSetup& record0, const LoggerWideSettings& wide) {
    std::vector<Assignment> values;
    for (const auto& value : recordTable()) {
        if (!shownOn(value, controller)) continue;
        if (auto text = recordValue(value.name, record, channel, record0, wide)) values.push_back({value.name, *text});
    }
    return values;
}

std::vector<Assignment> loggerWideValues(const LoggerSetup& record0, const LoggerWideSettings& wide) {
    std::vector<Assignment> values;
    for (const auto& value : wideTable())
        if (auto text = loggerWideValue(value.name, record0, wide)) values.push_back({value.name, *text});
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

// An unknown name gets the table's size, which ranks it after every known value.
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

bool sameValue(const std::string& a, const std::string& b) {
    // Equal texts are always the same value.
    if (a == b) return true;
    // Only a decimal fraction has other spellings: "0123" and "123" are two
    // phone numbers.
    const bool fraction = a.find('.') != std::string::npos || b.find('.') != std::string::npos;
    // Only when a point appears and both texts are full decimals are they compared as numbers:
    // "1.50" and "1.5" are the same.
    if (!fraction || !decimalNumber(a) || !decimalNumber(b)) return false;
    return std::strtod(a.c_str(), nullptr) == std::strtod(b.c_str(), nullptr);
}

std::optional<std::pair<long, long>> wholeNumberRange(const std::string& name) {
    // The record table is searched first, so a name in both tables takes the record entry's range.
    if (const RecordValue* entry = findRecordValue(name)) return entry->set.range;
    if (const WideValue* entry = findWideValue(name)) return entry->set.range;
    return std::nullopt;
}

bool isUnknowableValue(const std::string& name) {
    return name == "controllerSetpointText" || name == "controllerLimitText";
}

bool isOwnValue(const std::string& name) {
    return name == "loggerIdText" || name == "locationText" || name == "meterTotal" || name == "clockTrim";
}

namespace {

// Edits from one name to another: insertions, deletions, replacements and
// swaps of two neighbours each count one.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The settable name nearest to a mistyped one, when one is near enough to be
// what was meant; names compare without case.
std::optional<std::string> nearestName(const std::string& typed) {
    const auto rec = splitRecordName(typed);
    // A record's value given without its record.
    if (!rec && findRecordValue(typed)) return "ch0." + typed;
    // A typed "chN." prefix is kept on every record candidate; logger-wide names are compared only
    // when no prefix was typed.
    const std::string prefix = rec ? typed.substr(0, 4) : "ch0.";
    std::vector<std::string> names;
    for (const auto& value : recordTable()) names.push_back(prefix + value.name);
    if (!rec)
        for (const auto& value : wideTable()) names.push_back(value.name);
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    const std::string wanted = lower(typed);
    std::optional<std::string> best;
    // The bound is exclusive, so a match may be up to max(2, length/4) edits away: 2 for short
    // names, and 5 for a 20-character one. Strictly smaller distances keep the first of equal
    // candidates.
    std::size_t bestDistance = std::max<std::size_t>(2, typed.size() / 4) + 1;
    for (const auto& name : names)
        if (const std::size_t distance = editDistance(wanted, lower(name)); distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    return best;
}

EarlyRefusal unknownName(const std::string& name) {
    // The suggestion, when there is one, is appended in parentheses after the unknown name.
    std::string message = "unknown setting: " + printableExcerpt(name);
    if (const auto near = nearestName(name)) message += " (did you mean " + *near + "?)";
    return {true, message};
}

}  // namespace

namespace {

// A text in the table's form before the logger is read. The words of an
// interval follow the logger's interval table, not known yet: words of any
// table pass here and are held to the logger's own once it is read.
EnteredText enteredBeforeReading(const Assignment& a) {
    // Tries three interval word tables in turn and keeps the first that accepts the text. When all
    // three refuse, the last refusal is returned.
    EnteredText entered;
    for (const WordsContext& table : {WordsContext{0, 0}, WordsContext{8, 0}, WordsContext{8, 10}}) {
        entered = enteredText(a.name, a.value, table);
        if (!entered.refusal) break;
    }
    return entered;
}

}  // namespace

// Checks what can be checked with no logger: that the name is known, that the record number is
// below RecordCount, that the words convert under some table, and that the value's own text check
// passes. Rules and offers need the logger and wait until it is read.
std::optional<EarlyRefusal> refusalBeforeReading(const Assignment& a) {
    const TextCheck* check = nullptr;
    if (const auto rec = splitRecordName(a.name)) {
        const RecordValue* entry = findRecordValue(rec->second);
        if (!entry) return unknownName(a.name);
        // Record numbers run from 0 to RecordCount - 1 on any logger.
        if (rec->first >= LinkBlock::RecordCount)
            return EarlyRefusal{true, "no logger has a record " + std::to_string(rec->first) + ": " +
                                          printableExcerpt(a.name) + " (records are ch0 to ch" +
                                          std::to_string(LinkBlock::RecordCount - 1) + ")"};
        check = &entry->set.check;
    } else {
        const WideValue* entry = findWideValue(a.name);
        if (!entry) return unknownName(a.name);
        check = &entry->set.check;
    }
    const EnteredText entered = enteredBeforeReading(a);
    if (entered.refusal) return EarlyRefusal{false, refusalMessage(a.name, a.value, *entered.refusal)};
    // The check runs on the converted text, but the refusal quotes the text as given.
    if (*check)
        if (const auto problem = (*check)(entered.text))
            return EarlyRefusal{false, refusalMessage(a.name, a.value, *problem)};
    return std::nullopt;
}
