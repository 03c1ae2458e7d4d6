/*
 * Holds the logger's record image and its pending number, and turns an edited setup into the three
 * pending files. loadRecord must succeed before create will write anything. create validates its
 * input, takes a number under the lock when the record names none, edits a copy of the image, and
 * hands off to writePendingFiles. That method stages every file, marks the record on disk for a
 * new number, and then commits the renames. deletePending reads the record again, removes the
 * files it names and clears the marker.
 */
#include "pending_setup.h"

#include <sys/stat.h>

#include "command_file.h"
#include "pending_lock.h"
#include "pending_numbers.h"
#include "safe_file.h"

PendingSetup::PendingSetup(std::string recordPath, std::string dataDir, std::string programDir)
    : recordPath_(std::move(recordPath)),
      dataDir_(std::move(dataDir)),
      programDir_(std::move(programDir)),
      dirs_(defaultSmsDirectories(programDir_)) {}

void PendingSetup::loadDirectories() { dirs_ = loadSmsDirectories(programDir_); }

std::string PendingSetup::commandFilePath(unsigned number) const {
    // For number 42 the four paths are delay/00042.cmd, receipt/00042.snd, dataDir/00042.fms and
    // programDir/Data/00042.FMS.
    return joinPath(dirs_.delay, pending::numberText(number) + ".cmd");
}

std::string PendingSetup::reportPath(unsigned number) const {
    return joinPath(dirs_.receipt, pending::numberText(number) + ".snd");
}

std::string PendingSetup::pendingCopyPath(unsigned number) const {
    return joinPath(dataDir_, pending::numberText(number) + ".fms");
}

std::string PendingSetup::viewingPath(unsigned number) const {
    return joinPath(joinPath(programDir_, "Data"), pending::numberText(number) + ".FMS");
}

FileStatus PendingSetup::loadRecord() {
    FileStatus status = record_.readFile(recordPath_);
    recordLoaded_ = status.ok;
    // The number is taken from the image even after a failed read, so it then keeps the image's
    // earlier number.
    pendingNumber_ = record_.pendingNumber();
    return status;
}

namespace {

// Modification time of a regular file, or nothing.
std::optional<struct timespec> modifiedAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return st.st_mtim;
}

bool newer(const struct timespec& a, const struct timespec& b) {
    // Seconds decide; nanoseconds only break a tie. Equal times are not newer.
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

FileStatus PendingSetup::loadPendingForViewing() {
    const std::string copy = pendingCopyPath(pendingNumber_);
    const std::string viewing = viewingPath(pendingNumber_);
    std::vector<std::string> order{copy, viewing};
    const auto copyTime = modifiedAt(copy);
    const auto viewingTime = modifiedAt(viewing);
    const bool viewingNewer = viewingTime && (!copyTime || newer(*viewingTime, *copyTime));
    // The viewing file goes first only when this run did not write the copy and the viewing file
    // is newer or the copy is missing.
    if (writtenCopy_ != copy && viewingNewer) std::swap(order[0], order[1]);
    FileStatus first = record_.readFile(order[0]);
    // The second file is read only when the first fails. If both fail, the first failure is
    // reported.
    if (first || record_.readFile(order[1])) return FileStatus::success();
    return first;
}

PendingSetup::Allocation PendingSetup::allocatePendingNumber(int firmwareNumber) const {
    const pending::NumbersInUse inUse({joinPath(programDir_, "sms/receipt"), dirs_.receipt});
    if (!inUse.status()) return {std::nullopt, inUse.status()};
    const auto number =
        pending::allocateNumber(firmwareNumber, [&inUse](unsigned n) { return inUse.contains(n); });
    if (!number)
        return {std::nullopt, FileStatus::failure(dirs_.receipt, "every pending number is in use")};
    return {number, FileStatus::success()};
}

PendingSetup::CreateResult PendingSetup::create(const LoggerSetup& edited, CommandQueue& commands,
                                                const CreateHooks& hooks) {
    if (!recordLoaded_)
        return {CreateOutcome::RecordNotRead,
                FileStatus::failure(recordPath_, "the record file could not be read",
                                    FileStatus::Action::Read)};
    if (commands.size() > command_file::MaxCommands)
        return {CreateOutcome::TooManyCommands, FileStatus::success()};
    if (!command_file::validTelephone(record_.telephoneNumber()))
        return {CreateOutcome::BadTelephone,
                FileStatus::failure(recordPath_,
                                    "the telephone number \"" + record_.telephoneNumber() +
                                        "\" is not digits with an optional leading \"+\"",
                                    FileStatus::Action::Read)};
    unsigned number = record_.pendingNumber();
    // Zero means the record names no pending setup. A nonzero number is reused, overwriting its
    // files without taking the lock.
    const bool newNumber = number == 0;
    // Declared outside the branch so the lock lasts through writePendingFiles and is released,
    // with its file removed, when create returns.
    PendingNumberLock lock;
    if (newNumber) {
        const FileStatus locked = lock.acquire(dirs_.delay, lockWait_);
        if (!locked) return {CreateOutcome::WriteFailed, locked};
        const Allocation free = allocatePendingNumber(hooks.firmwareNumber);
        if (!free.number) return {CreateOutcome::NoFreeNumber, free.status};
        number = *free.number;
    }
    // Edits go into a copy, so the image is untouched on every refusal and on a staging failure.
    FmsRecord copy = record_;
    copy.storeSetup(edited);
    if (hooks.encodedLine)
        for (int line = 0; line < FmsRecord::SetupLines; ++line)
            hooks.encodedLine(line, copy.setupLineHex(line));
    // The pending copy itself carries no marker; only the record file gets the number.
    copy.setPendingMarker(0);
    return writePendingFiles(number, newNumber, copy, commands, hooks);
}

// Marks the record file as it is on disk now. A record that gained a pending
// setup since it was loaded (another run on the same logger) is left alone.
FileStatus PendingSetup::markRecordFile(unsigned number) {
    // The record is read fresh rather than taken from the image, so changes made on disk since
    // loadRecord are kept.
    FmsRecord current;
    FileStatus status = current.readFile(recordPath_);
    if (!status) return status;
    if (current.pendingNumber() != 0)
        return FileStatus::failure(recordPath_,
                                   "it gained pending setup " + pending::numberText(current.pendingNumber()) +
                                       " meanwhile");
    current.setPendingMarker(number);
    return current.writeFile(recordPath_);
}

PendingSetup::CreateResult PendingSetup::writePendingFiles(unsigned number, bool newNumber,
                                                           const FmsRecord& copy,
                                                           CommandQueue& commands,
                                                           const CreateHooks& hooks) {
    StagedFile copyFile(pendingCopyPath(number));
    StagedFile reportFile(reportPath(number));
    StagedFile commandFile(commandFilePath(number));
    const std::string report = hooks.reportText ? hooks.reportText() : std::string();
    const std::string command =
        command_file::fileText(copy.telephoneNumber(), number, commands.commands());

    // Each stage runs only if the previous one succeeded, so the first failure is the one
    // returned.
    FileStatus status = copyFile.stage(copy.fileBytes());
    if (status) status = reportFile.stage(textModeBytes(report));
    if (status) status = commandFile.stage(textModeBytes(command));
    // Only a new number is marked; a reused number is already in the record file.
    if (status && newNumber) status = markRecordFile(number);
    if (!status) return {CreateOutcome::WriteFailed, status};
    pendingNumber_ = number;
    // The image and number are updated before the renames, so after a failed commit the image
    // already names the new number.
    record_ = copy;
    // Renames run in the order copy, report, command file, so the command file the host sends from
    // appears last.
    for (StagedFile* file : {&copyFile, &reportFile, &commandFile}) {
        status = file->commit();
        if (!status) return {CreateOutcome::WriteFailed, status};
    }
    writtenCopy_ = copyFile.path();
    // The queue is emptied only after all three renames succeed.
    commands.clearCommands();
    return {CreateOutcome::Written, status};
}

FileStatus PendingSetup::deletePending() {
    // Starting from the image, fresh is then overwritten by the file on disk; on a failed read
    // nothing is deleted.
    FmsRecord fresh = record_;
    FileStatus status = fresh.readFile(recordPath_);
    if (!status) return status;
    const unsigned number = fresh.pendingNumber();
    if (number == 0)
        return FileStatus::failure(recordPath_, "the record file names no pending setup", FileStatus::Action::Read);
    // The command file goes first, then the report, then the copy; a failure stops the loop with
    // the marker still set.
    for (const std::string& path : {commandFilePath(number), reportPath(number), pendingCopyPath(number)}) {
        status = removeIfPresent(path);
        if (!status) return status;
    }
    fresh.clearPendingMarker();
    status = fresh.writeFile(recordPath_);
    // The image and number change only when the record file was written.
    if (status) {
        record_ = fresh;
        pendingNumber_ = 0;
    }
    return status;
}
