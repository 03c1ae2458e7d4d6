#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "link_block.h"

// A window side for thread tests: records what the thread posts and shows,
// answers its questions from a script, and lets a test act on a posted state
// (on the link thread, as the window's pacing would). After `maxPosts` it asks
// the thread to stop, so a faulty thread cannot keep a test running.
class FakeLinkHost : public LinkHost {
public:
    using StateHook = std::function<void(int code, int timesSeen)>;

    class NoProgress : public ProgressDialog {
    public:
        void open(int, ProgressKind) override {}
        void setPosition(int) override {}
        void close() override {}
    };

    void attach(LinkBlock& block) { block_ = &block; }

    void postState(int code) override {
        int seen = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            states.push_back(code);
            for (int s : states) seen += s == code ? 1 : 0;
        }
        if (onState) onState(code, seen);
        if (static_cast<int>(states.size()) >= maxPosts && block_ != nullptr)
            block_->requests.set(Request::Stop);
    }
    bool askYesNo(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        questions.push_back(text);
        return yesAnswer;
    }
    bool choosePendingView() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++viewChoices;
        return viewPendingAnswer;
    }
    void showMessage(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        messages.push_back(text);
    }
    ProgressDialog& progress() override { return progress_; }
    void endProgram() override { ++programEnds; }

    // Read by the test after the thread has ended.
    std::vector<int> states;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
    int viewChoices = 0;
    int programEnds = 0;

    bool yesAnswer = true;
    bool viewPendingAnswer = false;
    StateHook onState;
    int maxPosts = 500;

private:
    std::mutex mutex_;
    LinkBlock* block_ = nullptr;
    NoProgress progress_;
};
