#include "cli_host.h"

#include <cstdlib>
#include <iostream>

#include "entry_checks.h"

CliHost::CliHost(const CliOptions& options)
    : options_(options), trace_(std::getenv("LOGGERCONFIG_TRACE") != nullptr) {}

void CliHost::postState(int code) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        states_.push_back(code);
    }
    changed_.notify_all();
}

bool CliHost::askYesNo(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool yes = options_.yes && yesAnswers_ < options_.retries;
    (yes ? yesAnswers_ : noAnswers_) += 1;
    std::cerr << text << "\n-> " << (yes ? "Yes" : "No") << std::endl;
    return yes;
}

bool CliHost::choosePendingView() {
    switch (options_.view) {
        case PendingViewChoice::Pending: return true;
        case PendingViewChoice::Current: return false;
        case PendingViewChoice::Ask: return options_.yes;
    }
    return false;
}

void CliHost::showMessage(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastMessage_ = text;
    std::cerr << "loggerconfig-cli: " << printableText(oneLine(text)) << std::endl;
}

void CliHost::endProgram() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
}

void CliHost::open(int range, ProgressKind kind) {
    if (trace_) std::cerr << (kind == ProgressKind::Sending ? "sending " : "reading ") << range << std::endl;
}

void CliHost::setPosition(int position) {
    if (trace_) std::cerr << "progress " << position << std::endl;
}

void CliHost::addLine(const std::string& text, LineKind kind) {
    if (!trace_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    std::cerr << (kind == LineKind::Failed ? "! " : "  ") << text << std::endl;
}

std::optional<int> CliHost::nextState(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_until(lock, deadline, [this] { return ended_ || !states_.empty(); });
    if (ended_ || states_.empty()) return std::nullopt;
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
    std::cerr << question << "\n-> " << (options_.yes ? "Yes" : "No") << std::endl;
    return options_.yes;
}

bool CliHost::alreadyShown(const std::string& message) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !lastMessage_.empty() && message == lastMessage_;
}

namespace {

// Characters of a message line before it is cut: a whole statement, a setup
// file or a huge argument quoted in a message is no use to a reader.
constexpr std::size_t LongestMessage = 400;

}  // namespace

std::string oneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\n') c = ' ';
        if (c != ' ' || (!line.empty() && line.back() != ' ')) line += c;
    }
    return line;
}

std::string messageLine(const std::string& text) { return printableExcerpt(text, LongestMessage); }

void tellOwnValuesLeftOut(const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::string list;
    for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
    std::cerr << "loggerconfig-cli: "
              << messageLine("left as this logger holds them (values of one logger; --with-identity sets them): " +
                             list)
              << std::endl;
}

std::string errorLines(const std::string& heading, const std::vector<std::string>& items) {
    std::string text = heading;
    for (const auto& item : items) text += "\nloggerconfig-cli: " + item;
    return text;
}

std::string refusalText(const ChangesApplied& applied) {
    if (applied.heading.empty()) return applied.refusals.front();
    return errorLines(applied.heading, applied.refusals);
}
