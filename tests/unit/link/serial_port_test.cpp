/*
 * Runs SerialPort against a pseudo-terminal. The port opens the slave device by its path, while
 * PtyPair keeps the master and plays the far end. The fixture opens the port in SetUp, so each
 * TEST_F starts with an open line. These tests pin down the read time-out, the flushing of stale
 * input on a write, byte transparency, line settings and speed changes, exclusive use, and opening
 * by port number. The tests without the fixture cover a port that was never opened or failed to
 * open.
 */
#include "serial_port.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace {

using SteadyClock = std::chrono::steady_clock;

// A pseudo-terminal pair: the test plays the far end on the master side.
class PtyPair {
public:
    // When openpty fails, path_ stays empty, which the fixture's first assertion catches.
    PtyPair() {
        char name[128] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path_ = name;
        // The port opens the device by path; the test keeps only the master.
        ::close(slave_);
    }
    ~PtyPair() { closeMaster(); }

    const std::string& path() const { return path_; }
    void closeMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    void send(const std::string& bytes) const { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    // Puts the master into non-blocking mode and polls up to 50 times, sleeping 2 ms after each
    // empty read. It stops at the first empty read once data has arrived, so it waits about 100 ms
    // at most for the first byte and returns one burst.
    std::string receive() const {
        std::string got;
        char buffer[64];
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        for (int tries = 0; tries < 50; ++tries) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
            else if (!got.empty()) break;
            else ::usleep(2000);
        }
        return got;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(pty.path().empty());
        ASSERT_EQ(port.SetDevice(pty.path()), 1) << port.lastError();
    }

    PtyPair pty;
    SerialPort port;
};

TEST_F(SerialPortTest, ReadsABytePutOnTheLine) {
    pty.send("Z");
    std::uint8_t byte = 0;
    EXPECT_EQ(port.ReadByte(byte), 1);
    EXPECT_EQ(byte, 'Z');
}

// The time-out is checked as a window from 100 to 1000 ms, not an exact figure, so scheduling
// delays do not fail the test.
TEST_F(SerialPortTest, AReadWithNothingOnTheLineFailsAfterAbout110Ms) {
    std::uint8_t byte = 0;
    const auto start = SteadyClock::now();
    EXPECT_EQ(port.ReadByte(byte), -1);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
    EXPECT_GE(waited, 100);
    EXPECT_LT(waited, 1000);
}

// The 20 ms pause lets "old" reach the port's input before the write, so the failing read
// afterwards shows that the write discarded it.
TEST_F(SerialPortTest, WritingAByteThrowsAwayWhatWasReceivedBefore) {
    pty.send("old");
    ::usleep(20000);
    EXPECT_TRUE(port.WriteByte('x'));
    std::uint8_t byte = 0;
    EXPECT_EQ(port.ReadByte(byte), -1);
    EXPECT_EQ(pty.receive(), "x");
}

TEST_F(SerialPortTest, EveryByteValuePassesUnchanged) {
    const std::string bytes = {'\r', '\n', 0x11, 0x13, 0x03, 0x7F, static_cast<char>(0x9B), static_cast<char>(0xFF), 0x00};
    for (char c : bytes) ASSERT_TRUE(port.WriteByte(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(pty.receive(), bytes);
}

// The two failed reads must take at least 200 ms together, so a hung-up line still spends about a
// full time-out on each read before the write is tried.
TEST_F(SerialPortTest, AClosedFarEndMakesReadsAndWritesFail) {
    pty.closeMaster();
    std::uint8_t byte = 0;
    const auto start = SteadyClock::now();
    EXPECT_EQ(port.ReadByte(byte), -1);
    EXPECT_EQ(port.ReadByte(byte), -1);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
    EXPECT_GE(waited, 200) << "a hung-up port still waits out its read time-out";
    EXPECT_FALSE(port.WriteByte('x'));
}

// Opens the device separately to read its current output speed. It returns B0 when the device
// can't be opened or read, and no case expects B0.
speed_t outputSpeedOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios settings{};
    const bool read = fd >= 0 && ::tcgetattr(fd, &settings) == 0;
    if (fd >= 0) ::close(fd);
    return read ? ::cfgetospeed(&settings) : B0;
}

// The fixture's open leaves the line at 19200. An unsupported rate returns -1 but is still stored,
// as baudRate shows, while the line stays at 9600.
TEST_F(SerialPortTest, SetBaudAppliesSupportedRatesOnly) {
    EXPECT_EQ(outputSpeedOf(pty.path()), B19200);
    EXPECT_EQ(port.SetBaud(9600), 1);
    EXPECT_EQ(outputSpeedOf(pty.path()), B9600);
    EXPECT_EQ(port.SetBaud(12345), -1);
    EXPECT_EQ(port.baudRate(), 12345u);
    EXPECT_EQ(outputSpeedOf(pty.path()), B9600) << "a refused speed leaves the line as it was";
}

TEST_F(SerialPortTest, TheLineIsRawWithEightDataBitsAndNoParity) {
    const int fd = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios settings{};
    ASSERT_EQ(::tcgetattr(fd, &settings), 0);
    ::close(fd);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(settings.c_iflag & (IXON | ICRNL), 0u);
}

// This passes only while the fixture's port holds the device, so SetDevice must claim the device
// for itself alone.
TEST_F(SerialPortTest, ASecondUserOfTheSameDeviceIsRefused) {
    SerialPort other;
    EXPECT_EQ(other.SetDevice(pty.path()), -1);
    EXPECT_NE(other.lastError().find("in use"), std::string::npos);
}

// Once the fixture's port moves to a second pty, another SerialPort must be able to open the first
// one.
TEST_F(SerialPortTest, OpeningAgainClosesTheFirstDevice) {
    PtyPair second;
    ASSERT_EQ(port.SetDevice(second.path()), 1);
    SerialPort other;
    EXPECT_EQ(other.SetDevice(pty.path()), 1) << "the first device was released";
}

TEST(SerialPortClosed, ReadsWritesAndSetBaudFailOnAClosedPort) {
    SerialPort port;
    std::uint8_t byte = 0;
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.ReadByte(byte), -1);
    EXPECT_FALSE(port.WriteByte('x'));
    EXPECT_EQ(port.SetBaud(9600), -1);
    EXPECT_EQ(port.baudRate(), 9600u) << "the speed is stored for the next open";
}

TEST(SerialPortOpen, PortZeroNamesNoDevice) {
    SerialPort port;
    EXPECT_EQ(port.SetPort(0), -1);
    EXPECT_EQ(port.portIndex(), 0);
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialPortOpen, AMissingDeviceFailsWithItsReason) {
    SerialPort port;
    EXPECT_EQ(port.SetDevice("/dev/no-such-port-here"), -1);
    EXPECT_NE(port.lastError().find("/dev/no-such-port-here"), std::string::npos);
}

TEST(SerialPortOpen, AFileThatIsNoTerminalIsRefused) {
    SerialPort port;
    EXPECT_EQ(port.SetDevice("/dev/null"), -1);
    EXPECT_FALSE(port.isOpen());
}

// The directory entry maps "com3" to the pty path, so SetPort(3) reaches that device through the
// table.
TEST(SerialPortOpen, APortNumberOpensTheDeviceMappedInThePortTable) {
    PtyPair pty;
    PortTable table;
    ASSERT_TRUE(table.applyDirectoryEntry("com3", pty.path()));
    SerialPort port(table);
    EXPECT_EQ(port.SetPort(3), 1) << port.lastError();
    EXPECT_EQ(port.deviceName(), pty.path());
}

}  // namespace
