/*
 * Rounds a positive value up the 1, 2, 4 decade series by editing the digits of its "%f" text and
 * parsing the result back.
 */
#include "series_rounding.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Index of the digit left of pos, skipping the decimal point; npos when none.
std::size_t digitLeftOf(const std::string& text, std::size_t pos) {
    while (pos > 0) {
        --pos;
        if (text[pos] != '.')
            return pos;
    }
    return std::string::npos;
}

}  // namespace

double seriesRound(double value) {
    // The negated test also passes NaN through unchanged.
    if (!(value > 0.0))
        return value;
    // Room for the "%f" text of the largest double: about 309 integer digits, the point and six
    // decimals.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    std::string text = buffer;

    // A value too small to show in six decimals prints as all zeros and comes back as 0.
    std::size_t pos = text.find_first_not_of("0.");
    if (pos == std::string::npos)
        return 0.0;
    const bool pointPassed = text.find('.') < pos;

    switch (text[pos]) {
    case '1':
        text[pos] = '2';
        break;
    case '2':
    case '3':
        text[pos] = '4';
        break;
    default: {
        // 4 to 9: the place to the left becomes 1 and this one 0.
        text[pos] = '0';
        // Example: 65535 has no digit to its left, so a 1 is inserted and the rest zeroed, giving
        // 100000. For 0.0625 the 0 before the 6 becomes 1 and the text is cut after it, giving
        // "0.1".
        const std::size_t left = digitLeftOf(text, pos);
        if (left == std::string::npos) {
            text.insert(text.begin(), '1');
            ++pos;
        } else {
            text[left] = '1';
            if (pointPassed)
                text.erase(left + 1);
        }
    }
    }
    // Zeroing every later digit makes the result the series value itself.
    for (std::size_t later = pos + 1; later < text.size(); ++later)
        if (text[later] != '.')
            text[later] = '0';
    return std::strtod(text.c_str(), nullptr);
}
