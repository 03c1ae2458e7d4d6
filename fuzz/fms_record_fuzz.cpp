// Feeds arbitrary bytes to the record-file reader and everything that reads
// the record: pending number, telephone number, setup lines.
#include <cstddef>
#include <cstdint>

#include "command_file.h"
#include "fms_record.h"
#include "logger_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FmsRecord record;
    record.assign(data, size);
    const unsigned number = record.pendingNumber();
    const std::string text = command_file::fileText(record.telephoneNumber(), number, {"C0406"});
    LoggerSetup setup;
    record.loadSetupInto(setup);
    for (int line = 0; line < FmsRecord::SetupLines; ++line) (void)record.setupLineHex(line);
    record.storeSetup(setup);
    if (number > 0xFFFF || text.size() < 8) __builtin_trap();
    return 0;
}
