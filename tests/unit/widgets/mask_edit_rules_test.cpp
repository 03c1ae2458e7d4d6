/*
 * Tests MaskEditRules, the key handling of a masked edit. Each key is checked against the mask
 * character and the range rules of the edit kind at the caret. The text and caret are then
 * updated, and a verdict says whether the key was accepted, refused (silently or not) or passed
 * on. Parameterised cases cover the time, extended time, small time and date kinds. Separate tests
 * cover the verdicts, restore text, mask character classes, extra characters and upper-casing of
 * the current text.
 */
#include "mask_edit_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Result = MaskEditRules::KeyResult;
// The typing cases write backspace as \b, so they depend on Backspace being that character.
static_assert(MaskEditRules::Backspace == '\b', "the cases type backspace as \\b");

// The date kind gets its mask here, three two-digit fields between slashes, before any case sets
// text.
MaskEditRules dateRules() {
    MaskEditRules r = MaskEditRules::dateEdit();
    r.setMask("00/00/00", "__/__/__");
    return r;
}

// One typing run builds the rules with make, then sets the text and selection. It types the keys
// in order and compares the text and the collapsed caret.
struct TypingCase {
    const char* name;
    MaskEditRules (*make)();
    const char* setText;
    int selStart;
    int selEnd;
    const char* keys;
    const char* expectText;
    int expectCaret;
};

class MaskTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(MaskTyping, KeysGiveTextAndCaret) {
    const TypingCase& c = GetParam();
    MaskEditRules rules = c.make();
    rules.setTime(c.setText);
    rules.setSelection(c.selStart, c.selEnd);
    for (const char* k = c.keys; *k != '\0'; ++k)
        rules.type(*k);
    EXPECT_EQ(rules.text(), c.expectText);
    EXPECT_EQ(rules.selectionStart(), c.expectCaret);
    EXPECT_EQ(rules.selectionEnd(), c.expectCaret);
}

// In HourStopsAt23, '2' at caret 0 of "12:30" gives "22:30" with the caret at 1. Then '4' would
// make hour 24 and is refused. In TwoOverNineteenLowersTheUnits, '2' over "19" would make 29, so
// the units drop to 3. In BackspaceOverColonKeepsIt, two backspaces from caret 3 leave the colon
// and blank the 2.
const TypingCase typingCases[] = {
    // time edit: hours 00-23, minutes 00-59
    {"HourStopsAt23", MaskEditRules::timeEdit, "12:30", 0, 0, "24", "22:30", 1},
    {"MinuteTensAboveFiveRefused", MaskEditRules::timeEdit, "12:30", 3, 3, "9", "12:30", 3},
    {"CaretStepsOverColonWhileTyping", MaskEditRules::timeEdit, "12:30", 0, 0, "09", "09:30", 3},
    {"TypingOnColonStepsOverIt", MaskEditRules::timeEdit, "12:30", 2, 2, "5", "12:50", 4},
    {"WholeTimeTyped", MaskEditRules::timeEdit, "12:30", 0, 0, "0945", "09:45", 5},
    {"EmptyEditFillsWithColon", MaskEditRules::timeEdit, "", 0, 0, "1230", "12:30", 5},
    {"TwoOverNineteenLowersTheUnits", MaskEditRules::timeEdit, "19:30", 0, 0, "2", "23:30", 1},
    {"NoTypingPastTheMask", MaskEditRules::timeEdit, "12:30", 5, 5, "1", "12:30", 5},
    {"LetterRefused", MaskEditRules::timeEdit, "12:30", 0, 0, "a", "12:30", 0},
    {"BackspaceBlanksDigit", MaskEditRules::timeEdit, "12:30", 2, 2, "\b", "1 :30", 1},
    {"BackspaceOverColonKeepsIt", MaskEditRules::timeEdit, "12:30", 3, 3, "\b\b", "1 :30", 1},
    {"BackspaceAtStartDoesNothing", MaskEditRules::timeEdit, "12:30", 0, 0, "\b", "12:30", 0},
    {"RangeTypedTakesBlanks", MaskEditRules::timeEdit, "12:30", 0, 5, "2", "2 :  ", 1},
    {"RangeFromColonKeepsColon", MaskEditRules::timeEdit, "12:30", 2, 5, "4", "12:4 ", 4},
    {"RangeBackspaceRestoresRange", MaskEditRules::timeEdit, "12:30", 1, 4, "\b", "1 : 0", 1},
    // extended time: seconds too, backspace brings back the set digits
    {"ExtendedSecondsStopAt59", MaskEditRules::extendedTimeEdit, "00:00:00", 6, 6, "65", "00:00:50", 7},
    {"ExtendedWholeTime", MaskEditRules::extendedTimeEdit, "00:00:00", 0, 0, "235959", "23:59:59", 8},
    {"ExtendedBackspacePutsBackSetDigit", MaskEditRules::extendedTimeEdit, "01:02:03", 0, 0,
     "2\b", "01:02:03", 0},
    {"ExtendedRangeTakesSetText", MaskEditRules::extendedTimeEdit, "01:02:03", 0, 8, "2",
     "21:02:03", 1},
    {"ExtendedHourAbove23Refused", MaskEditRules::extendedTimeEdit, "20:00:00", 1, 1, "4",
     "20:00:00", 1},
    // small time: hours up to 41, tens of minutes, the last digit fixed
    {"SmallHourStopsAt41", MaskEditRules::smallTimeEdit, "12:30", 0, 0, "42", "41:30", 1},
    {"SmallHourTensAboveFourRefused", MaskEditRules::smallTimeEdit, "12:30", 0, 0, "5", "12:30", 0},
    {"SmallLastDigitNeverTyped", MaskEditRules::smallTimeEdit, "12:30", 3, 3, "51", "12:50", 4},
    {"SmallMinuteTensAboveFiveRefused", MaskEditRules::smallTimeEdit, "12:30", 3, 3, "6", "12:30",
     3},
    {"SmallBackspacePutsBackSetDigit", MaskEditRules::smallTimeEdit, "04:30", 0, 0, "1\b",
     "04:30", 0},
    // date: dd/mm
    {"DateDayStopsAt31", dateRules, "01/01/24", 0, 0, "35", "31/01/24", 1},
    {"DateDayTensAboveThreeRefused", dateRules, "01/01/24", 0, 0, "4", "01/01/24", 0},
    {"DateMonthStopsAt12", dateRules, "01/01/24", 3, 3, "13", "01/11/24", 4},
    {"DateThirtyOverNineteenLowersTheUnits", dateRules, "19/01/24", 0, 0, "3", "31/01/24", 1},
};

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Kinds, MaskTyping, testing::ValuesIn(typingCases),
                         [](const testing::TestParamInfo<TypingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MaskTypingVerdict, RangeRefusalIsSilentClassRefusalBeeps) {
    MaskEditRules rules = MaskEditRules::timeEdit();
    rules.setTime("12:30");
    // Caret 3 is the tens of minutes. '9' is a digit out of range and is refused silently; 'x' and
    // the non-ASCII 0xE9 fall outside the mask class and are refused. Tab is passed on and '4' is
    // accepted.
    rules.setCaret(3);
    EXPECT_EQ(rules.type('9'), Result::RefusedSilently);
    EXPECT_EQ(rules.type('x'), Result::Refused);
    EXPECT_EQ(rules.type(static_cast<char>(0xE9)), Result::Refused);
    EXPECT_EQ(rules.type('\t'), Result::PassedOn);
    EXPECT_EQ(rules.type('4'), Result::Accepted);
    EXPECT_EQ(rules.text(), "12:40");
}

TEST(MaskTypingVerdict, TimeEditRestoresBlanksWhateverWasSet) {
    MaskEditRules rules = MaskEditRules::timeEdit();
    rules.setTime("07:45");
    // The time kind restores blanks whatever was set, while the extended kind restores the set
    // text. That is why its backspace and range cases bring set digits back.
    EXPECT_EQ(rules.restoreText(), "  :  ");
    MaskEditRules extended = MaskEditRules::extendedTimeEdit();
    extended.setTime("07:45:10");
    EXPECT_EQ(extended.restoreText(), "07:45:10");
}

struct ClassCase {
    char maskChar;
    const char* accepted;
    const char* refused;
};

TEST(MaskCharacterClasses, EachMaskCharacterAcceptsItsClass) {
    // Typing starts before the two literals and steps over them. Each accepted key should land at
    // position 2, and each refused key should leave only "--". '&' lists no refused key and '!' no
    // accepted one.
    const ClassCase cases[] = {
        {'#', "09 km", "aK+"},  {'&', "a0 ~", ""},     {'0', "09", "a "},
        {'9', "09", " a"},      {'?', "aZ ", "0-"},    {'A', "aZ09", " -"},
        {'L', "aZ", "0 "},      {'X', "09afAF", "g "}, {'a', "aZ09 ", "-"},
        {'x', "09aF ", "g-"},   {'!', "", "a0 "},
    };
    // Two literals first: position 2 is outside every range rule of the time kind.
    auto rulesFor = [](char maskChar) {
        MaskEditRules rules;
        rules.setUseMask(true);
        rules.setMask(std::string("--") + maskChar, "--_");
        return rules;
    };
    for (const ClassCase& c : cases) {
        for (const char* k = c.accepted; *k != '\0'; ++k) {
            MaskEditRules rules = rulesFor(c.maskChar);
            EXPECT_EQ(rules.type(*k), Result::Accepted) << c.maskChar << " '" << *k << "'";
            EXPECT_EQ(rules.text(), std::string("--") + *k);
        }
        for (const char* k = c.refused; *k != '\0'; ++k) {
            MaskEditRules rules = rulesFor(c.maskChar);
            EXPECT_EQ(rules.type(*k), Result::Refused) << c.maskChar << " '" << *k << "'";
            EXPECT_EQ(rules.text(), "--");
        }
    }
}

TEST(MaskCharacterClasses, ExtraCharactersAcceptedAnywhere) {
    MaskEditRules rules = MaskEditRules::timeEdit();
    // An extra character is taken at the caret even where the time kind wants a digit, so '-'
    // replaces the hour tens.
    rules.setExtraCharacters("-");
    rules.setTime("12:30");
    EXPECT_EQ(rules.type('-'), Result::Accepted);
    EXPECT_EQ(rules.text(), "-2:30");
}

TEST(MaskCharacterClasses, CurrentTextIsUpperCasedShownTextIsAsTyped) {
    MaskEditRules rules;
    rules.setUseMask(true);
    // Under the L mask, text() keeps each letter as typed while currentText() returns it
    // upper-cased.
    rules.setMask("LL", "__");
    rules.type('a');
    rules.type('B');
    EXPECT_EQ(rules.text(), "aB");
    EXPECT_EQ(rules.currentText(), "AB");
}

}  // namespace
