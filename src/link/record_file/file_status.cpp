/*
 * Builds failures from errno values and turns a status into a message naming the action and the
 * file.
 */
#include "file_status.h"

#include "entry_checks.h"

#include <cerrno>
#include <cstring>

FileStatus FileStatus::fromErrno(std::string path, int error, Action action) {
    // The errno value is kept as well as its text, so missing() can tell a nonexistent file from
    // other failures.
    FileStatus status = failure(std::move(path), std::strerror(error), action);
    status.errorNumber = error;
    return status;
}

bool FileStatus::missing() const { return !ok && errorNumber == ENOENT; }

std::string failureMessage(const FileStatus& status) {
    // Any action other than Read, Delete or Lock is worded "write".
    const char* verb = status.action == FileStatus::Action::Read     ? "read"
                       : status.action == FileStatus::Action::Delete ? "delete"
                       : status.action == FileStatus::Action::Lock   ? "lock"
                                                                     : "write";
    return std::string("Could not ") + verb + " " + printableText(status.path) + ": " + status.reason;
}
