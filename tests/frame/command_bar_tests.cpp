/*
 * Checks the main frame's command bar: the device buttons, the session commands, the trend length
 * buttons, print, the information dialog, the audio pause face, the options menu and a change of
 * language. Most checks read a button through the fixture's helpers, which give the resource name
 * of its normal, hover and disabled image. A button's state is therefore asserted as a set of
 * image names. A BarPicture snapshot of all buttons and the label lets a test prove that a change
 * touched one button only. The language tests write a German language file and an ini file before
 * the frame is built, and clear both afterwards.
 */
#include "main_frame_fixture.h"

#include <filesystem>
#include <functional>
#include <vector>

#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include "../alarm/manual_alarm_clock.h"
#include "../session/dialog_driver.h"
#include "../settings/settings_test_files.h"
#include "frame/recording_frame.h"
#include "settings/ini_file.h"
#include "settings/language_file.h"
#include "settings/lng_dialog.h"
#include "session/session_files.h"
#include "settings/ui_texts.h"

namespace
{
// The label's text line by line, as the user reads it.
std::vector<wxString> LabelLines(const wxStaticText* label)
{
    // GetLabelText drops mnemonic markers. Removing "\r" makes a label set with "\r\n" split the
    // same as one set with "\n".
    wxString text = label->GetLabelText();
    text.Replace("\r", "");
    std::vector<wxString> lines;
    // With '\0' as its escape character, wxSplit treats no character as an escape, so backslashes
    // in the label stay as they are.
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        lines.push_back(line);
    return lines;
}

// Every image and the enabling of every button of the bar.
struct BarPicture
{
    // Each map is keyed by button id and holds the resource name of that image, or an empty string
    // when the button has none.
    std::map<int, std::string> normal, hover, disabled;
    std::map<int, bool> enabled;
    wxString label;
    bool operator==(const BarPicture& o) const
    {
        // All five parts are compared, so a change to any one button's image, its enabling or the
        // label makes two pictures differ.
        return normal == o.normal && hover == o.hover && disabled == o.disabled &&
               enabled == o.enabled && label == o.label;
    }
};

// Every button of the bar; the plain numbers are the device and trend buttons, as the first test's
// table names them.
const int BUTTON_IDS[] = {ID_MENU_BUTTON, 1015, 1016, 1017, 1018, ID_ALL_DEVICES_BUTTON, ID_INFO_BUTTON,
                          1020, 1021, 1022, 1023, ID_PRINT_BUTTON};
// The commands that work on the selected device's session; they are off while that device is idle.
const int SESSION_COMMANDS[] = {1020, 1021, 1022, 1023, ID_PRINT_BUTTON, ID_INFO_BUTTON};

class CommandBarTest : public MainFrameTest
{
protected:
    BarPicture Picture() const
    {
        BarPicture p;
        for (int id : BUTTON_IDS)
        {
            p.normal[id] = Normal(id);
            p.hover[id] = Hover(id);
            p.disabled[id] = Disabled(id);
            p.enabled[id] = Button(id)->IsEnabled();
        }
        p.label = Label()->GetLabelText();
        return p;
    }

    void ExpectSessionCommandsEnabled(bool enabled) const
    {
        for (int id : SESSION_COMMANDS)
            EXPECT_EQ(Button(id)->IsEnabled(), enabled) << "button " << id;
    }

    std::vector<std::string> TrendImages() const
    {
        // In the order of the 1, 10, 30 and 60 minute buttons; the selected length shows its "Sel"
        // image.
        return {Normal(1020), Normal(1021), Normal(1022), Normal(1023)};
    }

    const CTrendChart& Chart(int n) const { return *frame->Slot(n).view->GetTrendChart(); }
};
} // namespace

TEST_F(CommandBarTest, StartsWithDeviceOneNotActiveAndSessionCommandsDisabled)
{
    struct Control
    {
        int id;
        int panel;
        const char* name;
        int x;
        wxSize size;
        const char* tooltip;
        const char* normal;
        const char* hover;
        const char* disabled;
    };
    // Each row gives the button's id, parent panel, name, x position, size, tooltip and three
    // images; an empty image name means the button has no such image. The 10-minute button starts
    // on its "Sel" image because 600 s is the default trend length, as the idle-device test shows.
    const Control controls[] = {
        {5001, 1008, "WxBitmapButtonMenu", 2, {21, 40}, "Menu", "BMENU", "BMENU_HOVER", ""},
        {1015, 1008, "WxBitmapButton1", 24, {40, 40}, "Select <1>", "IDEVICE01_SEL", "IDEVICE01_SEL", ""},
        {1016, 1008, "WxBitmapButton2", 64, {40, 40}, "Select <2>", "IDEVICE02_NOSEL", "IDEVICE02_SEL", ""},
        {1017, 1008, "WxBitmapButton3", 104, {40, 40}, "Select <3>", "IDEVICE03_NOSEL", "IDEVICE03_SEL", ""},
        {1018, 1008, "WxBitmapButton4", 144, {40, 40}, "Select <4>", "IDEVICE04_NOSEL", "IDEVICE04_SEL", ""},
        {1031, 1008, "WxBitmapButton16", 184, {40, 40}, "Reset Positions", "IDEVICEALL_NOSEL",
         "IDEVICEALL_SEL", ""},
        {1030, 1006, "WxBitmapButton15", 100, {40, 40}, "More Info", "IInfo", "", "IInfoDisabled"},
        {1020, 1006, "WxBitmapButton6", 160, {40, 40}, "1 Minute Trend", "I1", "I1Sel", "I1Disabled"},
        {1021, 1006, "WxBitmapButton7", 200, {40, 40}, "10 Minutes Trend", "I10Sel", "I10Sel",
         "I10Disabled"},
        {1022, 1006, "WxBitmapButton8", 240, {40, 40}, "30 Minutes Trend", "I30", "I30Sel", "I30Disabled"},
        {1023, 1006, "WxBitmapButton9", 280, {40, 40}, "1 Hour Trend", "I60", "I60Sel", "I60Disabled"},
        {1028, 1006, "WxBitmapButton14", 500, {40, 40}, "Print current trend graph", "IPrint", "",
         "IPrintDisabled"},
    };
    for (const Control& c : controls)
    {
        SCOPED_TRACE(c.name);
        wxBitmapButton* button = Button(c.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetParent()->GetId(), c.panel);
        EXPECT_EQ(button->GetName(), c.name);
        EXPECT_EQ(button->GetPosition(), wxPoint(c.x, 0));
        EXPECT_EQ(button->GetSize(), c.size);
        ASSERT_NE(button->GetToolTip(), nullptr);
        EXPECT_EQ(button->GetToolTip()->GetTip(), c.tooltip);
        EXPECT_EQ(Normal(c.id), c.normal);
        EXPECT_EQ(Hover(c.id), c.hover);
        EXPECT_EQ(Disabled(c.id), c.disabled);
    }
    // Checked by their ids only: each must be a wxPanel named "panel" whose parent is the frame
    // itself.
    for (int panel : {ID_DEVICE_PANEL, ID_COMMAND_PANEL})
    {
        wxWindow* w = frame->FindWindow(panel);
        ASSERT_NE(wxDynamicCast(w, wxPanel), nullptr) << panel;
        EXPECT_EQ(w->GetName(), "panel");
        EXPECT_EQ(w->GetParent(), frame);
    }

    wxStaticText* label = Label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetName(), "WxStaticText1");
    EXPECT_EQ(label->GetParent()->GetId(), ID_COMMAND_PANEL);
    EXPECT_EQ(label->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(label->GetSize(), wxSize(100, 40));
    EXPECT_EQ(label->GetFont().GetPointSize(), 8);
    EXPECT_EQ(label->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // The English text has two spaces after the colon; the German label in the language test has
    // one.
    EXPECT_EQ(frame->Presenter().Label(0), " <1> :  Not Active.");
    // Wrapped to the label's width, the words are the same.
    wxString shown;
    // The label may wrap at 100 px, so its lines are joined with single spaces before the words
    // are compared.
    for (const wxString& line : LabelLines(label))
        shown += (shown.empty() ? "" : " ") + line;
    EXPECT_EQ(shown, " <1> :  Not Active.");

    ExpectSessionCommandsEnabled(false);
    // The menu, the four device buttons and the all-devices button stay usable with no session at
    // all.
    for (int id : {5001, 1015, 1016, 1017, 1018, 1031})
        EXPECT_TRUE(Button(id)->IsEnabled()) << id;
    EXPECT_EQ(frame->GetTitle(), "SPO2 v0.92");
    EXPECT_EQ(frame->Presenter().Selected(), 0);
    EXPECT_EQ(frame->Grid().Mode(), FOUR_VIEWS);
}

TEST_F(CommandBarTest, SessionOnAnotherDeviceChangesOnlyItsButton)
{
    const BarPicture before = Picture();

    // Slot 2 is not the selected slot 0, so only button 1017 may change, to its connected images,
    // and the session commands stay off.
    frame->Monitor().SetState(2, SlotState::Live);
    BarPicture expected = before;
    expected.normal[1017] = "IDEVICE03_CONNECTEDNOSEL";
    expected.hover[1017] = "IDEVICE03_CONNECTEDSEL";
    EXPECT_TRUE(Picture() == expected);
    EXPECT_EQ(Normal(1017), "IDEVICE03_CONNECTEDNOSEL");
    EXPECT_EQ(Picture().label, before.label);
    ExpectSessionCommandsEnabled(false);

    // An alarm changes only that button too; the session's end brings the
    // old picture.
    frame->Monitor().SetState(2, SlotState::LiveAlarm);
    expected.normal[1017] = "IDEVICE03_ALARMNOSEL";
    expected.hover[1017] = "IDEVICE03_ALARMSEL";
    EXPECT_TRUE(Picture() == expected);
    // Idle brings back every image and enabling exactly as in the first snapshot.
    frame->Monitor().SetState(2, SlotState::Idle);
    EXPECT_TRUE(Picture() == before);
}

TEST_F(CommandBarTest, SelectingALiveDeviceShowsItsPortAndNameAndEnablesCommands)
{
    MakeLive(1, 4, "Test");
    frame->SelectDevice(1);

    EXPECT_EQ(frame->Presenter().Selected(), 1);
    // The port and the name stand on separate lines, joined by "\r\n", so the label must split
    // into exactly two lines.
    EXPECT_EQ(frame->Presenter().Label(1), " <2> : COM4.\r\n Test");
    const std::vector<wxString> lines = LabelLines(Label());
    ASSERT_EQ(lines.size(), 2u) << Label()->GetLabelText();
    EXPECT_EQ(lines[0], " <2> : COM4.");
    EXPECT_EQ(lines[1], " Test");
    ExpectSessionCommandsEnabled(true);
    EXPECT_EQ(TrendImages(), (std::vector<std::string>{"I1", "I10Sel", "I30", "I60"}));
    EXPECT_EQ(Normal(1015), "IDEVICE01_NOSEL");
    // The selected live device shows its connected "SEL" image as both its normal and its hover
    // image.
    EXPECT_EQ(Normal(1016), "IDEVICE02_CONNECTEDSEL");
    EXPECT_EQ(Hover(1016), "IDEVICE02_CONNECTEDSEL");

    // A name with an ampersand is shown as typed.
    frame->Session(1).person.SetName("Bo & Al");
    frame->UpdateCommandBar();
    EXPECT_EQ(LabelLines(Label()).back(), " Bo & Al");

    // Back on the idle device: its label, commands off.
    frame->SelectDevice(0);
    EXPECT_EQ(Normal(1015), "IDEVICE01_SEL");
    EXPECT_EQ(Normal(1016), "IDEVICE02_CONNECTEDNOSEL");
    ExpectSessionCommandsEnabled(false);
    EXPECT_EQ(frame->Presenter().Label(0), " <1> :  Not Active.");
}

TEST_F(CommandBarTest, TrendButtonsReloadTheChartWithTheirStepsAndFormatters)
{
    // The ring holds 200 records before the session goes live, which the one-hour window then
    // shows in full.
    FillRing(0, 200);
    MakeLive(0, 3);

    // One hour gives a 300 s grid step and the minutes formatter.
    Press(1023);
    EXPECT_EQ(frame->Presenter().TrendSeconds(0), 3600);
    EXPECT_EQ(Chart(0).GetWindowLength(), 3600);
    EXPECT_EQ(Chart(0).GetGridStep(), 300);
    EXPECT_EQ(Chart(0).GetFormatter(), &FormatMinutesLabel);
    EXPECT_EQ(Chart(0).GetData().Series(0).ShownCount(), 200);
    EXPECT_EQ(TrendImages(), (std::vector<std::string>{"I1", "I10", "I30", "I60Sel"}));

    // The read-out cursor on a stored value: a reload would switch it off.
    const CTrendData& data = Chart(0).GetData();
    // A point on the curve at stored record 100, halfway down the plot area; adding the view's
    // origin below turns it into frame coordinates.
    const wxPoint inPlot(data.CurveX(100), (data.Area().top + data.Area().bottom) / 2);
    ASSERT_EQ(frame->Slot(0).view->HandleChartPoint(ViewRect(0).GetPosition() + inPlot).kind, ChartHitKind::Plot);
    ASSERT_TRUE(Chart(0).GetData().CursorOn());
    // Pressing the length that is already shown keeps the cursor, so that length is not loaded
    // again.
    Press(1023);
    EXPECT_TRUE(Chart(0).GetData().CursorOn()) << "the active length was loaded again";

    // One minute gives a 10 s grid step and the seconds formatter; the reload switches the cursor
    // off.
    Press(1020);
    EXPECT_EQ(frame->Presenter().TrendSeconds(0), 60);
    EXPECT_EQ(Chart(0).GetWindowLength(), 60);
    EXPECT_EQ(Chart(0).GetGridStep(), 10);
    EXPECT_EQ(Chart(0).GetFormatter(), &FormatSecondsLabel);
    EXPECT_FALSE(Chart(0).GetData().CursorOn());
    EXPECT_EQ(TrendImages(), (std::vector<std::string>{"I1Sel", "I10", "I30", "I60"}));
    EXPECT_EQ(Hover(1020), "I1Sel");

    Press(1022);
    EXPECT_EQ(Chart(0).GetGridStep(), 300);
    EXPECT_EQ(Chart(0).GetFormatter(), &FormatMinutesLabel);
    EXPECT_EQ(TrendImages(), (std::vector<std::string>{"I1", "I10", "I30Sel", "I60"}));

    // The length belongs to the slot and outlives its session.
    frame->Monitor().SetState(0, SlotState::Idle);
    // 30 minutes, 1800 s, stays set for slot 0 after it goes idle, and its button stays selected.
    EXPECT_EQ(frame->Presenter().TrendSeconds(0), 1800);
    EXPECT_EQ(TrendImages(), (std::vector<std::string>{"I1", "I10", "I30Sel", "I60"}));
}

TEST_F(CommandBarTest, TrendCommandOnAnIdleDeviceChangesNothing)
{
    // Slot 0 is idle, so it keeps the default 600 s and the 10-minute button stays selected.
    frame->SetTrendLength(60);
    EXPECT_EQ(frame->Presenter().TrendSeconds(0), 600);
    EXPECT_NE(Chart(0).GetFormatter(), &FormatSecondsLabel);
    EXPECT_EQ(TrendImages(), (std::vector<std::string>{"I1", "I10Sel", "I30", "I60"}));
}

TEST_F(CommandBarTest, PrintWithFourViewsOnlyTellsTheUser)
{
    MakeLive(0, 3);
    const wxString caption = "Message";
    // wxTEST_DIALOG expects exactly this message box with this caption and answers it with OK.
    wxTEST_DIALOG(Press(ID_PRINT_BUTTON),
                  ExpectMessage("Printing can only be used in single-view mode!", wxID_OK, &caption));
}

TEST_F(CommandBarTest, DeviceButtonsShowOneViewAndTheAllDevicesButtonAllFour)
{
    // The grid's mode becomes the shown slot's index, 2, and that slot is selected too.
    Press(1017);
    EXPECT_EQ(frame->Grid().Mode(), 2);
    EXPECT_EQ(frame->Presenter().Selected(), 2);
    EXPECT_EQ(Normal(1017), "IDEVICE03_SEL");
    EXPECT_EQ(Normal(1015), "IDEVICE01_NOSEL");
    // The single view takes the whole 800 px width and 560 px of height; the other views shrink to
    // 1 x 1 and are inactive.
    EXPECT_EQ(ViewRect(2), wxRect(0, 0, 800, 560));
    for (int k : {0, 1, 3})
    {
        EXPECT_FALSE(frame->Slot(k).view->IsActive()) << k;
        EXPECT_EQ(ViewRect(k), wxRect(0, 0, 1, 1)) << k;
    }

    // The shown device's button lays the view out again.
    Press(1017);
    EXPECT_EQ(frame->Grid().Mode(), 2);
    EXPECT_EQ(ViewRect(2), wxRect(0, 0, 800, 560));

    Press(ID_ALL_DEVICES_BUTTON);
    EXPECT_EQ(frame->Grid().Mode(), FOUR_VIEWS);
    // Showing all four keeps the last selected device, slot 2.
    EXPECT_EQ(frame->Presenter().Selected(), 2);
    for (int k = 0; k < SLOT_COUNT; ++k)
    {
        EXPECT_TRUE(frame->Slot(k).view->IsActive()) << k;
        // Four views form a 2 x 2 grid of 400 x 280: k % 2 picks the column and k / 2 the row, so
        // view 3 sits at (400, 280).
        EXPECT_EQ(ViewRect(k), wxRect(k % 2 * 400, k / 2 * 280, 400, 280)) << k;
    }
}

TEST_F(CommandBarTest, InformationButtonEditsTheSelectedSessionsDetails)
{
    FillRing(0, 30);
    MakeLive(0, 3, "Old Name");
    // The dialog opens with the session's name, and its figures come from the 30 records in the
    // ring.
    wxTEST_DIALOG(Press(ID_INFO_BUTTON), ExpectPersonDlg([](NewPersonDlg* dlg) {
                      EXPECT_EQ(dlg->GetTitle(), "User Information");
                      EXPECT_EQ(FieldText(dlg, "WxEdit_NAME"), "Old Name");
                      // The figures of the running session, from its ring.
                      auto* figures = wxDynamicCast(dlg->FindWindow("figures"), wxStaticText);
                      ASSERT_TRUE(figures);
                      EXPECT_TRUE(figures->GetLabel().StartsWith("Valid time: 30 sec,  SpO2: mean"))
                          << figures->GetLabel();
                      // All of them inside the details box.
                      EXPECT_TRUE(dlg->FindWindow("groupBox")->GetRect().Contains(figures->GetRect()));
                      // The figures label must be tall enough for its whole text and must lie
                      // inside the group box.
                      EXPECT_LE(figures->GetBestSize().y, figures->GetSize().y) << figures->GetLabel();
                      Type(dlg, "WxEdit_NAME", "New Name");
                      Type(dlg, "WxEdit_Age", "42");
                      Type(dlg, "WxEdit_Height", "170");
                      Type(dlg, "WxEdit_Weight", "70");
                      ClickOk(dlg);
                  }));
    EXPECT_EQ(frame->Session(0).person.NameText(), "New Name");
    EXPECT_EQ(frame->Session(0).person.age, 42);
    EXPECT_EQ(LabelLines(Label()).back(), " New Name");

    // Cancel drops the typed name, and the session keeps "New Name".
    wxTEST_DIALOG(Press(ID_INFO_BUTTON), ExpectPersonDlg([](NewPersonDlg* dlg) {
                      Type(dlg, "WxEdit_NAME", "Dropped");
                      ClickCancel(dlg);
                  }));
    EXPECT_EQ(frame->Session(0).person.NameText(), "New Name");
}

// A device in alarm shows it on its button, also while another device's view
// is shown alone, and the button goes back to live when the alarm ends.
TEST_F(CommandBarTest, DeviceButtonShowsTheAlarmOfADeviceOutOfSight)
{
    MakeLive(0, 3);
    MakeLive(1, 4);
    Press(1015);
    ASSERT_EQ(frame->Grid().Mode(), 0);
    // The alarm is on slot 1 while only slot 0's view is shown, yet button 1016 still shows it.
    frame->Monitor().SetState(1, SlotState::LiveAlarm);
    EXPECT_EQ(Normal(1016), "IDEVICE02_ALARMNOSEL");
    EXPECT_EQ(Hover(1016), "IDEVICE02_ALARMSEL");
    EXPECT_EQ(Normal(1015), "IDEVICE01_CONNECTEDSEL");
    Press(1016);
    // When a device is both selected and in alarm, its normal image is the alarm "SEL" one; the
    // alarm's end brings back the connected image.
    EXPECT_EQ(Normal(1016), "IDEVICE02_ALARMSEL") << "selected and in alarm";
    frame->Monitor().SetState(1, SlotState::Live);
    EXPECT_EQ(Normal(1016), "IDEVICE02_CONNECTEDSEL");
}

// While the alarm sound is paused, its button counts the seconds left down
// on a test clock and the notice area says the sound is paused; both go
// when the pause runs out.
TEST_F(CommandBarTest, AudioPauseShowsItsSecondsLeftAndANotice)
{
    ManualAlarmClock clock;
    frame->UseAlarms(std::make_unique<AlarmCenter>(SLOT_COUNT, clock, AlarmSettings{}, nullptr));
    // The face is compared pixel by pixel, RGB bytes after a size check, with the face built for a
    // given number of seconds.
    auto faceIs = [&](const wxBitmap& expected) {
        const wxImage shown = Button(ID_AUDIO_BUTTON)->GetBitmapLabel().ConvertToImage();
        const wxImage wanted = expected.ConvertToImage();
        return shown.GetSize() == wanted.GetSize() &&
               memcmp(shown.GetData(), wanted.GetData(), static_cast<size_t>(shown.GetWidth()) * shown.GetHeight() * 3) == 0;
    };
    // The faces differ by their seconds, and from the plain paused image.
    ASSERT_FALSE(faceIs(AudioPauseFace(120)));
    const wxImage face120 = AudioPauseFace(120).ConvertToImage();
    const wxImage face90 = AudioPauseFace(90).ConvertToImage();
    const wxImage plain = ResourceBitmap("IAudioPaused").ConvertToImage();
    const size_t bytes = static_cast<size_t>(plain.GetWidth()) * plain.GetHeight() * 3;
    EXPECT_NE(0, memcmp(face120.GetData(), face90.GetData(), bytes));
    EXPECT_NE(0, memcmp(face120.GetData(), plain.GetData(), bytes));
    EXPECT_EQ(Normal(ID_AUDIO_BUTTON), "IAudio");
    EXPECT_EQ(frame->Presenter().Notices().Line(), "");

    // A pause starts at two minutes: the face shows 120 s and the notice line carries the paused
    // text.
    Press(ID_AUDIO_BUTTON);
    EXPECT_TRUE(faceIs(AudioPauseFace(120))) << "the pause's two minutes";
    EXPECT_EQ(frame->Presenter().Notices().Line(), LangText(10177));
    // 120 - 30.2 = 89.8 s remain, which the face shows as 90. The wait gives the frame's timer up
    // to 3 s to redraw.
    clock.Set(30.2);
    EXPECT_TRUE(WaitFor([&] { return faceIs(AudioPauseFace(90)); }, 3000)) << "not counted down";
    EXPECT_EQ(frame->Presenter().Notices().Line(), LangText(10177));

    // Past 120 s the pause has run out: the plain audio image returns and the notice line empties.
    clock.Set(120.5);
    EXPECT_TRUE(WaitFor([&] { return Normal(ID_AUDIO_BUTTON) == "IAudio"; }, 3000)) << "the pause did not end";
    EXPECT_EQ(frame->Presenter().Notices().Line(), "");
    // The frame outlives the test's clock.
    frame->UseAlarms(std::make_unique<AlarmCenter>(SLOT_COUNT, MachineAlarmClock(), AlarmSettings{}, nullptr));
}

// A session that ends while its "More Info" dialog is open takes what was
// typed into its save dialog; OK in the old dialog then changes nothing, so
// the next device's session starts without the previous patient's details.
TEST_F(CommandBarTest, InformationDialogGoesWithTheSessionItWasOpenedFor)
{
    TempDir data;
    SetSessionDataDirectory(data.Path());
    FillRing(0, 5);
    MakeLive(0, 4, "");
    // The comma expression presses the button and then waits until the ended-sessions queue is
    // idle. Both dialogs are therefore answered inside this one call, in order: the information
    // dialog, then the save dialog that the closed session brings.
    wxTEST_DIALOG((Press(ID_INFO_BUTTON), WaitFor([this] { return !frame->EndedSessions().Questions().IsBusy(); })),
                  ExpectPersonDlg([this](NewPersonDlg* info) {
                      Type(info, "WxEdit_NAME", "Alice");
                      Type(info, "WxEdit_Age", "61");
                      // The device is unplugged while the dialog is open.
                      frame->Monitor().CloseSlot(0);
                      ClickOk(info);
                  }),
                  ExpectPersonDlg([](NewPersonDlg* save) {
                      // The save dialog already holds what was typed into the open information
                      // dialog.
                      EXPECT_EQ(save->GetTitle(), wxString::FromUTF8("Save data at view <1> \u00B7 Alice"));
                      EXPECT_EQ(FieldText(save, "WxEdit_NAME"), "Alice") << "what was typed is offered";
                      EXPECT_EQ(FieldText(save, "WxEdit_Age"), "61");
                      Type(save, "WxEditFile", "alice");
                      ClickOk(save);
                  }));
    // Cleared so later tests do not save into this temporary directory.
    SetSessionDataDirectory("");
    EXPECT_EQ(frame->Monitor().State(0), SlotState::Idle);
    // The OK in the old dialog wrote nothing into the slot, which is now idle.
    EXPECT_EQ(frame->Session(0).person.NameText(), "") << "the idle slot took the old dialog's details";
    EXPECT_EQ(frame->Session(0).person.age, 0);
    const std::string spo = ReadFileBytes(data.File("alice.spo"));
    ASSERT_GE(spo.size(), 664u);
    // The saved file begins with the person record, which holds the typed name.
    EXPECT_EQ(PersonInfoFromBytes(reinterpret_cast<const uint8_t*>(spo.data())).NameText(), "Alice");

    // The next device's session starts clean.
    frame->Monitor().SetState(0, SlotState::Live, 4);
    EXPECT_EQ(Label()->GetLabelText().Find("Alice"), wxNOT_FOUND) << Label()->GetLabelText();
}

namespace
{
// Answers the language dialog by running a test's function on it.
class ExpectLanguageDialog : public wxExpectModalBase<LngDialog, ExpectLanguageDialog>
{
public:
    // The wxExpectModalBase helper hands the dialog to OnInvoked, whose return value becomes the
    // result of ShowModal.
    explicit ExpectLanguageDialog(std::function<int(LngDialog&)> act) : m_act(std::move(act)) {}

protected:
    int OnInvoked(LngDialog* dlg) const override { return m_act(*dlg); }

private:
    std::function<int(LngDialog&)> m_act;
};

// A program directory whose Locale/ holds a German file for the bar's texts.
class LanguageChangeTest : public CommandBarTest
{
protected:
    // The language file and the ini file are written before the base SetUp builds the frame, so
    // the frame reads them. Both files are UTF-16, and the empty language entry leaves the bar in
    // English at first.
    void SetUp() override
    {
        SetLanguageBaseDirectory(dir.Path());
        std::filesystem::create_directories(dir.File("Locale"));
        WriteFileBytes(dir.File("Locale/Deutsch.lng"),
                       Utf16File(u"10171=Menü\r\n10151=Wähle <1>\r\n10152=Wähle <2>\r\n"
                                 u"10153=Wähle <3>\r\n10154=Wähle <4>\r\n10160=Positionen zurück\r\n"
                                 u"10150=Mehr Info\r\n10141=1 Minute Verlauf\r\n"
                                 u"10142=10 Minuten Verlauf\r\n10161=30 Minuten Verlauf\r\n"
                                 u"10144=1 Stunde Verlauf\r\n10149=Verlauf drucken\r\n"
                                 u"10098=Nicht aktiv.\r\n10169=Sprache wählen\r\n"));
        WriteFileBytes(dir.File("SpO2.ini"), Utf16File(u"[General]\r\nlanguage=\r\n"));
        GetIniFile(dir.File("SpO2.ini"));
        CommandBarTest::SetUp();
    }
    void TearDown() override
    {
        // Frame first, then the ini file and the language table, so later tests start in English
        // with no ini file held.
        CommandBarTest::TearDown();
        ReleaseIniFile();
        LanguageTable().clear();
    }

    // The options menu's entry, as the menu reports a choice.
    void ChooseMenuEntry(int id)
    {
        // The event is sent straight to the frame's handler, as the menu would send it, without
        // opening the menu.
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // Each button's tooltip by id, for comparing every tooltip at once.
    std::map<int, wxString> Tooltips() const
    {
        std::map<int, wxString> tips;
        for (int id : BUTTON_IDS)
            tips[id] = Button(id)->GetToolTip()->GetTip();
        return tips;
    }

    TempDir dir;
};

int PickDeutsch(LngDialog& dlg)
{
    auto* list = wxDynamicCast(dlg.FindWindow("ID_LISTBOX1"), wxListBox);
    // If the list box is not found, the && stops before selecting and the expectation fails.
    EXPECT_TRUE(list && list->SetStringSelection("Deutsch"));
    // The dialog's own button closes it; its return code becomes the modal result.
    Click(&dlg, dlg.FindWindow("ID_BUTTON1")->GetId());
    return dlg.GetReturnCode();
}
} // namespace

TEST_F(LanguageChangeTest, EveryTooltipAndTheLabelFollowTheNewLanguage)
{
    const std::map<int, wxString> english = Tooltips();

    // Cancelled: nothing changes.
    wxTEST_DIALOG(ChooseMenuEntry(ID_MENU_CHOOSE_LANGUAGE), ExpectLanguageDialog([](LngDialog& dlg) {
                      // The dialog's other button cancels it, and no language is loaded.
                      Click(&dlg, dlg.FindWindow("ID_BUTTON2")->GetId());
                      return dlg.GetReturnCode();
                  }));
    EXPECT_EQ(Tooltips(), english);

    wxTEST_DIALOG(ChooseMenuEntry(ID_MENU_CHOOSE_LANGUAGE), ExpectLanguageDialog(PickDeutsch));
    const std::map<int, wxString> german = {
        {5001, L"Menü"},
        {1015, L"Wähle <1>"},
        {1016, L"Wähle <2>"},
        {1017, L"Wähle <3>"},
        {1018, L"Wähle <4>"},
        {1031, L"Positionen zurück"},
        {1030, L"Mehr Info"},
        {1020, L"1 Minute Verlauf"},
        {1021, L"10 Minuten Verlauf"},
        {1022, L"30 Minuten Verlauf"},
        {1023, L"1 Stunde Verlauf"},
        {1028, L"Verlauf drucken"},
    };
    EXPECT_EQ(Tooltips(), german);
    // The label's text comes from the German file too, and the tooltips match the entries written
    // in SetUp.
    EXPECT_EQ(frame->Presenter().Label(0), " <1> : Nicht aktiv.");

    // Other menu ids are not the language entry.
    ChooseMenuEntry(2);
    EXPECT_EQ(Tooltips(), german);
}

TEST_F(LanguageChangeTest, AnOpenReviewWindowFollowsTheNewLanguage)
{
    std::vector<OxiPacket> records(120, OxiPacket{{0, 0x50, 20, 60, 95}});
    // A review window holding 120 records, opened from the frame, is still open when the language
    // changes.
    auto* review = new RecordingFrame(frame, "review.spo", PersonInfo(), std::move(records));
    const auto tip = [review](int id) { return review->FindWindow(id)->GetToolTip()->GetTip(); };
    EXPECT_EQ(tip(RecordingFrame::ID_WINDOW_1), wxString(LangText(10141)));

    wxTEST_DIALOG(ChooseMenuEntry(ID_MENU_CHOOSE_LANGUAGE), ExpectLanguageDialog(PickDeutsch));
    EXPECT_EQ(tip(RecordingFrame::ID_WINDOW_1), L"1 Minute Verlauf");
    EXPECT_EQ(tip(RecordingFrame::ID_PRINT), L"Verlauf drucken");
    review->Destroy();
}

TEST_F(LanguageChangeTest, TheMenuButtonOpensItsEntryJustBelowTheButton)
{
    // While the menu is open the real pointer moves about just below the
    // button's lower-left corner, which highlights the entry there once the
    // menu is on screen, and Return chooses the highlighted entry; this is
    // repeated until the menu closes, as the menu opens a little after it
    // reports being open.
    wxBitmapButton* menuButton = Button(ID_MENU_BUTTON);
    // Ten pixels right of the button's left edge and ten below its bottom edge, in screen
    // coordinates.
    const wxPoint entry = menuButton->ClientToScreen(wxPoint(10, menuButton->GetSize().y + 10));
    wxUIActionSimulator sim;
    wxTimer player;
    int tries = 0;
    player.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Never left open for good: Escape closes the menu in the end.
        if (++tries > 50)
        {
            sim.Char(WXK_ESCAPE);
            return;
        }
        // The pointer alternates by one pixel each try, so every tick is a real move that can
        // highlight the entry.
        sim.MouseMove(entry + wxPoint(tries % 2, 0));
        sim.Char(WXK_RETURN);
    });
    bool opened = false;
    // Skip lets the frame handle the event too. The check requires five entries with these labels;
    // the first open starts the 100 ms timer.
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        opened = true;
        ASSERT_NE(event.GetMenu(), nullptr);
        EXPECT_EQ(event.GetMenu()->GetMenuItemCount(), 5u);
        EXPECT_EQ(event.GetMenu()->GetLabelText(ID_MENU_CHOOSE_LANGUAGE), "Choose Language");
        EXPECT_EQ(event.GetMenu()->GetLabelText(ID_MENU_OPEN_RECORDING), wxString::FromUTF8("Open recording…"));
        EXPECT_EQ(event.GetMenu()->GetLabelText(ID_MENU_ALARM_SETTINGS), "Alarm settings");
        EXPECT_EQ(event.GetMenu()->GetLabelText(ID_MENU_END_SESSION), wxString(LangText(10230)));
        EXPECT_EQ(event.GetMenu()->GetLabelText(ID_MENU_PRINT_WHOLE_SESSION), "Print whole session");
        player.Start(100);
    });
    // When the menu closes, the timer stops, so no more keys or moves reach the frame.
    frame->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        event.Skip();
        player.Stop();
    });

    bool chosen = false;
    wxTEST_DIALOG(
        {
            RealMouse mouse(frame);
            mouse.ClickOn(menuButton);
            WaitFor([&] { return chosen; });
        },
        ExpectLanguageDialog([&](LngDialog& dlg) {
            chosen = true;
            return PickDeutsch(dlg);
        }));
    player.Stop();
    EXPECT_TRUE(opened);
    // The entry was chosen within 50 tries, before the Escape fallback.
    EXPECT_LE(tries, 50);
    // The 30-minute tooltip in German proves that the choice made through the real menu loaded the
    // language.
    EXPECT_EQ(Button(1022)->GetToolTip()->GetTip(), "30 Minuten Verlauf");
}
