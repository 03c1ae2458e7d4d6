// Feeds outside text to the command line reader and the directory file reader:
// the first line is the command line, the rest is what any -V file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto newline = input.find('\n');
    const std::string line = input.substr(0, newline);
    const std::string file = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    const DirectoryDefaults defaults = defaultDirectories("/home/fuzz");
    const auto reader = [&file](const std::string&) -> FileText { return {file, {}}; };
    const CommandLine cl = parseArguments(splitCommandLine(line), defaults, reader);
    if (cl.unknownSwitch) (void)unknownSwitchMessage(cl.badArgument);

    DirectoryDefaults dirs = defaults;
    applyDirectoryFile(file, dirs);
    return 0;
}
