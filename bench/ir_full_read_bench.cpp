// How close the headless front end comes to what the line allows, as a whole
// process: start, full read of the largest sample (three channels, a
// controller and all five optional memory blocks), exit. The floor of one run
// is every byte on the wire both ways at 19200 baud (10 bits a byte), the
// logger's reply delay for each answer, the two step pauses before the first
// poll and the wake-up pause. Each run is timed and its floor counted by the
// simulated logger in the same run; the median ratio is printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "ir_connection.h"
#include "ir_link.h"
#include "run_program.h"
#include "sim_process.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int Baud = 19200;
constexpr int ReplyDelayMs = 10;
constexpr double BitsPerByte = 10.0;
constexpr int Runs = 5;
// State 1, then 2 and 3 each end with the step pause before the poll.
constexpr int PausesBeforeFirstPoll = 2;

// The counters the simulator wrote for the `traffic` directive.
std::map<std::string, long> readTraffic(const std::string& path) {
    std::map<std::string, long> counters;
    std::ifstream in(path);
    std::string name;
    long value = 0;
    while (in >> name >> value) counters[name] = value;
    return counters;
}

double floorSeconds(const std::map<std::string, long>& traffic) {
    const double wire = static_cast<double>(traffic.at("received") + traffic.at("sent")) * BitsPerByte / Baud;
    const double replies = static_cast<double>(traffic.at("answers")) * ReplyDelayMs / 1000.0;
    const double pauses = (PausesBeforeFirstPoll * IrConnection::StepPauseMs + IrLink::WakeUpPauseMs) / 1000.0;
    return wire + replies + pauses;
}

}  // namespace

int main() {
    SimProcess::Options options;
    options.setupPath = std::string(LOGGER_SAMPLES_DIR) + "/multi_3ch_controller_all_blocks.ini";
    options.baud = Baud;
    options.replyDelayMs = ReplyDelayMs;
    SimProcess sim(options);
    if (!sim.running()) {
        std::fprintf(stderr, "loggersim did not start: %s\n", sim.error().c_str());
        return 1;
    }
    const std::string trafficPath = "/tmp/ir_full_read_bench." + std::to_string(::getpid()) + ".traffic";
    std::vector<double> ratios;
    for (int run = 1; run <= Runs; ++run) {
        if (!sim.control("traffic " + trafficPath)) {
            std::fprintf(stderr, "loggersim: %s\n", sim.error().c_str());
            return 1;
        }
        const auto start = SteadyClock::now();
        const ProgramResult result =
            runProgram(LOGGERCONFIG_CLI_PATH, {"-C" + sim.linkPath(), "read"}, std::chrono::seconds(60));
        const double measured = std::chrono::duration<double>(SteadyClock::now() - start).count();
        if (result.exitCode != 0 || !sim.control("traffic " + trafficPath)) {
            std::fprintf(stderr, "run %d failed: %s\n", run, result.err.c_str());
            return 1;
        }
        const auto traffic = readTraffic(trafficPath);
        const double floor = floorSeconds(traffic);
        ratios.push_back(measured / floor);
        std::printf("run %d: %ld bytes in, %ld out, %ld answers; %.3f s measured, %.3f s floor, ratio %.3f\n", run,
                    traffic.at("received"), traffic.at("sent"), traffic.at("answers"), measured, floor,
                    ratios.back());
    }
    std::remove(trafficPath.c_str());
    std::sort(ratios.begin(), ratios.end());
    std::printf("front end, start to exit, full read of 3 channels, a controller and all five blocks at %d baud: "
                "median ratio %.3f\n",
                Baud, ratios[ratios.size() / 2]);
    return 0;
}
