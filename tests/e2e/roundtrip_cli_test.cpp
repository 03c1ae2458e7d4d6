// The round trip through loggerconfig-cli against the simulated logger: a send
// with nothing changed leaves the logger's stored setup byte for byte as it
// was, and a changed value reads back as entered while every byte outside
// that value's own places stays as it was. Runs over every sample logger and
// over loggers generated from a seed (ROUNDTRIP_SEED overrides the default).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
    // Checks the setup printed after the send; empty when the value reads back.
    std::function<std::string(const json&)> readBack;
    std::string what;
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
    "controller_all_blocks.ini", "controller_mode1.ini", "controller_mode2.ini", "multi_3ch_all_blocks.ini",
    "multi_3ch_controller_all_blocks.ini", "multi_4ch.ini", "multi_fw852.ini", "multi_fw853.ini",
    "multi_fw860.ini", "multi_fw867.ini", "multi_fw870.ini", "multi_fw950.ini", "single_channel.ini",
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
    // The last one keeps the image's clock, whose date (all zero) is invalid.
    if (index == GeneratedCount - 1) ini << "clock = image\n";
    if (pick(0, 1) == 1) {
        // Both alarms armed: limits, delays, mode bits and the alarm number.
        ini << "at 5:4 = " << hexBytes({multi ? 0x08 : 0x00}) << "\n";
        ini << "at 5:6 = " << hexBytes({pick(1, 15), pick(0, 255), 0, pick(1, 200), pick(1, 9), 0, 0x04, pick(0, 255)})
            << "\n";
        ini << "at 6:2 = " << hexBytes({0x01, pick(0, 255), pick(1, 9)}) << "\n";
        ini << "at 6:5 = 30 37 37 30 30 39 30 30 " << hexBytes({0x30 + pick(0, 9)}) << "\n";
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

const json& recordAt(const json& setup, int index) {
    static const json none;
    for (const auto& r : setup["records"])
        if (r["index"] == index) return r;
    return none;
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
    char date[16], time[8];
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

std::string prefix(int index) { return "ch" + std::to_string(index) + "."; }

// Two letters and four hex digits, different for every record and from what
// the logger holds.
std::string newIdentity(int index) { return "RT00A" + std::to_string(index); }

std::vector<Edit> channelEdits(const json& setup, int index, bool alarms) {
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
    const int trim = r["clockTrim"].get<int>();
    const int newTrim = (trim & 0xC0) | ((trim + 1) & 0x3F);
    edits.push_back({{prefix(index) + "clockTrim=" + std::to_string(newTrim & 0x3F)},
                     {{AllSlots, 12, 7, 7}},
                     expectRecord(index, "clockTrim", newTrim),
                     "clock trim"});
    if (alarms) {
        const int delay = (r["pulseDelay"].get<int>() + 1) % 10;
        const int high = (r["pulseValueA"].get<int>() + 7) % 200 + 1;
        const std::vector<Place> alarmPlaces{{index, 5, 4, 13}, {index, 6, 2, 4}};
        edits.push_back({{prefix(index) + "pulseDelay=" + std::to_string(delay)},
                         alarmPlaces,
                         expectRecord(index, "pulseDelay", delay),
                         "pulse alarm delay"});
        edits.push_back({{prefix(index) + "pulseValueA=" + std::to_string(high)},
                         alarmPlaces,
                         expectRecord(index, "pulseValueA", high),
                         "pulse alarm high"});
    }
    return edits;
}

std::vector<Edit> loggerWideEdits(const json& setup) {
    const bool multi = setup["loggerWide"]["firmwareA"].get<int>() != 0;
    std::vector<Edit> edits;
    const std::string number = "0123456789";
    edits.push_back({{"alarmNumber=" + number},
                     {{AllSlots, 6, 5, 13}, {AllSlots, 7, 2, 10}},
                     [multi, number](const json& setup) -> std::string {
                         // The other families show the first nine digits and " ... ".
                         std::string got = setup["loggerWide"]["alarmNumber"];
                         got.erase(got.find_last_not_of(' ') + 1);
                         const std::string shown = multi ? number : number.substr(0, 9) + " ...";
                         return got == shown ? "" : "alarm number reads \"" + got + "\"";
                     },
                     "alarm number"});
    edits.push_back({{"startTime=07:30", "startDate=02/03/27"},
                     {{AllSlots, 12, 2, 6}},
                     [](const json& setup) {
                         return expectWide("startTimeText", "07:30")(setup) + expectWide("startDate", "02/03/27")(setup);
                     },
                     "logging start"});
    edits.push_back({{"startNow=1"}, {{AllSlots, 12, 2, 6}}, startsAtLoggersTime, "start now"});
    edits.push_back({{"hostNumber=01234567"},
                     {{AllSlots, 8, 2, 13}, {AllSlots, 9, 2, 13}},
                     expectWide("hostNumber", "01234567"),
                     "host number"});
    return edits;
}

std::vector<Edit> controllerEdits(const json& setup) {
    const json& c = recordAt(setup, ControllerSlot);
    std::vector<Edit> edits;
    const std::string c3 = prefix(ControllerSlot);
    edits.push_back({{c3 + "controllerTimeText=02:30"},
                     {{ControllerSlot, 0, 11, 11}},
                     expectRecord(ControllerSlot, "controllerTimeText", "02:30"),
                     "flow averaging time"});
    edits.push_back({{c3 + "profileTime1=06:15", c3 + "profilePressure1=3.5"},
                     {{ControllerSlot, 12, 2, 13}, {ControllerSlot, 13, 2, 13}, {ControllerSlot, 14, 2, 13},
                      {ControllerSlot, 15, 2, 13}},
                     [](const json& setup) -> std::string {
                         for (const auto& point : recordAt(setup, ControllerSlot)["profilePoints"])
                             if (point[0] == 615 && point[1] == 35) return "";
                         return "no profile point 06:15 at 3.5";
                     },
                     "profile point"});
    const int on = c["controllerParam1"].get<int>();
    // The target goes out with the options; the logger never reports it, so
    // only the options byte is read back.
    edits.push_back({{c3 + "controllerParam1=" + std::to_string(1 - on), c3 + "controllerSetpointText=2"},
                     {{ControllerSlot, 0, 12, 12}, {ControllerSlot, 4, 12, 13}},
                     expectRecord(ControllerSlot, "controllerParam1", 1 - on),
                     "control on with a target"});
    return edits;
}

// Edits whose places do not meet go out together, so one run checks several
// values and the check stays exact.
std::vector<std::vector<Edit>> batches(const std::vector<Edit>& edits) {
    std::vector<std::vector<Edit>> runs;
    for (const auto& edit : edits) {
        auto fits = [&edit](const std::vector<Edit>& run) {
            for (const auto& other : run)
                if (overlaps(edit.places, other.places)) return false;
            return true;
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
        options.baud = 1000000;
        sim_ = std::make_unique<SimProcess>(options);
        ASSERT_TRUE(sim_->running()) << sim_->error();
    }
    void TearDown() override {
        sim_.reset();
        std::remove(setupPath_.c_str());
    }

    ProgramResult cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"-C" + sim_->linkPath(), "--timeout", "60", "--yes"});
        return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(75));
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
    const int channels = static_cast<int>(setup["records"].size()) - (setup["controllerMode"] != 0 ? 1 : 0);
    std::vector<Edit> edits = loggerWideEdits(setup);
    for (int index = 0; index < channels; ++index) {
        const auto& r = recordAt(setup, index);
        const bool armed = r["pulseAlarmMode"] != 0;
        auto more = channelEdits(setup, index, armed);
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
    for (const auto& run : batches(edits)) {
        std::vector<std::string> args{"set"};
        std::vector<Place> places;
        std::string what;
        for (const auto& edit : run) {
            args.insert(args.end(), edit.assignments.begin(), edit.assignments.end());
            places.insert(places.end(), edit.places.begin(), edit.places.end());
            what += " [" + edit.what + "]";
        }
        SCOPED_TRACE(what);
        const ProgramResult result = cli(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const json after = json::parse(result.out);
        for (const auto& edit : run) EXPECT_EQ(edit.readBack(after), "") << edit.what;
        const std::string now = stored();
        EXPECT_EQ(changesOutside(before, now, places), "");
        before = now;
    }
}


INSTANTIATE_TEST_SUITE_P(Loggers, RoundTrip, ::testing::ValuesIn(loggers()),
                         [](const ::testing::TestParamInfo<Logger>& info) { return info.param.name; });

}  // namespace
