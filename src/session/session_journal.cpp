#include "session/session_journal.h"

#include <cerrno>
#include <chrono>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "session/dir_sync.h"
#include "session/file_write.h"
#include "session/journal_file.h"

namespace
{
std::atomic<unsigned> g_journalSerial{0};

int LastError(const wxFile& file)
{
    // A short write without an error code can only mean the disk is full.
    return file.GetLastError() != 0 ? file.GetLastError() : ENOSPC;
}
} // namespace

SessionJournal::SessionJournal(const wxString& dir, int port, int64_t startTime,
                               const PersonInfo& person)
    : m_dir(dir), m_port(port), m_startTime(startTime), m_person(person)
{
    m_path = dir + wxFILE_SEP_PATH +
             wxString::Format("session-%lld-port%d-%lu-%u%s", static_cast<long long>(startTime), port,
                              wxGetProcessId(), ++g_journalSerial, JOURNAL_EXT);
    m_pending.reserve(64);
    m_thread = std::thread([this] { Run(); });
}

SessionJournal::~SessionJournal()
{
    Close();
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
    std::lock_guard<std::mutex> lock(m_mutex);
    m_person = person;
    m_personChanged = true;
}

bool SessionJournal::Sync()
{
    if (m_closed)
        return !m_failed;
    std::unique_lock<std::mutex> lock(m_mutex);
    const uint64_t ticket = ++m_syncRequests;
    m_wake.notify_one();
    m_done.wait(lock, [&] { return m_syncsDone >= ticket; });
    return !m_failed;
}

void SessionJournal::Stop()
{
    if (m_closed)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
    m_closed = true;
}

void SessionJournal::Close()
{
    Stop();
}

void SessionJournal::Remove()
{
    Stop();
    wxLogNull quiet;
    if (wxFileExists(m_path))
        wxRemoveFile(m_path);
    // The directory goes with the last journal (removing fails while others
    // are in it), so a data directory without sessions stays empty.
    wxRmdir(m_dir);
}

wxString SessionJournal::TakeFailure()
{
    if (!m_failed || m_failureTaken)
        return "";
    m_failureTaken = true;
    return m_failureText;
}

void SessionJournal::Fail(int error)
{
    if (m_failed)
        return;
    m_failureText = m_path + "\n" + wxSysErrorMsgStr(error);
    m_failed = true;
}

void SessionJournal::Run()
{
    wxLogNull quiet;
    // The file is this thread's alone.
    wxFile file;

    // The directory is made and the file created here, not by the caller:
    // even these may wait for a slow disk.
    int error = 0;
    if (!wxDirExists(m_dir) && !wxFileName::Mkdir(m_dir, 0777, wxPATH_MKDIR_FULL))
        Fail(errno != 0 ? errno : EACCES);
    else if (!file.Create(m_path, false, wxS_IRUSR | wxS_IWUSR | wxS_IRGRP | wxS_IROTH))
        Fail(LastError(file));
    else if (!SyncDirectory(m_dir, &error))
        Fail(error);

    auto lastSync = std::chrono::steady_clock::now();
    bool unsynced = false;
    std::vector<OxiPacket> batch;
    for (;;)
    {
        PersonInfo person;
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
            person = m_person;
            stop = m_stop;
            syncTicket = m_syncRequests;
            syncRequested = m_syncRequests > m_syncsDone;
        }

        if (!m_failed)
        {
            if (personChanged)
            {
                const auto header = JournalHeaderBytes(m_startTime, m_port, person);
                if (file.Seek(0) == wxInvalidOffset)
                    Fail(LastError(file));
                else if (!WriteAll(file.fd(), header.data(), header.size(), &error))
                    Fail(error);
                else if (file.SeekEnd() == wxInvalidOffset)
                    Fail(LastError(file));
                unsynced = true;
            }
            if (!m_failed && !batch.empty())
            {
                if (!WriteAll(file.fd(), batch.data(), batch.size() * sizeof(OxiPacket), &error))
                    Fail(error);
                unsynced = true;
            }
            const auto now = std::chrono::steady_clock::now();
            const bool due = now - lastSync >= std::chrono::seconds(JOURNAL_SYNC_SECONDS);
            if (!m_failed && unsynced && (due || stop || syncRequested))
            {
                if (!file.Flush())
                    Fail(LastError(file));
                lastSync = now;
                unsynced = false;
            }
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
    if (file.IsOpened())
        file.Close();
}
