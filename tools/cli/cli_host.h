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
// traffic go to standard error (traffic only with -v or LOGGERCONFIG_TRACE).
// On a terminal, unless -q, one progress line on standard error follows the
// steps (the modem's dialogue, block n of m, command n of m); it is cleared
// before any other line is written there.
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
    void close() override;

    void addLine(const std::string& text, LineKind kind) override;

    // The next posted state, or nothing when the deadline passes first or the
    // program was ended by the link thread.
    // Nothing as well once the run was interrupted.
    std::optional<int> nextState(std::chrono::steady_clock::time_point deadline);
    // Ctrl-C or a stop signal: the waits of the run end.
    void interrupt();
    bool interrupted() const;
    // Writes one line of the run (an error, a note) to standard error,
    // clearing the progress line first.
    void writeLine(const std::string& line);
    // A step of the run itself, shown as the progress line.
    void showStep(const std::string& text);
    // The run is over (or interrupted): the progress line goes and stays away,
    // whatever the link thread does while it ends.
    void endProgress();
    bool programEnded() const;
    // The last message the link thread showed (for example ERROR 101).
    std::string lastMessage() const;
    // True for the message the link thread showed last: it is on standard
    // error already, as one line.
    bool alreadyShown(const std::string& message) const;
    int questionsAnsweredNo() const;

private:
    void showProgressLocked(const std::string& text);
    void clearProgressLocked();

    const CliOptions& options_;
    const bool trace_;
    const bool progressShown_;
    bool progressOnScreen_ = false;
    bool progressEnded_ = false;
    bool interrupted_ = false;
    int progressRange_ = 0;
    ProgressKind progressKind_ = ProgressKind::Reading;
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
    CliAnswers(const CliOptions& options, bool archive, CliHost& host)
        : options_(options), archive_(archive), host_(host) {}

    bool askYesNo(const std::string& question) override;
    void pressSendCommand() override { sendPressed_ = true; }
    bool archiveMode() const override { return archive_; }
    bool sendPressed() const { return sendPressed_; }
    bool answeredNo() const { return answeredNo_; }

private:
    const CliOptions& options_;
    bool archive_;
    CliHost& host_;
    bool sendPressed_ = false;
    bool answeredNo_ = false;
};

// An error of several lines: the heading, then one line per item, each after
// the program's name as every error line is.
std::string errorLines(const std::string& heading, const std::vector<std::string>& items);

// Why changes were refused, as the error to print.
std::string refusalText(const ChangesApplied& applied);

// A message box text as one line of standard error: its " \n " breaks become spaces.
std::string oneLine(const std::string& text);

// A message that quotes outside text (an argument, a file, a register's
// answer) as one readable line: control characters escaped as printableText
// does them (backslashes are left single, so text escaped already reads the
// same), and cut.
std::string messageLine(const std::string& text);

// Says on standard error which of a file's values that belong to one logger
// (identity, location, meter total, clock trim) were left as the logger holds
// them; nothing when none was.
void tellOwnValuesLeftOut(const std::vector<std::string>& names);
