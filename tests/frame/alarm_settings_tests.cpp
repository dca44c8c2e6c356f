// The alarm settings dialog as a user meets it: opened from the options menu
// and from a click on a view's limits, its choices in force at once and,
// through the settings file, in the next run's frame, against simulated
// oximeters on pseudo-terminals.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "alarm/alarm_settings.h"
#include "detection_test_support.h"
#include "frame/alarm_settings_dlg.h"
#include "frame/spo2_frm.h"
#include "pty_pair.h"
#include "settings/ini_file.h"
#include "test_modal_hook.h"
#include "test_support.h"

namespace
{
class ExpectAlarmSettings : public wxExpectModalBase<AlarmSettingsDlg, ExpectAlarmSettings>
{
public:
    explicit ExpectAlarmSettings(std::function<int(AlarmSettingsDlg&)> act) : m_act(std::move(act)) {}

protected:
    int OnInvoked(AlarmSettingsDlg* dlg) const override { return m_act(*dlg); }

private:
    std::function<int(AlarmSettingsDlg&)> m_act;
};

template <typename Control>
Control* Find(wxWindow& dlg, const wxString& name)
{
    auto* control = dynamic_cast<Control*>(dlg.FindWindow(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// A spin control typed into, as the dialog hears it.
void SetSpin(wxWindow& dlg, const wxString& name, int value)
{
    if (auto* spin = Find<wxSpinCtrl>(dlg, name))
    {
        spin->SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
        event.SetEventObject(spin);
        event.SetPosition(value);
        spin->GetEventHandler()->ProcessEvent(event);
    }
}

int SpinValue(wxWindow& dlg, const wxString& name)
{
    auto* spin = Find<wxSpinCtrl>(dlg, name);
    return spin ? spin->GetValue() : -1;
}

void ChoosePreset(wxWindow& dlg, AlarmPreset preset)
{
    if (auto* choice = Find<wxChoice>(dlg, "AlarmPreset"))
    {
        choice->SetSelection(static_cast<int>(preset));
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(static_cast<int>(preset));
        choice->GetEventHandler()->ProcessEvent(event);
    }
}

// A line of the view's alarm box (below its header) starts with text.
bool AlarmLinesHold(const CDeviceDisplay& view, const wxString& text)
{
    const CAlarmLines& lines = view.GetAlarmLines();
    for (int i = 1; i < lines.Count(); ++i)
        if (lines.Line(i).StartsWith(text))
            return true;
    return false;
}

class AlarmSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { GetIniFile(SettingsPath()); }

    void TearDown() override
    {
        EndRun();
        ReleaseIniFile();
    }

    wxString SettingsPath() const { return settingsDir.File("SpO2.ini"); }

    // A run of the monitor as start-up makes it: the frame with the alarms
    // the settings file keeps (no sound output here), scanning for devices.
    void StartRun()
    {
        frame = new SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxDefaultSize,
                            wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
        frame->UseStoredAlarms(*GetIniFile(), [] { return std::unique_ptr<AlarmSoundOutput>(); });
        frame->SetSize(wxSize(800, 600));
        frame->Show(true);
        // What the start-up scan found is dropped, so the quick scans cannot
        // find the same device a second time.
        frame->Monitor().SetDetection(false);
        wxTheApp->ProcessPendingEvents();
        frame->Monitor().SetDetectionTiming(FastDetection());
        frame->Monitor().SetDetection(true);
    }

    // The run ends: the window goes, the settings object is saved and let
    // go, as at the program's exit.
    void EndRun()
    {
        if (!frame)
            return;
        frame->Monitor().SetDetection(false);
        frame->Destroy();
        WaitFor([] { return wxPendingDelete.empty(); }, 2000);
        frame = nullptr;
    }

    void ChooseMenuEntry(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    void LeftClick(const wxPoint& p)
    {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
        {
            wxMouseEvent event(type);
            event.SetPosition(p);
            event.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(event);
        }
    }

    bool IsLiveOn(int n, int port) const
    {
        return frame->Monitor().IsLive(n) && frame->Monitor().Port(n) == port;
    }

    TempDir settingsDir;
    PortDir ports;
    SimProcess sim;
    SPO2Frm* frame = nullptr;
};
} // namespace

// Limits set in the dialog (from the options menu) hold at once, are kept in
// the settings file, and the next run's sessions of that slot are judged
// against them: the alarms fire at the new SpO2 limit and at a pulse below
// the new low limit, levels the built-in limits never alarm at.
TEST_F(AlarmSettingsTest, DialogLimitsHoldAndAreInForceAfterARestart)
{
    StartRun();
    wxTEST_DIALOG(ChooseMenuEntry(ID_MENU_ALARM_SETTINGS), ExpectAlarmSettings([](AlarmSettingsDlg& dlg) {
                      EXPECT_EQ(SpinValue(dlg, "Spo2Low1"), DEFAULT_SPO2_LIMIT) << "the built-in limits first";
                      EXPECT_EQ(SpinValue(dlg, "PulseLow1"), 0);
                      EXPECT_EQ(SpinValue(dlg, "PulseHigh1"), DEFAULT_PULSE_LIMIT);
                      SetSpin(dlg, "Spo2Low1", 92);
                      SetSpin(dlg, "PulseLow1", 55);
                      SetSpin(dlg, "AlarmDelay", 0);
                      if (auto* volume = Find<wxSlider>(dlg, "AlarmVolume"))
                          volume->SetValue(60);
                      EXPECT_TRUE(dlg.LimitsConsistent());
                      return wxID_OK;
                  }));
    EXPECT_EQ(frame->Session(0).Limits().spo2Low, 92);
    EXPECT_EQ(frame->Session(0).Limits().pulseLow, 55);
    EXPECT_EQ(frame->Session(1).Limits(), AlarmLimits()) << "another slot's limits changed";
    EXPECT_EQ(frame->Slot(0).view->GetSpo2LimitText(), "< 92") << "not shown beside the numbers";
    EXPECT_EQ(frame->Slot(0).view->GetPulseLimitText(), wxString(L"55\u2013180"));
    EXPECT_EQ(frame->Alarms().Settings().volumePercent, 60);
    EndRun();
    ReleaseIniFile();

    {
        CIniFile kept(SettingsPath(), false);
        EXPECT_EQ(ReadDeviceLimits(kept, 0).spo2Low, 92) << "not kept in the settings file";
        EXPECT_EQ(ReadAlarmSettings(kept).delaySeconds, 0);
    }

    // The next run over the same settings file, a device at SpO2 91 and pulse 50.
    GetIniFile(SettingsPath());
    ASSERT_TRUE(StartSimOnPort(sim, 3, {"--spo2", "91", "--pulse", "50"}));
    StartRun();
    EXPECT_EQ(frame->Slot(0).view->GetSpo2LimitText(), "< 92");
    ASSERT_TRUE(WaitFor([&] { return IsLiveOn(0, 3); }, 8000)) << "the device was not found";
    const DeviceAlarms& alarms = frame->Session(0).Alarms();
    EXPECT_TRUE(WaitFor([&] { return alarms.IsActive(AlarmKind::Spo2Low) && alarms.IsActive(AlarmKind::PulseLow); },
                        6000))
        << "the kept limits are not in force";
    const CDeviceDisplay& view = *frame->Slot(0).view;
    EXPECT_TRUE(WaitFor([&] { return AlarmLinesHold(view, "SpO2 below 92 !") && AlarmLinesHold(view, "Pulse below 55 !"); },
                        4000));
    EXPECT_TRUE(WaitFor([&] { return frame->Alarms().Sounding() == AlarmPriority::Medium; }, 4000))
        << "the kept delay of 0 s is not in force";
}

// The presets fill every device's limits and decide whether the alarm box
// asks to take off the mask; the dialog opened by a click on a view's limits
// refuses a low pulse limit above the high one.
TEST_F(AlarmSettingsTest, PresetsSetTheLimitsAndTheTexts)
{
    ASSERT_TRUE(StartSimOnPort(sim, 4, {"--spo2", "65", "--pulse", "80"}));
    StartRun();
    ASSERT_TRUE(WaitFor([&] { return IsLiveOn(0, 4); }, 8000)) << "the device was not found";
    const CDeviceDisplay& view = *frame->Slot(0).view;
    ASSERT_TRUE(WaitFor([&] { return AlarmLinesHold(view, "SpO2 below 70 !"); }, 6000));
    EXPECT_FALSE(AlarmLinesHold(view, "Take off the mask until")) << "the mask without the training preset";

    wxTEST_DIALOG(ChooseMenuEntry(ID_MENU_ALARM_SETTINGS), ExpectAlarmSettings([](AlarmSettingsDlg& dlg) {
                      SetSpin(dlg, "Spo2Low3", 80);
                      ChoosePreset(dlg, AlarmPreset::HypoxicTraining);
                      EXPECT_EQ(SpinValue(dlg, "Spo2Low3"), 70) << "the preset sets every device";
                      return wxID_OK;
                  }));
    EXPECT_TRUE(WaitFor([&] { return AlarmLinesHold(view, "Take off the mask until"); }, 4000))
        << "no mask sentence under the training preset";

    // A click on the limits under the SpO2 label opens the dialog for that view.
    const wxRect spo2 = view.GetElementRect(VIEW_SPO2);
    const wxPoint onLimits = view.GetScreenRect().GetPosition() + spo2.GetPosition() + wxPoint(8, spo2.height / 6);
    bool opened = false;
    wxTEST_DIALOG((LeftClick(onLimits), WaitFor([&] { return opened; }, 3000)),
                  ExpectAlarmSettings([&](AlarmSettingsDlg& dlg) {
                      opened = true;
                      ChoosePreset(dlg, AlarmPreset::SleepClinical);
                      for (const char* n : {"1", "4"})
                      {
                          EXPECT_EQ(SpinValue(dlg, wxString("Spo2Low") + n), 88);
                          EXPECT_EQ(SpinValue(dlg, wxString("PulseLow") + n), 40);
                          EXPECT_EQ(SpinValue(dlg, wxString("PulseHigh") + n), 140);
                      }
                      SetSpin(dlg, "PulseLow2", 150);
                      EXPECT_FALSE(dlg.LimitsConsistent());
                      EXPECT_FALSE(dlg.FindWindow(wxID_OK)->IsEnabled()) << "a low limit above the high one taken";
                      EXPECT_TRUE(Find<wxStaticText>(dlg, "LimitProblem")->IsShown());
                      SetSpin(dlg, "PulseLow2", 40);
                      EXPECT_TRUE(dlg.FindWindow(wxID_OK)->IsEnabled());
                      return wxID_OK;
                  }));
    EXPECT_TRUE(opened) << "a click on the limits opened no dialog";
    EXPECT_TRUE(WaitFor([&] { return AlarmLinesHold(view, "SpO2 below 88 !") && view.GetAlarmLines().Count() == 2; },
                        4000))
        << "the sleep preset: the new limit, and no mask sentence";
    EXPECT_EQ(view.GetPulseLimitText(), wxString(L"40\u2013140"));
    EXPECT_EQ(frame->Alarms().Settings().preset, AlarmPreset::SleepClinical);
    EXPECT_EQ(ReadAlarmSettings(*GetIniFile()).preset, AlarmPreset::SleepClinical) << "the choice is not kept";
}
