#include "device/detection_ports.h"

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
// when the node is missing, is busy or refuses.
int OpenPortNode(int n)
{
    const wxString name = MakePortName(n);
    if (name.empty())
        return -1;
    return open(name.utf8_str().data(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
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
