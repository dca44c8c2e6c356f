#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "device/packet_ring.h"
#include "session/person_info.h"
#include "session/session_files.h"
#include "session/session_journal.h"

// What one device session keeps beyond its ring: the journal on disk,
// opened with the session's first stored record, and where the session
// files take their records from when the session ends. The ring keeps the
// two hours the display needs; the journal the whole session.
//
// Thread rules: the thread that feeds the ring (the GUI thread in the
// program) calls everything; nothing here waits for the disk except Sync,
// Close and Discard, which wait for the journal's thread.
class SessionRecording
{
public:
    // A session starts on the port; its journal goes into journalDir.
    void Begin(const wxString& journalDir, int port);
    bool HasBegun() const { return m_begun; }

    // A frame stored a record in ring: the record goes to the journal.
    void NoteRecordStored(const CPacketRing& ring);
    // The patient details for the journal's header.
    void SetPerson(const PersonInfo& person);
    // The text of the session's alarm file, kept beside the journal (also
    // when it is given before the journal exists).
    void SetCompanion(std::string text);

    // Writes out and syncs what the journal has been given.
    bool Sync();
    // The session has ended: the journal is synced and closed; the file
    // stays until Discard, so a process that dies now loses nothing.
    void Close();
    // Saved or declined: the journal is deleted and the recording is empty.
    void Discard();
    // Closes the journal and forgets it; the file stays for the next start.
    void Abandon();

    // The records for the session files: the journal when it holds every
    // record of the session, else the ring's (the journal failed).
    std::unique_ptr<SessionRecords> RecordsToSave(const CPacketRing& ring);
    // The start as the session files state it: the second of the first
    // record, also for sessions longer than the ring and with gaps.
    int64_t StartTime(const CPacketRing& ring) const;
    wxString StartText(const CPacketRing& ring) const;
    // Records this session stored, also those the ring no longer holds.
    uint32_t StoredCount() const { return m_stored; }

    // The journal's failure, once (see SessionJournal::TakeFailure).
    wxString TakeFailure();
    // The journal's path, once after it was found deleted and written again
    // (see SessionJournal::TakeRemade); "" otherwise.
    wxString TakeRemade();
    bool JournalHasFailed() const { return m_journal && m_journal->HasFailed(); }
    const SessionJournal* Journal() const { return m_journal.get(); }

private:
    bool m_begun = false;
    wxString m_dir;
    int m_port = 0;
    uint32_t m_stored = 0;  // records this session stored
    int64_t m_firstTime = 0;  // the second of its first record
    PersonInfo m_person;
    std::string m_companion;
    std::unique_ptr<SessionJournal> m_journal;
};

// The header fields of a running session as the session files will state
// them: its start and its length in records.
void FillSessionHeader(PersonInfo& person, const CPacketRing& ring, const SessionRecording& recording);
