/*
 * Parses the simulator's one-line control directives and keeps a count for each fault.
 * parseDirective reads the first word, trying it as a fault name through byName before the fixed
 * keywords. It checks each argument's form and range and returns either a Directive or the reason
 * it was refused. FaultPlan::take uses up one occasion of a fault.
 */
#include "fault_plan.h"

#include <cctype>
#include <sstream>
#include <utility>

namespace {

const std::pair<const char*, FaultPlan::Fault> FaultNames[] = {
    {"silent", FaultPlan::Fault::Silent},
    {"bad-checksum", FaultPlan::Fault::BadChecksum},
    {"no-ack", FaultPlan::Fault::NoAck},
    {"refuse", FaultPlan::Fault::Refuse},
    {"wrong-line-numbers", FaultPlan::Fault::WrongLineNumbers},
    {"stop-mid-block", FaultPlan::Fault::StopMidBlock},
    {"no-carrier", FaultPlan::Fault::NoCarrier},
    {"busy", FaultPlan::Fault::Busy},
    {"no-answer", FaultPlan::Fault::NoAnswer},
    {"drop-line", FaultPlan::Fault::DropLine},
    {"trickle", FaultPlan::Fault::Trickle},
};

// Accepts only a word of plain digits, at most nine long so stoi cannot overflow, that lies within
// low..high; a sign, a decimal point or a missing word fails.
bool readNumber(std::istringstream& in, int low, int high, int& out) {
    std::string word;
    if (!(in >> word)) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    if (word.size() > 9) return false;
    const int value = std::stoi(word);
    if (value < low || value > high) return false;
    out = value;
    return true;
}

// Consumes the next word if there is one, so a caller that still needs it must rewind the stream.
bool atEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

// Only the last four characters are checked as hex digits and the first two may be anything, so
// "AB12cd" passes.
bool isIdentity(const std::string& text) {
    if (text.size() != 6) return false;
    for (std::size_t i = 2; i < 6; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

} // namespace

bool FaultPlan::take(Fault fault) {
    // A count of 0 means the fault is off, and a negative count is never decremented, so it
    // applies every time. A count of 2 allows two occasions, after which take returns false.
    int& left = remaining_[index(fault)];
    if (left == 0) return false;
    if (left > 0) --left;
    return true;
}

std::optional<FaultPlan::Fault> FaultPlan::byName(const std::string& name) {
    for (const auto& [text, fault] : FaultNames)
        if (name == text) return fault;
    return std::nullopt;
}

DirectiveParse parseDirective(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) return {std::nullopt, "empty directive"};
    Directive d;
    if (const auto fault = FaultPlan::byName(word)) {
        d.kind = Directive::Kind::SetFault;
        d.fault = *fault;
        d.number = FaultPlan::UntilCleared;
        // The count is optional, so the position is saved and atEnd looks for a further word. The
        // stream is then cleared and rewound before readNumber reads it.
        const auto countStart = in.tellg();
        if (!atEnd(in)) {
            in.clear();
            in.seekg(countStart);
            if (!readNumber(in, 0, 1000000, d.number))
                return {std::nullopt, word + " takes an optional count of occasions"};
        }
    } else if (word == "normal" || word == "close" || word == "reopen") {
        d.kind = word == "normal" ? Directive::Kind::Normal
                 : word == "close" ? Directive::Kind::Close : Directive::Kind::Reopen;
    } else if (word == "identity") {
        d.kind = Directive::Kind::Identity;
        if (!(in >> d.text) || !isIdentity(d.text))
            return {std::nullopt, "identity takes two characters and four hex digits"};
    } else if (word == "load" || word == "dump") {
        d.kind = word == "load" ? Directive::Kind::Load : Directive::Kind::Dump;
        // A path is the rest of the line after leading whitespace, spaces included, so these
        // branches return before the trailing-text check.
        std::getline(in >> std::ws, d.text);
        if (d.text.empty()) return {std::nullopt, word + " takes a file path"};
        return {d, {}};
    } else if (word == "traffic") {
        d.kind = Directive::Kind::Traffic;
        std::getline(in >> std::ws, d.text);
        if (d.text.empty()) return {std::nullopt, "traffic takes a file path"};
        return {d, {}};
    } else if (word == "close-after-sets") {
        d.kind = Directive::Kind::CloseAfterSets;
        if (!readNumber(in, 1, 1000000, d.number)) return {std::nullopt, "close-after-sets takes a count of 1 or more"};
    } else if (word == "reply-delay-ms") {
        d.kind = Directive::Kind::ReplyDelay;
        if (!readNumber(in, 0, 60000, d.number)) return {std::nullopt, "reply-delay-ms takes 0..60000"};
    } else if (word == "baud") {
        d.kind = Directive::Kind::Baud;
        if (!readNumber(in, 50, 4000000, d.number)) return {std::nullopt, "baud takes a line speed"};
    } else {
        return {std::nullopt, "unknown directive " + word};
    }
    if (!atEnd(in)) return {std::nullopt, "unexpected text after " + word};
    return {d, {}};
}
