#pragma once

#include <string>

#include "fms_record.h"

// The stored setup of archive mode: an archive file in the record-file layout.
class ArchiveReader {
public:
    ArchiveReader(std::string archivePath, std::string dataDir, std::string programDir)
        : archivePath_(std::move(archivePath)),
          dataDir_(std::move(dataDir)),
          programDir_(std::move(programDir)) {}
    virtual ~ArchiveReader() = default;

    // Reads the file's 380 bytes into the record; false when the file cannot
    // be read or has any other size (named in `lastRead()`), leaving the
    // record as it was: a part of a longer file would pass for the whole.
    bool ReadArchive(const std::string& path);
    const FileStatus& lastRead() const { return lastRead_; }

    const std::string& archivePath() const { return archivePath_; }
    const std::string& dataDir() const { return dataDir_; }
    const std::string& programDir() const { return programDir_; }
    const FmsRecord& record() const { return record_; }

private:
    std::string archivePath_;
    std::string dataDir_;
    std::string programDir_;
    FmsRecord record_;
    FileStatus lastRead_;
};
