/*
 * Checks how the SMS import text picks the delay and receipt directories. The fourth and fifth
 * lines give them, and loadSmsDirectories falls back to sms/delay and sms/receipt under the
 * program directory.
 */
#include "sms_directories.h"

#include <gtest/gtest.h>

#include "sms_test_support.h"

TEST(SmsImportText, LinesFourAndFiveNameTheDirectoriesUpToTheirFirstBlank) {
    const struct {
        const char* name;
        std::string text;
        std::string delay, receipt;
    } cases[] = {
        {"both lines", "a\nb\nc\n/srv/delay  delay dir\n/srv/receipt receipts\n", "/srv/delay",
         "/srv/receipt"},
        {"carriage returns", "a\r\nb\r\nc\r\n/d x\r\n/r x\r\n", "/d", "/r"},
        {"no blank keeps the default", "a\nb\nc\n/d\n/r x\n", "DEF/delay", "/r"},
        {"leading blank keeps the default", "a\nb\nc\n /d\n/r x", "DEF/delay", "/r"},
        {"too few lines", "a\nb\nc\n/d x", "/d", "DEF/receipt"},
        {"empty file", "", "DEF/delay", "DEF/receipt"},
        {"blank lines skipped too", "\n\n\n/d x\n/r x\n", "/d", "/r"},
        {"path with semicolon kept as text", "a\nb\nc\n/d;x y\n/r$(id) y\n", "/d;x", "/r$(id)"},
    };
    // A path is taken up to its first blank. A line with no blank, or one that starts with a
    // blank, keeps the default. A missing line also keeps the default, carriage returns are
    // dropped, and shell characters stay as text.
    for (const auto& c : cases) {
        SmsDirectories dirs{"DEF/delay", "DEF/receipt"};
        applySmsImportText(c.text, dirs);
        EXPECT_EQ(dirs.delay, c.delay) << c.name;
        EXPECT_EQ(dirs.receipt, c.receipt) << c.name;
    }
}

TEST(SmsImportFile, DefaultsLieInTheProgramDirectoryAndTheFileOverridesThem) {
    TempDir dir;
    EXPECT_EQ(loadSmsDirectories(dir.path()).delay, dir / "sms/delay");
    EXPECT_EQ(loadSmsDirectories(dir.path()).receipt, dir / "sms/receipt");

    // With no sms-imp.txt, the defaults lie under the given directory. Once the file exists, its
    // fourth and fifth lines override them.
    writeFileText(dir / "sms-imp.txt", "1\n2\n3\n/x/delay ;\n/x/receipt ;\n");
    const SmsDirectories dirs = loadSmsDirectories(dir.path());
    EXPECT_EQ(dirs.delay, "/x/delay");
    EXPECT_EQ(dirs.receipt, "/x/receipt");
}
