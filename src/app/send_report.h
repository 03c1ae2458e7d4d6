#pragma once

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

struct ValueSent {
    Assignment value;   // with a record prefix ("ch1.pulseValue") or logger-wide
    bool acknowledged;  // every command that carries it was acknowledged
};

// Which of the changed values reached the logger. Each value is built alone
// from the snapshot through the same setters and builders as the send, giving
// the commands that carry it (by record, operation and memory address); it
// counts as acknowledged when the logger acknowledged every one of them.
// Values that need no command (equal to what the logger held) are left out.
std::vector<ValueSent> valuesSent(const SendSnapshot& before, const std::vector<Assignment>& changed,
                                  const std::vector<std::string>& acknowledged);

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
};
// The report of a send that broke part-way: a head line naming why, how many
// commands were acknowledged and the record the logger was left on, then one
// line per value, acknowledged first.
std::vector<std::string> partialSendLines(const PartialSend& send);

// The whole report from the snapshot, the changed values and the link's log;
// `unacknowledged` are the commands still queued.
PartialSend partialSend(const SendSnapshot& before, const std::vector<Assignment>& changed, const SendLog& log,
                        std::size_t unacknowledged);
