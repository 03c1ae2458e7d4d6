#include "debug_log.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t Red = 0x0000FF;
constexpr std::uint32_t Blue = 0xFF0000;
constexpr std::uint32_t Black = 0x000000;

// The debug log and the line store are text files as the other programs of the
// system read them: each line ends with carriage return and line feed, and a line
// feed inside a line gets its carriage return too.
std::string textModeBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        for (char c : line) {
            if (c == '\n') bytes += '\r';
            bytes += c;
        }
        bytes += "\r\n";
    }
    return bytes;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A fresh file beside `path` that no one else holds: created exclusively and never
// through a link, so a name planted in the directory cannot redirect the write.
int createTemporaryBeside(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + ".tmp";
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Replaces the file at `path` by `bytes` as one step: the old file stays whole
// until the new one is complete on disk.
bool replaceFileWith(const std::string& path, const std::string& bytes) {
    std::string tempPath;
    int fd = createTemporaryBeside(path, tempPath);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tempPath.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tempPath.c_str());
    return ok;
}

// Every line of a text file without its line end; nothing when it cannot be read.
std::optional<std::vector<std::string>> readLines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (in.bad()) return std::nullopt;
    return lines;
}

}  // namespace

std::uint32_t debugLineColour(int kind) {
    switch (kind) {
        case DebugLineKind::Failed: return Red;
        case DebugLineKind::Matched: return Blue;
        default: return Black;
    }
}

std::string debugTimeStamp(std::time_t when) {
    std::tm local{};
    if (::localtime_r(&when, &local) == nullptr) return std::string();
    char text[32];
    std::size_t n = std::strftime(text, sizeof text, "%H:%M %d/%m/%y", &local);
    return std::string(text, n);
}

std::optional<std::string> ReadLine(const std::string& file, int n) {
    if (n < 1) return std::nullopt;
    auto lines = readLines(file);
    if (!lines || lines->size() < static_cast<std::size_t>(n)) return std::nullopt;
    return (*lines)[static_cast<std::size_t>(n) - 1];
}

bool ReplaceLine(const std::string& file, const std::string& text, int n) {
    if (n < 1 || text.find_first_of("\r\n") != std::string::npos) return false;
    auto lines = readLines(file);
    if (!lines) return false;
    const auto index = static_cast<std::size_t>(n) - 1;
    if (lines->size() <= index) lines->resize(index + 1);
    (*lines)[index] = text;
    return replaceFileWith(file, textModeBytes(*lines));
}

bool StampLine(const std::string& file, int n, std::time_t when) {
    return ReplaceLine(file, debugTimeStamp(when), n);
}

bool WriteList(const std::string& path, const std::vector<std::string>& list) {
    return replaceFileWith(path, textModeBytes(list));
}

DebugLog::DebugLog(std::string settingsFile) : settingsFile_(std::move(settingsFile)) {
    auto remembered = ReadLine(settingsFile_, 2);
    if (remembered && !remembered->empty()) savePath_ = *remembered;
}

void DebugLog::addLine(const std::string& text, int kind) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (paused_) return;
        if (lines_.size() >= MaxLines) lines_.pop_back();
        lines_.push_front(DebugLine{text, kind});
    }
    notifyChange();
}

void DebugLog::setPaused(bool paused) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        paused_ = paused;
    }
    notifyChange();
}

bool DebugLog::isPaused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paused_;
}

void DebugLog::clear() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        paused_ = false;
        lines_.clear();
    }
    notifyChange();
}

std::vector<DebugLine> DebugLog::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<DebugLine>(lines_.begin(), lines_.end());
}

void DebugLog::setOnChange(std::function<void()> onChange) {
    std::lock_guard<std::mutex> lock(mutex_);
    onChange_ = std::move(onChange);
}

std::string DebugLog::savePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return savePath_;
}

bool DebugLog::save() const {
    std::vector<std::string> texts;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        path = savePath_;
        for (const DebugLine& line : lines_) texts.push_back(line.text);
    }
    return WriteList(path, texts);
}

DebugLog::SaveAsResult DebugLog::saveAs(const std::string& path, std::time_t now) {
    std::vector<std::string> texts;
    for (const DebugLine& line : lines()) texts.push_back(line.text);
    SaveAsResult result;
    result.written = WriteList(path, texts);
    if (!result.written) return result;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        savePath_ = path;
    }
    result.pathRecorded = StampLine(settingsFile_, 1, now) && ReplaceLine(settingsFile_, path, 2);
    return result;
}

void DebugLog::notifyChange() const {
    std::function<void()> onChange;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        onChange = onChange_;
    }
    if (onChange) onChange();
}
