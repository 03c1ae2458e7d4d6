#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "link_host.h"
#include "logger_setup.h"
#include "send_command.h"
#include "setup_apply.h"
#include "traffic_log.h"

// The headless front end's side of a link thread: state posts are queued for
// the main thread, questions are answered by the --yes rule, messages and
// traffic go to standard error (traffic only when LOGGERCONFIG_TRACE is set).
class CliHost : public LinkHost, public ProgressDialog, public TrafficLog {
public:
    explicit CliHost(const CliOptions& options);

    void postState(int code) override;
    bool askYesNo(const std::string& text) override;
    bool choosePendingView() override;
    void showMessage(const std::string& text) override;
    ProgressDialog& progress() override { return *this; }
    void endProgram() override;

    void open(int range, ProgressKind kind) override;
    void setPosition(int position) override;
    void close() override {}

    void addLine(const std::string& text, LineKind kind) override;

    // The next posted state, or nothing when the deadline passes first or the
    // program was ended by the link thread.
    std::optional<int> nextState(std::chrono::steady_clock::time_point deadline);
    bool programEnded() const;
    // The last message the link thread showed (for example ERROR 101).
    std::string lastMessage() const;
    // True for the message the link thread showed last: it is on standard
    // error already, as one line.
    bool alreadyShown(const std::string& message) const;
    int questionsAnsweredNo() const;

private:
    const CliOptions& options_;
    const bool trace_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> states_;
    bool ended_ = false;
    int yesAnswers_ = 0;
    int noAnswers_ = 0;
    std::string lastMessage_;
};

// The questions of the window side (the identity check of Send Command, the
// defaults offered for "ZNLTT") answered by the --yes rule, and the Send
// Command press of the defaults remembered so that `set` sends once.
class CliAnswers : public SetupHost, public Prompter {
public:
    CliAnswers(const CliOptions& options, bool archive) : options_(options), archive_(archive) {}

    bool askYesNo(const std::string& question) override;
    void pressSendCommand() override { sendPressed_ = true; }
    bool archiveMode() const override { return archive_; }
    bool sendPressed() const { return sendPressed_; }

private:
    const CliOptions& options_;
    bool archive_;
    bool sendPressed_ = false;
};

// An error of several lines: the heading, then one line per item, each after
// the program's name as every error line is.
std::string errorLines(const std::string& heading, const std::vector<std::string>& items);

// Why changes were refused, as the error to print.
std::string refusalText(const ChangesApplied& applied);

// A message box text as one line of standard error: its " \n " breaks become spaces.
std::string oneLine(const std::string& text);

// A message that quotes outside text (an argument, a file, a register's
// answer) as one readable line: escaped as printableText does, and cut.
std::string messageLine(const std::string& text);

// Says on standard error which of a file's values that belong to one logger
// (identity, location, meter total, clock trim) were left as the logger holds
// them; nothing when none was.
void tellOwnValuesLeftOut(const std::vector<std::string>& names);
