#include "debug_log.h"

#include <fstream>
#include <utility>

#include "safe_file.h"

namespace {

// Red sits in the low byte and blue in the high byte of these values.
constexpr std::uint32_t Red = 0x0000FF;
constexpr std::uint32_t Blue = 0xFF0000;
constexpr std::uint32_t Black = 0x000000;

// The debug log and the line store are text files as the other programs of the
// system read them: each line ends with carriage return and line feed, and a line
// feed inside a line gets its carriage return too. The old file stays whole until
// the new one is complete on disk.
bool replaceFileWith(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return static_cast<bool>(writeTextFile(path, text));
}

// Every line of a text file without its line end; nothing when it cannot be read.
std::optional<std::vector<std::string>> readLines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    // A last line without a line end is still kept, and a CR before LF is dropped.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // The check is `bad` and not `fail`, since getline sets failbit when it reaches the end of the
    // file.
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
    // A time that cannot be converted gives an empty stamp; otherwise the stamp is hours:minutes
    // day/month/two-digit year.
    if (::localtime_r(&when, &local) == nullptr) return std::string();
    char text[32];
    std::size_t n = std::strftime(text, sizeof text, "%H:%M %d/%m/%y", &local);
    return std::string(text, n);
}

std::optional<std::string> ReadLine(const std::string& file, int n) {
    if (n < 1) return std::nullopt;
    auto lines = readLines(file);
    // n counts from 1, so n = 1 gives the first line; a file with fewer than n lines gives
    // nothing.
    if (!lines || lines->size() < static_cast<std::size_t>(n)) return std::nullopt;
    return (*lines)[static_cast<std::size_t>(n) - 1];
}

bool ReplaceLine(const std::string& file, const std::string& text, int n) {
    // A line end inside the text would become two lines on the next read, so such text is refused.
    if (n < 1 || text.find_first_of("\r\n") != std::string::npos) return false;
    auto lines = readLines(file);
    if (!lines) return false;
    const auto index = static_cast<std::size_t>(n) - 1;
    if (lines->size() <= index) lines->resize(index + 1);
    (*lines)[index] = text;
    return replaceFileWith(file, *lines);
}

bool StampLine(const std::string& file, int n, std::time_t when) {
    return ReplaceLine(file, debugTimeStamp(when), n);
}

bool WriteList(const std::string& path, const std::vector<std::string>& list) {
    return replaceFileWith(path, list);
}

DebugLog::DebugLog(std::string settingsFile) : settingsFile_(std::move(settingsFile)) {
    auto remembered = ReadLine(settingsFile_, 2);
    if (remembered && !remembered->empty()) savePath_ = *remembered;
}

void DebugLog::addLine(const std::string& text, int kind) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // While paused, new lines are dropped and no change is signalled.
        if (paused_) return;
        // At MaxLines the oldest line, at the back, goes before the new one is put at the front.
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
        // Clearing also ends a pause.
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
        // The path and texts are copied under the lock; the file is then written without holding
        // it.
        path = savePath_;
        for (const DebugLine& line : lines_) texts.push_back(line.text);
    }
    return WriteList(path, texts);
}

DebugLog::SaveAsResult DebugLog::saveAs(const std::string& path, std::time_t now) {
    std::vector<std::string> texts;
    // `lines()` takes the lock itself, so the lock is not held while writing.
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
        // The callback is copied under the lock and called outside it, so it can call back into
        // DebugLog without deadlocking.
        onChange = onChange_;
    }
    if (onChange) onChange();
}
