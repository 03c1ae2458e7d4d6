/*
 * Builds the text of a signal-log entry and appends it to the log. The old file is read, the entry
 * is added as text-mode bytes, and the whole log is written back atomically. absolutePath gives
 * the full path that a caller can report after saving.
 */
#include "signal_log.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

#include "encodings.h"
#include "safe_file.h"

const char* const SignalLogPath = "Data/signalog.txt";

namespace {

// Ten rows of ten samples cover the 100 samples of the short-term record, and each row is labelled
// 30 minutes after the one before.
constexpr int Rows = 10;
constexpr int SamplesPerRow = 10;
constexpr int RowMinutes = 30;
// Larger than any signal log a person keeps; a longer file is not a log.
constexpr std::size_t LargestLog = 64u * 1024u * 1024u;

}  // namespace

std::string signalLogText(const SignalLogEntry& e) {
    using encodings::formatText;
    std::string text = "\n\n*****************************************\n";
    text += "ID: " + e.loggerId + " \n";
    text += "Location: " + e.location + " \n";
    text += formatText("Date & Time Saved: %02d/%02d/%02d  %02d:%02d\n\n", e.savedAt.day, e.savedAt.month,
                       e.savedAt.year, e.savedAt.hour, e.savedAt.minute);
    text += e.caption;
    // An entry without samples ends at the caption.
    if (!e.samples) return text;
    for (int row = 0; row < Rows; ++row) {
        const int minutes = row * RowMinutes;
        // For example, row 3 gives 90 minutes, printed as "01:30  ".
        text += formatText("\n%02d:%02d  ", minutes / 60, minutes % 60);
        for (int k = 0; k < SamplesPerRow; ++k)
            text += formatText("%02d ", (*e.samples)[static_cast<std::size_t>(row * SamplesPerRow + k)]);
    }
    return text;
}

FileStatus appendSignalLog(const std::string& path, const SignalLogEntry& entry) {
    Bytes bytes;
    if (isRegularFile(path)) {
        // A missing file starts an empty log; any failure of the read is returned before anything
        // is written.
        FileStatus read = readUpTo(path, LargestLog, bytes);
        if (!read) return read;
    }
    const Bytes added = textModeBytes(signalLogText(entry));
    bytes.insert(bytes.end(), added.begin(), added.end());
    return writeFileAtomically(path, bytes);
}

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char buffer[PATH_MAX];
    // If the working directory can't be found, the relative path is returned unchanged.
    if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
    return joinPath(buffer, path);
}
