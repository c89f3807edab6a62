// Real bridges cannot be plugged in here; the walk of sysfs is checked on a tree laid out
// as /sys/class/hidraw is, and the opening on plain files standing in for the nodes.

#include "dorvel/posix/HidrawBridges.h"
#include "tests/dorvel/posix/ReportIo.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class HidrawScanTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(ClassDir());
        std::filesystem::create_directories(DevDir());
    }
    std::string ClassDir() const { return m_root.Path() + "/class"; }
    std::string DevDir() const { return m_root.Path() + "/dev"; }

    void AddNode(const std::string& strName, const std::string& strUevent) {
        const std::string strDevice = ClassDir() + '/' + strName + "/device";
        std::filesystem::create_directories(strDevice);
        if (!strUevent.empty()) {
            std::ofstream(strDevice + "/uevent") << strUevent;
        }
        std::ofstream(DevDir() + '/' + strName) << "";
    }
    std::vector<std::string> Nodes(const std::vector<std::string>& vNames) const {
        std::vector<std::string> vPaths;
        for (const std::string& strName : vNames) {
            vPaths.push_back(DevDir() + '/' + strName);
        }
        return vPaths;
    }

    CTempDir m_root;
};

TEST_F(HidrawScanTest, OrdersByNodeNumberNotByName) {
    for (const char* pszName : {"hidraw10", "hidraw2", "hidraw0", "hidraw1"}) {
        AddNode(pszName, "HID_ID=0003:00001209:00000001\n");
    }
    EXPECT_EQ(FindHidrawBridges(0x1209, 0x0001, ClassDir(), DevDir()),
              Nodes({"hidraw0", "hidraw1", "hidraw2", "hidraw10"}));
}

// A node whose attributes fail to read, as those of a device being unplugged do (ENODEV),
// is left out; the walk goes on with the others. A folder in place of the file fails the
// read the same way (EISDIR) after a successful open.
TEST_F(HidrawScanTest, ANodeThatCannotBeReadIsLeftOut) {
    AddNode("hidraw0", "HID_ID=0003:00001209:00000001\n");
    AddNode("hidraw1", "");
    std::filesystem::create_directories(ClassDir() + "/hidraw1/device/uevent");
    AddNode("hidraw2", "HID_ID=0003:00001209:00000001\n");
    EXPECT_EQ(FindHidrawBridges(0x1209, 0x0001, ClassDir(), DevDir()),
              Nodes({"hidraw0", "hidraw2"}));
}

TEST_F(HidrawScanTest, ComparesTheIdentifiersAsNumbers) {
    AddNode("hidraw0", "HID_ID=0003:00001209:00000001\n");
    AddNode("hidraw1", "HID_ID=0003:1209:1\n");            // same numbers, other text
    AddNode("hidraw2", "HID_ID=0003:00001209:00000002\n"); // other product
    AddNode("hidraw3", "HID_ID=0003:00001208:00000001\n"); // other vendor
    AddNode("hidraw4", "HID_ID=0005:00001209:00000001\n"); // Bluetooth: the bus does not matter
    EXPECT_EQ(FindHidrawBridges(0x1209, 0x0001, ClassDir(), DevDir()),
              Nodes({"hidraw0", "hidraw1", "hidraw4"}));
    EXPECT_EQ(FindHidrawBridges(0x1209, 0x0002, ClassDir(), DevDir()), Nodes({"hidraw2"}));
}

TEST_F(HidrawScanTest, SkipsWhatIsNoHidrawNodeOfABridge) {
    AddNode("hidraw0", "");                                // no uevent
    AddNode("hidraw1", "HID_NAME=Keyboard\n");             // no HID_ID
    AddNode("hidrawX", "HID_ID=0003:00001209:00000001\n"); // not numbered
    AddNode("hidraw", "HID_ID=0003:00001209:00000001\n");  // no number
    AddNode("event3", "HID_ID=0003:00001209:00000001\n");  // other class
    AddNode("hidraw7", "HID_ID=0003:00001209:00000001\n");
    EXPECT_EQ(FindHidrawBridges(0x1209, 0x0001, ClassDir(), DevDir()), Nodes({"hidraw7"}));
}

TEST_F(HidrawScanTest, NoClassFolderMeansNoBridge) {
    EXPECT_TRUE(FindHidrawBridges(0x1209, 0x0001, m_root.Path() + "/missing", DevDir()).empty());
}

TEST_F(HidrawScanTest, OpenedNodeIsCloseOnExecAboveStandardStreams) {
    AddNode("hidraw0", "HID_ID=0003:00001209:00000001\n");
    const std::size_t nBefore = OpenDescriptorCount();
    {
        const CUniqueFd fd = OpenHidrawBridge(DevDir() + "/hidraw0");
        ASSERT_TRUE(fd.IsValid());
        EXPECT_GE(fd.Get(), 3);
        EXPECT_NE(::fcntl(fd.Get(), F_GETFD) & FD_CLOEXEC, 0);
        EXPECT_EQ(::fcntl(fd.Get(), F_GETFL) & O_ACCMODE, O_RDWR);
    }
    EXPECT_FALSE(OpenHidrawBridge(DevDir() + "/hidraw9").IsValid());
    EXPECT_EQ(OpenDescriptorCount(), nBefore);
}

// The serial number is found from the descriptor alone, through its device number, as
// /sys/dev/char/MAJOR:MINOR leads to the node's HID device; /dev/null (1:3) stands in for a
// hidraw node.
TEST_F(HidrawScanTest, SerialNumberComesFromTheNodesDeviceNumber) {
    const std::string strCharDir = m_root.Path() + "/char";
    const CUniqueFd fdNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fdNull.IsValid());
    EXPECT_EQ(HidrawSerialNumber(fdNull.Get(), strCharDir), "") << "no device folder";
    std::filesystem::create_directories(strCharDir + "/1:3/device");
    std::ofstream(strCharDir + "/1:3/device/uevent")
        << "HID_ID=0003:00001209:00000001\nHID_UNIQ=LAB-7\n";
    EXPECT_EQ(HidrawSerialNumber(fdNull.Get(), strCharDir), "LAB-7");

    // A descriptor that is no character device has no device number to follow.
    AddNode("hidraw0", "HID_ID=0003:00001209:00000001\n");
    const CUniqueFd fdFile = OpenHidrawBridge(DevDir() + "/hidraw0");
    ASSERT_TRUE(fdFile.IsValid());
    EXPECT_EQ(HidrawSerialNumber(fdFile.Get(), strCharDir), "");
}

} // namespace
