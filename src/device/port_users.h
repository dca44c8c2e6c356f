#pragma once

#include <string>

// Whether some other program is using a serial port, asked before the port
// is opened, so that the monitor never reconfigures, flushes or reads a port
// that belongs to someone else. Two signs count: a live UUCP lock file (see
// uucp_lock.h) and an open descriptor of the device in another process.
// Descriptors of other users' processes are visible to root only.
//
// Thread rules: any thread; reads /proc and the lock directory.

enum class PortUse
{
    Free,          // nobody else is using it (or it is used by this process)
    Missing,       // no such device node
    NoAccess,      // the node exists, but this user may not open it
    OtherProgram,  // another program holds it
};

struct PortUser
{
    PortUse use = PortUse::Free;
    int pid = 0;              // the other program's process id, 0 when unknown
    std::string program;      // its name as the system knows it, "" when unknown
};

// Looks at lock files and other processes' descriptors; the answer is Free,
// Missing or OtherProgram.
PortUser FindOtherPortUser(const std::string& devicePath);

// The short name of a running process ("" when it cannot be read).
std::string ProcessName(int pid);
