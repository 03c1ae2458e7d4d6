#pragma once

#include <string>

// What the progress window shows under its bar.
enum class ProgressKind { Reading, Sending };

// The progress window a link thread drives (dialog 147). `open` sets the bar
// range 0..range and the label ("Sending %d Commands to the Logger" with the
// range when sending, "Reading Internal data from Logger" otherwise) and shows it.
class ProgressDialog {
public:
    virtual ~ProgressDialog() = default;
    virtual void open(int range, ProgressKind kind) = 0;
    virtual void setPosition(int position) = 0;
    virtual void close() = 0;
};

// Everything a link thread asks of the window side. A link thread never
// touches a widget: the window implements this by forwarding to its own thread.
class LinkHost {
public:
    virtual ~LinkHost() = default;

    // Posts WM_LINKSTATE with the state code; never waits for the window.
    virtual void postState(int code) = 0;
    // Shows a Yes/No warning and blocks the calling thread until it is
    // answered. True means Yes. A window that is closing answers No.
    virtual bool askYesNo(const std::string& text) = 0;
    // Dialog 187: true for "View Pending Setup", false for "View Current Setup".
    virtual bool choosePendingView() = 0;
    virtual void showMessage(const std::string& text) = 0;
    virtual ProgressDialog& progress() = 0;
    // Ends the program (after an error that the behaviour makes fatal).
    virtual void endProgram() = 0;
};
