#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "cli_host.h"
#include "cli_options.h"
#include "send_report.h"
#include "session.h"
#include "setup_values.h"
#include "shown_setup.h"

// Drives a started infra-red or modem session the way a steady user would: every state
// post is answered with a poll request. Reads the whole setup, applies the
// settings of `set` (or the values of a setup file) and sends them, then prints
// the setup as JSON.
class OnlineRun {
public:
    OnlineRun(Session& session, CliHost& host, const CliOptions& options);

    // The process exit status; on failure one line has gone to standard error.
    int run();

private:
    bool waitForFullRead(const char* what);
    bool readLogger();
    bool applyAndSend();
    bool appliedValuesReadBack();
    bool waitForSendAndReRead();
    void printSetup();
    int fail(const std::string& message);
    // True when the send broke part-way; the error is then the report of what
    // the logger acknowledged.
    bool partialSendReported();

    Session& session_;
    CliHost& host_;
    const CliOptions& options_;
    std::chrono::steady_clock::time_point deadline_;
    ShownSetup shown_;
    std::string error_;
    std::vector<Assignment> applied_;  // apply: the file's values, to compare after the send
    BrokenSendWatch brokenSendWatch_;
    bool partlySent_ = false;
    std::optional<PartialSend> broken_;  // the report of a send that broke part-way
};
