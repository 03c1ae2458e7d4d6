/*
 * Covers three helpers: numberText zero-pads a number to five digits, allocateNumber asks the
 * inUse callback about numbers in rising order and returns the first free one, and NumbersInUse
 * gathers the numbers named by files in a list of directories. Firmware from 0x360 up starts the
 * search at 2. Below that the search starts at 257 and skips numbers whose high and low bytes
 * share no set bit, so 258 (0x102) is passed over for 259. Nothing is returned when every number
 * up to 50000 is in use.
 */
#include "pending_numbers.h"

#include <gtest/gtest.h>

#include "sms_test_support.h"

namespace {

std::function<bool(unsigned)> takenBelow(unsigned limit) {
    // Marks every number below the limit as taken; a limit of 0 takes none.
    return [limit](unsigned n) { return n < limit; };
}

}  // namespace

TEST(PendingNumberText, FiveDigitsOrMore) {
    EXPECT_EQ(pending::numberText(2), "00002");
    EXPECT_EQ(pending::numberText(257), "00257");
    EXPECT_EQ(pending::numberText(50000), "50000");
    EXPECT_EQ(pending::numberText(123456), "123456");
}

TEST(PendingNumberAllocation, FirstFreeNumberWithTheSharedBitRuleForOldFirmware) {
    const struct {
        const char* name;
        int firmware;
        std::function<bool(unsigned)> inUse;
        std::optional<unsigned> number;
    } cases[] = {
        {"empty, new firmware", 0x360, takenBelow(0), 2u},
        {"empty, old firmware", 0x35F, takenBelow(0), 257u},
        {"2 and 3 taken", 0x400, takenBelow(4), 4u},
        {"257 taken, old firmware", 0x100, takenBelow(258), 259u},  // 258 = 0x102 shares no bit
        {"up to 511 taken, old firmware", 0x100, takenBelow(512), 514u},  // 0x202
        {"one gap", 0x400, [](unsigned n) { return n != 777; }, 777u},
        {"all below the limit taken", 0x400, takenBelow(50000), 50000u},
        {"all below the limit taken, old firmware", 0x100, takenBelow(50000), 50000u},
        {"the limit taken as well", 0x400, takenBelow(50001), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pending::allocateNumber(c.firmware, c.inUse), c.number) << c.name;
}

TEST(PendingNumberAllocation, OldFirmwareNumbersAlwaysShareABit) {
    std::vector<unsigned> seen;
    auto record = [&seen](unsigned n) {
        seen.push_back(n);
        return n < 1000;
    };
    ASSERT_EQ(pending::allocateNumber(0x300, record), 1001u);  // 0x3E9
    // Every number the callback was asked about shares a bit between its two bytes, so for old
    // firmware the others are never queried at all.
    for (unsigned n : seen) EXPECT_NE(n & (n >> 8), 0u) << n;
}

TEST(PendingNumbersInUse, AnyFileOfTheNumberInAnyDirectoryCounts) {
    TempDir dir;
    const std::string a = dir.makeDir("a");
    const std::string b = dir.makeDir("b");
    writeFileText(a + "/00002.snd", "");
    writeFileText(a + "/00003", "");
    writeFileText(b + "/00004.x.y", "");
    // A name counts only when its digits are exactly five: 5.snd and 000060.snd name nothing,
    // while 00003 with no extension and 00004.x.y both do.
    writeFileText(b + "/5.snd", "");      // not written as %05u
    writeFileText(b + "/000060.snd", "");  // six digits do not name 6
    const pending::NumbersInUse inUse({a, b, dir / "missing"});
    EXPECT_TRUE(inUse.contains(2));
    EXPECT_TRUE(inUse.contains(3));
    EXPECT_TRUE(inUse.contains(4));
    EXPECT_FALSE(inUse.contains(5));
    EXPECT_FALSE(inUse.contains(6));
    EXPECT_EQ(pending::allocateNumber(0x400, [&](unsigned n) { return inUse.contains(n); }), 5u);
}
