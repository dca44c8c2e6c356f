#include "session/session_journal.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "session/dir_sync.h"
#include "session/file_write.h"
#include "session/journal_file.h"
#include "session/session_companion.h"

namespace
{
std::atomic<unsigned> g_journalSerial{0};

// The directory the journal goes in, made with its parents when missing;
// false with the system error code in *error.
bool MakeDirectory(const std::string& dir, int* error)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
    {
        *error = ec.value();
        return false;
    }
    return true;
}

// The open journal no longer has its name: the file was deleted (with its
// directory, say) or another took its place.
bool IsJournalGone(int fd, const std::string& name)
{
    struct stat opened = {};
    struct stat named = {};
    if (::fstat(fd, &opened) != 0)
        return false;
    if (opened.st_nlink == 0 || ::stat(name.c_str(), &named) != 0)
        return true;
    return named.st_dev != opened.st_dev || named.st_ino != opened.st_ino;
}

// Copies everything fd holds into a new file under name, through a
// temporary name and a rename, so a reader never finds half of it; *fd is
// then the new file, its offset at the end. False with the system error
// code in *error, *fd unchanged.
bool CopyToNewFile(int* fd, const std::string& dir, const std::string& name, int* error)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
    {
        *error = ec.value();
        return false;
    }
    const std::string temporary = name + ".part";
    const int copy = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (copy < 0)
    {
        *error = errno;
        return false;
    }
    char buffer[64 * 1024];
    off_t at = 0;
    bool ok = true;
    for (;;)
    {
        const ssize_t got = ::pread(*fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            *error = errno;
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (!WriteAll(copy, buffer, static_cast<size_t>(got), error))
        {
            ok = false;
            break;
        }
        at += got;
    }
    if (ok && ::fsync(copy) != 0)
    {
        *error = errno;
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), name.c_str()) != 0)
    {
        *error = errno;
        ok = false;
    }
    if (ok && !SyncDirectory(dir, error))
        ok = false;
    if (!ok)
    {
        ::close(copy);
        ::unlink(temporary.c_str());
        return false;
    }
    ::close(*fd);
    *fd = copy;
    return true;
}

// Moves the offset of fd; false with the system error code in *error.
bool SeekTo(int fd, off_t offset, int whence, int* error)
{
    if (::lseek(fd, offset, whence) >= 0)
        return true;
    *error = errno;
    return false;
}
} // namespace

SessionJournal::SessionJournal(const wxString& dir, int port, int64_t startTime,
                               const PersonInfo& person)
    : m_dir(dir), m_port(port), m_startTime(startTime), m_header(JournalHeaderBytes(startTime, port, person))
{
    m_path = dir + wxFILE_SEP_PATH +
             wxString::Format("session-%lld-port%d-%lu-%u%s", static_cast<long long>(startTime), port,
                              wxGetProcessId(), ++g_journalSerial, JOURNAL_EXT);
    m_dirName = static_cast<const char*>(m_dir.fn_str());
    m_fileName = static_cast<const char*>(m_path.fn_str());
    m_companionName = static_cast<const char*>(JournalCompanionPath(m_path).fn_str());
    m_pending.reserve(64);
    m_thread = std::thread([this] { Run(); });
}

SessionJournal::~SessionJournal()
{
    RequestStop();
    Join();
}

void SessionJournal::Append(const OxiPacket& record)
{
    if (m_failed || m_closed)
        return;
    ++m_handedOver;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(record);
}

void SessionJournal::SetPerson(const PersonInfo& person)
{
    if (m_closed)
        return;
    const auto header = JournalHeaderBytes(m_startTime, m_port, person);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_header = header;
    m_personChanged = true;
}

void SessionJournal::SetCompanion(std::string text)
{
    if (m_closed)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_companion = std::move(text);
    m_companionChanged = true;
}

bool SessionJournal::Sync()
{
    if (m_closed)
    {
        // The thread syncs once more before it ends.
        Join();
        return !m_failed;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    const uint64_t ticket = ++m_syncRequests;
    m_wake.notify_one();
    m_done.wait(lock, [&] { return m_syncsDone >= ticket; });
    return !m_failed;
}

void SessionJournal::RequestStop()
{
    if (m_closed)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_closed = true;
}

void SessionJournal::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void SessionJournal::Close()
{
    RequestStop();
}

void SessionJournal::Remove()
{
    RequestStop();
    Join();
    wxLogNull quiet;
    if (wxFileExists(m_path))
        wxRemoveFile(m_path);
    const wxString companion = JournalCompanionPath(m_path);
    if (wxFileExists(companion))
        wxRemoveFile(companion);
    // The directory goes with the last journal (removing fails while others
    // are in it), so a data directory without sessions stays empty.
    wxRmdir(m_dir);
}

bool SessionJournal::TakeRemade()
{
    const unsigned remade = m_remade;
    if (remade == m_remadeTaken)
        return false;
    m_remadeTaken = remade;
    return true;
}

wxString SessionJournal::TakeFailure()
{
    if (!m_failed || m_failureTaken)
        return "";
    m_failureTaken = true;
    return m_path + "\n" + wxSysErrorMsgStr(m_failureError);
}

void SessionJournal::Fail(int error)
{
    if (m_failed)
        return;
    m_failureError = error;
    m_failed = true;
}

void SessionJournal::Run()
{
    // Plain system calls only: a wx file or log call would make wxWidgets
    // build its per-thread state for this thread, locked inside the library
    // where the thread checker cannot see it, and the failure text is made
    // by the owner. The file is this thread's alone.
    int fd = -1;

    // The directory is made and the file created here, not by the caller:
    // even these may wait for a slow disk.
    int error = 0;
    if (!MakeDirectory(m_dirName, &error))
        Fail(error);
    else if ((fd = ::open(m_fileName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) < 0)
        Fail(errno);
    else if (!SyncDirectory(m_dirName, &error))
        Fail(error);

    auto lastSync = std::chrono::steady_clock::now();
    bool unsynced = false;
    std::vector<OxiPacket> batch;
    std::string companion;
    bool companionPending = false;
    for (;;)
    {
        bool companionChanged = false;
        std::vector<uint8_t> header;
        bool personChanged = false;
        bool stop = false;
        uint64_t syncTicket = 0;
        bool syncRequested = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(JOURNAL_FLUSH_MS),
                            [&] { return m_stop || m_syncRequests > m_syncsDone; });
            batch.swap(m_pending);
            personChanged = m_personChanged;
            m_personChanged = false;
            if (personChanged)
                header = m_header;
            if (m_companionChanged)
            {
                companion.swap(m_companion);
                m_companionChanged = false;
                companionChanged = companionPending = true;
            }
            stop = m_stop;
            syncTicket = m_syncRequests;
            syncRequested = m_syncRequests > m_syncsDone;
        }

        if (!m_failed)
        {
            if (personChanged)
            {
                if (!SeekTo(fd, 0, SEEK_SET, &error) || !WriteAll(fd, header.data(), header.size(), &error) ||
                    !SeekTo(fd, 0, SEEK_END, &error))
                    Fail(error);
                unsynced = true;
            }
            if (!m_failed && !batch.empty())
            {
                if (!WriteAll(fd, batch.data(), batch.size() * sizeof(OxiPacket), &error))
                    Fail(error);
                unsynced = true;
            }
            const auto now = std::chrono::steady_clock::now();
            const bool due = now - lastSync >= std::chrono::seconds(JOURNAL_SYNC_SECONDS);
            // A journal deleted under the session would take every later
            // record into a file no start can find: it is made again whole
            // from the open file, which still holds everything.
            if (!m_failed && (due || stop || syncRequested) && IsJournalGone(fd, m_fileName))
            {
                if (CopyToNewFile(&fd, m_dirName, m_fileName, &error))
                    ++m_remade;
                else
                    Fail(error);
            }
            if (!m_failed && unsynced && (due || stop || syncRequested))
            {
                if (::fsync(fd) != 0)
                    Fail(errno);
                lastSync = now;
                unsynced = false;
            }
            if (!m_failed && companionPending && (companionChanged || due || stop || syncRequested) &&
                OverwriteFile(m_companionName, companion, &error))
                companionPending = false;
        }
        batch.clear();

        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_syncsDone = syncTicket;
        }
        m_done.notify_all();
        if (stop)
            break;
    }
    if (fd >= 0)
        ::close(fd);
}
