#pragma once

#include <string>

// `loggerconfig-cli diff A.json B.json`: prints one line per value that
// differs. Exit status 0 when the setups are equal, 1 when not, 2 when a file
// is not a setup file (one line on standard error says why).
int runSetupDiff(const std::string& from, const std::string& to);
