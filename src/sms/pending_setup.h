#pragma once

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
    // Reads the pending record for viewing into the image. The name in the
    // program directory's "Data" folder comes first; where that differs from
    // the pending copy in the data directory (letter case matters here), the
    // copy is read instead.
    FileStatus loadPendingForViewing();

    // The first free pending number for a logger with this firmware; numbers
    // with a file in the program directory's "sms/receipt" or in the receipt
    // directory are taken.
    std::optional<unsigned> allocatePendingNumber(int firmwareNumber) const;

    struct CreateHooks {
        int firmwareNumber = 0;                   // of the received setup
        std::function<std::string()> reportText;  // with "\n" line ends
        std::function<void(int line, const std::string& hex)> encodedLine;
    };
    enum class CreateOutcome { Written, RecordNotRead, TooManyCommands, NoFreeNumber, WriteFailed };
    struct CreateResult {
        CreateOutcome outcome;
        FileStatus status;  // the file that failed
    };

    // Creates the pending setup, or overwrites the one the image names (the
    // caller has asked the user). Nothing is written on a refusal: a record
    // file that was not read, more than 10 commands or no free number. The
    // copy, the report and the command file are written in full beside their
    // names first; only then is a new number marked in the record file and
    // the three renamed into place, so a failure leaves every old file whole.
    // Writing the command file empties the queue.
    CreateResult create(const LoggerSetup& edited, CommandQueue& commands, const CreateHooks& hooks);

    // Reads the record file again, deletes the files of the current pending
    // number (missing ones are passed over) and writes the record back without
    // the pending marker. A record file that cannot be read stops the deletion
    // before anything is touched; a file that cannot be deleted keeps the marker.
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

    std::string recordPath_;
    std::string dataDir_;
    std::string programDir_;
    SmsDirectories dirs_;
    unsigned pendingNumber_ = 0;
    FmsRecord record_;
    LoggerSetup received_;
    bool recordLoaded_ = false;
};
