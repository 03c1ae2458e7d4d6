/*
 * Keeps one static table of value descriptions keyed by stem, and answers every question about a
 * value by looking its name up there. The lookup drops a "chN." record prefix, then matches a stem
 * exactly or, for numbered values, a stem followed by up to two digits. Coded values carry a Words
 * function that maps a code to its words. Listing the words, and finding the code for some words,
 * both work by trying codes 0 to 31. enteredText brings an incoming text to the kept form in a
 * fixed order: the NUL check, words to code, a plain number normalised, then other number forms
 * refused with the reason. The interval words depend on a WordsContext built from the logger-wide
 * settings.
 */
#include "value_descriptions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <regex>

#include "encodings.h"
#include "entry_checks.h"
#include "logger_wide_settings.h"
#include "string_ids.h"
#include "string_table.h"

namespace {

// The words of one code, or nothing outside the value's list.
using Words = std::function<std::optional<std::string>(long code, const WordsContext&)>;

// How a numbered value's number reads: an hour of the day, or counted from 1
// as the pages count.
enum class Numbering { None, Hour, FromOne };

// The stem is matched against the name once its record prefix is dropped, and a numbered value's
// name carries its number after the stem. An empty words function marks a value without codes,
// which is also what makes ValueDescription::coded false.
struct Description {
    const char* stem;
    const char* plainName;
    const char* unit;
    NumberForm form;
    ValueGroup group;
    Words words;
    Numbering numbering = Numbering::None;
    bool wordsFollowLogger = false;  // the words depend on the logger's interval table
};

// The list is moved into the closure, so each function reads its own copy. Codes are positions in
// the list: OffOn gives "On" for code 1, and any code outside 0 to size-1 has no words.
Words fixedWords(std::vector<const char*> list) {
    return [list = std::move(list)](long code, const WordsContext&) -> std::optional<std::string> {
        if (code < 0 || code >= long(list.size())) return std::nullopt;
        return std::string(list[std::size_t(code)]);
    };
}

// Entries `first`.. of the string table, as the page's list shows them.
Words listWords(int first, long size) {
    // The bound check comes before the offset is added, so no entry past the list is loaded:
    // listWords(CallTypeFirst, 2) maps code 0 and code 1 to the two entries starting at
    // CallTypeFirst.
    return [first, size](long code, const WordsContext&) -> std::optional<std::string> {
        if (code < 0 || code >= size) return std::nullopt;
        return strings::loadString(first + int(code));
    };
}

// Codes 0 to count-1 are named by the encodings function that is passed in, and any other code has
// no words.
Words typeWords(std::string (*name)(int), long count) {
    return [name, count](long code, const WordsContext&) -> std::optional<std::string> {
        if (code < 0 || code >= count) return std::nullopt;
        return name(int(code));
    };
}

// A position of the logging page's interval list, in the logger's table.
std::optional<std::string> intervalWords(long position, const WordsContext& c) {
    // A negative code from the table lookup is taken as "no interval at this position in this
    // mode's table", so the position gets no words.
    const int code = encodings::intervalCodeAtPosition(int(position), c.startStopMode);
    if (code < 0) return std::nullopt;
    return encodings::intervalText(code, c.startStopMode, c.fastestStartStopMs);
}

// The context is ignored, because the call-in periods form one fixed list.
std::optional<std::string> callInPeriodWords(long position, const WordsContext&) {
    if (position < 0 || position >= encodings::CallInPeriodCount) return std::nullopt;
    return encodings::callInPeriodText(int(position));
}

const Words OffOn = fixedWords({"Off", "On"});
const Words AlarmModes = fixedWords({"Off", "On", "On, profiling"});
// What the two range rows of the channel page mean for each kind.
const Words SensorKinds = fixedWords({"Current loop (mA)", "Fixed range", "Bridge (mV)", "Voltage (V)"});

using N = NumberForm;
using G = ValueGroup;

// The function-local static is built once, on the first call. findDescription takes the first row
// that matches. Non-numbered rows match only a whole name, and no numbered stem here is the start
// of another, so no row hides a later one.
const std::vector<Description>& descriptions() {
    static const std::vector<Description> list = {
        // A record's values.
        {"sensorKind", "Sensor kind", "", N::Whole, G::None, SensorKinds},
        {"analogueType", "Analogue input type", "", N::Whole, G::None,
         typeWords(encodings::analogueTypeName, encodings::AnalogueTypeCount)},
        {"pulseType", "Pulse input type", "", N::Whole, G::None,
         typeWords(encodings::pulseTypeName, encodings::PulseTypeCount)},
        {"memoryAction", "Memory when full", "", N::Whole, G::None, listWords(strings::MemActionFirst, 2)},
        {"rangeText", "Analogue range", "", N::None, G::None, {}},
        {"offsetText", "Analogue offset", "", N::None, G::None, {}},
        {"flowFactor", "Flow factor", "", N::Decimal, G::None, {}},
        {"pulseValue", "Value per pulse", "", N::Decimal, G::None, {}},
        {"pulseDivisor", "Pulse divisor", "", N::Whole, G::None, {}},
        {"meterTotal", "Meter total", "", N::Decimal, G::None, {}},
        {"displayOptions", "Display options", "", N::Whole, G::None, {}},
        {"pulseAlarmMode", "Pulse alarm mode", "", N::Whole, G::PulseAlarm, AlarmModes},
        {"pulseValueA", "Pulse alarm value A", "", N::Whole, G::PulseAlarm, {}},
        {"pulseValueB", "Pulse alarm value B", "", N::Whole, G::PulseAlarm, {}},
        {"pulseDelay", "Pulse alarm delay", "", N::Whole, G::PulseAlarm, {}},
        {"analogueAlarmMode", "Analogue alarm mode", "", N::Whole, G::AnalogueAlarm, AlarmModes},
        {"analogueValueA", "Analogue alarm value A", "", N::Whole, G::AnalogueAlarm, {}},
        {"analogueValueB", "Analogue alarm value B", "", N::Whole, G::AnalogueAlarm, {}},
        {"analogueDelay", "Analogue alarm delay", "", N::Whole, G::AnalogueAlarm, {}},
        {"pulseHighProfile", "Pulse high alarm profile", "", N::Whole, G::PulseAlarm, {}, Numbering::Hour},
        {"pulseLowProfile", "Pulse low alarm profile", "", N::Whole, G::PulseAlarm, {}, Numbering::Hour},
        {"analogueHighProfile", "Analogue high alarm profile", "", N::Whole, G::AnalogueAlarm, {}, Numbering::Hour},
        {"analogueLowProfile", "Analogue low alarm profile", "", N::Whole, G::AnalogueAlarm, {}, Numbering::Hour},
        {"clockTrim", "Clock trim", "", N::Whole, G::None, {}},
        {"controllerParam1", "Controller option 1", "", N::Whole, G::None, {}},
        {"controllerParam2", "Controller option 2", "", N::Whole, G::None, {}},
        {"controllerParam3", "Controller option 3 (flow profile)", "", N::Whole, G::None, {}},
        {"controllerParam4", "Controller option 4", "", N::Whole, G::None, {}},
        {"controllerTimeText", "Averaging time", "", N::None, G::None, {}},
        {"controllerSetpointText", "Target", "", N::Decimal, G::None, {}},
        {"controllerLimitText", "Minimum pressure", "", N::Decimal, G::None, {}},
        {"controllerDate", "Summer time date", "", N::None, G::None, {}, Numbering::FromOne},
        {"profileTime", "Profile point time", "", N::None, G::None, {}, Numbering::FromOne},
        {"profileFlow", "Profile point flow", "", N::Decimal, G::None, {}, Numbering::FromOne},
        {"profilePressure", "Profile point pressure", "", N::Decimal, G::None, {}, Numbering::FromOne},
        {"loggerIdText", "Identity", "", N::None, G::None, {}},
        {"locationText", "Location", "", N::None, G::None, {}},
        // The logger's own values.
        {"alarmNumber", "Alarm number", "", N::None, G::None, {}},
        {"prePowerTime", "Transducer pre-power time", "s", N::Decimal, G::None, {}},
        {"startNow", "Start now", "", N::Whole, G::None, fixedWords({"No", "Yes"})},
        {"startTime", "Logging start time", "", N::None, G::None, {}},
        {"startDate", "Logging start date", "", N::None, G::None, {}},
        {"loggingInterval", "Logging interval", "", N::Whole, G::None, intervalWords, Numbering::None, true},
        {"samplingInterval", "Sampling interval", "", N::Whole, G::None, intervalWords, Numbering::None, true},
        {"callInPeriod", "Call-in interval", "", N::Whole, G::CallIn, callInPeriodWords},
        {"hostNumber", "Host number", "", N::None, G::CallIn, {}},
        {"callType", "Call type", "", N::Whole, G::CallIn, listWords(strings::CallTypeFirst, 2)},
        {"fullSms", "Full SMS", "", N::Whole, G::CallIn, OffOn},
        {"callInOn", "Call-in on", "", N::Whole, G::CallIn, OffOn},
        {"routingNumber", "Routing number", "", N::Whole, G::CallIn, {}},
        {"trigger", "Call-in trigger", "", N::Whole, G::CallIn, listWords(strings::TriggerFirst, 3)},
        {"firstCallInTime", "First call-in time", "", N::None, G::CallIn, {}},
        {"secondCallInTime", "Second call-in time", "", N::None, G::CallIn, {}},
        {"messagesLeft", "Messages left", "", N::Whole, G::CallIn, {}},
        {"randomHours", "Random hours", "", N::Whole, G::CallIn, listWords(strings::RandomHoursFirst, 4)},
        {"hubListen", "Hub listening time", "", N::Whole, G::CallIn, listWords(strings::HubListenFirst, 4)},
        {"callInDays", "Call-in days", "", N::None, G::CallIn, {}},
    };
    // The reference stays valid for the rest of the program, so callers may keep pointers to rows,
    // as findDescription does.
    return list;
}

// Drops a prefix made of "ch", any one character and ".", so "ch1.pulseValue" becomes
// "pulseValue". The size test needs at least one character after the prefix, so "ch1." on its own
// is kept whole.
std::string withoutRecord(const std::string& name) {
    const bool prefixed = name.size() > 4 && name.compare(0, 2, "ch") == 0 && name[3] == '.';
    return prefixed ? name.substr(4) : name;
}

// An empty text is not all digits, so a numbered stem written with no number, such as
// "profileTime", matches no row.
bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The description of a name and the number it carries (-1 for none).
std::pair<const Description*, int> findDescription(const std::string& flatName) {
    const std::string name = withoutRecord(flatName);
    for (const auto& d : descriptions()) {
        const std::string stem = d.stem;
        if (d.numbering == Numbering::None) {
            if (name == stem) return {&d, -1};
            continue;
        }
        // rfind with position 0 is a prefix test: only names that start with the stem go on to the
        // digit check.
        if (name.rfind(stem, 0) != 0) continue;
        const std::string digits = name.substr(stem.size());
        // One or two digits are taken and no range is applied, so "pulseHighProfile07" gives 7 and
        // "pulseHighProfile123" finds nothing.
        if (allDigits(digits) && digits.size() <= 2) return {&d, std::stoi(digits)};
    }
    return {nullptr, -1};
}

// For hours, "pulseHighProfile23" reads "Pulse high alarm profile, 23:00 to 00:00", because
// (23+1)%24 is 0. For FromOne, "profileTime0" reads "Profile point time 1". snprintf cuts anything
// longer than 95 characters.
std::string numberedName(const Description& d, int number) {
    char text[96];
    if (d.numbering == Numbering::Hour)
        std::snprintf(text, sizeof text, "%s, %02d:00 to %02d:00", d.plainName, number, (number + 1) % 24);
    else
        std::snprintf(text, sizeof text, "%s %d", d.plainName, number + 1);
    return text;
}

// Six digits at most keeps stol within range of long. Because no sign is taken, "-1" has no code
// and therefore no words.
std::optional<long> codeOf(const std::string& text) {
    if (!allDigits(text) || text.size() > 6) return std::nullopt;
    return std::stol(text);
}

// Words compare without regard to case or blanks: "15 min", "15min", "15 MIN".
std::string wordKey(const std::string& words) {
    std::string key;
    for (unsigned char c : words)
        if (c != ' ') key += char(std::tolower(c));
    return key;
}

// The largest code any list of words has.
constexpr long LongestList = 32;

std::vector<std::pair<long, std::string>> allWords(const Description& d, const WordsContext& context) {
    std::vector<std::pair<long, std::string>> list;
    for (long code = 0; code < LongestList; ++code)
        if (auto words = d.words(code, context); words && !words->empty()) list.emplace_back(code, *words);
    return list;
}

std::optional<long> codeOfWords(const Description& d, const std::string& text, const WordsContext& context) {
    const std::string key = wordKey(text);
    // The first code whose key matches wins, so if two codes had the same words, the lower code
    // would be taken.
    for (const auto& [code, words] : allWords(d, context))
        if (wordKey(words) == key) return code;
    return std::nullopt;
}

std::string wordsList(const Description& d, const WordsContext& context) {
    std::string list;
    for (const auto& [code, words] : allWords(d, context))
        list += (list.empty() ? "" : ", ") + std::to_string(code) + " \"" + words + "\"";
    return list;
}

// The one way a number is written: an optional "-", decimal digits, and for
// a decimal value one "." with digits. Leading zeros and the sign of zero are
// other ways of writing the same value and are dropped.
bool plainForm(const std::string& text) {
    // Takes "5", "5.", ".5" and "-0.50". Refuses "+5", " 5", "1e3", "-" and "". The form of the
    // value is not checked here.
    static const std::regex plain("-?([0-9]+\\.?[0-9]*|\\.[0-9]+)");
    return std::regex_match(text, plain);
}

std::string plainNumber(const std::string& text) {
    // The caller has already matched plainForm, so the text is not empty and front() is defined.
    const std::size_t signs = text.front() == '-' ? 1 : 0;
    std::string whole = text.substr(signs);
    std::string fraction;
    if (const auto point = whole.find('.'); point != std::string::npos) {
        fraction = whole.substr(point + 1);
        whole.erase(point);
    }
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty()) whole = "0";
    // An empty fraction also counts as zero here, so "-0" and "-0.00" both lose their sign:
    // "-0.00" becomes "0.00".
    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    // Trailing zeros of the fraction are kept, and a point with no digits after it is dropped.
    // Example: "-007.50" gives "-7.50", "5." gives "5" and ".5" gives "0.5".
    return (signs && !zero ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

// Why a number written in another form than the plain one is not taken;
// nothing for a text that is no number at all, which the value's own rule
// refuses.
std::optional<std::string> otherNumberForm(const std::string& text) {
    // The hex pattern takes forms such as "0x1F" and "-0x1.8p3". The exponent pattern takes "1e3"
    // and "+2.5E-1".
    static const std::regex hex("[-+]?0[xX][0-9a-fA-F.]*([pP][-+]?[0-9]+)?");
    static const std::regex exponent("[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)[eE][-+]?[0-9]+");
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    // Only spaces and tabs are trimmed. A text made only of them trims to "".
    const std::string trimmed = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    const bool signedPlain = !trimmed.empty() && trimmed.front() == '+' && plainForm(trimmed.substr(1));
    // Blanks are reported before a "+" sign, so " +5" is refused for its blanks.
    if (trimmed != text && (plainForm(trimmed) || signedPlain)) return std::string("blanks are not taken");
    if (!text.empty() && text.front() == '+' && plainForm(text.substr(1))) return std::string("a \"+\" sign is not taken");
    if (std::regex_match(text, hex)) return std::string("hexadecimal is not taken");
    if (std::regex_match(text, exponent)) return std::string("an exponent is not taken");
    return std::nullopt;
}

// Used after a reason, as in "a \"+\" sign is not taken; a whole number is ...". Any form other
// than Whole gets the decimal rule, and enteredText reaches this only for Whole or Decimal.
std::string numberRule(NumberForm form) {
    return form == NumberForm::Whole
               ? "a whole number is written in decimal digits, with \"-\" before a negative one"
               : "a number is written in decimal digits with an optional \".\" and fraction, and \"-\" before a "
                 "negative one";
}

}  // namespace

// Only the two fields that the interval table depends on are taken from the logger-wide settings.
WordsContext wordsContext(const LoggerWideSettings& wide) { return {wide.startStopMode, wide.fastestStartStopMs}; }

std::optional<ValueDescription> describeValue(const std::string& name) {
    const auto [d, number] = findDescription(name);
    // A number of -1 means the row is not numbered, and the plain name is used unchanged.
    if (!d) return std::nullopt;
    return ValueDescription{number < 0 ? std::string(d->plainName) : numberedName(*d, number), d->unit, d->form,
                            d->group, bool(d->words)};
}

// The stems come in table order, and numbered values appear by stem alone, without digits.
std::vector<std::string> describedStems() {
    std::vector<std::string> stems;
    for (const auto& d : descriptions()) stems.emplace_back(d.stem);
    return stems;
}

// Each coded row is listed with a zeroed context. For the two interval rows, the note appended to
// the line labels that context as normal logging.
std::string codedValueWords() {
    std::string lines;
    for (const auto& d : descriptions())
        if (d.words)
            lines += std::string("  ") + d.stem + ": " + wordsList(d, WordsContext{}) +
                     (d.wordsFollowLogger ? " (in normal logging; start-stop loggers have their own list)" : "") + "\n";
    return lines;
}

std::optional<std::string> codeWords(const std::string& name, const std::string& code,
                                     const std::optional<WordsContext>& context) {
    const Description* d = findDescription(name).first;
    const auto value = codeOf(code);
    // Without a context, the interval values give nothing rather than words from a guessed table.
    // Every other coded value uses a zeroed context, which its Words function ignores.
    if (!d || !d->words || !value || (!context && d->wordsFollowLogger)) return std::nullopt;
    auto words = d->words(*value, context.value_or(WordsContext{}));
    if (!words || words->empty()) return std::nullopt;
    return words;
}

std::string valueWords(const std::string& name, const std::string& text, const std::optional<WordsContext>& context) {
    if (text.empty()) return text;
    if (auto words = codeWords(name, text, context)) return *words;
    const Description* d = findDescription(name).first;
    // Words for a code come first. Otherwise a unit is added only to numeric values that have one,
    // so only prePowerTime gets one: "2.5" becomes "2.5 s".
    if (d && *d->unit && d->form != NumberForm::None) return text + " " + d->unit;
    return text;
}

EnteredText enteredText(const std::string& name, const std::string& text, const WordsContext& context) {
    // The position is counted from 1, so "a\0b" is refused at character 2.
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        return {text, "character " + std::to_string(nul + 1) + " (\\x00) is a NUL; a value holds no NUL character"};
    const Description* d = findDescription(name).first;
    // Unknown names, text-form values and empty texts pass through unchanged with no refusal.
    if (!d || d->form == NumberForm::None || text.empty()) return {text, std::nullopt};
    // Words are tried before numbers, so "on" becomes "1". Digits such as "1" match no words here
    // and go on to the number check.
    if (d->words)
        if (auto code = codeOfWords(*d, text, context)) return {std::to_string(*code), std::nullopt};
    // The words of an alarm profile's hour without alarm are its own.
    if (d->numbering == Numbering::Hour && text == "off") return {text, std::nullopt};
    // Plain numbers are kept in their normalised form, so "05" is kept as "5".
    if (plainForm(text)) return {plainNumber(text), std::nullopt};
    if (auto form = otherNumberForm(text)) return {text, *form + "; " + numberRule(d->form)};
    // Only coded values get this refusal, which lists the codes and words the value has.
    if (d->words)
        return {text, "\"" + printableExcerpt(text) + "\" is neither a code nor the words of one: " + wordsList(*d, context)};
    // A numeric value that is not coded, with a text in no number form, leaves this function
    // unchanged and unrefused.
    return {text, std::nullopt};
}
