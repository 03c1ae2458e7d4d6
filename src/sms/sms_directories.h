#pragma once

#include <optional>
#include <string>

// Where the SMS host program takes command files from (delay) and where
// reports go (receipt).
struct SmsDirectories {
    std::string delay;
    std::string receipt;
};

// "sms/delay" and "sms/receipt" in the program directory.
SmsDirectories defaultSmsDirectories(const std::string& programDir);

// Applies the text of "sms-imp.txt": the first three lines are skipped; line 4
// up to its first blank names the delay directory, line 5 the receipt directory.
// A line that is missing or gives an empty text keeps the directory as it was,
// so a file never sends the pending files to the root directory.
void applySmsImportText(const std::string& text, SmsDirectories& dirs);

// The directory file in the program directory.
std::string smsImportPath(const std::string& programDir);

// The defaults, overridden by "sms-imp.txt" when that file can be read.
SmsDirectories loadSmsDirectories(const std::string& programDir);
