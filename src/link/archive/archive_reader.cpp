/*
 * Reads the archive into the record and keeps the read's status.
 */
#include "archive_reader.h"

bool ArchiveReader::ReadArchive(const std::string& path) {
    lastRead_ = record_.readFile(path);
    return static_cast<bool>(lastRead_);
}
