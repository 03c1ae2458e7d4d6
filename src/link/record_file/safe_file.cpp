#include "safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and returns the errno of a failed close, 0 otherwise.
    int close() {
        if (fd_ < 0) return 0;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates a new, unused file beside `path`; the umask applies as to any new file.
// Returns the descriptor, or -1 with errno set.
int createTemporaryBeside(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

int writeAll(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Where a write to `path` must go: the file a symbolic link names, so that the
// link stays a link. A path that does not exist yet is created as given.
FileStatus resolveTarget(const std::string& path, std::string& target) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved != nullptr) {
        target = resolved;
        std::free(resolved);
        return FileStatus::success();
    }
    const int error = errno;
    struct stat st {};
    if (error == ENOENT && ::lstat(path.c_str(), &st) != 0) {
        target = path;
        return FileStatus::success();
    }
    if (error == ENOENT) return FileStatus::failure(path, "the symbolic link names no file");
    return FileStatus::fromErrno(path, error);
}

// The new file takes the old one's permission bits and owner; an old file that
// is write-protected, or whose owner this user cannot give the new one, is
// refused rather than replaced.
FileStatus keepModeAndOwner(const std::string& path, const std::string& target, int fd) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        if (errno == ENOENT) return FileStatus::success();
        return FileStatus::fromErrno(path, errno);
    }
    if (!S_ISREG(old.st_mode)) return FileStatus::failure(path, "not a regular file");
    if ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        return FileStatus::failure(path, "the file is write-protected; it was left as it is");
    // A new file renamed over one name would leave the other names with the
    // old bytes, and writing in place could tear the file for its readers.
    if (old.st_nlink > 1)
        return FileStatus::failure(path, "the file has " + std::to_string(old.st_nlink - 1) +
                                             " other name(s) (hard links) that would keep the old bytes; it was left as it is");
    struct stat made {};
    if (::fstat(fd, &made) != 0) return FileStatus::fromErrno(path, errno);
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return FileStatus::failure(path, "it belongs to another user (uid " + std::to_string(old.st_uid) +
                                             ", gid " + std::to_string(old.st_gid) +
                                             ") and replacing it would change its owner");
    if (::fchmod(fd, old.st_mode & 07777) != 0) return FileStatus::fromErrno(path, errno);
    return FileStatus::success();
}

// Makes the rename itself durable; a directory that cannot be synced changes nothing.
void syncDirectory(const std::string& dir) {
    FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

FileStatus readRegularFile(const std::string& path, std::size_t size, Bytes& out) {
    // Non-blocking so that a FIFO in the record's place cannot hang the thread.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return FileStatus::fromErrno(path, errno, FileStatus::Action::Read);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return FileStatus::fromErrno(path, errno, FileStatus::Action::Read);
    if (!S_ISREG(st.st_mode)) return FileStatus::failure(path, "not a regular file", FileStatus::Action::Read);
    Bytes buffer(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd.get(), buffer.data() + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileStatus::fromErrno(path, errno, FileStatus::Action::Read);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    buffer.resize(done);
    out = std::move(buffer);
    return FileStatus::success();
}

}  // namespace

FileStatus writeFileAtomically(const std::string& path, const Bytes& bytes) {
    StagedFile file(path);
    FileStatus status = file.stage(bytes);
    return status ? file.commit() : status;
}

FileStatus StagedFile::stage(const Bytes& bytes) {
    discard();
    FileStatus status = resolveTarget(path_, target_);
    if (!status) return status;
    std::string tempPath;
    FileDescriptor fd(createTemporaryBeside(target_, tempPath));
    if (!fd.valid()) return FileStatus::fromErrno(path_, errno);
    status = keepModeAndOwner(path_, target_, fd.get());
    int error = 0;
    if (status) error = writeAll(fd.get(), bytes);
    if (status && error == 0 && ::fsync(fd.get()) != 0) error = errno;
    const int closeError = fd.close();
    if (error == 0) error = closeError;
    if (status && error != 0) status = FileStatus::fromErrno(path_, error);
    if (!status) {
        ::unlink(tempPath.c_str());
        return status;
    }
    tempPath_ = std::move(tempPath);
    return FileStatus::success();
}

FileStatus StagedFile::commit() {
    if (tempPath_.empty()) return FileStatus::failure(path_, "nothing staged");
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        discard();
        return FileStatus::fromErrno(path_, error);
    }
    tempPath_.clear();
    syncDirectory(directoryOf(target_));
    return FileStatus::success();
}

void StagedFile::discard() {
    if (tempPath_.empty()) return;
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

Bytes textModeBytes(const std::string& text) {
    const std::string stored = toTextMode(text);
    return Bytes(stored.begin(), stored.end());
}

std::string toTextMode(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

FileStatus writeTextFile(const std::string& path, const std::string& text) {
    return writeFileAtomically(path, textModeBytes(text));
}

FileStatus readUpTo(const std::string& path, std::size_t size, Bytes& out) { return readRegularFile(path, size, out); }

FileStatus removeIfPresent(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return FileStatus::success();
    return FileStatus::fromErrno(path, errno, FileStatus::Action::Delete);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::uint64_t> regularFileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
