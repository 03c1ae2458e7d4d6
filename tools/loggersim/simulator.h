#pragma once

#include "control_fifo.h"
#include "fault_plan.h"
#include "line_session.h"
#include "pty_device.h"
#include "sim_logger.h"

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SimOptions {
    std::string setupPath;
    std::string linkPath;
    std::string logPath;
    std::string controlPath;
    int baud = 19200;
    int replyDelayMs = 10;
    std::vector<std::string> faults;  // directives applied before the first byte
    bool exitOnStdinClose = false;    // a test harness holds our standard input open
    enum class Line { InfraRed, Modem, FixedLine } line = Line::InfraRed;
    // The three header bytes of the modem's data frames, when not the default.
    std::optional<std::array<std::uint8_t, 3>> frameHeader;
    // The modem's escape guard time: a real modem's second unless a test run
    // shortens it to match a program that shortens its own.
    int guardTimeMs = 1000;
};

// Runs the simulated logger on a pseudo-terminal until told to stop.
class Simulator {
public:
    explicit Simulator(SimOptions options);

    // Loads the setup, opens the device and the control pipe, prints the
    // device path as the first line on standard output. False with a message
    // on standard error when something cannot be set up.
    bool start();
    // Serves until `stop` becomes true; returns the exit code.
    int run(const std::atomic<bool>& stop);

private:
    // Standard input closed (the harness ended or died): time to go.
    static bool parentGone();
    void serveDevice();
    void serveControl();
    void execute(const std::string& line);
    bool apply(const Directive& d, std::string& error);
    bool dumpStoredSetup(const std::string& path, std::string& error) const;
    void logCommand(const std::string& command);
    void send(const std::vector<Output>& outputs);
    // Sends the next byte of a trickling answer when it is due.
    void trickle();
    static void say(const std::string& line);

    SimOptions options_;
    SimLogger logger_;
    FaultPlan faults_;
    PtyDevice device_;
    ControlFifo control_;
    std::ofstream log_;
    std::unique_ptr<LineSession> session_;
    // Bytes each way and answers sent since the last `traffic` directive.
    struct Traffic {
        long received = 0;
        long sent = 0;
        long answers = 0;
    } traffic_;
    bool writeTraffic(const std::string& path, std::string& error);
    // Setting commands still to answer before the device closes (0: no cut
    // asked for), and whether the cut is due once the answers are out.
    int setsBeforeClose_ = 0;
    bool closeDue_ = false;
    void noteSettingCommand(const std::string& command);
    std::deque<std::uint8_t> trickling_;
    std::chrono::steady_clock::time_point nextTrickle_{};
};
