/*
 * Reads both setup files and stops with status 2 at the first one that cannot be read. Otherwise
 * it prints each difference line and returns 0 when there are none and 1 when there are some.
 */
#include "setup_diff.h"

#include <iostream>

#include "setup_file.h"

int runSetupDiff(const std::string& from, const std::string& to) {
    enum { Equal = 0, Different = 1, BadFile = 2 };
    const SetupFileRead a = readSetupFile(from);
    const SetupFileRead b = readSetupFile(to);
    // The first file is checked before the second, so at most one error line is written.
    for (const auto* read : {&a, &b})
        if (!read->file) {
            std::cerr << "loggerconfig-cli: " << read->error << std::endl;
            return BadFile;
        }
    const auto lines = setupDifferences(*a.file, *b.file);
    for (const auto& line : lines) std::cout << line << "\n";
    std::cout.flush();
    return lines.empty() ? Equal : Different;
}
