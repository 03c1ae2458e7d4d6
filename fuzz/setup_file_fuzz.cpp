// Feeds outside text to the setup file reader, as `apply`, `diff` and the
// window's Load Setup get it. A refusal is one short line with no control
// character; a setup that is read differs from itself in nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "setup_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SetupFileRead read = parseSetupFile(text);
    if (!read.file) {
        constexpr std::size_t LongestError = 400;
        if (read.error.empty() || read.error.size() > LongestError) std::abort();
        for (const char c : read.error)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        return 0;
    }
    if (!setupDifferences(*read.file, *read.file).empty()) std::abort();
    for (const auto& line : setupDifferences(SetupFile{}, *read.file))
        if (line.find('\n') != std::string::npos) std::abort();
    return 0;
}
