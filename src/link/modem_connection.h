#pragma once

#include <array>
#include <chrono>
#include <ctime>
#include <string>

#include "clock.h"
#include "hayes_modem.h"
#include "link_block.h"
#include "link_thread.h"
#include "link_progress.h"
#include "logger_setup.h"
#include "setup_document.h"

// The modem link thread. It runs the modem dialogue and the full read by
// itself, posting its state at every pass; once connected (state 24) it waits
// for the window's requests: without a poll request it times out (29), where
// the user chooses between dialling again and ending the program.
//
// Hand-over as on the infra-red thread: the thread reads into records of its
// own and copies them (and the decoded logger-wide settings) into the block's
// shown records under the block's data mutex before it posts 23; a poll copies
// only the logger clock into shown record 0. The command queue is touched only
// under that mutex, and a command leaves it only when the logger acknowledged it.
class ModemConnection {
public:
    static constexpr int ResetsAtStart = 3;
    static constexpr int InitsAtStart = 3;
    static constexpr int PassPauseMs = 333;
    static constexpr int AfterDataBufferPauseMs = 1000;
    static constexpr int PreCallRingSeconds = 20;
    static constexpr int PreCallTonesSeconds = 20;
    static constexpr int PreCallTonesPauseMs = 3000;
    static constexpr int StopTestPauseMs = 100;
    static constexpr int ConnectWaitSeconds = 60;
    static constexpr int DotWaitSeconds = 30;
    static constexpr int ListenGreetingSeconds = 5;
    static constexpr int ListenGoAheadPauseMs = 3000;
    static constexpr int ListenRefusePauseMs = 100;
    static constexpr int ReadProgressRange = 5;
    static constexpr int PollParts = 2;

    ModemConnection(HayesModem& modem, LinkBlock& block, Clock& clock);
    ~ModemConnection();
    ModemConnection(const ModemConnection&) = delete;
    ModemConnection& operator=(const ModemConnection&) = delete;

    // Clears the thread-ended request and starts the thread (once).
    void start();
    // Sets the stop request and waits for the thread to end. The host must
    // answer any open question for the thread to get there.
    void stop();

private:
    void run();
    int step(int state);
    int dialogueStart();
    int resetAnswer();
    int initialise();
    int initAnswer();
    int preCallOrDial();
    int preCall();
    int dial();
    int waitFor(const std::string& text, int matchCode, int seconds, int warning);
    int idle();
    int poll();
    int timeOut();
    int listen();
    int fullRead();
    int send();
    // Notes under the data lock how the send ended.
    void endSendLog(SendLog::End end);

    bool readChannelFrames(int channel, int changeWarning, int frameWarning, int internalsWarning);
    bool returnToChannelZero();
    bool readOptionalBlocks();
    bool decodeLoggerOrEnd(const LoggerSetup& record);
    // A pause that a stop request ends at once; false then.
    bool pause(int ms);
    // Waits on the clock while testing the stop request; false when stopped.
    bool waitUnlessStopped(std::time_t until);
    bool stopRequested() const;
    // Records the warning Time Out will show; failWith also returns 29.
    int failWith(int warning);
    bool recordWarning(int warning);


    HayesModem& modem_;
    LinkBlock& block_;
    Clock& clock_;
    LinkThread thread_;

    int state_;
    int resetsLeft_ = ResetsAtStart;
    int initsLeft_ = InitsAtStart;
    std::string pendingWarning_;
    bool programEnded_ = false;
    bool stopping_ = false;
    LinkProgress progress_;
    modemframe::DataBuffer dataBuffer_{};
    LoggerSetup lastImage_;
    LoggerSetup pollImage_;
    // The read in progress, begun afresh by every full read.
    SetupDocument read_;
    // The listen dialogue of the fixed-line form.
    bool greetingTimeSet_ = false;
    std::time_t nextGreeting_ = 0;
    std::uint8_t previousByte_ = 0;
};
