/*
 * Builds the viewer's path and argument vector from the archive and the settings that changed. A
 * logging-interval list entry is turned into seconds through a 24-entry table.
 */
#include "viewer_command.h"

#include <array>

#include "safe_file.h"

namespace {

constexpr const char* ViewerProgramName = "TOLMERA.EXE";

// Seconds of list entries 0..23; entries 8..23 beyond the table's own values are 1.
constexpr std::array<int, 24> IntervalSeconds = {
    1, 5, 10, 30, 60, 300, 900, 3600,  // normal intervals
    1, 1, 1, 1, 5, 10, 30, 60,         // start-stop intervals
    1, 1, 1, 1, 1, 1, 1, 1,            // fastest start-stop intervals
};

}  // namespace

std::string viewerProgramPath(const std::string& programDir) {
    return joinPath(programDir, ViewerProgramName);
}

int viewerIntervalSeconds(int listEntry) {
    // A negative entry counts as entry 0 and gives 1 second; entries past 23 give 0.
    if (listEntry < 0) listEntry = 0;
    if (listEntry >= static_cast<int>(IntervalSeconds.size())) return 0;
    return IntervalSeconds[static_cast<std::size_t>(listEntry)];
}

std::vector<std::string> viewerArguments(const std::string& programDir,
                                         const std::string& archivePath,
                                         const ViewerSettings& settings) {
    // The archive argument always follows the program. Each optional flag is added only when its
    // setting is present, in the order L, I, P, M.
    std::vector<std::string> args{viewerProgramPath(programDir), "-F" + archivePath};
    if (settings.location) args.push_back("-L" + *settings.location);
    if (settings.identity) args.push_back("-I" + *settings.identity);
    // Example: a divisor of 100 becomes the single argument "-P100".
    if (settings.pulseDivisor) args.push_back("-P" + std::to_string(*settings.pulseDivisor));
    if (settings.loggingIntervalEntry)
        args.push_back("-M" + std::to_string(viewerIntervalSeconds(*settings.loggingIntervalEntry)));
    return args;
}
