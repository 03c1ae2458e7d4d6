#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "decoders.h"
#include "link_host.h"
#include "link_requests.h"
#include "logger_setup.h"
#include "session_data.h"


// How the last Send Command went on the link, for the report of a send that
// broke part-way: the commands still queued after it are the ones the logger
// did not acknowledge.
struct SendLog {
    enum class End { Finished, LinkGone, NotAcknowledged, Stopped };
    int sendsBegun = 0;                     // counts sends the link has taken on
    int sendsEnded = 0;                     // counts ended sends, so a waiter sees a new one end
    End end = End::Finished;                // how the last one ended
    std::vector<std::string> acknowledged;  // its commands the logger acknowledged, as queued, in order
    // The command that went out on the line last and whose acknowledgement
    // did not arrive (as queued): the logger may or may not have taken it.
    std::optional<std::string> unconfirmed;

    void begin() {
        ++sendsBegun;
        end = End::Finished;
        acknowledged.clear();
        unconfirmed.reset();
    }
    void finish(End how) {
        end = how;
        ++sendsEnded;
    }
};

// What the main window hands to the link thread of its mode: the records the
// thread fills, the session's shared data, the five requests and the host.
// The shown records and the session data are guarded by `dataMutex`: the
// thread reads the logger into records of its own and copies them in under
// the mutex before it posts, and the window reads or edits them only while it
// holds the mutex. The requests carry their own lock.
struct LinkBlock {
    static constexpr int RecordCount = 4;
    // Element 3 doubles as the pressure controller's record.
    static constexpr int ControllerRecord = 3;

    LinkBlock(SessionData& sessionData, LinkHost& linkHost) : session(sessionData), host(linkHost) {}

    std::unique_lock<std::mutex> lockData() { return std::unique_lock<std::mutex>(dataMutex); }

    // Shows a complete read: the images and the decoded logger-wide settings
    // replace the shown ones under the data mutex; the clock offset and the
    // modem flag stay what the window set. What they replaced is kept in
    // `replaced` unless an earlier read's is still kept there.
    void publishFullRead(const std::array<LoggerSetup, RecordCount>& read, const LoggerWideSettings& wide);
    // The start of a link thread's full read: the logger-wide values as shown
    // (block values the logger does not send again stay as they were), and
    // the polled image as the record of the logger's current channel, which
    // it names.
    void beginFullRead(const LoggerSetup& polled, LoggerSetup& current, LoggerWideSettings& wide);

    std::mutex dataMutex;
    std::array<LoggerSetup, RecordCount> records;
    // Counts the full reads that showed another logger than the one before,
    // under `dataMutex`: an answer to a question about the earlier logger is
    // dropped, not applied to the one shown now.
    std::uint64_t loggerGeneration = 0;
    // The shown state the first read not yet settled by the app core
    // replaced, edits included, under `dataMutex`: the window can put edits
    // back that the user chose to keep. Cleared when a read is shown.
    struct ReplacedSetup {
        std::array<LoggerSetup, RecordCount> records;
        LoggerWideSettings wide;
    };
    std::optional<ReplacedSetup> replaced;
    SessionData& session;
    SendLog sendLog;
    LinkRequests requests;
    LinkHost& host;
};

class LinkProgress;

// Decodes record 0 of a read. An invalid setup closes the progress window,
// shows ERROR 101 and ends the program: false.
bool decodeLoggerOrEnd(const LoggerSetup& record, LoggerWideSettings& wide, LinkProgress& progress, LinkHost& host);
// For a check made under the data lock: an invalid setup shows ERROR 101 and
// ends the program: false.
bool continueAfterCheck(SetupCheck check, LinkHost& host);
