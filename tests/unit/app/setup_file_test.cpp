/*
 * Tests the setup-file layer. parseSetupFile and readSetupFile turn JSON text into a SetupFile, or
 * into a refusal that starts "not a setup file: ". flatValues lists the parsed values in apply
 * order, recordJson and setupJson build the JSON a file is written from, and setupDifferences
 * compares two parsed files line by line. Most read tests start from goodSetup and spoil one
 * field, so each refusal has a single cause that a fragment of its reason can match. Other tests
 * cover the size and nesting limits, writeSetupFile, the layout from jsonText, and the names from
 * withSetupFileEnding and suggestedSetupFileName.
 */
#include "setup_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>
#include <algorithm>
#include <fstream>

#include "entry_checks.h"

using nlohmann::json;

namespace {

// A small valid setup file: one channel, no controller.
json goodSetup() {
    // Format 1 with channelCount 1 and controllerMode 0, so only record index 0 is valid. It holds
    // two channel values and two logger-wide values, which gives each spoiling case below exactly
    // one field to break.
    return {
        {"format", 1},
        {"family", 23},
        {"channelCount", 1},
        {"controllerMode", 0},
        {"firmwareNumber", 900},
        {"records", json::array({{{"index", 0},
                                  {"controller", false},
                                  {"settings", {{"pulseValue", "1.000"}, {"locationText", "Mill Lane"}}}}})},
        {"settings", {{"alarmNumber", "07700900111"}, {"loggingInterval", "1"}}},
    };
}

// A failed parse is reported with the parser's reason, but a default SetupFile is returned instead
// of calling value() on an empty optional. The calling test then fails on its own expectations
// rather than throwing.
SetupFile parsed(const json& j) {
    const auto read = parseSetupFile(j.dump());
    EXPECT_TRUE(read.file.has_value()) << read.error;
    return read.file.value_or(SetupFile{});
}

}  // namespace

TEST(SetupFileRead, ValuesComeBackInTheOrderTheyAreApplied) {
    const SetupFile file = parsed(goodSetup());
    EXPECT_EQ(file.family, 23);
    EXPECT_EQ(file.firmwareNumber, 900);
    ASSERT_EQ(file.records.size(), 1u);
    // The expected list shows the order: record values under the "ch0." prefix come first,
    // pulseValue before locationText, and the logger-wide values follow.
    const auto flat = flatValues(file);
    std::vector<std::string> names;
    for (const auto& v : flat) names.push_back(v.name + "=" + v.value);
    // The pulse value scales the meter total and goes before the identity
    // values; logger-wide values follow the records.
    EXPECT_EQ(names, (std::vector<std::string>{"ch0.pulseValue=1.000", "ch0.locationText=Mill Lane",
                                               "alarmNumber=07700900111", "loggingInterval=1"}));
}

// Each case copies goodSetup, applies one spoiling lambda and expects no file, the common prefix
// and a fragment of its own reason. The reasons show that only formats 1 to 2 are taken and that
// the text "1" is not the number 1. Indices are checked against channelCount below zero, above it
// and past the signed 64-bit range. A value is refused when it belongs to the other kind of record
// or to the logger-wide object.
TEST(SetupFileRead, ForeignOrDamagedFilesAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* reason;
    } cases[] = {
        {"not an object", [](json& j) { j = json::array(); }, "not a JSON object"},
        {"no format", [](json& j) { j.erase("format"); }, "no \"format\""},
        {"a later format", [](json& j) { j["format"] = 3; }, "format 3 is not format 1 to 2"},
        {"format as text", [](json& j) { j["format"] = "1"; }, "format \"1\" is not format 1"},
        {"shape missing", [](json& j) { j.erase("channelCount"); }, "\"channelCount\" is missing"},
        {"shape of the wrong type", [](json& j) { j["controllerMode"] = "0"; }, "\"controllerMode\" is not a whole"},
        {"no records", [](json& j) { j.erase("records"); }, "\"records\" is missing"},
        {"record without index", [](json& j) { j["records"][0].erase("index"); }, "\"index\" is missing"},
        {"record index out of range", [](json& j) { j["records"][0]["index"] = 7; }, "index 7 is out of range"},
        {"record index past 64 bits signed", [](json& j) { j["records"][0]["index"] = 18446744073709551615ull; },
         "record index 18446744073709551615 is out of range"},
        {"negative record index", [](json& j) { j["records"][0]["index"] = -1; }, "record index -1 is out of range"},
        {"shape beyond a whole number of the program", [](json& j) { j["family"] = 4294967296ll; },
         "\"family\" 4294967296 is out of range"},
        {"channel value in a record marked controller",
         [](json& j) {
             // Giving the logger a controller and marking record 0 as that controller leaves its
             // channel value pulseValue as the only fault.
             j["controllerMode"] = 1;
             j["records"][0]["controller"] = true;
         },
         "\"pulseValue\" is a value of a channel record, but the record is marked as the controller"},
        {"record twice", [](json& j) { j["records"].push_back(j["records"][0]); }, "listed twice"},
        {"value not a text", [](json& j) { j["records"][0]["settings"]["pulseValue"] = 1.0; },
         "\"pulseValue\" is not a text"},
        {"value no setter takes", [](json& j) { j["records"][0]["settings"]["firmwareA"] = "1"; },
         "\"firmwareA\" is not a value that can be set"},
        {"controller value on a channel", [](json& j) { j["records"][0]["settings"]["controllerTimeText"] = "01:00"; },
         "\"controllerTimeText\" is a value of the controller record, but the record is marked as a channel"},
        {"logger-wide value in a record", [](json& j) { j["records"][0]["settings"]["alarmNumber"] = "1"; },
         "\"alarmNumber\" is not a value"},
        {"no logger-wide settings", [](json& j) { j.erase("settings"); }, "\"settings\" is missing"},
        {"action instead of a value", [](json& j) { j["settings"]["startNow"] = "1"; },
         "\"startNow\" is not a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json j = goodSetup();
        c.spoil(j);
        const auto read = parseSetupFile(j.dump());
        EXPECT_FALSE(read.file.has_value());
        // With start position 0, rfind can only match at the beginning, so this checks that the
        // reason starts with the prefix rather than merely containing it.
        EXPECT_EQ(read.error.rfind("not a setup file: ", 0), 0u) << read.error;
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
    }
}

// The controller's target and minimum pressure are never reported: unknown
// is written as null, not as an empty text, and reads back as nothing to set.
TEST(SetupFileUnknownValues, UnknownIsNullAndLoadsAsUnknownWhileAnEmptyTextStillReads) {
    // A fresh LoggerSetup has no setpoint or limit, and recordJson writes both as null at the
    // record's top level and inside its settings. Once a setpoint is set, both places carry the
    // text.
    LoggerSetup controller;
    const LoggerWideSettings wide;
    const json unknown = recordJson({3, &controller, true}, controller, wide);
    EXPECT_TRUE(unknown["controllerSetpointText"].is_null());
    EXPECT_TRUE(unknown["controllerLimitText"].is_null());
    EXPECT_TRUE(unknown["settings"]["controllerSetpointText"].is_null());
    EXPECT_TRUE(unknown["settings"]["controllerLimitText"].is_null());
    controller.setControllerSetpointText("2", 1);
    const json known = recordJson({3, &controller, true}, controller, wide);
    EXPECT_EQ(known["controllerSetpointText"], "2");
    EXPECT_EQ(known["settings"]["controllerSetpointText"], "2");

    // A null and an empty text are each loaded into a controller record at index 3, which is valid
    // because controllerMode is 1. Null adds no assignment, so only the time remains, while an
    // empty text stays an assignment of "". controllerTimeText comes first, so the values do not
    // follow the sorted key order of the JSON object.
    for (const json& target : {json(nullptr), json("")}) {
        json j = goodSetup();
        j["controllerMode"] = 1;
        j["records"].push_back({{"index", 3},
                                {"controller", true},
                                {"settings", {{"controllerSetpointText", target}, {"controllerLimitText", target},
                                              {"controllerTimeText", "01:00"}}}});
        const SetupFile file = parsed(j);
        std::vector<std::string> names;
        for (const auto& v : file.records.back().values) names.push_back(v.name + "=" + v.value);
        const std::vector<std::string> setTime{"controllerTimeText=01:00"};
        if (target.is_null())
            EXPECT_EQ(names, setTime);
        else
            EXPECT_EQ(names, (std::vector<std::string>{"controllerTimeText=01:00", "controllerSetpointText=",
                                                       "controllerLimitText="}));
    }
    // Null is taken only for the controller's unknown values: a null location on a channel record
    // is refused as not a text.
    json j = goodSetup();
    j["records"][0]["settings"]["locationText"] = nullptr;
    const auto read = parseSetupFile(j.dump());
    EXPECT_FALSE(read.file.has_value());
    EXPECT_NE(read.error.find("\"locationText\" is not a text"), std::string::npos) << read.error;
}

// Truncated JSON and empty input are refused as invalid JSON. One byte over SetupFileMaxBytes is
// refused by size even though the input is only blanks.
TEST(SetupFileRead, TextThatIsNotJsonOrTooLargeIsRefused) {
    EXPECT_NE(parseSetupFile("{\"format\": 1,").error.find("not valid JSON"), std::string::npos);
    EXPECT_NE(parseSetupFile("").error.find("not valid JSON"), std::string::npos);
    const std::string huge(SetupFileMaxBytes + 1, ' ');
    EXPECT_NE(parseSetupFile(huge).error.find("larger than 4 MiB"), std::string::npos);

    // mkstemp creates the file and fills in the XXXXXX. The descriptor is closed at once because
    // the ofstream below reopens the path by name.
    char path[] = "/tmp/setupfileXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream out(path);
        // Valid JSON followed by SetupFileMaxBytes blanks is still well-formed, so only the size
        // check can refuse it. readSetupFile puts the path in front of the reason.
        out << goodSetup().dump() << std::string(SetupFileMaxBytes, ' ');
    }
    const auto read = readSetupFile(path);
    EXPECT_FALSE(read.file.has_value());
    EXPECT_EQ(read.error, std::string(path) + ": not a setup file: it is larger than 4 MiB");
    EXPECT_NE(readSetupFile(std::string(path) + ".missing").error.find("Could not read"), std::string::npos);
    std::remove(path);
}

// Texts no program of ours writes: each is refused in one short line that
// quotes nothing raw and names what was found.
TEST(SetupFileRead, HostileTextsAreRefusedInOneShortEscapedLine) {
    // Each hostile text must be refused with a reason under 200 characters that holds no line
    // feed, carriage return or escape byte, so a printed refusal stays one inert line.
    const std::string good = goodSetup().dump();
    // dump() without an indent writes "format":1 with no blank, so this literal key is found and
    // its value can be replaced by any raw text.
    auto withFormat = [&](const std::string& format) {
        const std::string key = "\"format\":1";
        std::string text = good;
        text.replace(text.find(key), key.size(), "\"format\":" + format);
        return text;
    };
    auto deep = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The megabyte case shows the quoted format is escaped and cut short. The duplicate-name cases
    // refuse a name given twice in one object, and the NUL case shows bytes after the JSON are
    // still examined. The binary text is split into two literals so the E after \x7f is not read
    // into the hex escape. Its first reported control byte is \x02, counted from 1 as byte 5.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"format nested 100,000 deep", withFormat(deep(100000)), "nests lists or objects more than 16 deep"},
        {"objects nested deep", withFormat(std::string(50000, '{') + std::string(50000, '}')),
         "nests lists or objects more than 16 deep"},
        {"format text with escapes and a megabyte of text", withFormat("\"\\u001b[2J\\r\\n" + std::string(1 << 20, 'x') + "\""),
         "its format \"\\u001b[2J\\r\\nxxx"},
        {"a value named twice",
         R"({"format":1,"family":23,"channelCount":1,"controllerMode":0,"firmwareNumber":900,"records":[{"index":0,"controller":false,"settings":{"pulseValue":"2.000","pulseValue":"3.000"}}],"settings":{}})",
         "\"pulseValue\" is given twice in one object"},
        {"a logger-wide value named twice",
         R"({"format":1,"family":23,"channelCount":1,"controllerMode":0,"firmwareNumber":900,"records":[],"settings":{"alarmNumber":"1","alarmNumber":"2"}})",
         "\"alarmNumber\" is given twice"},
        {"garbage after a NUL after the JSON", good + std::string(1, '\0') + "garbage{[", "the control byte \\x00 at byte"},
        {"binary input", std::string("\x7f" "ELF\x02\x01\x01") + std::string(64, '[') + std::string(8, '\0'),
         "the control byte \\x02 at byte 5"},
        {"a key with a line break",
         R"({"format":1,"family":23,"channelCount":1,"controllerMode":0,"firmwareNumber":900,"records":[],"settings":{"ch0.locationText: X -> Y\nalarm":"1"}})",
         "\"ch0.locationText: X -> Y\\nalarm\" is not a value that can be set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = parseSetupFile(c.text);
        EXPECT_FALSE(read.file.has_value());
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error.substr(0, 300);
        EXPECT_LT(read.error.size(), 200u);
        EXPECT_EQ(read.error.find_first_of("\n\r\x1b"), std::string::npos);
    }
    // Nesting up to the limit is a parse like any other.
    EXPECT_NE(parseSetupFile(withFormat(deep(SetupFileMaxDepth - 1))).error.find("is not format 1"), std::string::npos);
    // Brackets inside texts are no nesting.
    json j = goodSetup();
    // Forty '[' inside a string would pass the depth limit if counted, so depth follows JSON
    // structure, not bracket bytes.
    j["records"][0]["settings"]["locationText"] = std::string(40, '[');
    EXPECT_TRUE(parseSetupFile(j.dump()).file.has_value());
}

// Writing into a folder that does not exist returns false, and the file written earlier at the
// good path still parses afterwards.
TEST(SetupFileWrite, AFailedWriteLeavesTheOldFileWhole) {
    char folder[] = "/tmp/setupdirXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/a.json";
    ASSERT_TRUE(writeSetupFile(path, goodSetup().dump()));
    EXPECT_TRUE(readSetupFile(path).file.has_value());
    EXPECT_FALSE(writeSetupFile(std::string(folder) + "/no/such/folder.json", "{}"));
    EXPECT_TRUE(readSetupFile(path).file.has_value());
    std::remove(path.c_str());
    rmdir(folder);
}

// One shape number, two channel values and one removed logger-wide value give one line each: shape
// first, then record values with their prefix, then logger-wide ones. An empty text prints as ""
// and a missing value as (none), and a file compared with itself gives no lines.
TEST(SetupDiff, OneLinePerDifferingValueAndShape) {
    json other = goodSetup();
    other["records"][0]["settings"]["pulseValue"] = "2.500";
    other["records"][0]["settings"]["locationText"] = "";
    other["settings"].erase("alarmNumber");
    other["firmwareNumber"] = 901;
    EXPECT_EQ(setupDifferences(parsed(goodSetup()), parsed(other)),
              (std::vector<std::string>{"firmwareNumber: 900 -> 901", "ch0.pulseValue: 1.000 -> 2.500",
                                        "ch0.locationText: Mill Lane -> \"\"", "alarmNumber: 07700900111 -> (none)"}));
    EXPECT_TRUE(setupDifferences(parsed(other), parsed(other)).empty());
}

// A value holding a line break or a terminal escape must not forge a line of
// its own or reach the terminal raw.
TEST(SetupDiff, TextsOfTheFilesArePrintedEscaped) {
    // The new text holds a line feed and an ESC, which setupDifferences prints as \n and \x1b so
    // the output stays one line.
    json other = goodSetup();
    other["records"][0]["settings"]["locationText"] = "A\nch0.locationText: X -> Y\x1b[2J";
    EXPECT_EQ(setupDifferences(parsed(goodSetup()), parsed(other)),
              (std::vector<std::string>{"ch0.locationText: Mill Lane -> A\\nch0.locationText: X -> Y\\x1b[2J"}));
}

// Only a final ".json" counts, in any case. "TMPL.JSON" is kept, "setup.json.bak" gains the
// ending, and a bare "json" without a dot gains it too.
TEST(SetupFileName, EndingIsAddedOnlyWhenMissing) {
    const struct {
        const char* given;
        const char* written;
    } cases[] = {
        {"/tmp/tmpl_3ch", "/tmp/tmpl_3ch.json"},
        {"/tmp/tmpl_3ch.json", "/tmp/tmpl_3ch.json"},
        {"/tmp/TMPL.JSON", "/tmp/TMPL.JSON"},
        {"/tmp/setup.json.bak", "/tmp/setup.json.bak.json"},
        {"json", "json.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(withSetupFileEnding(c.given), c.written) << c.given;
}

// The identity is cleaned for a file name: blanks drop out and "/" becomes "_", so "NW 0/1" gives
// "NW0_1". Month and day are padded to two digits, and an empty identity becomes "logger".
TEST(SetupFileName, SuggestionCarriesIdentityAndDate) {
    EXPECT_EQ(suggestedSetupFileName("NW0010", 2026, 12, 3), "NW0010_2026-12-03.json");
    EXPECT_EQ(suggestedSetupFileName("NW 0/1", 2026, 1, 30), "NW0_1_2026-01-30.json");
    EXPECT_EQ(suggestedSetupFileName("", 2026, 1, 30), "logger_2026-01-30.json");
}

// A table of bytes reads as one line, not one byte per line; everything
// else keeps one value per line, and the text reads back as it was.
TEST(SetupFileText, TablesOfNumbersStayOnOneLine) {
    // The expected text shows jsonText's layout. It has a two-blank indent and sorted keys, arrays
    // of numbers go on one line, arrays of texts put one item per line, and an empty array prints
    // as []. The invalid byte \xff is replaced by the UTF-8 form of U+FFFD.
    const nlohmann::json j = {{"alarmProfiles", {{1, 2, 3}, {4, 5, 6}}},
                              {"image", {"00ff", "0102"}},
                              {"empty", nlohmann::json::array()},
                              {"name", "Mill \xff Lane"}};
    const std::string text = jsonText(j);
    EXPECT_EQ(text,
              "{\n"
              "  \"alarmProfiles\": [\n"
              "    [1,2,3],\n"
              "    [4,5,6]\n"
              "  ],\n"
              "  \"empty\": [],\n"
              "  \"image\": [\n"
              "    \"00ff\",\n"
              "    \"0102\"\n"
              "  ],\n"
              "  \"name\": \"Mill \xef\xbf\xbd Lane\"\n"
              "}");
    EXPECT_EQ(nlohmann::json::parse(text)["alarmProfiles"], j["alarmProfiles"]);
}

// A setup file is read in the value table's form: words become codes,
// numbers are written plainly, and what no form takes names the value.
TEST(SetupFileRead, ValuesEnterInTheTablesForm) {
    using namespace std::string_literals;
    // Each case sets one logger-wide text in goodSetup. readAs is the code or number the parsed
    // file then holds; a null readAs means the whole file is refused with the reason fragment.
    // Words such as "15 min" become codes and "05" and "-0" become plain numbers, while a sign,
    // blanks, hexadecimal or a NUL refuse the file.
    struct Case {
        const char* name;
        std::string given;
        const char* readAs;  // nullptr: the file is refused
        const char* reason;
    } cases[] = {
        {"loggingInterval", "15 min", "1", nullptr},
        {"loggingInterval", "5min", "2", nullptr},
        {"callType", "SMS", "1", nullptr},
        {"messagesLeft", "05", "5", nullptr},
        {"messagesLeft", "-0", "0", nullptr},
        {"messagesLeft", "+5", nullptr, "value refused: messagesLeft=\"+5\": a \"+\" sign is not taken"},
        {"messagesLeft", " 5", nullptr, "blanks are not taken"},
        {"messagesLeft", "0x10", nullptr, "hexadecimal is not taken"},
        {"messagesLeft", "3\0x"s, nullptr, "is a NUL"},
        {"alarmNumber", "0770\0junk"s, nullptr, "is a NUL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + printableText(c.given));
        json j = goodSetup();
        j["settings"][c.name] = c.given;
        const auto read = parseSetupFile(j.dump());
        if (!c.readAs) {
            EXPECT_FALSE(read.file.has_value());
            EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
            continue;
        }
        ASSERT_TRUE(read.file.has_value()) << read.error;
        const auto& wide = read.file->loggerWide;
        // The assignment is looked up by name because loggerWide holds every logger-wide value of
        // the file, not only the one set here.
        const auto it = std::find_if(wide.begin(), wide.end(), [&](const Assignment& a) { return a.name == c.name; });
        ASSERT_NE(it, wide.end());
        EXPECT_EQ(it->value, c.readAs);
    }
}

// The words of an interval follow the interval table the file's logger used.
TEST(SetupFileRead, IntervalWordsFollowTheFilesIntervalTable) {
    // startStopMode 8 with fastestStartStopMs 100 selects another interval table. In it "15 min"
    // is no interval but "0.1 sec" is code 7, and loggingInterval is the last logger-wide value,
    // as the first test's order shows.
    json startStop = goodSetup();
    startStop["loggerWide"] = {{"startStopMode", 8}, {"fastestStartStopMs", 100}};
    startStop["settings"]["loggingInterval"] = "15 min";
    const auto refused = parseSetupFile(startStop.dump());
    EXPECT_FALSE(refused.file.has_value());
    EXPECT_NE(refused.error.find("value refused: loggingInterval=\"15 min\""), std::string::npos) << refused.error;
    startStop["settings"]["loggingInterval"] = "0.1 sec";
    const SetupFile file = parsed(startStop);
    EXPECT_EQ(file.loggerWide.back().value, "7");
}

// Files written before the words were added still load, and a file written
// now carries each coded value's words beside its code.
TEST(SetupFileWords, CodesKeepTheirPlaceAndGainTheirWords) {
    // A format 1 file giving a coded value as a bare code still reads that code unchanged.
    json formatOne = goodSetup();
    formatOne["format"] = 1;
    EXPECT_EQ(parsed(formatOne).loggerWide.back().value, "1");

    // setupJson writes format 2 with each code in settings and its words in settingWords;
    // hostNumber, which has no words, gets no entry. Every record word must equal what codeWords
    // gives for that code in the logger's context, and the written file must parse back.
    LoggerSetup record;
    LoggerWideSettings wide;
    wide.callType = 1;
    const json setup = setupJson({{0, &record, false}}, record, wide);
    EXPECT_EQ(setup["format"], 2);
    EXPECT_EQ(setup["settings"]["callType"], "1");
    EXPECT_EQ(setup["settingWords"]["callType"], "SMS");
    EXPECT_FALSE(setup["settingWords"].contains("hostNumber"));
    const json& record0 = setup["records"][0];
    ASSERT_TRUE(record0.contains("settingWords"));
    for (const auto& [name, words] : record0["settingWords"].items())
        EXPECT_EQ(words, codeWords(name, record0["settings"][name].get<std::string>(), wordsContext(wide))) << name;
    EXPECT_TRUE(parseSetupFile(setup.dump()).file.has_value());
}

// diff and history speak the pages' words for coded values.
TEST(SetupDiff, CodedValuesDifferInTheirWords) {
    // With an interval table given in loggerWide, both values differ in their words. goodSetup
    // gives no table, so its interval stays the bare code "1" while the other side still shows
    // words.
    json before = goodSetup();
    before["loggerWide"] = {{"startStopMode", 0}, {"fastestStartStopMs", 1000}};
    before["settings"]["callType"] = "0";
    json other = before;
    other["settings"]["loggingInterval"] = "2";
    other["settings"]["callType"] = "1";
    EXPECT_EQ(setupDifferences(parsed(before), parsed(other)),
              (std::vector<std::string>{"loggingInterval: 15 min -> 5 min", "callType: Data -> SMS"}));
    // A file that does not give its interval table keeps its intervals as codes.
    EXPECT_EQ(setupDifferences(parsed(goodSetup()), parsed(other)).front(), "loggingInterval: 1 -> 5 min");
}
