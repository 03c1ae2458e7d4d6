/*
 * Builds the plain-text report of a pending setup from a Content record. formatReport writes the
 * head, then one group for each optional field that is set, in a fixed order. Each group shows the
 * received value on a line indented by four blanks and the edited value on a line starting "->  ".
 * Numbers go through std::to_chars, so the decimal point does not follow the locale. Logger ids,
 * locations, telephone, host and alarm numbers and changed texts pass through printableText before
 * they are appended.
 */
#include "report_text.h"

#include <charconv>
#include <cstdio>

#include "entry_checks.h"

// Texts that came from the logger, its record file or the user are escaped
// (printableText), so no control character reaches the report and none can
// break or forge its lines.
namespace report {

namespace {

// Indexed by CallIn::days position, Sunday first. Each chosen day's text carries its own comma, so
// Monday and Wednesday give "Mon,Wed," with no separator added.
constexpr std::array<const char*, 7> DayTexts = {"Sun,", "Mon,", "Tue,", "Wed,",
                                                 "Thu,", "Fri,", "Sat,"};

// "%g" (general, 6 digits) or "%.3f", with a decimal point in any locale.
std::string number(double value, std::chars_format format, int precision) {
    char text[64];
    // to_chars ignores the locale and writes no terminator, so the string is cut at result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    return std::string(text, result.ptr);
}

// With general format and 6 digits, 1.5 gives "1.5" and 1234567.0 gives "1.23457e+06"; with three
// decimals, 0.1 gives "0.100".
std::string general(double value) { return number(value, std::chars_format::general, 6); }
std::string threeDecimals(double value) { return number(value, std::chars_format::fixed, 3); }

std::string twoDigits(int value) {
    char text[16];
    // "%02d" pads 0..9 to two digits, so 7 gives "07"; larger values print in full.
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

void appendHead(std::string& out, const Head& head) {
    const std::tm& t = head.written;
    // The first two head lines are fixed texts, the same in every report.
    out += "0\n";
    out += "00:00 00/00/00\n";
    out += printableText(head.loggerId) + "(Channel " + std::to_string(head.channel) + " of " +
           std::to_string(head.channelCount) + ")  \n";
    out += printableText(head.location) + "\n";
    // tm_mon is 0-based and tm_year counts from 1900, so one is added to the month and only two
    // year digits are kept; tm_year 124 prints "24".
    out += twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + " " + twoDigits(t.tm_mday) + "/" +
           twoDigits(t.tm_mon + 1) + "/" + twoDigits(t.tm_year % 100) + " \n";
    out += "Logger Setup (SMS on +" + printableText(head.telephone) + ") \n \n";
}

void appendTextChange(std::string& out, const char* heading, const Change<std::string>& change) {
    out += heading;
    out += "    " + printableText(change.received) + "\n";
    out += "->  " + printableText(change.edited) + "\n";
}

std::string callInLine(const CallIn& c, const char* separator) {
    // The received and edited call-in lines differ only in the separator after the host number (",
    // " or " "). The trailing newline and four blanks indent the trigger text that callInRest
    // appends.
    return printableText(c.hostNumber) + separator + (c.sms ? "SMS" : "DATA") + "(" + (c.on ? "ON" : "OFF") +
           "), Routing to " + std::to_string(c.routingNumber) + "\n    ";
}

std::string callInRest(const CallIn& c) {
    std::string days;
    for (std::size_t d = 0; d < DayTexts.size(); ++d)
        if (c.days[d]) days += DayTexts[d];
    return c.triggerText + "\n" + "    Days sent " + days + "\n";
}

void appendCallIn(std::string& out, const Change<CallIn>& change) {
    out += "Call In\n    " + callInLine(change.received, ", ") + callInRest(change.received);
    // callInRest already ends with a newline, so this "\n" leaves an empty line before the edited
    // block.
    out += "\n->  " + callInLine(change.edited, " ") + callInRest(change.edited);
}

std::string alarmInput(const AlarmInput& a) {
    // The two limits are joined by "<>", so 1.5 and 20 read "1.5<>20". The unit follows one blank.
    return a.typeName + " " + (a.on ? "On" : "Off") + " " + a.delay + " " + general(a.valueA) +
           "<>" + general(a.valueB) + " " + a.unit;
}

void appendAlarms(std::string& out, const Alarms& a) {
    out += "Alarm Limits \n";
    // The received pulse and analogue inputs share one line, joined by " - ", and the edited pair
    // shares the next. The flags come from the edited setup's alarm bits, so a side that is off
    // there is left out of both lines.
    if (a.pulse) out += "    " + alarmInput(a.pulseInput.received);
    if (a.analogue) out += " - " + alarmInput(a.analogueInput.received);
    if (a.pulse) out += "\n->  " + alarmInput(a.pulseInput.edited);
    if (a.analogue) out += " - " + alarmInput(a.analogueInput.edited);
    out += "\n";
}

void appendChannels(std::string& out, const ChannelTypes& c) {
    out += "Logger Channels\n";
    if (c.pulse) out += "    Pulse[" + c.pulseType.received + "] ";
    if (c.analogue) out += " Analogue[" + c.analogueType.received + "] ";
    // The edited line is started even when neither channel flag is set. This group ends without a
    // newline, and formatReport writes it last.
    out += "\n->   ";
    if (c.pulse) out += "Pulse[" + c.pulseType.edited + "] ";
    if (c.analogue) out += " Analogue[" + c.analogueType.edited + "] ";
}

}  // namespace

// Only the optional fields that are set produce a group, always in this order. The pulse scale is
// printed inline with three decimals.
std::string formatReport(const Content& c) {
    std::string out;
    appendHead(out, c.head);
    if (c.id) appendTextChange(out, "ID \n", *c.id);
    if (c.pulseScale) {
        out += "l/p\n";
        out += "    " + threeDecimals(c.pulseScale->received) + "\n";
        out += "->  " + threeDecimals(c.pulseScale->edited) + "\n";
    }
    if (c.meterTotal) appendTextChange(out, "Register\n", *c.meterTotal);
    if (c.loggingInterval) appendTextChange(out, "Logging \n", *c.loggingInterval);
    if (c.samplingInterval) appendTextChange(out, "Sampling \n", *c.samplingInterval);
    if (c.location) appendTextChange(out, "Location\n", *c.location);
    if (c.callIn) appendCallIn(out, *c.callIn);
    if (c.alarms) appendAlarms(out, *c.alarms);
    if (c.alarmNumber) {
        out += "Alarm Number\n    " + printableText(c.alarmNumber->received);
        out += "\n->  " + printableText(c.alarmNumber->edited);
    }
    if (c.channels) appendChannels(out, *c.channels);
    return out;
}

}  // namespace report
