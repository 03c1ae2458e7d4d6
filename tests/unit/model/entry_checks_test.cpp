/*
 * Checks the rules applied to typed text before it reaches a logger record. Each rule returns an
 * empty optional when it accepts the text, or a message naming the first problem. The setters
 * built on these rules refuse bad text and leave both the stored value and its change flag alone.
 * Table cases run under SCOPED_TRACE so a failure names its case, and each message is matched by a
 * fragment rather than in full.
 */
#include "entry_checks.h"

#include <gtest/gtest.h>

#include "logger_setup.h"
#include "encodings.h"
#include "logger_wide_settings.h"

namespace {

// Answers every question No; the location setter asks only for "ZNLTT".
class NoHost : public SetupHost {
public:
    bool askYesNo(const std::string&) override { return false; }
    void pressSendCommand() override {}
    bool archiveMode() const override { return false; }
};

}  // namespace

// The limit is LoggerSetup::LocationCapacity: 24 characters pass and 25 fail. Positions count from
// 1, and a bad byte is shown as a hex escape, e.g. the carriage return at position 5 of
// "Mill\rLane" is reported as \x0d.
TEST(EntryChecks, LocationTextsTheLoggerCanHold) {
    struct Case {
        const char* what;
        std::string text;
        const char* problem;  // empty: accepted
    } cases[] = {
        {"letters, digits, blanks, punctuation", "Mill Lane PRV #2 (N/E)", ""},
        {"exactly 24 characters", std::string(24, 'x'), ""},
        {"empty", "", ""},
        {"25 characters", std::string(25, 'x'), "it has 25 characters; the logger holds at most 24"},
        {"a million characters", std::string(1000000, 'x'), "it has 1000000 characters"},
        {"a zero byte", std::string("Mill\0Lane", 9), "character 5 (\\x00) is a control character"},
        {"carriage return", "Mill\rLane", "character 5 (\\x0d) is a control character"},
        {"line feed", "Mill\nLane", "(\\x0a) is a control character"},
        {"bell", "\aMill", "character 1 (\\x07)"},
        {"escape", "\x1b[2J", "(\\x1b) is a control character"},
        {"delete", "Mill\x7f", "(\\x7f) is a control character"},
        {"UTF-8 letter", "Stra\xc3\x9f" "e", "character 5 (\\xc3) is not ASCII"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto problem = entry::loggerTextProblem(c.text, LoggerSetup::LocationCapacity);
        // An empty expected fragment marks an accepted case. The streamed *problem is evaluated
        // only when the expectation fails, which is when the optional holds a message.
        if (std::string(c.problem).empty()) {
            EXPECT_FALSE(problem) << *problem;
            continue;
        }
        // ASSERT leaves the whole test on failure, so the dereferences below never meet an empty
        // optional.
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        // The bound matters most for the million-character case: the message must report the
        // length instead of echoing the text.
        EXPECT_LT(problem->size(), 200u);
    }
}

// Sixteen characters is the limit with or without the plus: "+123456789012345" (16) passes and
// "+1234567890123456" (17) fails. Unlike the location rule, a carriage return is named \r here,
// and a lone "+" is refused for having no digits.
TEST(EntryChecks, TelephoneNumbersAreDigitsWithAnOptionalLeadingPlus) {
    struct Case {
        std::string text;
        const char* problem;  // empty: accepted
    } cases[] = {
        {"07700900111", ""},
        {"+447700900111", ""},
        {"", ""},
        {"1234567890123456", ""},
        {"+123456789012345", ""},
        {"12345678901234567", "it has 17"},
        {"+1234567890123456", "it has 17"},
        {std::string(40, '7'), "it has 40"},
        {"07700ABC111", "character 6 (A) is not a digit"},
        {"+44 77ABC;rm -rf", "character 4 ( ) is not a digit"},
        {"44+77", "character 3 (+) is not a digit"},
        {"++44", "character 2 (+) is not a digit"},
        {"+", "it has no digits"},
        {"0770\r\n", "character 5 (\\r) is not a digit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto problem = entry::phoneNumberProblem(c.text);
        if (std::string(c.problem).empty()) {
            EXPECT_FALSE(problem) << *problem;
            continue;
        }
        ASSERT_TRUE(problem);
        // rfind from position 0 returns 0 only when the message starts with the rule, so every
        // refusal must open by stating it.
        EXPECT_EQ(problem->rfind("a telephone number is digits with an optional leading \"+\", at most 16 characters", 0),
                  0u);
        EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
}

// The bounds are inclusive, and the whole text must parse. A trailing "s", nan, inf and the
// overflowing 1e999 are all "not a number", while 1e6 parses and is only out of range.
TEST(EntryChecks, DecimalNumbersMustBeWrittenInFullAndInRange) {
    EXPECT_FALSE(entry::decimalProblem("12.5", 0, 126));
    EXPECT_FALSE(entry::decimalProblem("0", 0, 126));
    EXPECT_FALSE(entry::decimalProblem("126", 0, 126));
    for (const char* text : {"garbage", "", "12s", "nan", "inf", "1e999"})
        EXPECT_NE(entry::decimalProblem(text, 0, 126).value_or("").find("is not a number"), std::string::npos) << text;
    for (const char* text : {"-1", "126.5", "1e6"})
        EXPECT_NE(entry::decimalProblem(text, 0, 126).value_or("").find("between 0 and 126"), std::string::npos) << text;
}

TEST(EntryChecks, RefusingSettersKeepTheStoredValueAndRaiseNoFlag) {
    LoggerWideSettings wide;
    EXPECT_TRUE(wide.setAlarmNumber("+447700900111"));
    wide.alarmNumberChanged = 0;
    EXPECT_FALSE(wide.setAlarmNumber("07700ABC111"));
    EXPECT_FALSE(wide.setAlarmNumber(std::string(40, '1')));
    EXPECT_EQ(wide.alarmNumber, "+447700900111");
    EXPECT_EQ(wide.alarmNumberChanged, 0);

    EXPECT_FALSE(wide.setHostNumber("+44 77ABC;rm -rf"));
    EXPECT_EQ(wide.callInChanged, 0);

    const std::uint8_t code = wide.prePowerCode;
    EXPECT_FALSE(wide.setPrePowerText("garbage"));
    EXPECT_FALSE(wide.setPrePowerText("-1"));
    EXPECT_EQ(wide.prePowerCode, code);
    EXPECT_EQ(wide.startChanged, 0);
    EXPECT_TRUE(wide.setPrePowerText("2"));
    EXPECT_EQ(wide.startChanged, 1);
    // A time longer than the code holds is cut to the longest, as the page shows it.
    EXPECT_TRUE(wide.setPrePowerText("200"));
    // The accepted 200 is stored as the code that reads back as 126.
    EXPECT_EQ(encodings::prePowerText(wide.prePowerCode), "126");

    LoggerSetup record;
    NoHost host;
    EXPECT_TRUE(record.setLocationText("Mill Lane", wide, host));
    // The flag is reset after the accepted text. The refusals below cover a control character, a
    // 25-character text and a non-ASCII byte.
    record.flags().locationChanged = 0;
    for (const std::string& bad : {std::string("Mill\nLane"), std::string(25, 'x'), std::string("Caf\xc3\xa9")})
        EXPECT_FALSE(record.setLocationText(bad, wide, host)) << bad;
    EXPECT_EQ(record.locationText(), "Mill Lane");
    EXPECT_EQ(record.flags().locationChanged, 0);

    LoggerSetup controller;
    EXPECT_FALSE(controller.setControllerSetpointText("garbage", 2));
    EXPECT_FALSE(controller.setControllerSetpointText("256", 1));
    EXPECT_FALSE(controller.setControllerLimitText("-3"));
    EXPECT_FALSE(controller.controllerSetpointKnown());
    EXPECT_FALSE(controller.controllerLimitKnown());
}

// Line feed, carriage return and tab get short escapes, and a backslash is doubled so an escape
// cannot be mistaken for typed text. Well-formed UTF-8 such as ß and € is kept. C1 controls, stray
// continuation bytes, cut, overlong and surrogate sequences are escaped byte by byte. Direction
// marks are escaped even though they are valid UTF-8, while the zero-width joiner passes
// unchanged.
TEST(PrintableText, ControlCharactersBidiControlsAndBrokenUtf8AreEscaped) {
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Mill Lane", "Mill Lane"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x1b[2J", "\\x1b[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"back\\slash", "back\\\\slash"},
        {"Stra\xc3\x9f" "e \xe2\x82\xac", "Stra\xc3\x9f" "e \xe2\x82\xac"},
        {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},      // C1 control CSI as UTF-8
        {"\x9b" "31m", "\\x9b31m"},               // a lone continuation byte
        {"\xc3", "\\xc3"},                        // cut sequence
        {"\xc0\xaf", "\\xc0\\xaf"},               // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},      // surrogate
        {"\x7f", "\\x7f"},
        // Marks that reorder a line: a right-to-left override, an isolate, a
        // right-to-left mark and the Arabic letter mark.
        {"Mill \xe2\x80\xae" "enaL", "Mill \\xe2\\x80\\xae" "enaL"},
        {"\xe2\x81\xa7" "x\xe2\x81\xa9", "\\xe2\\x81\\xa7x\\xe2\\x81\\xa9"},
        {"\xe2\x80\x8f", "\\xe2\\x80\\x8f"},
        {"\xd8\x9c", "\\xd8\\x9c"},
        {"\xe2\x80\x8d", "\xe2\x80\x8d"},  // a joiner is no control: kept
    };
    for (const auto& c : cases) EXPECT_EQ(printableText(c.text), c.shown);
}

// The limit counts output characters, not input bytes: 100 line feeds with limit 8 give four
// two-character \n escapes, then "...". The default keeps exactly 40 characters and appends "..."
// only when something was cut.
TEST(PrintableText, ExcerptsAreShortAndMarkedWhenCut) {
    EXPECT_EQ(printableExcerpt("short"), "short");
    EXPECT_EQ(printableExcerpt(std::string(40, 'x')), std::string(40, 'x'));
    EXPECT_EQ(printableExcerpt(std::string(1000000, 'x')), std::string(40, 'x') + "...");
    EXPECT_EQ(printableExcerpt(std::string(100, '\n'), 8), "\\n\\n\\n\\n...");
    EXPECT_EQ(printableExcerpt("abc", 2), "ab...");
}
