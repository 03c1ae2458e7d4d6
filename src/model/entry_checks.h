#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Checks of a text a user enters for a value, made by the value's setter before
// anything is stored, so every front end (the pages, `set`, setup files) refuses
// the same texts for the same reasons. Each gives nothing when the text can be
// stored, else the rule it breaks and what in the text breaks it.
namespace entry {

// The logger keeps a location as one byte per character, ends it at a zero
// byte and shows it on its display and in its SMS messages: printable ASCII
// (blank to '~') only, at most `capacity` characters.
std::optional<std::string> loggerTextProblem(const std::string& text, std::size_t capacity);

// A telephone number the logger dials or texts: digits with an optional
// leading "+", at most PhoneNumberLength characters in all. Empty means none.
constexpr std::size_t PhoneNumberLength = 16;
std::optional<std::string> phoneNumberProblem(const std::string& text);

// A decimal number written in full, within low..high.
std::optional<std::string> decimalProblem(const std::string& text, double low, double high);

// A whole number written in full, within low..high.
std::optional<std::string> wholeNumberProblem(const std::string& text, long low, long high);

}  // namespace entry

// Text from a file, a logger or a user made safe to print on one line: control
// characters (C0, DEL and C1), the bidirectional controls that reorder a line
// (U+061C, U+200E/F, U+202A..E, U+2066..9, byte by byte) and bytes that are not UTF-8 are written as
// "\n", "\r", "\t" or "\xNN"; a backslash as "\\" so the escapes stay readable.
std::string printableText(const std::string& text);

// The same, cut to about `limit` characters with "..." when longer, for
// quoting a part of a file in a message.
std::string printableExcerpt(const std::string& text, std::size_t limit = 40);
