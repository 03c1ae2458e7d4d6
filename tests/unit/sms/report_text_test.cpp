/*
 * Checks that report::formatReport renders a fixed head and then one group for each changed field,
 * in a fixed order regardless of which fields are set. Most groups are a heading line, the old
 * value on a line indented by four spaces, and the new value on a line that starts with "->  ".
 * Each table case starts from a head-only Content, applies one lambda, and compares the whole
 * text. A second test stores the report with writeTextFile and reads back every line end as CR LF.
 */
#include "report_text.h"

#include <gtest/gtest.h>

#include "safe_file.h"
#include "sms_test_support.h"

namespace {

using report::Change;
using report::Content;

// 09:04 on the 5th of March 2007.
std::tm writtenAt() {
    // Value-initialising zeroes the fields left unset; tm_mon counts from 0 and tm_year from 1900,
    // so 2 and 107 print as 03 and 07.
    std::tm t{};
    t.tm_hour = 9;
    t.tm_min = 4;
    t.tm_mday = 5;
    t.tm_mon = 2;
    t.tm_year = 107;
    return t;
}

Content headOnly() {
    Content c;
    // The head fields are the identity, channel 2 of 3 channels, the location, the time and the
    // telephone number, which the head shows after a '+'.
    c.head = {"NW0001", 2, 3, "Pump House", writtenAt(), "447700900123"};
    return c;
}

// The first two lines are the same whatever the head holds, and a blank line ending in " \n"
// closes the head. Every expected text starts with this string.
const std::string Head =
    "0\n"
    "00:00 00/00/00\n"
    "NW0001(Channel 2 of 3)  \n"
    "Pump House\n"
    "09:04 05/03/07 \n"
    "Logger Setup (SMS on +447700900123) \n \n";

report::CallIn callIn(std::string host, bool sms, bool on, int routing, std::string trigger,
                      std::array<bool, 7> days) {
    report::CallIn c;
    c.hostNumber = std::move(host);
    c.sms = sms;
    c.on = on;
    c.routingNumber = routing;
    c.triggerText = std::move(trigger);
    c.days = days;
    return c;
}

report::AlarmInput input(std::string type, bool on, std::string delay, double a, double b,
                         std::string unit) {
    return {std::move(type), on, std::move(delay), a, b, std::move(unit)};
}

}  // namespace

TEST(ReportText, EachGroupWritesItsHeadingAndBothValues) {
    struct Case {
        const char* name;
        std::function<void(Content&)> change;
        std::string groups;
    };
    const Case cases[] = {
        {"nothing changed", [](Content&) {}, ""},
        {"identity", [](Content& c) { c.id = Change<std::string>{"NW0001", "NW0002"}; },
         "ID \n    NW0001\n->  NW0002\n"},
        {"meter total alone",
         [](Content& c) { c.meterTotal = Change<std::string>{"12.000000", "13.500000"}; },
         "Register\n    12.000000\n->  13.500000\n"},
        {"pulse scale with its register",
         [](Content& c) {
             // The pulse scale prints with three decimals, so 1000 * 0.001 shows as 1.000 and
             // 12500 * 0.001 as 12.500. Its group is followed by the Register group.
             c.pulseScale = Change<double>{1000 * 0.001, 12500 * 0.001};
             c.meterTotal = Change<std::string>{"1.000000", "1.000000"};
         },
         "l/p\n    1.000\n->  12.500\nRegister\n    1.000000\n->  1.000000\n"},
        {"logging interval",
         [](Content& c) { c.loggingInterval = Change<std::string>{"15 min", "1 min"}; },
         "Logging \n    15 min\n->  1 min\n"},
        {"sampling interval",
         [](Content& c) { c.samplingInterval = Change<std::string>{"1 sec", "10 sec"}; },
         "Sampling \n    1 sec\n->  10 sec\n"},
        {"location", [](Content& c) { c.location = Change<std::string>{"Pump House", "Tank 2"}; },
         "Location\n    Pump House\n->  Tank 2\n"},
        {"call-in",
         [](Content& c) {
             // Days index from Sunday, so true at 0, 2 and 6 prints Sun,Tue,Sat with a trailing
             // comma, and no days leaves "Days sent " bare. The old line has a comma after the
             // number, but the new line does not.
             c.callIn = Change<report::CallIn>{
                 callIn("0123456", true, true, 3, "Call in time 06:00 over 2 hrs",
                        {true, false, true, false, false, false, true}),
                 callIn("0765", false, false, 0, "Call in every 00:30min. Msg left = 5",
                        {false, false, false, false, false, false, false})};
         },
         "Call In\n    0123456, SMS(ON), Routing to 3\n    Call in time 06:00 over 2 hrs\n"
         "    Days sent Sun,Tue,Sat,\n"
         "\n->  0765 DATA(OFF), Routing to 0\n    Call in every 00:30min. Msg left = 5\n"
         "    Days sent \n"},
        {"alarms on both inputs",
         [](Content& c) {
             // Each side lists the pulse input, then " - ", then the analogue input. Limits print
             // in shortest form, so 1e6 shows as 1e+06, and the unit's own leading space makes two
             // spaces.
             report::Alarms a;
             a.pulse = a.analogue = true;
             a.pulseInput = {input("Flow", true, "00:15:00", 1.5, 20, " l/p"),
                             input("Flow", false, "01:00:00", 0.25, 1e6, " l/p")};
             a.analogueInput = {input("Pressure", true, "00:00:30", -2, 45.5, " m"),
                                input("Pressure", true, "00:00:30", 10, 60, " m")};
             c.alarms = a;
         },
         "Alarm Limits \n    Flow On 00:15:00 1.5<>20  l/p - Pressure On 00:00:30 -2<>45.5  m"
         "\n->  Flow Off 01:00:00 0.25<>1e+06  l/p - Pressure On 00:00:30 10<>60  m\n"},
        {"alarms on the analogue input only",
         [](Content& c) {
             // With only the analogue input, neither side has its indent or "->  ". Each entry
             // starts with " - ", and old and new share one line.
             report::Alarms a;
             a.analogue = true;
             a.analogueInput = {input("Depth", false, "00:00:00", 0, 1, " m"),
                                input("Depth", true, "00:01:00", 0.5, 1, " m")};
             c.alarms = a;
         },
         "Alarm Limits \n - Depth Off 00:00:00 0<>1  m - Depth On 00:01:00 0.5<>1  m\n"},
        {"alarm number ends without a line end",
         [](Content& c) { c.alarmNumber = Change<std::string>{"0123", "0456"}; },
         "Alarm Number\n    0123\n->  0456"},
        {"logger channels end without a line end",
         [](Content& c) {
             // Unlike the other groups, this group has no final line end. Each type is wrapped as
             // Pulse[...] or Analogue[...], and the new side starts with "->  " plus one more
             // space.
             report::ChannelTypes t;
             t.pulse = t.analogue = true;
             t.pulseType = {"Flow", "Quad Bi."};
             t.analogueType = {"Pressure", "Tempreture"};
             c.channels = t;
         },
         "Logger Channels\n    Pulse[Flow]  Analogue[Pressure] \n->   Pulse[Quad Bi.]  "
         "Analogue[Tempreture] "},
        {"logger channels, pulse only",
         [](Content& c) {
             report::ChannelTypes t;
             t.pulse = true;
             t.pulseType = {"None", "Flow"};
             c.channels = t;
         },
         "Logger Channels\n    Pulse[None] \n->   Pulse[Flow] "},
        {"alarm number heading continues into the channel group",
         [](Content& c) {
             // Because the alarm number group ends without a line end, the next heading follows
             // the new number "2" directly.
             c.alarmNumber = Change<std::string>{"1", "2"};
             report::ChannelTypes t;
             t.analogue = true;
             t.analogueType = {"Volts", "Current"};
             c.channels = t;
         },
         "Alarm Number\n    1\n->  2Logger Channels\n Analogue[Volts] \n->    Analogue[Current] "},
        {"groups keep their order",
         [](Content& c) {
             // The fields are set here as location, id, sampling, but the output lists id,
             // sampling, location.
             c.location = Change<std::string>{"a", "b"};
             c.id = Change<std::string>{"NW0001", "NW0002"};
             c.samplingInterval = Change<std::string>{"1 sec", "5 sec"};
         },
         "ID \n    NW0001\n->  NW0002\nSampling \n    1 sec\n->  5 sec\nLocation\n    a\n->  b\n"},
    };
    // A fresh head-only Content for each case keeps one case's changes out of the next.
    for (const auto& c : cases) {
        Content content = headOnly();
        c.change(content);
        EXPECT_EQ(report::formatReport(content), Head + c.groups) << c.name;
    }
}

// The report's "\n" line ends come back from the file as "\r\n". The final "2" has no line end and
// so gains none.
TEST(ReportText, StoredWithCarriageReturnLineFeed) {
    TempDir dir;
    Content content = headOnly();
    content.alarmNumber = Change<std::string>{"1", "2"};
    ASSERT_TRUE(writeTextFile(dir / "00002.snd", report::formatReport(content)));
    EXPECT_EQ(readFileText(dir / "00002.snd"),
              "0\r\n00:00 00/00/00\r\nNW0001(Channel 2 of 3)  \r\nPump House\r\n09:04 05/03/07 \r\n"
              "Logger Setup (SMS on +447700900123) \r\n \r\nAlarm Number\r\n    1\r\n->  2");
}
