#pragma once

#include <array>
#include <string>

// Maps the port numbers of the command line (COM0..COM11) to device paths.
// Entry n defaults to /dev/ttyS<n-1>; COM0 names no device. The directory
// file may map a number to any device with a line "COM<n>=<device>".
class PortTable {
public:
    static constexpr int PortCount = 12;

    PortTable();

    // The device of port n, or an empty text when n names none.
    const std::string& deviceFor(int index) const;

    // Takes one key/value pair of the directory file. A key "COM<n>"
    // (any case, n in 1..11) with a non-empty value maps port n and the
    // result is true; any other pair is left alone and the result is false.
    bool applyDirectoryEntry(const std::string& key, const std::string& value);

private:
    std::array<std::string, PortCount> devices_;
};
