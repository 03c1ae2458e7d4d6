#pragma once

#include "fault_plan.h"
#include "ir_frames.h"
#include "line_session.h"
#include "sim_logger.h"

#include <ctime>
#include <string>
#include <vector>

// The logger's side of the infra-red head: collects command text up to each
// carriage return, lets the logger answer, and shapes the answer by the
// faults asked for. Fed with received bytes; returns the bytes to send.
class IrSession : public LineSession {
public:
    IrSession(SimLogger& logger, FaultPlan& faults, CommandSink onCommand);

    // The answer to every command completed by `data`, one entry each.
    std::vector<Output> receive(const std::uint8_t* data, std::size_t size,
                                const Moment& now) override;

    // A command longer than this is no command of the logger's; it is dropped
    // whole rather than kept growing.
    static constexpr std::size_t MaxCommandLength = 256;

private:
    ir::Bytes answer(const std::string& command, std::time_t hostNow);

    SimLogger& logger_;
    FaultPlan& faults_;
    CommandSink onCommand_;
    std::string pending_;
    bool overlong_ = false;
};

// Turns a reply into wire bytes, applying the faults that concern it.
ir::Bytes shapeReply(const SimReply& reply, FaultPlan& faults);
