/*
 * Turns a logger's setup into JSON and reads such JSON back into a SetupFile, and compares two
 * setups value by value. On the writing side, setupJson gathers one object per shown record
 * (recordJson) and the logger-wide block (wideSettingsJson), and jsonText prints the result with
 * its own indenting. On the reading side, parseSetupFile screens the raw text for size, control
 * bytes and nesting depth, parses it while noting duplicate keys, then readSetup checks format,
 * shape, records and "settings" in turn, stopping at the first problem. A value that enteredText
 * refuses is reported apart from a damaged file, through the shared refusedValue text. flatValues
 * and setupDifferences then flatten and compare what was read.
 */
#include "setup_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "image_layout.h"
#include "safe_file.h"

#include "decoders.h"
#include "entry_checks.h"
#include "encodings.h"
#include "value_descriptions.h"

using nlohmann::json;
using encodings::dateText;
using encodings::hexByte;

namespace {

// Each image line becomes one string made from the hexByte text of its LineSize bytes, LineCount
// strings in all; readRecord never looks at "image", so it is written for the reader only.
json imageLines(const LoggerSetup& record) {
    json lines = json::array();
    for (int line = 0; line < LoggerSetup::LineCount; ++line) {
        std::string text;
        for (int byte = 0; byte < LoggerSetup::LineSize; ++byte) text += hexByte(record.byteAt(line, byte));
        lines.push_back(text);
    }
    return lines;
}

// Decoded values of a channel record, kept for people reading the file; only "settings" and the
// record's "index" and "controller" are read back.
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

// A value the logger never reported is unknown, which is not an empty text.
json knownText(bool known, const std::string& text) { return known ? json(text) : json(nullptr); }

// Each profile point is written as a two-element list [first, second]; the setpoint and limit are
// written as null when the logger never reported them.
json controllerValues(const LoggerSetup& r) {
    json points = json::array();
    for (const auto& p : r.profilePoints()) points.push_back({p.first, p.second});
    return {
        {"loggerIdText", r.loggerIdText()},
        {"locationText", r.locationText()},
        {"controllerParam1", r.controllerParam(1)},
        {"controllerParam2", r.controllerParam(2)},
        {"controllerParam3", r.controllerParam(3)},
        {"controllerParam4", r.controllerParam(4)},
        {"controllerTimeText", r.controllerTimeText()},
        {"controllerSetpointText", knownText(r.controllerSetpointKnown(), r.controllerSetpointText())},
        {"controllerLimitText", knownText(r.controllerLimitKnown(), r.controllerLimitText())},
        {"profilePoints", points},
    };
}

// A list of plain numbers, which numberTable recognises so that writeJson keeps the whole table on
// one line.
json bytesJson(const std::uint8_t* data, std::size_t size) {
    json list = json::array();
    for (std::size_t i = 0; i < size; ++i) list.push_back(data[i]);
    return list;
}

// A value is written as null only when it is empty and its name is one isUnknowableValue accepts;
// readSettings skips exactly those nulls, so an unknown value reads back as nothing entered, while
// any other empty value is written as "".
json settingsJson(const std::vector<Assignment>& values) {
    json settings = json::object();
    for (const auto& v : values)
        settings[v.name] = knownText(!v.value.empty() || !isUnknowableValue(v.name), v.value);
    return settings;
}

// The words of each coded value beside its code, for a person reading the
// file; the codes stay what is read back.
json settingWordsJson(const std::vector<Assignment>& values, const LoggerWideSettings& wide) {
    // Only the names for which codeWords gives text get an entry; readSetup never reads
    // "settingWords", so the codes under "settings" are what counts.
    json words = json::object();
    for (const auto& v : values)
        if (auto text = codeWords(v.name, v.value, wordsContext(wide))) words[v.name] = *text;
    return words;
}

}  // namespace

// The key set is chosen by shown.controller; "index" is the shown channel, which readRecord later
// requires to be 0 to 3 and unique.
json recordJson(const RecordPlace& shown, const LoggerSetup& record0, const LoggerWideSettings& wide) {
    json j = shown.controller ? controllerValues(*shown.record) : channelValues(*shown.record);
    j["index"] = shown.channel;
    j["controller"] = shown.controller;
    j["image"] = imageLines(*shown.record);
    const auto values = recordValues(*shown.record, shown.channel, shown.controller, record0, wide);
    j["settings"] = settingsJson(values);
    j["settingWords"] = settingWordsJson(values, wide);
    return j;
}

// intervalTable reads startStopMode and fastestStartStopMs back from this block, so renaming
// either key makes a file's interval words fall back to the default table.
json wideSettingsJson(const LoggerWideSettings& w, const LoggerSetup& record0) {
    json profiles = json::array();
    for (const auto& slot : w.alarmProfiles) profiles.push_back(bytesJson(slot.data(), slot.size()));
    // A logger without the signal block has no record, not one of zeros.
    const auto signal = needsSignalRecord(record0, w) ? w.signalRecord() : std::nullopt;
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

// nlohmann::json objects keep their keys sorted by name by default, so the file shows these keys
// in alphabetical order, not in the order listed here.
json setupJson(const std::vector<RecordPlace>& records, const LoggerSetup& record0,
               const LoggerWideSettings& wide) {
    json list = json::array();
    for (const auto& r : records) list.push_back(recordJson(r, record0, wide));
    return {
        {"format", SetupFileFormat},
        {"family", loggerFamily(record0)},
        {"firmwareNumber", record0.firmwareNumber(wide)},
        {"channelCount", record0.channelCount()},
        {"controllerMode", record0.controllerMode()},
        {"currentChannel", wide.currentChannel},
        {"records", list},
        {"loggerWide", wideSettingsJson(wide, record0)},
        {"settings", settingsJson(loggerWideValues(record0, wide))},
        {"settingWords", settingWordsJson(loggerWideValues(record0, wide), wide)},
    };
}

namespace {

// Compact dump without ASCII escaping; bytes that are not valid UTF-8 are replaced instead of
// throwing. Object keys are printed through it too.
std::string scalarText(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// An empty array is not a table; it falls through to scalarText in writeJson and prints as [].
bool numberTable(const json& j) {
    return j.is_array() && !j.empty() &&
           std::all_of(j.begin(), j.end(), [](const json& element) { return element.is_number(); });
}

// Two spaces per level, except that an array of numbers (the bytes of a
// table: alarm profiles, hub records) stays on one line, as a table reads.
void writeJson(const json& j, int depth, std::string& out) {
    // At depth 0 the members are indented two spaces and the closing bracket none; each level adds
    // two spaces.
    const std::string inner(std::size_t(depth + 1) * 2, ' ');
    const std::string outer(std::size_t(depth) * 2, ' ');
    // An empty object is printed by the last branch as {}.
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        for (auto it = j.begin(); it != j.end(); ++it) {
            out += inner + scalarText(it.key()) + ": ";
            writeJson(it.value(), depth + 1, out);
            // A comma follows every member except the last.
            out += std::next(it) == j.end() ? "\n" : ",\n";
        }
        out += outer + "}";
    } else if (j.is_array() && !j.empty() && !numberTable(j)) {
        out += "[\n";
        for (auto it = j.begin(); it != j.end(); ++it) {
            out += inner;
            writeJson(*it, depth + 1, out);
            out += std::next(it) == j.end() ? "\n" : ",\n";
        }
        out += outer + "]";
    } else {
        out += scalarText(j);
    }
}

}  // namespace

std::string jsonText(const json& j) {
    std::string out;
    writeJson(j, 0, out);
    return out;
}

// Any record0 of the multi-channel family returns the same constant; any other record gives the
// low six bits of its family byte, so a byte of 0xC5 gives 5.
int loggerFamily(const LoggerSetup& record0) {
    constexpr int MultiChannelFamily = 23;
    if (record0.isMultiChannelFamily()) return MultiChannelFamily;
    return record0.byteAt(image_layout::FamilyLine, image_layout::FamilyByte) & 0x3F;
}

// ---- reading ----------------------------------------------------------------

namespace {

// Thrown nowhere: each check returns the reason it failed, empty when it holds.
using Reason = std::string;

// printableExcerpt shortens and escapes the key before it is put in a message.
std::string quotedKey(const std::string& key) { return "\"" + printableExcerpt(key) + "\""; }

// A value of the file as written, for a message: JSON with every character
// beyond ASCII escaped has no control character left; cut short.
std::string asWritten(const json& value) {
    // With ensure_ascii set, the dump is cut after 40 characters and "..." is added, so a
    // 50-character value shows as its first 40 characters followed by "...".
    constexpr std::size_t Longest = 40;
    const std::string text = value.dump(-1, ' ', true, json::error_handler_t::replace);
    return text.size() > Longest ? text.substr(0, Longest) + "..." : text;
}

// Refuses a missing key, a value that is not a whole number, and one whose size exceeds 1,000,000;
// out is written only when all checks pass.
Reason readInt(const json& object, const char* key, int& out) {
    const auto it = object.find(key);
    if (it == object.end()) return std::string("\"") + key + "\" is missing";
    if (!it->is_number_integer()) return std::string("\"") + key + "\" is not a whole number";
    constexpr long long Largest = 1000000;
    // Unsigned numbers are compared as unsigned, so a value too large for long long is refused
    // rather than read through a signed conversion.
    const bool inRange = it->is_number_unsigned() ? it->get<unsigned long long>() <= Largest
                                                  : std::llabs(it->get<long long>()) <= Largest;
    if (!inRange) return std::string("\"") + key + "\" " + asWritten(*it) + " is out of range";
    // This fits in int because its size is at most 1,000,000.
    out = int(it->get<long long>());
    return {};
}

// Why a name is not one the record takes: a value of the other kind of
// record says what the record is marked as.
Reason unknownRecordValue(const std::string& name, bool controller) {
    // A name that belongs to the other kind of record gets a message naming the record's
    // "controller" mark, which is more likely wrong than the name.
    if (isRecordValueName(name, !controller))
        return quotedKey(name) + (controller ? " is a value of a channel record, but the record is marked as the controller"
                                             : " is a value of the controller record, but the record is marked as a channel");
    return quotedKey(name) + " is not a value that can be set";
}

// Where a setup's settings are read: the place for a message about the file,
// the record prefix of a value's name, the interval table of its words, and
// the first value refused (a value the file gives in no form the value
// takes), which is told as a refused value, not as a damaged file.
struct SettingsPlace {
    std::string where;   // "record 1: ", or empty
    std::string prefix;  // "ch1.", or empty
    // Both members are references, so a SettingsPlace is built inside each call and must not
    // outlive the context and text it points to.
    const WordsContext& context;
    Reason& refusedValue;
};

// Stops at the first bad name or value. out is appended to and then stable-sorted by rank, so
// values of equal rank keep the file's order.
Reason readSettings(const json& object, const SettingsPlace& place, std::vector<Assignment>& out,
                    const std::function<Reason(const std::string&)>& unknown,
                    const std::function<int(const std::string&)>& rank) {
    const std::string& where = place.where;
    const auto it = object.find("settings");
    if (it == object.end()) return where + "\"settings\" is missing";
    if (!it->is_object()) return where + "\"settings\" is not an object";
    for (const auto& [name, value] : it->items()) {
        // The name is checked before the null test, so a null under an unknown name is still
        // refused.
        if (auto why = unknown(name); !why.empty()) return where + why;
        // Unknown stays unknown; older files wrote an empty text for it, which
        // the setters take as nothing entered too.
        if (value.is_null() && isUnknowableValue(name)) continue;
        if (!value.is_string()) return where + quotedKey(name) + " is not a text but " + asWritten(value);
        // The stored value is entered.text, the form enteredText produced, not the raw string from
        // the file.
        const EnteredText entered = enteredText(name, value.get<std::string>(), place.context);
        if (entered.refusal) {
            // The refusal is stored in the caller's refusedValue as well as returned;
            // parseSetupFile uses a non-empty refusedValue to report a refused value instead of a
            // damaged file.
            place.refusedValue = "value refused: " + printableText(place.prefix + name) + "=\"" +
                                 printableExcerpt(entered.text) + "\": " + *entered.refusal;
            return place.refusedValue;
        }
        out.push_back({name, entered.text});
    }
    std::stable_sort(out.begin(), out.end(),
                     [&](const Assignment& a, const Assignment& b) { return rank(a.name) < rank(b.name); });
    return {};
}

Reason readRecord(const json& r, const WordsContext& context, Reason& refusedValue, SetupFile& file,
                  std::set<int>& seen) {
    if (!r.is_object()) return "a record is not an object but " + asWritten(r);
    SetupFileRecord record{};
    const auto index = r.find("index");
    // Checked before readInt so that an index such as 5 or -1 gets "record index 5 is out of range
    // (0 to 3)"; an index that is not a whole number gets readInt's message.
    if (index != r.end() && index->is_number_integer() &&
        (index->is_number_unsigned() ? index->get<unsigned long long>() > 3 : index->get<long long>() < 0))
        return "record index " + asWritten(*index) + " is out of range (0 to 3)";
    if (auto why = readInt(r, "index", record.index); !why.empty()) return "a record's " + why;
    // A second record with the same index is refused, not merged.
    if (!seen.insert(record.index).second) return "record " + std::to_string(record.index) + " is listed twice";
    const auto controller = r.find("controller");
    if (controller == r.end() || !controller->is_boolean())
        return "record " + std::to_string(record.index) + ": \"controller\" is missing or not true/false";
    record.controller = controller->get<bool>();
    const bool isController = record.controller;
    const std::string where = "record " + std::to_string(record.index) + ": ";
    if (auto why = readSettings(
            r, {where, "ch" + std::to_string(record.index) + ".", context, refusedValue}, record.values,
            [isController](const std::string& n) {
                return isRecordValueName(n, isController) ? Reason() : unknownRecordValue(n, isController);
            },
            recordValueRank);
        !why.empty())
        return why;
    // A record is added only once all of its settings have been read.
    file.records.push_back(std::move(record));
    return {};
}

// The interval table the file's logger used, which its interval words
// follow; nothing when the file does not say.
std::optional<WordsContext> intervalTable(const json& j) {
    const auto wide = j.find("loggerWide");
    if (wide == j.end() || !wide->is_object()) return std::nullopt;
    WordsContext context;
    if (!readInt(*wide, "startStopMode", context.startStopMode).empty() ||
        !readInt(*wide, "fastestStartStopMs", context.fastestStartStopMs).empty())
        return std::nullopt;
    return context;
}

// Checks run in this order: object, format, the four shape numbers, records one by one, then the
// logger-wide settings; the first failure is the reason returned.
Reason readSetup(const json& j, SetupFile& file, Reason& refusedValue) {
    if (!j.is_object()) return "it is not a JSON object";
    const auto format = j.find("format");
    if (format == j.end()) return "it has no \"format\" (not a setup file)";
    // Only formats 1 to 2 are read.
    if (!format->is_number_integer() || format->get<long long>() < OldestSetupFileFormat ||
        format->get<long long>() > SetupFileFormat)
        return "its format " + asWritten(*format) + " is not format " + std::to_string(OldestSetupFileFormat) +
               " to " + std::to_string(SetupFileFormat) + ", the ones this program reads";
    // Each pair names a key and the SetupFile field that receives it.
    for (auto [key, out] : {std::pair<const char*, int*>{"family", &file.family},
                            {"channelCount", &file.channelCount},
                            {"controllerMode", &file.controllerMode},
                            {"firmwareNumber", &file.firmwareNumber}})
        if (auto why = readInt(j, key, *out); !why.empty()) return why;
    const auto records = j.find("records");
    if (records == j.end() || !records->is_array()) return "\"records\" is missing or not a list";
    // The optional is kept as it is, so setupDifferences can tell a file without an interval table
    // from one that has the default.
    file.words = intervalTable(j);
    const WordsContext context = file.words.value_or(WordsContext{});
    std::set<int> seen;
    for (const auto& r : *records)
        if (auto why = readRecord(r, context, refusedValue, file, seen); !why.empty()) return why;
    // Records may be listed in any order; after this they ascend by index, as SetupFile promises.
    std::sort(file.records.begin(), file.records.end(),
              [](const SetupFileRecord& a, const SetupFileRecord& b) { return a.index < b.index; });
    return readSettings(
        j, {"", "", context, refusedValue}, file.loggerWide,
        [](const std::string& n) { return isLoggerWideValueName(n) ? Reason() : quotedKey(n) + " is not a value that can be set"; },
        loggerWideValueRank);
}

// JSON text holds no raw control byte but blanks, tabs and line ends, in
// strings or outside them: one found is binary input, or garbage after the
// JSON that a NUL would hide from the parser.
Reason binaryProblem(const std::string& text) {
    // Any byte below 0x20 other than tab, LF or CR is refused; its position is counted from 1, so
    // a NUL as the third byte is reported "at byte 3".
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return "it holds the control byte " + printableText(text.substr(i, 1)) + " at byte " + std::to_string(i + 1) +
                   ", so it is not JSON text";
    }
    return {};
}

// Lists and objects nested deeper than the limit, found by counting brackets
// outside strings, before anything parses the text.
Reason nestingProblem(const std::string& text) {
    // Only brackets outside strings count, and the escape flag keeps \" from ending a string. The
    // 17th nested opening bracket is refused; unmatched closers only lower the count and are left
    // to the parser.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > SetupFileMaxDepth)
                return "it nests lists or objects more than " + std::to_string(SetupFileMaxDepth) + " deep";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

// Parses the text, noting the first key an object names twice: the parser
// itself would keep the last one silently.
json parseNotingDuplicates(const std::string& text, Reason& duplicate) {
    // One key set per open object, pushed at object_start and popped at object_end; key events
    // note the first repeat only. The callback always returns true, so nothing is dropped, and
    // with exceptions off a parse error yields a discarded value.
    std::vector<std::set<std::string>> keys;
    const json::parser_callback_t noteKeys = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) keys.emplace_back();
        else if (event == json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
        else if (event == json::parse_event_t::key && !keys.empty() && duplicate.empty() &&
                 !keys.back().insert(parsed.get<std::string>()).second)
            duplicate = quotedKey(parsed.get<std::string>()) + " is given twice in one object";
        return true;
    };
    return json::parse(text, noteKeys, false);
}

}  // namespace

// Screens run cheapest first, size, then control bytes, then nesting, so the parser and the
// recursive writer never see oversized or deeply nested input; invalid JSON is reported before a
// duplicate key.
SetupFileRead parseSetupFile(const std::string& text) {
    if (text.size() > SetupFileMaxBytes)
        return {std::nullopt, "not a setup file: it is larger than " + std::to_string(SetupFileMaxBytes / (1024 * 1024)) +
                                  " MiB"};
    if (auto why = binaryProblem(text); !why.empty()) return {std::nullopt, "not a setup file: " + why};
    if (auto why = nestingProblem(text); !why.empty()) return {std::nullopt, "not a setup file: " + why};
    Reason duplicate;
    const json j = parseNotingDuplicates(text, duplicate);
    if (j.is_discarded()) return {std::nullopt, "not a setup file: it is not valid JSON"};
    if (!duplicate.empty()) return {std::nullopt, "not a setup file: " + duplicate};
    SetupFile file;
    Reason refusedValue;
    if (auto why = readSetup(j, file, refusedValue); !why.empty())
        return refusedValue.empty() ? SetupFileRead{std::nullopt, "not a setup file: " + why}
                                    : SetupFileRead{std::nullopt, refusedValue, {}, true};
    return {std::move(file), {}};
}

// readUpTo reads one byte past the limit, so parseSetupFile's size check still sees an oversized
// file. The text is kept only when parsing succeeds, and errors are prefixed with the printable
// path.
SetupFileRead readSetupFile(const std::string& path) {
    Bytes bytes;
    // One byte more than allowed tells a file at the limit from a larger one.
    const FileStatus status = readUpTo(path, SetupFileMaxBytes + 1, bytes);
    if (!status) return {std::nullopt, failureMessage(status)};
    std::string text(bytes.begin(), bytes.end());
    SetupFileRead read = parseSetupFile(text);
    if (!read.file) read.error = printableText(path) + ": " + read.error;
    else read.text = std::move(text);
    return read;
}

FileStatus writeSetupFile(const std::string& path, const std::string& text) {
    return writeFileAtomically(path, Bytes(text.begin(), text.end()));
}

std::string withSetupFileEnding(const std::string& path) {
    static const std::string Ending = ".json";
    // The last five characters are lowercased before comparing, so "a.JSON" is kept, "a.txt"
    // becomes "a.txt.json", and a path shorter than ".json" gets the ending added.
    std::string tail = path.size() >= Ending.size() ? path.substr(path.size() - Ending.size()) : std::string();
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == Ending ? path : path + Ending;
}

std::string suggestedSetupFileName(const std::string& identity, int year, int month, int day) {
    std::string name;
    // Spaces are dropped and any other character besides letters, digits, '-' and '_' becomes '_',
    // so "NW 00/10" gives "NW00_10"; an identity that leaves nothing gives "logger".
    for (unsigned char c : identity)
        if (c != ' ') name += std::isalnum(c) || c == '-' || c == '_' ? char(c) : '_';
    if (name.empty()) name = "logger";
    char date[16];
    // Month and day are zero-padded to two digits and the year to four, so month 3 and day 7 print
    // as 03 and 07.
    std::snprintf(date, sizeof date, "_%04d-%02d-%02d", year, month, day);
    return name + date + ".json";
}

// Record values get the "ch<index>." prefix and come first in record order; the logger-wide values
// follow without a prefix.
std::vector<Assignment> flatValues(const SetupFile& file) {
    std::vector<Assignment> values;
    for (const auto& record : file.records)
        for (const auto& v : record.values)
            values.push_back({"ch" + std::to_string(record.index) + "." + v.name, v.value});
    values.insert(values.end(), file.loggerWide.begin(), file.loggerWide.end());
    return values;
}

namespace {

std::string shownText(const std::string& name, const std::optional<std::string>& value,
                      const std::optional<WordsContext>& context) {
    // An absent value shows as (none), an empty one as "", and any other value through valueWords
    // under that side's table.
    if (!value) return "(none)";
    return value->empty() ? "\"\"" : printableText(valueWords(name, *value, context));
}

}  // namespace

std::string differenceLine(const std::string& name, const std::optional<std::string>& from,
                           const std::optional<std::string>& to, const std::optional<WordsContext>& fromContext,
                           const std::optional<WordsContext>& toContext) {
    return printableText(name) + ": " + shownText(name, from, fromContext) + " -> " + shownText(name, to, toContext);
}

std::vector<std::string> setupDifferences(const SetupShapeNumbers& fromShape, const std::vector<Assignment>& before,
                                          const SetupShapeNumbers& toShape, const std::vector<Assignment>& after,
                                          const std::optional<WordsContext>& fromWords,
                                          const std::optional<WordsContext>& toWords) {
    // The names follow the order of SetupShapeNumbers: family, channelCount, controllerMode,
    // firmwareNumber.
    static const char* const shapeNames[] = {"family", "channelCount", "controllerMode", "firmwareNumber"};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < fromShape.size(); ++i)
        if (fromShape[i] != toShape[i])
            lines.push_back(std::string(shapeNames[i]) + ": " + std::to_string(fromShape[i]) + " -> " +
                            std::to_string(toShape[i]));
    // Names in the order they first appear, looked up by name: a history
    // compares many versions of a few hundred values each.
    std::map<std::string, std::pair<const std::string*, const std::string*>> held;
    std::vector<const std::string*> names;
    for (const auto* list : {&before, &after})
        for (const auto& v : *list) {
            // The map holds pointers into before and after, which must stay alive and unchanged
            // during the call; std::map nodes never move, so &entry->first stays valid. If a name
            // repeats within one list, the later value wins.
            auto [entry, added] = held.try_emplace(v.name, nullptr, nullptr);
            if (added) names.push_back(&entry->first);
            (list == &before ? entry->second.first : entry->second.second) = &v.value;
        }
    auto optional = [](const std::string* text) { return text ? std::optional<std::string>(*text) : std::nullopt; };
    for (const auto* name : names) {
        const auto& [a, b] = held.at(*name);
        // A line is written when the name is missing on either side or the texts differ; equal
        // texts give no line.
        if (!a || !b || *a != *b) lines.push_back(differenceLine(*name, optional(a), optional(b), fromWords, toWords));
    }
    return lines;
}

std::vector<std::string> setupDifferences(const SetupFile& from, const SetupFile& to) {
    // Each side's interval table is passed, so its codes are shown under the table that side used.
    return setupDifferences({from.family, from.channelCount, from.controllerMode, from.firmwareNumber},
                            flatValues(from),
                            {to.family, to.channelCount, to.controllerMode, to.firmwareNumber}, flatValues(to),
                            from.words, to.words);
}
