#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "calendar_time.h"
#include "command_builders.h"
#include "logger_setup.h"

struct LoggerWideSettings;
struct SessionData;

// Asks the user a Yes/No question; true for Yes.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual bool askYesNo(const std::string& question) = 0;
};

// The four records of an online mode: element i is channel i, element 3 doubles
// as the controller record when the logger has a controller.
using OnlineRecords = std::array<LoggerSetup, 4>;
constexpr int ControllerPage = 3;

struct OnlineSend {
    bool modem = false;           // the modem connection (else the infra-red head)
    int frontChannel = 0;         // the page in front; the controller page is ControllerPage
    CalendarTime clockReference;  // the logger time the window fixed for this send
    // Set when the user has set a time: the offset from the PC clock, and the link
    // sets the logger's clock.
    std::optional<std::chrono::seconds> clockOffset;
};

enum class SendOutcome {
    Queued,        // the caller sets the send request
    Cancelled,     // the user refused; nothing queued, the records unchanged
    ValueUnknown,  // a change needs a value that was never read; nothing queued
};

struct SendResult {
    SendOutcome outcome = SendOutcome::Queued;
    std::optional<UnknownValue> unknownValue;  // with ValueUnknown

    // The one message a front end shows for ValueUnknown, naming the value.
    std::string message() const;
};

// Send Command of the infra-red and modem modes: identity check, modem session,
// logger-wide, channel and controller commands, and the channel to leave the
// logger on.
SendResult sendCommandsOnline(SessionData& session, OnlineRecords& records, const OnlineSend& send,
                               Prompter& prompter);

// True when no two channels below channelCount (nor a channel and the
// controller) share an identity.
bool channelIdsUnique(const OnlineRecords& records);

enum class OfflineMode {
    Sms,             // SMS mode, current setup shown
    SmsPendingView,  // SMS mode, the pending setup shown: logger-wide commands only
    Archive,
};

// Send Command of the SMS and archive modes over their single record.
SendResult sendCommandsOffline(SessionData& session, LoggerSetup& record, OfflineMode mode,
                         bool controllerPageFirst);
