#pragma once

#include <string>

// The outcome of one file operation: success, or the file that failed and why,
// so that a caller can tell the user which file could not be read or written.
struct FileStatus {
    bool ok = true;
    std::string path;
    std::string reason;

    static FileStatus success() { return {}; }
    static FileStatus failure(std::string path, std::string reason) {
        return {false, std::move(path), std::move(reason)};
    }
    // A failure described by an errno value.
    static FileStatus fromErrno(std::string path, int error);

    explicit operator bool() const { return ok; }
};

// "Could not write <path>: <reason>" and its read counterpart, for the user.
std::string writeFailureMessage(const FileStatus& status);
std::string readFailureMessage(const FileStatus& status);
