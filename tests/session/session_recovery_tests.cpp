#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <wx/datetime.h>
#include <wx/filefn.h>

#include "dialog_driver.h"
#include "session/journal_file.h"
#include "session/session_journal.h"
#include "session/session_files.h"
#include "session/session_recovery.h"
#include "session/session_save_flow.h"
#include "session_test_support.h"
#include "settings/ui_texts.h"
#include "test_support.h"

namespace
{
constexpr int64_t START = 1700000000;

OxiPacket Record(int spo2, int pulse)
{
    OxiPacket p{};
    p.bytes[3] = static_cast<uint8_t>(pulse);
    p.bytes[4] = static_cast<uint8_t>(spo2);
    return p;
}

std::string Bytes(const std::vector<OxiPacket>& records)
{
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(OxiPacket));
}

// The start a session states whose journal's start field is t: the second
// of its first record, one later.
wxString StartText(int64_t t)
{
    return wxDateTime(static_cast<time_t>(t + 1)).Format("%c");
}

// A session left on disk by a run that died: its journal, as the running
// program writes it.
std::vector<OxiPacket> LeaveJournal(const std::string& data, int port, int64_t start, const PersonInfo& person,
                                    int records)
{
    std::vector<OxiPacket> sent;
    SessionJournal journal(JournalDirectory(data), port, start, person);
    for (int i = 0; i < records; ++i)
    {
        sent.push_back(Record(95, 60 + i));
        journal.Append(sent.back());
    }
    journal.Close();
    return sent;
}

// What start-up does with the sessions it finds: each is asked about in
// turn, then finished.
void Offer(wxWindow* parent, const std::string& data, const LeftSessions& left)
{
    for (const auto& session : left.sessions)
    {
        SessionSaveFlow(parent, *session, data).Run();
        session->Finish();
    }
}

void OfferLeftSessions(wxWindow* parent, const std::string& data)
{
    Offer(parent, data, FindLeftSessions(data));
}

ExpectPersonDlg SaveAs(const wxString& title, const wxString& name, const wxString& fileName)
{
    return ExpectPersonDlg([=](NewPersonDlg* dlg) {
        EXPECT_EQ(dlg->GetTitle(), title);
        EXPECT_EQ(FieldText(dlg, "WxEdit_NAME"), name);
        for (const char* field : {"WxEdit_Age", "WxEdit_Height", "WxEdit_Weight"})
            Type(dlg, field, "");
        RunUpdateUi(dlg);
        Type(dlg, "WxEditFile", fileName);
        ClickOk(dlg);
    });
}
} // namespace

// Two sessions left by a killed run, one of them torn in its last record:
// one dialog each, oldest first, titled with port and start and filled with
// the recorded details; both saved whole, the journals gone.
TEST(SessionRecovery, EachLeftSessionIsOfferedAndSaved)
{
    TempDir tmp;
    const std::string data = tmp.File("Data");
    PersonInfo ann;
    ann.SetName("Ann");
    const auto first = LeaveJournal(data, 3, START, ann, 5);
    const auto second = LeaveJournal(data, 4, START + 60, PersonInfo(), 3);
    const std::vector<JournalInfo> journals = FindJournals(data);
    ASSERT_EQ(journals.size(), 2u);
    ASSERT_TRUE(WriteFileBytes(journals[0].path.ToStdString(),
                               ReadFileBytes(journals[0].path.ToStdString()) + "\x80\x01"));

    const wxString prefix = LangText(10231);
    wxTEST_DIALOG(OfferLeftSessions(nullptr, data),
                  SaveAs(prefix + " COM3, " + StartText(START), "Ann", "ann"),
                  SaveAs(prefix + " COM4, " + StartText(START + 60), "", "other"));

    const std::string spo = ReadFileBytes(data + "/ann.spo");
    ASSERT_EQ(spo.size(), 664u + 5 * 5);
    const PersonInfo header = PersonInfoFromBytes(reinterpret_cast<const uint8_t*>(spo.data()));
    EXPECT_EQ(header.recordCount, 5u);
    EXPECT_EQ(header.NameText(), "Ann");
    EXPECT_EQ(header.StartTimeText(), StartText(START).Left(31));
    EXPECT_EQ(spo.substr(664), Bytes(first));
    EXPECT_EQ(ReadFileBytes(data + "/other.spo").substr(664), Bytes(second));
    EXPECT_EQ(ReadFileBytes(data + "/other.csv"),
              "\"SPO2\",\"PULSE\"\r\n\"95\",\"60\"\r\n\"95\",\"61\"\r\n\"95\",\"62\"\r\n");
    EXPECT_EQ(ListDirectory(data + "/.journal"), "");
}

// A kill during the save's rename leaves the journal, the session file
// already in place and the table still under its temporary name: the
// session is offered again (under a new name, as the old one is taken),
// and the temporary files go. The temporary file is known as the journal's
// by its start, also when a run under another locale wrote that start.
TEST(SessionRecovery, KillDuringTheSaveOffersTheSessionAgain)
{
    const wxString startForms[] = {StartText(START),
                                   wxDateTime(static_cast<time_t>(START + 1)).Format("%a %d %b %Y %H:%M:%S")};
    for (const wxString& startText : startForms)
    {
        SCOPED_TRACE(startText.ToStdString());
        TempDir tmp;
        const std::string data = tmp.File("Data");
        const auto sent = LeaveJournal(data, 2, START, PersonInfo(), 4);
        JournalInfo journal = FindJournals(data).at(0);
        PersonInfo header;
        header.SetStartTime(startText);
        ASSERT_TRUE(WriteSessionFiles(data, "half", header, JournalRecords(journal)).ok);
        ASSERT_EQ(std::rename((data + "/half.csv").c_str(), (data + "/.spo2-save-1-1.tmp").c_str()), 0);
        ASSERT_EQ(std::rename((data + "/half.spo").c_str(), (data + "/.spo2-save-1-2.tmp").c_str()), 0);
        ASSERT_TRUE(WriteFileBytes(data + "/half.spo", ReadFileBytes(data + "/.spo2-save-1-2.tmp")));

        wxTEST_DIALOG(OfferLeftSessions(nullptr, data),
                      SaveAs(wxString(LangText(10231)) + " COM2, " + StartText(START), "", "again"));
        EXPECT_EQ(ReadFileBytes(data + "/again.spo").substr(664), Bytes(sent));
        EXPECT_EQ(ListDirectory(data), "again.csv again.spo half.spo");
        EXPECT_EQ(ListDirectory(data + "/.journal"), "");
    }
}

// Without a journal (it could not be written), a complete temporary session
// file is the session: it is offered. Declining asks first, then removes it.
TEST(SessionRecovery, TemporarySessionFileIsOfferedAndCanBeDeclined)
{
    TempDir tmp;
    const std::string data = tmp.File("Data");
    TestRing t;
    for (int i = 0; i < 6; ++i)
        t.Add(96, 70 + i);
    PersonInfo header;
    header.SetName("Bo");
    header.SetStartTime(FormatSessionStart(t.ring));
    ASSERT_TRUE(WriteSessionFiles(data, "x", header, t.ring).ok);
    ASSERT_EQ(std::rename((data + "/x.spo").c_str(), (data + "/.spo2-save-7-1.tmp").c_str()), 0);
    ASSERT_EQ(std::rename((data + "/x.csv").c_str(), (data + "/.spo2-save-7-2.tmp").c_str()), 0);

    wxTEST_DIALOG(OfferLeftSessions(nullptr, data),
                  ExpectPersonDlg([&](NewPersonDlg* dlg) {
                      EXPECT_EQ(dlg->GetTitle(), wxString(LangText(10231)) + ", " + header.StartTimeText());
                      EXPECT_EQ(FieldText(dlg, "WxEdit_NAME"), "Bo");
                      ClickCancel(dlg);
                  }),
                  ExpectMessage(LangText(10156), wxID_YES));
    EXPECT_EQ(ListDirectory(data), "");
}

// Files where left sessions are kept that hold no session to offer: a FIFO
// (never waited for), a journal or save file longer than any session file
// may be (damaged or forged). Each is named with its reason and kept as it
// is; the session beside it is offered as usual.
TEST(SessionRecovery, FilesThatAreNoSessionAreNamedAndKept)
{
    const std::string journalName = "/.journal/session-1-port1-1-1.journal";
    const std::string saveName = "/.spo2-save-9-1.tmp";
    const off_t tooLong = 200 * 1024 * 1024;
    const auto makeFifo = [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; };
    const auto makeLong = [&](const std::string& path, const std::string& header) {
        return WriteFileBytes(path, header) && truncate(path.c_str(), tooLong) == 0;
    };
    PersonInfo counted;
    counted.recordCount = 0xFFFFFFFFu;
    const auto countedBytes = PersonInfoBytes(counted);
    const std::string saveHeader(reinterpret_cast<const char*>(countedBytes.data()), countedBytes.size());
    const auto journalBytes = JournalHeaderBytes(START, 1, PersonInfo());
    const std::string journalHeader(reinterpret_cast<const char*>(journalBytes.data()), journalBytes.size());

    struct Case
    {
        const char* what;
        std::string name;
        std::function<bool(const std::string&)> make;
        wxString reason;
    };
    const Case cases[] = {
        {"a FIFO as a journal", journalName, makeFifo, LangText(10272)},
        {"a FIFO as a save's file", saveName, makeFifo, LangText(10272)},
        {"a journal of 200 MB", journalName, [&](const std::string& p) { return makeLong(p, journalHeader); },
         TooManyRecordsText()},
        {"a save's file of 200 MB", saveName, [&](const std::string& p) { return makeLong(p, saveHeader); },
         TooManyRecordsText()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const std::string data = tmp.File("Data");
        const auto sent = LeaveJournal(data, 3, START + 60, PersonInfo(), 2);
        const std::string path = data + c.name;
        ASSERT_TRUE(c.make(path));
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);

        const LeftSessions left = FindLeftSessions(data);
        EXPECT_EQ(left.notOffered, wxString(LangText(10271)) + "\n" + path + ": " + c.reason);
        wxTEST_DIALOG(Offer(nullptr, data, left),
                      SaveAs(wxString(LangText(10231)) + " COM3, " + StartText(START + 60), "", "kept"));

        EXPECT_EQ(ReadFileBytes(data + "/kept.spo").substr(664), Bytes(sent));
        struct stat after;
        ASSERT_EQ(stat(path.c_str(), &after), 0) << "the file was removed";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}
