// The round trip through loggerconfig-cli against the simulated logger: a send
// with nothing changed leaves the logger's stored setup byte for byte as it
// was, and a changed value reads back as entered while every byte outside
// that value's own places stays as it was. Runs over every sample logger and
// over loggers generated from a seed (ROUNDTRIP_SEED overrides the default).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "run_program.h"
#include "sim_process.h"
#include "stored_setup.h"

using nlohmann::json;

namespace {

using stored_setup::AllSlots;
using stored_setup::changesOutside;
using stored_setup::ControllerSlot;
using stored_setup::overlaps;
using stored_setup::Place;

struct Edit {
    std::vector<std::string> assignments;  // NAME=VALUE for `set`
    std::vector<Place> places;
    // Checks the setup printed after the send: empty when the value reads
    // back; none for a value the logger never reports.
    std::function<std::string(const json&)> readBack;
    std::string what;
    // Places of a value that must go out with this one, entered the same in
    // every edit that carries it (the controller's target, the alarm number):
    // they may change, but do not keep edits apart.
    std::vector<Place> shared = {};
    std::set<std::string> entries = {};  // memory rows ("memory 0650") the value lives in
    // Checks the logger's stored bytes of a value it never reports.
    std::function<std::string(const stored_setup::Stored&)> stored = {};
    // Numbers of a record ({record, name}) that read as they did before the
    // send, to their shown resolution: what a change must not move.
    std::vector<std::pair<int, std::string>> kept = {};
};

// ---- the loggers ----

struct Logger {
    std::string name;
    std::string setupText;  // an .ini the simulator loads
};

void PrintTo(const Logger& logger, std::ostream* out) { *out << logger.name; }

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const Samples[] = {
    "controller_all_blocks.ini", "controller_fw665.ini", "controller_mode1.ini", "controller_mode2.ini",
    "multi_3ch_all_blocks.ini", "multi_3ch_controller_all_blocks.ini", "multi_4ch.ini", "multi_fw665.ini",
    "multi_fw852.ini", "multi_fw853.ini", "multi_fw860.ini", "multi_fw867.ini", "multi_fw870.ini",
    "multi_fw950.ini", "single_channel.ini",
};

std::string hexBytes(const std::vector<int>& bytes) {
    std::string text;
    char pair[4];
    for (int b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x ", b & 0xFF);
        text += pair;
    }
    return text;
}

// Firmware numbers either side of each rule's threshold.
const int MultiFirmware[] = {665, 666, 848, 849, 852, 853, 864, 865, 872, 873, 921, 922};
const int SingleFirmware[] = {520, 665, 666, 849, 850};
constexpr int GeneratedCount = 8;

unsigned seed() {
    const char* text = std::getenv("ROUNDTRIP_SEED");
    return text != nullptr ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 13u;
}

// A logger drawn from the seed: family, firmware, channels, controller mode,
// alarms armed or not, and alarm profiles filled.
Logger generated(int index) {
    std::mt19937 random(seed() * 7919u + static_cast<unsigned>(index));
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const bool multi = index % 4 != 3;
    std::ostringstream ini;
    ini << "[logger]\n";
    int firmware = 0;
    if (multi) {
        firmware = MultiFirmware[pick(0, std::size(MultiFirmware) - 1)];
        const int controller = pick(0, 2);
        const int channels = controller != 0 ? pick(1, 2) : pick(1, firmware <= 852 ? 4 : 3);
        ini << "family = multi\nchannels = " << channels << "\ncontroller = " << controller << "\n";
    } else {
        firmware = SingleFirmware[pick(0, std::size(SingleFirmware) - 1)];
        ini << "family = single\n";
    }
    char id[8];
    std::snprintf(id, sizeof id, "RG%04X", 0x4000 + index * 16);
    ini << "firmware = " << firmware << "\nid = " << id << "\nlocation = Generated " << index << "\n";
    if (index % 3 == 1) {
        // The calibration this program's defaults write (K 3072, T0 257: T0 +
        // K is not the converter's 4092), with the zero count of 4 mA.
        ini << "line 3 = 0c 00 30 00 00 01 01 0c 00 30 00 00\nat 1:12 = 03 67\n";
    } else {
        // A 4-20 mA calibration that spans the converter (T0 + K = 4092), with
        // the zero count a 5 mA offset gives and a 100 m range.
        ini << "line 3 = 0c cc 39 90 00 03 30 0c cc 39 90 00\nat 1:12 = 06 63\n";
    }
    // Every other one measures depth, with a flow conversion of 1.5 m3/mm.
    if (index % 2 == 1) ini << "at 4:3 = 05\nat 13:2 = 05 dc\n";
    // A hub flag and one random hour, on firmware that has a hub.
    if (firmware > 873 && index % 3 == 0) ini << "at 9:11 = 21\n";
    // The last one keeps the image's clock, whose date (all zero) is invalid.
    if (index == GeneratedCount - 1) ini << "clock = image\n";
    if (pick(0, 1) == 1) {
        // Both alarms armed: limits, delays, mode bits and the alarm number.
        ini << "at 5:4 = " << hexBytes({multi ? 0x08 : 0x00}) << "\n";
        ini << "at 5:6 = " << hexBytes({pick(1, 15), pick(0, 255), 0, pick(1, 200), pick(1, 9), 0, 0x04, pick(0, 255)})
            << "\n";
        ini << "at 6:2 = " << hexBytes({0x01, pick(0, 255), pick(1, 9)}) << "\n";
        ini << "at 6:5 = 30 37 37 30 30 39 30 30 " << hexBytes({0x30 + pick(0, 9)}) << "\n";
    } else {
        // No alarm number, so both alarms read as off; the stored mode bits
        // would read as armed once a number makes them count.
        ini << "at 5:4 = 40\nat 5:11 = 20\nat 6:5 = 00\n";
    }
    if (firmware > 872 && firmware <= 921) {
        std::vector<int> profile;
        for (int i = 0; i < 480; ++i) profile.push_back(pick(0, 3) == 0 ? 0xFF : pick(0, 255));
        ini << "[memory]\n0400 = " << hexBytes(profile) << "\n";
    }
    return {"generated" + std::to_string(index), ini.str()};
}

std::vector<Logger> loggers() {
    std::vector<Logger> all;
    for (const char* name : Samples)
        all.push_back({std::string(name).substr(0, std::string(name).find('.')),
                       readFile(std::string(LOGGER_SAMPLES_DIR) + "/" + name)});
    for (int i = 0; i < GeneratedCount; ++i) all.push_back(generated(i));
    return all;
}

// ---- the values `set` changes, with their places ----

// A value this logger does not hold, or holds locked: `set` refuses it by
// name with the reason, and nothing is sent.
struct Refusal {
    std::string assignment;  // NAME=VALUE
    std::string reason;      // a part of the refusal's text
};

std::string prefix(int index) { return "ch" + std::to_string(index) + "."; }

using Check = std::function<std::string(const json&)>;

const json& recordAt(const json& setup, int index) {
    static const json none;
    for (const auto& r : setup["records"])
        if (r["index"] == index) return r;
    return none;
}

// A record's value as `set` takes it, from the setup printed after the send.
Check expectSetting(int index, std::string name, std::string value) {
    return [index, name, value](const json& setup) -> std::string {
        const json& got = recordAt(setup, index)["settings"][name];
        return got == value ? "" : prefix(index) + name + " reads " + got.dump() + ", entered \"" + value + "\"";
    };
}

Check expectWideSetting(std::string name, std::string value) {
    return [name, value](const json& setup) -> std::string {
        const json& got = setup["settings"][name];
        return got == value ? "" : name + " reads " + got.dump() + ", entered \"" + value + "\"";
    };
}

// A number shown to a resolution: it reads back within `tolerance`.
Check expectNear(int index, std::string name, double value, double tolerance) {
    return [index, name, value, tolerance](const json& setup) -> std::string {
        const json& got = recordAt(setup, index)["settings"][name];
        if (got.is_string() && std::fabs(std::strtod(got.get<std::string>().c_str(), nullptr) - value) <= tolerance)
            return "";
        return prefix(index) + name + " reads " + got.dump() + ", expected " + std::to_string(value);
    };
}

std::function<std::string(const json&)> expectRecord(int index, std::string key, json value) {
    return [index, key, value](const json& setup) -> std::string {
        const json& got = recordAt(setup, index)[key];
        return got == value ? "" : key + " of record " + std::to_string(index) + " reads " + got.dump();
    };
}

std::function<std::string(const json&)> expectWide(std::string key, json value) {
    return [key, value](const json& setup) -> std::string {
        const json& got = setup["loggerWide"][key];
        return got == value ? "" : key + " reads " + got.dump() + ", entered " + value.dump();
    };
}

Check both(Check a, Check b) {
    if (!a) return b;
    return [a, b](const json& setup) { return a(setup) + b(setup); };
}

// Image byte (line, byte) of a record as the front end prints it.
int imageByte(const json& record, int line, int byte) {
    return std::stoi(record["image"][static_cast<std::size_t>(line)].get<std::string>().substr(2 * byte, 2), nullptr, 16);
}

// The logger's clock date (line 0 bytes 5..7) is one a calendar has: when it
// is not, the first send sets the logger's clock.
bool validClockDate(const json& record0) {
    const int day = imageByte(record0, 0, 5), month = imageByte(record0, 0, 6), year = imageByte(record0, 0, 7);
    return day >= 1 && day <= 31 && month >= 1 && month <= 12 && (year <= 37 || (year >= 71 && year <= 99));
}

// Start now: the logging start is the logger's own time (plus 70 s in
// start-stop mode), so it lies within two minutes of the clock the re-read
// reports, on the same date. A logger whose clock date is invalid has its
// clock set from the PC in the same send, and starts at that time.
std::string startsAtLoggersTime(const json& setup) {
    const json& r0 = recordAt(setup, 0);
    char date[16], time[16];
    int clockMinute = imageByte(r0, 0, 3) * 60 + imageByte(r0, 0, 2);
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", imageByte(r0, 0, 5), imageByte(r0, 0, 6), imageByte(r0, 0, 7));
    if (!validClockDate(r0)) {
        const std::time_t now = std::time(nullptr);
        std::tm pc{};
        localtime_r(&now, &pc);
        clockMinute = pc.tm_hour * 60 + pc.tm_min;
        std::strftime(date, sizeof date, "%d/%m/%y", &pc);
    }
    const std::string start = setup["loggerWide"]["startTimeText"];
    const int startMinute = std::stoi(start.substr(0, 2)) * 60 + std::stoi(start.substr(3, 2));
    std::snprintf(time, sizeof time, "%02d:%02d", clockMinute / 60, clockMinute % 60);
    if (setup["loggerWide"]["startDate"] != date || clockMinute - startMinute > 2 || startMinute - clockMinute > 2)
        return "start " + start + " " + setup["loggerWide"]["startDate"].get<std::string>() + ", logger clock " +
               time + " " + date;
    return "";
}

// Two letters and four hex digits, different for every record and from what
// the logger holds.
std::string newIdentity(int index) { return "RT00A" + std::to_string(index); }

// What the logger is, as the read shows it.
struct LoggerShape {
    bool multi;
    int firmware;
    int channelBits;  // line 4 byte 5 of the multi-channel family
    bool profiling;
    std::string alarmNumber;
};

LoggerShape shapeOf(const json& setup) {
    const json& r0 = recordAt(setup, 0);
    return {setup["loggerWide"]["firmwareA"].get<int>() != 0, setup["firmwareNumber"].get<int>(),
            imageByte(r0, 4, 5), setup["loggerWide"]["hasProfiling"].get<int>() != 0,
            setup["loggerWide"]["alarmNumber"].get<std::string>()};
}

// Up to firmware 852 the alarms change over the modem only.
bool alarmsViewOnly(const LoggerShape& shape) { return shape.firmware <= 852; }

// Bit 0: the channel's pulse input has alarms; bit 1: its analogue input.
int alarmBits(const LoggerShape& shape, const json& record, int index) {
    if (shape.multi) return (shape.channelBits >> (2 * index)) & 3;
    if (shape.firmware < 256) return 3;
    return (imageByte(record, 2, 6) & 0x10) != 0 ? 2 : 1;
}

// The first alarm profile slot of a channel: two per input with alarms, in
// channel order.
int firstProfileSlot(const LoggerShape& shape, const json& setup, int index) {
    int slot = 0;
    for (int j = 0; j < index; ++j) {
        const int bits = alarmBits(shape, recordAt(setup, j), j);
        slot += ((bits & 1) != 0 ? 2 : 0) + ((bits & 2) != 0 ? 2 : 0);
    }
    return slot;
}

std::string memoryRow(int address) {
    char row[16];
    std::snprintf(row, sizeof row, "memory %04X", address & ~0xF);
    return row;
}

double settingNumber(const json& record, const char* name) {
    return std::strtod(record["settings"][name].get<std::string>().c_str(), nullptr);
}

std::vector<Edit> identityEdits(const json& setup, int index) {
    const json& r = recordAt(setup, index);
    std::vector<Edit> edits;
    const std::string location = "Round trip " + std::to_string(index);
    edits.push_back({{prefix(index) + "locationText=" + location},
                     {{index, 10, 2, 13}, {index, 11, 2, 13}},
                     expectRecord(index, "locationText", location),
                     "location"});
    edits.push_back({{prefix(index) + "loggerIdText=" + newIdentity(index)},
                     {{index, 1, 2, 5}},
                     expectRecord(index, "loggerIdText", newIdentity(index)),
                     "identity"});
    // The clock trim is the logger's own, sent with the first record.
    if (index != 0) return edits;
    const int trim = r["clockTrim"].get<int>();
    const int newTrim = (trim & 0xC0) | ((trim + 1) & 0x3F);
    edits.push_back({{prefix(index) + "clockTrim=" + std::to_string(newTrim & 0x3F)},
                     {{AllSlots, 12, 7, 7}},
                     expectRecord(index, "clockTrim", newTrim),
                     "clock trim"});
    return edits;
}

// The pulse input: its type, the value per pulse (which keeps the register
// total as shown), the divisor and the register.
std::vector<Edit> pulseEdits(const json& setup, int index) {
    const json& r = recordAt(setup, index);
    const json& settings = r["settings"];
    std::vector<Edit> edits;
    const std::string ch = prefix(index);
    if (settings.value("pulseType", "0") == "0") return edits;
    if (setup["controllerMode"] == 0) {
        // Flow and Quad Uni. are offered on every logger without a controller.
        const std::string type = settings["pulseType"] == "1" ? "2" : "1";
        edits.push_back({{ch + "pulseType=" + type},
                         {{index, 2, 6, 6, 0x30}, {index, 13, 4, 13}},
                         expectSetting(index, "pulseType", type),
                         "pulse type"});
    }
    const double divisor = settingNumber(r, "pulseValue") * 1000;
    const Place customFlag{index, 1, 6, 6, 0x10}, customDivisor{index, 2, 2, 5}, total{index, 0, 8, 13};
    const std::string value = settings["pulseValue"] == "2.500" ? "1.250" : "2.500";
    const double register_ = settingNumber(r, "meterTotal");
    edits.push_back({{ch + "pulseValue=" + value},
                     {customFlag, customDivisor, total},
                     both(expectSetting(index, "pulseValue", value),
                          expectNear(index, "meterTotal", register_, std::stod(value) * 1e-3)),
                     "value per pulse"});
    const long newDivisor = divisor == 12500 ? 25000 : 12500;
    edits.push_back({{ch + "pulseDivisor=" + std::to_string(newDivisor)},
                     {customFlag, customDivisor},
                     expectSetting(index, "pulseValue", newDivisor == 12500 ? "12.500" : "25.000"),
                     "pulse divisor"});
    // A whole number of pulses, so the total has an exact encoding.
    char meter[32];
    std::snprintf(meter, sizeof meter, "%.6f", 4321.0 * divisor * 1e-3);
    edits.push_back({{ch + "meterTotal=" + meter}, {total}, expectSetting(index, "meterTotal", meter), "register"});
    return edits;
}

// The analogue input: its type (line 4 byte 3), sensor kind (line 4 byte 2),
// range and offset go through the calibration encoder, which writes the
// mantissas and exponents (line 3 bytes 4..6 and 11..13); only a typed offset
// moves the zero count (line 1 bytes 12..13).
std::vector<Edit> analogueEdits(const json& setup, int index) {
    const json& r = recordAt(setup, index);
    const json& settings = r["settings"];
    std::vector<Edit> edits;
    const std::string ch = prefix(index);
    const int kind = r["sensorKind"].get<int>();
    if (r["analogueFitted"] != 1 || (kind != 0 && kind != 3)) return edits;
    const std::vector<Place> scaling{{index, 1, 12, 13}, {index, 3, 4, 6}, {index, 3, 11, 13}};
    // The range is shown where the encoder puts it (the sensor's full
    // signal, K counts above the zero point), so it stays as shown through
    // every change of type, kind or offset, to its four digits, whatever the
    // calibration and with a controller too.
    const double range = settingNumber(r, "rangeText");
    auto rangeKept = [index](Edit edit) {
        edit.kept = {{index, "rangeText"}};
        return edit;
    };
    // A channel with a flow conversion keeps one (Depth and Def Pressure), so
    // the conversion's own edit finds it whichever runs first.
    const bool conversion = settings.contains("flowFactor");
    const std::string type = conversion ? (settings["analogueType"] == "5" ? "6" : "5")
                                        : (settings["analogueType"] == "2" ? "5" : "2");
    edits.push_back(rangeKept({{ch + "analogueType=" + type},
                               {{index, 4, 3, 3}, {index, 13, 2, 3}, {index, 3, 4, 6}, {index, 3, 11, 13}},
                               expectSetting(index, "analogueType", type),
                               "analogue type"}));
    const std::string newKind = kind == 0 ? "3" : "0";
    edits.push_back(rangeKept({{ch + "sensorKind=" + newKind},
                               {{index, 4, 2, 2}, {index, 3, 4, 6}, {index, 3, 11, 13}},
                               expectSetting(index, "sensorKind", newKind),
                               "sensor kind"}));
    const double newRange = range > 150 ? 100 : 250;
    const std::string rangeText = std::to_string(static_cast<int>(newRange));
    edits.push_back({{ch + "rangeText=" + rangeText},
                     {{index, 3, 4, 6}, {index, 3, 11, 13}},
                     expectNear(index, "rangeText", newRange, newRange * 1e-3),
                     "range"});
    // A typed offset moves the zero count, and the offset is shown from it.
    const std::string offset = settings["offsetText"] == "4.0" ? "2.0" : "4.0";
    edits.push_back(rangeKept({{ch + "offsetText=" + offset}, scaling, expectSetting(index, "offsetText", offset),
                               "offset"}));
    if (conversion) {
        const std::string factor = settings["flowFactor"] == "1.5" ? "2.25" : "1.5";
        edits.push_back({{ch + "flowFactor=" + factor},
                         {{index, 13, 2, 3}},
                         expectSetting(index, "flowFactor", factor),
                         "flow conversion"});
    }
    return edits;
}

// Both alarm inputs: mode, high and low limits, delay, each in its own bytes
// of lines 5 and 6, and on loggers with profiles one hour of each profile. An
// armed alarm needs an alarm number: where the logger has none, the same
// number goes out with the mode.
std::vector<Edit> alarmEdits(const LoggerShape& shape, const json& setup, int index) {
    const json& r = recordAt(setup, index);
    const json& settings = r["settings"];
    const int bits = alarmBits(shape, r, index);
    std::vector<Edit> edits;
    const std::string ch = prefix(index);
    const std::string number = "0123456789";
    struct Input {
        const char* name;  // "pulse", "analogue"
        int bit;
        Place mode;
        Place high, low, delay;
        int profileSlot;
    };
    if (alarmsViewOnly(shape)) return edits;
    const int slot = firstProfileSlot(shape, setup, index);
    const Input inputs[] = {
        {"pulse", 1, {index, 5, 11, 11, 0x09}, {index, 5, 12, 13}, {index, 6, 2, 3}, {index, 6, 4, 4}, slot},
        {"analogue", 2, {index, 5, 4, 4, 0x09}, {index, 5, 6, 7}, {index, 5, 8, 9}, {index, 5, 10, 10},
         slot + ((bits & 1) != 0 ? 2 : 0)},
    };
    for (const auto& in : inputs) {
        if ((bits & in.bit) == 0) continue;
        const std::string name = in.name;
        auto value = [&](const char* part) { return std::stoi(settings[name + part].get<std::string>()); };
        const int mode = value("AlarmMode");
        const int newMode = shape.profiling ? (mode == 2 ? 1 : 2) : (mode == 0 ? 1 : 0);
        Edit armed{{ch + name + "AlarmMode=" + std::to_string(newMode)},
                   {in.mode},
                   expectSetting(index, name + "AlarmMode", std::to_string(newMode)),
                   name + " alarm mode"};
        if (shape.alarmNumber.empty()) {
            armed.assignments.push_back("alarmNumber=" + number);
            armed.shared = {{AllSlots, 6, 5, 13}, {AllSlots, 7, 2, 10}};
        }
        edits.push_back(armed);
        const std::string high = std::to_string((value("ValueA") + 7) % 200 + 1);
        const std::string low = std::to_string(value("ValueB") % 50 + 1);
        const std::string delay = std::to_string(value("Delay") % 9 + 1);
        edits.push_back({{ch + name + "ValueA=" + high}, {in.high}, expectSetting(index, name + "ValueA", high),
                         name + " alarm high"});
        edits.push_back({{ch + name + "ValueB=" + low}, {in.low}, expectSetting(index, name + "ValueB", low),
                         name + " alarm low"});
        edits.push_back({{ch + name + "Delay=" + delay}, {in.delay}, expectSetting(index, name + "Delay", delay),
                         name + " alarm delay"});
        if (!shape.profiling) continue;
        for (int which = 0; which < 2; ++which) {
            const int hour = 5 + index + which;
            const std::string key = name + (which == 0 ? "HighProfile" : "LowProfile") + std::to_string(hour);
            const std::string count = settings[key] == "1234" ? "off" : "1234";
            const int address = 0x0400 + 48 * (in.profileSlot + which) + 2 * hour;
            Edit profile{{ch + key + "=" + count}, {}, expectSetting(index, key, count), key};
            profile.entries = {memoryRow(address)};
            edits.push_back(profile);
        }
    }
    return edits;
}

std::vector<Edit> channelEdits(const LoggerShape& shape, const json& setup, int index) {
    std::vector<Edit> edits = identityEdits(setup, index);
    for (auto&& more : {pulseEdits(setup, index), analogueEdits(setup, index), alarmEdits(shape, setup, index)})
        edits.insert(edits.end(), more.begin(), more.end());
    const json& settings = recordAt(setup, index)["settings"];
    // The multi-channel family keeps its fitted channels in the same byte.
    const bool timeFlagFitted = !shape.multi || (shape.channelBits & 0x01) != 0;
    if (settings.contains("displayOptions") && timeFlagFitted) {
        // The time flag: bit 0 of the option byte, which the logger keeps once.
        const std::string options = std::to_string(std::stoi(settings["displayOptions"].get<std::string>()) ^ 0x01);
        edits.push_back({{prefix(index) + "displayOptions=" + options},
                         {{AllSlots, 2, 7, 7, 0x01}},
                         expectSetting(index, "displayOptions", options),
                         "display options"});
    }
    return edits;
}

// The call-in values share lines 8 and 9: each owns its bytes or bits.
std::vector<Edit> callInEdits(const LoggerShape& shape, const json& setup) {
    const json& settings = setup["settings"];
    auto flag = [&settings](const char* name) { return settings[name] == "1" ? "0" : "1"; };
    auto numberOf = [&settings](const char* name) { return std::stoi(settings[name].get<std::string>()); };
    std::vector<Edit> edits;
    auto simple = [&edits](std::string name, std::string value, std::vector<Place> places) {
        edits.push_back({{name + "=" + value}, places, expectWideSetting(name, value), name});
    };
    simple("hostNumber", "01234567", {{AllSlots, 8, 5, 13}, {AllSlots, 9, 2, 8}});
    simple("callType", flag("callType"), {{AllSlots, 9, 12, 12, 0x40}});
    simple("fullSms", flag("fullSms"), {{AllSlots, 9, 12, 12, 0x80}});
    simple("callInOn", flag("callInOn"), {{AllSlots, 9, 12, 12, 0x10}});
    simple("routingNumber", std::to_string((numberOf("routingNumber") + 1) % 16), {{AllSlots, 9, 12, 12, 0x0F}});
    // Above firmware 864 "two times" is bit 7 of the day byte.
    const bool twoTimes = shape.firmware > 864;
    simple("trigger", std::to_string((numberOf("trigger") + 1) % (twoTimes ? 3 : 2)),
           {{AllSlots, 9, 12, 12, 0x20}, {AllSlots, 8, 4, 4, twoTimes ? 0x80 : 0x00}});
    simple("firstCallInTime", settings["firstCallInTime"] == "07:40" ? "08:50" : "07:40", {{AllSlots, 8, 2, 3}});
    simple("secondCallInTime", settings["secondCallInTime"] == "19:20" ? "18:10" : "19:20", {{AllSlots, 9, 9, 10}});
    if (settings.contains("messagesLeft"))
        simple("messagesLeft", std::to_string((numberOf("messagesLeft") + 7) % 256), {{AllSlots, 9, 13, 13}});
    // Above firmware 873 the random hours are bits 0..1 of a byte shared with the hub.
    simple("randomHours", std::to_string((numberOf("randomHours") + 1) % 4),
           {{AllSlots, 9, 11, 11, shape.firmware > 873 ? 0x03 : 0xFF}});
    if (settings.contains("hubListen"))
        simple("hubListen", std::to_string((numberOf("hubListen") + 1) % 4), {{AllSlots, 9, 11, 11, 0xC0}});
    std::string days = settings["callInDays"];
    days[3] = days[3] == '1' ? '0' : '1';
    simple("callInDays", days, {{AllSlots, 8, 4, 4, 0x7F}});
    const bool twentyMinutes = settings["firstCallInTime"] == "00:20";
    edits.push_back({{twentyMinutes ? "callInPeriod=6" : "callInPeriod=3"},
                     {{AllSlots, 8, 2, 3}},
                     expectWideSetting("firstCallInTime", twentyMinutes ? "02:00" : "00:20"),
                     "call-in period"});
    return edits;
}

std::vector<Edit> loggerWideEdits(const LoggerShape& shape, const json& setup) {
    const json& settings = setup["settings"];
    std::vector<Edit> edits;
    const std::string number = "0123456789";
    Edit alarmNumber{{"alarmNumber=" + number},
                     {{AllSlots, 6, 5, 13}, {AllSlots, 7, 2, 10}},
                     [shape, number](const json& setup) -> std::string {
                         // The other families show the first nine digits and " ... ".
                         std::string got = setup["loggerWide"]["alarmNumber"];
                         got.erase(got.find_last_not_of(' ') + 1);
                         const std::string shown = shape.multi ? number : number.substr(0, 9) + " ...";
                         return got == shown ? "" : "alarm number reads \"" + got + "\"";
                     },
                     "alarm number"};
    if (shape.alarmNumber.empty()) {
        // The number makes the stored mode bits count: every alarm that read
        // as off still reads as off, its bits sent as shown.
        alarmNumber.places.push_back({AllSlots, 5, 4, 4, 0x0F});
        alarmNumber.places.push_back({AllSlots, 5, 11, 11, 0x0F});
        for (const auto& record : setup["records"])
            if (record.contains("settings") && record["settings"].contains("pulseAlarmMode"))
                for (const char* mode : {"pulseAlarmMode", "analogueAlarmMode"})
                    alarmNumber.kept.push_back({record["index"].get<int>(), mode});
    }
    if (!alarmsViewOnly(shape)) edits.push_back(alarmNumber);
    edits.push_back({{"startTime=07:30", "startDate=02/03/27"},
                     {{AllSlots, 12, 2, 6}},
                     [](const json& setup) {
                         return expectWide("startTimeText", "07:30")(setup) + expectWide("startDate", "02/03/27")(setup);
                     },
                     "logging start"});
    edits.push_back({{"startNow=1"}, {{AllSlots, 12, 2, 6}}, startsAtLoggersTime, "start now"});
    // A longer interval than the one set is always offered.
    auto longer = [&settings](const char* name) {
        const int position = std::stoi(settings[name].get<std::string>());
        return std::to_string(position > 0 ? position - 1 : 1);
    };
    const std::string logging = longer("loggingInterval");
    edits.push_back({{"loggingInterval=" + logging},
                     {{AllSlots, 2, 6, 6, 0x07}},
                     expectWideSetting("loggingInterval", logging),
                     "logging interval"});
    if (settings.contains("samplingInterval")) {
        const std::string sampling = longer("samplingInterval");
        edits.push_back({{"samplingInterval=" + sampling},
                         {{AllSlots, 1, 7, 7, 0x07}},
                         expectWideSetting("samplingInterval", sampling),
                         "sampling interval"});
    }
    // The pre-power time also switches the transducer supply in logger memory.
    const std::string prePower = settings["prePowerTime"] == "1" ? "2" : "1";
    Edit power{{"prePowerTime=" + prePower},
               {{AllSlots, 12, 13, 13}},
               expectWideSetting("prePowerTime", prePower),
               "pre-power time"};
    if (shape.firmware > 665) power.entries = {memoryRow(0x0656)};
    edits.push_back(power);
    auto callIn = callInEdits(shape, setup);
    edits.insert(edits.end(), callIn.begin(), callIn.end());
    return edits;
}

// Where the controller keeps its set-point: mode 1 the valve setting in line
// 4 byte 13, mode 2 a count in line 4 bytes 12..13.
Place targetPlace(int mode) { return {ControllerSlot, 4, mode == 1 ? 13 : 12, 13}; }

// The option byte (line 0 byte 12) goes out with the set-point, which the
// logger never reports: each option change carries the same target.
std::vector<Edit> controllerEdits(const json& setup) {
    const json& c = recordAt(setup, ControllerSlot);
    const json& settings = c["settings"];
    const int mode = setup["controllerMode"].get<int>();
    std::vector<Edit> edits = identityEdits(setup, ControllerSlot);
    const std::string c3 = prefix(ControllerSlot);
    const std::string target = c3 + "controllerSetpointText=2";
    edits.push_back({{c3 + "controllerTimeText=02:30"},
                     {{ControllerSlot, 0, 11, 11}},
                     expectRecord(ControllerSlot, "controllerTimeText", "02:30"),
                     "flow averaging time"});
    // Option bit 1 says whether the points hold times or flows; an option
    // edit may switch it in an earlier run, so the point's run puts it back
    // (with the target every option change carries).
    const int flowOption = c["controllerParam3"].get<int>();
    const bool flowProfile = flowOption == 1;
    Edit point{{c3 + "controllerParam3=" + std::to_string(flowOption), target,
                c3 + (flowProfile ? "profileFlow1=12.5" : "profileTime1=06:15"), c3 + "profilePressure1=3.5"},
                     {{ControllerSlot, 12, 2, 13}, {ControllerSlot, 13, 2, 13}, {ControllerSlot, 14, 2, 13},
                      {ControllerSlot, 15, 2, 13}, {ControllerSlot, 0, 12, 12, 0x02}},
                     [flowProfile](const json& setup) -> std::string {
                         const int first = flowProfile ? 25 : 615;
                         for (const auto& point : recordAt(setup, ControllerSlot)["profilePoints"])
                             if (point[0] == first && point[1] == 35) return "";
                         return "no profile point " + std::to_string(first) + " at 3.5";
                     },
                     "profile point"};
    point.shared = {targetPlace(mode)};
    edits.push_back(point);
    const int optionBits[] = {0x80, 0x01, 0x02, 0x70};
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "controllerParam" + std::to_string(i);
        const int old = c[name].get<int>();
        const int changed = i == 4 ? (old + 1) % 8 : 1 - old;
        Edit option{{c3 + name + "=" + std::to_string(changed), target},
                    {{ControllerSlot, 0, 12, 12, optionBits[i - 1]}},
                    expectRecord(ControllerSlot, name, changed),
                    name + " with a target"};
        option.shared = {targetPlace(mode)};
        edits.push_back(option);
    }
    if (mode == 1) {
        // The minimum pressure is sent as tenths, high byte first.
        Edit limit{{c3 + "controllerLimitText=1.5"}, {{ControllerSlot, 4, 6, 7}}, Check(), "minimum pressure"};
        limit.stored = [](const stored_setup::Stored& stored) -> std::string {
            const auto& line = stored.lines.at({ControllerSlot, 4});
            return line[4] == 0 && line[5] == 15 ? "" : "minimum pressure stored as " + std::to_string(line[4] * 256 + line[5]);
        };
        edits.push_back(limit);
        Edit setpoint{{target}, {targetPlace(mode)}, Check(), "valve setting"};
        setpoint.stored = [](const stored_setup::Stored& stored) -> std::string {
            const int got = stored.lines.at({ControllerSlot, 4})[11];
            return got == 2 ? "" : "valve setting stored as " + std::to_string(got);
        };
        edits.push_back(setpoint);
    }
    // Eight dates in four pairs, three bytes each.
    const int datePlaces[][2] = {{7, 6}, {7, 10}, {8, 2}, {8, 6}, {8, 10}, {9, 2}, {9, 6}, {9, 10}};
    for (int i = 0; i < 8; ++i) {
        const std::string name = "controllerDate" + std::to_string(i);
        char date[16];
        std::snprintf(date, sizeof date, "%02d/%02d/27", 10 + i, 1 + i);
        const std::string text = settings[name] == date ? "   /   /   " : date;
        edits.push_back({{c3 + name + "=" + text},
                         {{ControllerSlot, datePlaces[i][0], datePlaces[i][1], datePlaces[i][1] + 2}},
                         expectSetting(ControllerSlot, name, text),
                         name});
    }
    return edits;
}

// One value of each kind this logger does not hold, or holds locked.
std::vector<Refusal> refusals(const LoggerShape& shape, const json& setup) {
    std::vector<Refusal> refused;
    const int controllerMode = setup["controllerMode"].get<int>();
    const int channels = static_cast<int>(setup["records"].size()) - (controllerMode != 0 ? 1 : 0);
    if (channels > 1) refused.push_back({"ch1.clockTrim=3", "first record"});
    if (!setup["settings"].contains("hubListen")) refused.push_back({"hubListen=1", "no hub"});
    if (alarmsViewOnly(shape)) {
        refused.push_back({"alarmNumber=0123456789", "modem only"});
        const int bits = alarmBits(shape, recordAt(setup, 0), 0);
        if (bits != 0)
            refused.push_back({std::string("ch0.") + ((bits & 1) != 0 ? "pulse" : "analogue") + "ValueA=5",
                               "modem only"});
    }
    for (int index = 0; index < channels; ++index)
        if (recordAt(setup, index)["analogueFitted"] != 1) {
            refused.push_back({prefix(index) + "rangeText=100", "no analogue input"});
            break;
        }
    if (controllerMode != 0) {
        refused.push_back({"ch0.pulseType=2", "offers pulse types 1 only"});
        if (recordAt(setup, ControllerSlot)["controllerParam3"] == 1)
            refused.push_back({prefix(ControllerSlot) + "profileTime1=06:15", "flow mode"});
        else
            refused.push_back({prefix(ControllerSlot) + "profileFlow1=12.5", "time mode"});
    }
    // Option bits of channels not fitted would make the setup invalid.
    if (shape.multi && recordAt(setup, 0)["settings"].contains("displayOptions") && (shape.channelBits & 0x20) == 0)
        refused.push_back({"ch0.displayOptions=33", "fitted channels"});
    return refused;
}

// Edits whose places do not meet go out together, so one run checks several
// values and the check stays exact.
bool meet(const Edit& a, const Edit& b) {
    if (overlaps(a.places, b.places)) return true;
    for (const auto& row : a.entries)
        if (b.entries.count(row)) return true;
    return false;
}

std::vector<std::vector<Edit>> batches(const std::vector<Edit>& edits) {
    std::vector<std::vector<Edit>> runs;
    for (const auto& edit : edits) {
        auto fits = [&edit](const std::vector<Edit>& run) {
            return std::none_of(run.begin(), run.end(), [&edit](const Edit& other) { return meet(edit, other); });
        };
        auto it = std::find_if(runs.begin(), runs.end(), fits);
        if (it == runs.end()) runs.push_back({edit});
        else it->push_back(edit);
    }
    return runs;
}

// Commands that only select or read: everything else changes the setup.
bool setupCommand(const std::string& command) {
    for (const char* reading : {"C0410", "C041A", "C041C"})
        if (command.rfind(reading, 0) == 0) return false;
    return command.rfind("C04", 0) == 0;
}

class RoundTrip : public ::testing::TestWithParam<Logger> {
protected:
    void SetUp() override {
        setupPath_ = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/roundtrip-" +
                     GetParam().name + "-" + std::to_string(::getpid()) + ".ini";
        std::ofstream(setupPath_) << GetParam().setupText;
        SimProcess::Options options;
        options.setupPath = setupPath_;
        options.replyDelayMs = 0;
        options.baud = SimProcess::FastLineBaud;
        sim_ = std::make_unique<SimProcess>(options);
        ASSERT_TRUE(sim_->running()) << sim_->error();
    }
    void TearDown() override {
        sim_.reset();
        std::remove(setupPath_.c_str());
    }

    ProgramResult cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"-C" + sim_->linkPath(), "--timeout", "60", "--yes"});
        return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(75), {ShortestLinkPauses});
    }

    std::string stored() {
        const std::string text = sim_->storedSetup();
        EXPECT_FALSE(text.empty()) << sim_->error();
        return text;
    }

    std::unique_ptr<SimProcess> sim_;
    std::string setupPath_;
};

TEST_P(RoundTrip, SendWithoutEditsChangesNothingAndEveryChangeReadsBack) {
    const std::string original = stored();
    const ProgramResult read = cli({"read"});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const bool clockToSet = !validClockDate(recordAt(json::parse(read.out), 0));
    const auto logBefore = sim_->commands().size();
    const ProgramResult untouched = cli({"send"});
    ASSERT_EQ(untouched.exitCode, 0) << untouched.err;
    const auto log = sim_->commands();
    int clockCommands = 0;
    for (std::size_t i = logBefore; i < log.size(); ++i) {
        if (clockToSet && log[i].rfind("C0400", 0) == 0 && ++clockCommands == 1) continue;
        EXPECT_FALSE(setupCommand(log[i])) << "sent without an edit: " << log[i];
    }
    EXPECT_EQ(clockCommands, clockToSet ? 1 : 0);
    std::string before = stored();
    // A clock command moves the logger's clock and nothing else.
    EXPECT_EQ(changesOutside(original, before, {}, clockToSet ? std::set<std::string>{"clock-offset"}
                                                              : std::set<std::string>{}),
              "");

    const json setup = json::parse(untouched.out);
    const LoggerShape shape = shapeOf(setup);
    const int channels = static_cast<int>(setup["records"].size()) - (setup["controllerMode"] != 0 ? 1 : 0);
    std::vector<Edit> edits = loggerWideEdits(shape, setup);
    for (int index = 0; index < channels; ++index) {
        auto more = channelEdits(shape, setup, index);
        edits.insert(edits.end(), more.begin(), more.end());
    }
    if (setup["controllerMode"] != 0) {
        // The target was never read: switching control on or off alone must
        // send nothing and say which value to enter.
        const int on = recordAt(setup, ControllerSlot)["controllerParam1"].get<int>();
        const auto logAtRefusal = sim_->commands().size();
        const ProgramResult refused = cli({"set", "ch3.controllerParam1=" + std::to_string(1 - on)});
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_NE(refused.err.find("Target(m)"), std::string::npos) << refused.err;
        const auto afterRefusal = sim_->commands();
        for (std::size_t i = logAtRefusal; i < afterRefusal.size(); ++i)
            EXPECT_FALSE(setupCommand(afterRefusal[i])) << "sent with an unknown target: " << afterRefusal[i];
        EXPECT_EQ(changesOutside(before, stored(), {}), "");
        auto more = controllerEdits(setup);
        edits.insert(edits.end(), more.begin(), more.end());
    }
    for (const auto& refusal : refusals(shape, setup)) {
        SCOPED_TRACE(refusal.assignment);
        const auto logAtRefusal = sim_->commands().size();
        const ProgramResult refused = cli({"set", refusal.assignment});
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_NE(refused.err.find(refusal.assignment.substr(0, refusal.assignment.find('='))), std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find(refusal.reason), std::string::npos) << refused.err;
        const auto afterRefusal = sim_->commands();
        for (std::size_t i = logAtRefusal; i < afterRefusal.size(); ++i)
            EXPECT_FALSE(setupCommand(afterRefusal[i])) << "sent for a refused value: " << afterRefusal[i];
        EXPECT_EQ(changesOutside(before, stored(), {}), "");
    }
    json previous = setup;
    for (const auto& run : batches(edits)) {
        std::vector<std::string> args{"set"};
        std::vector<Place> places;
        std::set<std::string> entries;
        std::string what;
        for (const auto& edit : run) {
            args.insert(args.end(), edit.assignments.begin(), edit.assignments.end());
            places.insert(places.end(), edit.places.begin(), edit.places.end());
            places.insert(places.end(), edit.shared.begin(), edit.shared.end());
            entries.insert(edit.entries.begin(), edit.entries.end());
            what += " [" + edit.what + "]";
        }
        // A logger whose clock date reads as invalid has its clock set again
        // with every send, to the PC's second as it goes out.
        if (clockToSet) entries.insert("clock-offset");
        SCOPED_TRACE(what);
        const ProgramResult result = cli(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        json after = json::parse(result.out);
        const std::string now = stored();
        const auto nowStored = stored_setup::parse(now);
        for (const auto& edit : run) {
            if (edit.readBack) {
                EXPECT_EQ(edit.readBack(after), "") << edit.what;
            }
            if (edit.stored) {
                EXPECT_EQ(edit.stored(nowStored), "") << edit.what;
            }
            for (const auto& [index, name] : edit.kept) {
                const double was = settingNumber(recordAt(previous, index), name.c_str());
                EXPECT_EQ(expectNear(index, name, was, std::fabs(was) * 1e-3)(after), "") << edit.what;
            }
        }
        EXPECT_EQ(changesOutside(before, now, places, entries), "");
        before = now;
        previous = std::move(after);
    }
}


INSTANTIATE_TEST_SUITE_P(Loggers, RoundTrip, ::testing::ValuesIn(loggers()),
                         [](const ::testing::TestParamInfo<Logger>& info) { return info.param.name; });

}  // namespace
