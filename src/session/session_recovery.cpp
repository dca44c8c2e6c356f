#include "session/session_recovery.h"

#include <optional>

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "session/journal_file.h"
#include "session/new_person_dlg.h"
#include "session/session_files.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_NOT_OFFERED_TITLE = 10270;
constexpr int TEXT_NOT_OFFERED = 10271;
constexpr int TEXT_NOT_REGULAR = 10272;

// One session to offer: where its records are and what was recorded with it.
struct LeftSession
{
    wxString title;
    wxString path;
    PersonInfo person;
    FileRecords records;
};

// Asks until the session is saved or the user declines it.
void OfferOne(wxWindow* parent, const wxString& dataDir, const LeftSession& left)
{
    std::optional<PersonDetails> typed;
    wxString fileName;
    for (;;)
    {
        NewPersonDlg dlg(parent, 1, left.title, wxDefaultPosition, wxDefaultSize, wxCAPTION);
        dlg.SetSaveMode();
        if (typed)
            dlg.FillFromDetails(*typed, fileName);
        else
            dlg.FillFromPersonInfo(&left.person);
        // Declined: the dialog has asked whether the data is to be discarded.
        if (dlg.ShowModal() != wxID_OK || !dlg.IsRealTime() || !dlg.IsSaveChosen())
            return;
        typed = dlg.GetDetails();
        fileName = dlg.GetFileName();

        PersonInfo person;
        FillPersonInfo(person, *typed);
        person.SetStartTime(left.person.StartTimeText());
        const SessionWriteResult result = WriteSessionFiles(dataDir, fileName, person, left.records);
        if (result.ok)
            return;
        wxMessageBox(result.failedPath + "\n" + result.reason, "", wxOK | wxCENTRE | wxICON_ERROR, nullptr);
    }
}

wxString TitleOf(int port, const wxString& start)
{
    // Joined, not formatted: a language file's text is no format.
    wxString title = LangText(10231);
    if (port > 0)
        title += wxString::Format(" COM%d", port);
    return title + ", " + start;
}

// A temporary session file is the same session as a journal when it states
// the journal's start and holds no more records than the journal.
bool CoveredByJournal(const LeftSaveFile& file, const std::vector<JournalInfo>& journals)
{
    for (const JournalInfo& j : journals)
    {
        if (j.recordCount >= file.recordCount &&
            FormatJournalStart(j.startTime) == file.person.StartTimeText())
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
void NameSkippedFiles(const std::vector<SkippedFile>& skipped)
{
    if (skipped.empty())
        return;
    wxString text = LangText(TEXT_NOT_OFFERED);
    for (const SkippedFile& f : skipped)
        text += "\n" + f.path + ": " + SkipReasonText(f);
    wxMessageBox(text, LangText(TEXT_NOT_OFFERED_TITLE), wxOK | wxCENTRE | wxICON_WARNING, nullptr);
}
} // namespace

void OfferLeftSessions(wxWindow* parent, const wxString& dataDir)
{
    wxLogNull quiet;
    std::vector<SkippedFile> skipped;
    const std::vector<JournalInfo> journals = FindJournals(dataDir, &skipped);
    std::vector<wxString> tables;
    const std::vector<LeftSaveFile> saveFiles = FindLeftSaveFiles(dataDir, &tables, &skipped);

    std::vector<LeftSession> offers;
    for (const JournalInfo& j : journals)
    {
        if (j.recordCount == 0)
        {
            wxRemoveFile(j.path);
            continue;
        }
        PersonInfo person = j.person;
        person.SetStartTime(FormatJournalStart(j.startTime));
        offers.push_back({TitleOf(j.port, person.StartTimeText()), j.path, person, JournalRecords(j)});
    }
    for (const LeftSaveFile& f : saveFiles)
    {
        if (f.recordCount == 0 || CoveredByJournal(f, journals))
        {
            wxRemoveFile(f.path);
            continue;
        }
        offers.push_back({TitleOf(0, f.person.StartTimeText()), f.path, f.person,
                          FileRecords(f.path, PERSON_INFO_SIZE, f.recordCount)});
    }
    // A table is made again from its records whenever a session is saved.
    for (const wxString& t : tables)
        wxRemoveFile(t);

    for (const LeftSession& left : offers)
    {
        OfferOne(parent, dataDir, left);
        wxRemoveFile(left.path);
    }
    NameSkippedFiles(skipped);
    if (!journals.empty())
        wxRmdir(JournalDirectory(dataDir));
}
