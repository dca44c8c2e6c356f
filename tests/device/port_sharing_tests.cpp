/*
 * Checks that the port scan and port opening code leave a pseudo-terminal alone when another
 * program holds it, when a live lock file names a running program, or when the user may not open
 * it. Each pty is linked as COMn in a temporary port directory. A forked LineModeHolder plays the
 * other program. It sends everything it reads back through a pipe, so a test can check that every
 * byte written on the master reached it and that its terminal settings survived the detection
 * thread's scans. NoticeRun counts scans and collects port notices under a mutex, and small
 * helpers build lock file names and pid texts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "detection_test_support.h"
#include "device/detection.h"
#include "device/detection_ports.h"
#include "device/port_map.h"
#include "device/serial_port.h"
#include "device/uucp_lock.h"
#include "pty_pair.h"
#include "test_support.h"

namespace
{
// Another program on the slave side of a pty, the way most serial programs
// open a port: no flock, no exclusive mode. It sets 9600 baud, line mode,
// then passes every line it reads on through a pipe.
class LineModeHolder
{
public:
    // If pipe fails, both members stay -1, so the destructor does nothing and WaitForText only
    // returns false once its deadline passes.
    explicit LineModeHolder(const std::string& slavePath)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            // The child keeps only the write end of the pipe, and the parent keeps only the read
            // end, so the parent sees end of file once the child exits.
            close(fds[0]);
            // O_NOCTTY keeps the pty from becoming the child's controlling terminal.
            const int fd = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
            termios tio{};
            if (fd < 0 || tcgetattr(fd, &tio) != 0)
                _exit(1);
            // Canonical mode makes each read return at most one line. Echo is cleared so the lines
            // the test writes do not come back out of the master.
            tio.c_lflag |= ICANON;
            tio.c_lflag &= ~(ECHO | ECHONL);
            cfsetispeed(&tio, B9600);
            cfsetospeed(&tio, B9600);
            // The "ready" line tells the parent that the settings are in place, before it takes
            // its snapshot of them.
            if (tcsetattr(fd, TCSANOW, &tio) != 0 || write(fds[1], "ready\n", 6) != 6)
                _exit(1);
            char line[256];
            for (;;)
            {
                const ssize_t n = read(fd, line, sizeof line);
                if (n < 0 && errno == EINTR)
                    continue;
                // End of file, a read error such as a hangup, or a short write into the pipe ends
                // the child with status 0.
                if (n <= 0 || write(fds[1], line, static_cast<size_t>(n)) != n)
                    _exit(0);
            }
        }
        close(fds[1]);
        m_pipe = fds[0];
    }
    ~LineModeHolder()
    {
        if (m_pid > 0)
        {
            // SIGKILL followed by waitpid also reaps the child, so no zombie is left behind.
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_pipe >= 0)
            close(m_pipe);
    }
    int Pid() const { return m_pid; }

    // Everything the holder has passed on so far, waiting up to timeoutMs
    // for text ending in want.
    bool WaitForText(const std::string& want, int timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_text.size() < want.size() || m_text.compare(m_text.size() - want.size(), want.size(), want) != 0)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_pipe, POLLIN, 0};
            // A poll timeout or an interrupted poll goes back to the top, where the deadline is
            // checked again.
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buf[256];
            const ssize_t n = read(m_pipe, buf, sizeof buf);
            // End of file means the holder has exited, so no more text can come.
            if (n <= 0)
                return false;
            m_text.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    const std::string& Text() const { return m_text; }

private:
    pid_t m_pid = -1;
    int m_pipe = -1;
    std::string m_text;
};

// Speeds are compared through cfgetispeed and cfgetospeed rather than only the flag words.
bool SameSettings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

bool Listed(const std::vector<PortCandidate>& list, int port)
{
    for (const auto& c : list)
        if (c.port == port)
            return true;
    return false;
}

// A detection thread with a short scan period that counts its scans and
// collects its port notices.
struct NoticeRun
{
    NoticeRun()
    {
        DetectionThread::Hooks hooks;
        // The comma operator counts each call and then always answers true.
        hooks.hasIdleSlot = [this] { return ++scans, true; };
        // The hook runs on the detection thread, so the vector is filled under noticeLock.
        // Notices() takes the same lock and returns a copy.
        hooks.portNotice = [this](const PortNotice& n) {
            std::lock_guard<std::mutex> lock(noticeLock);
            notices.push_back(n);
        };
        DetectionTiming timing = FastDetection();
        timing.probeTimeoutMs = 100;
        thread = std::make_unique<DetectionThread>(std::move(hooks), timing);
    }
    // Joining in the destructor body stops the thread before scans, noticeLock and notices are
    // destroyed, because its hooks refer to them through this.
    ~NoticeRun() { thread->Join(); }
    std::vector<PortNotice> Notices()
    {
        std::lock_guard<std::mutex> lock(noticeLock);
        return notices;
    }

    std::atomic<int> scans{0};
    std::mutex noticeLock;
    std::vector<PortNotice> notices;
    std::unique_ptr<DetectionThread> thread;
};

std::string LockFileFor(const std::string& slavePath)
{
    // /dev/pts/N is locked as LCK..pts_N.
    return UucpLockDirectory() + "/LCK..pts_" + slavePath.substr(slavePath.rfind('/') + 1);
}

std::string LockText(int pid)
{
    char text[16];
    // "%10d\n" right-aligns the pid in ten characters. Pid 1234 gives six spaces, "1234" and a
    // newline: 11 characters, which fit in 16 with the terminator.
    snprintf(text, sizeof text, "%10d\n", pid);
    return text;
}

// A pid that certainly names no running process: a child that has been reaped.
int DeadPid()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}
} // namespace

TEST(PortSharing, AnotherProgramsLineModePortKeepsItsSettingsAndEveryByteOverTenScans)
{
    PortDir dir;
    PtyPair pty;
    ASSERT_TRUE(pty.IsOk());
    ASSERT_TRUE(dir.Link(3, pty.SlavePath()));
    LineModeHolder holder(pty.SlavePath());
    // Waiting for "ready" makes the snapshot taken below show the holder's 9600 baud line mode,
    // not the pty's first settings.
    ASSERT_TRUE(holder.WaitForText("ready\n"));
    termios before{};
    ASSERT_EQ(0, tcgetattr(pty.Master(), &before));

    NoticeRun run;
    // The holder passes on its own "ready" line too, so the expected text starts with it.
    std::string sent = "ready\n";
    // A line to the other program around every scan.
    for (int scan = 1; scan <= 10; ++scan)
    {
        const std::string text = "line " + std::to_string(scan) + "\n";
        ASSERT_TRUE(pty.Write(text));
        sent += text;
        ASSERT_TRUE(holder.WaitForText(text)) << "holder got: " << holder.Text();
        // Requiring more scans than lines sent so far puts at least one scan after each line has
        // been delivered.
        ASSERT_TRUE(WaitFor([&] { return run.scans.load() > scan; })) << "the scans did not come";
        // A probe straight at the port is refused as well.
        if (scan == 1)
        {
            EXPECT_FALSE(ProbePort(3, SERIAL_BAUD));
        }
    }
    // All ten lines arrived whole and in order, so the scans swallowed no bytes.
    EXPECT_EQ(sent, holder.Text());
    termios after{};
    ASSERT_EQ(0, tcgetattr(pty.Master(), &after));
    EXPECT_TRUE(SameSettings(before, after));
    EXPECT_EQ(B9600, cfgetispeed(&after));
    EXPECT_NE(0u, after.c_lflag & ICANON);

    // Said once, naming the program that holds the port.
    const auto notices = run.Notices();
    // One notice for ten scans: the busy port is reported once, not on every scan.
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(3, notices[0].port);
    EXPECT_EQ(PortUse::OtherProgram, notices[0].user.use);
    EXPECT_EQ(holder.Pid(), notices[0].user.pid);
}

// The slave is given echo, canonical mode and 9600 baud. No oximeter answers on the master, so the
// probe must fail and restore exactly these settings.
TEST(PortSharing, ProbeThatFindsNoOximeterPutsTheLineSettingsBack)
{
    PortDir dir;
    PtyPair pty;
    ASSERT_TRUE(pty.IsOk());
    ASSERT_TRUE(dir.Link(2, pty.SlavePath()));
    termios tio{};
    ASSERT_EQ(0, tcgetattr(pty.Master(), &tio));
    tio.c_lflag |= ICANON | ECHO;
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    ASSERT_EQ(0, tcsetattr(pty.Master(), TCSANOW, &tio));
    termios before{};
    ASSERT_EQ(0, tcgetattr(pty.Master(), &before));

    // The short timeout and step keep the failing probe from slowing the test.
    DetectionTiming quick;
    quick.probeTimeoutMs = 50;
    quick.probeStepMs = 10;
    EXPECT_FALSE(ProbePort(2, SERIAL_BAUD, quick));
    termios after{};
    ASSERT_EQ(0, tcgetattr(pty.Master(), &after));
    EXPECT_TRUE(SameSettings(before, after));
}

TEST(PortSharing, LiveLockFileKeepsTheMonitorOffAStaleOneDoesNot)
{
    PortDir dir;
    PtyPair pty;
    ASSERT_TRUE(pty.IsOk());
    ASSERT_TRUE(dir.Link(5, pty.SlavePath()));
    const std::string pts = pty.SlavePath().substr(pty.SlavePath().rfind('/') + 1);
    // The parent's pid names a process that is running and is not this test process.
    const int live = static_cast<int>(getppid());

    // Each case writes one lock file, or none, and expects the candidate list and Open to agree on
    // whether port 5 is usable. The binary case stores the four raw bytes of the pid in host byte
    // order.
    const struct
    {
        const char* what;
        std::string file;
        std::string content;
        bool usable;
    } cases[] = {
        {"no lock file", "", "", true},
        {"ASCII lock of a running program", "LCK..pts_" + pts, LockText(live), false},
        {"lock under the last name only", "LCK.." + pts, LockText(live), false},
        {"binary lock of a running program", "LCK..pts_" + pts, std::string(reinterpret_cast<const char*>(&live), 4),
         false},
        {"stale lock: its owner is gone", "LCK..pts_" + pts, LockText(DeadPid()), true},
        {"lock naming nobody", "LCK..pts_" + pts, "garbage\n", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = UucpLockDirectory() + "/" + c.file;
        if (!c.file.empty())
        {
            ASSERT_TRUE(WriteFileBytes(path, c.content));
        }
        std::vector<PortNotice> notices;
        // The candidate list must list port 5 exactly when the case is usable. A refused port must
        // leave one notice that names the live pid.
        EXPECT_EQ(c.usable, Listed(BuildCandidateList(&notices), 5));
        CSerialPort port;
        EXPECT_EQ(c.usable, port.Open(MakePortName(5), SERIAL_BAUD, 8, ODDPARITY, ONESTOPBIT));
        if (c.usable)
        {
            EXPECT_TRUE(notices.empty());
            // While we hold the port, the lock file is ours.
            EXPECT_EQ(LockText(static_cast<int>(getpid())), ReadFileBytes(LockFileFor(pty.SlavePath())));
            port.Close();
            EXPECT_EQ("", ReadFileBytes(LockFileFor(pty.SlavePath())));
        }
        else
        {
            ASSERT_EQ(1u, notices.size());
            EXPECT_EQ(PortUse::OtherProgram, notices[0].user.use);
            EXPECT_EQ(live, notices[0].user.pid);
            EXPECT_EQ(PortUse::OtherProgram, port.Refusal().use);
            // A refused open must leave the other program's lock file byte for byte as it was.
            EXPECT_EQ(c.content, ReadFileBytes(path)) << "another program's lock was touched";
        }
        // Removing the lock file lets the next case start from the state it describes.
        if (!c.file.empty())
            unlink(path.c_str());
    }
}

TEST(PortSharing, UnwritableLockDirectoryStillLetsThePortOpen)
{
    PortDir dir;
    PtyPair pty;
    ASSERT_TRUE(pty.IsOk());
    ASSERT_TRUE(dir.Link(1, pty.SlavePath()));
    const std::string saved = UucpLockDirectory();
    // The lock directory is pointed at a path that does not exist, so no lock file can be made,
    // yet Open must still succeed. The saved directory is restored afterwards.
    setenv("SPO2_LOCK_DIR", (dir.Path() + "/no-such-directory").c_str(), 1);
    CSerialPort port;
    EXPECT_TRUE(port.Open(MakePortName(1), SERIAL_BAUD, 8, ODDPARITY, ONESTOPBIT));
    setenv("SPO2_LOCK_DIR", saved.c_str(), 1);
}

TEST(PortSharing, PortThisUserMayNotOpenGivesThePermissionNotice)
{
    PortDir dir;
    PtyPair pty;
    ASSERT_TRUE(pty.IsOk());
    ASSERT_TRUE(dir.Link(4, pty.SlavePath()));
    // Mode 0 on the slave denies any user but root, and the 0755 port directory still lets the
    // child follow the COM4 link.
    ASSERT_EQ(0, chmod(pty.SlavePath().c_str(), 0));
    ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
    // Root opens anything: the look is taken by a child that has become
    // the unprivileged user "nobody".
    const pid_t child = fork();
    if (child == 0)
    {
        // As root, the child drops supplementary groups and the group before the user id, since
        // setgid needs privileges that setuid gives up. When not run as root, the child tries as
        // the current user, whom mode 0 also refuses.
        if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        const PortExamination look = ExaminePort(4);
        if (look.usable)
            _exit(11);
        if (look.refusal.use != PortUse::NoAccess)
            _exit(12);
        CSerialPort port;
        if (port.Open(MakePortName(4), SERIAL_BAUD, 8, ODDPARITY, ONESTOPBIT) ||
            port.Refusal().use != PortUse::NoAccess)
            _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    // The child's exit code names the step that went wrong, so a failure shows which check failed.
    EXPECT_EQ(0, WEXITSTATUS(status)) << "10: no user switch, 11: usable, 12: wrong reason, 13: Open";
}
