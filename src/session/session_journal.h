#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

#include "device/oxi_packet.h"
#include "session/person_info.h"

// The journal of one running session (format in journal_file.h): every
// stored record is handed over as it is stored, and a thread of the
// journal's own writes the records out every second and syncs them to the
// disk every JOURNAL_SYNC_SECONDS, so the caller never waits for the disk.
//
// A journal that cannot be written (disk full, read-only) stops taking
// records and says so once through TakeFailure(); recording goes on
// without it.
//
// A journal whose file is found deleted at a sync (its directory removed
// while the session runs) is written again whole under its name from the
// file still open, and says so once through TakeRemade().
//
// Thread rules: every member function is for the one owning thread (the
// GUI thread in the program); Append, SetPerson and Close only take a short
// lock. Sync, Remove and the destructor wait for the journal's thread.
constexpr int JOURNAL_FLUSH_MS = 1000;
constexpr int JOURNAL_SYNC_SECONDS = 10;

class SessionJournal
{
public:
    // Creates the journal file in dir (made when missing) on the journal's
    // thread; the name holds the port and start, so sessions never share one.
    SessionJournal(const wxString& dir, int port, int64_t startTime, const PersonInfo& person);
    ~SessionJournal();  // Close()
    SessionJournal(const SessionJournal&) = delete;
    SessionJournal& operator=(const SessionJournal&) = delete;

    void Append(const OxiPacket& record);
    // The patient details to keep in the header from now on.
    void SetPerson(const PersonInfo& person);
    // The session's alarms and limits as the text of its alarm file (see
    // session_companion.h), kept beside the journal from its next write on,
    // so a session recovered after a crash keeps them. A file that cannot be
    // written is tried again at the next sync; the records go on regardless.
    void SetCompanion(std::string text);
    // Writes everything handed over and syncs it to the disk; false when the
    // journal has failed.
    bool Sync();
    // Takes no more records: the journal's thread writes out what it was
    // given, syncs and closes the file, which stays. Returns at once; a
    // later Sync waits until that is done.
    void Close();
    // Closes and deletes the file.
    void Remove();

    const wxString& Path() const { return m_path; }
    int Port() const { return m_port; }
    int64_t StartTime() const { return m_startTime; }
    // Records handed over so far.
    uint32_t RecordCount() const { return m_handedOver; }
    bool HasFailed() const { return m_failed; }
    // The failure's text (path and reason) the first time it is asked after
    // the journal failed; "" otherwise.
    wxString TakeFailure();
    // True the first time it is asked after the file was made again.
    bool TakeRemade();

private:
    void Run();
    void Fail(int error);
    void RequestStop();
    void Join();

    wxString m_dir;
    wxString m_path;
    // The directory and file names as the system takes them, for the
    // journal's thread, which makes no wx call.
    std::string m_dirName;
    std::string m_fileName;
    std::string m_companionName;
    int m_port;
    int64_t m_startTime;
    uint32_t m_handedOver = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<OxiPacket> m_pending;  // guarded by m_mutex
    std::vector<uint8_t> m_header;     // guarded by m_mutex
    bool m_personChanged = true;       // guarded by m_mutex
    std::string m_companion;           // guarded by m_mutex
    bool m_companionChanged = false;   // guarded by m_mutex
    bool m_stop = false;               // guarded by m_mutex
    uint64_t m_syncRequests = 0;       // guarded by m_mutex
    uint64_t m_syncsDone = 0;          // guarded by m_mutex
    std::atomic<bool> m_failed{false};
    bool m_failureTaken = false;
    std::atomic<unsigned> m_remade{0};  // times the thread made the file again
    unsigned m_remadeTaken = 0;
    int m_failureError = 0;  // set by the thread before m_failed
    std::thread m_thread;
    bool m_closed = false;
};
