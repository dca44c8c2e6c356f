/*
 * Tests port naming and CSerialPort on pseudo-terminals linked as COMn. It covers the line
 * settings Open applies and the unrelated flags it keeps, the ports and arguments it refuses,
 * exclusive opening, and reads that return only bytes already waiting. Without SPO2_PORT_DIR,
 * MakePortName maps numbers onto Linux device names. With it set, the name is COMn inside that
 * directory. Helpers build byte patterns, count queued bytes through FIONREAD and measure elapsed
 * milliseconds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "device/port_map.h"
#include "device/serial_port.h"
#include "pty_pair.h"
#include "test_support.h"

namespace
{

// Builds bytes 1 through n, so Pattern(3) is "\x01\x02\x03". The bytes are non-zero and, below
// 256, all different, so any misplaced byte shows.
std::string Pattern(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>(i + 1);
    return s;
}

int WaitingBytes(int fd)
{
    int n = 0;
    // -1 on ioctl failure keeps a failed query from looking like a count.
    return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

using Clock = std::chrono::steady_clock;

long MillisSince(Clock::time_point t)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// A pseudo-terminal linked as COM<port> in a fresh port directory.
struct LinkedPty
{
    explicit LinkedPty(int port)
    {
        // EXPECT rather than ASSERT here, so a failure is recorded without returning out of the
        // constructor.
        EXPECT_TRUE(pty.IsOk());
        EXPECT_TRUE(dir.Link(port, pty.SlavePath()));
    }
    PortDir dir;
    PtyPair pty;
};
} // namespace

// Ports 1 to 8 map to ttyS0 to ttyS7, 9 to 24 to ttyUSB0 to ttyUSB15, and 25 to 31 to ttyACM0 to
// ttyACM6. For example, 10 minus 9 gives ttyUSB1. Anything else gives an empty name.
TEST(PortMap, NumbersNameLinuxDevices)
{
    unsetenv("SPO2_PORT_DIR");
    const struct
    {
        int n;
        const char* name;
    } cases[] = {
        {1, "/dev/ttyS0"},    {8, "/dev/ttyS7"},    {9, "/dev/ttyUSB0"}, {10, "/dev/ttyUSB1"},
        {24, "/dev/ttyUSB15"}, {25, "/dev/ttyACM0"}, {31, "/dev/ttyACM6"}, {0, ""},
        {32, ""},             {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, MakePortName(c.n)) << "COM" << c.n;

    // With a port directory set, names follow the directory, but 32 stays out of range.
    PortDir dir;
    EXPECT_EQ(dir.Path() + "/COM9", MakePortName(9));
    EXPECT_EQ(dir.Path() + "/COM10", MakePortName(10));
    EXPECT_EQ("", MakePortName(32));
}

TEST(SerialPort, OpensWithTheLineSettingsAndKeepsTheRest)
{
    LinkedPty link(3);
    // A setting the port must leave alone.
    termios before{};
    ASSERT_EQ(0, tcgetattr(link.pty.Master(), &before));
    // CRTSCTS is set beforehand on the master, so the last check shows that Open kept a flag it
    // does not own.
    before.c_cflag |= CRTSCTS;
    ASSERT_EQ(0, tcsetattr(link.pty.Master(), TCSANOW, &before));

    const struct
    {
        int baud;
        speed_t speed;
    } cases[] = {{4800, B4800}, {19200, B19200}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.baud);
        CSerialPort port(3, c.baud, 8, ODDPARITY, ONESTOPBIT);
        ASSERT_TRUE(port.IsOpen());
        termios tio{};
        ASSERT_EQ(0, tcgetattr(port.GetHandle(), &tio));
        EXPECT_EQ(c.speed, cfgetispeed(&tio));
        EXPECT_EQ(c.speed, cfgetospeed(&tio));
        EXPECT_EQ(static_cast<tcflag_t>(CS8), tio.c_cflag & CSIZE);
        // The pty driver drops PARENB but keeps PARODD; a real UART keeps both.
        EXPECT_TRUE(tio.c_cflag & PARODD);
        EXPECT_TRUE(tio.c_iflag & INPCK);
        EXPECT_FALSE(tio.c_cflag & CSTOPB);
        EXPECT_TRUE(tio.c_cflag & CREAD);
        // Raw mode: no line editing, echo or signal characters, and no input translation or
        // software flow control.
        EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_FALSE(tio.c_iflag & (ICRNL | IXON | ISTRIP));
        EXPECT_TRUE(tio.c_cflag & CRTSCTS);
    }
}

// Every bad port or argument leaves the object closed, with handle -1. Read returns 0 and Close
// does no harm.
TEST(SerialPort, RefusesWhatItCannotOpen)
{
    LinkedPty link(4);
    TempDir other;
    ASSERT_TRUE(WriteFileBytes(other.File("plain"), "x"));
    ASSERT_TRUE(link.dir.Link(5, other.File("plain")));
    ASSERT_TRUE(link.dir.Link(6, other.Path()));
    ASSERT_TRUE(link.dir.Link(7, other.File("missing")));

    const struct
    {
        const char* what;
        int port, baud, byteSize, parity, stopBits;
    } cases[] = {
        {"no link for the port", 8, 4800, 8, ODDPARITY, ONESTOPBIT},
        {"port number out of range", 32, 4800, 8, ODDPARITY, ONESTOPBIT},
        {"regular file", 5, 4800, 8, ODDPARITY, ONESTOPBIT},
        {"directory", 6, 4800, 8, ODDPARITY, ONESTOPBIT},
        {"dangling link", 7, 4800, 8, ODDPARITY, ONESTOPBIT},
        {"unknown baud rate", 4, 4801, 8, ODDPARITY, ONESTOPBIT},
        {"nine data bits", 4, 4800, 9, ODDPARITY, ONESTOPBIT},
        {"unknown parity", 4, 4800, 8, 7, ONESTOPBIT},
        {"one and a half stop bits", 4, 4800, 8, ODDPARITY, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSerialPort port(c.port, c.baud, c.byteSize, c.parity, c.stopBits);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(-1, port.GetHandle());
        uint8_t buf[8];
        EXPECT_EQ(0, port.Read(buf, sizeof buf));
        port.Close();
    }
    // None of the refusals kept the good port.
    CSerialPort port(4, 4800, 8, ODDPARITY, ONESTOPBIT);
    EXPECT_TRUE(port.IsOpen());
}

TEST(SerialPort, IsExclusive)
{
    LinkedPty link(12);
    // The first port lives on the heap so it can be released part way through the test.
    auto first = std::make_unique<CSerialPort>(12, 4800, 8, ODDPARITY, ONESTOPBIT);
    ASSERT_TRUE(first->IsOpen());

    CSerialPort second(12, 4800, 8, ODDPARITY, ONESTOPBIT);
    // A second open of the same port in the same process is refused.
    EXPECT_FALSE(second.IsOpen());

    // A process without root rights is kept out by the tty's exclusive mode.
    ASSERT_EQ(0, chmod(link.pty.SlavePath().c_str(), 0666));
    // The child switches to user 65534 and tries to open the slave. The exit status is 0 if it
    // opened, 1 if refused, 2 if the switch failed, and -1 if the child ended abnormally.
    auto openAsNobody = [&] {
        const pid_t pid = fork();
        if (pid == 0)
        {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(2);
            const int fd = open(link.pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            _exit(fd >= 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Only root can switch users, so the exclusive-mode check runs only as root.
    if (getuid() == 0)
    {
        EXPECT_EQ(1, openAsNobody());
    }

    first.reset();
    CSerialPort third(12, 4800, 8, ODDPARITY, ONESTOPBIT);
    EXPECT_TRUE(third.IsOpen());
    third.Close();
    EXPECT_FALSE(third.IsOpen());
    if (getuid() == 0)
    {
        EXPECT_EQ(0, openAsNobody());  // closing left the tty shareable again
    }
}

TEST(SerialPort, ReadsOnlyWhatIsWaiting)
{
    LinkedPty link(9);
    CSerialPort port(9, 19200, 8, ODDPARITY, ONESTOPBIT);
    ASSERT_TRUE(port.IsOpen());
    uint8_t buf[64];

    auto start = Clock::now();
    // With nothing waiting, Read returns 0 at once instead of blocking.
    EXPECT_EQ(0, port.Read(buf, sizeof buf));
    EXPECT_LT(MillisSince(start), 100);

    const std::string sent = Pattern(40);
    ASSERT_TRUE(link.pty.Write(sent));
    // Waiting until all 40 bytes are queued keeps the reads below from depending on when the bytes
    // arrive.
    ASSERT_TRUE(WaitFor([&] { return WaitingBytes(port.GetHandle()) == 40; }));
    ASSERT_EQ(16, port.Read(buf, 16));
    EXPECT_EQ(sent.substr(0, 16), std::string(reinterpret_cast<char*>(buf), 16));
    // The second read gets only the 24 bytes left, even though the buffer holds 64.
    ASSERT_EQ(24, port.Read(buf, sizeof buf));
    EXPECT_EQ(sent.substr(16), std::string(reinterpret_cast<char*>(buf), 24));
    EXPECT_EQ(0, port.Read(buf, sizeof buf));
    EXPECT_EQ(0, port.Read(buf, 0));

    // Bytes that arrived before the port was opened are flushed.
    port.Close();
    ASSERT_TRUE(link.pty.Write("stale"));
    // Reopening after "stale" was written must discard it, so the next read finds nothing.
    ASSERT_TRUE(port.Open(MakePortName(9), 19200, 8, ODDPARITY, ONESTOPBIT));
    EXPECT_EQ(0, port.Read(buf, sizeof buf));
}
