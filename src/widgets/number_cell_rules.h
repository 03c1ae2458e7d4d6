#pragma once

#include <string>

// What the number editor of a list cell lets through: digits and one decimal
// point, at most seven characters. The selection is replaced by the typed
// character, so a point inside the selection does not count.
class NumberCellRules {
public:
    static constexpr int MaxLength = 7;

    static bool accepts(const std::string& text, int selStart, int selEnd, char c);
};
