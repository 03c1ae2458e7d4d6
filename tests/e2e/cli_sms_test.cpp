// The headless front end in SMS mode, as separate processes against one set
// of SMS folders.
#include <gtest/gtest.h>

#include <future>
#include <set>

#include "run_program.h"
#include "sms_test_support.h"

namespace {

constexpr int Runs = 8;

// Zero-pads to five digits, the form the pending files are named by: the number 42 gives "00042".
std::string numberText(unsigned number) {
    char text[16];
    std::snprintf(text, sizeof text, "%05u", number);
    return text;
}

}  // namespace

// Eight runs at once, each creating a pending setup for its own logger, must
// take eight different numbers and leave eight whole sets of files.
TEST(CliSms, RunsAtOnceTakeDistinctPendingNumbers) {
    const SmsFolders sms;
    const std::string dirs = sms.writeDirectoryFile();
    // Each run gets its own record file under one shared set of SMS folders, so only the pending
    // numbers and the files in those folders can collide.
    const std::string records = sms.root.makeDir("records");

    std::vector<std::string> paths;
    std::vector<std::future<ProgramResult>> runs;
    for (int i = 0; i < Runs; ++i) {
        paths.push_back(records + "/logger" + std::to_string(i) + ".fms");
        writeFileBytes(paths.back(), singleChannelRecord(0x20, 0));
    }
    // std::launch::async gives every run its own thread, so the eight processes overlap; i is
    // captured by value, and paths is shared but no longer grows.
    for (int i = 0; i < Runs; ++i)
        runs.push_back(std::async(std::launch::async, [&, i] {
            // Each run sets a different alarm number: run 3 sends "alarmNumber=07700900103".
            return runProgram(LOGGERCONFIG_CLI_PATH,
                              {"-F" + paths[std::size_t(i)], "-V" + dirs, "set",
                               "alarmNumber=0" + std::to_string(7700900100 + i)},
                              std::chrono::seconds(60), {ShortestLinkPauses});
        }));

    std::set<unsigned> numbers;
    for (int i = 0; i < Runs; ++i) {
        const ProgramResult r = runs[std::size_t(i)].get();
        EXPECT_EQ(r.exitCode, 0) << i << ": " << r.err;
        const auto bytes = readFileBytes(paths[std::size_t(i)]);
        ASSERT_EQ(bytes.size(), 380u) << i;
        EXPECT_EQ(bytes[162], 0x01) << "record " << i << " is marked";
        // The pending number is bytes 163 and 164, low byte first: 0x39 then 0x30 give 0x3039 =
        // 12345, so the files are named "12345".
        const unsigned number = bytes[163] | (bytes[164] << 8);
        numbers.insert(number);
        const std::string name = numberText(number);
        const std::string command = readFileText(sms.delay + "/" + name + ".cmd");
        // The compared prefix is 4 characters for "0\r\n+", the telephone, 2 for "\r\n" and 6 for
        // "30" plus the last four digits of the name.
        EXPECT_EQ(command.substr(0, 4 + Telephone.size() + 2 + 6),
                  "0\r\n+" + Telephone + "\r\n30" + name.substr(1))
            << i;
        EXPECT_NE(readFileText(sms.receipt + "/" + name + ".snd").find("Alarm Number\r\n"), std::string::npos) << i;
        EXPECT_EQ(readFileBytes(sms.data + "/" + name + ".fms").size(), 380u) << i;
    }
    // The set drops repeats, so eight members show that no two runs took the same number.
    EXPECT_EQ(numbers.size(), std::size_t(Runs));
    // Eight names in each folder means exactly one file per run, with nothing else left behind.
    EXPECT_EQ(directoryNames(sms.delay).size(), std::size_t(Runs)) << "no lock or temporary file stays";
    EXPECT_EQ(directoryNames(sms.receipt).size(), std::size_t(Runs));
    EXPECT_EQ(directoryNames(sms.data).size(), std::size_t(Runs));
}
