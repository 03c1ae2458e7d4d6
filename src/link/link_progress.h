#pragma once

#include "link_host.h"

// The progress window of a link thread, opened at most once at a time so that
// every way out of a step can close it without asking whether it is open.
class LinkProgress {
public:
    explicit LinkProgress(LinkHost& host) : host_(host) {}

    // Opens the window with the bar at 0; nothing when it is open already.
    void open(int range, ProgressKind kind);
    void setPosition(int position);
    void close();

private:
    LinkHost& host_;
    bool open_ = false;
};
