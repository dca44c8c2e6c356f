/*
 * Ties one slot's stored records to a session journal and decides, at save time, whether the
 * journal or the ring supplies the records. Begin resets the state, and the journal is created
 * only when NoteRecordStored sees the first record, so a session without records leaves no file.
 * The person and companion text are kept here as well, so a journal made later starts with them.
 * Close keeps the file, Discard deletes it, and Abandon closes it and forgets the journal.
 */
#include "session/session_recording.h"

#include "session/journal_file.h"

void SessionRecording::Begin(const wxString& journalDir, int port)
{
    Abandon();
    m_begun = true;
    m_dir = journalDir;
    m_port = port;
    m_stored = 0;
    m_person = PersonInfo();
    m_companion.clear();
}

void SessionRecording::NoteRecordStored(const CPacketRing& ring)
{
    if (!m_begun)
        return;
    const OxiPacket* latest = ring.Latest();
    if (!latest)
        return;
    // The first record's time becomes StartTime when the journal or ring holds the whole session.
    if (m_stored == 0)
        m_firstTime = ring.LastStoreTime();
    if (!m_journal)
    {
        m_journal = std::make_unique<SessionJournal>(m_dir, m_port, ring.LastStoreTime() - 1, m_person);
        // Companion text set before the journal existed is handed over now.
        if (!m_companion.empty())
            m_journal->SetCompanion(m_companion);
    }
    m_journal->Append(*latest);
    ++m_stored;
}

void SessionRecording::SetPerson(const PersonInfo& person)
{
    m_person = person;
    if (m_journal)
        m_journal->SetPerson(person);
}

void SessionRecording::SetCompanion(std::string text)
{
    if (m_journal)
        m_journal->SetCompanion(text);
    m_companion = std::move(text);
}

bool SessionRecording::Sync()
{
    return m_journal && m_journal->Sync();
}

void SessionRecording::Close()
{
    if (m_journal)
        m_journal->Close();
}

void SessionRecording::Discard()
{
    if (m_journal)
        m_journal->Remove();
    // Remove has already waited for the journal's thread, so the reset does not wait again.
    m_journal.reset();
    m_begun = false;
    m_stored = 0;
}

void SessionRecording::Abandon()
{
    if (m_journal)
        m_journal->Close();
    // Destroying the journal waits for its thread to finish writing, so Abandon does not return
    // before the file is closed.
    m_journal.reset();
    m_begun = false;
    m_stored = 0;
}

std::unique_ptr<SessionRecords> SessionRecording::RecordsToSave(const CPacketRing& ring)
{
    // The journal is used only if it has not failed, it was given every stored record, the sync
    // succeeds, and the file's own count agrees; otherwise the ring's records are saved.
    if (m_journal && !m_journal->HasFailed() && m_journal->RecordCount() == m_stored)
    {
        JournalInfo info;
        if (m_journal->Sync() && ReadJournalInfo(m_journal->Path(), &info) &&
            info.recordCount == m_stored)
            return std::make_unique<FileRecords>(JournalRecords(info));
    }
    return std::make_unique<RingRecords>(ring);
}

int64_t SessionRecording::StartTime(const CPacketRing& ring) const
{
    // Without a journal the saved records are the ring's: its oldest held
    // record starts them once the ring has gone round.
    const bool ringHoldsAll = ring.Count() <= ring.Capacity();
    // The journal, or a ring that has not gone round, holds everything since the first record, so
    // m_firstTime is the start.
    if (m_stored > 0 && ((m_journal && !m_journal->HasFailed()) || ringHoldsAll))
        return m_firstTime;
    return RingStartTime(ring);
}

wxString SessionRecording::StartText(const CPacketRing& ring) const
{
    return FormatSessionStartTime(StartTime(ring));
}

void FillSessionHeader(PersonInfo& person, const CPacketRing& ring, const SessionRecording& recording)
{
    person.SetStartTime(recording.StartText(ring));
    const bool journalHoldsAll = recording.Journal() && !recording.JournalHasFailed();
    // The count follows the same choice as RecordsToSave: all stored records from a working
    // journal, or only those the ring still holds.
    person.recordCount = journalHoldsAll ? recording.StoredCount() : HeldRecordCount(ring);
}

wxString SessionRecording::TakeFailure()
{
    return m_journal ? m_journal->TakeFailure() : wxString();
}

wxString SessionRecording::TakeRemade()
{
    // The path, for telling the user which file was made again; empty when there is nothing new.
    return m_journal && m_journal->TakeRemade() ? m_journal->Path() : wxString();
}
