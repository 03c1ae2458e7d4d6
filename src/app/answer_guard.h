#pragma once

#include <cstdint>
#include <mutex>
#include <string>

// A question or dialog is answered about the logger shown when it opened. A
// full read of another logger that arrives while it is open replaces the
// shown records under it; its answer is then dropped rather than applied to
// the other logger. Taken before the box, asked after it.
class AnswerGuard {
public:
    // `loggerGeneration` is the link block's count of changes of logger (null:
    // nothing can change it); `dataMutex` guards it (null when no other thread
    // can see it).
    AnswerGuard(const std::uint64_t* loggerGeneration, std::mutex* dataMutex);

    // True when another logger has replaced the one shown at construction.
    bool loggerChanged() const;

private:
    std::uint64_t generation() const;

    const std::uint64_t* loggerGeneration_;
    std::mutex* dataMutex_;
    std::uint64_t taken_;
};

// What the user is told when an answer was dropped.
std::string droppedAnswerText();
