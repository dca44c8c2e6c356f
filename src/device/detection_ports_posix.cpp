#include "device/detection_ports.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <linux/major.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "device/port_map.h"

namespace
{
// Opens without waiting for carrier and without becoming our terminal; -1
// when the node is missing, is busy, refuses, or another program uses it.
int OpenPortNode(int n)
{
    const wxString name = MakePortName(n);
    if (name.empty())
        return -1;
    const std::string path(name.utf8_str().data());
    if (FindOtherPortUser(path).use != PortUse::Free)
        return -1;
    return open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// For an on-board UART node that this user may not open, the driver's own
// account of the slot, readable by anyone: type 0 is a slot without a UART.
bool IsKnownEmptyUartSlot(const std::string& device)
{
    char real[PATH_MAX];
    if (!realpath(device.c_str(), real))
        return false;
    const std::string node(real);
    if (node.compare(0, 9, "/dev/ttyS") != 0)
        return false;
    FILE* f = fopen(("/sys/class/tty/" + node.substr(5) + "/type").c_str(), "re");
    if (!f)
        return false;
    int type = -1;
    const bool read = fscanf(f, "%d", &type) == 1;
    fclose(f);
    return read && type == 0;
}

// The serial driver keeps a node for every UART slot it knows of, found or
// not; an empty slot reports no UART type.
bool IsEmptyUartSlot(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    if (major(st.st_rdev) != TTY_MAJOR || minor(st.st_rdev) < 64)
        return false;
    serial_struct info{};
    return ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN;
}
} // namespace

bool IsSerialPortPresent(int n)
{
    const int fd = OpenPortNode(n);
    if (fd < 0)
        return false;
    const bool present = isatty(fd) && !IsEmptyUartSlot(fd);
    close(fd);
    return present;
}

bool CanOpenPort(int n)
{
    const int fd = OpenPortNode(n);
    if (fd < 0)
        return false;
    // The same exclusive lock the serial port takes: held by anyone, it fails.
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

PortExamination ExaminePort(int n)
{
    PortExamination result;
    const wxString name = MakePortName(n);
    result.device = name.utf8_str().data();
    if (result.device.empty())
        return result;
    const PortUser user = FindOtherPortUser(result.device);
    if (user.use == PortUse::Missing)
        return result;
    if (user.use == PortUse::OtherProgram)
    {
        result.refusal = user;
        return result;
    }
    const int fd = open(result.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if ((errno == EACCES || errno == EPERM) && !IsKnownEmptyUartSlot(result.device))
            result.refusal.use = PortUse::NoAccess;
        return result;
    }
    // A failing lock here means a session of this process has the port:
    // no reason to tell anyone.
    result.usable = isatty(fd) && !IsEmptyUartSlot(fd) && flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return result;
}
