#include "session/session_recovery.h"

#include <utility>

#include <wx/filefn.h>
#include <wx/log.h>

#include "session/edf_export.h"
#include "session/journal_file.h"
#include "session/session_companion.h"
#include "session/session_files.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_NOT_OFFERED = 10271;
constexpr int TEXT_NOT_REGULAR = 10272;

// A session a run left on disk: where its records are and what was recorded
// with it.
class LeftSession : public EndedSession
{
public:
    LeftSession(const wxString& title, const wxString& path, const PersonInfo& person, FileRecords records,
                const wxString& journalDir)
        : m_title(title), m_path(path), m_records(std::move(records)), m_journalDir(journalDir)
    {
        m_person = person;
        m_start = person.StartTimeText();
        // Only a journal has an alarm file beside it; one that is damaged
        // is left out rather than saved as it is.
        if (const auto companion = ReadCompanionFile(JournalCompanionPath(path)))
            m_companion = SessionCompanionText(*companion);
    }

    wxString Title() const override { return m_title; }
    bool IsEmpty() const override { return m_records.Count() == 0; }
    wxString StartText() const override { return m_start; }
    std::unique_ptr<SessionRecords> Records() override { return std::make_unique<FileRecords>(m_records); }
    std::string CompanionText() const override { return m_companion; }
    void Finish() override
    {
        wxLogNull quiet;
        wxRemoveFile(m_path);
        const wxString companion = JournalCompanionPath(m_path);
        if (wxFileExists(companion))
            wxRemoveFile(companion);
        // Goes with the last journal: removing fails while others are in it.
        wxRmdir(m_journalDir);
    }

private:
    wxString m_title;
    wxString m_path;
    wxString m_start;
    std::string m_companion;
    FileRecords m_records;
    wxString m_journalDir;
};

wxString TitleOf(int port, const wxString& start)
{
    // Joined, not formatted: a language file's text is no format.
    wxString title = LangText(10231);
    if (port > 0)
        title += wxString::Format(" COM%d", port);
    return title + ", " + start;
}

// A temporary session file is the same session as a journal when it states
// the journal's start and holds no more records than the journal. The start
// is compared as a number: the file's text may have been written under
// another locale, or cut to the header's room.
bool StartsWith(const JournalInfo& journal, const wxString& startText)
{
    wxDateTime stated;
    if (ParseSessionStartText(startText, &stated))
        return stated.GetTicks() == static_cast<time_t>(JournalSessionStart(journal.startTime));
    return !startText.empty() && FormatJournalStart(journal.startTime).StartsWith(startText);
}

bool CoveredByJournal(const LeftSaveFile& file, const std::vector<JournalInfo>& journals)
{
    for (const JournalInfo& j : journals)
    {
        if (j.recordCount >= file.recordCount && StartsWith(j, file.person.StartTimeText()))
            return true;
    }
    return false;
}

wxString SkipReasonText(const SkippedFile& file)
{
    switch (file.reason)
    {
    case SkippedFile::Reason::NotRegular: return LangText(TEXT_NOT_REGULAR);
    case SkippedFile::Reason::TooManyRecords: return TooManyRecordsText();
    case SkippedFile::Reason::CannotRead: break;
    }
    return wxSysErrorMsgStr(file.error);
}

// Files that hold no session to offer stay where they are; the user is told
// which and why, so that they can be looked at or removed by hand.
wxString NotOfferedText(const std::vector<SkippedFile>& skipped)
{
    if (skipped.empty())
        return "";
    wxString text = LangText(TEXT_NOT_OFFERED);
    for (const SkippedFile& f : skipped)
        text += "\n" + f.path + ": " + SkipReasonText(f);
    return text;
}
} // namespace

LeftSessions FindLeftSessions(const wxString& dataDir)
{
    wxLogNull quiet;
    std::vector<SkippedFile> skipped;
    const std::vector<JournalInfo> journals = FindJournals(dataDir, &skipped);
    std::vector<wxString> tables;
    const std::vector<LeftSaveFile> saveFiles = FindLeftSaveFiles(dataDir, &tables, &skipped);
    const wxString journalDir = JournalDirectory(dataDir);

    LeftSessions found;
    std::vector<std::unique_ptr<EndedSession>>& left = found.sessions;
    for (const JournalInfo& j : journals)
    {
        if (j.recordCount == 0)
        {
            wxRemoveFile(j.path);
            wxRemoveFile(JournalCompanionPath(j.path));
            continue;
        }
        PersonInfo person = j.person;
        person.SetStartTime(FormatJournalStart(j.startTime));
        left.push_back(std::make_unique<LeftSession>(TitleOf(j.port, person.StartTimeText()), j.path, person,
                                                     JournalRecords(j), journalDir));
    }
    for (const LeftSaveFile& f : saveFiles)
    {
        if (f.recordCount == 0 || CoveredByJournal(f, journals))
        {
            wxRemoveFile(f.path);
            continue;
        }
        left.push_back(std::make_unique<LeftSession>(TitleOf(0, f.person.StartTimeText()), f.path, f.person,
                                                     FileRecords(f.path, PERSON_INFO_SIZE, f.recordCount),
                                                     journalDir));
    }
    // A table is made again from its records whenever a session is saved.
    for (const wxString& t : tables)
        wxRemoveFile(t);
    found.notOffered = NotOfferedText(skipped);
    if (found.sessions.empty())
        wxRmdir(journalDir);
    return found;
}
