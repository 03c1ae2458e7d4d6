/*
 * Tests how logger settings become the viewer's command line. viewerIntervalSeconds maps an entry
 * of the logging-interval list to the viewer's seconds, and viewerArguments builds the program
 * path, the "-F" archive argument and one argument per changed setting. A SpawnLauncher then runs
 * a shell script at the viewer's path that writes back the arguments it received. That shows text
 * with quotes, semicolons, $() and backticks arrives as a single argument and starts no command.
 */
#include "viewer_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "program_launcher.h"
#include "sms_test_support.h"

// In the cases below, entries 1..7 give 5, 10, 30, 60, 300, 900 and 3600, and 12..15 repeat 5..60.
// Entries 0, -1, 8, 9, 11, 16 and 23 give 1, while 24 and 1000 give 0.
TEST(ViewerIntervalSeconds, ListEntriesMapToTheViewersSeconds) {
    const struct {
        int entry, seconds;
    } cases[] = {{-1, 1}, {0, 1},  {1, 5},   {2, 10},  {3, 30},  {4, 60},  {5, 300},
                 {6, 900}, {7, 3600}, {8, 1}, {9, 1},   {11, 1},  {12, 5},  {13, 10},
                 {14, 30}, {15, 60}, {16, 1}, {23, 1},  {24, 0},  {1000, 0}};
    for (const auto& c : cases) EXPECT_EQ(viewerIntervalSeconds(c.entry), c.seconds) << c.entry;
}

// Both paths hold blanks. The program becomes the directory plus "/TOLMERA.EXE" and the archive
// becomes "-F" plus its path. The settings fields are, in order, location, identity, pulse divisor
// and interval entry, and an empty one adds nothing. Entry 5 gives "-M300" by the table above, and
// entry 30 gives "-M0".
TEST(ViewerArguments, EachChangedSettingAddsOneWholeArgument) {
    const std::string prog = "/opt/brack wen/TOLMERA.EXE";
    const std::string file = "-F/data/arc hive/LOG 1.DAT";
    const struct {
        const char* name;
        ViewerSettings settings;
        std::vector<std::string> args;
    } cases[] = {
        {"nothing changed", {}, {prog, file}},
        {"location with blanks", {"Main St; valve 3", {}, {}, {}}, {prog, file, "-LMain St; valve 3"}},
        {"location with quotes and a command", {"a\"b $(reboot) `id`", {}, {}, {}},
         {prog, file, "-La\"b $(reboot) `id`"}},
        {"identity", {{}, "NW00A1", {}, {}}, {prog, file, "-INW00A1"}},
        {"pulse divisor", {{}, {}, 125000, {}}, {prog, file, "-P125000"}},
        {"logging interval", {{}, {}, {}, 5}, {prog, file, "-M300"}},
        {"interval beyond the list", {{}, {}, {}, 30}, {prog, file, "-M0"}},
        {"all, in order", {"Here", "NW0001", 10, 9}, {prog, file, "-LHere", "-INW0001", "-P10", "-M1"}},
    };
    // Streaming the case name labels a failing case.
    for (const auto& c : cases)
        EXPECT_EQ(viewerArguments("/opt/brack wen", "/data/arc hive/LOG 1.DAT", c.settings), c.args)
            << c.name;
}

namespace {

// A stand-in viewer: writes each argument it receives, NUL-ended, to args.bin
// beside itself (through a temporary name, so a reader never sees half a file).
void writeStandInViewer(const std::string& path) {
    writeFileText(path,
                  "#!/bin/sh\n"
                  "out=\"$(dirname \"$0\")/args\"\n"
                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                  "mv \"$out.tmp\" \"$out.bin\"\n");
    ::chmod(path.c_str(), 0755);
}

// Polls every 5 ms for up to ten seconds. The script renames a finished temporary file into place,
// so a file that exists is complete. The text is then split at each NUL, and text after the last
// NUL is not kept.
std::vector<std::string> waitForArguments(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<std::string> args;
    const std::string text = readFileText(path);
    std::string arg;
    for (char c : text) {
        if (c == '\0') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += c;
        }
    }
    return args;
}

}  // namespace

// If any shell read the location or identity, one of their touch commands would create the marker
// file. An empty string from launch means it started.
TEST(ViewerLaunch, HostileTextsReachTheViewerAsOneArgumentAndRunNothing) {
    TempDir dir;
    const std::string prog = dir.makeDir("prog dir");
    writeStandInViewer(viewerProgramPath(prog));
    const std::string marker = dir / "ran";
    ViewerSettings settings;
    // Closes the quote, chains a command with ';' and adds a $() substitution, each aimed at the
    // same marker.
    settings.location = "x\" ; touch " + marker + " ; \"$(touch " + marker + ")";
    settings.identity = "`touch " + marker + "`";
    const auto args = viewerArguments(prog, dir / "a b.DAT", settings);

    SpawnLauncher launcher;
    ASSERT_EQ(launcher.launch(args), "");
    const auto received = waitForArguments(prog + "/args.bin");
    // The script writes "$@", which leaves out the program path, so the comparison drops args[0].
    EXPECT_EQ(received, std::vector<std::string>(args.begin() + 1, args.end()));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// Nothing exists at this path, so launch must return a non-empty error text.
TEST(ViewerLaunch, AMissingViewerIsReported) {
    TempDir dir;
    SpawnLauncher launcher;
    EXPECT_NE(launcher.launch({dir / "TOLMERA.EXE", "-Fx"}), "");
}
