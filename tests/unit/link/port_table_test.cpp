/*
 * Tests PortTable, which maps port numbers to device paths: by default ports 1, 9 and 11 name
 * ttyS0, ttyS8 and ttyS10, one below the number, and numbers outside the table name no device.
 * applyDirectoryEntry takes a key and a value, and only a COM key with a port number in range and
 * a non-empty value points that one port at the value; every other entry is refused and leaves the
 * table unchanged.
 */
#include "port_table.h"

#include <gtest/gtest.h>

namespace {

TEST(PortTable, NumbersMapToSerialDevicesByDefault) {
    PortTable table;
    EXPECT_EQ(table.deviceFor(1), "/dev/ttyS0");
    EXPECT_EQ(table.deviceFor(9), "/dev/ttyS8");
    EXPECT_EQ(table.deviceFor(11), "/dev/ttyS10");
}

TEST(PortTable, NumbersOutsideTheTableNameNoDevice) {
    PortTable table;
    for (int n : {-1, 0, 12, 100}) EXPECT_EQ(table.deviceFor(n), "") << n;
}

// One directory entry and what it should do; port is read only when taken is true.
struct EntryCase {
    const char* key;
    const char* value;
    bool taken;
    int port;  // which port then names the value
};

class DirectoryEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(DirectoryEntries, OnlyComKeysWithAPortNumberMapADevice) {
    const EntryCase& c = GetParam();
    PortTable table;
    // before is a fresh default table, so every port but the taken one must still match the
    // defaults.
    const PortTable before;
    EXPECT_EQ(table.applyDirectoryEntry(c.key, c.value), c.taken);
    for (int n = 0; n < PortTable::PortCount; ++n) {
        if (c.taken && n == c.port) EXPECT_EQ(table.deviceFor(n), c.value);
        else EXPECT_EQ(table.deviceFor(n), before.deviceFor(n)) << n;
    }
}

// The key's case is ignored; COM0, COM12, a missing, non-numeric or negative number, other keys
// and an empty value are all refused.
INSTANTIATE_TEST_SUITE_P(Keys, DirectoryEntries,
                         ::testing::Values(EntryCase{"COM2", "/dev/ttyUSB0", true, 2},
                                           EntryCase{"com4", "/dev/pts/7", true, 4},
                                           EntryCase{"Com11", "/dev/ttyACM1", true, 11},
                                           EntryCase{"COM0", "/dev/ttyUSB0", false, 0},
                                           EntryCase{"COM12", "/dev/ttyUSB0", false, 0},
                                           EntryCase{"COM", "/dev/ttyUSB0", false, 0},
                                           EntryCase{"COMX", "/dev/ttyUSB0", false, 0},
                                           EntryCase{"COM-1", "/dev/ttyUSB0", false, 0},
                                           EntryCase{"DATA_DIR", "/home/x/data", false, 0},
                                           EntryCase{"COM3", "", false, 0}));

TEST(PortTable, DeviceValuesKeepTheirCase) {
    PortTable table;
    // Only the key's case is ignored; the value is stored exactly as given.
    ASSERT_TRUE(table.applyDirectoryEntry("COM1", "/dev/serial/by-id/USB-Head_A1"));
    EXPECT_EQ(table.deviceFor(1), "/dev/serial/by-id/USB-Head_A1");
}

}  // namespace
