/*
 * Formats pending numbers as file stems, gathers the stems already present in a set of
 * directories, and searches upward for the first number not in use. NumbersInUse is built once and
 * its contains is passed to allocateNumber as the test.
 */
#include "pending_numbers.h"

#include <dirent.h>

#include <cerrno>
#include <cstdio>

namespace pending {

std::string numberText(unsigned number) {
    char text[16];
    // 7 gives "00007"; 123456 gives "123456".
    std::snprintf(text, sizeof text, "%05u", number);
    return text;
}

NumbersInUse::NumbersInUse(const std::vector<std::string>& directories) {
    for (const std::string& dir : directories) {
        DIR* stream = ::opendir(dir.c_str());
        if (stream == nullptr) {
            // A missing directory is skipped and holds no numbers.
            if (errno == ENOENT) continue;
            status_ = FileStatus::fromErrno(dir, errno, FileStatus::Action::Read);
            return;
        }
        // readdir returns null both at the end and on an error; only an error changes errno, so it
        // is reset first.
        errno = 0;
        while (const dirent* entry = ::readdir(stream)) {
            const std::string name = entry->d_name;
            // The stem ends at the first dot: "00007.cmd.bak" gives "00007", and "." and ".." give
            // an empty stem that matches no number.
            stems_.insert(name.substr(0, name.find('.')));
        }
        const int error = errno;
        ::closedir(stream);
        if (error != 0) {
            status_ = FileStatus::fromErrno(dir, error, FileStatus::Action::Read);
            return;
        }
    }
}

bool NumbersInUse::contains(unsigned number) const {
    return stems_.count(numberText(number)) != 0;
}

namespace {

// 257 (0x0101) shares bit 0 between its bytes; every number below 256 has a zero high byte and
// never qualifies.
bool bytesShareABit(unsigned n) { return (n & (n >> 8)) != 0; }

}  // namespace

std::optional<unsigned> allocateNumber(int firmwareNumber,
                                       const std::function<bool(unsigned)>& inUse) {
    unsigned n = FirstNumber;
    while (n < NumberLimit) {
        if (firmwareNumber < SharedBitFirmware)
            while (!bytesShareABit(n)) ++n;
        if (!inUse(n)) return n;
        ++n;
    }
    // The limit itself is tried without the shared-bit rule.
    if (inUse(NumberLimit)) return std::nullopt;
    return NumberLimit;
}

}  // namespace pending
