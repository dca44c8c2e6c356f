#include "frame/spo2_frm.h"

#include <wx/accel.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>

#include "frame/command_bar.h"
#include "frame/gui_poster.h"
#include "resources/images.h"
#include "settings/ui_texts.h"

namespace
{
// Technical alarms are timed in seconds; four looks a second keep the sound
// and the bar within a quarter second of them.
constexpr int ALARM_TIMER_MS = 250;
} // namespace

wxBEGIN_EVENT_TABLE(SPO2Frm, wxFrame)
    EVT_CLOSE(SPO2Frm::OnClose)
    EVT_COMMAND_RANGE(ID_DEVICE_BUTTON_1, ID_DEVICE_BUTTON_4, wxEVT_BUTTON, SPO2Frm::OnDeviceButton)
    EVT_BUTTON(ID_ALL_DEVICES_BUTTON, SPO2Frm::OnAllDevicesButton)
    EVT_COMMAND_RANGE(ID_TREND_BUTTON_1, ID_TREND_BUTTON_60, wxEVT_BUTTON, SPO2Frm::OnTrendButton)
    EVT_BUTTON(ID_PRINT_BUTTON, SPO2Frm::OnPrintButton)
    EVT_BUTTON(ID_INFO_BUTTON, SPO2Frm::OnInfoButton)
    EVT_BUTTON(ID_MENU_BUTTON, SPO2Frm::OnMenuButton)
    EVT_BUTTON(ID_AUDIO_BUTTON, SPO2Frm::OnAudioButton)
    EVT_TIMER(ID_ALARM_TIMER, SPO2Frm::OnAlarmTimer)
    EVT_MENU(wxID_ANY, SPO2Frm::OnMenuCommand)
    EVT_SIZE(SPO2Frm::OnSize)
    EVT_PAINT(SPO2Frm::OnPaint)
    EVT_ERASE_BACKGROUND(SPO2Frm::OnEraseBackground)
    EVT_LEFT_DOWN(SPO2Frm::OnLeftDown)
    EVT_LEFT_UP(SPO2Frm::OnLeftUp)
    EVT_LEFT_DCLICK(SPO2Frm::OnLeftDClick)
    EVT_RIGHT_DOWN(SPO2Frm::OnRightDown)
    EVT_RIGHT_UP(SPO2Frm::OnRightUp)
    EVT_MOTION(SPO2Frm::OnMotion)
wxEND_EVENT_TABLE()

SPO2Frm::SPO2Frm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        viewOrder[i] = i;
        slots[i] = std::make_unique<DeviceSlot>(i);
    }
    monitor = std::make_unique<DeviceMonitor>(*this, MakeGuiPoster(this));

    SetOwnBackgroundColour(wxColour(160, 160, 160));
    // Every live frame is painted through a wxPaintDC of this window; with
    // no colours and font of its own, each paint would ask the theme for its
    // defaults again, which costs more than copying the view areas.
    SetOwnForegroundColour(*wxBLACK);
    SetOwnFont(*wxNORMAL_FONT);
    alarms = std::make_unique<AlarmCenter>(SLOT_COUNT, MachineAlarmClock(), AlarmSettings{}, nullptr);
    BuildControls();
    SetIcon(ResourceIcon("I0"));
    // One table for the window's keys: a second table would replace the first.
    wxAcceleratorEntry keys[2];
    keys[0].Set(wxACCEL_CTRL, 'M', ID_AUDIO_BUTTON);
    int keyCount = 1;
    if (keys[1].FromString(END_SESSION_SHORTCUT))
    {
        keys[1].Set(keys[1].GetFlags(), keys[1].GetKeyCode(), ID_MENU_END_SESSION);
        ++keyCount;
    }
    SetAcceleratorTable(wxAcceleratorTable(keyCount, keys));
    alarmTimer.SetOwner(this, ID_ALARM_TIMER);
    alarmTimer.Start(ALARM_TIMER_MS);
    SetDetection(true);
}

SPO2Frm::~SPO2Frm()
{
    alarmTimer.Stop();
    // The readers and detection end before anything they report to.
    monitor.reset();
}

void SPO2Frm::OnClose(wxCloseEvent&)
{
    SetDetection(false);

    if (!monitor->AnyLive())
    {
        Destroy();
        return;
    }

    const int answer = wxMessageBox(LangText(10157), LangText(10039), wxYES_NO, nullptr);
    if (answer != wxYES)
    {
        SetDetection(true);
        return;
    }
    monitor->CloseAll();
    Destroy();
}
