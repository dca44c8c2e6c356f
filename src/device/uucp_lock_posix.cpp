#include "device/uucp_lock.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The names other programs may have used for the device: its path below
// /dev with '/' as '_' (LCK..ttyUSB0, LCK..pts_3), and its last component
// (LCK..3), both for the real node behind any links.
std::vector<std::string> LockNames(const std::string& devicePath)
{
    std::vector<std::string> names;
    char real[PATH_MAX];
    const std::string node = realpath(devicePath.c_str(), real) ? std::string(real) : devicePath;
    std::string below = node.compare(0, 5, "/dev/") == 0 ? node.substr(5) : node.substr(node.rfind('/') + 1);
    for (char& c : below)
    {
        if (c == '/')
            c = '_';
    }
    if (!below.empty())
        names.push_back(below);
    const std::string last = node.substr(node.rfind('/') + 1);
    if (!last.empty() && last != below)
        names.push_back(last);
    return names;
}

std::string LockPath(const std::string& name)
{
    return UucpLockDirectory() + "/LCK.." + name;
}

// The pid a lock file names: ASCII digits (with blanks), or the old binary
// form of four bytes. 0 when the file is missing or names nobody; -1 when it
// exists but cannot be read, which counts as held.
int ReadLockPid(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
    {
        // Only a lock that is there and unreadable counts; a directory we
        // may not look into tells nothing.
        struct stat st;
        return lstat(path.c_str(), &st) == 0 ? -1 : 0;
    }
    char text[32];
    ssize_t got;
    do
        got = read(fd, text, sizeof text - 1);
    while (got < 0 && errno == EINTR);
    close(fd);
    if (got < 0)
        return -1;
    if (got == 4)
    {
        int binary;
        memcpy(&binary, text, sizeof binary);
        if (binary > 0)
            return binary;
    }
    text[got] = '\0';
    char* end = nullptr;
    const long pid = strtol(text, &end, 10);
    return pid > 0 && pid <= INT_MAX && end != text ? static_cast<int>(pid) : 0;
}

bool IsRunning(int pid)
{
    return kill(pid, 0) == 0 || errno == EPERM;
}

// A lock that keeps us off: readable or not, owned by a live process that is
// not this one.
int LiveOtherOwner(const std::string& path)
{
    const int pid = ReadLockPid(path);
    if (pid < 0)
        return INT_MAX;
    if (pid == 0 || pid == getpid() || !IsRunning(pid))
        return 0;
    return pid;
}

bool WriteAll(int fd, const char* text, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = write(fd, text, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
} // namespace

std::string UucpLockDirectory()
{
    const char* dir = std::getenv("SPO2_LOCK_DIR");
    return dir && *dir ? std::string(dir) : std::string("/var/lock");
}

int FindUucpLockOwner(const std::string& devicePath)
{
    for (const std::string& name : LockNames(devicePath))
    {
        const int pid = LiveOtherOwner(LockPath(name));
        if (pid != 0)
            return pid;
    }
    return 0;
}

UucpPortLock::~UucpPortLock()
{
    Release();
}

bool UucpPortLock::Take(const std::string& devicePath)
{
    Release();
    const std::vector<std::string> names = LockNames(devicePath);
    if (names.empty())
        return true;
    for (const std::string& name : names)
    {
        if (LiveOtherOwner(LockPath(name)) != 0)
            return false;
    }

    // Written under a private name and linked into place, so that nobody
    // ever reads a half-written lock and two takers cannot both win.
    const std::string path = LockPath(names.front());
    const std::string temp = UucpLockDirectory() + "/LTMP." + std::to_string(getpid()) + "." + names.front();
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
    {
        // No writable lock directory: used without a lock file.
        return true;
    }
    char text[16];
    const int length = snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    const bool written = WriteAll(fd, text, static_cast<size_t>(length));
    close(fd);
    bool taken = false;
    bool held = false;
    if (written)
    {
        for (int attempt = 0; attempt < 2 && !taken && !held; ++attempt)
        {
            if (link(temp.c_str(), path.c_str()) == 0)
                taken = true;
            else if (errno != EEXIST)
                break;
            else if (ReadLockPid(path) == getpid())
                break;  // this process holds the port already under another owner
            else if (LiveOtherOwner(path) != 0)
                held = true;
            else
                unlink(path.c_str());  // stale: its owner is gone
        }
    }
    unlink(temp.c_str());
    if (taken)
        m_path = path;
    return !held;
}

void UucpPortLock::Release()
{
    if (m_path.empty())
        return;
    if (ReadLockPid(m_path) == getpid())
        unlink(m_path.c_str());
    m_path.clear();
}
