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
#include "setup_document.h"


// How the last Send Command went on the link, for the report of a send that
// broke part-way: the commands still queued after it are the ones the logger
// did not acknowledge.
struct SendLog {
    enum class End { Finished, LinkGone, NotAcknowledged, Stopped };
    int sendsBegun = 0;                     // counts sends the link has taken on
    int sendsEnded = 0;                     // counts ended sends, so a waiter sees a new one end
    End end = End::Finished;                // how the last one ended
    std::vector<std::string> acknowledged;  // its commands the logger acknowledged, as queued, in order

    void begin() {
        ++sendsBegun;
        end = End::Finished;
        acknowledged.clear();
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
    static constexpr int RecordCount = SetupDocument::RecordCount;
    static constexpr int ControllerRecord = SetupDocument::ControllerRecord;

    LinkBlock(SessionData& sessionData, LinkHost& linkHost) : session(sessionData), host(linkHost) {}

    std::unique_lock<std::mutex> lockData() { return std::unique_lock<std::mutex>(dataMutex); }

    // Shows a complete read: its images and logger-wide values replace the
    // shown ones under the data mutex (showLoggerWide). What they replaced is
    // kept in `replaced` unless an earlier read's is still kept there.
    void publishFullRead(const SetupDocument& read);
    // Replaces the shown logger-wide values whole by those of a read, a load
    // or the edits a user kept; the clock offset and the modem flag stay, as
    // they are the session's, not the logger's. Call with `dataMutex` held.
    void showLoggerWide(const LoggerWideSettings& wide);
    // The start of a link thread's full read: an empty document, nothing of
    // the logger shown before, with the polled image as the record of the
    // logger's current channel, which it names.
    static void beginFullRead(const LoggerSetup& polled, LoggerSetup& current, SetupDocument& read);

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
