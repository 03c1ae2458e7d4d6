/*
 * Turns a program's arguments into a `CommandLine`. `splitCommandLine` cuts a text into at most
 * MaxArguments pieces, and `parseArguments` reads them in order, handing each switch letter to a
 * small reader. A -V switch reads a directory file through the given `FileReader` and
 * `applyDirectoryFile`. The directories are copied into the result only after the loop, and the
 * run mode is chosen from the flags the switches set. Further helpers take a trailing setup file
 * argument, answer --help and --version, and build the unknown-switch and version texts.
 */
#include "command_line.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "safe_file.h"
#include "setup_file.h"
#include "string_ids.h"
#include "string_table.h"

#ifndef LOGGERCONFIG_VERSION
// Used when the build gives no version, so `versionText` then ends in "unknown".
#define LOGGERCONFIG_VERSION "unknown"
#endif

namespace {

// The longest directory file line taken; `applyDirectoryFile` refuses a longer one rather than
// cutting it.
constexpr std::size_t MaxDirectoryLine = 200;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool isDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(),
                                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A port number 1..9 or a device path; anything else is not known, rather
// than quietly taken as port 1.
void readPort(const std::string& arg, CommandLine& cl) {
    // `parseArguments` only calls this for arguments of two or more characters, so substr(2) is in
    // range: "-C3" gives "3", "-C/dev/ttyS0" gives "/dev/ttyS0".
    const std::string rest = arg.substr(2);
    if (!rest.empty() && rest[0] == '/') {
        cl.portDevice = rest;
    } else if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9') {
        // A numbered port clears a device named by an earlier -C/..., so the last -C decides.
        cl.portNumber = rest[0] - '0';
        cl.portDevice.clear();
    } else {
        cl.unknownSwitch = true;
        cl.badArgument = arg;
    }
}

void readFile(const std::string& arg, CommandLine& cl) {
    cl.filePath = arg.substr(2);
    // Any path containing ".DAT" (case counts) marks an archive run; every other -F path counts as
    // SMS.
    if (cl.filePath.find(".DAT") != std::string::npos)
        cl.archiveFlag = true;
    else
        cl.smsFlag = true;
}

void readModem(const std::string& arg, CommandLine& cl) {
    cl.modem = true;
    // The port is copied as it stands when -P is read, so a later -C changes `portNumber` but not
    // the modem's port.
    cl.modemPortNumber = cl.portNumber;
    cl.modemPortDevice = cl.portDevice;
    const char form = arg.size() > 2 ? upper(arg[2]) : '\0';
    if (form == 'F') {
        cl.modemForm = ModemForm::FixedLine;
        const std::string speed = arg.substr(3);
        // The speed is taken only when it is 1 to 7 digits, so stoi cannot overflow: "-PF9600"
        // gives 9600, while "-PF" or "-PF96x" gives 19200.
        cl.fixedLineSpeed = isDigits(speed) && speed.size() <= 7 ? std::stoi(speed) : 19200;
        return;
    }
    if (form == 'R') {
        cl.modemForm = ModemForm::Plain;
        return;
    }
    // Otherwise the text after -P is the number, up to an optional '*': "-P12345*M0" gives number
    // "12345", form PreCallM and pre-call "0", and "-P12345*9" gives PreCall with "9".
    const std::string rest = arg.substr(2);
    const auto star = rest.find('*');
    cl.phoneNumber = rest.substr(0, star);
    cl.preCallNumber.clear();
    cl.modemForm = ModemForm::Number;
    if (star == std::string::npos) return;
    std::string preCall = rest.substr(star + 1);
    cl.modemForm = ModemForm::PreCall;
    if (!preCall.empty() && upper(preCall[0]) == 'M') {
        cl.modemForm = ModemForm::PreCallM;
        preCall.erase(0, 1);
    }
    cl.preCallNumber = preCall;
}

void readDirectories(const std::string& arg, CommandLine& cl, DirectoryDefaults& dirs,
                     const FileReader& reader) {
    // A drive letter (-Vx) only means something where drives have letters.
    if (arg.size() <= 3) return;
    cl.directoryFile = arg.substr(2);
    const FileText file = reader(cl.directoryFile);
    std::string error = file.error;
    // A file named and not found would leave the pending setups in default
    // folders where no SMS host program looks for them.
    if (!file.text && error.empty()) error = "no such file";
    // An error from `applyDirectoryFile` leaves dirs as they were before this file.
    if (file.text && error.empty()) error = applyDirectoryFile(*file.text, dirs);
    // Only the first failing -V is reported; a later one is still read, but its error is not kept.
    if (!error.empty() && cl.directoryFileError.empty())
        cl.directoryFileError = "directory file " + cl.directoryFile + ": " + error;
}

}  // namespace

std::vector<std::string> splitCommandLine(const std::string& text) {
    std::vector<std::string> args;
    std::istringstream in(text);
    std::string piece;
    while (in >> piece && static_cast<int>(args.size()) < MaxArguments) args.push_back(piece);
    // Blank text also yields no pieces and so becomes "-C1".
    if (args.empty()) args.push_back("-C1");
    return args;
}

DirectoryDefaults defaultDirectories(const std::string& home) {
    // For the home "/home/u" this gives the program directory "/home/u/brackwen" and the data
    // directory "/home/u/brackwen/data".
    const std::string base = home + "/brackwen";
    return {base, base + "/data", {}};
}

std::string applyDirectoryFile(const std::string& text, DirectoryDefaults& dirs) {
    // Changes go to a copy, and dirs is replaced only at the end, so an error on any line leaves
    // every directory unchanged.
    DirectoryDefaults read = dirs;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        const std::string where = "line " + std::to_string(number);
        // A cut line would name another directory than the one written.
        if (line.size() > MaxDirectoryLine)
            return where + " is longer than " + std::to_string(MaxDirectoryLine) + " characters";
        const auto eq = line.find('=');
        // A line without '=' is skipped silently; this includes blank lines.
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        // Only the key is upper-cased: "data_dir=/Srv/Data" sets dataDir to "/Srv/Data".
        std::transform(key.begin(), key.end(), key.begin(), upper);
        std::string value = line.substr(eq + 1);
        const bool directory = key == "DATA_DIR" || key == "EXEC_DIR";
        if (directory && value.empty())
            return where + ": " + key + " has no value (the default " +
                   (key == "DATA_DIR" ? dirs.dataDir : dirs.execDir) + " stays)";
        if (key == "DATA_DIR")
            read.dataDir = std::move(value);
        else if (key == "EXEC_DIR")
            read.execDir = std::move(value);
        else
            read.otherEntries.emplace_back(key, std::move(value));
    }
    dirs = std::move(read);
    return {};
}

FileText readDirectoryFile(const std::string& path) {
    Bytes data;
    // One byte more than allowed tells a file that is too large.
    const FileStatus status = readUpTo(path, MaxDirectoryFileSize + 1, data);
    if (!status) {
        // A missing file gives neither text nor error; `readDirectories` then reports "no such
        // file".
        if (status.missing()) return {};
        return {std::nullopt, status.reason};
    }
    // A file of exactly 64 KiB passes; one byte more is refused with "larger than 64 KiB".
    if (data.size() > MaxDirectoryFileSize)
        return {std::nullopt, "larger than " + std::to_string(MaxDirectoryFileSize / 1024) + " KiB"};
    return {std::string(data.begin(), data.end()), {}};
}

CommandLine parseArguments(const std::vector<std::string>& args, const DirectoryDefaults& defaults,
                           const FileReader& reader) {
    CommandLine cl;
    DirectoryDefaults dirs = defaults;
    // Arguments past MaxArguments are ignored.
    const std::size_t count = std::min<std::size_t>(args.size(), MaxArguments);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& arg = args[i];
        // The letter compares without case, and the first character is never checked, so "/c2"
        // reads the same as "-C2".
        switch (arg.size() > 1 ? upper(arg[1]) : '\0') {
            case 'C': readPort(arg, cl); break;
            case 'F': readFile(arg, cl); break;
            case 'N': cl.pendingView = true; break;
            case 'P':
                if (arg.size() > 2) readModem(arg, cl);
                else { cl.unknownSwitch = true; cl.badArgument = arg; }
                break;
            case 'V': readDirectories(arg, cl, dirs, reader); break;
            // -W is accepted and has no effect.
            case 'W': break;
            default:
                cl.unknownSwitch = true;
                cl.badArgument = arg;
                break;
        }
        // The first unknown switch ends the parse, so badArgument names it and no later argument
        // is read.
        if (cl.unknownSwitch) break;
    }
    cl.execDir = dirs.execDir;
    cl.dataDir = dirs.dataDir;
    cl.directoryEntries = dirs.otherEntries;
    // An archive -F comes first, then an SMS -F, then -P, else infra-red; two -F switches that set
    // both flags give Archive.
    if (cl.archiveFlag)
        cl.mode = RunMode::Archive;
    else if (cl.smsFlag)
        cl.mode = RunMode::Sms;
    else if (cl.modem)
        cl.mode = RunMode::Modem;
    else
        cl.mode = RunMode::InfraRed;
    return cl;
}

std::optional<std::string> takeSetupFileArgument(std::vector<std::string>& args) {
    if (args.empty()) return std::nullopt;
    const std::string& last = args.back();
    // Switches may also start with "/", so only the setup file's ending tells
    // a path from a switch.
    if (last.empty() || last.front() == '-' || withSetupFileEnding(last) != last) return std::nullopt;
    // The path is copied before pop_back, since `last` refers to the element that pop_back
    // removes.
    std::string path = last;
    args.pop_back();
    return path;
}

std::string unknownSwitchMessage(const std::string& argument) {
    // The text for UnknownArgumentError, then " Letter" and the argument as given, as in "
    // Letter-X".
    return strings::loadString(strings::UnknownArgumentError) + " Letter" + argument;
}

InformationRequest informationRequest(const std::vector<std::string>& args) {
    // Only exact matches count, and whichever of the two comes first in the list decides.
    for (const auto& arg : args) {
        if (arg == "--help") return InformationRequest::Help;
        if (arg == "--version") return InformationRequest::Version;
    }
    return InformationRequest::None;
}

std::string versionText(const std::string& program) { return program + " " + LOGGERCONFIG_VERSION; }
