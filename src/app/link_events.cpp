/*
 * Maps each link-thread state code to what a front end does with it, through a fixed table
 * searched from the top. A code missing from the table gets a shared default entry.
 */
#include "link_events.h"

#include <algorithm>
#include <array>

#include "link_state.h"
#include "string_ids.h"

namespace {

using E = LinkEvent;
using A = LinkAnimation;
using B = LinkButtons;

// Fields left off an entry keep the LinkEventInfo defaults: status text 0 (no change), animation
// and buttons Unchanged, and the clock not updated. So {SmsCreate, E::Sent} reports only the
// event. ModemConnectedIdle is the only entry that refreshes the clock.
const std::array<LinkEventInfo, 28> Events{{
    {SearchStartStep, E::Searching, strings::StatusSearching, A::Searching, B::Disabled},
    {IrNoLogger, E::Searching, strings::StatusSearching, A::Searching, B::Disabled},
    {IrFullReadDone, E::ReadDone, strings::StatusLoadInternal},
    {ModemFullReadDone, E::ReadDone, strings::StatusLoadInternal},
    {IrSending, E::Sending, strings::StatusSending, A::Sending, B::Disabled},
    {IrLoggerUnchanged, E::PollResult, strings::StatusCommsEstablishedIr, A::Receiving, B::Enabled},
    {ModemDialogueStart, E::Step, strings::StatusInitialisingModem, A::Searching, B::Disabled},
    {ModemResetSent, E::Step, 0, A::Searching},
    {ModemInitialising, E::Step, 0, A::Searching},
    {ModemInitSent, E::Step, 0, A::Searching},
    {ModemDialChoice, E::Step, 0, A::Searching},
    {ModemPreCall, E::Step, 0, A::Searching},
    {ModemDialling, E::Step, strings::StatusDialing},
    {ModemWaitingCarrier, E::Step, strings::StatusWaitingForResponse},
    {ModemConnectedReading, E::Step, strings::StatusCommsEstablished, A::Receiving},
    {ModemConnectedIdle, E::PollResult, strings::StatusCommsEstablished, A::Receiving, B::Enabled, true},
    {ModemSending, E::Sending, 0, A::Sending},
    {ModemWaitingLogger, E::Step, strings::StatusModemWaitDot},
    {ModemWaitingConnection, E::Step, strings::StatusModemWaitConn},
    {ModemGaveUp, E::GaveUp, strings::StatusModemNoConnection},
    {ModemTimeOut, E::Step, strings::StatusTimeOut},
    {SmsReady, E::Loaded, 0, A::Receiving},
    {ArchiveLoaded, E::Loaded, 0, A::Receiving},
    {SmsCreate, E::Sent},
    {SmsDelete, E::Sent},
    {SmsNotWritten, E::NotWritten, 0, A::Unchanged, B::Enabled},
    {ArchiveLaunched, E::Sent},
    {ArchiveNotLaunched, E::NotWritten, 0, A::Unchanged, B::Enabled},
}};

}  // namespace

const LinkEventInfo& linkEvent(int code) {
    const auto found =
        std::find_if(Events.begin(), Events.end(), [code](const LinkEventInfo& info) { return info.code == code; });
    // The default is a function-local static with code -1 and event Step, so the reference stays
    // valid for every caller. PollOnlyStep is absent from the table and lands here. If codes were
    // duplicated, the first match would win.
    static const LinkEventInfo nothing{};
    return found == Events.end() ? nothing : *found;
}
