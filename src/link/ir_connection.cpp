#include "ir_connection.h"

#include "decoders.h"
#include "encodings.h"
#include "link_state.h"
#include "optional_blocks.h"
#include "send_replacements.h"
#include "session_data.h"
#include "string_ids.h"
#include "string_table.h"

namespace {

constexpr char ReadCommand[] = "I\r";

std::string channelSelection(int channel) { return encodings::formatText("C0410%02d", channel); }

std::string memoryBlockCommand(const MemoryBlock& block) {
    return encodings::formatText("C041A02%04X%02X\r", block.address, block.lines);
}

}  // namespace

IrConnection::IrConnection(IrLink& link, LinkBlock& block, Clock& clock)
    : link_(link), block_(block), clock_(clock), thread_(block.requests), progress_(block.host) {}

IrConnection::~IrConnection() { stop(); }

void IrConnection::start() {
    thread_.start([this] { run(); });
}

void IrConnection::stop() { thread_.stop(); }

void IrConnection::run() {
    while (block_.requests.waitAny({Request::Stop, Request::Poll}) == Request::Poll) {
        state_ = step(state_);
        progress_.close();
        if (programEnded_ || block_.requests.stopRequested()) break;
        block_.host.postState(state_);
        // The pause between steps gives way to a stop request at once.
        if (!pause(StepPauseMs)) break;
    }
    progress_.close();
    block_.requests.set(Request::ThreadEnded);
}

int IrConnection::step(int state) {
    switch (state) {
        case IrReadyToPoll:
            if (block_.requests.isSet(Request::Send)) {
                block_.requests.reset(Request::Send);
                return IrSending;
            }
            return poll();
        case IrSending:
            return send();
        case IrIdle:
            return IrReadyToPoll;
        default:  // a full read, no logger, an unchanged logger
            return IrIdle;
    }
}

int IrConnection::poll() {
    link_.WakeUp();
    link_.SendText(ReadCommand);
    if (!link_.ReadBlock(pollImage_, SetupLines)) return IrNoLogger;
    const bool fullReadNeeded = lastImage_.untouched() || !LoggerSetup::sameLogger(lastImage_, pollImage_) ||
                                block_.requests.isSet(Request::Refresh);
    if (fullReadNeeded) return fullRead();
    refreshShownClock();
    return IrLoggerUnchanged;
}

void IrConnection::refreshShownClock() {
    std::lock_guard<std::mutex> lock(block_.dataMutex);
    // The window may still show the logger edited before this one came to the
    // head; its clock is not this logger's.
    if (LoggerSetup::sameLogger(block_.records[0], pollImage_))
        sendreplacements::copyClockBytes(pollImage_, block_.records[0]);
}

int IrConnection::fullRead() {
    block_.requests.reset(Request::Refresh);
    progress_.open(ReadProgressRange, ProgressKind::Reading);
    int progress = 0;
    LinkBlock::beginFullRead(pollImage_, lastImage_, read_);
    if (!decodeLoggerOrEnd(lastImage_)) return IrIdle;

    if (!lastImage_.isMultiChannelFamily()) {
        read_.records[0].copyImageFrom(lastImage_);
        progress_.close();
        block_.publishFullRead(read_);
        return IrFullReadDone;
    }

    const int current = read_.wide.currentChannel;
    read_.records[static_cast<std::size_t>(current)].copyImageFrom(lastImage_);
    bool good = true;
    for (int channel = 0; good && channel < lastImage_.channelCount(); ++channel) {
        progress_.setPosition(++progress);
        if (channel != current) good = readChannel(channel, read_.records[static_cast<std::size_t>(channel)]);
    }
    if (good && lastImage_.controllerMode() != 0)
        good = readChannel(LinkBlock::ControllerRecord, read_.records[LinkBlock::ControllerRecord]);
    progress_.setPosition(++progress);
    if (good) {
        // Leave the logger on the channel it was showing.
        link_.SendText(channelSelection(current) + "\r");
        good = link_.ReadAck();
    }
    if (good) {
        // Record 0 is only decoded when it was read whole.
        if (!decodeLoggerOrEnd(read_.records[0])) return IrIdle;
        good = readOptionalBlocks(progress);
    }
    progress_.close();

    if (!good) {
        // Shown records keep the last complete read; the next poll reads all again.
        block_.requests.set(Request::Refresh);
        return IrIdle;
    }
    block_.publishFullRead(read_);
    return IrFullReadDone;
}

bool IrConnection::readChannel(int channel, LoggerSetup& record) {
    return selectAndReadBlock(channelSelection(channel) + "\r", record, SetupLines);
}

bool IrConnection::selectAndReadBlock(const std::string& command, LoggerSetup& record, int lines) {
    link_.SendText(command);
    if (!link_.ReadAck()) return false;
    link_.SendText(ReadCommand);
    return link_.ReadBlock(record, lines);
}

bool IrConnection::readOptionalBlocks(int& progress) {
    return ::readOptionalBlocks(
        read_.records[0], read_.wide,
        [this](const OptionalBlock& optional, LoggerSetup& lines) {
            return selectAndReadBlock(memoryBlockCommand(optional.block), lines, optional.block.lines);
        },
        [this, &progress] { progress_.setPosition(++progress); });
}

bool IrConnection::pause(int ms) { return clock_.pause(std::chrono::milliseconds(ms), block_.requests); }

bool IrConnection::decodeLoggerOrEnd(const LoggerSetup& record) {
    programEnded_ = !::decodeLoggerOrEnd(record, read_.wide, progress_, block_.host);
    return !programEnded_;
}


int IrConnection::send() {
    link_.WakeUp();
    LoggerWideSettings wide;
    LoggerSetup record0;
    std::size_t total;
    {
        std::lock_guard<std::mutex> lock(block_.dataMutex);
        wide = block_.session.wide;
        record0.copyImageFrom(block_.records[0]);
        // A logger that selects channels is put back on its current one after a send.
        if (record0.sendSelectsChannels(wide))
            block_.session.commands.queueCommand(channelSelection(wide.currentChannel));
        total = block_.session.commands.size();
        // Taken on with the selection, so the send is counted as the link makes it.
        block_.sendLog.begin();
    }
    progress_.open(static_cast<int>(total), ProgressKind::Sending);
    SendLog::End end = SendLog::End::Finished;
    int sent = 0;
    sendreplacements::CommandTimes times;
    for (;;) {
        std::string command;
        {
            std::lock_guard<std::mutex> lock(block_.dataMutex);
            if (block_.session.commands.empty()) break;
            command = block_.session.commands.at(0);
        }
        // A stop request ends the send after the command in flight, so that
        // what the logger took is known command by command.
        if (block_.requests.stopRequested()) {
            end = SendLog::End::Stopped;
            break;
        }
        const std::string queued = command;
        command = times.outgoing(queued, clock_.now() + static_cast<std::time_t>(wide.clockOffset.count()), wide,
                                 record0);
        link_.SendText(command + "\r");
        if (link_.ReadAck(true)) {
            {
                std::lock_guard<std::mutex> lock(block_.dataMutex);
                block_.session.commands.dropFront(1);
                block_.sendLog.acknowledged.push_back(queued);
            }
            times.acknowledged();
            progress_.setPosition(++sent);
            continue;
        }
        // Not acknowledged: the command stays at the head of the queue. A
        // line that is gone cannot carry a retry, and a stopping thread asks
        // nothing.
        if (link_.portGone()) {
            end = SendLog::End::LinkGone;
            break;
        }
        if (block_.requests.stopRequested()) {
            end = SendLog::End::Stopped;
            break;
        }
        const std::string question = encodings::formatText(
            strings::loadString(strings::CommandsNotSentWarning).c_str(), sent, static_cast<int>(total));
        if (!block_.host.askYesNo(question)) {
            end = SendLog::End::NotAcknowledged;
            break;
        }
        link_.WakeUp();
    }
    {
        std::lock_guard<std::mutex> lock(block_.dataMutex);
        block_.sendLog.finish(end);
    }
    block_.requests.set(Request::Refresh);
    progress_.close();
    pause(AfterSendPauseMs);
    return IrIdle;
}



