/*
 * A test thread reads copies of what was recorded while the link thread writes it. One mutex
 * guards every list and the end flag. postState also signals a condition variable, so
 * waitForStates can block until enough states have arrived. Calls to the progress dialog become
 * short text events such as "open sending 5" or "pos 3". choosePendingView always declines.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "link_host.h"

// A window side in plain code: records what the link thread posts and asks,
// answers questions from a list (No when the list is empty).
class TestHost : public LinkHost, public ProgressDialog {
public:
    // The lock is released before notify_all, so a woken waiter can take the mutex straight away.
    void postState(int code) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            states_.push_back(code);
        }
        changed_.notify_all();
    }
    // Every question is recorded, even when no answer is queued; answers are used in the order
    // answer() added them.
    bool askYesNo(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        questions_.push_back(text);
        if (answers_.empty()) return false;
        const bool answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    bool choosePendingView() override { return false; }
    void showMessage(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(text);
    }
    // The progress dialog is this same object, so progress calls end up in progressEvents_.
    ProgressDialog& progress() override { return *this; }
    void endProgram() override {
        std::lock_guard<std::mutex> lock(mutex_);
        programEnded_ = true;
    }

    void open(int range, ProgressKind kind) override {
        record((kind == ProgressKind::Sending ? "open sending " : "open reading ") + std::to_string(range));
    }
    void setPosition(int position) override { record("pos " + std::to_string(position)); }
    void close() override { record("close"); }

    void answer(std::initializer_list<bool> answers) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }

    // Waits (real time, bounded) until `count` states were posted in all;
    // returns the last one, or -1 when none came in time.
    int waitForStates(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(20), [&] { return states_.size() >= count; })) return -1;
        // Returns the state at position count, not the newest, so states posted later do not
        // change the result.
        return states_[count - 1];
    }

    std::size_t stateCount() const { return locked(states_).size(); }
    std::vector<int> states() const { return locked(states_); }
    std::vector<std::string> questions() const { return locked(questions_); }
    std::vector<std::string> messages() const { return locked(messages_); }
    std::vector<std::string> progressEvents() const { return locked(progressEvents_); }
    bool programEnded() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return programEnded_;
    }
    void clearProgressEvents() {
        std::lock_guard<std::mutex> lock(mutex_);
        progressEvents_.clear();
    }

private:
    void record(const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex_);
        progressEvents_.push_back(event);
    }
    // Copies the value under the lock, so the caller gets a snapshot that later writes from the
    // link thread can't touch.
    template <typename T>
    T locked(const T& value) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return value;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> states_;
    std::deque<bool> answers_;
    std::vector<std::string> questions_;
    std::vector<std::string> messages_;
    std::vector<std::string> progressEvents_;
    bool programEnded_ = false;
};
