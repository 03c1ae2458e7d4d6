#pragma once

// What each state code of a link thread means to a front end: the window shows
// its status text and animation and enables its buttons by it; the headless
// front end waits for the events it needs. Both look codes up here and hold no
// switch over the codes of their own.

// Window steps handled like state codes beside those the link threads post:
// the search before any logger answered, and the pacing's own poll step,
// which only releases the next step of the thread.
constexpr int SearchStartStep = 0;
constexpr int PollOnlyStep = 42;

enum class LinkEvent {
    Step,        // a step on the way; only shown
    Searching,   // no logger answered yet
    ReadDone,    // a full read was handed over and is to be shown
    Sending,     // the queued commands are going out
    PollResult,  // a poll found the logger there and unchanged
    Loaded,      // an SMS or archive setup was loaded and is to be shown
    Sent,        // the offline send step: pending setup written or deleted, viewer started
    NotWritten,  // the offline send step wrote nothing; the shown setup and its edits stay
    GaveUp,      // the modem found no connection
};

// The status animation; the numbers are the animation kinds of the status picture.
enum class LinkAnimation : int { Unchanged = -1, Still = 0, Sending = 1, Searching = 2, Receiving = 3 };

// Send Command and Refresh.
enum class LinkButtons { Unchanged, Enabled, Disabled };

struct LinkEventInfo {
    int code = -1;
    LinkEvent event = LinkEvent::Step;
    int statusText = 0;  // string id; 0 leaves the status text as it is
    LinkAnimation animation = LinkAnimation::Unchanged;
    LinkButtons buttons = LinkButtons::Unchanged;
    bool updatesClock = false;  // the clock display shows the logger's time again
};

// The meaning of a code; a code of no meaning gives a `Step` that changes nothing.
// A read is shown with the receiving animation only once it filled the shown
// setup, so `ReadDone` leaves the animation to the front end.
const LinkEventInfo& linkEvent(int code);
