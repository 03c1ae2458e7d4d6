#pragma once

#include <string>

// Counts the infra-red polls in a row that found no logger. After a few the
// status should stop saying only "Searching." and tell the user what to
// check, naming the port in use.
class NoAnswerWatch {
public:
    static constexpr int PollsBeforeHint = 3;

    explicit NoAnswerWatch(std::string port) : port_(std::move(port)) {}

    // Takes one link state code. True when the hint is due from this code on.
    bool note(int linkState);
    bool hintDue() const { return unanswered_ >= PollsBeforeHint; }
    // "No answer on /dev/ttyS0: is the infra-red head connected to this port
    // and facing the logger?"
    std::string hint() const;

private:
    std::string port_;
    int unanswered_ = 0;
};
