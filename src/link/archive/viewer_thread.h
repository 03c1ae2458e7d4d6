#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "clock.h"
#include "link_block.h"
#include "link_thread.h"
#include "link_state.h"
#include "viewer_command.h"

class ArchiveReader;
class LoggerSetup;
class ProgramLauncher;
struct LoggerWideSettings;

// The changed settings of the shown record that the viewer is told about.
ViewerSettings viewerSettingsOf(const LoggerSetup& record, const LoggerWideSettings& wide);

// The entry of the 24-entry interval list that the logging interval selects.
int loggingIntervalListEntry(const LoggerWideSettings& wide);

// Archive mode's worker thread: loads the archive record into the shown setup
// (block.records[0], under the block's data mutex), waits for requests, and on
// the send request starts the viewer with the changed settings, then loads
// the archive again. A viewer that cannot be started is reported.
class ViewerThread {
public:
    static constexpr int StepPauseMs = 333;

    ViewerThread(LinkBlock& block, ArchiveReader& reader, ProgramLauncher& launcher, Clock& clock);
    ~ViewerThread();
    ViewerThread(const ViewerThread&) = delete;
    ViewerThread& operator=(const ViewerThread&) = delete;

    // Clears the thread-ended request and starts the thread (once).
    void start();
    // Sets the stop request and waits for the thread to end.
    void stop();

    // The thread body: runs until the stop request, then sets thread ended.
    // Returns 0. start() runs it on a thread of its own.
    int run();

    int state() const { return state_; }
    // A read-only run (-N) shows the archive but never starts the viewer.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Why the last load could not read the whole archive file; empty when it
    // could. Read after state 39.
    std::string loadFailure() const;

private:
    bool act();
    void load();
    bool fill();
    bool wait();
    void launch();

    LinkBlock& block_;
    ArchiveReader& reader_;
    ProgramLauncher& launcher_;
    Clock& clock_;
    std::atomic<int> state_{ArchiveLoading};
    std::atomic<bool> readOnly_{false};
    mutable std::mutex loadFailureMutex_;
    std::string loadFailure_;
    LinkThread thread_;
};
