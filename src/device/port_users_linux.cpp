/*
 * Decides whether another process is using a serial device. A failed stat gives Missing. A UUCP
 * lock owner is asked for first. Only when there is no owner and the node is a character device
 * are other processes' /proc fd links scanned for the same device number. The first holder found
 * ends the scan, and its name is read from /proc/<pid>/comm.
 */
#include "device/port_users.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/uucp_lock.h"

namespace
{
bool ParsePid(const char* name, int* pid)
{
    char* end = nullptr;
    const long value = strtol(name, &end, 10);
    // Accepts only a whole-string positive decimal, so /proc entries such as "self" are skipped;
    // "123" gives 123, "12a" fails.
    if (end == name || *end != '\0' || value <= 0)
        return false;
    *pid = static_cast<int>(value);
    return true;
}

// True when process pid has the character device open. Only descriptors
// that lead into /dev are looked at closer: a stat through any other link
// could wait on a network or user-space file system.
bool HoldsDevice(int pid, dev_t device)
{
    char dirPath[64];
    snprintf(dirPath, sizeof dirPath, "/proc/%d/fd", pid);
    DIR* dir = opendir(dirPath);
    if (!dir)
        return false;
    bool holds = false;
    while (const dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        char linkPath[sizeof dirPath + sizeof entry->d_name + 1];
        snprintf(linkPath, sizeof linkPath, "%s/%s", dirPath, entry->d_name);
        char target[32];
        const ssize_t n = readlink(linkPath, target, sizeof target);
        // The target is not NUL-terminated, so only its first five bytes are compared; links
        // shorter than that or outside /dev are skipped before stat follows them.
        if (n < 5 || memcmp(target, "/dev/", 5) != 0)
            continue;
        struct stat st;
        // stat follows the fd link to the open file, so matching st_rdev catches the device under
        // any path name.
        if (stat(linkPath, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device)
        {
            holds = true;
            break;
        }
    }
    closedir(dir);
    return holds;
}

int FindDescriptorHolder(dev_t device)
{
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    const int self = static_cast<int>(getpid());
    int holder = 0;
    while (const dirent* entry = readdir(proc))
    {
        int pid;
        // This process's own descriptors are skipped, so a port the monitor already holds reads as
        // Free.
        if (!ParsePid(entry->d_name, &pid) || pid == self)
            continue;
        if (HoldsDevice(pid, device))
        {
            holder = pid;
            break;
        }
    }
    closedir(proc);
    return holder;
}
} // namespace

std::string ProcessName(int pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/comm", pid);
    FILE* f = fopen(path, "re");
    if (!f)
        return std::string();
    char name[64] = "";
    const bool ok = fgets(name, sizeof name, f) != nullptr;
    fclose(f);
    if (!ok)
        return std::string();
    // comm ends with a newline, which is cut off here.
    name[strcspn(name, "\n")] = '\0';
    return name;
}

PortUser FindOtherPortUser(const std::string& devicePath)
{
    PortUser user;
    struct stat st;
    if (devicePath.empty() || stat(devicePath.c_str(), &st) != 0)
    {
        user.use = PortUse::Missing;
        return user;
    }
    int pid = FindUucpLockOwner(devicePath);
    if (pid == 0 && S_ISCHR(st.st_mode))
        pid = FindDescriptorHolder(st.st_rdev);
    if (pid != 0)
    {
        user.use = PortUse::OtherProgram;
        // A negative or INT_MAX lock owner still counts as OtherProgram, but pid stays 0 and
        // program stays empty.
        user.pid = pid > 0 && pid != INT_MAX ? pid : 0;
        if (user.pid != 0)
            user.program = ProcessName(user.pid);
    }
    return user;
}
