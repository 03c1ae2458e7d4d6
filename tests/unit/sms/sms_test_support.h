#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// A fresh directory under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "smstest-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        path_ = made != nullptr ? made : "";
        // Open to every user so that a test may run a step as an unprivileged user.
        ::chmod(path_.c_str(), 0777);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Creates a subdirectory (and its parents) open to every user.
    std::string makeDir(const std::string& name) const {
        const std::string dir = *this / name;
        std::filesystem::create_directories(dir);
        for (std::filesystem::path p = dir; p.string().size() > path_.size(); p = p.parent_path())
            ::chmod(p.c_str(), 0777);
        return dir;
    }

private:
    std::string path_;
};

// The folders of an SMS-mode run in a fresh temporary folder: the program
// folder with its sms/delay and sms/receipt folders, the data folder and the
// place of the 380-byte record file in a folder of its own (the test writes
// the record). A run of the front end also needs the directory file (`-V`).
struct SmsFolders {
    TempDir root;
    const std::string prog = root.makeDir("prog");
    const std::string data = root.makeDir("data");
    const std::string delay = root.makeDir("prog/sms/delay");
    const std::string receipt = root.makeDir("prog/sms/receipt");
    const std::string recordPath = root.makeDir("rec") + "/logger.fms";

    // Writes the directory file naming the program and data folders; its path.
    std::string writeDirectoryFile() const {
        const std::string path = root / "dirs.txt";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "EXEC_DIR=" << prog << "\nDATA_DIR=" << data << "\n";
        return path;
    }
};

inline std::vector<std::uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::string readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A recognisable 380-byte record: every byte differs from its neighbours.
inline std::vector<std::uint8_t> patternRecord(std::uint8_t seed = 7) {
    std::vector<std::uint8_t> bytes(380);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

// The telephone number the test records carry.
inline const std::string Telephone = "447700900123";

// Sets the pending marker and the two bytes after it (offsets 162..164).
inline std::vector<std::uint8_t> withMarker(std::vector<std::uint8_t> bytes, std::uint8_t a, std::uint8_t b,
                                            std::uint8_t c) {
    bytes[162] = a;
    bytes[163] = b;
    bytes[164] = c;
    return bytes;
}

// A pattern record with the test telephone number and a pending marker; a
// marker of 0x20 (no pending setup) has blanks in place of the number.
inline std::vector<std::uint8_t> markedRecord(std::uint8_t seed, std::uint8_t marker, unsigned number) {
    auto bytes = patternRecord(seed);
    std::copy(Telephone.begin(), Telephone.end(), bytes.begin() + 49);
    bytes[49 + Telephone.size()] = 0;
    if (marker == 0x20) return withMarker(std::move(bytes), 0x20, 0x20, 0x20);
    return withMarker(std::move(bytes), marker, static_cast<std::uint8_t>(number & 0xFF),
                      static_cast<std::uint8_t>(number >> 8));
}

// A single-channel logger "NW0001" with firmware 0x400 in the record layout,
// with the test telephone number and the given marker and number; its clock
// reads 14:05 on 03/11/2004 and logging started 08:30 on 01/11/2004.
inline std::vector<std::uint8_t> singleChannelRecord(std::uint8_t marker, unsigned number) {
    std::vector<std::uint8_t> bytes(380, 0);
    std::copy(Telephone.begin(), Telephone.end(), bytes.begin() + 49);
    bytes[162] = marker;
    bytes[163] = marker == 0x20 ? 0x20 : static_cast<std::uint8_t>(number & 0xFF);
    bytes[164] = marker == 0x20 ? 0x20 : static_cast<std::uint8_t>(number >> 8);
    const auto at = [&bytes](int line, int byte) -> std::uint8_t& {
        return bytes[static_cast<std::size_t>(188 + 12 * line + byte - 2)];
    };
    at(1, 2) = 'N';
    at(1, 3) = 'W';
    at(1, 5) = 0x01;
    at(4, 4) = 0x10;
    at(7, 11) = 0x04;
    const std::uint8_t clock[] = {5, 14, 0, 3, 11, 4};  // line 0 bytes 2..7
    for (int i = 0; i < 6; ++i) at(0, 2 + i) = clock[i];
    const std::uint8_t start[] = {30, 8, 1, 11, 4};  // line 12 bytes 2..6
    for (int i = 0; i < 5; ++i) at(12, 2 + i) = start[i];
    return bytes;
}

// `record` made the record file of a multi-channel logger with a pressure
// controller (mode 2) whose current channel was the controller, so the record
// is the controller's: flow averaging 02:30, control on, manual.
inline std::vector<std::uint8_t> controllerRecord(std::vector<std::uint8_t> record) {
    const auto put = [&record](int line, int byte, std::initializer_list<std::uint8_t> values) {
        std::copy(values.begin(), values.end(), record.begin() + 188 + 12 * line + byte - 2);
    };
    put(4, 4, {23, 0x01});   // multi-channel family, channel 0 fitted
    put(2, 13, {0x01});
    put(5, 2, {255, 254});   // controller mode 2
    put(2, 9, {3});          // current channel: the controller
    put(0, 11, {15, 0x00});  // flow averaging 15 x 10 min; control on, manual
    return record;
}

// The names in a directory, to show that no temporary file was left behind.
inline std::vector<std::string> directoryNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs a step as the unprivileged user "nobody" in a child process, so that
// file permissions hold even when the tests run as root. Returns the step's result.
inline bool runUnprivileged(const std::function<bool()>& step) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lets no write make a file longer than `limit` bytes while it lives: the
// closest stand-in for a full disk that needs no special file system.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
