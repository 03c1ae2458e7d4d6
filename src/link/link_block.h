#pragma once

#include <array>
#include <mutex>

#include "link_host.h"
#include "link_requests.h"
#include "logger_setup.h"

struct SessionData;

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

    std::mutex dataMutex;
    std::array<LoggerSetup, RecordCount> records;
    SessionData& session;
    LinkRequests requests;
    LinkHost& host;
};
