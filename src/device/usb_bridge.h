#pragma once

#include <cstdint>
#include <vector>

// The USB-to-UART bridges the monitor supports, found through the system's
// device database.
//
// Thread rules: any thread; every call uses its own connection to the
// device database. ListBridgePorts opens ports for a moment (see
// detection_ports.h), so it can miss a port that another thread probes at
// the same time.

constexpr uint16_t BRIDGE_VENDOR_ID = 0x10C4;
constexpr uint16_t BRIDGE_PRODUCT_ID = 0xEA60;

// Number of supported bridges plugged in; false when the system cannot say.
bool CountBridgeDevices(unsigned* count);

// USB vendor and product id of the bridge behind the open serial port fd;
// false when the port is no USB device.
bool GetBridgeUsbIds(int fd, uint16_t* vendor, uint16_t* product);

// Fills ports with the numbers of the ports whose device is a supported
// bridge, ascending; true when it found at least one.
bool ListBridgePorts(std::vector<int>& ports);
