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
#include "port_list.h"
#include "session.h"
#include "setup_diff.h"
#include "stop_signals.h"

namespace {

using namespace exit_status;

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

// Names and the rules of values that hold on every logger, checked before
// the port opens (a modem call costs money and time): an unknown name is a
// usage error, a value its rule never takes is refused input.
int settingsRefusedEarly(const CliOptions& options) {
    for (const auto& assignment : options.assignments)
        if (const auto refusal = refusalBeforeReading(assignment)) {
            if (refusal->unknownName) {
                std::cerr << usageErrorText(refusal->message) << std::endl;
                return Usage;
            }
            std::cerr << "loggerconfig-cli: " << refusal->message << "; nothing was sent" << std::endl;
            return RefusedInput;
        }
    return Done;
}

const char* modeWords(RunMode mode) {
    switch (mode) {
        case RunMode::InfraRed: return "the infra-red head on ";
        case RunMode::Modem: return "the modem on ";
        case RunMode::Sms: return "the SMS record file ";
        case RunMode::Archive: return "the archive ";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = SteadyClock::now();
    const auto parsed = parseCliArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << usageErrorText(messageLine(parsed.error)) << std::endl;
        return Usage;
    }
    CliOptions options = *parsed.options;
    if (options.help) {
        std::cout << cliUsage() << "\nValues that can be set:\n"
                  << settingNames() << "\n\n" << exitStatusText() << "\nSee loggerconfig-cli(1).\n";
        return Done;
    }
    if (options.version) {
        std::cout << versionText("loggerconfig-cli") << std::endl;
        return Done;
    }
    if (options.action == CliAction::Diff) return runSetupDiff(options.files[0], options.files[1]);
    if (options.action == CliAction::Ports) return listPorts(std::cout);
    if (const int status = settingsRefusedEarly(options); status != Done) return status;
    RegisterChoice fleet = chooseRegister(options);
    if (!fleet.error.empty()) {
        std::cerr << "loggerconfig-cli: " << messageLine(fleet.error) << std::endl;
        return Usage;
    }
    if (fleet.address) fleet.address->waitLimit = std::chrono::seconds(options.timeoutSeconds);
    if (registerOnly(options.action)) return runRegisterAction(options, *fleet.address);
    if (options.action == CliAction::Remediate) {
        IntendedFile intended = intendedFileOf(options, *fleet.address);
        if (!intended.file) return intended.status;
        options.setupFile = std::move(intended.file);
    }
    if (options.action == CliAction::Apply) {
        SetupFileRead read = readSetupFile(options.files[0]);
        if (!read.file) {
            std::cerr << "loggerconfig-cli: " << messageLine(read.error) << std::endl;
            return RefusedInput;
        }
        options.setupFile = std::move(read.file);
    }
    auto programArgs = withDefaultPort(options.programArgs, std::getenv("LOGGERCONFIG_PORT"));
    if (programArgs.empty()) programArgs = {"-C1"};
    if (programArgs.size() > static_cast<std::size_t>(MaxArguments))
        std::cerr << "loggerconfig-cli: only the first " << MaxArguments << " switches are read" << std::endl;
    CommandLine commandLine = parseArguments(programArgs, homeDirectories());
    if (commandLine.unknownSwitch) {
        // The window's message box breaks the text in two; a usage error is one line.
        std::string message = unknownSwitchMessage(commandLine.badArgument);
        for (std::size_t at; (at = message.find(" \n ")) != std::string::npos;) message.replace(at, 3, " ");
        std::cerr << usageErrorText(messageLine(message)) << std::endl;
        return Usage;
    }
    if (!commandLine.directoryFileError.empty()) {
        std::cerr << "loggerconfig-cli: " << messageLine(commandLine.directoryFileError) << std::endl;
        return RefusedInput;
    }

    CliHost host(options);
    SystemClock clock;
    Session session(commandLine, host, &host, clock);
    // Before the link thread starts, so that only the watcher takes the signals.
    StopSignals stopSignals([&host, &session] {
        host.interrupt();
        session.block().requests.set(Request::Stop);
    });
    switch (session.start()) {
        case Session::StartResult::Started: break;
        case Session::StartResult::PortNotAvailable:
            std::cerr << messageLine(session.error()) << std::endl;
            return Port;
        case Session::StartResult::ModeNotAvailable:
            std::cerr << "loggerconfig-cli: " << messageLine(session.error()) << std::endl;
            return RefusedInput;
    }
    const bool offline = session.mode() == RunMode::Sms || session.mode() == RunMode::Archive;
    host.showStep(std::string("reaching the logger through ") + modeWords(session.mode()) +
                  (offline ? commandLine.filePath : session.portName()));
    const auto limit = started + std::chrono::seconds(options.timeoutSeconds) + EndingAllowance;
    if (fleet.address) {
        session.keeper().keepIn(
            *fleet.address, linkText(commandLine),
            [&host](const std::string& line) { host.writeLine("loggerconfig-cli: " + messageLine(line)); },
            mayCreateRegister(options, *fleet.address));
        // A register that does not answer gives up in time for the run to print what it has.
        session.keeper().waitNoLaterThan(started + std::chrono::seconds(options.timeoutSeconds) - RegisterAllowance);
        // A register that must keep the run is opened before the logger is reached.
        if (options.registerRequired && !session.keeper().fleetRegister()) return stopAndExit(session, limit, Register);
    }
    const OfflineRun::SessionState state{[&session] { return session.pendingView(); },
                                         [&session] { return session.loadFailure(); },
                                         &session.keeper()};
    const int status = offline ? OfflineRun(session.block(), session.data(), host, options, session.mode(), state).run()
                               : OnlineRun(session, host, options).run();
    host.endProgress();
    const bool registerFailed = options.registerRequired && session.keeper().faulted();
    return stopAndExit(session, limit, registerFailed ? Register : status);
}
