#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the command line of one run asks for. Parsing is a pure function so the
// window program, the headless front end and tests share it.
enum class RunMode { InfraRed, Modem, Sms, Archive };

// How -P was written: -P<number>, -P<number>*<precall>, -P<number>*M<precall>,
// -PR, or -PF[speed] (fixed line: the modem listens).
enum class ModemForm { Number, PreCall, PreCallM, Plain, FixedLine };

struct CommandLine {
    RunMode mode = RunMode::InfraRed;
    int portNumber = 1;        // -C<digit>
    std::string portDevice;    // -C/dev/... names the device directly
    std::string filePath;      // -F<path>
    bool pendingView = false;  // -N
    bool smsFlag = false;
    bool archiveFlag = false;

    bool modem = false;        // -P was given
    ModemForm modemForm = ModemForm::Plain;
    std::string phoneNumber;
    std::string preCallNumber;
    int fixedLineSpeed = 19200;
    int modemPortNumber = 1;   // the port known when -P was read
    std::string modemPortDevice;

    std::string directoryFile; // -V<path>
    // Why the directory file could not be used, a missing one included
    // (empty when it was read): the run must not start on guessed directories.
    std::string directoryFileError;
    std::string execDir;
    std::string dataDir;
    // Further KEY=value lines of the directory file (for example COM<n>=device).
    std::vector<std::pair<std::string, std::string>> directoryEntries;

    // Set when an argument has an unknown switch letter: the argument itself.
    bool unknownSwitch = false;
    std::string badArgument;
};

// At most this many arguments are taken from a command line.
constexpr int MaxArguments = 9;

// Cuts a command line text into arguments: runs of blanks become one blank,
// one leading and one trailing blank go, the rest splits at blanks. An empty
// text stands for "-C1".
std::vector<std::string> splitCommandLine(const std::string& text);

struct DirectoryDefaults {
    std::string execDir;
    std::string dataDir;
    std::vector<std::pair<std::string, std::string>> otherEntries;
};

// The text of a file; no text and no error when the file does not exist.
struct FileText {
    std::optional<std::string> text;
    std::string error;
};
using FileReader = std::function<FileText(const std::string& path)>;

// The directory file is a few short lines; anything larger is not one.
constexpr std::size_t MaxDirectoryFileSize = 64 * 1024;
// Reads a regular file of at most MaxDirectoryFileSize bytes. A device, a FIFO
// or a larger file is an error, never read (so /dev/zero or a pipe cannot
// exhaust memory or hang the start).
FileText readDirectoryFile(const std::string& path);

// Reads the arguments in order (at most MaxArguments of them). Directories start
// at the given defaults; a directory file named by -V is read through the reader
// when its argument is reached, so a later argument still overrides it.
CommandLine parseArguments(const std::vector<std::string>& args, const DirectoryDefaults& defaults,
                           const FileReader& readFile = readDirectoryFile);

// The default program and data directories below a home directory.
DirectoryDefaults defaultDirectories(const std::string& home);

// Applies the DATA_DIR and EXEC_DIR lines of a directory file text and keeps the
// other KEY=value lines. Keys compare without case; values keep their case
// (paths on this system are case-sensitive). A line over 200 characters or a
// DATA_DIR or EXEC_DIR without a value is an error: the text says which line,
// and the directories keep their defaults. Empty on success.
std::string applyDirectoryFile(const std::string& text, DirectoryDefaults& dirs);

// The ERROR 102 message for an unknown switch: the text, " Letter" and the argument.
// The window program opened on a setup file, as the desktop file passes it:
// a last argument that names a ".json" file rather than a switch is taken out
// of the arguments and returned, to be loaded once the first setup is shown.
std::optional<std::string> takeSetupFileArgument(std::vector<std::string>& args);

std::string unknownSwitchMessage(const std::string& argument);

// The long options a program answers before it reads any switch: --help and
// --version print on standard output and start nothing. The window program
// reads them ahead of its letter switches, so that they never meet ERROR 102.
enum class InformationRequest { None, Help, Version };
InformationRequest informationRequest(const std::vector<std::string>& args);

// "loggerconfig 0.1.0": a program's name and the version of this build.
std::string versionText(const std::string& program);
