#pragma once

#include <array>
#include <chrono>
#include <ctime>
#include <string>

#include "clock.h"
#include "ir_link.h"
#include "link_block.h"
#include "link_thread.h"
#include "link_progress.h"
#include "logger_setup.h"
#include "setup_document.h"

// The infra-red link thread. One step per poll request: look for a logger,
// read the whole setup of every channel when a new logger answers or a
// refresh is asked for, keep the clock of an unchanged logger current, and
// send the queued commands. After every step it posts its state code.
//
// The thread reads into records of its own and copies the images (and the
// decoded logger-wide settings) into the block's shown records under the
// block's data mutex before it posts state 1; the poll of an unchanged logger
// writes its three clock bytes into shown record 0 under the same mutex. The
// command queue is only touched under that mutex, one command at a time, and
// a command leaves the queue only when the logger acknowledged it.
class IrConnection {
public:
    static constexpr int StepPauseMs = 300;
    static constexpr int AfterSendPauseMs = 1000;
    static constexpr int SetupLines = 16;
    static constexpr int ReadProgressRange = 9;

    IrConnection(IrLink& link, LinkBlock& block, Clock& clock);
    ~IrConnection();
    IrConnection(const IrConnection&) = delete;
    IrConnection& operator=(const IrConnection&) = delete;

    // Clears the thread-ended request and starts the thread (once).
    void start();
    // Sets the stop request and waits for the thread to end. The host must
    // answer any open question for the thread to get there.
    void stop();

private:
    void run();
    int step(int state);
    int poll();
    int fullRead();
    int send();

    bool readChannel(int channel, LoggerSetup& record);
    bool readOptionalBlocks(int& progress);
    bool selectAndReadBlock(const std::string& command, LoggerSetup& record, int lines);
    bool decodeLoggerOrEnd(const LoggerSetup& record);
    // A pause that a stop request ends at once; false then.
    bool pause(int ms);
    void refreshShownClock();


    IrLink& link_;
    LinkBlock& block_;
    Clock& clock_;
    LinkThread thread_;

    int state_ = 1;
    bool programEnded_ = false;
    LinkProgress progress_;
    LoggerSetup lastImage_;
    LoggerSetup pollImage_;
    // The read in progress, begun afresh by every full read.
    SetupDocument read_;
};
