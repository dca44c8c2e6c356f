/*
 * Loops over write until every byte is out: interrupted calls are retried, partial writes advance
 * the pointer, and a write of zero bytes stops the loop instead of spinning.
 */
#include "session/file_write.h"

#include <cerrno>

#include <unistd.h>

bool WriteAll(int fd, const void* data, size_t size, int* error)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t done = ::write(fd, p, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
        {
            *error = done < 0 ? errno : ENOSPC;
            return false;
        }
        p += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}
