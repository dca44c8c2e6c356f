/*
 * Answers the bridge questions through libudev. CountBridgeDevices scans the usb subsystem for
 * devices whose idVendor and idProduct attributes match the bridge. GetBridgeUsbIds walks from an
 * open port's character device up to its USB device. ListBridgePorts joins the two by opening each
 * present port in turn, and opens none when the count finds no bridge. Each call makes its own
 * udev context, and UdevPtr releases every context, enumeration and device through the matching
 * unref when it goes out of scope.
 */
#include "device/usb_bridge.h"

#include <cstdlib>
#include <memory>

#include <libudev.h>
#include <sys/stat.h>

#include "device/detection.h"
#include "device/detection_ports.h"
#include "device/serial_port.h"

namespace
{
// One deleter for all three libudev handle kinds, picked by overload, so UdevPtr<T> serves each of
// them.
struct UdevDeleter
{
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// A USB id attribute ("10c4"), as a number.
bool ReadUsbId(udev_device* usb, const char* attribute, uint16_t* id)
{
    const char* text = udev_device_get_sysattr_value(usb, attribute);
    // A missing or empty attribute gives false and leaves id untouched.
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // Parsed as hex: "10c4\n" gives 0x10C4. A trailing newline is accepted, and any other trailing
    // character rejects the value.
    const unsigned long value = std::strtoul(text, &end, 16);
    if (*end != '\0' && *end != '\n')
        return false;
    // A value wider than 16 bits is rejected rather than truncated.
    if (value > 0xFFFF)
        return false;
    *id = static_cast<uint16_t>(value);
    return true;
}
} // namespace

bool CountBridgeDevices(unsigned* count)
{
    UdevPtr<udev> u(udev_new());
    if (!u)
        return false;
    UdevPtr<udev_enumerate> e(udev_enumerate_new(u.get()));
    // Only usb-subsystem devices that have an idVendor attribute at all; a null value matches any
    // value.
    if (!e || udev_enumerate_add_match_subsystem(e.get(), "usb") < 0 ||
        udev_enumerate_add_match_sysattr(e.get(), "idVendor", nullptr) < 0 ||
        udev_enumerate_scan_devices(e.get()) < 0)
        return false;

    unsigned found = 0;
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e.get()))
    {
        // A device that cannot be created or read is skipped, not counted as a failure.
        UdevPtr<udev_device> d(udev_device_new_from_syspath(u.get(), udev_list_entry_get_name(entry)));
        uint16_t vendor = 0, product = 0;
        if (d && ReadUsbId(d.get(), "idVendor", &vendor) && ReadUsbId(d.get(), "idProduct", &product) &&
            vendor == BRIDGE_VENDOR_ID && product == BRIDGE_PRODUCT_ID)
            ++found;
    }
    *count = found;
    return true;
}

bool GetBridgeUsbIds(int fd, uint16_t* vendor, uint16_t* product)
{
    // The device number of what was opened, so a port reached through a
    // link is looked up as the device it really is.
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    UdevPtr<udev> u(udev_new());
    if (!u)
        return false;
    // Looked up by character-device number from st_rdev.
    UdevPtr<udev_device> tty(udev_device_new_from_devnum(u.get(), 'c', st.st_rdev));
    if (!tty)
        return false;
    // Owned by tty, not to be unreferenced.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device");
    // Both ids must read. vendor may already be written when product fails.
    return usb && ReadUsbId(usb, "idVendor", vendor) && ReadUsbId(usb, "idProduct", product);
}

bool ListBridgePorts(std::vector<int>& ports)
{
    ports.clear();
    unsigned bridges = 0;
    // No count or no bridge: returns false with ports empty and no port opened.
    if (!CountBridgeDevices(&bridges) || bridges == 0)
        return false;
    for (int n = 1; n <= MAX_COM_PORT; ++n)
    {
        // Ports that are absent or cannot be opened are skipped before any CSerialPort is made.
        if (!IsSerialPortPresent(n) || !CanOpenPort(n))
            continue;
        CSerialPort port(n, BRIDGE_BAUD, 8, ODDPARITY, ONESTOPBIT);
        if (!port.IsOpen())
            continue;
        uint16_t vendor = 0xFFFF, product = 0xFFFF;
        if (GetBridgeUsbIds(port.GetHandle(), &vendor, &product) && product == BRIDGE_PRODUCT_ID &&
            vendor == BRIDGE_VENDOR_ID)
            ports.push_back(n);
    }
    return !ports.empty();
}
