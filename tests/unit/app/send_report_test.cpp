#include "send_report.h"

#include <gtest/gtest.h>

#include "../model/image_builder.h"
#include "decoders.h"
#include "handed_over.h"
#include "quiet_answers.h"

using test_image::put;

namespace {

// A two-channel logger as read, the values below set through the setters and
// Send Command run, as a front end does; `queued` is what the link gets.
struct BrokenSend : HandedOver {
    BrokenSendWatch watch;
    SendSnapshot asRead;
    std::vector<std::string> queued;
    const std::vector<Assignment> values;

    explicit BrokenSend(std::vector<Assignment> changes = {{"alarmNumber", "07700900222"},
                                                           {"ch0.pulseDelay", "7"},
                                                           {"ch1.pulseDelay", "9"},
                                                           {"ch1.locationText", "Quarry Lane North"}},
                        void (*shape)(Read&) = nullptr)
        : values(std::move(changes)) {
        Read read;
        LoggerSetup image = test_image::multiChannel(0x05, 900);
        put(image, 9, 11, {0});
        put(image, 0, 5, {1, 1, 24});
        for (int i = 0; i < 4; ++i) {
            read[std::size_t(i)] = image;
            put(read[std::size_t(i)], 1, 2, {'N', 'W', 0x00, i});
        }
        if (shape) shape(read);
        EXPECT_TRUE(handOver(read));
        watch.noteRead(block);
        asRead = SendSnapshot{block.records, data, {}};
        QuietHost quiet;
        SettingTarget target{data, block.records.data(), 2, quiet};
        for (const auto& v : values) EXPECT_EQ(applySetting(v, target), std::nullopt) << v.name;
        GoAhead ahead;
        const OnlineSend send;
        EXPECT_EQ(sendCommandsOnline(data, block.records, send, ahead).outcome, SendOutcome::Queued);
        queued = data.commands.commands();
        watch.noteSend(block, send, values);
    }

    // The link acknowledged the first n commands and then ended as given;
    // with `unconfirmed` the next one went out and got no acknowledgement.
    std::optional<PartialSend> endAfter(std::size_t n, SendLog::End end, bool unconfirmed = false) {
        block.sendLog.begin();
        block.sendLog.acknowledged.assign(queued.begin(), queued.begin() + std::ptrdiff_t(n));
        if (unconfirmed) block.sendLog.unconfirmed = queued.at(n);
        data.commands.dropFront(n);
        block.sendLog.finish(end);
        return watch.brokenSend(block);
    }

    std::size_t indexOf(const std::string& prefix) const {
        for (std::size_t i = 0; i < queued.size(); ++i)
            if (queued[i].rfind(prefix, 0) == 0) return i;
        ADD_FAILURE() << prefix;
        return queued.size();
    }
};

std::vector<std::string> acknowledgedNames(const PartialSend& send) {
    std::vector<std::string> names;
    for (const auto& v : send.values)
        if (v.acknowledged()) names.push_back(v.value.name);
    return names;
}

}  // namespace

// Each value is acknowledged when every command carrying it was, wherever
// the queue broke; the channel selections decide which record a command of
// the same operation belongs to.
TEST(BrokenSendReport, AValueIsAcknowledgedWhenEveryCommandCarryingItWas) {
    using Names = std::vector<std::string>;
    BrokenSend probe;
    const std::size_t selectChannel1 = probe.indexOf("C041001");
    const std::size_t secondLocation = probe.indexOf("C040B");
    struct Case {
        const char* what;
        std::size_t acknowledged;
        Names names;
    } cases[] = {
        {"nothing acknowledged", 0, {}},
        {"the logger-wide and channel 0 commands", selectChannel1, {"alarmNumber", "ch0.pulseDelay"}},
        {"channel 1's alarms and the first half of its location", secondLocation,
         {"alarmNumber", "ch0.pulseDelay", "ch1.pulseDelay"}},
        {"all but the last channel selection", probe.queued.size() - 1,
         {"alarmNumber", "ch0.pulseDelay", "ch1.pulseDelay", "ch1.locationText"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BrokenSend send;
        const auto report = send.endAfter(c.acknowledged, SendLog::End::LinkGone);
        ASSERT_TRUE(report);
        EXPECT_EQ(acknowledgedNames(*report), c.names);
        EXPECT_EQ(report->values.size(), send.values.size());
        EXPECT_EQ(report->acknowledgedCommands + report->unacknowledgedCommands, send.queued.size());
        EXPECT_FALSE(send.watch.brokenSend(send.block)) << "a report is given once";
    }
}

TEST(BrokenSendReport, AFinishedSendHasNoReportAndTheLinesNameWhyAndWhere) {
    BrokenSend finished;
    EXPECT_FALSE(finished.endAfter(finished.queued.size(), SendLog::End::Finished));

    BrokenSend broken;
    const auto report = broken.endAfter(broken.indexOf("C040B"), SendLog::End::NotAcknowledged);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->leftOnChannel, 1);
    const auto lines = partialSendLines(*report);
    EXPECT_NE(lines[0].find("the logger did not acknowledge a command"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("left on record 1"), std::string::npos) << lines[0];
    // The location's first command was acknowledged, its second never sent.
    EXPECT_EQ(lines.back(), "  half-written:     ch1.locationText=Quarry Lane North");
}

// The window reports the values it changed, found by comparing the setup as
// edited with the setup as read.
TEST(BrokenSendReport, EditedValuesAreThoseThatDifferFromTheRead) {
    BrokenSend send;
    std::vector<std::string> names;
    for (const auto& v : editedValues(send.asRead, send.block.records, send.data)) names.push_back(v.name + "=" + v.value);
    EXPECT_EQ(names, (std::vector<std::string>{"ch0.pulseDelay=7", "ch1.pulseDelay=9", "ch1.locationText=Quarry Lane North",
                                               "alarmNumber=07700900222"}));
}

namespace {

// Read without an alarm number, so every alarm reads as off; channel 1's
// stored pulse bits say on (mode 1) once the logger holds a number, every
// other input's bits say off.
void numberlessWithChannel1Armed(HandedOver::Read& read) {
    for (auto& record : read) {
        put(record, 6, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0});
        put(record, 7, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0});
        put(record, 5, 11, {0x01});
        put(record, 5, 4, {0x01});
    }
    put(read[1], 5, 11, {0x00});
}

// The number as the logger stores it in each record's image.
LoggerSetup numbered(LoggerSetup image, const std::string& number) {
    for (std::size_t i = 0; i < 18; ++i) {
        const auto c = std::uint8_t(i < number.size() ? number[i] : 0);
        image.setByte(i < 9 ? 6 : 7, i < 9 ? 5 + int(i) : 2 + int(i) - 9, c);
    }
    return image;
}

}  // namespace

// Giving the logger its first alarm number sends channel 1's alarms again so
// that they stay off. When the number's commands were acknowledged and that
// re-send was not, the logger holds the number and channel 1's alarm reads
// as on: the report says both, as a fresh read decodes them.
TEST(BrokenSendReport, TheAlarmNumberCountsByItsOwnCommandsAndAnAlarmItWasToKeepOffIsReported) {
    const std::string number = "07700900222";
    BrokenSend probe({{"alarmNumber", number}}, numberlessWithChannel1Armed);
    ASSERT_EQ(probe.asRead.records[1].pulseAlarmMode(), 0);
    const std::size_t firstSelection = probe.indexOf("C0410");
    const std::size_t channel1Alarms = probe.indexOf("C041001") + 1;
    ASSERT_LT(channel1Alarms, probe.queued.size());
    struct Case {
        const char* what;
        std::size_t acknowledged;
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing acknowledged", 0, {"  not sent:         alarmNumber=" + number}},
        {"the number, not channel 1's alarms", firstSelection,
         {"  acknowledged:     alarmNumber=" + number, "  not sent:         ch1.pulseAlarmMode=0"}},
        {"the number and channel 1's alarms", channel1Alarms + 1, {"  acknowledged:     alarmNumber=" + number}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BrokenSend send({{"alarmNumber", number}}, numberlessWithChannel1Armed);
        const auto report = send.endAfter(c.acknowledged, SendLog::End::LinkGone);
        ASSERT_TRUE(report);
        const auto lines = partialSendLines(*report);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.lines);
    }

    // A fresh read of the logger left with the number and channel 1 as read.
    LoggerWideSettings wide = probe.asRead.data.wide;
    LoggerSetup channel1 = numbered(probe.asRead.records[1], number);
    decodeAlarms(channel1, wide);
    EXPECT_EQ(wide.alarmNumber, number);
    EXPECT_EQ(channel1.pulseAlarmMode(), 1);
}

// The alarm number goes out in two commands: with only the first
// acknowledged the logger holds half of it, and a value whose last command
// went out without an acknowledgement coming back may be held or not.
TEST(BrokenSendReport, AValueSentInPartsIsHalfWrittenAndOneNotAcknowledgedIsNotConfirmed) {
    const std::string number = "07700900111";
    const std::vector<Assignment> changes{{"alarmNumber", number}, {"ch0.pulseDelay", "7"}};
    BrokenSend probe(changes);
    const std::size_t firstPart = probe.indexOf("C040F80");
    const std::size_t secondPart = probe.indexOf("C040F81");
    const std::size_t channel0Alarms = probe.indexOf("C040E");
    ASSERT_EQ(secondPart, firstPart + 1);
    ASSERT_GT(channel0Alarms, secondPart);
    struct Case {
        const char* what;
        std::size_t acknowledged;
        bool nextUnconfirmed;
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing went out", 0, false,
         {"  not sent:         alarmNumber=" + number, "  not sent:         ch0.pulseDelay=7"}},
        {"the first part acknowledged, the second never sent", secondPart, false,
         {"  half-written:     alarmNumber=" + number, "  not sent:         ch0.pulseDelay=7"}},
        {"the second part sent, its acknowledgement lost", secondPart, true,
         {"  not confirmed:    alarmNumber=" + number, "  not sent:         ch0.pulseDelay=7"}},
        {"the first part sent, its acknowledgement lost", firstPart, true,
         {"  not confirmed:    alarmNumber=" + number, "  not sent:         ch0.pulseDelay=7"}},
        {"the number acknowledged, the alarms' acknowledgement lost", channel0Alarms, true,
         {"  acknowledged:     alarmNumber=" + number, "  not confirmed:    ch0.pulseDelay=7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BrokenSend send(changes);
        const auto report = send.endAfter(c.acknowledged, SendLog::End::LinkGone, c.nextUnconfirmed);
        ASSERT_TRUE(report);
        const auto lines = partialSendLines(*report);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.lines);
    }
}
