/*
 * Turns received bytes into logger commands and their wire answers. receive gathers characters up
 * to each carriage return, skipping line feeds. It drops a command that grew past
 * MaxCommandLength, reports every other command to the sink, then calls answer. answer lets the
 * Silent fault swallow the command or asks the logger and passes the reply to shapeReply, which
 * applies the acknowledgement and block faults. The FaultPlan is held by reference, so each take
 * here uses up an occasion in the one plan the caller handed in.
 */
#include "ir_session.h"

#include <utility>

IrSession::IrSession(SimLogger& logger, FaultPlan& faults, CommandSink onCommand)
    : logger_(logger), faults_(faults), onCommand_(std::move(onCommand)) {}

std::vector<Output> IrSession::receive(const std::uint8_t* data, std::size_t size,
                                       const Moment& now) {
    std::vector<Output> out;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') continue;
        if (c != '\r') {
            // Bytes past the limit are dropped and the flag marks the command, so its tail never
            // passes for a whole command at the next carriage return.
            if (pending_.size() < MaxCommandLength) pending_ += c;
            else overlong_ = true;
            continue;
        }
        std::string command;
        command.swap(pending_);
        // Reading and resetting in one step lets the next command start clean even though this one
        // is discarded.
        const bool dropped = std::exchange(overlong_, false);
        if (command.empty() || dropped) continue;
        if (onCommand_) onCommand_(command);
        ir::Bytes bytes = answer(command, now.wall);
        // A command with nothing to send adds no entry.
        if (!bytes.empty()) out.push_back({0, std::move(bytes)});
    }
    return out;
}

ir::Bytes IrSession::answer(const std::string& command, std::time_t hostNow) {
    // A silent logger is one that is not there: it does not act on the command either.
    if (faults_.take(FaultPlan::Fault::Silent)) return {};
    return shapeReply(logger_.handleCommand(command, hostNow), faults_);
}

ir::Bytes shapeReply(const SimReply& reply, FaultPlan& faults) {
    using Fault = FaultPlan::Fault;
    switch (reply.kind) {
    case SimReply::Kind::None: return {};
    case SimReply::Kind::Refuse: return ir::refuseLine();
    case SimReply::Kind::Ack:
        // NoAck is checked first, so when both faults are set, a command that loses its answer
        // does not also use up a Refuse occasion.
        if (faults.take(Fault::NoAck)) return {};
        return faults.take(Fault::Refuse) ? ir::refuseLine() : ir::endLine();
    case SimReply::Kind::Block: break;
    }
    const int count = static_cast<int>(reply.lines.size());
    const int middle = count / 2;
    const bool wrongNumbers = faults.take(Fault::WrongLineNumbers);
    const bool badChecksum = faults.take(Fault::BadChecksum);
    const bool stop = faults.take(Fault::StopMidBlock);
    ir::Bytes bytes;
    for (int k = 0; k < count; ++k) {
        if (stop && k == middle) return bytes;
        ir::Bytes line = ir::dataLine(wrongNumbers && k >= middle ? k + 1 : k, reply.lines[k]);
        // A checksum of 0xFF wraps to 0x00, which is still not the right value.
        if (badChecksum && k == middle) ++line.back();
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    // A stopped block also goes out without its end line.
    if (stop) return bytes;
    const ir::Bytes end = ir::endLine();
    bytes.insert(bytes.end(), end.begin(), end.end());
    return bytes;
}
