/*
 * Holds one device path for each port number. The constructor fills in serial-device defaults, and
 * directory-file pairs can replace them entry by entry. Numbers out of range get a shared empty
 * string.
 */
#include "port_table.h"

#include <cctype>

namespace {

const std::string NoDevice;

// "COM<n>" in any case with n a decimal number in 1..PortCount-1, else -1.
int portNumberOfKey(const std::string& key) {
    // Only "COM" plus one or two digits passes: "com10" gives 10, "COM01" gives 1, and "COM0" and
    // "COM12" fail the range test.
    if (key.size() < 4 || key.size() > 5) return -1;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(key[i])) != "COM"[i]) return -1;
    }
    int number = 0;
    for (std::size_t i = 3; i < key.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(key[i]))) return -1;
        number = number * 10 + (key[i] - '0');
    }
    return number >= 1 && number < PortTable::PortCount ? number : -1;
}

}  // namespace

PortTable::PortTable() {
    // Entry 0 keeps its empty string, so port 0 names no device.
    for (int n = 1; n < PortCount; ++n) devices_[n] = "/dev/ttyS" + std::to_string(n - 1);
}

const std::string& PortTable::deviceFor(int index) const {
    if (index < 0 || index >= PortCount) return NoDevice;
    return devices_[index];
}

bool PortTable::applyDirectoryEntry(const std::string& key, const std::string& value) {
    const int number = portNumberOfKey(key);
    // An empty value is refused and leaves the default in place.
    if (number < 0 || value.empty()) return false;
    devices_[number] = value;
    return true;
}
