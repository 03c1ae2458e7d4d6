#include "pending_setup.h"

#include "command_file.h"
#include "pending_numbers.h"
#include "safe_file.h"

PendingSetup::PendingSetup(std::string recordPath, std::string dataDir, std::string programDir)
    : recordPath_(std::move(recordPath)),
      dataDir_(std::move(dataDir)),
      programDir_(std::move(programDir)),
      dirs_(defaultSmsDirectories(programDir_)) {}

void PendingSetup::loadDirectories() { dirs_ = loadSmsDirectories(programDir_); }

std::string PendingSetup::commandFilePath(unsigned number) const {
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
    pendingNumber_ = record_.pendingNumber();
    return status;
}

FileStatus PendingSetup::loadPendingForViewing() {
    FileStatus status = record_.readFile(viewingPath(pendingNumber_));
    if (!status && !isRegularFile(viewingPath(pendingNumber_)))
        if (record_.readFile(pendingCopyPath(pendingNumber_))) return FileStatus::success();
    return status;
}

std::optional<unsigned> PendingSetup::allocatePendingNumber(int firmwareNumber) const {
    const pending::NumbersInUse inUse(
        {joinPath(programDir_, "sms/receipt"), dirs_.receipt});
    return pending::allocateNumber(firmwareNumber,
                                   [&inUse](unsigned n) { return inUse.contains(n); });
}

PendingSetup::CreateResult PendingSetup::create(const LoggerSetup& edited, CommandQueue& commands,
                                                const CreateHooks& hooks) {
    if (!recordLoaded_)
        return {CreateOutcome::RecordNotRead,
                FileStatus::failure(recordPath_, "the record file could not be read",
                                    FileStatus::Action::Read)};
    if (commands.size() > command_file::MaxCommands)
        return {CreateOutcome::TooManyCommands, FileStatus::success()};
    unsigned number = record_.pendingNumber();
    const bool newNumber = number == 0;
    if (newNumber) {
        const std::optional<unsigned> free = allocatePendingNumber(hooks.firmwareNumber);
        if (!free)
            return {CreateOutcome::NoFreeNumber,
                    FileStatus::failure(dirs_.receipt, "every pending number is in use")};
        number = *free;
    }
    FmsRecord copy = record_;
    copy.storeSetup(edited);
    if (hooks.encodedLine)
        for (int line = 0; line < FmsRecord::SetupLines; ++line)
            hooks.encodedLine(line, copy.setupLineHex(line));
    copy.setPendingMarker(0);
    return writePendingFiles(number, newNumber, copy, commands, hooks);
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

    FileStatus status = copyFile.stage(copy.fileBytes());
    if (status) status = reportFile.stage(textModeBytes(report));
    if (status) status = commandFile.stage(textModeBytes(command));
    if (status && newNumber) {
        FmsRecord marked = record_;
        marked.setPendingMarker(number);
        status = marked.writeFile(recordPath_);
    }
    if (!status) return {CreateOutcome::WriteFailed, status};
    pendingNumber_ = number;
    record_ = copy;
    for (StagedFile* file : {&copyFile, &reportFile, &commandFile}) {
        status = file->commit();
        if (!status) return {CreateOutcome::WriteFailed, status};
    }
    commands.clearCommands();
    return {CreateOutcome::Written, status};
}

FileStatus PendingSetup::deletePending() {
    FmsRecord fresh = record_;
    FileStatus status = fresh.readFile(recordPath_);
    if (!status) return status;
    for (const std::string& path : {commandFilePath(pendingNumber_), reportPath(pendingNumber_),
                                    pendingCopyPath(pendingNumber_)}) {
        status = removeIfPresent(path);
        if (!status) return status;
    }
    fresh.clearPendingMarker();
    status = fresh.writeFile(recordPath_);
    if (status) record_ = fresh;
    return status;
}
