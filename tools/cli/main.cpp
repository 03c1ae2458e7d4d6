#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli_host.h"
#include "cli_options.h"
#include "command_line.h"
#include "offline_run.h"
#include "register_actions.h"
#include "online_run.h"
#include "session.h"
#include "setup_diff.h"

namespace {

enum ExitStatus { Done = 0, Failed = 1, Usage = 2, PortUnavailable = 3 };

constexpr const char* ExitStatusText =
    "Exit status: 0 done; 1 failed (one line on standard error says why); 2 usage error or not a\n"
    "setup file; 3 the port could not be opened; 4 (set, apply) the send broke part-way after the\n"
    "logger took some values: standard error lists each value it acknowledged and each it did not.\n";

using SteadyClock = std::chrono::steady_clock;

// What the run keeps of its --timeout after the register's last wait: time to
// print the setup and end the link thread.
constexpr auto RegisterAllowance = std::chrono::seconds(1);

// What the process may take beyond --timeout to end its link thread.
constexpr auto EndingAllowance = std::chrono::milliseconds(800);

DirectoryDefaults homeDirectories() {
    const char* home = std::getenv("HOME");
    return defaultDirectories(home ? home : ".");
}

// Stops the link thread. One that has not ended by `limit` (a logger or modem
// that keeps it busy) does not hold the process: it ends with the thread
// still running, as the window closes after its closing limit.
int stopAndExit(Session& session, SteadyClock::time_point limit, int status) {
    LinkRequests& requests = session.block().requests;
    requests.set(Request::Stop);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - SteadyClock::now());
    if (!requests.waitAnyFor({Request::ThreadEnded}, std::max(left, std::chrono::milliseconds(0)))) {
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(status);
    }
    session.stop();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = SteadyClock::now();
    const auto parsed = parseCliArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "loggerconfig-cli: " << messageLine(parsed.error) << "\n" << cliUsage();
        return Usage;
    }
    CliOptions options = *parsed.options;
    if (options.help) {
        std::cout << cliUsage() << "\nValues that can be set:\n"
                  << settingNames() << "\n\n" << ExitStatusText << "\nSee loggerconfig-cli(1).\n";
        return Done;
    }
    if (options.action == CliAction::Diff) return runSetupDiff(options.files[0], options.files[1]);
    RegisterChoice fleet = chooseRegister(options);
    if (!fleet.error.empty()) {
        std::cerr << "loggerconfig-cli: " << messageLine(fleet.error) << std::endl;
        return Usage;
    }
    if (fleet.address) fleet.address->waitLimit = std::chrono::seconds(options.timeoutSeconds);
    if (registerOnly(options.action)) return runRegisterAction(options, *fleet.address);
    if (options.action == CliAction::Remediate) {
        IntendedFile intended = intendedFileOf(options.logger, *fleet.address);
        if (!intended.file) return intended.status;
        options.setupFile = std::move(intended.file);
    }
    if (options.action == CliAction::Apply) {
        SetupFileRead read = readSetupFile(options.files[0]);
        if (!read.file) {
            std::cerr << "loggerconfig-cli: " << messageLine(read.error) << std::endl;
            return Usage;
        }
        options.setupFile = std::move(read.file);
    }
    const auto programArgs = options.programArgs.empty() ? std::vector<std::string>{"-C1"} : options.programArgs;
    if (programArgs.size() > static_cast<std::size_t>(MaxArguments))
        std::cerr << "loggerconfig-cli: only the first " << MaxArguments << " switches are read" << std::endl;
    CommandLine commandLine = parseArguments(programArgs, homeDirectories());
    if (commandLine.unknownSwitch) {
        std::cerr << messageLine(unknownSwitchMessage(commandLine.badArgument)) << std::endl;
        return Usage;
    }
    if (!commandLine.directoryFileError.empty()) {
        std::cerr << "loggerconfig-cli: " << messageLine(commandLine.directoryFileError) << std::endl;
        return Failed;
    }

    CliHost host(options);
    SystemClock clock;
    Session session(commandLine, host, &host, clock);
    switch (session.start()) {
        case Session::StartResult::Started: break;
        case Session::StartResult::PortNotAvailable:
            std::cerr << messageLine(session.error()) << std::endl;
            return PortUnavailable;
        case Session::StartResult::ModeNotAvailable:
            std::cerr << "loggerconfig-cli: " << messageLine(session.error()) << std::endl;
            return Failed;
    }
    if (fleet.address) {
        session.keeper().keepIn(*fleet.address, linkText(commandLine), [](const std::string& line) {
            std::cerr << "loggerconfig-cli: " << messageLine(line) << std::endl;
        });
        // A register that does not answer gives up in time for the run to print what it has.
        session.keeper().waitNoLaterThan(started + std::chrono::seconds(options.timeoutSeconds) - RegisterAllowance);
    }
    const bool offline = session.mode() == RunMode::Sms || session.mode() == RunMode::Archive;
    const OfflineRun::SessionState state{[&session] { return session.pendingView(); },
                                         [&session] { return session.loadFailure(); },
                                         &session.keeper()};
    const int status = offline ? OfflineRun(session.block(), session.data(), host, options, session.mode(), state).run()
                               : OnlineRun(session, host, options).run();
    return stopAndExit(session, started + std::chrono::seconds(options.timeoutSeconds) + EndingAllowance, status);
}
