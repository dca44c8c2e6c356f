// The command bar of the main frame: its controls and images, the label of
// the selected device, and the commands behind the buttons and the options
// menu.
#include "frame/command_bar.h"

#include <wx/bmpbuttn.h>
#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "frame/bar_state.h"
#include "frame/figures_summary.h"
#include "frame/recording_frame.h"
#include "frame/session_summary.h"
#include "frame/spo2_frm.h"
#include "print/my_printout.h"
#include "print/print_trend.h"
#include "resources/images.h"
#include "session/new_person_dlg.h"
#include "session/recording_figures.h"
#include "settings/language_choice.h"
#include "settings/ui_texts.h"

namespace
{
// The main frame draws the chart of its single view and the session lines
// of its selected slot.
class MainFramePrintSource : public PrintSource
{
public:
    explicit MainFramePrintSource(SPO2Frm& frame) : m_frame(frame) {}

    wxSize GetPrintChartSize() override { return m_frame.GetPrintChartSize(); }
    void DrawPrintChart(wxDC& dc, bool colour) override { m_frame.DrawPrintChart(dc, colour); }
    void DrawSessionInfo(wxDC& dc) override { m_frame.DrawSessionInfo(dc); }

private:
    SPO2Frm& m_frame;
};

const wxSize BUTTON_SIZE(40, 40);
const wxSize MENU_BUTTON_SIZE(21, 40);
const wxSize LABEL_SIZE(100, 40);
// The gap between the trend buttons and the print button holds the audio
// pause button and, after it, the notice area.
const int AUDIO_BUTTON_X = 324;
const wxPoint NOTICE_POS(368, 0);
const wxSize NOTICE_SIZE(128, 40);
const int AUDIO_TIP_ID = 10174;
const int AUDIO_PAUSED_TIP_ID = 10175;

// Tooltip text ids, in the order of the trend buttons.
const int TREND_TIP_IDS[TREND_LENGTH_COUNT] = {10141, 10142, 10161, 10144};
const int DEVICE_TIP_FIRST = 10151;

// A button of the bar as it is first made: no image yet, its tooltip set.
// No border: the 32 x 32 images fill the 40 x 40 buttons without the
// toolkit's padding pushing them out.
wxBitmapButton* MakeButton(wxWindow* parent, int id, int x, const wxSize& size, const wxString& name,
                           int tipId)
{
    auto* button = new wxBitmapButton(parent, id, wxBitmapBundle(), wxPoint(x, 0), size,
                                      wxBU_AUTODRAW | wxBORDER_NONE, wxDefaultValidator, name);
    button->SetToolTip(LangText(tipId));
    return button;
}

} // namespace

void SPO2Frm::BuildControls()
{
    commandPanel = new wxPanel(this, ID_COMMAND_PANEL, wxDefaultPosition, wxDefaultSize,
                               wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    for (int i = 0; i < TREND_LENGTH_COUNT; ++i)
        trendButtons[i] = MakeButton(commandPanel, ID_TREND_BUTTON_1 + i, 160 + 40 * i, BUTTON_SIZE,
                                     wxString::Format("WxBitmapButton%d", 6 + i), TREND_TIP_IDS[i]);
    printButton = MakeButton(commandPanel, ID_PRINT_BUTTON, 500, BUTTON_SIZE, "WxBitmapButton14", 10149);
    audioButton = MakeButton(commandPanel, ID_AUDIO_BUTTON, AUDIO_BUTTON_X, BUTTON_SIZE, "WxBitmapButtonAudio",
                             AUDIO_TIP_ID);
    infoText = new wxStaticText(commandPanel, ID_INFO_LABEL, "WxStaticText1", wxPoint(0, 0), LABEL_SIZE,
                                wxST_NO_AUTORESIZE, "WxStaticText1");
    infoText->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS).Bold()));
    infoButton = MakeButton(commandPanel, ID_INFO_BUTTON, 100, BUTTON_SIZE, "WxBitmapButton15", 10150);
    noticeText = new wxStaticText(commandPanel, wxID_ANY, wxString(), NOTICE_POS, NOTICE_SIZE,
                                  wxST_NO_AUTORESIZE, "NoticeText");
    noticeText->SetFont(wxFont(7, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    noticeText->SetForegroundColour(wxColour(160, 0, 0));

    devicePanel = new wxPanel(this, ID_DEVICE_PANEL, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    for (int i = 0; i < SLOT_COUNT; ++i)
        deviceButtons[i] = MakeButton(devicePanel, ID_DEVICE_BUTTON_1 + i, 24 + 40 * i, BUTTON_SIZE,
                                      wxString::Format("WxBitmapButton%d", 1 + i), DEVICE_TIP_FIRST + i);
    allDevicesButton =
        MakeButton(devicePanel, ID_ALL_DEVICES_BUTTON, 184, BUTTON_SIZE, "WxBitmapButton16", 10160);
    menuButton = MakeButton(devicePanel, ID_MENU_BUTTON, 2, MENU_BUTTON_SIZE, "WxBitmapButtonMenu", 10171);

    SetTitle("SPO2 v0.92");

    for (int i = 0; i < SLOT_COUNT; ++i)
        UpdateDeviceButton(i);
    for (int i = 0; i < TREND_LENGTH_COUNT; ++i)
    {
        trendButtons[i]->SetBitmapLabel(
            ResourceBitmapBundle(TrendImageName(i, TREND_LENGTHS[i] == Slot(selectedDevice).trendSeconds)));
        trendButtons[i]->SetBitmapCurrent(ResourceBitmapBundle(TrendImageName(i, true)));
        trendButtons[i]->SetBitmapDisabled(ResourceBitmapBundle(TrendDisabledImageName(i)));
    }
    allDevicesButton->SetBitmapLabel(ResourceBitmapBundle("IDEVICEALL_NOSEL"));
    allDevicesButton->SetBitmapCurrent(ResourceBitmapBundle("IDEVICEALL_SEL"));
    menuButton->SetBitmapLabel(ResourceBitmapBundle("BMENU"));
    menuButton->SetBitmapCurrent(ResourceBitmapBundle("BMENU_HOVER"));
    infoButton->SetBitmapLabel(ResourceBitmapBundle("IInfo"));
    infoButton->SetBitmapDisabled(ResourceBitmapBundle("IInfoDisabled"));
    printButton->SetBitmapLabel(ResourceBitmapBundle("IPrint"));
    printButton->SetBitmapDisabled(ResourceBitmapBundle("IPrintDisabled"));
    audioButton->SetBitmapLabel(ResourceBitmapBundle("IAudio"));

    UpdateCommandBar();
    // The panels get their places now, not only at the first size event.
    LayoutViews(wxRect(wxPoint(0, 0), GetClientSize()));
}

void SPO2Frm::UpdateDeviceButton(int n)
{
    if (n < 0 || n >= slotCount)
        return;
    // An alarm shows on the button too, for a device whose view is not shown.
    const DeviceButtonLook look = monitor->State(n) == SlotState::LiveAlarm ? DeviceButtonLook::Alarm
                                  : monitor->IsLive(n)                      ? DeviceButtonLook::Live
                                                                            : DeviceButtonLook::Idle;
    const ButtonImageNames names = DeviceButtonImageNames(n, look, n == selectedDevice);
    deviceButtons[n]->SetBitmapLabel(ResourceBitmapBundle(names.normal));
    deviceButtons[n]->SetBitmapCurrent(ResourceBitmapBundle(names.hover));
}

void SPO2Frm::UpdateCommandBar()
{
    DeviceSlot& slot = Slot(selectedDevice);
    const bool live = monitor->IsLive(selectedDevice);
    slot.infoLabel = SlotInfoLabel(selectedDevice, live, monitor->Port(selectedDevice), slot.person.NameText());
    if (monitor->DroppedFrames(selectedDevice) > 0)
        slot.infoLabel += wxString::Format("\r\n%s %llu", LangText(10233),
                                           static_cast<unsigned long long>(monitor->DroppedFrames(selectedDevice)));
    // Shown as it stands: an '&' in a name is no mnemonic.
    infoText->SetLabelText(slot.infoLabel);
    infoText->Wrap(infoText->GetSize().x);

    for (wxBitmapButton* button : trendButtons)
        button->Enable(live);
    printButton->Enable(live);
    infoButton->Enable(live);
    if (!live)
        return;

    const int active = TrendLengthIndex(slot.trendSeconds);
    if (active < 0)
        return;
    for (int i = 0; i < TREND_LENGTH_COUNT; ++i)
        trendButtons[i]->SetBitmapLabel(ResourceBitmapBundle(TrendImageName(i, i == active)));
}

void SPO2Frm::SetSlotState(int n, SlotState s)
{
    monitor->SetState(n, s);
}

void SPO2Frm::SelectDevice(int n)
{
    if (n < 0 || n >= slotCount || n == selectedDevice)
        return;
    const int old = selectedDevice;
    selectedDevice = n;
    if (viewMode != FOUR_VIEWS && viewMode != n)
    {
        viewMode = n;
        LayoutViews(wxRect(wxPoint(0, 0), GetClientSize()));
        Refresh(false);
    }
    UpdateDeviceButton(old);
    UpdateDeviceButton(n);
    UpdateCommandBar();
}

void SPO2Frm::ShowSingleView(int n)
{
    if (n < 0 || n >= slotCount)
        return;
    viewMode = n;
    if (selectedDevice != n)
        SelectDevice(n);
    LayoutViews(wxRect(wxPoint(0, 0), GetClientSize()));
    Refresh(false);
}

void SPO2Frm::ShowAllViews()
{
    viewMode = FOUR_VIEWS;
    LayoutViews(wxRect(wxPoint(0, 0), GetClientSize()));
    ResetViewPositions();
}

void SPO2Frm::SetTrendLength(int seconds)
{
    const int s = selectedDevice;
    DeviceSlot& slot = Slot(s);
    if (!monitor->IsLive(s) || seconds == slot.trendSeconds)
        return;

    const TrendSetting setting = ChooseTrendSetting(seconds);
    slot.view->LoadTrend(setting.formatter, setting.seconds, setting.gridStep, monitor->Ring(s), true, 0);
    slot.trendSeconds = setting.seconds;
    DrawViewAtOnce(s, true, true);
    UpdateCommandBar();
}

void SPO2Frm::PrintCurrentView()
{
    if (viewMode == FOUR_VIEWS)
    {
        wxMessageBox(LangText(10106), "Message", wxOK | wxCENTRE, nullptr);
        return;
    }
    MainFramePrintSource source(*this);
    PrintTrendChart(this, source);
}

void SPO2Frm::ShowSessionInfo()
{
    const int s = selectedDevice;
    NewPersonDlg dlg(this, 1, LangText(10120), wxDefaultPosition, wxDefaultSize, wxCAPTION, dialogFontSize);
    dlg.SetInfoMode(&Slot(s).person);
    dlg.SetFiguresText(FiguresSummaryLine(ComputeRecordingFigures(HeldRecords(monitor->Ring(s)))));
    infoDialog = &dlg;
    infoDialogSlot = s;
    const int answer = dlg.ShowModal();
    // The session may have ended while the dialog was open: the slot then
    // holds no session, or already the next device's.
    const bool sameSession = infoDialogSlot == s;
    infoDialog = nullptr;
    infoDialogSlot = -1;
    if (answer == wxID_OK && sameSession)
    {
        TakePersonInfo(s, dlg);
        // The label shows the new name at once.
        UpdateCommandBar();
    }
}

void SPO2Frm::EndSessionInfoOf(int n)
{
    if (!infoDialog || infoDialogSlot != n)
        return;
    // What was typed so far belongs to the ending session: the save dialog
    // offers it.
    FillPersonInfo(Slot(n).person, infoDialog->GetTypedDetails());
    infoDialogSlot = -1;
    if (infoDialog->IsModal())
        infoDialog->EndModal(wxID_CANCEL);
}

void SPO2Frm::ShowOptionsMenu()
{
    wxMenu menu;
    menu.Append(ID_MENU_CHOOSE_LANGUAGE, LangText(10169), "", wxITEM_NORMAL);
    menu.Append(ID_MENU_OPEN_RECORDING, LangText(10190), "", wxITEM_NORMAL);
    menu.Append(ID_MENU_END_SESSION, wxString(LangText(10230)) + "\t" + END_SESSION_SHORTCUT, "",
                wxITEM_NORMAL);
    menu.Enable(ID_MENU_END_SESSION, monitor->HasReader(selectedDevice));
    wxPoint below = menuButton->GetScreenPosition();
    below.y += menuButton->GetSize().y;
    PopupMenu(&menu, ScreenToClient(below));
}

void SPO2Frm::RefreshTexts()
{
    menuButton->SetToolTip(LangText(10171));
    for (int i = 0; i < SLOT_COUNT; ++i)
        deviceButtons[i]->SetToolTip(LangText(DEVICE_TIP_FIRST + i));
    allDevicesButton->SetToolTip(LangText(10160));
    for (int i = 0; i < TREND_LENGTH_COUNT; ++i)
        trendButtons[i]->SetToolTip(LangText(TREND_TIP_IDS[i]));
    printButton->SetToolTip(LangText(10149));
    infoButton->SetToolTip(LangText(10150));
    audioButton->SetToolTip(LangText(audioPauseShown ? AUDIO_PAUSED_TIP_ID : AUDIO_TIP_ID));
    UpdateCommandBar();
    UpdateAudioControls();
}

void SPO2Frm::OnDeviceButton(wxCommandEvent& event)
{
    ShowSingleView(event.GetId() - ID_DEVICE_BUTTON_1);
}

void SPO2Frm::OnAllDevicesButton(wxCommandEvent&)
{
    ShowAllViews();
}

void SPO2Frm::OnTrendButton(wxCommandEvent& event)
{
    const int index = event.GetId() - ID_TREND_BUTTON_1;
    if (index >= 0 && index < TREND_LENGTH_COUNT)
        SetTrendLength(TREND_LENGTHS[index]);
}

void SPO2Frm::OnPrintButton(wxCommandEvent&)
{
    PrintCurrentView();
}

void SPO2Frm::OnInfoButton(wxCommandEvent&)
{
    ShowSessionInfo();
}

void SPO2Frm::OnMenuButton(wxCommandEvent&)
{
    ShowOptionsMenu();
}

void SPO2Frm::OnMenuCommand(wxCommandEvent& event)
{
    // Ctrl+M arrives as a menu command with the audio button's id.
    if (event.GetId() == ID_AUDIO_BUTTON)
    {
        ToggleAudioPause();
        return;
    }
    if (event.GetId() == ID_MENU_CHOOSE_LANGUAGE && ChooseLanguage(this))
        RefreshTexts();
    else if (event.GetId() == ID_MENU_OPEN_RECORDING)
        OpenRecordingDialog(this);
    else if (event.GetId() == ID_MENU_END_SESSION)
        EndSession(selectedDevice);
}

void SPO2Frm::ShowPortNotice(const PortNotice& notice)
{
    if (notices.Take(notice))
        UpdateNoticeArea();
}

void SPO2Frm::SetNotice(int key, const wxString& text)
{
    if (notices.Set(key, text))
        UpdateNoticeArea();
}

void SPO2Frm::UpdateNoticeArea()
{
    if (!noticeText)
        return;
    // Shown as it stands (a device name may hold '&'); the whole of every
    // notice is in the tooltip.
    noticeText->SetLabelText(notices.Line());
    noticeText->Wrap(NOTICE_SIZE.x);
    noticeText->SetToolTip(notices.AllLines());
}
