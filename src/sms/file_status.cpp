/*
 * Builds failure outcomes from errno values and turns any failure into one message for the user,
 * naming the action, the file and the reason.
 */
#include "file_status.h"

#include <cstring>

FileStatus FileStatus::fromErrno(std::string path, int error, Action action) {
    return failure(std::move(path), std::strerror(error), action);
}

std::string failureMessage(const FileStatus& status) {
    // Any action other than Read or Delete, Lock included, is reported with the verb "write".
    const char* verb = status.action == FileStatus::Action::Read     ? "read"
                       : status.action == FileStatus::Action::Delete ? "delete"
                                                                     : "write";
    return std::string("Could not ") + verb + " " + status.path + ": " + status.reason;
}
