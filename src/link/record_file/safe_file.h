#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "file_status.h"

// File access for the files that the SMS host program and the viewer read.
// A file is never written in place: the bytes go to a new file beside it,
// are flushed to disk and then renamed over the old name, so a full disk, a
// read-only directory or a crash leaves the old file whole. A symbolic link
// is followed, so the file it names is replaced and the link stays; the new
// file gets the old one's permission bits and owner. A write-protected file
// (no write bit, or not writable by this user) and a file whose owner could
// not be kept are refused, never replaced, and so is a file with hard links
// (more than one name), whose other names would keep the old bytes.

using Bytes = std::vector<std::uint8_t>;

FileStatus writeFileAtomically(const std::string& path, const Bytes& bytes);

// The two halves of an atomic write, so that several files can be written
// in full before any of them replaces its old version. A staged file that is
// neither committed nor discarded is discarded when it goes.
class StagedFile {
public:
    explicit StagedFile(std::string path) : path_(std::move(path)) {}
    ~StagedFile() { discard(); }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes the bytes to a new file beside the target and flushes it.
    FileStatus stage(const Bytes& bytes);
    // Renames the staged file over the target.
    FileStatus commit();
    void discard();

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string target_;  // path_ with its symbolic links resolved
    std::string tempPath_;
};

Bytes textModeBytes(const std::string& text);

// Text written the way a Windows text-mode write stores it: every "\n" becomes
// carriage return and line feed. Nothing else is changed.
std::string toTextMode(const std::string& text);
FileStatus writeTextFile(const std::string& path, const std::string& text);

// Reads up to `size` bytes of a regular file into `out` (resized to what was
// read). A file that is missing, unreadable or not a regular file is a failure
// and `out` is untouched.
FileStatus readUpTo(const std::string& path, std::size_t size, Bytes& out);

// Removes a file; a file that does not exist is no error.
FileStatus removeIfPresent(const std::string& path);

bool isRegularFile(const std::string& path);
// The size of a regular file, nothing when it cannot be found.
std::optional<std::uint64_t> regularFileSize(const std::string& path);

// Joins two path parts with the platform separator.
std::string joinPath(const std::string& dir, const std::string& name);
