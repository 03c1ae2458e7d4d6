#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "file_status.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"
#include "setup_values.h"
#include "value_descriptions.h"

// A logger's whole setup as JSON: what `loggerconfig-cli read` prints and what
// "Save Setup As..." writes. Every shown record with its index, its image line
// by line, its decoded values and, under "settings", each value it holds as
// `set` takes it; then the logger-wide values, again with their "settings".
// Only "format", the logger's shape, the "settings" and the logger's interval
// table (which the words of its intervals follow) are read back. Format 2
// added "settingWords", the words of each coded value beside its code;
// files of format 1 read as before.
constexpr int SetupFileFormat = 2;
constexpr int OldestSetupFileFormat = 1;
// A setup file is a few tens of kilobytes; anything far larger is not one.
constexpr std::size_t SetupFileMaxBytes = 4u * 1024u * 1024u;
// A setup file nests four deep; the limit is checked before the text is
// parsed, so no deeply nested text reaches code that recurses over it.
constexpr int SetupFileMaxDepth = 16;

nlohmann::json recordJson(const RecordPlace& shown, const LoggerSetup& record0, const LoggerWideSettings& wide);
nlohmann::json wideSettingsJson(const LoggerWideSettings& wide, const LoggerSetup& record0);
nlohmann::json setupJson(const std::vector<RecordPlace>& records, const LoggerSetup& record0,
                         const LoggerWideSettings& wide);

// JSON text that never fails on bytes that are not UTF-8 (they are replaced),
// two spaces per level, an array of numbers (a table of bytes) on one line.
std::string jsonText(const nlohmann::json& j);

// The logger family of a setup: the family code of record 0, with the codes
// of the multi-channel family taken as one.
int loggerFamily(const LoggerSetup& record0);

// ---- reading a setup file back ----

struct SetupFileRecord {
    int index;
    bool controller;
    std::vector<Assignment> values;  // names without a record prefix, in order of application
};

struct SetupFile {
    int family = 0;
    int channelCount = 0;
    int controllerMode = 0;
    int firmwareNumber = 0;
    std::vector<SetupFileRecord> records;  // ascending index
    std::vector<Assignment> loggerWide;    // in order of application
    std::optional<WordsContext> words;     // the interval table, when the file gives it
};

struct SetupFileRead {
    std::optional<SetupFile> file;
    std::string error;  // one line for the user when file is empty
    std::string text{};  // readSetupFile: the file's text, as it stands
    // The file reads, but one of its values is given in no form the value
    // takes: a refused value rather than a damaged file.
    bool valueRefused = false;
};

// The setup in a text; a foreign or damaged text is refused with the reason
// (naming what was found, quoting at most a short escaped excerpt). A value
// or a record named twice is refused.
SetupFileRead parseSetupFile(const std::string& text);
// Reads and parses a file, refusing one larger than SetupFileMaxBytes.
SetupFileRead readSetupFile(const std::string& path);
// Writes the text beside the file and renames it over, so a failure leaves
// the old file whole.
FileStatus writeSetupFile(const std::string& path, const std::string& text);

// The path with ".json" added when it has no such ending (any case), so that
// the file shows under the "*.json" filter of Load Setup.
std::string withSetupFileEnding(const std::string& path);
// A name to offer when a setup is saved: the logger's identity (characters
// unfit for a file name replaced) and the date, "NW0010_2026-12-13.json".
std::string suggestedSetupFileName(const std::string& identity, int year, int month, int day);

// Every value of a setup as one list with record prefixes ("ch1.pulseValue"),
// records by index, then the logger-wide values.
std::vector<Assignment> flatValues(const SetupFile& file);

// "ch1.pulseValue: 1.000 -> 2.500", "loggingInterval: 1 min -> 15 min": codes
// in their words (under each side's interval table, when known); "(none)" for
// a value a setup does not hold, "" for an empty text.
std::string differenceLine(const std::string& name, const std::optional<std::string>& from,
                           const std::optional<std::string>& to, const std::optional<WordsContext>& fromContext,
                           const std::optional<WordsContext>& toContext);

// One line per value that differs between two setups ("ch1.pulseValue:
// 1.000 -> 2.500"), "(none)" for a value one of them does not hold.
std::vector<std::string> setupDifferences(const SetupFile& from, const SetupFile& to);
// The same from a shape (family, channel count, controller mode, firmware)
// and the flat values of each side, in the words of each side's interval
// table when it is known.
using SetupShapeNumbers = std::array<int, 4>;
std::vector<std::string> setupDifferences(const SetupShapeNumbers& fromShape, const std::vector<Assignment>& before,
                                          const SetupShapeNumbers& toShape, const std::vector<Assignment>& after,
                                          const std::optional<WordsContext>& fromWords = std::nullopt,
                                          const std::optional<WordsContext>& toWords = std::nullopt);
