/*
 * Drives the save flow of an ended session against a temporary data directory and checks the files
 * it leaves. The SessionSave fixture feeds 5-byte frames into slot 0's ring with a hand-driven
 * clock. RunFlow wraps the session into an EndedDeviceSession on its first call and runs
 * SessionSaveFlow, copying person in before and out after. wxTEST_DIALOG answers each dialog in
 * the order listed. The tests cover the file layout, the proposed name, declining, empty counts,
 * write failures that ask again, a refused path, the sex choice under another language, and a main
 * frame closing a slot.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "dialog_driver.h"
#include "frame/spo2_frm.h"
#include "session/ended_device_session.h"
#include "session/session_files.h"
#include "session/session_recording.h"
#include "session/session_save_flow.h"
#include "session_test_support.h"
#include "settings/ui_texts.h"
#include "test_support.h"

namespace
{
// The save flow of slot 0's session: records in hand-driven seconds, saving
// into a temporary data directory, with no window behind the dialogs.
class SessionSave : public ::testing::Test
{
protected:
    // Data does not exist yet; EmptySessionAsksNothing relies on it still being missing after a
    // flow that asks nothing.
    void SetUp() override { SetSessionDataDirectory(tmp.File("Data")); }
    // Clears the setting so it does not go on naming this fixture's temporary directory after the
    // test.
    void TearDown() override { SetSessionDataDirectory(""); }

    // ring was taken before session is moved into ended, and moving a unique_ptr does not move the
    // object, so it still names the same ring.
    CPacketRing& Ring() { return *ring; }
    // The session ends at the first question; person carries the details in
    // and out of it.
    bool RunFlow()
    {
        // Only the first call wraps the session; later calls in one test, as in the loop of
        // UnknownCountsShowEmptyAndOkSavesThemAsZero, reuse the same ended session.
        if (!ended)
        {
            session->person = person;
            ended = std::make_unique<EndedDeviceSession>(1, std::move(session));
        }
        // Copied in on every call, so changes a test makes to person between calls reach the
        // dialog.
        ended->Person() = person;
        const bool saved = SessionSaveFlow(nullptr, *ended, tmp.File("Data")).Run();
        // Copied back so tests can check what the flow stored, such as recordCount 3 after a save
        // or the name kept after declining.
        person = ended->Person();
        return saved;
    }

    void AddRecords(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Byte 3 carries the pulse and byte 4 the SpO2, 98; the CSV checks below read them
            // back as "98","60", "98","61" and so on.
            const uint8_t frame5[5] = {0x80, static_cast<uint8_t>(i & 0x7F), 0x00,
                                       static_cast<uint8_t>(60 + i % 60), 98};
            // Advanced before each frame, so the first record falls at 1700000001, the second
            // taken as the session start.
            ++now;
            Ring().Decode(frame5, now);
        }
    }

    std::string HeldBytes()
    {
        std::string out;
        // Walks Get from index 0 until it returns null, oldest first, to give the bytes expected
        // after the 664-byte header.
        for (unsigned i = 0; const OxiPacket* p = Ring().Get(i); ++i)
            out.append(reinterpret_cast<const char*>(p->bytes), sizeof p->bytes);
        return out;
    }

    std::string DataFile(const std::string& name) { return tmp.File("Data/" + name); }

    // The save dialog answered with OK under fileName.
    static ExpectPersonDlg SaveAs(const wxString& fileName)
    {
        // Only the file name is typed; every other field stays as the dialog filled it.
        return ExpectPersonDlg([fileName](NewPersonDlg* dlg) {
            Type(dlg, "WxEditFile", fileName);
            ClickOk(dlg);
        });
    }

    // The report of a failed write: it names the file and gives a reason.
    static ExpectMessageThat FailureReport(const std::string& path)
    {
        return ExpectMessageThat(
            [path](const wxString& text) {
                // The message must start with the path and a newline, and text must follow it.
                EXPECT_TRUE(text.StartsWith(wxString::FromUTF8(path) + "\n")) << text;
                EXPECT_GT(text.length(), path.size() + 1) << "no reason given";
            },
            wxID_OK);
    }

    TempDir tmp;
    int64_t now = 1700000000;
    std::unique_ptr<DeviceSession> session = std::make_unique<DeviceSession>(0);
    CPacketRing* ring = &session->Ring();
    PersonInfo person;
    std::unique_ptr<EndedDeviceSession> ended;
};
} // namespace

TEST_F(SessionSave, ThreeRecordsSavedAsAbc)
{
    AddRecords(3);
    person.SetName("Before");

    bool saved = false;
    wxTEST_DIALOG(saved = RunFlow(), ExpectPersonDlg([](NewPersonDlg* dlg) {
                      EXPECT_EQ(dlg->GetTitle(), wxString::FromUTF8("Save data at view <1> \u00B7 Before"))
                          << "the session's name beside its slot";
                      EXPECT_EQ(FieldText(dlg, "WxEdit_NAME"), "Before");
                      Type(dlg, "WxEdit_NAME", "Ann Lee");
                      Type(dlg, "WxEdit_Age", "42");
                      Type(dlg, "WxEdit_Height", "170");
                      Type(dlg, "WxEdit_Weight", "");
                      Type(dlg, "WxEdit5", "after a run");
                      SexChoice(dlg)->SetSelection(1);
                      RunUpdateUi(dlg);
                      Type(dlg, "WxEditFile", "abc");
                      ClickOk(dlg);
                  }));

    const std::string spo = ReadFileBytes(DataFile("abc.spo"));
    // 664 header bytes plus 3 records of 5 bytes.
    ASSERT_EQ(spo.size(), 679u);
    const PersonInfo header = PersonInfoFromBytes(reinterpret_cast<const uint8_t*>(spo.data()));
    EXPECT_EQ(header.headerSize, 664);
    EXPECT_EQ(header.recordCount, 3u);
    EXPECT_EQ(header.NameText(), "Ann Lee");
    EXPECT_EQ(header.age, 42);
    EXPECT_EQ(header.height, 170);
    // The weight field was emptied, and an empty count is saved as 0.
    EXPECT_EQ(header.weight, 0);
    // Selection 1 is saved as sex 2; SexIsReadInTheCurrentLanguage shows selection 0 saved as 1.
    EXPECT_EQ(header.sex, 2);
    EXPECT_EQ(header.CommentsText(), "after a run");
    // The start is the second of the first record, compared on its first 31 characters.
    EXPECT_EQ(header.StartTimeText(),
              wxDateTime(static_cast<time_t>(1700000001)).Format("%c").Left(31));
    EXPECT_EQ(spo.substr(664), HeldBytes());

    EXPECT_EQ(ReadFileBytes(DataFile("abc.csv")),
              "\"SPO2\",\"PULSE\"\r\n\"98\",\"60\"\r\n\"98\",\"61\"\r\n\"98\",\"62\"\r\n");
    EXPECT_TRUE(saved);
    EXPECT_EQ(person.recordCount, 3u);
}

// The proposed file name carries the session's start, however long after
// it the question comes.
TEST_F(SessionSave, ProposedFileNameCarriesTheStart)
{
    AddRecords(3);
    // Formatted from the first record's second; now is then moved two hours on, and the proposed
    // name must still carry the start.
    const wxString startStamp = wxDateTime(static_cast<time_t>(1700000001)).Format("_%Y%m%d%H%M");
    now += 7200;
    wxString proposed;
    wxTEST_DIALOG(RunFlow(), ExpectPersonDlg([&](NewPersonDlg* dlg) {
                      proposed = FieldText(dlg, "WxEditFile");
                      ClickOk(dlg);
                  }));
    EXPECT_EQ(proposed, startStamp);
    EXPECT_TRUE(wxFileExists(DataFile(startStamp.utf8_string() + ".spo")));
}

TEST_F(SessionSave, EmptySessionAsksNothing)
{
    // With no records no dialog appears, the flow returns false and Data is never created.
    EXPECT_FALSE(RunFlow()); // any dialog would fail the test
    EXPECT_FALSE(wxDirExists(tmp.File("Data")));
}

TEST_F(SessionSave, DecliningKeepsTheRecordAndWritesNothing)
{
    AddRecords(2);
    person.SetName("Kept");
    bool saved = false;
    wxTEST_DIALOG(saved = RunFlow(),
                  ExpectPersonDlg([](NewPersonDlg* dlg) {
                      Type(dlg, "WxEdit_NAME", "Typed");
                      ClickCancel(dlg);
                  }),
                  ExpectMessage(LangText(10156), wxID_YES));
    // ListDirectory gives "" for a missing or an empty directory, so either passes.
    EXPECT_EQ(ListDirectory(tmp.File("Data")), "");
    // The name typed before Cancel is not copied back: person keeps "Kept".
    EXPECT_EQ(person.NameText(), "Kept");
    EXPECT_FALSE(saved);
}

TEST_F(SessionSave, UnknownCountsShowEmptyAndOkSavesThemAsZero)
{
    struct Case
    {
        const char* what;
        int age, height, weight;
        const char* shown[3];
    };
    const Case cases[] = {
        {"nothing entered", 0, 0, 0, {"", "", ""}},
        {"only the height known", 0, 170, 0, {"", "170", ""}},
    };
    // Numbers the files s1 and s2 so the second save does not meet the first one's file.
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AddRecords(2);
        person.age = c.age;
        person.height = c.height;
        person.weight = c.weight;
        const wxString file = wxString::Format("s%d", ++n);
        // OK straight away, as a hurried user presses it: no message may come.
        wxTEST_DIALOG(RunFlow(), ExpectPersonDlg([&c, file](NewPersonDlg* dlg) {
                          EXPECT_EQ(FieldText(dlg, "WxEdit_Age"), c.shown[0]);
                          EXPECT_EQ(FieldText(dlg, "WxEdit_Height"), c.shown[1]);
                          EXPECT_EQ(FieldText(dlg, "WxEdit_Weight"), c.shown[2]);
                          Type(dlg, "WxEditFile", file);
                          ClickOk(dlg);
                      }));
        const std::string spo = ReadFileBytes(DataFile(file.ToStdString() + ".spo"));
        ASSERT_GE(spo.size(), 664u);
        const PersonInfo header = PersonInfoFromBytes(reinterpret_cast<const uint8_t*>(spo.data()));
        EXPECT_EQ(header.age, c.age);
        EXPECT_EQ(header.height, c.height);
        EXPECT_EQ(header.weight, c.weight);
    }
}

TEST_F(SessionSave, DirectoryInTheWayIsReportedAndAskedAgain)
{
    AddRecords(5);
    ASSERT_EQ(mkdir(tmp.File("Data").c_str(), 0777), 0);
    // A directory named like the table file makes the csv write fail after the user confirms
    // "abc".
    ASSERT_EQ(mkdir(DataFile("abc.csv").c_str(), 0777), 0);

    wxTEST_DIALOG(RunFlow(),
                  ExpectPersonDlg([](NewPersonDlg* dlg) {
                      Type(dlg, "WxEdit_NAME", "Bo");
                      Type(dlg, "WxEdit_Height", "170");
                      Type(dlg, "WxEditFile", "abc");
                      ClickOk(dlg);
                  }),
                  FailureReport(DataFile("abc.csv")),
                  ExpectPersonDlg([](NewPersonDlg* dlg) {
                      // Everything typed before is still there as typed,
                      // the empty counts and the chosen file name too.
                      EXPECT_EQ(FieldText(dlg, "WxEdit_NAME"), "Bo");
                      EXPECT_EQ(FieldText(dlg, "WxEdit_Age"), "");
                      EXPECT_EQ(FieldText(dlg, "WxEdit_Height"), "170");
                      EXPECT_EQ(FieldText(dlg, "WxEdit_Weight"), "");
                      RunUpdateUi(dlg);
                      EXPECT_EQ(FieldText(dlg, "WxEditFile"), "abc");
                      Type(dlg, "WxEditFile", "abd");
                      ClickOk(dlg);
                  }));

    // The directory abc.csv stays and no other abc file is left, while the retry under abd writes
    // an alarms file beside the session and table.
    EXPECT_EQ(ListDirectory(tmp.File("Data")), "abc.csv abd.alarms.json abd.csv abd.spo");
    EXPECT_EQ(ReadFileBytes(DataFile("abd.spo")).substr(664), HeldBytes());
    // A failed write does not clear the ring: all 5 records are still held.
    EXPECT_EQ(Ring().Count(), 5u);
}

TEST_F(SessionSave, ReadOnlyDataIsReportedAndAskedAgain)
{
    AddRecords(4);
    const std::string data = tmp.File("Data");
    ASSERT_EQ(mkdir(data.c_str(), 0555), 0);
    // Drops the rights root would use to write into a 0555 directory; the probe write proves the
    // directory now refuses writes.
    WithoutFileOverrides asUser;
    ASSERT_FALSE(WriteFileBytes(data + "/probe", "x")) << "the directory is still writable";

    // Here the first write to fail is the session file, so the report names abc.spo.
    wxTEST_DIALOG(RunFlow(), SaveAs("abc"), FailureReport(DataFile("abc.spo")),
                  ExpectPersonDlg([&data](NewPersonDlg* dlg) {
                      chmod(data.c_str(), 0755); // the user fixes the directory
                      Type(dlg, "WxEditFile", "abc");
                      ClickOk(dlg);
                  }));

    EXPECT_EQ(ListDirectory(data), "abc.alarms.json abc.csv abc.spo");
    // 664 + 4 * 5 = 684 bytes once the directory is writable again and the same name is retried.
    EXPECT_EQ(ReadFileBytes(DataFile("abc.spo")).size(), 664u + 4 * 5);
}

TEST_F(SessionSave, PathAsFileNameIsRefusedInTheDialog)
{
    AddRecords(1);
    wxTEST_DIALOG(RunFlow(),
                  ExpectPersonDlg([](NewPersonDlg* dlg) {
                      Type(dlg, "WxEditFile", "../x");
                      // A name holding a path is refused with message 10027 and the dialog stays
                      // open for another try.
                      ClickOk(dlg); // refused: the dialog stays
                      Type(dlg, "WxEditFile", "x");
                      ClickOk(dlg);
                  }),
                  ExpectMessage(LangText(10027), wxID_OK));
    // Nothing was written beside Data, so "../x" reached no file.
    EXPECT_EQ(ListDirectory(tmp.Path()), "Data");
    EXPECT_EQ(ListDirectory(tmp.File("Data")), "x.alarms.json x.csv x.spo");
}

TEST_F(SessionSave, SexIsReadInTheCurrentLanguage)
{
    const UiTextTable before = LanguageTable();
    LanguageTable() = DefaultUiTextTable();
    // Only the two sex texts change; the dialog must offer them from the current table.
    LanguageTable()[10054] = L"M\u00E4nnlich";
    LanguageTable()[10055] = L"Weiblich";
    person.sex = 2;
    AddRecords(1);

    wxTEST_DIALOG(RunFlow(), ExpectPersonDlg([](NewPersonDlg* dlg) {
                      EXPECT_EQ(SexChoice(dlg)->GetValue(), "Weiblich");
                      SexChoice(dlg)->SetSelection(0);
                      Type(dlg, "WxEditFile", "de");
                      ClickOk(dlg);
                  }));
    EXPECT_EQ(person.sex, 1);
    const std::string spo = ReadFileBytes(DataFile("de.spo"));
    ASSERT_EQ(spo.size(), 669u);
    // 669 is 664 + 5 for the one record; the byte at 148 is checked for the chosen sex 1.
    EXPECT_EQ(spo[148], 1);
    LanguageTable() = before;
}

TEST_F(SessionSave, ClosingASlotSavesBeforeTheRingIsCleared)
{
    // The main frame runs the flow when its monitor ends a session.
    auto* frame = new SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    // Detection off and the fixture's clock, so the frames below are the only records and their
    // seconds are known.
    frame->Monitor().SetDetection(false);
    frame->Monitor().SetClock([this] { return now; });
    frame->Monitor().SetState(0, SlotState::Live);
    for (int i = 0; i < 3; ++i)
    {
        const uint8_t frame5[5] = {0x80, static_cast<uint8_t>(i), 0x00, 60, 98};
        ++now;
        frame->Monitor().PushBytes(0, frame5, 5);
        // Each frame is drained at once so it reaches the session's ring before the next is
        // pushed.
        frame->Monitor().DrainSlot(0);
    }
    frame->Session(0).person.SetName("Cy");
    // CloseSlot starts the question; WaitFor runs until the ended sessions' question queue is
    // idle, so the dialog is answered within this call.
    wxTEST_DIALOG((frame->Monitor().CloseSlot(0), WaitFor([frame] { return !frame->EndedSessions().Questions().IsBusy(); })),
                  SaveAs("closed"));

    // Saved with 3 records before the ring was cleared: 664 + 15 bytes.
    EXPECT_EQ(ReadFileBytes(DataFile("closed.spo")).size(), 679u);
    EXPECT_EQ(frame->Session(0).Ring().Count(), 0u);
    // After the save, the slot's person is back to a fresh header (empty name, headerSize 664) and
    // the slot is idle.
    EXPECT_EQ(frame->Session(0).person.NameText(), "");
    EXPECT_EQ(frame->Session(0).person.headerSize, 664);
    EXPECT_EQ(frame->Monitor().State(0), SlotState::Idle);
    frame->Destroy();
    // Destroy only queues the frame; waiting for wxPendingDelete to empty lets it be deleted
    // before the fixture's directory goes.
    WaitFor([] { return wxPendingDelete.empty(); }, 2000);
}
