// USB bridge identification against a umockdev test bed. The test program
// runs under umockdev-wrapper, which serves the test bed's /sys to the
// device database; the ports themselves are the simulator's real
// pseudo-terminals, described in the test bed under their device numbers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <umockdev.h>

#include "detection_test_support.h"
#include "device/detection.h"
#include "device/serial_port.h"
#include "device/usb_bridge.h"
#include "pty_pair.h"
#include "test_support.h"

namespace
{
class BridgeTestBed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test bed only takes effect when the umockdev preload library is loaded, which
        // umockdev-wrapper does; without it the device database would read the real /sys, so the
        // test stops here.
        const char* preload = std::getenv("LD_PRELOAD");
        ASSERT_TRUE(preload && std::string(preload).find("umockdev") != std::string::npos)
            << "run this program under umockdev-wrapper";
        bed = umockdev_testbed_new();
        ASSERT_NE(bed, nullptr);
    }

    // Drops the test bed's GObject reference; bed stays null when SetUp stopped before making it.
    void TearDown() override
    {
        if (bed)
            g_object_unref(bed);
    }

    // A USB device with these ids and, below it, a ttyUSB serial port whose
    // device node is the terminal that COMport links to.
    void AddUsbSerial(int usbIndex, const char* vendor, const char* product, int port)
    {
        struct stat st;
        const std::string link = dir.Path() + "/COM" + std::to_string(port);
        // The COM link must already exist, made by StartSimOnPort or dir.Link, because its device
        // number goes into the description as MAJOR, MINOR and dev.
        ASSERT_EQ(0, stat(link.c_str(), &st)) << link;
        const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(usbIndex);
        const std::string tty = "ttyUSB" + std::to_string(usbIndex);
        // Three records in the test bed's text format: the USB device carrying the ids, its first
        // interface, and below that the tty node, so the tty sits two levels under the usb_device.
        const std::string description =
            "P: " + usb + "\n" +
            "E: SUBSYSTEM=usb\n"
            "E: DEVTYPE=usb_device\n"
            "A: idVendor=" + vendor + "\n" +
            "A: idProduct=" + product + "\n" +
            "\n"
            "P: " + usb + "/1-" + std::to_string(usbIndex) + ":1.0\n" +
            "E: SUBSYSTEM=usb\n"
            "E: DEVTYPE=usb_interface\n"
            "\n"
            "P: " + usb + "/1-" + std::to_string(usbIndex) + ":1.0/" + tty + "/tty/" + tty + "\n" +
            "N: " + tty + "\n" +
            "E: SUBSYSTEM=tty\n"
            "E: DEVNAME=/dev/" + tty + "\n" +
            "E: MAJOR=" + std::to_string(major(st.st_rdev)) + "\n" +
            "E: MINOR=" + std::to_string(minor(st.st_rdev)) + "\n" +
            "A: dev=" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)) + "\n";
        GError* error = nullptr;
        ASSERT_TRUE(umockdev_testbed_add_from_string(bed, description.c_str(), &error))
            << (error ? error->message : "");
    }

    PortDir dir;
    UMockdevTestbed* bed = nullptr;
};
} // namespace

TEST_F(BridgeTestBed, FindsTheSupportedBridgeAmongUsbSerialPorts)
{
    SimProcess bridge, otherUsb;
    // The simulator on port 9 runs at 19200 baud; port 10 has a USB description with other ids,
    // and port 3 is a plain pseudo-terminal with no USB description at all.
    ASSERT_TRUE(StartSimOnPort(bridge, 9, {"--baud", "19200"}));
    ASSERT_TRUE(StartSimOnPort(otherUsb, 10));
    PtyPair onBoard;
    ASSERT_TRUE(dir.Link(3, onBoard.SlavePath()));
    // Only the 10c4:ea60 pair is counted as a bridge, as the count of one below shows; 0403:6001
    // is a USB serial port that is not.
    AddUsbSerial(1, "10c4", "ea60", 9);
    AddUsbSerial(2, "0403", "6001", 10);

    unsigned count = 0;
    ASSERT_TRUE(CountBridgeDevices(&count));
    EXPECT_EQ(1u, count);

    const struct
    {
        int port;
        bool usb;
        uint16_t vendor, product;
    } ports[] = {
        {9, true, 0x10C4, 0xEA60},
        {10, true, 0x0403, 0x6001},
        {3, false, 0, 0},
    };
    for (const auto& p : ports)
    {
        SCOPED_TRACE(p.port);
        // Each port is opened the same way, whatever lies behind it, only to get a handle for
        // GetBridgeUsbIds.
        CSerialPort port(p.port, BRIDGE_BAUD, 8, ODDPARITY, ONESTOPBIT);
        ASSERT_TRUE(port.IsOpen());
        uint16_t vendor = 0, product = 0;
        // A port with no USB description gives false, and its vendor and product are then left
        // unchecked.
        EXPECT_EQ(p.usb, GetBridgeUsbIds(port.GetHandle(), &vendor, &product));
        if (p.usb)
        {
            EXPECT_EQ(p.vendor, vendor);
            EXPECT_EQ(p.product, product);
        }
    }

    // Seeded with 42 so the test shows that ListBridgePorts replaces the vector's contents instead
    // of appending to them.
    std::vector<int> bridges{42};
    EXPECT_TRUE(ListBridgePorts(bridges));
    EXPECT_EQ(std::vector<int>{9}, bridges);

    // The bridge port is probed at the bridge speed only, and first.
    const auto list = BuildCandidateList();
    // The bridge port appears only once, and the other ports follow in ascending order, 3 then 10,
    // each at SERIAL_BAUD.
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(9, list[0].port);
    EXPECT_EQ(BRIDGE_BAUD, list[0].baud);
    EXPECT_EQ(3, list[1].port);
    EXPECT_EQ(SERIAL_BAUD, list[1].baud);
    EXPECT_EQ(10, list[2].port);
    EXPECT_EQ(SERIAL_BAUD, list[2].baud);
}

TEST_F(BridgeTestBed, WithoutSupportedBridgeNoPortIsABridgePort)
{
    SimProcess otherUsb;
    ASSERT_TRUE(StartSimOnPort(otherUsb, 10));
    AddUsbSerial(2, "0403", "6001", 10);

    // Seeded with 7 so a count left untouched would fail; the call must write zero.
    unsigned count = 7;
    ASSERT_TRUE(CountBridgeDevices(&count));
    EXPECT_EQ(0u, count);
    std::vector<int> bridges{42};
    // With no bridge the call returns false and still clears the seed value.
    EXPECT_FALSE(ListBridgePorts(bridges));
    EXPECT_TRUE(bridges.empty());
}

TEST_F(BridgeTestBed, DetectionAsksToConnectTheBridgeAtItsSpeed)
{
    SimProcess bridge;
    ASSERT_TRUE(StartSimOnPort(bridge, 12, {"--baud", "19200"}));
    AddUsbSerial(1, "10c4", "ea60", 12);

    ConnectRequests requests;
    {
        // The first callback always lets detection go on, and the second records each connect
        // request; the other two are null.
        DetectionThread thread({[] { return true; }, [&](int port, int baud) { requests.Add(port, baud); },
                                nullptr, nullptr},
                               FastDetection());
        // Two requests at BRIDGE_BAUD show that the bridge is asked for more than once; the end of
        // the block ends the thread object's lifetime before the SERIAL_BAUD count is read.
        EXPECT_TRUE(WaitFor([&] { return requests.CountFor(12, BRIDGE_BAUD) >= 2; }));
    }
    // No request may name the bridge port at the ordinary serial speed.
    EXPECT_EQ(0, requests.CountFor(12, SERIAL_BAUD));
}
