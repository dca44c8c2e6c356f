/*
 * Gives the simulator a serial port made from a pseudo-terminal. Create opens the master in raw,
 * non-blocking mode and keeps the slave's path, and Link can publish that path as <dir>/COM<n>.
 * IsReaderPresent tells from the master whether a program holds the slave open, Send writes bytes
 * to it, and Unplug undoes both. Create must come first; Unplug also runs in the destructor and
 * may be called more than once.
 */
#include "oximeter_sim/sim_port.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

CSimPort::~CSimPort()
{
    Unplug();
}

bool CSimPort::Create(std::string* error)
{
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128];
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0)
    {
        *error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return false;
    }
    // Settings made on the master apply to the terminal the readers open.
    termios tio{};
    if (tcgetattr(fd, &tio) == 0)
    {
        // Raw mode turns off line editing, echo and newline translation, so frame bytes reach the
        // reader unchanged.
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    // Until the other side has been opened and closed once, the master does
    // not report that nobody has it open.
    const int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave >= 0)
        close(slave);
    m_master = fd;
    m_terminal = name;
    return true;
}

bool CSimPort::Link(const std::string& dir, int port, std::string* error)
{
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
    {
        *error = "cannot create " + dir + ": " + std::strerror(errno);
        return false;
    }
    const std::string link = dir + "/COM" + std::to_string(port);
    struct stat st;
    // An existing symbolic link, for example one left by an earlier run, may be replaced; any
    // other kind of file there is left alone.
    if (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
    {
        *error = link + " exists and is not a link; not replacing it";
        return false;
    }
    // Link under a temporary name and rename, so a reader never sees a
    // half-made port.
    const std::string temp = dir + "/.COM" + std::to_string(port) + "." + std::to_string(getpid());
    unlink(temp.c_str());
    // rename replaces an existing link in one step.
    if (symlink(m_terminal.c_str(), temp.c_str()) != 0 || rename(temp.c_str(), link.c_str()) != 0)
    {
        *error = "cannot link " + link + ": " + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    m_link = link;
    return true;
}

bool CSimPort::IsReaderPresent()
{
    if (m_master < 0)
        return false;
    pollfd p{m_master, POLLIN, 0};
    if (poll(&p, 1, 0) < 0)
        return false;
    // POLLHUP means no program holds the slave open, and a failed poll also counts as no reader.
    if (p.revents & POLLHUP)
        return false;
    // Bytes the reader writes are read off and discarded, so they do not fill the terminal's
    // buffer.
    if (p.revents & POLLIN)
    {
        uint8_t sink[256];
        while (read(m_master, sink, sizeof sink) > 0)
        {
        }
    }
    return true;
}

void CSimPort::Send(const uint8_t* bytes, int count)
{
    if (m_master < 0)
        return;
    // Only EINTR is retried. A short or refused write on the non-blocking master drops the rest
    // without a report.
    ssize_t n;
    do
        n = write(m_master, bytes, static_cast<size_t>(count));
    while (n < 0 && errno == EINTR);
}

void CSimPort::Unplug()
{
    if (!m_link.empty())
    {
        char target[256];
        const ssize_t n = readlink(m_link.c_str(), target, sizeof target - 1);
        // readlink does not add a terminating NUL, hence the explicit length. The link is removed
        // only while it still points at this terminal, so a link another simulator has since taken
        // over stays.
        if (n > 0 && m_terminal == std::string(target, static_cast<size_t>(n)))
            unlink(m_link.c_str());
        m_link.clear();
    }
    if (m_master >= 0)
        close(m_master);
    m_master = -1;
}
