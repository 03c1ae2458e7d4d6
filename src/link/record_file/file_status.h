#pragma once

#include <string>

// The outcome of one file operation: success, or the file that failed and why,
// so that a caller can tell the user which file could not be read or written.
struct FileStatus {
    enum class Action { Read, Write, Delete, Lock };

    bool ok = true;
    std::string path;
    std::string reason;
    Action action = Action::Write;
    int errorNumber = 0;  // the errno of a failed call, 0 for other failures

    static FileStatus success() { return {}; }
    static FileStatus failure(std::string path, std::string reason, Action action = Action::Write) {
        return {false, std::move(path), std::move(reason), action};
    }
    // A failure described by an errno value.
    static FileStatus fromErrno(std::string path, int error, Action action = Action::Write);
    bool missing() const;  // failed because the file does not exist

    explicit operator bool() const { return ok; }
};

// "Could not write <path>: <reason>" (or read, or delete), for the user.
std::string failureMessage(const FileStatus& status);
