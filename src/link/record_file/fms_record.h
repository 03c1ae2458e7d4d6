#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "file_status.h"

class LoggerSetup;

// The 380-byte record file that the SMS host program keeps for every SMS
// logger (archive files share the layout). Bytes the tool does not interpret
// are carried through unchanged; multi-byte values are little-endian.
class FmsRecord {
public:
    static constexpr std::size_t Size = 380;
    static constexpr std::size_t TelephoneOffset = 49;
    static constexpr std::size_t TelephoneMaxLength = 113;
    static constexpr std::size_t MarkerOffset = 162;
    static constexpr std::size_t NumberOffset = 163;
    static constexpr std::size_t SetupOffset = 188;
    static constexpr int SetupLines = 16;
    static constexpr int PayloadFirstByte = 2;
    static constexpr int PayloadBytes = 12;

    static constexpr std::uint8_t NoPendingMarker = 0x20;
    static constexpr std::uint8_t PendingMarker = 0x01;

    using Image = std::array<std::uint8_t, Size>;

    // A new record is all zero bytes until a file is read into it.
    FmsRecord() { bytes_.fill(0); }

    // Reads the file's 380 bytes. A missing, unreadable or non-regular file, and
    // one of any other size (named in the failure), is a failure and leaves the
    // record as it was: bytes past 380 would be lost by the next write.
    FileStatus readFile(const std::string& path);
    // Replaces the file with the 380 bytes without ever leaving it torn.
    FileStatus writeFile(const std::string& path) const;

    // Fills the record from raw bytes (at most 380 are taken); returns how many.
    std::size_t assign(const std::uint8_t* data, std::size_t size);

    // 0 when the marker byte is a blank, else the 16-bit number at offset 163.
    unsigned pendingNumber() const;
    void setPendingMarker(unsigned number);
    void clearPendingMarker();

    // The logger's SMS telephone number, ended by a zero byte or by the end of
    // its 113-byte field, whichever comes first.
    std::string telephoneNumber() const;

    // Payload byte `byte` (2..13) of setup line `line` (0..15).
    std::uint8_t setupByte(int line, int byte) const;
    void setSetupByte(int line, int byte, std::uint8_t value);
    // The twelve payload bytes of a line as lower-case hex pairs.
    std::string setupLineHex(int line) const;

    // Copies lines 0..15, bytes 2..13, between the record and a setup image.
    void storeSetup(const LoggerSetup& setup);
    void loadSetupInto(LoggerSetup& setup) const;

    const Image& bytes() const { return bytes_; }
    std::vector<std::uint8_t> fileBytes() const { return {bytes_.begin(), bytes_.end()}; }
    std::uint8_t at(std::size_t offset) const { return bytes_.at(offset); }

private:
    static std::size_t setupOffset(int line, int byte);

    Image bytes_;
};
