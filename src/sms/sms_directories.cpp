/*
 * Works out the delay and receipt directories of the SMS host. The defaults lie under the program
 * directory, and sms-imp.txt can override them. loadSmsDirectories reads that file with a 64 KiB
 * limit and splits it into lines. applySmsImportText then replaces each directory with the text
 * before the first blank on its line.
 */
#include "sms_directories.h"

#include <vector>

#include "safe_file.h"

namespace {

constexpr int DelayLineIndex = 3;
constexpr int ReceiptLineIndex = 4;
// The directory file is a few short lines; more is not a directory file.
constexpr std::size_t MaxImportFileSize = 64 * 1024;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The text before the first blank; a line without a blank gives nothing.
std::string textBeforeBlank(const std::string& line) {
    const auto blank = line.find(' ');
    return blank == std::string::npos ? std::string() : line.substr(0, blank);
}

void applyLine(const std::vector<std::string>& lines, int index, std::string& dir) {
    if (static_cast<std::size_t>(index) >= lines.size()) return;
    std::string value = textBeforeBlank(lines[static_cast<std::size_t>(index)]);
    if (!value.empty()) dir = std::move(value);
}

}  // namespace

SmsDirectories defaultSmsDirectories(const std::string& programDir) {
    return {joinPath(programDir, "sms/delay"), joinPath(programDir, "sms/receipt")};
}

void applySmsImportText(const std::string& text, SmsDirectories& dirs) {
    const std::vector<std::string> lines = splitLines(text);
    applyLine(lines, DelayLineIndex, dirs.delay);
    applyLine(lines, ReceiptLineIndex, dirs.receipt);
}

std::string smsImportPath(const std::string& programDir) {
    return joinPath(programDir, "sms-imp.txt");
}

SmsDirectories loadSmsDirectories(const std::string& programDir) {
    SmsDirectories dirs = defaultSmsDirectories(programDir);
    Bytes data;
    if (readUpTo(smsImportPath(programDir), MaxImportFileSize, data))
        applySmsImportText(std::string(data.begin(), data.end()), dirs);
    return dirs;
}
