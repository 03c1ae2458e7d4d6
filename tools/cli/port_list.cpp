/*
 * Lists the machine's hardware serial ports by walking the kernel's tty class directory. It keeps
 * names with a serial prefix that have a device behind them and a node under the device directory.
 * It attaches any by-id link that resolves to the same node and checks read and write access.
 * listPorts prints the list, sorted by path, with one tab-separated line per device.
 */
#include "port_list.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli_options.h"
#include "serial_port.h"

namespace fs = std::filesystem;

namespace {

// Device nodes that serial heads and modems come up as.
bool serialName(const std::string& name) {
    // A prefix match: "ttyUSB0" and "ttyS1" pass, "tty1" and "pts0" do not.
    for (const char* stem : {"ttyS", "ttyUSB", "ttyACM", "ttyAMA", "rfcomm"})
        if (name.rfind(stem, 0) == 0) return true;
    return false;
}

// The /dev/serial/by-id links by the device they point at.
std::vector<std::pair<std::string, std::string>> stableNames(const std::string& devDir) {
    std::vector<std::pair<std::string, std::string>> names;
    std::error_code error;
    // With an error code the loop yields nothing when the by-id directory is missing, and every
    // device then has no stable name.
    for (const auto& entry : fs::directory_iterator(devDir + "/serial/by-id", error)) {
        const auto target = fs::canonical(entry.path(), error);
        // A link that cannot be resolved is skipped; each pair holds the target path first and the
        // link path second.
        if (!error) names.emplace_back(target.string(), entry.path().string());
    }
    return names;
}

}  // namespace

std::vector<SerialDevice> serialDevices(const std::string& devDir, const std::string& sysTtyDir) {
    const auto stable = stableNames(devDir);
    std::vector<SerialDevice> devices;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(sysTtyDir, error)) {
        const std::string name = entry.path().filename().string();
        // A tty without a device behind it is a console or a pseudo-terminal.
        if (!serialName(name) || !fs::exists(entry.path() / "device", error)) continue;
        SerialDevice device;
        device.path = devDir + "/" + name;
        // A device the kernel knows but with no node under devDir is left out.
        if (!fs::exists(device.path, error)) continue;
        // The device path is resolved like the links, so /dev/ttyUSB0 matches a link whose target
        // resolves to /dev/ttyUSB0.
        const auto link = std::find_if(stable.begin(), stable.end(), [&](const auto& s) {
            return s.first == fs::weakly_canonical(device.path, error).string();
        });
        if (link != stable.end()) device.stableName = link->second;
        // access() checks this process's real user, for both read and write.
        device.usable = ::access(device.path.c_str(), R_OK | W_OK) == 0;
        if (!device.usable) device.advice = groupAccessAdvice(device.path);
        devices.push_back(std::move(device));
    }
    std::sort(devices.begin(), devices.end(),
              [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; });
    return devices;
}

int listPorts(std::ostream& out) {
    const auto devices = serialDevices();
    // The note is printed when nothing is found; the exit status is Done either way.
    if (devices.empty()) out << "no serial devices found (a pseudo-terminal is never listed: give its path to -C)\n";
    for (const auto& d : devices) {
        out << d.path;
        if (!d.stableName.empty()) out << "\t" << d.stableName;
        out << "\t" << (d.usable ? "may be opened" : "no access");
        if (!d.advice.empty()) out << " (" << d.advice << ")";
        out << "\n";
    }
    out.flush();
    return exit_status::Done;
}
