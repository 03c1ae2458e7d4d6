#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The traffic log behind the debug window: one line per command written and per
// reply read, newest first, at most 200 lines, each with a kind that gives its
// colour. The window (Qt) only draws what this holds; the link threads add lines
// from their own thread, so every operation here is safe from any thread.

// What a line says about its transfer; any other value is shown like Good.
struct DebugLineKind {
    enum : int {
        Good = 0,     // sent, or a good reply
        Failed = 1,   // the transfer failed
        Matched = 2,  // a good reply in the modem dialogue
    };
};

struct DebugLine {
    std::string text;
    int kind = DebugLineKind::Good;
};

// The colour of a line kind as a COLORREF (0x00BBGGRR): red for Failed, blue for
// Matched, black for anything else.
std::uint32_t debugLineColour(int kind);

// Local time as "%H:%M %d/%m/%y", the time stamp of the line store.
std::string debugTimeStamp(std::time_t when);

// Line-store operations on text files written with CR LF line ends. Every file is
// written to a new name beside it and renamed into place, so a failure leaves the
// old file whole and no temporary file behind. Line numbers count from 1.

// Line n of the file without its line end; nothing when the file cannot be read
// or has fewer lines.
std::optional<std::string> ReadLine(const std::string& file, int n);

// Puts text in place of line n, keeping every other line. A file shorter than n
// lines gets empty lines up to n. Fails when the file cannot be read or written,
// or when the text holds a line break (it would split into two lines).
bool ReplaceLine(const std::string& file, const std::string& text, int n);

// ReplaceLine with the time stamp of `when`.
bool StampLine(const std::string& file, int n, std::time_t when);

// Writes each text of the list as one line (created or replaced).
bool WriteList(const std::string& path, const std::vector<std::string>& list);

class DebugLog {
public:
    static constexpr std::size_t MaxLines = 200;
    static constexpr const char* DefaultSavePath = "debug.txt";

    // `settingsFile` is the line store that remembers the last Save As ("setup.obj"
    // in the working directory): line 1 its time stamp, line 2 its path. The save
    // path starts as "debug.txt" and becomes line 2 of that file when there is one.
    explicit DebugLog(std::string settingsFile = "setup.obj");

    // Adds a line at the top, pushing out the oldest beyond 200; nothing while paused.
    void addLine(const std::string& text, int kind);

    void setPaused(bool paused);
    bool isPaused() const;

    // Releases pause and removes every line.
    void clear();

    // The lines, newest first.
    std::vector<DebugLine> lines() const;

    // Called after every change of the lines or of pause, on the thread that made
    // it and outside the lock, so a window can schedule a repaint.
    void setOnChange(std::function<void()> onChange);

    std::string savePath() const;

    // Writes every line, top to bottom, to the save path. False when it failed.
    bool save() const;

    struct SaveAsResult {
        bool written = false;       // the lines reached the chosen file
        bool pathRecorded = false;  // the line store now names it
    };

    // Writes every line to `path`; once written, `path` becomes the save path and the
    // line store gets the time stamp of `now` on line 1 and `path` on line 2. A line
    // store that is missing or cannot be rewritten leaves the path unrecorded.
    SaveAsResult saveAs(const std::string& path, std::time_t now);

private:
    void notifyChange() const;

    const std::string settingsFile_;
    mutable std::mutex mutex_;
    std::deque<DebugLine> lines_;
    bool paused_ = false;
    std::string savePath_ = DefaultSavePath;
    std::function<void()> onChange_;
};
