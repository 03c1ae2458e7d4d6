/*
 * Tests the command-line reader: splitCommandLine turns a text into switch arguments,
 * parseArguments reads them against the home-based directory defaults, and takeSetupFileArgument
 * pulls a trailing setup file out first. The parse helper joins splitting and parsing with an
 * in-memory map in place of the file system, so directory-file contents need no real files. Most
 * tests are tables of cases, each failure labelled with its input text. The last test uses a real
 * temporary folder, a FIFO and a device to reach the reasons a directory file is refused.
 */
#include "command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Later tests expect execDir "/home/eng/brackwen" and dataDir "/home/eng/brackwen/data" from this
// home.
const DirectoryDefaults Home = defaultDirectories("/home/eng");

CommandLine parse(const std::string& text,
                  const std::map<std::string, std::string>& files = {}) {
    // A path not in the map gives a default FileText, which the missing-file case expects to leave
    // the directories at their defaults.
    auto reader = [&files](const std::string& path) -> FileText {
        auto it = files.find(path);
        if (it == files.end()) return {};
        return {it->second, {}};
    };
    return parseArguments(splitCommandLine(text), Home, reader);
}

}  // namespace

// Leading, trailing and repeated blanks are dropped; blank or empty text yields the single default
// "-C1".
TEST(CommandLineSplit, BlanksCollapseAndEmptyMeansPortOne) {
    EXPECT_EQ(splitCommandLine("-C1  -N"), (std::vector<std::string>{"-C1", "-N"}));
    EXPECT_EQ(splitCommandLine(" -C1 -N "), (std::vector<std::string>{"-C1", "-N"}));
    EXPECT_EQ(splitCommandLine(""), (std::vector<std::string>{"-C1"}));
    EXPECT_EQ(splitCommandLine("   "), (std::vector<std::string>{"-C1"}));
}

// Ten arguments are given; only the first nine are kept, so "-C2" is last and "-C3" is lost.
TEST(CommandLineSplit, AtMostNineArgumentsAreTaken) {
    const auto args = splitCommandLine("-W -W -W -W -W -W -W -W -C2 -C3");
    ASSERT_EQ(args.size(), 9u);
    EXPECT_EQ(args.back(), "-C2");
}

// Per the table, a .FMS file gives Sms and a .DAT file Archive, but lower-case "log.dat" gives
// Sms. A .DAT and a .FMS together give Archive in either order. A phone number alone gives Modem,
// but an -F beside it gives Sms.
TEST(CommandLineMode, ModeFollowsTheSwitches) {
    struct Case {
        const char* text;
        RunMode mode;
    } cases[] = {
        {"", RunMode::InfraRed},
        {"-C2", RunMode::InfraRed},
        {"-FC:\\X\\00012.FMS", RunMode::Sms},
        {"-FC:\\X\\LOG.DAT", RunMode::Archive},
        {"-F/data/log.dat", RunMode::Sms},
        {"-F/data/a.FMS -F/data/b.DAT", RunMode::Archive},
        {"-F/data/b.DAT -F/data/a.FMS", RunMode::Archive},
        {"-P0123456", RunMode::Modem},
        {"-P0123 -F/x/a.FMS", RunMode::Sms},
        {"-W -c3", RunMode::InfraRed},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.text).mode, c.mode) << c.text;
}

// A later -C replaces an earlier one; a digit after a device path clears the path.
TEST(CommandLinePort, DigitOrDevicePathAndLaterWins) {
    EXPECT_EQ(parse("").portNumber, 1);
    EXPECT_EQ(parse("-C2 -C4").portNumber, 4);
    const auto byPath = parse("-C/dev/pts/7");
    EXPECT_EQ(byPath.portDevice, "/dev/pts/7");
    EXPECT_EQ(parse("-C/dev/pts/7 -C3").portDevice, "");
    EXPECT_EQ(parse("-C/dev/pts/7 -C3").portNumber, 3);
}

// -P copies the port as it stands when -P is read, so "-PF -C2" keeps the default port 1.
TEST(CommandLineModem, PortIsTheOneKnownWhenPIsRead) {
    const auto before = parse("-C2 -PF");
    EXPECT_EQ(before.modemPortNumber, 2);
    EXPECT_EQ(before.modemForm, ModemForm::FixedLine);
    EXPECT_EQ(before.fixedLineSpeed, 19200);
    EXPECT_EQ(parse("-PF -C2").modemPortNumber, 1);
    EXPECT_EQ(parse("-C/dev/ttyUSB0 -PR").modemPortDevice, "/dev/ttyUSB0");
}

// Digits alone are a Number; "*" splits the phone from the pre-call digits; "*M" or "*m" gives
// PreCallM; R is Plain; F is FixedLine with an optional speed that defaults to 19200; "-pf9600"
// shows lower-case letters are read too.
TEST(CommandLineModem, FormsOfTheNumber) {
    struct Case {
        const char* text;
        ModemForm form;
        const char* phone;
        const char* preCall;
        int speed;
    } cases[] = {
        {"-P01234567", ModemForm::Number, "01234567", "", 19200},
        {"-P0123*9", ModemForm::PreCall, "0123", "9", 19200},
        {"-P0123*M77", ModemForm::PreCallM, "0123", "77", 19200},
        {"-P0123*m77", ModemForm::PreCallM, "0123", "77", 19200},
        {"-PR", ModemForm::Plain, "", "", 19200},
        {"-pf9600", ModemForm::FixedLine, "", "", 9600},
        {"-PF", ModemForm::FixedLine, "", "", 19200},
    };
    for (const auto& c : cases) {
        const auto cl = parse(c.text);
        EXPECT_EQ(cl.modemForm, c.form) << c.text;
        EXPECT_EQ(cl.phoneNumber, c.phone) << c.text;
        EXPECT_EQ(cl.preCallNumber, c.preCall) << c.text;
        EXPECT_EQ(cl.fixedLineSpeed, c.speed) << c.text;
    }
}

// A later switch does not clear -N; -W is accepted without effect.
TEST(CommandLineFlags, PendingViewStaysSetAndWIsIgnored) {
    EXPECT_TRUE(parse("-N -C2").pendingView);
    EXPECT_FALSE(parse("-W").pendingView);
    EXPECT_FALSE(parse("-W").unknownSwitch);
}

// The desktop file passes the file it was opened on last; the switches before
// it are read as always, and anything else stays an argument for the parser.
TEST(CommandLineSetupFile, ALastJsonPathIsTakenOutOfTheSwitches) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> file;
        std::vector<std::string> left;
    };
    // Taken only when the path is the last argument and ends in .json in any case; an earlier json
    // path, an .FMS file or a json name inside -F stays in the arguments.
    const Case cases[] = {
        {{"/home/eng/tmpl_3ch.json"}, "/home/eng/tmpl_3ch.json", {}},
        {{"-C/dev/ttyUSB0", "setups/NW0010.JSON"}, "setups/NW0010.JSON", {"-C/dev/ttyUSB0"}},
        {{"-C2"}, std::nullopt, {"-C2"}},
        {{"/home/eng/tmpl.json", "-C2"}, std::nullopt, {"/home/eng/tmpl.json", "-C2"}},
        {{"/home/eng/00012.FMS"}, std::nullopt, {"/home/eng/00012.FMS"}},
        {{"-Fdata/x.json"}, std::nullopt, {"-Fdata/x.json"}},
        {{}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        EXPECT_EQ(takeSetupFileArgument(args), c.file) << (c.args.empty() ? "" : c.args.front());
        EXPECT_EQ(args, c.left);
    }
    // A bare path left among the arguments is reported by the parser as an unknown switch.
    std::vector<std::string> notASwitch{"/home/eng/00012.FMS"};
    takeSetupFileArgument(notASwitch);
    EXPECT_TRUE(parseArguments(notASwitch, Home).unknownSwitch);
}

TEST(CommandLineErrors, UnknownLetterNamesTheArgument) {
    const auto cl = parse("-C2 -X");
    EXPECT_TRUE(cl.unknownSwitch);
    EXPECT_EQ(cl.badArgument, "-X");
    EXPECT_TRUE(parse("-").unknownSwitch);
    EXPECT_TRUE(parse("-P").unknownSwitch);
    // The message holds the error number and ends with " Letter-X", the nine characters checked
    // below.
    EXPECT_NE(unknownSwitchMessage("-X").find("ERROR 102"), std::string::npos);
    const std::string msg = unknownSwitchMessage("-X");
    EXPECT_EQ(msg.substr(msg.size() - 9), " Letter-X");
}

TEST(CommandLineErrors, PortThatIsNoNumberOneToNineNorAPathIsNotKnown) {
    // A port must be one digit 1–9 or an absolute path; "-Cdev/ttyS0" fails for lacking the
    // leading slash. Reading stops at the bad argument, so the "-N" after it is never applied.
    for (const char* port : {"-CX", "-C12", "-C0", "-C", "-Cdev/ttyS0"}) {
        SCOPED_TRACE(port);
        const auto cl = parse(std::string("-C2 ") + port + " -N");
        EXPECT_TRUE(cl.unknownSwitch);
        EXPECT_EQ(cl.badArgument, port);
        EXPECT_FALSE(cl.pendingView);  // nothing after it is read
    }
    EXPECT_EQ(parse("-C9").portNumber, 9);
    EXPECT_FALSE(parse("-c1").unknownSwitch);
}

TEST(CommandLineDirectories, DefaultsDriveLetterAndDirectoryFile) {
    const auto plain = parse("");
    EXPECT_EQ(plain.execDir, "/home/eng/brackwen");
    EXPECT_EQ(plain.dataDir, "/home/eng/brackwen/data");
    EXPECT_EQ(parse("-VD").execDir, "/home/eng/brackwen");

    // Keys are read in any case and CR LF ends are stripped; a value keeps its spaces. Unknown
    // keys go to directoryEntries, and the file's own path is recorded.
    const std::map<std::string, std::string> files = {
        {"/etc/dirs.txt", "data_dir=/srv/Logger Data\r\nEXEC_DIR=/opt/Brackwen\r\nOTHER=1\r\n"}};
    const auto withFile = parse("-V/etc/dirs.txt", files);
    EXPECT_EQ(withFile.dataDir, "/srv/Logger Data");
    EXPECT_EQ(withFile.execDir, "/opt/Brackwen");
    EXPECT_EQ(withFile.directoryFile, "/etc/dirs.txt");
    EXPECT_EQ(withFile.directoryEntries,
              (std::vector<std::pair<std::string, std::string>>{{"OTHER", "1"}}));

    const auto missing = parse("-V/nowhere/dirs.txt", files);
    EXPECT_EQ(missing.dataDir, "/home/eng/brackwen/data");
}

// A directory file that cannot be trusted stops the run with its name and the
// reason, and the directories stay at their defaults.
TEST(CommandLineDirectories, AnUnusableDirectoryFileIsAnErrorNamingIt) {
    // The process id keeps parallel runs of this binary apart in the shared temporary folder.
    const std::string dir = ::testing::TempDir() + "dirfile-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string fifo = dir + "/fifo";
    ::mkfifo(fifo.c_str(), 0600);
    // Returns the full path, so files are written while the case table below is built.
    const auto write = [&dir](const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
        return dir + "/" + name;
    };
    const struct {
        const char* name;
        std::string path;
        std::string reason;
    } cases[] = {
        {"a missing file", dir + "/none", "no such file"},
        {"a device", "/dev/zero", "not a regular file"},
        {"a FIFO", fifo, "not a regular file"},
        {"a directory", dir, "not a regular file"},
        {"too large", write("large", std::string(64 * 1024 + 1, '#')), "larger than 64 KiB"},
        {"a long line", write("long", "EXEC_DIR=/opt\nDATA_DIR=/" + std::string(200, 'd') + "\n"),
         "line 2 is longer than 200 characters"},
        {"an empty data directory", write("empty", "DATA_DIR=\r\n"),
         "line 1: DATA_DIR has no value (the default /home/eng/brackwen/data stays)"},
        {"an empty program directory", write("emptyexec", "x\nexec_dir=\n"), "line 2: EXEC_DIR has no value"},
    };
    for (const auto& c : cases) {
        // No reader is passed, so these are the real files; rfind at 0 checks that the error text
        // starts with the expected name and reason.
        const CommandLine cl = parseArguments({"-FX.DAT", "-V" + c.path}, Home);
        EXPECT_EQ(cl.directoryFileError.rfind("directory file " + c.path + ": " + c.reason, 0), 0u)
            << c.name << ": " << cl.directoryFileError;
        EXPECT_EQ(cl.dataDir, Home.dataDir) << c.name;
        EXPECT_EQ(cl.execDir, Home.execDir) << c.name;
    }
    // "DATA_DIR=/" plus 190 is exactly 200 characters before the CR, which is still accepted.
    const std::string exact = write("exact", "DATA_DIR=/" + std::string(190, 'd') + "\r\n");
    const CommandLine fits = parseArguments({"-V" + exact}, Home);
    EXPECT_EQ(fits.directoryFileError, "");
    EXPECT_EQ(fits.dataDir, "/" + std::string(190, 'd'));
    std::filesystem::remove_all(dir);
}
