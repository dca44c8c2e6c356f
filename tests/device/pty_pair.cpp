/*
 * Wraps a pty master whose slave path is recorded once it has been granted and unlocked. PortDir
 * points SPO2_PORT_DIR at a temporary directory for its lifetime, and Link adds COMn symlinks to
 * it.
 */
#include "pty_pair.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    char name[128];
    // On any failure the master is closed and m_master stays -1, so IsOk reports false.
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0)
    {
        close(fd);
        return;
    }
    m_master = fd;
    m_slavePath = name;
}

PtyPair::~PtyPair()
{
    CloseMaster();
}

bool PtyPair::Write(const std::string& bytes)
{
    ssize_t n;
    do
        n = write(m_master, bytes.data(), bytes.size());
    while (n < 0 && errno == EINTR);
    // Interrupted writes are retried, and a short write counts as failure.
    return n == static_cast<ssize_t>(bytes.size());
}

void PtyPair::CloseMaster()
{
    if (m_master >= 0)
        close(m_master);
    m_master = -1;
}

PortDir::PortDir()
{
    setenv("SPO2_PORT_DIR", m_dir.Path().c_str(), 1);
}

PortDir::~PortDir()
{
    unsetenv("SPO2_PORT_DIR");
}

bool PortDir::Link(int n, const std::string& target)
{
    return symlink(target.c_str(), m_dir.File("COM" + std::to_string(n)).c_str()) == 0;
}
