#pragma once

#include <optional>
#include <string>
#include <vector>

struct LoggerWideSettings;

// What each value of the value table is, apart from how it is read and set:
// its plain name and unit as the pages show them, the words of its codes, the
// form its texts are written in and the dialog that keeps it. Review, history,
// diff, compliance, setup files, `set` and the dialogs all ask here, so a
// value reads the same everywhere.

// How a value's text is written: a whole number, a decimal number, or a text
// of its own form (a time, a telephone number, a location).
enum class NumberForm { None, Whole, Decimal };

// The dialog that keeps a value together with others, and asks its
// questions before they are kept.
enum class ValueGroup { None, CallIn, PulseAlarm, AnalogueAlarm };

// What the words of a code depend on: the logger's interval table.
struct WordsContext {
    int startStopMode = 0;
    int fastestStartStopMs = 0;
};
WordsContext wordsContext(const LoggerWideSettings& wide);

struct ValueDescription {
    std::string plainName;  // "Logging interval"; numbered values carry their number
    std::string unit;       // "s", or empty
    NumberForm form = NumberForm::None;
    ValueGroup group = ValueGroup::None;
    bool coded = false;  // its texts are codes with words
};

// The description of a value named with or without its record prefix
// ("ch1.pulseValue", "pulseHighProfile7"); nothing for a name of no value.
std::optional<ValueDescription> describeValue(const std::string& name);

// Every value name the table describes (numbered values by their stem).
std::vector<std::string> describedStems();

// One line per coded value with its codes and words ("callType: 0 \"Data\",
// 1 \"SMS\""), the intervals as a logger in normal logging has them; for
// the usage text.
std::string codedValueWords();

// The words of a coded value's code ("2" -> "15 min"); nothing for a value
// without words or a code outside its list. Without a context (a setup whose
// interval table is not known) the interval codes have no words.
std::optional<std::string> codeWords(const std::string& name, const std::string& code,
                                     const std::optional<WordsContext>& context);

// A value's text as shown to a person: the words of a code, a number with
// its unit, "" for an empty text, else the text itself.
std::string valueWords(const std::string& name, const std::string& text, const std::optional<WordsContext>& context);

// A value's text as it entered (typed, `set`, a setup file, an intended
// setup) in the one form the table keeps: a coded value's words become its
// code, and a number is written plainly ("05" -> "5", "-0" -> "0"). Nothing
// taken is `text`; a text no form of the value takes (a NUL inside, a sign
// "+", blanks, hex or an exponent in a number, words the value has not) is
// refused with the rule it breaks.
struct EnteredText {
    std::string text;
    std::optional<std::string> refusal;
};
EnteredText enteredText(const std::string& name, const std::string& text, const WordsContext& context);
