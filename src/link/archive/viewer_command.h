#pragma once

#include <optional>
#include <string>
#include <vector>

// The changed settings that archive mode hands to the viewer program.
struct ViewerSettings {
    std::optional<std::string> location;     // when the location changed
    std::optional<std::string> identity;     // when the identity changed
    std::optional<long> pulseDivisor;        // when the pulse scale changed
    std::optional<int> loggingIntervalEntry; // entry of the 24-entry interval list,
                                             // when the logging interval changed
};

// The viewer program in the program directory.
std::string viewerProgramPath(const std::string& programDir);

// Seconds of an entry of the 24-entry interval list as the viewer counts them:
// 1, 5, 10, 30, 60, 300, 900, 3600 for the normal intervals, 1..60 for the
// start-stop ones it knows, 1 for the others and 0 beyond the list.
int viewerIntervalSeconds(int listEntry);

// The viewer's argument vector: the program, "-F<archive>", then "-L<location>",
// "-I<identity>", "-P<divisor>", "-M<seconds>" for what changed. Each argument
// reaches the viewer whole, blanks and quotes included; no shell reads it.
std::vector<std::string> viewerArguments(const std::string& programDir,
                                         const std::string& archivePath,
                                         const ViewerSettings& settings);
