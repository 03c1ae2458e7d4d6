/*
 * Decides key by key how a masked edit's text changes. type() sends backspace to backspace(),
 * passes non-printable keys on, and lets typePrintable() step over prompt literals, check the key
 * against the mask class and the kind's digit-pair limits, then overwrite. Every write goes
 * through place(), which keeps the shown text and its upper-cased copy the same length; the range
 * rules read only the copy. With an empty mask, as dateEdit leaves it, every printable key is
 * refused until setMask is called.
 */
#include "mask_edit_rules.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr char FillMark = '_';
// Blanks around the colon at position 2 of "00:00", so restoring a cleared time leaves the
// separator in place.
const char* const BlankTimeText = "  :  ";

// The ctype functions need a value representable as unsigned char, so each wrapper casts first; a
// negative char would otherwise be undefined behaviour.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isPrintable(char c) { return std::isprint(static_cast<unsigned char>(c)) != 0; }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Takes its argument by value and upper-cases that copy in place.
std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), upper);
    return text;
}

}  // namespace

// The first position of the pair accepts at most first; the second accepts at
// most second while the first holds first.
struct MaskEditRules::DigitPair {
    // Index of the pair's first digit; the second digit sits at position + 1.
    int position;
    char first;
    char second;
};

MaskEditRules MaskEditRules::timeEdit() {
    MaskEditRules r;
    r.setMask("00:00", "__:__");
    r.setUseMask(true);
    r.setKind(Kind::Time);
    r.setRestoreText(BlankTimeText);
    return r;
}

// No restore text, so until setTime gives one, backspace falls back to the prompt's literals and
// blanks.
MaskEditRules MaskEditRules::extendedTimeEdit() {
    MaskEditRules r;
    r.setMask("00:00:00", "__:__:__");
    r.setUseMask(true);
    r.setKind(Kind::ExtendedTime);
    return r;
}

MaskEditRules MaskEditRules::smallTimeEdit() {
    MaskEditRules r;
    r.setMask("00:00", "__:__");
    r.setUseMask(true);
    r.setKind(Kind::SmallTime);
    return r;
}

MaskEditRules MaskEditRules::dateEdit() {
    MaskEditRules r;
    r.setUseMask(true);
    r.setKind(Kind::Date);
    return r;
}

void MaskEditRules::setMask(const std::string& mask, const std::string& prompt) {
    m_mask = mask;
    m_prompt = prompt;
}

void MaskEditRules::setTime(const std::string& text) {
    // Runs before the restore text changes and puts the caret back at position 0.
    setText(text);
    m_restore = m_kind == Kind::Time ? BlankTimeText : text;
}

void MaskEditRules::setText(const std::string& text) {
    m_text = text;
    m_current = upperCased(text);
    setSelection(0, 0);
}

void MaskEditRules::setSelection(int start, int end) {
    const int length = static_cast<int>(m_text.size());
    // Clamping is to the text's length, not the mask's, so on an empty text every selection
    // collapses to 0; reversed bounds are swapped, (4, 1) becoming [1, 4).
    m_selStart = std::clamp(std::min(start, end), 0, length);
    m_selEnd = std::clamp(std::max(start, end), 0, length);
}

MaskEditRules::KeyResult MaskEditRules::type(char c) {
    // Keys outside 7-bit ASCII are refused before any ctype check sees them.
    if (static_cast<unsigned char>(c) >= 128)
        return KeyResult::Refused;
    if (c == Backspace)
        return backspace();
    if (!isPrintable(c))
        return KeyResult::PassedOn;
    return typePrintable(c);
}

MaskEditRules::KeyResult MaskEditRules::typePrintable(char c) {
    // A caret at or after the mask's end, or a range reaching past it, has no mask character to
    // check against.
    if (!hasRange() && m_selStart >= maskLength())
        return KeyResult::Refused;
    if (hasRange() && m_selEnd > maskLength())
        return KeyResult::Refused;
    // A caret on a literal is moved past it first: with "12" and the caret at 2, stepOverLiterals
    // writes ':' and the key is checked at 3.
    if (isLiteral(m_selStart)) {
        if (hasRange()) {
            // The literal stays where it is; the range starts after it.
            while (m_selStart < m_selEnd && isLiteral(m_selStart))
                ++m_selStart;
        } else {
            stepOverLiterals();
        }
        // The skip can reach the mask's end, leaving no position to type into.
        if (m_selStart >= maskLength())
            return KeyResult::Refused;
    }
    // A refused key returns here with the caret already moved past any literal.
    const KeyResult verdict = check(c);
    if (verdict != KeyResult::Accepted)
        return verdict;

    const int pos = m_selStart;
    place(pos, c);
    // The rest of the range is cleared: range [0, 5) of "12:34" with restore "  :  " and key 5
    // gives "5 :  ".
    for (int p = pos + 1; p < m_selEnd; ++p)
        place(p, restoreAt(p));
    // Runs after the write so that currentAt sees the new first digit.
    keepPairInRange(pos);
    // The caret lands after the typed character, then past any following literal, so after the
    // hour's second digit it sits on the first minute digit.
    m_selStart = m_selEnd = pos + 1;
    stepOverLiterals();
    return KeyResult::Accepted;
}

MaskEditRules::KeyResult MaskEditRules::backspace() {
    if (hasRange()) {
        for (int p = m_selStart; p < m_selEnd; ++p)
            place(p, restoreAt(p));
        m_selEnd = m_selStart;
        return KeyResult::Accepted;
    }
    const int p = m_selStart;
    // A caret at 0 has nothing to its left, and one past the mask has no position to restore; both
    // end without a beep.
    if (p < 1 || p > maskLength())
        return KeyResult::RefusedSilently;
    // Only one position is restored, literals included, so backspacing over the colon puts ':'
    // back and leaves the caret on it.
    place(p - 1, restoreAt(p - 1));
    m_selStart = m_selEnd = p - 1;
    return KeyResult::Accepted;
}

MaskEditRules::KeyResult MaskEditRules::check(char c) const {
    // Extra characters skip both the mask class and the range rules, at any position.
    if (m_extra.find(c) != std::string::npos)
        return KeyResult::Accepted;
    // typePrintable has already kept m_selStart below the mask length, so the index is in bounds.
    const char maskChar = m_mask[static_cast<std::size_t>(m_selStart)];
    if (!acceptsClass(maskChar, c))
        return KeyResult::Refused;
    // Only "0" positions follow the range rules; "9" takes any digit.
    if (maskChar == '0' && !withinRange(m_selStart, c))
        return KeyResult::RefusedSilently;
    return KeyResult::Accepted;
}

// Mask characters not listed, such as the ':' of "00:00", refuse every key; positions the prompt
// marks as literal are stepped over before this is reached.
bool MaskEditRules::acceptsClass(char maskChar, char c) const {
    switch (maskChar) {
    case '#': return isDigit(c) || c == ' ' || c == 'k' || c == 'm';
    case '&': return isPrintable(c);
    case '0':
    case '9': return isDigit(c);
    case '?': return isAlpha(c) || c == ' ';
    case 'A': return isAlpha(c) || isDigit(c);
    case 'L': return isAlpha(c);
    case 'X': return isHex(c);
    case 'a': return isAlpha(c) || isDigit(c) || c == ' ';
    case 'x': return isHex(c) || c == ' ';
    default: return false;
    }
}

// A date holds a day of at most 31 at positions 0-1 and a month of at most 12 at 3-4. The time
// kinds read their limits from the settable members, and Time falls through to hours and minutes
// after the switch.
std::vector<MaskEditRules::DigitPair> MaskEditRules::digitPairs() const {
    switch (m_kind) {
    case Kind::Date:
        return {{0, '3', '1'}, {3, '1', '2'}};
    case Kind::SmallTime:
        // Position 4 is locked, so withinRange never checks this '9'.
        return {{0, m_smallHourLimit[0], m_smallHourLimit[1]}, {3, '5', '9'}};
    case Kind::ExtendedTime:
        return {{0, m_hourLimit[0], m_hourLimit[1]},
                {3, m_minuteLimit[0], m_minuteLimit[1]},
                {6, m_secondLimit[0], m_secondLimit[1]}};
    case Kind::Time:
        break;
    }
    return {{0, m_hourLimit[0], m_hourLimit[1]}, {3, m_minuteLimit[0], m_minuteLimit[1]}};
}

// Small times are whole tens of minutes: the last digit is never typed.
int MaskEditRules::lockedPosition() const { return m_kind == Kind::SmallTime ? 4 : -1; }

bool MaskEditRules::withinRange(int pos, char c) const {
    // The locked position refuses every digit silently, though an extra character still gets
    // through check.
    if (pos == lockedPosition())
        return false;
    // With hour limit "23", a 3 at position 0 is refused. At position 1 a 5 is refused after a 2
    // but accepted after a 1 or a blank, since currentAt returns a space past the text.
    for (const DigitPair& pair : digitPairs()) {
        if (pos == pair.position)
            return c <= pair.first;
        if (pos == pair.position + 1)
            return currentAt(pair.position) != pair.first || c <= pair.second;
    }
    // Positions in no pair take any digit the class allows.
    return true;
}

// Typing the limit's first digit over a pair whose second digit is above the
// limit would leave an hour such as 29 in the edit; the second digit is lowered
// to the limit so the shown value always stays in range.
void MaskEditRules::keepPairInRange(int pos) {
    for (const DigitPair& pair : digitPairs()) {
        const int second = pair.position + 1;
        // Only the pair whose first position was just typed is adjusted, and only if its second
        // digit already exists in the text.
        if (pos != pair.position || second >= static_cast<int>(m_text.size()))
            continue;
        // With limit "23", typing 2 over "19:30" gives "29:30", which is lowered to "23:30".
        if (m_mask.size() > static_cast<std::size_t>(second) && m_mask[second] == '0' &&
            currentAt(pair.position) == pair.first && isDigit(m_text[second]) &&
            m_text[second] > pair.second)
            place(second, pair.second);
    }
}

bool MaskEditRules::isLiteral(int pos) const {
    // Positions past the prompt count as typed positions, not literals.
    return pos >= 0 && pos < static_cast<int>(m_prompt.size()) &&
           m_prompt[static_cast<std::size_t>(pos)] != FillMark;
}

void MaskEditRules::stepOverLiterals() {
    while (m_selStart < maskLength() && isLiteral(m_selStart)) {
        // The literal is written into the text, so passing the end of a short text grows it: "12"
        // with the caret at 2 becomes "12:".
        place(m_selStart, m_prompt[static_cast<std::size_t>(m_selStart)]);
        m_selEnd = ++m_selStart;
    }
}

char MaskEditRules::restoreAt(int pos) const {
    // Without restore text at pos, the prompt's literal or a blank is used, so clearing never
    // removes a separator.
    if (pos < static_cast<int>(m_restore.size()))
        return m_restore[static_cast<std::size_t>(pos)];
    return isLiteral(pos) ? m_prompt[static_cast<std::size_t>(pos)] : ' ';
}

char MaskEditRules::currentAt(int pos) const {
    // Past the current text a blank is returned, which matches no limit digit.
    return pos < static_cast<int>(m_current.size()) ? m_current[static_cast<std::size_t>(pos)] : ' ';
}

void MaskEditRules::place(int pos, char c) {
    const auto at = static_cast<std::size_t>(pos);
    // Both strings grow with spaces to reach pos, so writing x at 4 into "12" gives "12  x".
    if (m_text.size() <= at)
        m_text.resize(at + 1, ' ');
    if (m_current.size() <= at)
        m_current.resize(at + 1, ' ');
    m_text[at] = c;
    m_current[at] = upper(c);
}
