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

// The places of the shown records of an online logger (the controller record
// is channel 3), or of the single record of an offline setup.
template <typename Records>
std::vector<RecordPlace> onlinePlaces(Records& records, int controllerIndex) {
    std::vector<RecordPlace> places;
    for (const auto& shown : shownRecords(records, controllerIndex))
        places.push_back({shown.index, &records[std::size_t(shown.index)], shown.controller});
    return places;
}
std::vector<RecordPlace> offlinePlaces(LoggerSetup& record, const LoggerWideSettings& wide);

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

// The setup as it reads now, in the form of a setup file.
SetupFile currentSetup(const std::vector<RecordPlace>& places, const LoggerSetup& record0,
                       const LoggerWideSettings& wide);

// One line per value that does not read back as the file gave it:
// "ch1.pulseValue: 2.500 sent, 1.000 read back".
std::vector<std::string> valuesNotReadBack(const std::vector<Assignment>& values, const SetupFile& now);
