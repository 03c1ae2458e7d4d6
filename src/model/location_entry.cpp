/*
 * Runs a location edit twice. The first run works on copies of the record and the logger-wide
 * settings, with a host that notes any yes/no question and answers No. The second run works on the
 * real data, with a host that replays the user's answer. Each run holds the lock only for itself,
 * so the user is asked with no lock held, and a Send Command noted in the second run is forwarded
 * after its lock is released.
 */
#include "location_entry.h"

#include "logger_wide_settings.h"

namespace {

// Notes the question a setter would ask and answers No.
class QuestionProbe : public SetupHost {
public:
    // Answering No keeps the trial from reaching the defaults path, though it still only touches
    // copies.
    explicit QuestionProbe(bool archive) : archive_(archive) {}
    bool askYesNo(const std::string& question) override {
        question_ = question;
        return false;
    }
    void pressSendCommand() override {}
    bool archiveMode() const override { return archive_; }
    const std::string& question() const { return question_; }

private:
    bool archive_;
    std::string question_;
};

// Gives the answer the user already gave and notes the press of Send Command.
class GivenAnswer : public SetupHost {
public:
    GivenAnswer(bool answer, bool archive) : answer_(answer), archive_(archive) {}
    bool askYesNo(const std::string&) override { return answer_; }
    void pressSendCommand() override { pressed_ = true; }
    bool archiveMode() const override { return archive_; }
    bool pressed() const { return pressed_; }

private:
    bool answer_;
    bool archive_;
    bool pressed_ = false;
};

// With no mutex the lock owns nothing, so callers can hold it the same way in both cases.
std::unique_lock<std::mutex> lockIfShared(std::mutex* dataMutex) {
    return dataMutex != nullptr ? std::unique_lock<std::mutex>(*dataMutex) : std::unique_lock<std::mutex>();
}

}  // namespace

bool enterLocationText(LoggerSetup& record, LoggerWideSettings& wide, std::mutex* dataMutex,
                       const std::string& text, LocationHost& host) {
    QuestionProbe probe(host.archiveMode());
    {
        auto lock = lockIfShared(dataMutex);
        LoggerSetup trial = record;
        LoggerWideSettings wideTrial = wide;
        trial.setLocationText(text, wideTrial, probe);
    }
    // An empty question means the trial asked nothing; the answer is then false and answerApplies
    // is not consulted.
    const bool asked = !probe.question().empty();
    const bool answer = asked && host.askYesNo(probe.question());
    if (asked && !host.answerApplies()) return false;
    GivenAnswer given(answer, host.archiveMode());
    {
        auto lock = lockIfShared(dataMutex);
        // GivenAnswer returns the stored answer whatever question this run asks.
        record.setLocationText(text, wide, given);
    }
    if (given.pressed()) host.pressSendCommand();
    return true;
}
