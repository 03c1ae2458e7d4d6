#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "cli_host.h"
#include "cli_options.h"
#include "command_line.h"
#include "link_block.h"
#include "register_keeper.h"
#include "session_data.h"
#include "setup_values.h"
#include "shown_setup.h"

// Drives a started SMS or archive thread for the headless front end: waits for
// the setup to be loaded, then `read` prints it, `set` applies the settings
// and sends them (SMS: creates or overwrites the pending setup; archive:
// starts the viewer with the changed settings) and prints the setup loaded
// again, and `delete-pending` deletes the pending setup the SMS thread shows.
class OfflineRun {
public:
    // What the run asks of its session after each load.
    struct SessionState {
        std::function<bool()> pendingView;         // the run's pending view flag
        std::function<std::string()> loadFailure;  // why the file was not read
        RegisterKeeper* keeper = nullptr;          // keeps the load and the send, when set
    };

    OfflineRun(LinkBlock& block, SessionData& data, CliHost& host, const CliOptions& options,
               RunMode mode, SessionState state);

    // The process exit status; on failure one line has gone to standard error.
    int run();

private:
    bool waitForLoad();
    bool loadedWhole();
    bool loadedLogger();
    bool waitForSendAndLoad();
    bool applyAndSend();
    bool sendDelete();
    void printSetup();
    void printDryRun(const SetupFile& asRead);
    int fail(const std::string& message, int status);

    LinkBlock& block_;
    SessionData& data_;
    CliHost& host_;
    const CliOptions& options_;
    RunMode mode_;
    SessionState state_;
    std::chrono::steady_clock::time_point deadline_;
    std::string error_;
    int status_ = exit_status::RefusedInput;  // the exit status that goes with error_
    // The send step wrote nothing (an SMS pending setup declined or refused).
    bool nothingWritten_ = false;
};
