#pragma once

#include <array>
#include <optional>
#include <string>

// Misbehaviour the simulator has been asked for. Each fault is either off,
// on for the next N occasions it applies to, or on until cleared.
class FaultPlan {
public:
    enum class Fault {
        Silent,            // answer nothing to a command
        BadChecksum,       // a data line of a block carries a wrong checksum
        NoAck,             // a command that would be acknowledged gets no answer
        Refuse,            // a command that would be acknowledged gets 'v' 0x8A
        WrongLineNumbers,  // a block skips a line number from its middle on
        StopMidBlock,      // a block stops after half its lines, without end line
        NoCarrier,         // the modem answers a dial with "NO CARRIER"
        Busy,              // the modem answers a dial with "BUSY"
        NoAnswer,          // the modem says nothing at all after a dial
        DropLine,          // the modem drops the call before the next answer frame
        Trickle,           // an answer goes out one byte every 1.5 s
    };
    static constexpr int FaultCount = 11;
    static constexpr int UntilCleared = -1;

    void set(Fault fault, int times) { remaining_[index(fault)] = times; }
    void clear() { remaining_.fill(0); }
    bool active(Fault fault) const { return remaining_[index(fault)] != 0; }
    // True when the fault applies now; uses up one occasion of a counted fault.
    bool take(Fault fault);

    static std::optional<Fault> byName(const std::string& name);

private:
    static std::size_t index(Fault fault) { return static_cast<std::size_t>(fault); }
    std::array<int, FaultCount> remaining_{};
};

// One instruction to the running simulator, from the command line (--fault)
// or from a line of its control FIFO.
struct Directive {
    enum class Kind { SetFault, Normal, Identity, Load, Dump, Close, CloseAfterSets, Reopen, ReplyDelay, Baud, Traffic };
    Kind kind = Kind::Normal;
    FaultPlan::Fault fault = FaultPlan::Fault::Silent;
    int number = 0;    // times for a fault, milliseconds, baud
    std::string text;  // identity, setup path, dump path or traffic file
};

struct DirectiveParse {
    std::optional<Directive> directive;
    std::string error;
};

DirectiveParse parseDirective(const std::string& line);
