#include "session/dir_sync.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

bool SyncDirectory(const wxString& dir, int* error)
{
    const int fd = ::open(dir.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        *error = errno;
        return false;
    }
    int rc = ::fsync(fd);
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
