#include "command_line.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "string_ids.h"
#include "string_table.h"

namespace {

constexpr std::size_t MaxDirectoryLine = 200;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool isDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(),
                                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A port number 1..9 or a device path; anything else is not known, rather
// than quietly taken as port 1.
void readPort(const std::string& arg, CommandLine& cl) {
    const std::string rest = arg.substr(2);
    if (!rest.empty() && rest[0] == '/') {
        cl.portDevice = rest;
    } else if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9') {
        cl.portNumber = rest[0] - '0';
        cl.portDevice.clear();
    } else {
        cl.unknownSwitch = true;
        cl.badArgument = arg;
    }
}

void readFile(const std::string& arg, CommandLine& cl) {
    cl.filePath = arg.substr(2);
    if (cl.filePath.find(".DAT") != std::string::npos)
        cl.archiveFlag = true;
    else
        cl.smsFlag = true;
}

void readModem(const std::string& arg, CommandLine& cl) {
    cl.modem = true;
    cl.modemPortNumber = cl.portNumber;
    cl.modemPortDevice = cl.portDevice;
    const char form = arg.size() > 2 ? upper(arg[2]) : '\0';
    if (form == 'F') {
        cl.modemForm = ModemForm::FixedLine;
        const std::string speed = arg.substr(3);
        cl.fixedLineSpeed = isDigits(speed) && speed.size() <= 7 ? std::stoi(speed) : 19200;
        return;
    }
    if (form == 'R') {
        cl.modemForm = ModemForm::Plain;
        return;
    }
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
    if (auto text = reader(cl.directoryFile)) applyDirectoryFile(*text, dirs);
}

}  // namespace

std::vector<std::string> splitCommandLine(const std::string& text) {
    std::vector<std::string> args;
    std::istringstream in(text);
    std::string piece;
    while (in >> piece && static_cast<int>(args.size()) < MaxArguments) args.push_back(piece);
    if (args.empty()) args.push_back("-C1");
    return args;
}

DirectoryDefaults defaultDirectories(const std::string& home) {
    const std::string base = home + "/brackwen";
    return {base, base + "/data", {}};
}

void applyDirectoryFile(const std::string& text, DirectoryDefaults& dirs) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > MaxDirectoryLine) line.resize(MaxDirectoryLine);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        std::transform(key.begin(), key.end(), key.begin(), upper);
        if (key == "DATA_DIR")
            dirs.dataDir = line.substr(eq + 1);
        else if (key == "EXEC_DIR")
            dirs.execDir = line.substr(eq + 1);
        else
            dirs.otherEntries.emplace_back(key, line.substr(eq + 1));
    }
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

CommandLine parseArguments(const std::vector<std::string>& args, const DirectoryDefaults& defaults,
                           const FileReader& reader) {
    CommandLine cl;
    DirectoryDefaults dirs = defaults;
    const std::size_t count = std::min<std::size_t>(args.size(), MaxArguments);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& arg = args[i];
        switch (arg.size() > 1 ? upper(arg[1]) : '\0') {
            case 'C': readPort(arg, cl); break;
            case 'F': readFile(arg, cl); break;
            case 'N': cl.pendingView = true; break;
            case 'P':
                if (arg.size() > 2) readModem(arg, cl);
                else { cl.unknownSwitch = true; cl.badArgument = arg; }
                break;
            case 'V': readDirectories(arg, cl, dirs, reader); break;
            case 'W': break;
            default:
                cl.unknownSwitch = true;
                cl.badArgument = arg;
                break;
        }
        if (cl.unknownSwitch) break;
    }
    cl.execDir = dirs.execDir;
    cl.dataDir = dirs.dataDir;
    cl.directoryEntries = dirs.otherEntries;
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

std::string unknownSwitchMessage(const std::string& argument) {
    return strings::loadString(strings::UnknownArgumentError) + " Letter" + argument;
}
