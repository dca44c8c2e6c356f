#include "device/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "device/port_map.h"

namespace
{
bool BaudConstant(int baud, speed_t* out)
{
    static const struct
    {
        int baud;
        speed_t code;
    } table[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},    {19200, B19200},
                 {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};
    for (const auto& row : table)
    {
        if (row.baud == baud)
        {
            *out = row.code;
            return true;
        }
    }
    return false;
}

bool SizeConstant(int byteSize, tcflag_t* out)
{
    switch (byteSize)
    {
    case 5: *out = CS5; return true;
    case 6: *out = CS6; return true;
    case 7: *out = CS7; return true;
    case 8: *out = CS8; return true;
    default: return false;
    }
}

bool ApplyLineSettings(int fd, int baud, int byteSize, int parity, int stopBits)
{
    speed_t speed;
    tcflag_t size;
    if (!BaudConstant(baud, &speed) || !SizeConstant(byteSize, &size))
        return false;
    if (parity != NOPARITY && parity != ODDPARITY && parity != EVENPARITY)
        return false;
    if (stopBits != ONESTOPBIT && stopBits != TWOSTOPBITS)
        return false;

    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    // Raw input: no line editing, echo, signals or character translation.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    // Receive, and ignore carrier detect: oximeter cables often leave it unwired.
    tio.c_cflag |= CREAD | CLOCAL;
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | size;
    if (stopBits == TWOSTOPBITS)
        tio.c_cflag |= CSTOPB;
    else
        tio.c_cflag &= ~CSTOPB;
    if (parity == NOPARITY)
    {
        tio.c_cflag &= ~(PARENB | PARODD);
        tio.c_iflag &= ~INPCK;
    }
    else
    {
        tio.c_cflag |= PARENB;
        if (parity == ODDPARITY)
            tio.c_cflag |= PARODD;
        else
            tio.c_cflag &= ~PARODD;
        // Drop bytes that fail the parity check; the frame they belonged to
        // then fails its sync test instead of carrying a corrupted value.
        tio.c_iflag |= INPCK | IGNPAR;
    }
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(fd, TCSANOW, &tio) == 0)
        return true;
    // The C library reads the settings back and calls a cleared PARENB an
    // error, but a pseudo-terminal always clears it. Accept the port when
    // everything else took effect.
    termios back{};
    if (errno != EINVAL || tcgetattr(fd, &back) != 0)
        return false;
    return back.c_iflag == tio.c_iflag && back.c_oflag == tio.c_oflag && back.c_lflag == tio.c_lflag &&
           (back.c_cflag | PARENB) == (tio.c_cflag | PARENB) && cfgetispeed(&back) == speed &&
           cfgetospeed(&back) == speed;
}
} // namespace

CSerialPort::CSerialPort(int portNumber, int baud, int byteSize, int parity, int stopBits)
{
    Open(MakePortName(portNumber), baud, byteSize, parity, stopBits);
}

CSerialPort::~CSerialPort()
{
    if (m_fd >= 0)
        CSerialPort::Close();
}

bool CSerialPort::Open(const wxString& name, int baud, int byteSize, int parity, int stopBits)
{
    if (m_fd >= 0)
        CSerialPort::Close();
    m_refusal = PortUser();
    if (name.empty())
        return Refuse(PortUse::Missing, -1);

    // Someone else's port is not even opened: on a tty without exclusive
    // mode, our settings and flush would land on that program's line.
    const std::string path(name.utf8_str().data());
    m_refusal = FindOtherPortUser(path);
    if (m_refusal.use != PortUse::Free)
        return false;

    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == EACCES || errno == EPERM)
            return Refuse(PortUse::NoAccess, -1);
        // A tty in exclusive mode answers EBUSY to everyone else.
        return Refuse(errno == EBUSY ? PortUse::OtherProgram : errno == ENOENT ? PortUse::Missing : PortUse::Free,
                      -1);
    }
    if (!isatty(fd))
        return Refuse(PortUse::Free, fd);
    // flock binds root as well; TIOCEXCL also keeps out programs that do not
    // take the lock, but root ignores it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !m_uucpLock.Take(path))
        return Refuse(PortUse::OtherProgram, fd);
    auto saved = std::make_unique<termios>();
    if (tcgetattr(fd, saved.get()) != 0 || ioctl(fd, TIOCEXCL) != 0)
        return Refuse(PortUse::Free, fd);
    if (!ApplyLineSettings(fd, baud, byteSize, parity, stopBits))
    {
        tcsetattr(fd, TCSANOW, saved.get());
        ioctl(fd, TIOCNXCL);
        return Refuse(PortUse::Free, fd);
    }
    tcflush(fd, TCIOFLUSH);
    m_savedSettings = std::move(saved);
    m_fd = fd;
    m_open = true;
    return true;
}

bool CSerialPort::Refuse(PortUse use, int fd)
{
    // Exclusive mode belongs to the tty, not to this descriptor: another
    // holder may have set it, so it is left alone here.
    if (fd >= 0)
        close(fd);
    m_uucpLock.Release();
    m_refusal = PortUser();
    m_refusal.use = use;
    return false;
}

int CSerialPort::Read(uint8_t* buffer, int maxBytes)
{
    return ReadChecked(buffer, maxBytes, nullptr);
}

int CSerialPort::ReadChecked(uint8_t* buffer, int maxBytes, bool* failed)
{
    std::lock_guard<std::mutex> lock(m_readLock);
    if (!m_open || maxBytes <= 0)
        return 0;
    int waiting = 0;
    if (ioctl(m_fd, FIONREAD, &waiting) != 0)
    {
        if (failed)
            *failed = true;
        return 0;
    }
    if (waiting <= 0)
        return 0;
    const int want = std::min(waiting, maxBytes);
    for (;;)
    {
        const ssize_t got = read(m_fd, buffer, static_cast<size_t>(want));
        if (got >= 0)
            return static_cast<int>(got);
        if (errno == EINTR)
            continue;
        // EAGAIN: the waiting bytes went elsewhere (a flush); anything else is
        // the device going away (EIO when a USB adapter is pulled).
        if (errno != EAGAIN && failed)
            *failed = true;
        return 0;
    }
}

void CSerialPort::Close()
{
    std::lock_guard<std::mutex> lock(m_readLock);
    m_open = false;
    if (m_fd < 0)
        return;
    // The line goes back to the settings it had, for whoever uses it next.
    if (m_savedSettings)
        tcsetattr(m_fd, TCSANOW, m_savedSettings.get());
    m_savedSettings.reset();
    // A tty stays in exclusive mode while anyone else still holds it open.
    ioctl(m_fd, TIOCNXCL);
    close(m_fd);
    m_fd = -1;
    m_uucpLock.Release();
}
