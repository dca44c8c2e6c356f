/*
 * Answers what a path names and opens it for reading only when it is a regular file, using POSIX
 * stat, open and fstat. OpenRegularFileToRead checks the name with KindOfPath, opens it without
 * waiting, then checks what was actually opened with fstat. Only after that second check does it
 * return a descriptor. UnreadablePathReason turns the kind and error code left by either function
 * into one line of text.
 */
#include "session/regular_file.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/log.h>

namespace
{
// Converts with fn_str, the encoding wx uses for file names, so the system calls below get the
// bytes the file system expects.
std::string SystemName(const wxString& path)
{
    return std::string(static_cast<const char*>(path.fn_str()));
}

// Anything neither regular nor a directory, such as a FIFO, device or socket, counts as Other.
PathKind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return PathKind::Regular;
    if (S_ISDIR(mode))
        return PathKind::Directory;
    return PathKind::Other;
}
} // namespace

PathKind KindOfPath(const wxString& path, int* error)
{
    struct stat st;
    if (::stat(SystemName(path).c_str(), &st) != 0)
    {
        *error = errno;
        return PathKind::Missing;
    }
    return KindOfMode(st.st_mode);
}

int OpenRegularFileToRead(const wxString& path, PathKind* kind, int* error)
{
    // Looked at first, so that no device is ever opened; the descriptor is
    // looked at again, as the name may have changed in between.
    *kind = KindOfPath(path, error);
    if (*kind != PathKind::Regular)
        return -1;
    int fd;
    do
        fd = ::open(SystemName(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        *error = errno;
        *kind = PathKind::Missing;
        return -1;
    }
    struct stat st;
    // A descriptor that is not a regular file after all is closed, so the caller gets -1 and never
    // a descriptor it would have to close.
    if (::fstat(fd, &st) != 0)
    {
        *error = errno;
        *kind = PathKind::Missing;
        ::close(fd);
        return -1;
    }
    *kind = KindOfMode(st.st_mode);
    if (*kind != PathKind::Regular)
    {
        ::close(fd);
        return -1;
    }
    // Reads of a regular file wait for the disk as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool IsSameFile(const wxString& a, const wxString& b)
{
    struct stat sa;
    struct stat sb;
    return ::stat(SystemName(a).c_str(), &sa) == 0 && ::stat(SystemName(b).c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

wxString UnreadablePathReason(PathKind kind, int error)
{
    switch (kind)
    {
    case PathKind::Directory: return "is a directory";
    case PathKind::Other: return "is not a regular file";
    case PathKind::Regular: break;
    case PathKind::Missing:
        if (error == ENOENT)
            return "no such file";
        break;
    }
    // Missing with any code but ENOENT, and the Regular case that no caller should pass, both end
    // here with the system's message.
    return wxSysErrorMsgStr(error);
}
