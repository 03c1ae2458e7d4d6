// How close a full read over the infra-red head comes to what the line allows.
// The simulated logger paces its bytes at 19200 baud; the floor of one read is
// every byte on the wire at 10 bits plus the 100 ms wake-up pause. The ratio
// printed is the measured read time divided by that floor.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "command_line.h"
#include "link_host.h"
#include "link_state.h"
#include "session.h"
#include "sim_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Baud = 19200;
constexpr double BitsPerByte = 10.0;
constexpr double WakeUpPauseSeconds = 0.1;
constexpr int Reads = 3;

bool isReceivedLine(const std::string& text) {
    return !text.empty() && text.size() % 2 == 0 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c)); });
}

// Counts the bytes of one read and times it from its first byte written to
// the post that announces it.
class BenchHost : public LinkHost, public ProgressDialog, public TrafficLog {
public:
    void postState(int code) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (code == IrReadyToPoll) armed_ = true;
        if (code == IrFullReadDone && started_) {
            times_.push_back(std::chrono::duration<double>(Clock::now() - start_).count());
            bytes_.push_back(byteCount_);
            started_ = false;
        }
        lastState_ = code;
        changed_.notify_all();
    }
    void addLine(const std::string& text, LineKind) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (armed_) {
            armed_ = false;
            started_ = true;
            start_ = Clock::now();
            byteCount_ = 0;
        }
        if (started_) byteCount_ += isReceivedLine(text) ? text.size() / 2 : text.size();
    }
    bool askYesNo(const std::string&) override { return false; }
    bool choosePendingView() override { return false; }
    void showMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    ProgressDialog& progress() override { return *this; }
    void endProgram() override {}
    void open(int, ProgressKind) override {}
    void setPosition(int) override {}
    void close() override {}

    // Waits for the next state post; false after the time limit.
    bool waitState(int& code, std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        seen_ = lastState_;
        const bool got = changed_.wait_for(lock, limit, [this] { return lastState_ != -1; });
        code = lastState_;
        lastState_ = -1;
        return got;
    }
    std::vector<double> times() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return times_;
    }
    std::vector<std::size_t> bytes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int lastState_ = -1;
    int seen_ = -1;
    bool armed_ = false;
    bool started_ = false;
    Clock::time_point start_;
    std::size_t byteCount_ = 0;
    std::vector<double> times_;
    std::vector<std::size_t> bytes_;
};

}  // namespace

int main() {
    SimProcess::Options options;
    options.setupPath = std::string(LOGGER_SAMPLES_DIR) + "/multi_3ch_controller_all_blocks.ini";
    options.baud = Baud;
    options.replyDelayMs = 0;
    SimProcess sim(options);
    if (!sim.running()) {
        std::fprintf(stderr, "loggersim did not start: %s\n", sim.error().c_str());
        return 1;
    }
    CommandLine commandLine = parseArguments({"-C" + sim.devicePath()}, defaultDirectories("/tmp"));
    BenchHost host;
    SystemClock clock;
    Session session(commandLine, host, &host, clock);
    if (session.start() != Session::StartResult::Started) {
        std::fprintf(stderr, "%s\n", session.error().c_str());
        return 1;
    }
    session.block().requests.set(Request::Poll);
    int code = 0;
    while (static_cast<int>(host.times().size()) < Reads && host.waitState(code, std::chrono::seconds(30))) {
        if (code == IrFullReadDone) session.block().requests.set(Request::Refresh);
        session.block().requests.set(Request::Poll);
    }
    session.stop();

    const auto times = host.times();
    const auto bytes = host.bytes();
    if (times.size() < static_cast<std::size_t>(Reads)) {
        std::fprintf(stderr, "only %zu full reads completed\n", times.size());
        return 1;
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double floor = static_cast<double>(bytes[i]) * BitsPerByte / Baud + WakeUpPauseSeconds;
        ratios.push_back(times[i] / floor);
        std::printf("read %zu: %zu bytes, %.3f s measured, %.3f s floor, ratio %.3f\n", i + 1, bytes[i],
                    times[i], floor, ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("full read of 3 channels, a controller and all five blocks at %d baud: median ratio %.3f\n",
                Baud, ratios[ratios.size() / 2]);
    return 0;
}
