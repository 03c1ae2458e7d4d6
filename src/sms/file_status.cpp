#include "file_status.h"

#include <cstring>

FileStatus FileStatus::fromErrno(std::string path, int error) {
    return failure(std::move(path), std::strerror(error));
}

std::string writeFailureMessage(const FileStatus& status) {
    return "Could not write " + status.path + ": " + status.reason;
}

std::string readFailureMessage(const FileStatus& status) {
    return "Could not read " + status.path + ": " + status.reason;
}
