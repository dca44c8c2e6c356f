#pragma once

#include <array>

#include <wx/dialog.h>

#include "alarm/alarm_limits.h"
#include "alarm/alarm_settings.h"
#include "device/device_monitor.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;

// What the alarm settings dialog edits: the settings of all alarms and the
// limits of each device slot.
struct AlarmChoices
{
    AlarmSettings settings;
    std::array<AlarmLimits, SLOT_COUNT> limits;
};

// The alarm settings: a preset, the limits of the four devices in a table
// (SpO2 below, pulse below with 0 for none, pulse above), the alarm delay,
// sound on or off and its volume. Picking a preset fills every device's
// limits with the preset's; they may then be changed one by one. OK stays
// disabled, with a line saying why, while a device's low pulse limit is not
// below its high one.
//
// The controls carry names, for the tests: "AlarmPreset", "Spo2Low1",
// "PulseLow1", "PulseHigh1" (to 4), "AlarmDelay", "AlarmSound",
// "AlarmVolume", "LimitProblem".
//
// Thread rules: GUI thread only.
class AlarmSettingsDlg : public wxDialog
{
public:
    // device: the slot whose row has the focus; fontSize 0: the toolkit's.
    AlarmSettingsDlg(wxWindow* parent, const AlarmChoices& current, int device, int fontSize = 0);

    // What the controls show now.
    AlarmChoices GetChoices() const;
    // Whether the limits shown can be taken (OK enabled).
    bool LimitsConsistent() const;

private:
    void FillLimits(int device, const AlarmLimits& limits);
    void OnPreset();
    void CheckLimits();

    wxChoice* m_preset = nullptr;
    std::array<wxSpinCtrl*, SLOT_COUNT> m_spo2Low{};
    std::array<wxSpinCtrl*, SLOT_COUNT> m_pulseLow{};
    std::array<wxSpinCtrl*, SLOT_COUNT> m_pulseHigh{};
    wxSpinCtrl* m_delay = nullptr;
    wxCheckBox* m_sound = nullptr;
    wxSlider* m_volume = nullptr;
    wxStaticText* m_problem = nullptr;
    wxButton* m_ok = nullptr;
};
