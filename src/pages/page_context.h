#pragma once

#include <cstdint>
#include <mutex>

class LoggerSetup;
struct SessionData;

// The run mode as the pages see it. `readOnly` is the read-only view of a
// stored or pending setup; `archive` and `sms` are the offline modes; `modem`
// is the modem connection (the only online mode in which old loggers may
// change their alarms).
struct PageMode {
    bool modem = false;
    bool sms = false;
    bool archive = false;
    bool readOnly = false;
};

// The records a page edits. They belong to the main window's link block and
// are shared with the link thread: every read and every edit takes
// `dataMutex` (null when no other thread can see them, as in tests). The page
// never holds the lock while a window of its own is open.
struct PageRecords {
    LoggerSetup* record = nullptr;
    LoggerSetup* record0 = nullptr;
    SessionData* session = nullptr;
    std::mutex* dataMutex = nullptr;
    // The link block's count of changes of logger (null in tests without a link).
    const std::uint64_t* loggerGeneration = nullptr;
    int recordCount = 1;  // the shown records, channel 0 first from record0

    bool loaded() const { return record != nullptr && record0 != nullptr && session != nullptr; }
    std::unique_lock<std::mutex> lock() const {
        return dataMutex != nullptr ? std::unique_lock<std::mutex>(*dataMutex) : std::unique_lock<std::mutex>();
    }
};
