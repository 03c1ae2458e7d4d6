#pragma once

#include <ostream>
#include <string>
#include <vector>

// A serial device of this machine as `loggerconfig-cli ports` lists it.
struct SerialDevice {
    std::string path;      // /dev/ttyUSB0
    std::string stableName;  // its /dev/serial/by-id link, when it has one
    bool usable = false;   // this user may open it for reading and writing
    std::string advice;    // when not: what would help (the group to join), if anything
};

// The serial devices below `devDir` that are backed by hardware (those the
// kernel lists under `sysTtyDir` with a device), in name order.
std::vector<SerialDevice> serialDevices(const std::string& devDir = "/dev",
                                        const std::string& sysTtyDir = "/sys/class/tty");

// `ports`: one line per device; a note when there is none. Exit status 0.
int listPorts(std::ostream& out);
