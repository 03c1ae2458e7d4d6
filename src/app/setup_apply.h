#pragma once

#include <string>
#include <vector>

#include "setup_file.h"
#include "setup_values.h"

// The shown setup a file is put into: the session's values and the shown
// records (each with its channel) through the pages' setters.
struct ApplyTarget {
    SettingTarget& target;
    std::vector<RecordPlace> places;  // every record the pages show
};

struct SetupApplied {
    // One line per reason the file does not fit; nothing was changed when
    // there is any.
    std::vector<std::string> refusals;
    // Every value of the file that was considered ("ch1.pulseValue"), with the
    // file's text: those set and those already equal.
    std::vector<Assignment> values;
};

// Puts the values of a setup file into the shown setup as edits, through the
// same setters as `set` and the pages, so their change flags rise and nothing
// is sent. The identity, location, meter total and clock trim of each record
// are left alone unless withOwnValues. A file that does not fit (another
// family, channel count or controller mode, a record that is not shown, a
// value this logger does not hold or refuses) changes nothing.
SetupApplied applySetupFile(const SetupFile& file, ApplyTarget& shown, bool withOwnValues);

// What a front end's changes came to before Send Command: nothing refused
// and every question answered Yes, or why nothing may be sent.
struct ChangesApplied {
    // Empty when the changes were taken; else the reasons, after `heading`
    // when there is a list of them (a file that does not fit).
    std::string heading;
    std::vector<std::string> refusals;
    // The file's values considered, to check they read back after the send.
    std::vector<Assignment> fileValues;
    // The settings as taken: words as their codes, numbers written plainly.
    std::vector<Assignment> settings;

    bool taken() const { return refusals.empty(); }
};

// The steps of `set` and `apply` before Send Command: a setup file (when
// given) into the shown setup, then each setting through the value table,
// then the dial-back and alarm dialogs' questions for the settings.
ChangesApplied applyChanges(const SetupFile* file, bool withOwnValues, const std::vector<Assignment>& settings,
                            ApplyTarget& shown, Prompter& prompter);

// The setup as it reads now, in the form of a setup file.
SetupFile currentSetup(const std::vector<RecordPlace>& places, const LoggerSetup& record0,
                       const LoggerWideSettings& wide);

// One line per value that does not read back as the file gave it:
// "ch1.pulseValue: 2.500 sent, 1.000 read back".
std::vector<std::string> valuesNotReadBack(const std::vector<Assignment>& values, const SetupFile& now);
