#include "port_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "serial_port.h"

namespace fs = std::filesystem;

namespace {

// A /dev and a /sys/class/tty of a machine with a USB head (and its stable
// name), an on-board port, a placeholder port with no device behind it and
// a virtual console.
class PortListTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) / ("ports-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "dev" / "serial" / "by-id");
        for (const char* name : {"ttyUSB0", "ttyS0", "ttyS1", "tty0"}) {
            fs::create_directories(root_ / "sys" / name);
            std::ofstream(root_ / "dev" / name).flush();
        }
        fs::create_directories(root_ / "sys" / "ttyUSB0" / "device");
        fs::create_directories(root_ / "sys" / "ttyS0" / "device");
        fs::create_directories(root_ / "sys" / "tty0" / "device");
        fs::create_symlink("../../ttyUSB0", root_ / "dev" / "serial" / "by-id" / "usb-IR_Head_A1-if00-port0");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

}  // namespace

TEST_F(PortListTest, ListsHardwarePortsWithTheirStableNames) {
    const auto devices = serialDevices((root_ / "dev").string(), (root_ / "sys").string());
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].path, (root_ / "dev" / "ttyS0").string());
    EXPECT_EQ(devices[0].stableName, "");
    EXPECT_EQ(devices[1].path, (root_ / "dev" / "ttyUSB0").string());
    EXPECT_EQ(devices[1].stableName, (root_ / "dev" / "serial" / "by-id" / "usb-IR_Head_A1-if00-port0").string());
}

// Joining a group helps only for a group that may read and write the device,
// is not the superuser's own and does not hold the user already.
TEST_F(PortListTest, GroupAdviceOnlyWhereJoiningWouldHelp) {
    const group* other = ::getgrnam("dialout");
    if (other == nullptr || other->gr_gid == ::getegid()) GTEST_SKIP() << "needs a dialout group this user is not in";
    const std::string device = (root_ / "dev" / "ttyUSB0").string();
    struct Case {
        const char* name;
        gid_t group;
        mode_t mode;
        bool advised;
    } cases[] = {
        {"the device's group may use it", other->gr_gid, 0660, true},
        {"the group may only read it", other->gr_gid, 0640, false},
        {"the superuser's group", 0, 0660, false},
        {"the user's own group", ::getegid(), 0660, false},
    };
    for (const auto& c : cases) {
        if (::chown(device.c_str(), static_cast<uid_t>(-1), c.group) != 0) GTEST_SKIP() << "cannot change the group";
        ::chmod(device.c_str(), c.mode);
        const std::string advice = groupAccessAdvice(device);
        EXPECT_EQ(!advice.empty(), c.advised) << c.name << ": " << advice;
        if (c.advised) EXPECT_NE(advice.find("'dialout'"), std::string::npos) << advice;
    }
}
