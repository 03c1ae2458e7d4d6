#pragma once

#include <string>
#include <vector>

// The typing rules of the masked edits, kept apart from any window so that a
// test can feed keys to them. The owner edit copies its selection in before a
// key and shows text() and the selection afterwards.
//
// The mask holds one character per position (see acceptsClass), the prompt has
// the same length: "_" marks a position the user fills, any other character is
// a literal the caret steps over. Typing overwrites; backspace puts back the
// restore text.
class MaskEditRules {
public:
    // Which range rules the "0" positions follow.
    enum class Kind { Time, ExtendedTime, SmallTime, Date };

    enum class KeyResult {
        Accepted,
        Refused,          // refused with a beep
        RefusedSilently,  // a range rule refused the digit, or nothing to do
        PassedOn,         // not a typing key: the edit handles it as usual
    };

    static constexpr char Backspace = '\b';

    MaskEditRules() = default;

    // The four kinds of the family with their masks, prompts and flags.
    static MaskEditRules timeEdit();          // "00:00", blank restore text
    static MaskEditRules extendedTimeEdit();  // "00:00:00"
    static MaskEditRules smallTimeEdit();     // hours and tens of minutes
    static MaskEditRules dateEdit();          // mask and prompt set by its user

    void setMask(const std::string& mask, const std::string& prompt);
    void setUseMask(bool on) { m_useMask = on; }
    bool useMask() const { return m_useMask; }
    void setKind(Kind kind) { m_kind = kind; }
    Kind kind() const { return m_kind; }
    void setExtraCharacters(const std::string& chars) { m_extra = chars; }
    void setHourLimit(const std::string& twoChars) { m_hourLimit = twoChars; }
    void setMinuteLimit(const std::string& twoChars) { m_minuteLimit = twoChars; }
    void setSecondLimit(const std::string& twoChars) { m_secondLimit = twoChars; }
    void setSmallHourLimit(const std::string& twoChars) { m_smallHourLimit = twoChars; }

    // SetTime of the kind: a time edit always restores to blanks, the other
    // kinds restore to the text last set.
    void setTime(const std::string& text);
    void setText(const std::string& text);
    void setRestoreText(const std::string& text) { m_restore = text; }

    const std::string& text() const { return m_text; }
    const std::string& currentText() const { return m_current; }
    const std::string& restoreText() const { return m_restore; }

    // Selection as [start, end); start == end is a caret.
    void setSelection(int start, int end);
    void setCaret(int pos) { setSelection(pos, pos); }
    int selectionStart() const { return m_selStart; }
    int selectionEnd() const { return m_selEnd; }
    bool hasRange() const { return m_selEnd > m_selStart; }

    // One typed character (Backspace included), with the mask in use.
    KeyResult type(char c);

private:
    KeyResult typePrintable(char c);
    KeyResult backspace();
    KeyResult check(char c) const;
    bool acceptsClass(char maskChar, char c) const;
    bool withinRange(int pos, char c) const;
    struct DigitPair;  // two "0" positions held under a two-character limit
    std::vector<DigitPair> digitPairs() const;
    int lockedPosition() const;
    void keepPairInRange(int pos);
    bool isLiteral(int pos) const;
    void stepOverLiterals();
    char restoreAt(int pos) const;
    char currentAt(int pos) const;
    void place(int pos, char c);
    int maskLength() const { return static_cast<int>(m_mask.size()); }

    bool m_useMask = false;
    Kind m_kind = Kind::Time;
    std::string m_mask;
    std::string m_prompt;
    std::string m_extra;
    std::string m_text;     // as shown
    std::string m_current;  // as edited, upper-cased; the range rules read it
    std::string m_restore;
    std::string m_hourLimit = "23";
    std::string m_minuteLimit = "59";
    std::string m_secondLimit = "59";
    std::string m_smallHourLimit = "41";
    int m_selStart = 0;
    int m_selEnd = 0;
};
