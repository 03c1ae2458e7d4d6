#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link_block.h"
#include "send_command.h"
#include "session_data.h"
#include "setup_values.h"

// The setup as it stood before the edits of a Send Command, and how that send
// was made, kept so that a send that breaks part-way can be reported value by
// value.
struct SendSnapshot {
    OnlineRecords records;
    SessionData data;
    OnlineSend send;
};

// How far a changed value got to the logger by the commands that carry it.
enum class Delivery {
    Acknowledged,  // every one was acknowledged: the logger holds it
    NotConfirmed,  // the last that went out got no acknowledgement: it may hold it (or that part) or not
    HalfWritten,   // some were acknowledged, others never went out: it holds a part
    NotSent,       // none went out: it holds what it held
};

struct ValueSent {
    Assignment value;  // with a record prefix ("ch1.pulseValue") or logger-wide
    Delivery delivery;
    bool acknowledged() const { return delivery == Delivery::Acknowledged; }
};

// Which of the changed values reached the logger. Each value is built alone
// from the snapshot through the same setters and builders as the send, giving
// the commands that carry it (by record, operation, and memory address or
// part of a value sent in parts); it counts as acknowledged when the logger
// acknowledged every one of them, as half-written when it acknowledged only
// some, and as not confirmed when the `unconfirmed` command (sent, its
// acknowledgement never seen) is the only one of them left.
// Values that need no command (equal to what the logger held) are left out.
// A value counts by the commands of its own record (or the logger-wide
// commands). A value whose change makes the builders send another record's
// commands too (the alarm number sends the channels' alarms again, so that
// an alarm that read as off stays off) counts once its own were acknowledged;
// each alarm mode those re-sends were to keep, and that now reads otherwise,
// is added as not acknowledged with the mode shown.
std::vector<ValueSent> valuesSent(const SendSnapshot& before, const std::vector<Assignment>& changed,
                                  const std::vector<std::string>& acknowledged,
                                  const std::optional<std::string>& unconfirmed = std::nullopt);

// How a report line marks a value's delivery ("  not sent:         ").
std::string deliveryMark(Delivery delivery);

// Why a send ended early, in a few words for the report.
std::string sendEndText(SendLog::End end);

// The record the logger was left on: the last acknowledged channel selection,
// else the one it was on before the send.
int channelLeftOn(const std::vector<std::string>& acknowledged, int startChannel);

struct PartialSend {
    SendLog::End end;
    std::size_t acknowledgedCommands;
    std::size_t unacknowledgedCommands;
    int leftOnChannel;
    std::vector<ValueSent> values;
    // What the logger holds as far as its acknowledgements tell: the setup as
    // read with each acknowledged value set and built as the send built it.
    SendSnapshot held;
};
// The report of a send that broke part-way: a head line naming why, how many
// commands were acknowledged and the record the logger was left on, then one
// line per value: acknowledged, not confirmed, half-written, not sent.
std::vector<std::string> partialSendLines(const PartialSend& send);

// The whole report from the snapshot, the changed values and the link's log;
// `unacknowledged` are the commands still queued.
PartialSend partialSend(const SendSnapshot& before, const std::vector<Assignment>& changed, const SendLog& log,
                        std::size_t unacknowledged);

// The setup as read with the acknowledged values among `values` set and
// their commands built, as the send set and built them; every other value as read.
SendSnapshot acknowledgedSetup(const SendSnapshot& before, const std::vector<ValueSent>& values);

// The values that differ between the setup as read and as edited, with the
// edited text: what a Send Command of the window is about to send.
std::vector<Assignment> editedValues(const SendSnapshot& before, OnlineRecords& records, const SessionData& data);

// Keeps what a report of a broken send needs, from the read to the end of the
// send, for a front end of an online mode. Every call is made with the link
// block's data lock held.
class BrokenSendWatch {
public:
    // After a full read has been published: the setup as read.
    void noteRead(const LinkBlock& block);
    // When Send Command has queued its commands: how the send is made and the
    // values it changes.
    void noteSend(const LinkBlock& block, const OnlineSend& send, std::vector<Assignment> changed);
    // The values edited since the read noted (for a front end that holds
    // edits, not a list of settings).
    std::vector<Assignment> editedSinceRead(LinkBlock& block) const;
    // Once the noted send has ended early: its report (given once).
    std::optional<PartialSend> brokenSend(const LinkBlock& block);

private:
    std::optional<SendSnapshot> read_;
    std::vector<Assignment> changed_;
    std::optional<int> sendsEndedBefore_;  // set while a noted send is under way
};
