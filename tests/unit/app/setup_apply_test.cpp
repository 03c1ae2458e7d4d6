/*
 * Tests applying a setup file to the shown records, naming values that did not read back, the line
 * that closes a send, and the review of changes before a send. Shown builds a two-channel logger
 * of the multi-channel family, with a controller when asked. It wraps setters, setup export, apply
 * and review around one set of records and session data. A setup taken from one Shown can
 * therefore be applied to another and compared.
 */
#include "setup_apply.h"

#include "after_send.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../model/image_builder.h"
#include "quiet_answers.h"
#include "setup_review.h"

namespace {

// The shown records of a two-channel logger of the multi-channel family (a
// controller when asked), as setters see them; the values are the records'
// own, which is all the apply and the review compare.
struct Shown {
    SessionData data;
    std::array<LoggerSetup, 4> records;
    QuietHost host;
    // Declared after data, records and host, because members are initialised in declaration order
    // and the target is built from them.
    SettingTarget target{data, records.data(), 4, host};

    explicit Shown(int controllerMode = 0) {
        // Channel 0 has both inputs with alarms, channel 1 a pulse input.
        LoggerSetup image = test_image::multiChannel(0x07, 900);
        if (controllerMode != 0) test_image::addController(image, controllerMode);
        records.fill(image);
        data.wide.firmwareA = 900;  // as the decoder reads the image's number
    }
    std::vector<RecordPlace> places() { return onlinePlaces(records, 3); }
    SetupFile setup() { return currentSetup(places(), records[0], data.wide); }
    // withOwnValues decides whether the values the logger keeps as its own, such as a channel's
    // location text, are taken from the file too.
    SetupApplied apply(const SetupFile& file, bool withOwnValues = false) {
        ApplyTarget shown{target, places()};
        return applySetupFile(file, shown, withOwnValues);
    }
    void set(const std::string& name, const std::string& value) {
        // Stops the test at once if the setter refuses the value; nullopt means it was accepted.
        ASSERT_EQ(applySetting({name, value}, target), std::nullopt) << name;
    }
    std::vector<ReviewGroup> review(const SetupFile& asRead) {
        return reviewChanges(asRead, places(), records[0], data.wide);
    }
};

}  // namespace

TEST(SetupApply, FileValuesBecomeEditsAndTheLoggersOwnValuesStay) {
    Shown a(1);
    a.set("ch1.pulseValueA", "300");
    a.set("ch1.locationText", "Quarry Lane");
    a.set("ch3.controllerTimeText", "03:20");
    a.set("alarmNumber", "07700900111");
    const SetupFile file = a.setup();

    Shown b(1);
    const SetupApplied applied = b.apply(file);
    // Streaming front() is only evaluated when the assertion fails, that is, when the list is not
    // empty.
    ASSERT_TRUE(applied.refusals.empty()) << applied.refusals.front();
    // Every value matches except the location text, which is one of the logger's own values and so
    // stays empty on b.
    EXPECT_EQ(setupDifferences(file, b.setup()), std::vector<std::string>{"ch1.locationText: Quarry Lane -> \"\""});
    // The applied values raise the change flags of their groups, yet the apply itself queues
    // nothing.
    EXPECT_EQ(b.records[1].flags().alarmsChanged, 1);
    EXPECT_EQ(b.records[3].flags().controllerTimeChanged, 1);
    EXPECT_EQ(b.data.wide.alarmNumberChanged, 1);
    EXPECT_EQ(b.records[1].flags().locationChanged, 0);
    EXPECT_TRUE(b.data.commands.empty());
    EXPECT_TRUE(valuesNotReadBack(applied.values, b.setup()).empty());

    // Applying again with own values included brings the location over as well and leaves no
    // difference.
    EXPECT_TRUE(b.apply(file, true).refusals.empty());
    EXPECT_TRUE(setupDifferences(file, b.setup()).empty());
}

TEST(SetupApply, AFileThatDoesNotFitChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(SetupFile&)> spoil;
        const char* reason;
    } cases[] = {
        {"family", [](SetupFile& f) { f.family = 5; }, "the file is of a single-channel logger (family 5), this logger is a multi-channel logger"},
        {"channels", [](SetupFile& f) { f.channelCount = 3; }, "the file is of a logger with 3 channels, this logger has 2 channels"},
        {"controller", [](SetupFile& f) { f.controllerMode = 1; }, "the file is of a logger with a pressure controller in mode 1, this logger has no pressure controller"},
        {"record not shown", [](SetupFile& f) { f.records.push_back({3, true, {}}); },
         "record 3 of the file is not shown here"},
        {"value not held", [](SetupFile& f) { f.records[0].values.push_back({"flowFactor", "1.5"}); },
         "ch0.flowFactor: this logger does not hold this value"},
        {"value refused", [](SetupFile& f) { f.loggerWide.push_back({"trigger", "7"}); },
         "value refused: trigger=\"7\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shown source;
        SetupFile file = source.setup();
        // An accepted value is placed first so that a file applied in part before its refusal
        // would show up: the alarm number flag must stay 0.
        file.loggerWide.insert(file.loggerWide.begin(), {"alarmNumber", "07700900111"});
        c.spoil(file);
        Shown target;
        const SetupFile before = target.setup();
        const SetupApplied applied = target.apply(file);
        ASSERT_EQ(applied.refusals.size(), 1u);
        EXPECT_NE(applied.refusals[0].find(c.reason), std::string::npos) << applied.refusals[0];
        EXPECT_TRUE(applied.values.empty());
        // A refused file leaves the shown setup as it was before, whichever check refused it.
        EXPECT_TRUE(setupDifferences(before, target.setup()).empty());
        EXPECT_EQ(target.data.wide.alarmNumberChanged, 0);
    }
}

TEST(SetupApply, AValueThatDoesNotReadBackIsNamed) {
    Shown shown;
    const std::vector<Assignment> sent{{"ch0.pulseValueA", "300"}, {"alarmNumber", "0770"}};
    // Each value not read back is named with what was sent and what came back, and an empty
    // read-back value shows as "".
    EXPECT_EQ(valuesNotReadBack(sent, shown.setup()),
              (std::vector<std::string>{"ch0.pulseValueA: \"300\" sent, \"0\" read back",
                                        "alarmNumber: \"0770\" sent, \"\" read back"}));
}

// The line that closes a send in the window and on the command line.
TEST(AfterSendLine, CountsTheValuesAndSaysHowTheReadBackCompares) {
    Shown shown;
    shown.set("ch0.pulseValueA", "300");
    shown.set("alarmNumber", "0770");
    const SetupFile readBack = shown.setup();
    const struct {
        std::vector<Assignment> sent;
        std::size_t unacknowledged;
        std::string line;
    } cases[] = {
        {{{"ch0.pulseValueA", "300"}, {"alarmNumber", "0770"}}, 0, "Sent 2 values; read back: all match"},
        {{{"alarmNumber", "0770"}}, 0, "Sent 1 value; read back: all match"},
        {{{"alarmNumber", "0771"}, {"ch0.pulseValueA", "300"}},
         0,
         "Sent 2 values; read back: alarmNumber: \"0771\" sent, \"0770\" read back"},
        {{{"alarmNumber", "0770"}}, 2, "Sent 1 value; 2 commands not acknowledged; read back: all match"},
        {{}, 0, "Sent 0 values; read back: all match"},
    };
    // The line uses the singular for one value and adds the count of unacknowledged commands only
    // when it is nonzero. Each mismatch is listed in place of "all match".
    for (const auto& c : cases) EXPECT_EQ(afterSendLine(c.sent, readBack, c.unacknowledged), c.line);
}

TEST(SetupReview, ListsEachChangedValueByPageAndFlagsSentUnchanged) {
    Shown shown(1);
    const SetupFile asRead = shown.setup();
    // An untouched setup yields no groups, and reviewing no groups gives the nothing-to-send line.
    EXPECT_TRUE(shown.review(asRead).empty());
    EXPECT_EQ(reviewText({}), "Nothing to send: no value differs from the setup as read.\n");

    shown.set("hostNumber", "0123456789");
    shown.set("ch1.pulseValueA", "300");
    shown.set("ch3.controllerDate0", "01/04/27");
    // A flag raised with no value changed still sends its group.
    shown.data.wide.alarmNumberChanged = 1;
    // The old date is taken from the as-read file, because the expected line must quote whatever
    // the test image holds.
    const auto& dates = asRead.records.back().values;
    const auto oldDate = std::find_if(dates.begin(), dates.end(), [](const Assignment& v) {
        return v.name == "controllerDate0";
    });
    ASSERT_NE(oldDate, dates.end());
    // Record 1 is titled Channel 2 and record 3 is titled Controller. Here the groups appear as
    // Logger, Channel 2, Controller.
    EXPECT_EQ(reviewText(shown.review(asRead)),
              "Logger\n"
              "  Host number: (empty) -> 0123456789\n"
              "  Alarm number: sent again as it is\n"
              "Channel 2\n"
              "  Pulse alarm value A: 0 l/s -> 300 l/s\n"
              "Controller\n"
              "  Summer time date 1: " + oldDate->value + " -> 01/04/27\n");
}

// Each kind of value reads in the review as its page shows it, not as the
// code the logger stores. The logger logs every 15 minutes and counts one
// litre a pulse, so an alarm count of 1000 pulses an interval is 1.11111 l/s;
// a delay counts logging intervals, 0 standing for 256.
TEST(SetupReview, ValuesReadInTheWordsAndUnitsOfTheirPages) {
    // Delays count 15-minute intervals: 4 is 60 minutes, shown as 01:00:00, and 2 is 00:30:00. The
    // read value 0 stands for 256 intervals, which is 3840 minutes, shown as 64:00:00.
    struct Case {
        const char* name;
        const char* value;
        const char* line;  // the review's line ends with this
    } cases[] = {
        {"ch0.pulseDelay", "4", "Pulse alarm delay: 64:00:00 -> 01:00:00"},
        {"ch0.analogueDelay", "2", "Analogue alarm delay: 64:00:00 -> 00:30:00"},
        {"ch0.pulseAlarmMode", "2", "Pulse alarm mode: Off -> On, profiling"},
        {"ch0.analogueAlarmMode", "1", "Analogue alarm mode: Off -> On"},
        {"ch0.pulseValueA", "1000", "Pulse alarm value A: 0 l/s -> 1.11111 l/s"},
        {"callType", "1", "Call type: Data -> SMS"},
        {"trigger", "2", "Call-in trigger: Interval -> Time x 2"},
        {"callInDays", "0100010", "Call-in days: none -> Mon, Fri"},
        {"loggingInterval", "3", "Logging interval: 15 min -> 1 min"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        // Set before the as-read setup is taken, giving the one-litre pulse and 15-minute interval
        // that the expected units assume.
        shown.set("ch0.pulseValue", "1");
        shown.set("loggingInterval", "1");
        const SetupFile asRead = shown.setup();
        shown.set(c.name, c.value);
        const std::string text = reviewText(shown.review(asRead));
        // Only the case's own line is looked for, two spaces in and ending the line, since other
        // groups may appear in the text too.
        EXPECT_NE(text.find(std::string("  ") + c.line + "\n"), std::string::npos) << text;
    }
}

TEST(SetupReview, RawCountsOnlyWhenAsked) {
    Shown shown;
    shown.set("ch0.pulseValue", "1");
    shown.set("loggingInterval", "1");
    const SetupFile asRead = shown.setup();
    shown.set("ch0.pulseValueA", "1000");
    const auto places = shown.places();
    // The last argument asks for raw counts, shown in brackets after each value. The logging
    // interval appears as sent again as it is, since setting it raised its flag without changing
    // the as-read value.
    EXPECT_EQ(reviewText(reviewChanges(asRead, places, shown.records[0], shown.data.wide, true)),
              "Logger\n  Logging interval: sent again as it is\n"
              "Channel 1\n  Pulse alarm value A: 0 l/s (count 0) -> 1.11111 l/s (count 1000)\n");
    EXPECT_EQ(reviewText(shown.review(asRead)),
              "Logger\n  Logging interval: sent again as it is\n"
              "Channel 1\n  Pulse alarm value A: 0 l/s -> 1.11111 l/s\n");
}
