#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "command_queue.h"
#include "file_status.h"
#include "fms_record.h"
#include "logger_setup.h"
#include "sms_directories.h"

// SMS mode's object: the logger's record file and the pending setup left for
// the SMS host program (a command file, a readable report and a record copy,
// all named by the pending number).
class PendingSetup {
public:
    PendingSetup(std::string recordPath, std::string dataDir, std::string programDir);
    virtual ~PendingSetup() = default;

    // Takes the delay and receipt directories from "sms-imp.txt" when it exists.
    void loadDirectories();

    const std::string& recordPath() const { return recordPath_; }
    const std::string& dataDir() const { return dataDir_; }
    const std::string& programDir() const { return programDir_; }
    const SmsDirectories& directories() const { return dirs_; }

    std::string commandFilePath(unsigned number) const;
    std::string reportPath(unsigned number) const;
    std::string pendingCopyPath(unsigned number) const;
    std::string viewingPath(unsigned number) const;

    // Reads the record file into the record image and takes the pending number
    // from the image. A failed read leaves the image as it was.
    FileStatus loadRecord();
    // Reads the pending record for viewing into the image. Two files may hold
    // it: the copy this tool writes in the data directory ("N.fms") and the
    // name in the program directory's "Data" folder ("N.FMS"), which are one
    // file only with the default directories (letter case matters here). The
    // copy this run wrote comes first; otherwise the one changed last, since
    // the other is a left-over of an earlier pending setup of that number.
    FileStatus loadPendingForViewing();

    // The first free pending number for a logger with this firmware; numbers
    // with a file in the program directory's "sms/receipt" or in the receipt
    // directory are taken. A receipt directory that cannot be listed is a
    // failure (`status`), never taken for an empty one.
    struct Allocation {
        std::optional<unsigned> number;
        FileStatus status;
    };
    Allocation allocatePendingNumber(int firmwareNumber) const;

    // How long create() waits for another run that is choosing a number.
    void setLockWaitLimit(std::chrono::milliseconds limit) { lockWait_ = limit; }

    struct CreateHooks {
        int firmwareNumber = 0;                   // of the received setup
        std::function<std::string()> reportText;  // with "\n" line ends
        std::function<void(int line, const std::string& hex)> encodedLine;
    };
    enum class CreateOutcome { Written, RecordNotRead, TooManyCommands, BadTelephone, NoFreeNumber, WriteFailed };
    struct CreateResult {
        CreateOutcome outcome;
        FileStatus status;  // the file that failed
    };

    // Creates the pending setup, or overwrites the one the image names (the
    // caller has asked the user). Nothing is written on a refusal: a record
    // file that was not read, more than 10 commands, a telephone number that
    // is not one, or no free number. A new number is chosen under the
    // PendingNumberLock, held until the files are in place. The copy, the
    // report and the command file are written in full beside their names
    // first; only then is a new number marked in the record file (as it is on
    // disk now, so that nothing the SMS host program changed meanwhile is
    // lost) and the three renamed into place, so a failure leaves every old
    // file whole. Writing the command file empties the queue.
    CreateResult create(const LoggerSetup& edited, CommandQueue& commands, const CreateHooks& hooks);

    // Reads the record file again and deletes the files of the pending number
    // it names, the command file first (so the SMS host program cannot send a
    // half-deleted setup), then the report and the copy; missing ones are
    // passed over. Only then is the record written back without the marker.
    // A failure half way keeps the marker, so the same delete can simply be
    // repeated. A record file that cannot be read or names no pending setup
    // stops the deletion before anything is touched.
    FileStatus deletePending();

    FmsRecord& record() { return record_; }
    const FmsRecord& record() const { return record_; }
    LoggerSetup& receivedSetup() { return received_; }
    const LoggerSetup& receivedSetup() const { return received_; }
    unsigned pendingNumber() const { return pendingNumber_; }
    bool recordLoaded() const { return recordLoaded_; }

private:
    CreateResult writePendingFiles(unsigned number, bool newNumber, const FmsRecord& copy,
                                   CommandQueue& commands, const CreateHooks& hooks);
    FileStatus markRecordFile(unsigned number);

    std::string recordPath_;
    std::string dataDir_;
    std::string programDir_;
    SmsDirectories dirs_;
    unsigned pendingNumber_ = 0;
    FmsRecord record_;
    LoggerSetup received_;
    bool recordLoaded_ = false;
    std::string writtenCopy_;  // the pending copy this run wrote last
    std::chrono::milliseconds lockWait_{std::chrono::seconds(10)};
};
