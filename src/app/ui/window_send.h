#pragma once

#include "send_command.h"
#include "send_report.h"

class PageAssembly;
class QWidget;
class WindowClock;
struct WindowContext;

// Send Command of the main window (button 1903, or Enter on a page's send
// control): clears the queue, asks the identity question in the online modes,
// queues the commands of the shown records through the app core's Send Command
// and tells the caller whether to set the send request.
class WindowSend {
public:
    WindowSend(QWidget& window, const WindowContext& run, const PageAssembly& pages, const WindowClock& clock);

    // Cancelled: the identity question was answered No. ValueUnknown: nothing
    // was queued and the message has been shown.
    SendOutcome queueCommands();
    // After a full read has been shown: the setup the next send starts from.
    void noteRead();
    // Shows which values a send that broke part-way left on the logger, once;
    // its report when it did.
    std::optional<PartialSend> reportBrokenSend();

private:
    bool askIdentityQuestion();
    SendResult queueOnlineCommands();
    SendResult queueOfflineCommands();

    QWidget& window_;
    const WindowContext& run_;
    const PageAssembly& pages_;
    const WindowClock& clock_;
    BrokenSendWatch brokenSendWatch_;
};
