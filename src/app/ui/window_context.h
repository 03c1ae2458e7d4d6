#pragma once

#include "page_context.h"
#include "setup_values.h"

#include <vector>

struct AppFlags;
struct LinkBlock;
class Session;

// What the parts of the main window share of the run they show: the
// application's flags, the session and its link block (none before a run is
// attached).
struct WindowContext {
    explicit WindowContext(AppFlags& appFlags) : flags(appFlags) {}

    AppFlags& flags;
    Session* session = nullptr;
    LinkBlock* link = nullptr;

    // SMS or archive: one record from a file, no logger on the line.
    bool offline() const;
    // Neither the pending view nor an offline mode.
    bool online() const;
    bool modem() const;
    PageMode pageMode() const;
    // The records and mode a page edits; the pages take the data lock themselves.
    PageRecords pageRecords(int channel) const;
    // The shown records with their channels; the data lock must be held.
    std::vector<RecordPlace> shownPlaces() const;
    // A read or load has filled the shown setup.
    bool setupFilled() const;
};
