#pragma once

// Questions about a serial port that do not keep it open.
//
// Thread rules: any thread. Both open the port for a moment, so they fail
// for a port that someone holds exclusively (a live session).

// Port n (see MakePortName) exists and is a real serial device: a tty, and
// for an on-board UART node one whose driver found a UART behind it.
bool IsSerialPortPresent(int n);

// Port n can be opened exclusively right now; it is closed again at once.
bool CanOpenPort(int n);
