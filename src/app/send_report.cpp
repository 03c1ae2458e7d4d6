#include "send_report.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

#include "alarm_values.h"
#include "command_builders.h"
#include "entry_checks.h"
#include "setup_apply.h"

namespace {

// Where a command lands: the record selected when it is sent ("w" for the
// logger-wide commands ahead of every selection), its operation and, for a
// memory write, its address. Commands with equal keys carry the same values.
using CommandKey = std::string;
const std::string LoggerWidePart = "w";

constexpr std::size_t OperationAt = 3;    // "C04" then two hex digits
constexpr std::size_t AddressAt = 7;      // "C041B" + "02" then four hex digits
constexpr std::size_t ChannelAt = 5;      // "C0410" then "%02d"

// The record a channel selection selects; nothing for other commands.
std::optional<int> selectedChannel(const std::string& command) {
    static const std::string selection = selectChannelCommand(0).substr(0, ChannelAt);
    if (command.compare(0, ChannelAt, selection) != 0) return std::nullopt;
    return std::atoi(command.substr(ChannelAt).c_str());
}

// The part of the commands ahead of every channel selection. A logger sent no
// channel selection takes every command on the channel it is on.
std::string loggerWidePart(const SendSnapshot& before) {
    const LoggerSetup& record0 = before.records[0];
    return record0.sendSelectsChannels(before.data.wide) ? LoggerWidePart
                                                         : std::to_string(before.data.wide.currentChannel);
}

// The alarm number goes out in two commands of one operation, told apart by
// the part they carry.
bool sentInParts(const std::string& command) {
    static const std::string alarmNumber = commandPrefix(opcode::AlarmNumber);
    if (command.compare(0, alarmNumber.size(), alarmNumber) != 0) return false;
    const std::string part = command.substr(ChannelAt, 2);
    return part == "80" || part == "81";
}

// The keys of the commands in order; channel selections only move the part.
std::vector<CommandKey> orderedKeys(const std::vector<std::string>& commands, const std::string& widePart) {
    const std::string memoryWrite = commandPrefix(opcode::MemoryWrite);
    std::vector<CommandKey> keys;
    std::string part = widePart;
    for (const auto& command : commands) {
        if (const auto selected = selectedChannel(command)) {
            part = std::to_string(*selected);
            continue;
        }
        std::string key = part + ":" + command.substr(OperationAt, 2);
        if (command.compare(0, memoryWrite.size(), memoryWrite) == 0) key += ":" + command.substr(AddressAt, 4);
        if (sentInParts(command)) key += ":" + command.substr(ChannelAt, 2);
        keys.push_back(std::move(key));
    }
    return keys;
}

std::set<CommandKey> commandKeys(const std::vector<std::string>& commands, const std::string& widePart) {
    const auto keys = orderedKeys(commands, widePart);
    return {keys.begin(), keys.end()};
}

// The key of the command that went out after the acknowledged ones and got
// no acknowledgement; nothing when there is none or it only selects a record.
std::optional<CommandKey> unconfirmedKey(const std::vector<std::string>& acknowledged,
                                         const std::optional<std::string>& unconfirmed, const std::string& widePart) {
    if (!unconfirmed || selectedChannel(*unconfirmed)) return std::nullopt;
    auto sent = acknowledged;
    sent.push_back(*unconfirmed);
    return orderedKeys(sent, widePart).back();
}

// How far a value got, from how many of its own commands were acknowledged
// and whether the one left unconfirmed is among the rest.
Delivery deliveryOf(std::size_t own, std::size_t done, bool unconfirmed) {
    if (done == own) return Delivery::Acknowledged;
    if (unconfirmed && (done == 0 || done + 1 == own)) return Delivery::NotConfirmed;
    if (done > 0) return Delivery::HalfWritten;
    return Delivery::NotSent;
}

// Answers every question No and never presses Send Command: a value built
// alone must not change more than itself.
class QuietHost : public SetupHost {
public:
    bool askYesNo(const std::string&) override { return false; }
    void pressSendCommand() override {}
    bool archiveMode() const override { return false; }
};

// Goes ahead at the identity question, as the send that is reported did.
class GoAhead : public Prompter {
public:
    bool askYesNo(const std::string&) override { return true; }
};

// The snapshot after the given values were set on it and Send Command built
// their commands, storing what they carry in its images.
SendSnapshot withValuesSent(const SendSnapshot& before, const std::vector<Assignment>& values) {
    SendSnapshot copy = before;
    QuietHost host;
    SettingTarget target{copy.data, copy.records.data(), int(copy.records.size()), host, false};
    for (const auto& value : values) applySetting(value, target);
    GoAhead prompter;
    sendCommandsOnline(copy.data, copy.records, copy.send, prompter);
    return copy;
}

// The commands a Send Command would queue after the given values were set
// on the snapshot.
std::vector<std::string> commandsFor(const SendSnapshot& before, const std::vector<Assignment>& values) {
    return withValuesSent(before, values).data.commands.commands();
}

// The alarm modes a record as read shows and would no longer read as once
// the logger holds an alarm number: a value the send kept by sending the
// record's alarms again, lost when that was not acknowledged.
std::vector<ValueSent> alarmModesLost(const LoggerSetup& record, int channel) {
    std::vector<ValueSent> lost;
    const std::string prefix = "ch" + std::to_string(channel) + ".";
    if (alarmModeOnceNumbered(record, AlarmInput::Pulse))
        lost.push_back({{prefix + "pulseAlarmMode", std::to_string(record.pulseAlarmMode())}, Delivery::NotSent});
    if (alarmModeOnceNumbered(record, AlarmInput::Analogue))
        lost.push_back({{prefix + "analogueAlarmMode", std::to_string(record.analogueAlarmMode())}, Delivery::NotSent});
    return lost;
}

}  // namespace

// A value counts by the commands of its own part (its record, or the
// logger-wide commands); commands of other records it brings along (the
// alarm number sends the channels' alarms again) do not hold the value back
// once its own were acknowledged, since the logger then holds it. What they
// were to keep and did not is reported as not acknowledged.
std::vector<ValueSent> valuesSent(const SendSnapshot& before, const std::vector<Assignment>& changed,
                                  const std::vector<std::string>& acknowledged,
                                  const std::optional<std::string>& unconfirmed) {
    const std::string widePart = loggerWidePart(before);
    const auto baseline = commandKeys(commandsFor(before, {}), widePart);
    const auto done = commandKeys(acknowledged, widePart);
    const auto inDoubt = unconfirmedKey(acknowledged, unconfirmed, widePart);
    std::vector<ValueSent> values;
    std::set<int> broughtNotDone;
    for (const auto& value : changed) {
        const auto record = splitRecordName(value.name);
        const auto keys = commandKeys(commandsFor(before, {value}), widePart);
        const std::string own = (record ? std::to_string(record->first) : widePart) + ":";
        bool needsCommand = false;
        std::size_t ownKeys = 0;
        std::size_t ownDone = 0;
        bool ownInDoubt = false;
        std::set<int> brought;
        for (const auto& key : keys) {
            if (baseline.count(key) != 0) continue;
            needsCommand = true;
            const bool isDone = done.count(key) != 0;
            if (key.rfind(own, 0) == 0) {
                ++ownKeys;
                if (isDone) ++ownDone;
                else if (key == inDoubt) ownInDoubt = true;
            } else if (!isDone) {
                brought.insert(std::atoi(key.c_str()));
            }
        }
        if (!needsCommand) continue;
        const Delivery delivery = deliveryOf(ownKeys, ownDone, ownInDoubt);
        values.push_back({value, delivery});
        if (delivery == Delivery::Acknowledged) broughtNotDone.insert(brought.begin(), brought.end());
    }
    for (int channel : broughtNotDone)
        if (channel >= 0 && channel < int(before.records.size()))
            for (auto& lost : alarmModesLost(before.records[std::size_t(channel)], channel))
                values.push_back(std::move(lost));
    std::stable_sort(values.begin(), values.end(),
                     [](const ValueSent& a, const ValueSent& b) { return a.delivery < b.delivery; });
    return values;
}

std::string deliveryMark(Delivery delivery) {
    switch (delivery) {
        case Delivery::Acknowledged: return "  acknowledged:     ";
        case Delivery::NotConfirmed: return "  not confirmed:    ";
        case Delivery::HalfWritten: return "  half-written:     ";
        case Delivery::NotSent: return "  not sent:         ";
    }
    return {};
}

std::string sendEndText(SendLog::End end) {
    switch (end) {
        case SendLog::End::Finished: return "every command was acknowledged";
        case SendLog::End::LinkGone: return "the link to the logger is gone";
        case SendLog::End::NotAcknowledged: return "the logger did not acknowledge a command and no retry was made";
        case SendLog::End::Stopped: return "the send was stopped";
    }
    return {};
}

int channelLeftOn(const std::vector<std::string>& acknowledged, int startChannel) {
    int channel = startChannel;
    for (const auto& command : acknowledged)
        if (const auto selected = selectedChannel(command)) channel = *selected;
    return channel;
}

SendSnapshot acknowledgedSetup(const SendSnapshot& before, const std::vector<ValueSent>& values) {
    std::vector<Assignment> acknowledged;
    for (const auto& v : values)
        if (v.acknowledged()) acknowledged.push_back(v.value);
    SendSnapshot held = withValuesSent(before, acknowledged);
    held.data.commands.clearCommands();
    return held;
}

PartialSend partialSend(const SendSnapshot& before, const std::vector<Assignment>& changed, const SendLog& log,
                        std::size_t unacknowledged) {
    auto values = valuesSent(before, changed, log.acknowledged, log.unconfirmed);
    SendSnapshot held = acknowledgedSetup(before, values);
    return {log.end, log.acknowledged.size(), unacknowledged,
            channelLeftOn(log.acknowledged, before.data.wide.currentChannel), std::move(values), std::move(held)};
}

std::vector<std::string> partialSendLines(const PartialSend& send) {
    std::vector<std::string> lines{
        "the send broke off (" + sendEndText(send.end) + ") after " + std::to_string(send.acknowledgedCommands) +
        " of " + std::to_string(send.acknowledgedCommands + send.unacknowledgedCommands) +
        " commands; the logger was left on record " + std::to_string(send.leftOnChannel) +
        " and holds the values acknowledged, not those sent in part or not sent; a value not confirmed "
        "may be held or not:"};
    for (const auto& v : send.values)
        lines.push_back(deliveryMark(v.delivery) + printableText(v.value.name) + "=" + printableExcerpt(v.value.value));
    return lines;
}

std::vector<Assignment> editedValues(const SendSnapshot& before, OnlineRecords& records, const SessionData& data) {
    OnlineRecords asRead = before.records;
    const auto was = flatValues(currentSetup(onlinePlaces(asRead, ControllerPage), asRead[0], before.data.wide));
    const auto now = flatValues(currentSetup(onlinePlaces(records, ControllerPage), records[0], data.wide));
    std::vector<Assignment> changed;
    for (const auto& value : now) {
        const auto old = std::find_if(was.begin(), was.end(), [&](const Assignment& v) { return v.name == value.name; });
        if (old == was.end() || old->value != value.value) changed.push_back(value);
    }
    return changed;
}

void BrokenSendWatch::noteRead(const LinkBlock& block) {
    read_ = SendSnapshot{block.records, block.session, {}};
    sendsEndedBefore_.reset();
}

void BrokenSendWatch::noteSend(const LinkBlock& block, const OnlineSend& send, std::vector<Assignment> changed) {
    if (!read_) return;
    read_->send = send;
    changed_ = std::move(changed);
    sendsEndedBefore_ = block.sendLog.sendsEnded;
}

std::vector<Assignment> BrokenSendWatch::editedSinceRead(LinkBlock& block) const {
    if (!read_) return {};
    return editedValues(*read_, block.records, block.session);
}

std::optional<PartialSend> BrokenSendWatch::brokenSend(const LinkBlock& block) {
    if (!read_ || !sendsEndedBefore_ || block.sendLog.sendsEnded == *sendsEndedBefore_) return std::nullopt;
    sendsEndedBefore_.reset();
    if (block.sendLog.end == SendLog::End::Finished) return std::nullopt;
    return partialSend(*read_, changed_, block.sendLog, block.session.commands.size());
}
