/*
 * Takes the logger generation once at construction and compares it with the current one on each
 * `loggerChanged` call. When a mutex is given, the count is read under that mutex.
 */
#include "answer_guard.h"

#include "string_ids.h"
#include "string_table.h"

AnswerGuard::AnswerGuard(const std::uint64_t* loggerGeneration, std::mutex* dataMutex)
    : loggerGeneration_(loggerGeneration), dataMutex_(dataMutex), taken_(generation()) {}

bool AnswerGuard::loggerChanged() const { return generation() != taken_; }

std::uint64_t AnswerGuard::generation() const {
    // With no counter both reads give 0, so `loggerChanged` stays false.
    if (loggerGeneration_ == nullptr) return 0;
    if (dataMutex_ == nullptr) return *loggerGeneration_;
    std::lock_guard<std::mutex> lock(*dataMutex_);
    return *loggerGeneration_;
}

std::string droppedAnswerText() { return strings::loadString(strings::AnswerDroppedMessage); }
