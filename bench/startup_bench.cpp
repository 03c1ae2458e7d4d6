// Start-up to the first shown window: the program (in infra-red mode on a
// simulated logger) against a minimal Qt Widgets program, run alternately in
// one run; prints the medians and their ratio (the budget is 1.5).
#include "exit_when_shown.h"
#include "sim_process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int Rounds = 11;

// Runs the program to its end and gives the wall time in milliseconds, or a
// negative value when it failed.
double timedRun(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    // The programs' own warnings would drown the figures.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &quiet, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    setenv(ExitWhenShown::Variable, "1", 1);
    setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
    SimProcess::Options options;
    options.setupPath = std::string(LOGGER_SAMPLES_DIR) + "/multi_3ch_all_blocks.ini";
    SimProcess sim(options);
    if (!sim.running()) {
        std::fprintf(stderr, "loggersim did not start: %s\n", sim.error().c_str());
        return 1;
    }
    std::vector<double> minimal;
    std::vector<double> program;
    for (int round = 0; round < Rounds; ++round) {
        const double m = timedRun({MINIMAL_WINDOW_PATH});
        const double p = timedRun({LOGGERCONFIG_PATH, "-C" + sim.devicePath()});
        if (m < 0 || p < 0) {
            std::fprintf(stderr, "a run failed (minimal %.1f, program %.1f)\n", m, p);
            return 1;
        }
        minimal.push_back(m);
        program.push_back(p);
    }
    const double ratio = median(program) / median(minimal);
    std::printf("start-up to first shown window, median of %d runs each (platform %s)\n", Rounds,
                std::getenv("QT_QPA_PLATFORM"));
    std::printf("  minimal Qt Widgets program: %.1f ms\n", median(minimal));
    std::printf("  loggerconfig -C<simulated logger>: %.1f ms\n", median(program));
    std::printf("  ratio %.2f (budget 1.50): %s\n", ratio, ratio <= 1.5 ? "within" : "OVER");
    return ratio <= 1.5 ? 0 : 1;
}
