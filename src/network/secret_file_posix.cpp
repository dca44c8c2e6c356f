/*
 * Reads a password from a file kept for that purpose, using POSIX calls. The file is opened
 * without following a final symlink and without blocking. fstat then checks the open descriptor,
 * so the type, owner, permission and size checks and the read all concern the same file.
 * FileDescriptor closes the descriptor on every return. Only the first line is kept, and the read
 * buffer is zeroed once its text has been copied.
 */
#include "network/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
constexpr off_t MAX_SECRET_BYTES = 1024;

// Owns one descriptor and closes it on destruction; copying is deleted so it is closed exactly
// once.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};
} // namespace

bool ReadSecretFile(const std::string& path, std::string* secret, std::string* error)
{
    // Example: a failure reads "<path>: is not a regular file".
    const auto fail = [&](const std::string& why) {
        *error = path + ": " + why;
        return false;
    };
    if (path.empty())
        return fail("no password file given");
    // O_NONBLOCK: a FIFO put in the file's place is never waited for.
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        return fail(std::strerror(errno));
    struct stat st;
    if (fstat(fd.Get(), &st) != 0)
        return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return fail("is not a regular file");
    if (st.st_uid != geteuid())
        return fail("belongs to another user");
    // Any group or other permission bit, even execute, refuses the file; modes 0600 and 0400 pass.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return fail("may be read by others (chmod 600 it)");
    // Checked again after reading, since the file can grow between fstat and read.
    if (st.st_size > MAX_SECRET_BYTES)
        return fail("is too long for a password file");
    // One byte beyond the limit, so a file that grew past 1024 bytes ends with total 1025 and is
    // refused.
    char buffer[MAX_SECRET_BYTES + 1];
    ssize_t total = 0;
    while (total <= MAX_SECRET_BYTES)
    {
        // Each read fills only the space left in the buffer; a read interrupted by a signal
        // (EINTR) is retried.
        const ssize_t n = read(fd.Get(), buffer + total, sizeof buffer - static_cast<size_t>(total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(std::strerror(errno));
        if (n == 0)
            break;
        total += n;
    }
    if (total > MAX_SECRET_BYTES)
        return fail("is too long for a password file");
    std::string text(buffer, static_cast<size_t>(total));
    std::memset(buffer, 0, sizeof buffer);
    // The first CR or LF ends the password. Example: "pw\r\n" gives "pw".
    const size_t lineEnd = text.find_first_of("\r\n");
    if (lineEnd != std::string::npos)
        text.resize(lineEnd);
    // An empty file, or one whose first character ends a line, holds no password.
    if (text.empty())
        return fail("holds no password");
    *secret = std::move(text);
    return true;
}
