#pragma once

#include <wx/string.h>

// Port numbers name serial devices the way the user sees them ("COM%d").
// On Linux the fixed table is
//   COM1..COM8   /dev/ttyS0..ttyS7     (on-board and PCI UARTs)
//   COM9..COM24  /dev/ttyUSB0..ttyUSB15 (USB-to-UART bridges)
//   COM25..COM31 /dev/ttyACM0..ttyACM6  (USB CDC devices)
// When SPO2_PORT_DIR is set, port n is $SPO2_PORT_DIR/COMn instead, usually
// a link to any tty (a simulator, a Bluetooth serial link, a test's
// pseudo-terminal).
//
// Thread rules: MakePortName reads the environment; call it from any thread,
// but do not change SPO2_PORT_DIR while other threads run.

constexpr int FIRST_PORT_NUMBER = 1;
constexpr int LAST_PORT_NUMBER = 31;

// The device path of port n, or "" for a number outside 1..31.
wxString MakePortName(int n);
