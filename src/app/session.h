#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "clock.h"
#include "command_line.h"
#include "link_block.h"
#include "register_keeper.h"
#include "session_data.h"
#include "traffic_log.h"

class SerialPort;
class IrLink;
class IrConnection;
class HayesModem;
class ModemConnection;
class PendingSetup;
class SmsThread;
class ArchiveReader;
class SpawnLauncher;
class ViewerThread;

// One run: the objects of the mode the command line chose, the records and
// shared data the window shows, and the one link thread. The window program
// and the headless front end both drive a run through this.
class Session {
public:
    enum class StartResult { Started, PortNotAvailable, ModeNotAvailable };

    Session(CommandLine commandLine, LinkHost& host, TrafficLog* log, Clock& clock);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Creates the mode's objects and starts its thread. On failure `error()`
    // says why in words a user can act on.
    StartResult start();
    // Sets the stop request and waits for the thread to end. The host must
    // answer any open question for the thread to get there.
    void stop();

    const CommandLine& commandLine() const { return commandLine_; }
    RunMode mode() const { return commandLine_.mode; }
    LinkBlock& block() { return block_; }
    SessionData& data() { return data_; }
    const std::string& error() const { return error_; }

    // The idle limit of the mode's pacing, in milliseconds.
    int idleLimitMs() const;
    // The caption suffix of the mode, e.g. " (IR Online)".
    std::string captionSuffix() const;
    // The serial device the run opened ("/dev/ttyS0"); empty in SMS and archive modes.
    std::string portName() const;
    // The run's one pending view flag. Set by -N; in SMS mode the SMS thread
    // sets it when the user chooses to view the pending setup and clears it
    // when there is none or it was deleted, so read it after the setup was
    // loaded. In archive mode it makes the run read-only. False online.
    bool pendingView() const;
    // Why the last offline load could not read its file; empty when it could
    // (and online). Read after the load was announced.
    std::string loadFailure() const;
    // Hands this run's reads and sends to the fleet register, when one is kept.
    RegisterKeeper& keeper() { return keeper_; }

private:
    StartResult startInfraRed();
    StartResult startModem();
    StartResult openPort(int portNumber, const std::string& portDevice);
    StartResult startSms();
    StartResult startArchive();

    CommandLine commandLine_;
    TrafficLog* log_;
    Clock& clock_;
    SessionData data_;
    LinkBlock block_;
    std::atomic<bool> pendingView_;
    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<IrLink> irLink_;
    std::unique_ptr<IrConnection> irConnection_;
    std::unique_ptr<HayesModem> hayesModem_;
    std::unique_ptr<ModemConnection> modemConnection_;
    std::unique_ptr<PendingSetup> pending_;
    std::unique_ptr<SmsThread> smsThread_;
    std::unique_ptr<ArchiveReader> archiveReader_;
    std::unique_ptr<SpawnLauncher> launcher_;
    std::unique_ptr<ViewerThread> viewerThread_;
    std::string error_;
    RegisterKeeper keeper_;
};
