// Proves the simulator end to end with nothing but POSIX calls on its device.
#include "sim_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

constexpr std::size_t BlockBytes = 16 * 15 + 2;

// The program's side of the line, reduced to raw reads and writes.
class Port {
public:
    explicit Port(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
        termios tio{};
        if (fd_ >= 0 && ::tcgetattr(fd_, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(fd_, TCSANOW, &tio);
        }
    }
    ~Port() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }

    void wakeUp() {
        write("\r");
        std::this_thread::sleep_for(100ms);
        write("\r");
    }
    // Sends a command with its carriage return and collects the answer until
    // `expected` bytes came or `timeout` passed.
    Bytes ask(const std::string& command, std::size_t expected,
              std::chrono::milliseconds timeout = 3000ms) {
        return exchange(command + "\r", expected, timeout);
    }
    Bytes exchange(const std::string& bytes, std::size_t expected,
                   std::chrono::milliseconds timeout = 3000ms) {
        ::tcflush(fd_, TCIFLUSH);
        write(bytes);
        return take(expected, timeout);
    }
    // Collects the next `count` bytes, or fewer when `timeout` passes first.
    // What follows them stays on the line for the next read.
    Bytes take(std::size_t count, std::chrono::milliseconds timeout = 3000ms) {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            std::uint8_t buffer[512];
            const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0) break;
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    // Sends a modem request frame and collects the `size` bytes of the answer
    // frame. The logger greets with ".." every second until the program's
    // first byte reaches it, so a greeting already on its way when the request
    // went out comes before the answer; its dots are passed over.
    Bytes frameAnswer(const std::string& request, std::size_t size) {
        write(request);
        Bytes got = take(1);
        while (got == Bytes{'.'}) got = take(1);
        const Bytes rest = take(size - got.size());
        got.insert(got.end(), rest.begin(), rest.end());
        return got;
    }

private:
    void write(const std::string& text) {
        ASSERT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    int fd_;
};

const Bytes EndLine{'e', 0x9B};

// Data lines of a block, checked the way the program reads them; empty when
// a line is broken or the end line is missing.
std::vector<Bytes> blockLines(const Bytes& bytes, std::size_t count) {
    if (bytes.size() != count * 15 + 2 || Bytes(bytes.end() - 2, bytes.end()) != EndLine) return {};
    std::vector<Bytes> lines;
    for (std::size_t k = 0; k < count; ++k) {
        Bytes line(bytes.begin() + static_cast<long>(k * 15), bytes.begin() + static_cast<long>(k * 15 + 15));
        std::uint8_t sum = 0;
        for (auto b : line) sum = static_cast<std::uint8_t>(sum + b);
        if (line[0] != 0x04 || line[1] != k || sum != 0) return {};
        lines.push_back(line);
    }
    return lines;
}

SimProcess::Options sample(const std::string& file) {
    SimProcess::Options o;
    o.setupPath = std::string(LOGGER_SAMPLES_DIR) + "/" + file;
    return o;
}

} // namespace

TEST(LoggerSimEndToEnd, WakesAndAnswersIWithAChecksummedSetupBlock) {
    SimProcess sim(sample("multi_3ch_all_blocks.ini"));
    ASSERT_TRUE(sim.running()) << sim.error();
    Port port(sim.linkPath());
    ASSERT_TRUE(port.isOpen());
    port.wakeUp();
    const auto lines = blockLines(port.ask("I", BlockBytes), 16);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(Bytes(lines[1].begin() + 2, lines[1].begin() + 6), (Bytes{'N', 'W', 0x00, 0x10}));
    EXPECT_EQ(lines[7][11] * 256 + lines[7][12], 900);
    EXPECT_EQ(sim.commands(), (std::vector<std::string>{"I"}));
}

TEST(LoggerSimEndToEnd, ChannelsMemoryBlocksAndAppliedCommandsShowOnTheNextRead) {
    SimProcess sim(sample("multi_3ch_all_blocks.ini"));
    ASSERT_TRUE(sim.running()) << sim.error();
    Port port(sim.devicePath());
    port.wakeUp();
    EXPECT_EQ(port.ask("C041002", 2), EndLine);
    auto lines = blockLines(port.ask("I", BlockBytes), 16);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[2][9] & 3, 2);

    EXPECT_EQ(port.ask("C040A4e6577207369746500", 2), EndLine);  // "New site"
    lines = blockLines(port.ask("I", BlockBytes), 16);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(std::string(lines[10].begin() + 2, lines[10].begin() + 10), "New site");

    EXPECT_EQ(port.ask("C041A02065B01", 2), EndLine);
    lines = blockLines(port.ask("I", 15 + 2), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Bytes(lines[0].begin() + 2, lines[0].begin() + 7), (Bytes{0x00, 0x2a, 0x00, 0x07, 0x03}));
    EXPECT_EQ(port.ask("C04FF", 2), (Bytes{'v', 0x8A}));

    ASSERT_TRUE(sim.waitForCommand("C04FF", 2000ms));
    EXPECT_EQ(sim.commands(), (std::vector<std::string>{"C041002", "I", "C040A4e6577207369746500", "I",
                                                        "C041A02065B01", "I", "C04FF"}));
}

TEST(LoggerSimEndToEnd, FaultsSwitchedMidRunThroughTheControlPipe) {
    SimProcess sim(sample("single_channel.ini"));
    ASSERT_TRUE(sim.running()) << sim.error();
    Port port(sim.devicePath());
    port.wakeUp();
    ASSERT_EQ(blockLines(port.ask("I", BlockBytes), 16).size(), 16u);

    ASSERT_TRUE(sim.control("bad-checksum 1")) << sim.error();
    const Bytes spoilt = port.ask("I", BlockBytes);
    EXPECT_EQ(spoilt.size(), BlockBytes);
    EXPECT_TRUE(blockLines(spoilt, 16).empty());
    EXPECT_EQ(blockLines(port.ask("I", BlockBytes), 16).size(), 16u);

    ASSERT_TRUE(sim.control("no-ack 1")) << sim.error();
    EXPECT_TRUE(port.ask("C041000", 2, 500ms).empty());
    EXPECT_EQ(port.ask("C041000", 2), EndLine);

    EXPECT_FALSE(sim.control("explode"));
    EXPECT_NE(sim.error().find("unknown directive"), std::string::npos);

    const std::string device = sim.devicePath();
    ASSERT_TRUE(sim.control("close")) << sim.error();
    struct stat st {};
    EXPECT_NE(::lstat(sim.linkPath().c_str(), &st), 0) << "the link goes with the device";
    EXPECT_NE(::access(device.c_str(), F_OK), 0) << "the device disappears";

    ASSERT_TRUE(sim.control("reopen")) << sim.error();
    Port again(sim.linkPath());
    ASSERT_TRUE(again.isOpen()) << "the link follows the new device";
    EXPECT_EQ(blockLines(again.ask("I", BlockBytes), 16).size(), 16u);
}

TEST(LoggerSimEndToEnd, ModemDialsConnectsGreetsAndAnswersFrames) {
    SimProcess::Options options = sample("controller_mode1.ini");
    options.extraArgs = {"--modem"};
    SimProcess sim(options);
    ASSERT_TRUE(sim.running()) << sim.error();
    Port port(sim.devicePath());
    const Bytes ok = port.exchange("ATX0E0S0=1\r", 17);
    EXPECT_NE(std::string(ok.begin(), ok.end()).find("\r\nOK\r\n"), std::string::npos);
    const Bytes connect = port.exchange("ATDT0123456\r", 17);
    EXPECT_EQ(std::string(connect.begin(), connect.end()), "\r\nCONNECT 19200\r\n");
    // The greeting follows the connect at once: it is read on, not flushed
    // away half sent.
    const Bytes dots = port.take(2);
    EXPECT_EQ(std::string(dots.begin(), dots.end()), "..");

    // 'A' 0 0: information part 0, lines 0 and 1 of the setup
    const std::string infoPart{'\x0d', 'A', '\0', '\0', static_cast<char>(0x100 - 0x0d - 'A')};
    const Bytes frame = port.frameAnswer(infoPart, 28);
    ASSERT_EQ(frame.size(), 28u);
    std::uint8_t sum = 0;
    for (auto b : frame) sum = static_cast<std::uint8_t>(sum + b);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(Bytes(frame.begin() + 15, frame.begin() + 19), (Bytes{'N', 'W', 0x00, 0x30}));
    ASSERT_TRUE(sim.waitForCommand("frame 0D410000B2", 2000ms));
    EXPECT_EQ(sim.commands(), (std::vector<std::string>{"ATX0E0S0=1", "ATDT0123456", "frame 0D410000B2"}));
}
