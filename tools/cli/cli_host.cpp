/*
 * Implements the command-line host shared by a link thread and the main thread through one mutex
 * and one condition variable. The link thread posts states, questions, messages, progress and
 * traffic; states go into a queue that the main thread drains with nextState. Every write to
 * standard error happens under the mutex, so the transient progress line can be cleared first and
 * redrawn later. postState, interrupt and endProgram wake the waiting main thread, and free
 * helpers at the end turn message text into single, cut lines.
 */
#include "cli_host.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "entry_checks.h"
#include "link_events.h"
#include "string_table.h"

namespace {

// Back to the start of the line, and the line cleared.
constexpr const char* ClearLine = "\r\033[K";

}  // namespace

// Tracing is on with -v or when LOGGERCONFIG_TRACE is set to anything; the progress line needs
// both no -q and standard error on a terminal, decided once here.
CliHost::CliHost(const CliOptions& options)
    : options_(options),
      trace_(options.verbose || std::getenv("LOGGERCONFIG_TRACE") != nullptr),
      progressShown_(!options.quiet && ::isatty(STDERR_FILENO) == 1) {}

void CliHost::postState(int code) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        states_.push_back(code);
        // A code whose statusText is 0 has no text and is only queued; otherwise its text becomes
        // the progress line.
        if (const int text = linkEvent(code).statusText) showProgressLocked(strings::loadString(text));
    }
    // Notified after the lock is released, so the woken nextState can take the mutex straight
    // away.
    changed_.notify_all();
}

void CliHost::showProgressLocked(const std::string& text) {
    // Callers hold mutex_; once endProgress or interrupt has set progressEnded_ the line is not
    // drawn again.
    if (!progressShown_ || progressEnded_) return;
    // No newline: the next call's ClearLine overwrites this text in place.
    std::cerr << ClearLine << "loggerconfig-cli: " << text << std::flush;
    progressOnScreen_ = true;
}

void CliHost::clearProgressLocked() {
    // Writes only when a progress line is on screen, so plain output is not preceded by escape
    // codes.
    if (!progressOnScreen_) return;
    std::cerr << ClearLine << std::flush;
    progressOnScreen_ = false;
}

void CliHost::writeLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared first so the line does not start after the progress text.
    clearProgressLocked();
    std::cerr << line << std::endl;
}

void CliHost::showStep(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    showProgressLocked(text);
}

void CliHost::endProgress() {
    std::lock_guard<std::mutex> lock(mutex_);
    clearProgressLocked();
    progressEnded_ = true;
}

void CliHost::interrupt() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        interrupted_ = true;
        clearProgressLocked();
        // Ended here so later link-thread steps cannot redraw the line over the notice below.
        progressEnded_ = true;
        std::cerr << "loggerconfig-cli: interrupted: stopping after the command in flight (Ctrl-C again ends at once)"
                  << std::endl;
    }
    // Wakes nextState, which then returns nothing.
    changed_.notify_all();
}

bool CliHost::interrupted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return interrupted_;
}

bool CliHost::askYesNo(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    clearProgressLocked();
    // Yes needs --yes and lasts only for the first retries questions: with --retries 2 the third
    // question is answered No, and with --retries 0 every question is.
    const bool yes = options_.yes && yesAnswers_ < options_.retries;
    (yes ? yesAnswers_ : noAnswers_) += 1;
    std::cerr << text << "\n-> " << (yes ? "Yes" : "No") << std::endl;
    return yes;
}

bool CliHost::choosePendingView() {
    switch (options_.view) {
        case PendingViewChoice::Pending: return true;
        case PendingViewChoice::Current: return false;
        // Ask follows --yes: the pending setup is shown only with it, and the note says which
        // setup is on screen.
        case PendingViewChoice::Ask:
            // writeLine takes mutex_ itself; nothing is held at this point.
            writeLine(options_.yes ? "loggerconfig-cli: this logger has a pending setup; it is shown (--yes); "
                                     "--view current shows the logger's own setup"
                                   : "loggerconfig-cli: this logger has a pending setup, not yet delivered; the "
                                     "logger's own setup is shown (--view pending shows the pending one)");
            return options_.yes;
    }
    return false;
}

void CliHost::showMessage(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The raw text is kept, before oneLine, so alreadyShown compares against what the link thread
    // gave.
    lastMessage_ = text;
    clearProgressLocked();
    std::cerr << "loggerconfig-cli: " << printableText(oneLine(text)) << std::endl;
}

void CliHost::endProgram() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
}

// Range and kind are kept for setPosition's text; a trace line is printed only with tracing.
void CliHost::open(int range, ProgressKind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    progressRange_ = range;
    progressKind_ = kind;
    if (trace_) {
        clearProgressLocked();
        std::cerr << (kind == ProgressKind::Sending ? "sending " : "reading ") << range << std::endl;
    }
}

void CliHost::setPosition(int position) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (trace_) {
        clearProgressLocked();
        std::cerr << "progress " << position << std::endl;
    }
    const bool sending = progressKind_ == ProgressKind::Sending;
    // For example, after open(10, Sending), setPosition(3) shows sending: command 3 of 10.
    showProgressLocked((sending ? "sending: command " : "reading: block ") + std::to_string(position) + " of " +
                       std::to_string(progressRange_));
}

void CliHost::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the range is reset; the last progress text stays until another line clears or replaces
    // it.
    progressRange_ = 0;
}

void CliHost::addLine(const std::string& text, LineKind kind) {
    // trace_ is fixed at construction, so it is read before the lock is taken.
    if (!trace_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    clearProgressLocked();
    std::cerr << (kind == LineKind::Failed ? "! " : "  ") << text << std::endl;
}

std::optional<int> CliHost::nextState(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers spurious wake-ups; the wait also ends at the deadline.
    changed_.wait_until(lock, deadline, [this] { return ended_ || interrupted_ || !states_.empty(); });
    // End and interrupt win over queued codes, which stay in the queue; an empty queue here means
    // the deadline passed.
    if (ended_ || interrupted_ || states_.empty()) return std::nullopt;
    const int code = states_.front();
    states_.pop_front();
    return code;
}

bool CliHost::programEnded() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
}

std::string CliHost::lastMessage() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastMessage_;
}

int CliHost::questionsAnsweredNo() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return noAnswers_;
}

bool CliAnswers::askYesNo(const std::string& question) {
    // Unlike CliHost::askYesNo there is no retries limit, so --yes answers every question Yes;
    // going through writeLine clears the progress line first.
    host_.writeLine(question + "\n-> " + (options_.yes ? "Yes" : "No"));
    // Stays true once any question was answered No.
    answeredNo_ = answeredNo_ || !options_.yes;
    return options_.yes;
}

bool CliHost::alreadyShown(const std::string& message) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty last message matches nothing, so an empty text is not counted as shown.
    return !lastMessage_.empty() && message == lastMessage_;
}

namespace {

// Characters of a message line before it is cut: a whole statement, a setup
// file or a huge argument quoted in a message is no use to a reader.
constexpr std::size_t LongestMessage = 400;

}  // namespace

// Every newline becomes a space and runs of spaces collapse to one, with leading spaces dropped:
// "a \n b" gives "a b". A trailing space can remain, and other control characters are left for the
// caller.
std::string oneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\n') c = ' ';
        if (c != ' ' || (!line.empty() && line.back() != ' ')) line += c;
    }
    return line;
}

std::string messageLine(const std::string& text) {
    // Backslashes stay single: a message may quote text escaped already.
    std::string line;
    std::size_t start = 0;
    // Each piece between backslashes is escaped on its own and the backslash appended as a single
    // character.
    for (std::size_t slash; (slash = text.find('\\', start)) != std::string::npos; start = slash + 1)
        line += printableText(text.substr(start, slash - start)) + '\\';
    line += printableText(text.substr(start));
    // LongestMessage counts bytes, not characters.
    if (line.size() <= LongestMessage) return line;
    std::size_t cut = LongestMessage;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    // The kept bytes plus three dots, so the result can reach 403 bytes.
    return line.substr(0, cut) + "...";
}

void tellOwnValuesLeftOut(const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::string list;
    // Names are joined with a comma and a space.
    for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
    std::cerr << "loggerconfig-cli: "
              << messageLine("left as this logger holds them (values of one logger; --with-identity sets them): " +
                             list)
              << std::endl;
}

std::string errorLines(const std::string& heading, const std::vector<std::string>& items) {
    std::string text = heading;
    // The heading takes no prefix here; each item gets its own line starting with the program's
    // name.
    for (const auto& item : items) text += "\nloggerconfig-cli: " + item;
    return text;
}

std::string refusalText(const ChangesApplied& applied) {
    // With no heading only the first refusal is returned; the others are not shown.
    if (applied.heading.empty()) return applied.refusals.front();
    return errorLines(applied.heading, applied.refusals);
}
