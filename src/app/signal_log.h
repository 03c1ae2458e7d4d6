#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "calendar_time.h"
#include "file_status.h"

// The signal log the dial-back dialog appends to: "Data/signalog.txt" below
// the working directory, in text mode (CR LF line ends), read by people and
// by the host program's tools.
struct SignalLogEntry {
    std::string loggerId;
    std::string location;
    CalendarTime savedAt;  // the PC's local time
    std::string caption;   // the caption of the dialog's save button
    // The 100 samples of the short-term record, when the logger holds one.
    std::optional<std::array<std::uint8_t, 100>> samples;
};

// The relative path of the log.
extern const char* const SignalLogPath;

// The entry as it is appended (before the text-mode line ends).
std::string signalLogText(const SignalLogEntry& entry);

// Appends the entry to the file at `path`, creating the file (not the folder)
// when it is missing. The old contents and the entry are written to a new file
// that replaces the old one, so a failure leaves the old log whole.
FileStatus appendSignalLog(const std::string& path, const SignalLogEntry& entry);

// The absolute form of a path relative to the working directory.
std::string absolutePath(const std::string& path);
