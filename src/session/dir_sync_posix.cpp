/*
 * Makes directory entries durable by opening the directory read-only and calling fsync on it; the
 * wxString overload converts the name and forwards to the std::string one.
 */
#include "session/dir_sync.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

bool SyncDirectory(const wxString& dir, int* error)
{
    return SyncDirectory(std::string(static_cast<const char*>(dir.fn_str())), error);
}

bool SyncDirectory(const std::string& dir, int* error)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        *error = errno;
        return false;
    }
    int rc = ::fsync(fd);
    // errno is kept before close, which may overwrite it.
    const int syncError = errno;
    ::close(fd);
    // Some file systems do not sync directories at all.
    if (rc != 0 && syncError != EINVAL && syncError != ENOTSUP)
    {
        *error = syncError;
        return false;
    }
    return true;
}
