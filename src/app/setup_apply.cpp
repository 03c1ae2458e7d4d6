/*
 * Applies a setup file or a list of settings to the shown logger setup, and builds a setup file
 * from it. applySetupFile checks the file's family, channel count and controller mode against
 * record 0, then sets each value on copies of the records and logger-wide data. It writes the
 * copies back only when nothing was refused. applyChanges applies the file first, then each
 * setting in order, stopping at the first refusal, and finally asks the dialog questions.
 * currentSetup lists the shown values as a file, and valuesNotReadBack compares sent values with
 * such a file.
 */
#include "setup_apply.h"

#include <algorithm>
#include <iterator>

#include "entry_checks.h"
#include "shown_setup.h"
#include "value_descriptions.h"

namespace {

// For example, channel 1 and "pulseValue" give "ch1.pulseValue".
std::string prefixed(int channel, const std::string& name) { return "ch" + std::to_string(channel) + "." + name; }

std::string familyWords(int family) {
    // Only MultiChannelFamily gets its own words; any other family is named by its number.
    constexpr int MultiChannelFamily = 23;
    return family == MultiChannelFamily ? "a multi-channel logger"
                                        : "a single-channel logger (family " + std::to_string(family) + ")";
}

// 1 gives "1 channel", 4 gives "4 channels".
std::string channelWords(int count) { return std::to_string(count) + (count == 1 ? " channel" : " channels"); }

std::string controllerWords(int mode) {
    return mode == 0 ? "no pressure controller" : "a pressure controller in mode " + std::to_string(mode);
}

// Refusals in the words of the logger's kind, not its codes.
void checkShape(const SetupFile& file, const LoggerSetup& record0, std::vector<std::string>& refusals) {
    // All three checks run, so a file that differs in several ways gets one refusal for each.
    const int family = loggerFamily(record0);
    if (file.family != family)
        refusals.push_back("the file is of " + familyWords(file.family) + ", this logger is " + familyWords(family));
    if (file.channelCount != record0.channelCount())
        refusals.push_back("the file is of a logger with " + channelWords(file.channelCount) + ", this logger has " +
                           channelWords(record0.channelCount()));
    if (file.controllerMode != record0.controllerMode())
        refusals.push_back("the file is of a logger with " + controllerWords(file.controllerMode) +
                           ", this logger has " + controllerWords(record0.controllerMode()));
}

// The place in a copy that stands where `original` stood.
RecordPlace placeIn(const RecordPlace& original, const LoggerSetup* base, std::vector<LoggerSetup>& copy) {
    // The record pointer is moved by its offset from base: a place at target.records[2] maps to
    // &copy[2]. original.record must point into the array that starts at base.
    return {original.channel, &copy[std::size_t(original.record - base)], original.controller};
}

const RecordPlace* findPlace(const std::vector<RecordPlace>& places, const SetupFileRecord& record) {
    // Both the index and the controller must match. The first match is used, and null is returned
    // when the file names a record that is not shown.
    auto it = std::find_if(places.begin(), places.end(), [&](const RecordPlace& p) {
        return p.channel == record.index && p.controller == record.controller;
    });
    return it == places.end() ? nullptr : &*it;
}

// Sets one value on the working copy when it differs; a reason when it cannot.
template <typename Get, typename Set>
void putValue(const std::string& name, const std::string& text, Get get, Set set,
              std::vector<std::string>& refusals, std::vector<Assignment>& values) {
    // An empty getter result means the value is not known here. A value equal to the current one
    // skips the setter but is still listed. A setter that returns a reason adds a refusal, and the
    // value is not listed.
    const auto now = get();
    if (!now) {
        refusals.push_back(printableText(name) + ": this logger does not hold this value, or it was not read");
        return;
    }
    if (!sameValue(*now, text)) {
        if (auto reason = set()) {
            refusals.push_back(printableText(name) + ": " + *reason);
            return;
        }
    }
    values.push_back({name, text});
}

}  // namespace

SetupApplied applySetupFile(const SetupFile& file, ApplyTarget& shown, bool withOwnValues) {
    SetupApplied result;
    SettingTarget& target = shown.target;
    checkShape(file, target.records[0], result.refusals);
    // A shape refusal returns before any value is tried, with no values listed.
    if (!result.refusals.empty()) return result;

    // The values go into copies first, so a file that does not fit leaves the
    // shown setup as it was.
    SessionData data = target.data;
    std::vector<LoggerSetup> records(target.records, target.records + target.recordCount);
    // Getters read from the copies that the setters write into, so each value is checked against
    // the ones set before it from the same file.
    SettingTarget work{data, records.data(), target.recordCount, target.host, target.archiveMode};
    for (const auto& fileRecord : file.records) {
        const RecordPlace* original = findPlace(shown.places, fileRecord);
        if (!original) {
            // The loop goes on, so a single pass collects every problem in the file.
            result.refusals.push_back("record " + std::to_string(fileRecord.index) + " of the file is not shown here");
            continue;
        }
        const RecordPlace place = placeIn(*original, target.records, records);
        for (const auto& value : fileRecord.values) {
            // Own values are skipped entirely unless withOwnValues is set.
            if (!withOwnValues && isOwnValue(value.name)) continue;
            putValue(
                prefixed(place.channel, value.name), value.value,
                [&] { return recordValue(value.name, *place.record, place.channel, records[0], data.wide); },
                [&] { return setRecordValue(value, place, work); }, result.refusals, result.values);
        }
    }
    for (const auto& value : file.loggerWide)
        putValue(
            value.name, value.value, [&] { return loggerWideValue(value.name, records[0], data.wide); },
            [&] { return setLoggerWideValue(value, records[0], data.wide); }, result.refusals, result.values);
    if (!result.refusals.empty()) {
        // Clearing the values means the caller gets either a full list of applied values or
        // refusals with nothing applied.
        result.values.clear();
        return result;
    }
    // Only the logger-wide part of the copied SessionData is written back; the records are copied
    // back whole.
    target.data.wide = data.wide;
    std::copy(records.begin(), records.end(), target.records);
    return result;
}

ChangesApplied applyChanges(const SetupFile* file, bool withOwnValues, const std::vector<Assignment>& settings,
                            ApplyTarget& shown, Prompter& prompter) {
    ChangesApplied applied;
    if (file) {
        SetupApplied fromFile = applySetupFile(*file, shown, withOwnValues);
        // A file that does not fit ends the call before any setting is applied.
        if (!fromFile.refusals.empty()) {
            applied.heading = "the setup file does not fit this logger; nothing was sent:";
            applied.refusals = std::move(fromFile.refusals);
            return applied;
        }
        applied.fileValues = std::move(fromFile.values);
    }
    for (const auto& setting : settings) {
        // In the table's form under the interval table the settings before it left.
        const Assignment entered{setting.name,
                                 enteredText(setting.name, setting.value, wordsContext(shown.target.data.wide)).text};
        // The first refused setting ends the loop. Settings before it stay applied to the shown
        // target and are listed in applied.settings, unlike the file path, which leaves nothing
        // applied.
        if (auto refused = applySetting(entered, shown.target)) {
            applied.refusals = {*refused};
            return applied;
        }
        applied.settings.push_back(entered);
    }
    // Reached only when every setting was applied. The questions are given the settings as passed
    // in, not their entered form.
    if (auto refused = askDialogQuestions(settings, shown.target, prompter)) applied.refusals = {*refused};
    return applied;
}

SetupFile currentSetup(const std::vector<RecordPlace>& places, const LoggerSetup& record0,
                       const LoggerWideSettings& wide) {
    SetupFile file;
    file.family = loggerFamily(record0);
    file.channelCount = record0.channelCount();
    file.controllerMode = record0.controllerMode();
    file.firmwareNumber = record0.firmwareNumber(wide);
    for (const auto& place : places)
        file.records.push_back(
            {place.channel, place.controller, recordValues(*place.record, place.channel, place.controller, record0, wide)});
    file.loggerWide = loggerWideValues(record0, wide);
    return file;
}

std::vector<std::string> valuesNotReadBack(const std::vector<Assignment>& values, const SetupFile& now) {
    const auto current = flatValues(now);
    std::vector<std::string> lines;
    for (const auto& value : values) {
        auto it = std::find_if(current.begin(), current.end(), [&](const Assignment& v) { return v.name == value.name; });
        // The first flattened value with the same name is compared. A sent "5" read back as "6"
        // gives a line such as name: "5" sent, "6" read back. When no value has that name, the
        // line ends with nothing read back.
        const std::string readBack = it == current.end() ? "nothing" : "\"" + printableExcerpt(it->value) + "\"";
        if (it == current.end() || !sameValue(it->value, value.value))
            lines.push_back(printableText(value.name) + ": \"" + printableExcerpt(value.value) + "\" sent, " + readBack +
                            " read back");
    }
    return lines;
}
