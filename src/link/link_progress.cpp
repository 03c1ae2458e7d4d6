/*
 * Forwards to the host's progress dialog and tracks whether it is open, so a repeated open or
 * close does nothing.
 */
#include "link_progress.h"

void LinkProgress::open(int range, ProgressKind kind) {
    if (open_) return;
    host_.progress().open(range, kind);
    host_.progress().setPosition(0);
    open_ = true;
}

void LinkProgress::setPosition(int position) {
    if (open_) host_.progress().setPosition(position);
}

void LinkProgress::close() {
    if (!open_) return;
    host_.progress().close();
    open_ = false;
}
