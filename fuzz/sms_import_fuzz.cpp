// Feeds arbitrary text to the reader of "sms-imp.txt".
#include <cstddef>
#include <cstdint>
#include <string>

#include "sms_directories.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SmsDirectories dirs{"delay", "receipt"};
    applySmsImportText(std::string(reinterpret_cast<const char*>(data), size), dirs);
    // A directory is never emptied and never holds a line end.
    if (dirs.delay.empty() || dirs.receipt.empty()) __builtin_trap();
    if (dirs.delay.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    return 0;
}
