/*
 * Derives the run's modes and record views from the app flags and the attached link block. SMS and
 * archive count as offline. The pending view counts as neither offline nor online. pageRecords and
 * shownPlaces limit an offline run to record 0 instead of all LinkBlock::RecordCount records.
 */
#include "window_context.h"

#include "app_flags.h"
#include "link_block.h"
#include "session.h"
#include "setup_apply.h"

bool WindowContext::offline() const { return flags.smsMode || flags.archiveMode; }

bool WindowContext::online() const { return !flags.pendingView && !offline(); }

// False while no session is attached.
bool WindowContext::modem() const { return session && session->mode() == RunMode::Modem; }

PageMode WindowContext::pageMode() const {
    PageMode mode;
    mode.modem = modem();
    mode.sms = flags.smsMode;
    mode.archive = flags.archiveMode;
    mode.readOnly = flags.pendingView;
    return mode;
}

PageRecords WindowContext::pageRecords(int channel) const {
    // The page gets its channel's record, record 0, the session, the lock and the generation
    // counter.
    return {&link->records[std::size_t(channel)], &link->records[0], &link->session, &link->dataMutex,
            &link->loggerGeneration, offline() ? 1 : LinkBlock::RecordCount};
}

std::vector<RecordPlace> WindowContext::shownPlaces() const {
    return ::shownPlaces(*link, offline() ? ShownLoad::OfflineLoad : ShownLoad::FullRead);
}

bool WindowContext::setupFilled() const {
    auto lock = link->lockData();
    return !link->records[0].untouched();
}
