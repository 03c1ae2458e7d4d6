// loggersim: a simulated data logger on a pseudo-terminal. See README.md.
#include "simulator.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// Set only by onSignal and passed by reference to Simulator::run; it is atomic so the store made
// inside the signal handler is well defined.
std::atomic<bool> stopRequested{false};

// Installed for SIGTERM, SIGINT and SIGHUP; it does nothing but store the flag.
void onSignal(int) { stopRequested = true; }

void usage(std::ostream& out) {
    out << "usage: loggersim [--setup FILE] [--link PATH] [--log FILE] [--control FIFO]\n"
           "                 [--baud N] [--reply-delay-ms N] [--fault DIRECTIVE]...\n"
           "                 [--modem | --fixed-line] [--frame-header HHHHHH] [--guard-time-ms N]\n"
           "                 [--exit-on-stdin-close]\n"
           "       loggersim -h|--help|--version\n";
}

// Accepts only a whole decimal number within [low, high]. "12x" fails because used stops short of
// strlen, and empty text or a value too large for long fails through the exception stol throws.
// out is written only on success.
bool readInt(const char* text, int low, int high, int& out) {
    try {
        std::size_t used = 0;
        const long value = std::stol(text, &used, 10);
        if (used != std::strlen(text) || value < low || value > high) return false;
        out = static_cast<int>(value);
        return true;
    } catch (...) {
        return false;
    }
}

// Six hex digits: the three header bytes of the modem's data frames.
bool readHeader(const std::string& text, SimOptions& o) {
    // Every character is checked first, so each two-digit slice passed to stoi below is pure hex
    // and cannot throw.
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    std::array<std::uint8_t, 3> header{};
    // Digits 2i and 2i+1 form byte i: "A1B2C3" gives 0xA1, 0xB2, 0xC3.
    for (std::size_t i = 0; i < header.size(); ++i)
        header[i] = static_cast<std::uint8_t>(std::stoi(text.substr(2 * i, 2), nullptr, 16));
    o.frameHeader = header;
    return true;
}

// Flags take no value; every other option consumes the next argument. An unknown option, a missing
// value or a value out of range fails the whole parse. A later --modem or --fixed-line overrides
// an earlier one, and each --fault adds one directive text.
bool parseArguments(int argc, char** argv, SimOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--exit-on-stdin-close" || arg == "--modem" || arg == "--fixed-line") {
            if (arg == "--exit-on-stdin-close") o.exitOnStdinClose = true;
            else o.line = arg == "--modem" ? SimOptions::Line::Modem : SimOptions::Line::FixedLine;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        // argv strings outlive the program's run, and these assignments copy them into the
        // options.
        if (arg == "--setup") o.setupPath = value;
        else if (arg == "--link") o.linkPath = value;
        else if (arg == "--log") o.logPath = value;
        else if (arg == "--control") o.controlPath = value;
        else if (arg == "--fault") o.faults.emplace_back(value);
        else if (arg == "--frame-header") { if (!readHeader(value, o)) return false; }
        else if (arg == "--baud") { if (!readInt(value, 50, 4000000, o.baud)) return false; }
        else if (arg == "--reply-delay-ms") { if (!readInt(value, 0, 60000, o.replyDelayMs)) return false; }
        else if (arg == "--guard-time-ms") { if (!readInt(value, 20, 10000, o.guardTimeMs)) return false; }
        else return false;
    }
    return true;
}

// Scans every argument for an exact match, so a help or version request is found even where it
// stands as the value of another option.
bool asked(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Version and help are handled before parsing, so they succeed even beside arguments that
    // parseArguments would reject.
    if (asked(argc, argv, "--version")) {
        std::cout << "loggersim " << LOGGERCONFIG_VERSION << "\n";
        return 0;
    }
    if (asked(argc, argv, "--help") || asked(argc, argv, "-h")) {
        usage(std::cout);
        std::cout << "A simulated data logger on a pseudo-terminal: prints the device path, then\n"
                     "answers there as a logger on the infra-red head (or behind a modem) does.\n"
                     "See loggersim(1).\n";
        return 0;
    }
    SimOptions options;
    if (!parseArguments(argc, argv, options)) {
        usage(std::cerr);
        // Exit status 2 marks a usage error; 1 marks a failed start.
        return 2;
    }
    // sa_flags stays zero, so SA_RESTART is off and a blocking call interrupted by one of these
    // signals fails with EINTR instead of resuming.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // With SIGPIPE ignored, a write to a closed peer returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    Simulator simulator(std::move(options));
    if (!simulator.start()) return 1;
    // The value returned by run becomes the process exit status.
    return simulator.run(stopRequested);
}
