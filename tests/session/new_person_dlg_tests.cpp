/*
 * Drives the new-person dialog outside a modal loop, under UTC, to check its layout, its two
 * modes, the age, height and weight checks, the file name it proposes, and how OK and Cancel are
 * refused or accepted. Each test opens a dialog through the fixture, which supplies a movable
 * clock and a temporary data directory. The test then types into fields, clicks buttons and lets
 * idle processing run. A refusal shows up as a message box that wxTEST_DIALOG expects and answers.
 * An accepted end shows up as the dialog hiding itself, after which its return code and getters
 * are read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <sys/stat.h>

#include <wx/statbox.h>
#include <wx/stattext.h>

#include "dialog_driver.h"
#include "frame/spo2_frm.h"
#include "session/session_files.h"
#include "settings/ui_texts.h"
#include "test_support.h"

namespace
{
// 2024-03-15 16:42:00 UTC
constexpr time_t MARCH_15_1642 = 1710520920;

// Gives each test a fresh temporary directory and a clock starting at MARCH_15_1642 that the test
// moves by changing now; dlg holds the dialog last opened.
class PersonDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The proposed file name writes the clock's time as local digits, so the zone is fixed;
        // tzset makes the C library reread TZ.
        setenv("TZ", "UTC", 1);
        tzset();
        // Existing recordings are looked for in the session data directory, so one is made inside
        // the temporary directory and set before any dialog opens.
        ASSERT_EQ(mkdir(tmp.File("Data").c_str(), 0777), 0);
        SetSessionDataDirectory(tmp.File("Data"));
    }

    void TearDown() override
    {
        // Tests that reopen destroy the earlier dialog themselves, so only the last one opened is
        // left here, if any was opened.
        if (dlg)
            dlg->Destroy();
        SetSessionDataDirectory("");
    }

    // A dialog as the frame builds it, shown (not modally) so that its idle
    // processing runs like in a modal loop.
    NewPersonDlg* Open(bool saveMode, const PersonInfo* person = nullptr)
    {
        dlg = new NewPersonDlg(nullptr, 1, "Test", wxDefaultPosition, wxDefaultSize, wxCAPTION);
        // The lambda captures the fixture, so moving now later changes the time in every name the
        // dialog proposes afterwards.
        dlg->SetClock([this] { return now; });
        if (saveMode)
        {
            dlg->SetSaveMode();
            // Both this call and SetInfoMode take the person pointer as given, including the null
            // that Open(true) and Open(false) pass.
            dlg->FillFromPersonInfo(person);
        }
        else
        {
            dlg->SetInfoMode(person);
        }
        // Show instead of ShowModal keeps control in the test; an ending dialog hides itself,
        // which Ended reads.
        dlg->Show();
        return dlg;
    }

    // Lets the dialog's idle processing run until the file name shows what.
    bool FileNameBecomes(const wxString& what)
    {
        // The proposal is made during idle processing, so the field is polled until it matches or
        // the wait of 2000 runs out, rather than read once.
        return WaitFor([&] { return FieldText(dlg, "WxEditFile") == what; }, 2000);
    }

    // The predicate is never true, so this spends the whole wait, letting pending idle work run
    // before a field is read.
    void Settle() { WaitFor([] { return false; }, 50); }

    bool Ended() const { return !dlg->IsShown(); }

    TempDir tmp;
    time_t now = MARCH_15_1642;
    NewPersonDlg* dlg = nullptr;
};
} // namespace

TEST_F(PersonDialog, ControlsHaveTheirIdsNamesPlacesAndTexts)
{
    Open(true);
    struct Control
    {
        const char* name;
        int id;
        wxPoint pos;
        int textId; // 0: no label to check
    };
    const Control controls[] = {
        {"groupBox", 1010, {39, 57}, 10124},     {"WxStaticText1", 1012, {85, 92}, 10051},
        {"WxEdit_NAME", 1017, {150, 89}, 0},     {"WxStaticText2", 1013, {85, 132}, 10052},
        {"WxEdit_Age", 1018, {150, 129}, 0},     {"WxStaticText8", 1035, {85, 174}, 10053},
        {"WxComboBox2", 1037, {150, 170}, 0},    {"WxStaticText4", 1015, {367, 92}, 10018},
        {"WxEdit_Height", 1020, {433, 89}, 0},   {"WxStaticText3", 1014, {367, 132}, 10019},
        {"WxEdit_Weight", 1021, {433, 129}, 0},  {"WxStaticText5", 1016, {74, 220}, 10060},
        {"WxEdit5", 1022, {75, 245}, 0},         {"WxStaticText6", 1025, {186, 329}, 10125},
        {"WxEditFile", 1026, {286, 324}, 0},     {"WxButton1", 1004, {172, 400}, 10004},
        {"WxButtonCancel", 1005, {426, 400}, 10005},
    };
    for (const Control& c : controls)
    {
        wxWindow* w = dlg->FindWindow(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->GetId(), c.id) << c.name;
        EXPECT_EQ(w->GetPosition(), c.pos) << c.name;
        EXPECT_TRUE(w->IsEnabled()) << c.name;
        // Every control keeps the normal font size; labels are compared with LangText, so they
        // follow the current language texts.
        EXPECT_EQ(w->GetFont().GetPointSize(), wxNORMAL_FONT->GetPointSize()) << c.name;
        if (c.textId)
        {
            EXPECT_EQ(w->GetLabel(), LangText(c.textId)) << c.name;
        }
    }
    EXPECT_EQ(dlg->FindWindow("WxButton1")->GetSize(), wxSize(93, 31));
    EXPECT_EQ(dlg->FindWindow("WxEdit5")->GetWindowStyle() & wxTE_MULTILINE, wxTE_MULTILINE);

    wxComboBox* sex = SexChoice(dlg);
    ASSERT_EQ(sex->GetCount(), 2u);
    EXPECT_EQ(sex->GetString(0), LangText(10054));
    EXPECT_EQ(sex->GetString(1), LangText(10055));
    // With no record no sex is preselected.
    EXPECT_EQ(sex->GetSelection(), wxNOT_FOUND);

    // The qualified call reads the window name itself, past any GetName the dialog class may
    // declare.
    EXPECT_EQ(dlg->wxWindow::GetName(), "dialog");
    EXPECT_EQ(dlg->GetSize(), wxSize(702, 480));
    // Neither a system menu nor a close box is set on the dialog.
    EXPECT_EQ(dlg->GetWindowStyle() & (wxSYSTEM_MENU | wxCLOSE_BOX), 0);
}

TEST_F(PersonDialog, InfoModeHidesTheFileNameAndShowsTheRecord)
{
    PersonInfo p;
    p.SetName("Ann");
    p.SetComments("calm");
    p.sex = 2;
    p.height = 170; // age and weight stay 0: not entered, shown empty
    Open(false, &p);

    EXPECT_EQ(dlg->FindWindow("groupBox")->GetLabel(), LangText(10120));
    // Info mode hides the file name field and its label, so no file name is shown there.
    EXPECT_FALSE(dlg->FindWindow("WxEditFile")->IsShown());
    EXPECT_FALSE(dlg->FindWindow("WxStaticText6")->IsShown());
    EXPECT_EQ(FieldText(dlg, "WxEdit_NAME"), "Ann");
    EXPECT_EQ(FieldText(dlg, "WxEdit_Age"), "");
    EXPECT_EQ(FieldText(dlg, "WxEdit_Height"), "170");
    EXPECT_EQ(FieldText(dlg, "WxEdit_Weight"), "");
    EXPECT_EQ(FieldText(dlg, "WxEdit5"), "calm");
    // sex 2 selects the second combo box item, LangText(10055); the same mapping is what
    // FillPersonInfo applies.
    EXPECT_EQ(SexChoice(dlg)->GetValue(), LangText(10055));
    EXPECT_EQ(dlg->GetSize(), wxSize(702, 480));
}

TEST_F(PersonDialog, CountChecks)
{
    struct Case
    {
        const char* field;
        const char* text;
        int refusal; // message id, 0 = accepted
    };
    // Leading spaces and a plus sign pass while a trailing space does not; an empty field counts
    // as not entered and is accepted here, although IsValidCount refuses an empty text.
    const Case cases[] = {
        {"WxEdit_Age", "0", 10021},      {"WxEdit_Age", "-3", 10021},
        {"WxEdit_Age", "12a", 10021},    {"WxEdit_Age", "25 ", 10021},
        {"WxEdit_Age", "+25", 0},        {"WxEdit_Age", "  25", 0},
        {"WxEdit_Age", "", 0},           {"WxEdit_Height", "0", 10022},
        {"WxEdit_Height", " 170", 0},    {"WxEdit_Weight", "7kg", 10023},
        {"WxEdit_Weight", "", 0},
    };
    const wxString caption = LangText(10016);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
        // Each case gets a fresh dialog, so a value typed or refused earlier cannot carry over.
        if (dlg)
            dlg->Destroy();
        Open(true);
        Type(dlg, c.field, c.text);
        if (c.refusal)
        {
            // A refused count raises a message captioned LangText(10016), answered with OK, and
            // the dialog stays open.
            wxTEST_DIALOG(ClickOk(dlg),
                          ExpectMessage(LangText(c.refusal), wxID_OK, &caption));
            EXPECT_FALSE(Ended());
            EXPECT_EQ(FieldText(dlg, c.field), c.text); // left as typed
        }
        else
        {
            ClickOk(dlg);
            EXPECT_TRUE(Ended());
            EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
        }
    }
}

TEST_F(PersonDialog, ZeroFromTheRecordShowsEmptyAndOkAcceptsIt)
{
    PersonInfo p; // age, height and weight 0: never entered
    Open(true, &p);
    for (const char* field : {"WxEdit_Age", "WxEdit_Height", "WxEdit_Weight"})
        EXPECT_EQ(FieldText(dlg, field), "") << field;
    ClickOk(dlg);
    EXPECT_TRUE(Ended()) << "OK refused the dialog's own defaults";
    // The getters return the field texts, so values never entered come back as empty strings, not
    // 0.
    EXPECT_EQ(dlg->GetAge(), "");
    EXPECT_EQ(dlg->GetHeight(), "");
    EXPECT_EQ(dlg->GetWeight(), "");
}

TEST_F(PersonDialog, ProposedFileNameFollowsTheName)
{
    Open(true);
    // A proposal is the name, an underscore, then the clock's year, month, day, hour and minute as
    // digits.
    EXPECT_TRUE(FileNameBecomes("_202403151642")) << "an empty name proposes just the time";

    Type(dlg, "WxEdit_NAME", "X");
    EXPECT_TRUE(FileNameBecomes("X_202403151642"));

    // Sixty seconds on, the minute digits go from 42 to 43 once a name change makes the dialog
    // propose again.
    now += 60;
    Type(dlg, "WxEdit_NAME", "Y");
    EXPECT_TRUE(FileNameBecomes("Y_202403151643"));

    // A name typed into the file field stays; Settle gives idle processing the chance to overwrite
    // it.
    Type(dlg, "WxEditFile", "mine");
    Settle();
    EXPECT_EQ(FieldText(dlg, "WxEditFile"), "mine") << "a typed name stays";

    Type(dlg, "WxEdit_NAME", "Zoe");
    EXPECT_TRUE(FileNameBecomes("Zoe_202403151643")) << "until the name changes";

    // An hour on, emptying the field makes the dialog propose again with hour 17.
    now += 3600;
    Type(dlg, "WxEditFile", "");
    EXPECT_TRUE(FileNameBecomes("Zoe_202403151743")) << "an emptied field refills";

    // The slash becomes an underscore in the file name, while the person's name keeps it.
    Type(dlg, "WxEdit_NAME", "A/B");
    EXPECT_TRUE(FileNameBecomes("A_B_202403151743")) << "a name is never a path";

    ClickOk(dlg);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(dlg->GetFileName(), "A_B_202403151743");
    EXPECT_EQ(dlg->GetPersonName(), "A/B");
}

TEST_F(PersonDialog, ExistingFilesAndNonNamesAreRefused)
{
    // One file with each extension: a .spo or a .csv under a name is enough to make the name
    // taken.
    ASSERT_TRUE(WriteFileBytes(tmp.File("Data/old1.spo"), "x"));
    ASSERT_TRUE(WriteFileBytes(tmp.File("Data/old2.csv"), "x"));
    Open(true);

    struct Case
    {
        const char* fileName;
        int refusal;
    };
    const Case cases[] = {
        {"old1", 10026}, {"old2", 10026}, {"a/b", 10027},
        {".", 10027},    {"..", 10027},   {"../escape", 10027},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        Type(dlg, "WxEditFile", c.fileName);
        // These refusals are expected with an empty caption, unlike the count checks.
        const wxString noCaption;
        wxTEST_DIALOG(ClickOk(dlg), ExpectMessage(LangText(c.refusal), wxID_OK, &noCaption));
        EXPECT_FALSE(Ended());
        // After a refusal the typed name is left in place for the user to change.
        EXPECT_EQ(FieldText(dlg, "WxEditFile"), c.fileName);
    }

    Type(dlg, "WxEditFile", "new");
    ClickOk(dlg);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
    EXPECT_EQ(dlg->GetFileName(), "new");
}

TEST_F(PersonDialog, CancelInSaveModeAsksFirst)
{
    Open(true);
    // Answering No keeps the dialog open; only Yes ends it, with wxID_CANCEL.
    wxTEST_DIALOG(ClickCancel(dlg), ExpectMessage(LangText(10156), wxID_NO));
    EXPECT_FALSE(Ended());
    wxTEST_DIALOG(ClickCancel(dlg), ExpectMessage(LangText(10156), wxID_YES));
    EXPECT_TRUE(Ended());
    EXPECT_EQ(dlg->GetReturnCode(), wxID_CANCEL);
}

TEST_F(PersonDialog, CloseRequestInSaveModeAsksLikeCancel)
{
    Open(true);
    // Close asks the same question as the Cancel button and ends the dialog only on Yes.
    wxTEST_DIALOG(dlg->Close(), ExpectMessage(LangText(10156), wxID_NO));
    EXPECT_FALSE(Ended());
    wxTEST_DIALOG(dlg->Close(), ExpectMessage(LangText(10156), wxID_YES));
    EXPECT_TRUE(Ended());
    EXPECT_EQ(dlg->GetReturnCode(), wxID_CANCEL);
}

TEST_F(PersonDialog, InfoModeEndsAtOnceAndNeverLooksAtFileNames)
{
    Open(false);
    // In info mode Cancel ends the dialog at once, without the question of save mode.
    ClickCancel(dlg);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(dlg->GetReturnCode(), wxID_CANCEL);
    dlg->Destroy();

    Open(false);
    dlg->Close();
    EXPECT_TRUE(Ended());
    EXPECT_EQ(dlg->GetReturnCode(), wxID_CANCEL);
    dlg->Destroy();

    // Neither an existing file under the proposed name nor a path in the
    // hidden field matters here.
    ASSERT_TRUE(WriteFileBytes(tmp.File("Data/Ann_202403151642.spo"), "x"));
    // A file under the proposed name now exists in Data, yet OK is still accepted.
    Open(false);
    Type(dlg, "WxEdit_NAME", "Ann");
    Settle();
    ClickOk(dlg);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
    dlg->Destroy();

    Open(false);
    // The hidden field can still be typed into from code, and a path there is not refused.
    Type(dlg, "WxEditFile", "a/b");
    ClickOk(dlg);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
}
