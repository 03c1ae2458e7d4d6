/*
 * Checks one typed character against the text as it will stand once the selection is removed: a
 * point passes only if the kept text has none, digits pass, and a kept text of seven characters
 * refuses everything.
 */
#include "number_cell_rules.h"

#include <algorithm>
#include <cctype>

bool NumberCellRules::accepts(const std::string& text, int selStart, int selEnd, char c) {
    const int length = static_cast<int>(text.size());
    // Bounds are clamped and ordered, so (9, 2) on "12.5" keeps "12".
    const int start = std::clamp(std::min(selStart, selEnd), 0, length);
    const int end = std::clamp(std::max(selStart, selEnd), 0, length);
    const std::string kept = text.substr(0, static_cast<std::size_t>(start)) +
                             text.substr(static_cast<std::size_t>(end));
    if (static_cast<int>(kept.size()) >= MaxLength)
        return false;
    if (c == '.')
        return kept.find('.') == std::string::npos;
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
