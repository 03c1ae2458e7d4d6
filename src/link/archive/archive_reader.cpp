#include "archive_reader.h"

#include "safe_file.h"

bool ArchiveReader::ReadArchive(const std::string& path) {
    Bytes data;
    if (!readUpTo(path, FmsRecord::Size, data)) return false;
    record_.assign(data.data(), data.size());
    return true;
}
