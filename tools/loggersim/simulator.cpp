/*
 * Runs a simulated logger on a pseudo-terminal. start loads the setup (a file or the default),
 * applies the up-front fault directives, opens the optional command log and control pipe, then the
 * device, and builds an infra-red or modem session for the chosen line. run polls the device, the
 * control pipe and, when asked, standard input; it hands received bytes to the session and writes
 * its answers back, paced at once or one byte at a time when trickling. Up-front faults and
 * control lines both go through apply, which edits the fault plan, options, logger bytes or device
 * state that the loop reads.
 */
#include "simulator.h"

#include "ir_session.h"
#include "modem_session.h"
#include "sim_logger_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr int PollIntervalMs = 20;  // the modem's guard times need ticks this often
constexpr auto TrickleInterval = std::chrono::milliseconds(1500);
// Pause between sending the answer to the last counted setting command and closing the device.
constexpr auto CutGrace = std::chrono::milliseconds(300);

} // namespace

Simulator::Simulator(SimOptions options) : options_(std::move(options)) {}

void Simulator::say(const std::string& line) {
    std::cout << line << '\n' << std::flush;
}

bool Simulator::start() {
    if (options_.setupPath.empty()) {
        logger_ = defaultLogger();
    } else {
        SimLoggerLoad load = loadSimLoggerFile(options_.setupPath);
        if (!load.logger) {
            std::cerr << "loggersim: " << load.error << '\n';
            return false;
        }
        logger_ = std::move(*load.logger);
    }
    // Faults are applied after the setup is loaded, so an identity directive edits the loaded
    // logger and is not lost when it is replaced. The error text comes from the parse, or from
    // apply when the parse succeeded.
    for (const std::string& text : options_.faults) {
        const DirectiveParse parse = parseDirective(text);
        std::string error = parse.error;
        if (!parse.directive || !apply(*parse.directive, error)) {
            std::cerr << "loggersim: --fault " << text << ": " << error << '\n';
            return false;
        }
    }
    if (!options_.logPath.empty()) {
        log_.open(options_.logPath, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!log_) {
            std::cerr << "loggersim: cannot write " << options_.logPath << '\n';
            return false;
        }
    }
    std::string error;
    if (!options_.controlPath.empty() && !control_.open(options_.controlPath, error)) {
        std::cerr << "loggersim: " << error << '\n';
        return false;
    }
    if (!device_.open(options_.linkPath, error)) {
        std::cerr << "loggersim: " << error << '\n';
        return false;
    }
    // Every command the session reports is written to the log and counted toward a pending
    // close-after-sets.
    auto sink = [this](const std::string& c) {
        logCommand(c);
        noteSettingCommand(c);
    };
    switch (options_.line) {
    case SimOptions::Line::InfraRed:
        session_ = std::make_unique<IrSession>(logger_, faults_, sink);
        break;
    case SimOptions::Line::Modem:
        session_ = std::make_unique<ModemSession>(ModemSession::Form::Modem, logger_, faults_, sink,
                                                  options_.frameHeader,
                                                  std::chrono::milliseconds(options_.guardTimeMs));
        break;
    case SimOptions::Line::FixedLine:
        session_ = std::make_unique<ModemSession>(ModemSession::Form::FixedLine, logger_, faults_, sink,
                                                  options_.frameHeader);
        break;
    }
    // The device path goes out before any other line, so a harness can take the first line of
    // standard output as the path.
    say(device_.devicePath());
    return true;
}

int Simulator::run(const std::atomic<bool>& stop) {
    // poll ignores entries with a negative descriptor, so standard input ends the run only when
    // exitOnStdinClose is set.
    const int parent = options_.exitOnStdinClose ? STDIN_FILENO : -1;
    while (!stop) {
        pollfd fds[3] = {{device_.fd(), POLLIN, 0}, {control_.fd(), POLLIN, 0}, {parent, POLLIN, 0}};
        // poll waits at most 20 ms, so tick and trickle run at least that often even when nothing
        // arrives. Any error other than an interrupted call ends the run with code 1.
        const int ready = ::poll(fds, 3, PollIntervalMs);
        if (ready < 0 && errno != EINTR) return 1;
        if (ready > 0) {
            // Any event on standard input, whether data, hangup or error, leads to a one-byte
            // read. Only end-of-file or a failed read ends the run; a byte that is read is
            // dropped.
            if (fds[2].revents != 0 && parentGone()) return 0;
            if (fds[1].revents & POLLIN) serveControl();
            // The device can be closed by a close directive or a close after setting commands, so
            // each use checks isOpen.
            if (device_.isOpen() && (fds[0].revents & POLLIN)) serveDevice();
        }
        if (device_.isOpen()) send(session_->tick(Moment::now()));
        if (device_.isOpen()) trickle();
    }
    return 0;
}

bool Simulator::parentGone() {
    char byte;
    return ::read(STDIN_FILENO, &byte, 1) <= 0;
}

void Simulator::serveDevice() {
    std::uint8_t buffer[256];
    const long n = device_.readAvailable(buffer, sizeof buffer);
    if (n <= 0) return;
    traffic_.received += n;
    device_.awaitArrival(static_cast<std::size_t>(n), options_.baud);
    send(session_->receive(buffer, static_cast<std::size_t>(n), Moment::now()));
    // std::exchange reads the flag and clears it, so the cut happens once, and only after the
    // answers to this read have been sent.
    if (std::exchange(closeDue_, false)) {
        // The far end reads the last answer before the line goes: a closed
        // pseudo-terminal may drop what it has not read yet.
        std::this_thread::sleep_for(CutGrace);
        device_.close();
    }
}

namespace {

// A setting command changes the setup: any "C04" command but a channel
// selection ("C0410") or a memory read ("C041A"), as text over the infra-red
// head or as the operation of a modem command frame ("frame 0D00" + operation).
bool settingCommand(const std::string& logged) {
    // For example, "C0412" gives operation "12", a setting, and "frame 0D001A" gives "1A", a
    // memory read. A string too short to hold two characters after its prefix, such as "C041",
    // gives fewer than two characters and does not count.
    static const std::string commandFrame = "frame 0D00";
    std::string operation;
    if (logged.rfind("C04", 0) == 0) operation = logged.substr(3, 2);
    else if (logged.rfind(commandFrame, 0) == 0) operation = logged.substr(commandFrame.size(), 2);
    return operation.size() == 2 && operation != "10" && operation != "1A";
}

}  // namespace

void Simulator::noteSettingCommand(const std::string& command) {
    // The count only goes down while it is positive, since zero means no cut was asked for. With a
    // count of 2, the first setting command leaves 1 and the second leaves 0, which sets
    // closeDue_.
    if (settingCommand(command) && setsBeforeClose_ > 0 && --setsBeforeClose_ == 0) closeDue_ = true;
}

void Simulator::send(const std::vector<Output>& outputs) {
    for (const Output& o : outputs) {
        ++traffic_.answers;
        traffic_.sent += static_cast<long>(o.bytes.size());
        // A trickling answer, and whatever follows it, waits its turn.
        if (!trickling_.empty() || faults_.take(FaultPlan::Fault::Trickle)) {
            // The first trickled byte waits a full interval, so a 10-byte answer is done about 15
            // s after it is queued. Queued bytes get no reply delay.
            if (trickling_.empty()) nextTrickle_ = std::chrono::steady_clock::now() + TrickleInterval;
            trickling_.insert(trickling_.end(), o.bytes.begin(), o.bytes.end());
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(options_.replyDelayMs + o.extraDelayMs));
        device_.writePaced(o.bytes, options_.baud);
    }
}

void Simulator::trickle() {
    const auto now = std::chrono::steady_clock::now();
    if (trickling_.empty() || now < nextTrickle_) return;
    // At most one byte goes out per call, and the next is due one interval after this one.
    device_.writePaced({trickling_.front()}, options_.baud);
    trickling_.pop_front();
    nextTrickle_ = now + TrickleInterval;
}

void Simulator::serveControl() {
    for (const std::string& line : control_.readLines()) execute(line);
}

void Simulator::execute(const std::string& line) {
    const DirectiveParse parse = parseDirective(line);
    std::string error = parse.error;
    if (parse.directive && apply(*parse.directive, error)) say("ok " + line);
    else say("error " + line + ": " + error);
}

// A false return means failure, with error set by the failing case; a kind not handled here also
// returns false.
bool Simulator::apply(const Directive& d, std::string& error) {
    switch (d.kind) {
    case Directive::Kind::SetFault: faults_.set(d.fault, d.number); return true;
    case Directive::Kind::Normal:
        faults_.clear();
        // Dropping the queue means any trickled answer still pending is never sent.
        trickling_.clear();
        return true;
    case Directive::Kind::ReplyDelay: options_.replyDelayMs = d.number; return true;
    case Directive::Kind::Baud: options_.baud = d.number; return true;
    case Directive::Kind::Identity: {
        // The text holds two characters and then a hex number. For "AB0102" the number is 0x0102,
        // and each slot gets 'A', 'B', 0x01 and 0x02 plus the slot index, so slot 1 gets 0x03. The
        // low byte wraps without a carry into the high byte.
        int number = std::stoi(d.text.substr(2), nullptr, 16);
        for (int slot = 0; slot < SimLogger::SlotCount; ++slot) {
            logger_.setByte(slot, 1, 2, static_cast<std::uint8_t>(d.text[0]));
            logger_.setByte(slot, 1, 3, static_cast<std::uint8_t>(d.text[1]));
            logger_.setByte(slot, 1, 4, static_cast<std::uint8_t>(number >> 8));
            logger_.setByte(slot, 1, 5, static_cast<std::uint8_t>(number + slot));
        }
        return true;
    }
    case Directive::Kind::Load: {
        // If the load fails, the current logger stays in place and the file's line error is passed
        // back.
        SimLoggerLoad load = loadSimLoggerFile(d.text);
        if (!load.logger) {
            error = load.error;
            return false;
        }
        logger_ = std::move(*load.logger);
        return true;
    }
    case Directive::Kind::Dump: return dumpStoredSetup(d.text, error);
    case Directive::Kind::Traffic: return writeTraffic(d.text, error);
    case Directive::Kind::Close:
        device_.close();
        return true;
    case Directive::Kind::CloseAfterSets:
        setsBeforeClose_ = d.number;
        return true;
    case Directive::Kind::Reopen:
        if (!device_.open(options_.linkPath, error)) return false;
        // The new path is said with a "device " prefix, and execute then adds its own "ok" line.
        say("device " + device_.devicePath());
        return true;
    }
    return false;
}

// Written beside the target and renamed, so a reader never sees half a dump.
bool Simulator::dumpStoredSetup(const std::string& path, std::string& error) const {
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << logger_.storedSetupText();
        if (!out.flush()) {
            error = "cannot write " + partial;
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + partial + " to " + path;
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

bool Simulator::writeTraffic(const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    out << "received " << traffic_.received << "\nsent " << traffic_.sent << "\nanswers " << traffic_.answers << '\n';
    if (!out.flush()) {
        error = "cannot write " + path;
        return false;
    }
    // The counters reset only after a successful write, so a failed write keeps them for the next
    // try.
    traffic_ = Traffic{};
    return true;
}

void Simulator::logCommand(const std::string& command) {
    if (!log_.is_open()) return;
    log_ << command << '\n';
    // Each line is flushed at once, so the log can be read while the simulator runs.
    log_.flush();
}
