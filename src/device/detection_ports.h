#pragma once

#include <string>

#include "device/port_users.h"

// Questions about a serial port that do not keep it open.
//
// Thread rules: any thread. They open the port for a moment, so they fail
// for a port that someone holds exclusively (a live session). A port that
// another program uses (see port_users.h) is not opened at all.

// What a look at port n found.
struct PortExamination
{
    // Present, free, and a real serial device: worth probing.
    bool usable = false;
    // Why a port that exists cannot be used: NoAccess (permission denied) or
    // OtherProgram, with the holder when known; Free otherwise (usable, absent,
    // not serial, or held by this process).
    PortUser refusal;
    // The device node behind the port ("" for a number outside the table).
    std::string device;
};

// Port n exists, is a real serial device (a tty, and for an on-board UART
// node one whose driver found a UART behind it), is not used by another
// program and can be opened exclusively right now.
PortExamination ExaminePort(int n);

// Port n (see MakePortName) exists and is a real serial device: a tty, and
// for an on-board UART node one whose driver found a UART behind it.
bool IsSerialPortPresent(int n);

// Port n can be opened exclusively right now; it is closed again at once.
bool CanOpenPort(int n);
