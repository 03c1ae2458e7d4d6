#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "file_status.h"

// Pending numbers name the files of a pending setup ("%05u.cmd" and so on).
namespace pending {

// Numbering stops here; with every number below taken this one is used.
constexpr unsigned NumberLimit = 50000;
constexpr unsigned FirstNumber = 2;
// Loggers below this firmware only take numbers whose low and high bytes share
// a set bit.
constexpr int SharedBitFirmware = 0x360;

// The number as "%05u": five digits, zero-padded, more when it has more.
std::string numberText(unsigned number);

// True when any file in the directories is named "<%05u>" or "<%05u>.<anything>".
// A directory that does not exist holds no number; one that exists but cannot
// be listed makes `status()` a failure, since its numbers cannot be known.
class NumbersInUse {
public:
    explicit NumbersInUse(const std::vector<std::string>& directories);
    bool contains(unsigned number) const;
    const FileStatus& status() const { return status_; }

private:
    std::set<std::string> stems_;
    FileStatus status_;
};

// The first free number from 2 on (with the shared-bit rule for old
// firmware), or 50000 when every lower number is taken. Nothing when 50000 is
// taken as well, so that a pending setup never replaces another one's files.
std::optional<unsigned> allocateNumber(int firmwareNumber,
                                       const std::function<bool(unsigned)>& inUse);

}  // namespace pending
