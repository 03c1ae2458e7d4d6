/*
 * Turns fleet-register data into the forms every front end shows. Flat value names lose their
 * channel prefix, which tells own values and self-changing values apart. Setup files become
 * register values and intended setups, and pairs of versions become difference lines through
 * setupDifferences. Histories and logger summaries become JSON or string rows, which csvText
 * flattens. Compliance reports become a summary sentence, per-value lines or JSON, with never-read
 * loggers counted apart from those that differ.
 */
#include "fleet_views.h"

#include <algorithm>
#include <cctype>

#include "setup_values.h"

bool isOwnSetupValue(const std::string& flatName) {
    // Only the part after the first dot is tested, so "ch1.locationText" checks "locationText". A
    // name without a dot is tested whole.
    const auto dot = flatName.find('.');
    return isOwnValue(dot == std::string::npos ? flatName : flatName.substr(dot + 1));
}

bool changesOnItsOwn(const std::string& flatName) {
    const auto dot = flatName.find('.');
    // This uses the same prefix rule as isOwnSetupValue, so "ch0.meterTotal" and a bare
    // "meterTotal" both count.
    return (dot == std::string::npos ? flatName : flatName.substr(dot + 1)) == "meterTotal";
}

std::vector<RegisterValue> registerValues(const SetupFile& file) {
    std::vector<RegisterValue> values;
    // Each value keeps its full prefixed name, and both flags are judged from the stripped name.
    for (const auto& v : flatValues(file))
        values.push_back({v.name, v.value, isOwnSetupValue(v.name), changesOnItsOwn(v.name)});
    return values;
}

IntendedSetup intendedSetup(const SetupFile& file, const std::string& text) {
    return {{file.family, file.channelCount, file.controllerMode, file.firmwareNumber}, text, registerValues(file)};
}

std::vector<std::string> versionChanges(const std::string& fromText, const std::string& toText) {
    const SetupFileRead from = parseSetupFile(fromText);
    const SetupFileRead to = parseSetupFile(toText);
    // The from text is checked first, so when both texts fail to read, only its error is reported,
    // as a single line.
    for (const auto* read : {&from, &to})
        if (!read->file) return {"(a stored setup does not read: " + read->error + ")"};
    return setupDifferences(*from.file, *to.file);
}

namespace {

SetupShapeNumbers shapeNumbers(const SetupShape& shape) {
    // Only the four shape numbers are carried over for setupDifferences.
    return {shape.family, shape.channelCount, shape.controllerMode, shape.firmware};
}

std::vector<Assignment> assignments(const std::vector<RegisterValue>& values) {
    std::vector<Assignment> list;
    list.reserve(values.size());
    for (const auto& v : values) list.push_back({v.name, v.value});
    return list;
}

// The register keeps no interval table beside a version's values. A logger
// logging normally has the one normal table, so its intervals are told in
// words; a start-stop logger's table depends on the logger, so its intervals
// stay codes.
std::optional<WordsContext> intervalTableOf(const std::vector<Assignment>& values) {
    // Only ch0's memoryAction decides this. Exactly "0" gives the default WordsContext, while a
    // missing entry or any other value gives nothing, and the intervals stay codes.
    const auto memoryAction =
        std::find_if(values.begin(), values.end(), [](const Assignment& a) { return a.name == "ch0.memoryAction"; });
    if (memoryAction == values.end() || memoryAction->value != "0") return std::nullopt;
    return WordsContext{};
}

// "12,345"
std::string counted(int n) {
    std::string digits = std::to_string(n);
    // Commas are inserted from the right every three digits while the position stays above 0. For
    // 1234567, at=4 gives "1234,567" and at=1 gives "1,234,567"; for 123, nothing is inserted.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

}  // namespace

std::vector<std::string> versionValueChanges(const VersionValues& from, const VersionValues& to) {
    // Each side's interval table is judged from its own values. A version that switched memory
    // action can therefore word its intervals on one side and leave them as codes on the other.
    const auto before = assignments(from.values);
    const auto after = assignments(to.values);
    return setupDifferences(shapeNumbers(from.shape), before, shapeNumbers(to.shape), after, intervalTableOf(before),
                            intervalTableOf(after));
}

std::vector<HistoryLine> historyLines(const std::vector<VersionValues>& versions) {
    std::vector<HistoryLine> entries;
    // The first version gets no changes, and each later one is compared with the entry just before
    // it in the list.
    for (std::size_t i = 0; i < versions.size(); ++i)
        entries.push_back({versions[i].summary, i == 0 ? std::vector<std::string>{}
                                                       : versionValueChanges(versions[i - 1], versions[i])});
    return entries;
}

std::string commandsText(const VersionSummary& v) {
    // A read shows nothing, and a pending version shows only the sent count. Any other kind gives,
    // for example, 3 acknowledged of 4 sent with read-back as "3 of 4 commands acknowledged, read
    // back".
    if (v.kind == VersionKind::Read) return "";
    if (v.kind == VersionKind::Pending) return std::to_string(v.commandsSent) + " commands left pending";
    return std::to_string(v.commandsAcknowledged) + " of " + std::to_string(v.commandsSent) +
           " commands acknowledged" + (v.readBack ? ", read back" : ", not read back");
}

std::string sightingsText(const VersionSummary& v) {
    if (v.sightings == 0) return "";
    // The word is singular only for exactly 1, and counted adds the commas, so 12345 gives "read
    // again 12,345 times holding it, last ...".
    return "read again " + counted(v.sightings) + (v.sightings == 1 ? " time" : " times") + " holding it, last " +
           v.lastSighted;
}

nlohmann::json historyJson(const std::vector<HistoryLine>& entries) {
    nlohmann::json list = nlohmann::json::array();
    // An empty lastSighted is written as JSON null rather than "", and the kind is written as the
    // text versionKindText gives.
    for (const auto& [v, changes] : entries)
        list.push_back({{"number", v.number},
                        {"takenAt", v.takenAt},
                        {"kind", versionKindText(v.kind)},
                        {"identity", v.identity},
                        {"link", v.link},
                        {"login", v.login},
                        {"programVersion", v.programVersion},
                        {"commandsSent", v.commandsSent},
                        {"commandsAcknowledged", v.commandsAcknowledged},
                        {"readBack", v.readBack},
                        {"sightings", v.sightings},
                        {"lastSighted", v.lastSighted.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.lastSighted)},
                        {"changes", changes}});
    return list;
}

std::vector<std::vector<std::string>> historyTable(const std::vector<HistoryLine>& entries) {
    std::vector<std::vector<std::string>> rows{{"number", "taken at", "kind", "identity", "link", "login",
                                                "program version", "commands", "sightings", "last sighted", "changes"}};
    for (const auto& [v, changes] : entries) {
        std::string joined;
        // The changes are joined with LF between them and none trailing, so a cell holding two or
        // more changes gets quoted by csvText.
        for (const auto& line : changes) joined += (joined.empty() ? "" : "\n") + line;
        // The commands column comes from commandsText, so a read leaves it empty. Each row matches
        // the eleven heading fields in order.
        rows.push_back({std::to_string(v.number), v.takenAt, versionKindText(v.kind), v.identity, v.link, v.login,
                        v.programVersion, commandsText(v), std::to_string(v.sightings), v.lastSighted, joined});
    }
    return rows;
}

nlohmann::json loggersJson(const std::vector<LoggerSummary>& loggers) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& l : loggers)
        list.push_back({{"logger", l.identity},
                        {"lastSeen", l.lastSeen.empty() ? nlohmann::json(nullptr) : nlohmann::json(l.lastSeen)},
                        {"lastLink", l.lastLink},
                        {"versions", l.versions},
                        {"group", l.group}});
    return list;
}

std::vector<std::vector<std::string>> loggersTable(const std::vector<LoggerSummary>& loggers) {
    std::vector<std::vector<std::string>> rows{{"logger", "last seen", "last link", "versions", "group"}};
    for (const auto& l : loggers)
        rows.push_back({l.identity, l.lastSeen.empty() ? "never" : l.lastSeen, l.lastLink, std::to_string(l.versions),
                        l.group});
    return rows;
}

std::string csvText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) text += ',';
            const std::string& field = row[i];
            // A field free of comma, quote, CR and LF is written as it is. Any other field is
            // wrapped in quotes with each quote doubled, so say "hi" becomes "say ""hi""".
            if (field.find_first_of(",\"\r\n") == std::string::npos) {
                text += field;
                continue;
            }
            text += '"';
            for (char c : field) text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        }
        text += "\r\n";
    }
    return text;
}

std::string complianceSummary(const ComplianceReport& report, const std::string& notReadSince) {
    int neverRead = 0;
    // Never-read loggers are held inside report.differing but counted apart. For example, 100
    // entries with 3 never read give "97 differ, 3 never read".
    for (const auto& entry : report.differing) neverRead += entry.neverRead ? 1 : 0;
    const int differing = static_cast<int>(report.differing.size()) - neverRead;
    std::string text = counted(report.loggers) + (report.loggers == 1 ? " logger: " : " loggers: ") +
                       counted(report.matching) + " match, " + counted(differing) + " differ, ";
    // The never-read clause appears only when there is at least one such logger, while the
    // no-intended clause always appears, even at 0.
    if (neverRead) text += counted(neverRead) + " never read, ";
    const int without = static_cast<int>(report.noIntended.size());
    text += counted(without) + (without == 1 ? " has" : " have") + " no intended setup";
    // An empty date leaves this clause out, whatever report.notReadSince holds.
    if (!notReadSince.empty())
        text += ", " + counted(static_cast<int>(report.notReadSince.size())) + " not read since " + notReadSince;
    return text;
}

std::vector<std::string> complianceLines(const ComplianceEntry& entry) {
    std::vector<std::string> lines;
    // The register keeps no interval table with a difference: intervals stay codes.
    for (const auto& d : entry.differences)
        lines.push_back(differenceLine(d.name, d.read, d.intended, std::nullopt, std::nullopt));
    return lines;
}

namespace {

nlohmann::json optionalText(const std::optional<std::string>& text) {
    // An absent text becomes JSON null, so a missing read or intended value stays distinct from an
    // empty string.
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json complianceJson(const ComplianceReport& report) {
    nlohmann::json differing = nlohmann::json::array();
    for (const auto& entry : report.differing) {
        nlohmann::json values = nlohmann::json::array();
        for (const auto& d : entry.differences)
            values.push_back({{"name", d.name}, {"read", optionalText(d.read)}, {"intended", optionalText(d.intended)}});
        differing.push_back({{"logger", entry.identity},
                             {"group", entry.group},
                             {"lastSeen", entry.neverRead ? nlohmann::json(nullptr) : nlohmann::json(entry.lastSeen)},
                             {"differences", values}});
    }
    nlohmann::json stale = nlohmann::json::array();
    for (const auto& logger : report.notReadSince)
        stale.push_back({{"logger", logger.identity},
                         {"group", logger.group},
                         {"lastSeen", logger.lastSeen.empty() ? nlohmann::json(nullptr) : nlohmann::json(logger.lastSeen)}});
    nlohmann::json without = nlohmann::json::array();
    for (const auto& logger : report.noIntended) without.push_back({{"logger", logger.identity}, {"group", logger.group}});
    int neverRead = 0;
    for (const auto& entry : report.differing) neverRead += entry.neverRead ? 1 : 0;
    // This uses the same split as complianceSummary: differ excludes the never-read entries.
    const nlohmann::json summary = {{"loggers", report.loggers},
                                    {"match", report.matching},
                                    {"differ", static_cast<int>(report.differing.size()) - neverRead},
                                    {"neverRead", neverRead},
                                    {"noIntendedSetup", report.noIntended.size()},
                                    {"notReadSince", report.notReadSince.size()}};
    return {{"differing", differing}, {"notReadSince", stale}, {"noIntendedSetup", without}, {"summary", summary}};
}

bool isRegisterDate(const std::string& text) {
    // Length and dash positions are checked before the digits, so stoi only ever sees four or two
    // digits. For February 29th, 2024 passes, 1900 fails (it divides by 100 but not by 400), and
    // 2000 passes. A month outside 1 to 12 is rejected before days[month - 1] is read.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day <= days[month - 1];
}
