/*
 * Turns arbitrary bytes into one readable line and checks user-entered texts before a setter
 * stores them. The escaper walks the text one character at a time with appendPrintable. Printable
 * ASCII and well-formed UTF-8 pass through, and everything else becomes a short escape.
 * printableText escapes the whole text, and printableExcerpt stops once enough output has built
 * up. The entry checks use the same escaping to quote the offending text, or the offending
 * character, in the message they return.
 */
#include "entry_checks.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string hexEscape(unsigned char c) {
    char text[5];
    // Four visible characters plus the terminator fit the five-byte buffer, e.g. byte 0x1B gives
    // "\x1b".
    std::snprintf(text, sizeof text, "\\x%02x", c);
    return text;
}

// The invisible marks that reorder the text around them on a terminal or a
// page: a location holding one could make a line read as another.
bool bidiControl(unsigned codePoint) {
    return codePoint == 0x061C || codePoint == 0x200E || codePoint == 0x200F ||
           (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

// Length of the UTF-8 sequence at `i` when it is well formed and neither a C1
// control character nor a bidirectional control, else 0.
std::size_t printableUtf8Length(const std::string& text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned codePoint = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5..0xFF can only begin overlong or out-of-range sequences, and
    // bytes below 0xC2 here are continuation bytes, so all of these return 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not printed as UTF-8.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        // Every following byte must have the form 10xxxxxx; its low six bits are shifted into the
        // code point.
        if ((c & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (c & 0x3Fu);
    }
    // The smallest code point each length may hold rejects overlong forms: E0 80 80 decodes to 0,
    // which is below 0x800, so it gives 0.
    const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed = codePoint >= smallest[length] && codePoint <= 0x10FFFF &&
                            (codePoint < 0xD800 || codePoint > 0xDFFF);
    // C1 controls arrive as C2 80..C2 9F and are well formed, so they need their own test.
    const bool c1Control = codePoint >= 0x80 && codePoint <= 0x9F;
    return wellFormed && !c1Control && !bidiControl(codePoint) ? length : 0;
}

// Appends the character at `i` to `out`, escaped when it must be, and gives
// the index of the next one.
std::size_t appendPrintable(const std::string& text, std::size_t i, std::string& out) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A backslash is doubled so that a literal "\x41" in the text cannot be mistaken for an
    // escape.
    if (c >= 0x20 && c < 0x7F) {
        if (c == '\\') out += '\\';
        out += char(c);
        return i + 1;
    }
    switch (c) {
        case '\n': out += "\\n"; return i + 1;
        case '\r': out += "\\r"; return i + 1;
        case '\t': out += "\\t"; return i + 1;
        default: break;
    }
    // Only bytes from 0x80 up are tried as UTF-8; a sequence that fails escapes just its first
    // byte, and the walk resumes at the next byte.
    if (const std::size_t length = c >= 0x80 ? printableUtf8Length(text, i) : 0; length != 0) {
        out.append(text, i, length);
        return i + length;
    }
    // The remaining C0 controls and DEL reach this point, e.g. 0x7F becomes "\x7f".
    out += hexEscape(c);
    return i + 1;
}

std::string quoted(const std::string& text) { return "\"" + printableExcerpt(text) + "\""; }

std::string rangeRule(double low, double high) {
    char text[96];
    std::snprintf(text, sizeof text, "the value must lie between %.10g and %.10g", low, high);
    return text;
}

std::string wholeRangeRule(long low, long high) {
    return "the value must be a whole number between " + std::to_string(low) + " and " + std::to_string(high);
}

}  // namespace

std::string printableText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) i = appendPrintable(text, i, out);
    return out;
}

std::string printableExcerpt(const std::string& text, std::size_t limit) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size() && out.size() < limit) i = appendPrintable(text, i, out);
    // "..." is added only when input is left over, not merely because the limit was reached.
    return i < text.size() ? out + "..." : out;
}

namespace entry {

std::optional<std::string> loggerTextProblem(const std::string& text, std::size_t capacity) {
    // The first offending character is reported, with a 1-based position, before the length is
    // checked.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) continue;
        const std::string what = c < 0x20 || c == 0x7F ? "a control character" : "not ASCII";
        return "character " + std::to_string(i + 1) + " (" + hexEscape(c) + ") is " + what +
               "; the logger holds only printable ASCII characters (blank to '~')";
    }
    // The capacity is compared with the byte count, which for this all-ASCII text equals the
    // character count.
    if (text.size() > capacity)
        return "it has " + std::to_string(text.size()) + " characters; the logger holds at most " +
               std::to_string(capacity);
    return std::nullopt;
}

std::optional<std::string> phoneNumberProblem(const std::string& text) {
    const std::string rule = "a telephone number is digits with an optional leading \"+\", at most " +
                             std::to_string(PhoneNumberLength) + " characters";
    // Only a "+" in first place is skipped; a "+" anywhere else is found below as a non-digit, and
    // an empty text passes every test.
    const std::size_t digitsFrom = !text.empty() && text[0] == '+' ? 1 : 0;
    const auto bad = text.find_first_not_of("0123456789", digitsFrom);
    if (bad != std::string::npos)
        return rule + ": character " + std::to_string(bad + 1) + " (" +
               printableExcerpt(text.substr(bad, 1)) + ") is not a digit";
    // The length includes the "+", so "+" followed by 16 digits is refused.
    if (text.size() > PhoneNumberLength) return rule + ": it has " + std::to_string(text.size());
    // A lone "+" passes the digit search but carries no number.
    if (digitsFrom == 1 && text.size() == 1) return rule + ": it has no digits";
    return std::nullopt;
}

std::optional<std::string> decimalProblem(const std::string& text, double low, double high) {
    const std::string range = rangeRule(low, high);
    char* end = nullptr;
    // errno is cleared because strtod reports overflow only by setting ERANGE.
    errno = 0;
    const double v = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
    // For an empty text strtod is not called and end stays null, so the empty test must come
    // before *end. Texts such as "inf" parse but are refused as not finite.
    if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(v))
        return quoted(text) + " is not a number; " + range;
    // Both bounds are inclusive.
    if (v < low || v > high) return "it is out of range; " + range;
    return std::nullopt;
}

std::optional<std::string> wholeNumberProblem(const std::string& text, long low, long high) {
    const std::string range = wholeRangeRule(low, high);
    char* end = nullptr;
    errno = 0;
    const long v = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return quoted(text) + " is not a whole number; " + range;
    // Overflow sets ERANGE while the whole text still parses, so "99999999999999999999" is
    // reported as out of range rather than as not a whole number.
    if (errno != 0 || v < low || v > high) return "it is out of range; " + range;
    return std::nullopt;
}

}  // namespace entry
