#include "archive_reader.h"

#include "safe_file.h"

bool ArchiveReader::ReadArchive(const std::string& path) {
    Bytes data;
    lastRead_ = readUpTo(path, FmsRecord::Size, data);
    if (!lastRead_) return false;
    record_.assign(data.data(), data.size());
    if (data.size() < FmsRecord::Size)
        lastRead_ = FileStatus::failure(path, "file is shorter than " + std::to_string(FmsRecord::Size) + " bytes",
                                        FileStatus::Action::Read);
    return true;
}
