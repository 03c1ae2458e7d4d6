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
    // remediate: the logger as read already holds every value of its intended setup.
    bool holdsIntendedSetup();
    bool applyAndSend();
    bool appliedValuesReadBack();
    bool waitForSendAndReRead();
    // After a stop request: waits for the link thread to end, then takes its
    // report of the send (when one was under way).
    void reportAfterStop();
    void printSetup();
    void printDryRun();
    void printAfterSendLine();
    int fail(const std::string& message, int status);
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
    std::vector<Assignment> sent_;     // the values the send changed, for the after-send line
    std::optional<SetupFile> asRead_;  // --dry-run: the setup as read, for the review
    int status_ = exit_status::RefusedInput;  // the exit status that goes with error_
    int sendsEndedBefore_ = 0;  // the link's count of ended sends when this one was queued
    BrokenSendWatch brokenSendWatch_;
    bool partlySent_ = false;
};
