/*
 * Wraps a fixed 380-byte image. Whole-file reads accept only files of exactly that size, writes
 * replace the file through an atomic write, and accessors work on fields at fixed offsets. The
 * setup area packs 16 lines of 12 payload bytes from offset 188 to the end, and storeSetup and
 * loadSetupInto copy it to and from a LoggerSetup.
 */
#include "fms_record.h"

#include <cstdio>

#include "logger_setup.h"
#include "safe_file.h"

FileStatus FmsRecord::readFile(const std::string& path) {
    Bytes data;
    // One byte more than a record tells a record from a longer file.
    FileStatus status = readUpTo(path, Size + 1, data);
    // A successful read of the wrong length is still a failure. When regularFileSize gives no
    // size, the message says "another number of" instead of a count.
    if (status && data.size() != Size) {
        const auto size = regularFileSize(path);
        return FileStatus::failure(path,
                                   "the file has " + (size ? std::to_string(*size) : std::string("another number of")) +
                                       " bytes; a record file has exactly " + std::to_string(Size),
                                   FileStatus::Action::Read);
    }
    // assign runs only after the length check, so a failed read leaves bytes_ untouched.
    if (status) assign(data.data(), data.size());
    return status;
}

FileStatus FmsRecord::writeFile(const std::string& path) const {
    return writeFileAtomically(path, fileBytes());
}

std::size_t FmsRecord::assign(const std::uint8_t* data, std::size_t size) {
    // Shorter input leaves the bytes past it as they were.
    const std::size_t n = size < Size ? size : Size;
    for (std::size_t i = 0; i < n; ++i) bytes_[i] = data[i];
    return n;
}

unsigned FmsRecord::pendingNumber() const {
    if (bytes_[MarkerOffset] == NoPendingMarker) return 0;
    // Low byte first: 0x34 at offset 163 and 0x12 at offset 164 give 0x1234.
    return bytes_[NumberOffset] | (bytes_[NumberOffset + 1] << 8);
}

void FmsRecord::setPendingMarker(unsigned number) {
    bytes_[MarkerOffset] = PendingMarker;
    // Only the low 16 bits are kept: 0x12345 is stored as 0x2345.
    bytes_[NumberOffset] = static_cast<std::uint8_t>(number & 0xFF);
    bytes_[NumberOffset + 1] = static_cast<std::uint8_t>((number >> 8) & 0xFF);
}

void FmsRecord::clearPendingMarker() {
    bytes_[MarkerOffset] = NoPendingMarker;
    // The number bytes are reset to the blank 0x20 as well, not to zero.
    bytes_[NumberOffset] = NoPendingMarker;
    bytes_[NumberOffset + 1] = NoPendingMarker;
}

std::string FmsRecord::telephoneNumber() const {
    std::string number;
    // The loop stops at a zero byte or after 113 bytes.
    for (std::size_t i = 0; i < TelephoneMaxLength && bytes_[TelephoneOffset + i] != 0; ++i)
        number += static_cast<char>(bytes_[TelephoneOffset + i]);
    return number;
}

std::size_t FmsRecord::setupOffset(int line, int byte) {
    return SetupOffset + static_cast<std::size_t>(PayloadBytes * line + (byte - PayloadFirstByte));
}

std::uint8_t FmsRecord::setupByte(int line, int byte) const {
    // at() throws std::out_of_range for a line or byte outside the ranges, because the offset then
    // falls outside the 380 bytes.
    return bytes_.at(setupOffset(line, byte));
}

void FmsRecord::setSetupByte(int line, int byte, std::uint8_t value) {
    bytes_.at(setupOffset(line, byte)) = value;
}

std::string FmsRecord::setupLineHex(int line) const {
    std::string hex;
    char pair[3];
    for (int byte = PayloadFirstByte; byte < PayloadFirstByte + PayloadBytes; ++byte) {
        // Two lower-case digits per byte give 24 characters for a line.
        std::snprintf(pair, sizeof pair, "%02x", setupByte(line, byte));
        hex += pair;
    }
    return hex;
}

void FmsRecord::storeSetup(const LoggerSetup& setup) {
    // Only bytes 2..13 of each line are stored; the other bytes of a LoggerSetup line have no
    // place in the record.
    for (int line = 0; line < SetupLines; ++line)
        for (int byte = PayloadFirstByte; byte < PayloadFirstByte + PayloadBytes; ++byte)
            setSetupByte(line, byte, setup.byteAt(line, byte));
}

void FmsRecord::loadSetupInto(LoggerSetup& setup) const {
    for (int line = 0; line < SetupLines; ++line)
        for (int byte = PayloadFirstByte; byte < PayloadFirstByte + PayloadBytes; ++byte)
            setup.setByte(line, byte, setupByte(line, byte));
}
