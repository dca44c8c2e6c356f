/*
 * Builds the alarm settings dialog from sizers: a preset choice, a table with one row of limit
 * spins per slot, a delay, sound and volume grid, a red problem line, and OK and Cancel. Picking a
 * preset overwrites every slot's limits. Each edit of a pulse spin runs CheckLimits, which reads
 * all controls back through GetChoices and enables OK only while LimitsConsistent holds.
 * GetChoices is also what the caller reads after OK.
 */
#include "frame/alarm_settings_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_TITLE = 10383;
constexpr int TEXT_PRESET = 10384;
constexpr int TEXT_PRESET_FIRST = 10385; // Defaults, Hypoxic training, Sleep / clinical
constexpr int TEXT_DEVICE = 10388;
constexpr int TEXT_SPO2_BELOW = 10389;
constexpr int TEXT_PULSE_BELOW = 10390;
constexpr int TEXT_PULSE_ABOVE = 10391;
constexpr int TEXT_DELAY = 10392;
constexpr int TEXT_SOUND = 10393;
constexpr int TEXT_VOLUME = 10394;
constexpr int TEXT_LIMIT_PROBLEM = 10395;
constexpr int TEXT_OK = 10004;
constexpr int TEXT_CANCEL = 10005;

// The levels a limit can be set to here: the SpO2 axis of the live chart
// starts at 50; a low pulse of 1..35 is raised to the lowest that can alarm.
constexpr int SPO2_LOW_MIN = 50;
constexpr int SPO2_LOW_MAX = 100;
constexpr int PULSE_HIGH_MIN = 30;

constexpr int BORDER = 6;

// The name is the window name that tests look controls up by.
wxSpinCtrl* MakeSpin(wxWindow* parent, const wxString& name, int min, int max, int value)
{
    auto* spin = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, min, max, value, name);
    return spin;
}
} // namespace

AlarmSettingsDlg::AlarmSettingsDlg(wxWindow* parent, const AlarmChoices& current, int device, int fontSize)
    : wxDialog(parent, wxID_ANY, LangText(TEXT_TITLE), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    // Only a positive size sets a font; otherwise the toolkit's stays.
    if (fontSize > 0)
        SetFont(wxFontInfo(fontSize).Family(wxFONTFAMILY_SWISS));
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* presetRow = new wxBoxSizer(wxHORIZONTAL);
    presetRow->Add(new wxStaticText(this, wxID_ANY, LangText(TEXT_PRESET)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                   BORDER);
    m_preset = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                            "AlarmPreset");
    // Entries are appended in preset order, so a selection index is the AlarmPreset value cast to
    // int. OnPreset and GetChoices both rely on that.
    for (int p = 0; p < ALARM_PRESET_COUNT; ++p)
        m_preset->Append(LangText(TEXT_PRESET_FIRST + p));
    m_preset->SetSelection(static_cast<int>(current.settings.preset));
    presetRow->Add(m_preset, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(presetRow, 0, wxEXPAND | wxALL, BORDER);

    // Four columns, so the four header labels fill the first row and each slot's label and three
    // spins fill one row.
    auto* table = new wxFlexGridSizer(4, BORDER, 2 * BORDER);
    for (int id : {TEXT_DEVICE, TEXT_SPO2_BELOW, TEXT_PULSE_BELOW, TEXT_PULSE_ABOVE})
        table->Add(new wxStaticText(this, wxID_ANY, LangText(id)), 0, wxALIGN_CENTER_VERTICAL);
    for (int n = 0; n < SLOT_COUNT; ++n)
    {
        const wxString number = wxString::Format("%d", n + 1);
        // Slots are numbered from 1 on screen, and the focused device's label is bold.
        auto* label = new wxStaticText(this, wxID_ANY, "< " + number + " >");
        if (n == device)
            label->SetFont(label->GetFont().Bold());
        table->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        m_spo2Low[n] = MakeSpin(this, "Spo2Low" + number, SPO2_LOW_MIN, SPO2_LOW_MAX, SPO2_LOW_MIN);
        // Pulse low runs from 0 to MAX_PULSE_LIMIT - 1, one below the highest pulse-high value.
        m_pulseLow[n] = MakeSpin(this, "PulseLow" + number, 0, MAX_PULSE_LIMIT - 1, 0);
        m_pulseHigh[n] = MakeSpin(this, "PulseHigh" + number, PULSE_HIGH_MIN, MAX_PULSE_LIMIT, PULSE_HIGH_MIN);
        table->Add(m_spo2Low[n], 0, wxEXPAND);
        table->Add(m_pulseLow[n], 0, wxEXPAND);
        table->Add(m_pulseHigh[n], 0, wxEXPAND);
        FillLimits(n, current.limits[n]);
    }
    top->Add(table, 0, wxEXPAND | wxALL, BORDER);

    // Two columns: the delay label and spin, an empty cell before the sound checkbox, then the
    // volume label and slider. Column 1 grows so the slider widens.
    auto* soundGrid = new wxFlexGridSizer(2, BORDER, 2 * BORDER);
    soundGrid->AddGrowableCol(1);
    soundGrid->Add(new wxStaticText(this, wxID_ANY, LangText(TEXT_DELAY)), 0, wxALIGN_CENTER_VERTICAL);
    m_delay = MakeSpin(this, "AlarmDelay", 0, ALARM_DELAY_MAX, current.settings.delaySeconds);
    soundGrid->Add(m_delay, 0);
    soundGrid->AddSpacer(0);
    m_sound = new wxCheckBox(this, wxID_ANY, LangText(TEXT_SOUND), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "AlarmSound");
    m_sound->SetValue(current.settings.sound);
    soundGrid->Add(m_sound, 0);
    soundGrid->Add(new wxStaticText(this, wxID_ANY, LangText(TEXT_VOLUME)), 0, wxALIGN_CENTER_VERTICAL);
    m_volume = new wxSlider(this, wxID_ANY, current.settings.volumePercent, ALARM_VOLUME_MIN, ALARM_VOLUME_MAX,
                            wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL | wxSL_LABELS, wxDefaultValidator,
                            "AlarmVolume");
    soundGrid->Add(m_volume, 1, wxEXPAND);
    top->Add(soundGrid, 0, wxEXPAND | wxALL, BORDER);

    m_problem = new wxStaticText(this, wxID_ANY, LangText(TEXT_LIMIT_PROBLEM), wxDefaultPosition, wxDefaultSize, 0,
                                 "LimitProblem");
    m_problem->SetForegroundColour(*wxRED);
    top->Add(m_problem, 0, wxLEFT | wxRIGHT, BORDER);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    m_ok = new wxButton(this, wxID_OK, LangText(TEXT_OK));
    buttons->Add(m_ok, 0, wxRIGHT, BORDER);
    buttons->Add(new wxButton(this, wxID_CANCEL, LangText(TEXT_CANCEL)), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, BORDER);
    // Fitted while the problem line is still shown, so the dialog keeps room for it when
    // CheckLimits hides it.
    SetSizerAndFit(top);

    m_preset->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPreset(); });
    auto check = [this](wxEvent& event) {
        // Skip lets the spin's own handling go on as well.
        event.Skip();
        CheckLimits();
    };
    // Only pulse spins are watched, since the consistency rule involves only pulse low and pulse
    // high.
    for (int n = 0; n < SLOT_COUNT; ++n)
        for (wxSpinCtrl* spin : {m_pulseLow[n], m_pulseHigh[n]})
        {
            spin->Bind(wxEVT_SPINCTRL, check);
            spin->Bind(wxEVT_TEXT, check);
        }
    // Run once so OK starts disabled and the line shows when the stored limits already clash.
    CheckLimits();
    if (device >= 0 && device < SLOT_COUNT)
        m_spo2Low[device]->SetFocus();
    CentreOnParent();
}

void AlarmSettingsDlg::FillLimits(int n, const AlarmLimits& limits)
{
    m_spo2Low[n]->SetValue(limits.spo2Low);
    m_pulseLow[n]->SetValue(limits.pulseLow);
    m_pulseHigh[n]->SetValue(limits.pulseHigh);
}

void AlarmSettingsDlg::OnPreset()
{
    const int p = m_preset->GetSelection();
    // No selection, wxNOT_FOUND, changes nothing.
    if (p < 0 || p >= ALARM_PRESET_COUNT)
        return;
    // The same preset limits go to every slot, and each slot can still be edited on its own
    // afterwards.
    const AlarmLimits limits = PresetLimits(static_cast<AlarmPreset>(p));
    for (int n = 0; n < SLOT_COUNT; ++n)
        FillLimits(n, limits);
    CheckLimits();
}

bool AlarmSettingsDlg::LimitsConsistent() const
{
    // Checks the limits exactly as GetChoices builds them, the same values OK would hand over.
    // Example: low 120 with high 120 fails.
    for (const AlarmLimits& limits : GetChoices().limits)
        if (limits.HasPulseLow() && limits.pulseLow >= limits.pulseHigh)
            return false;
    return true;
}

void AlarmSettingsDlg::CheckLimits()
{
    const bool consistent = LimitsConsistent();
    m_ok->Enable(consistent);
    m_problem->Show(!consistent);
    // Showing or hiding the problem line changes the sizer's space, so the layout is redone.
    Layout();
}

AlarmChoices AlarmSettingsDlg::GetChoices() const
{
    AlarmChoices choices;
    const int p = m_preset->GetSelection();
    // An invalid selection leaves the preset of a default AlarmSettings.
    if (p >= 0 && p < ALARM_PRESET_COUNT)
        choices.settings.preset = static_cast<AlarmPreset>(p);
    choices.settings.delaySeconds = m_delay->GetValue();
    choices.settings.sound = m_sound->GetValue();
    choices.settings.volumePercent = m_volume->GetValue();
    for (int n = 0; n < SLOT_COUNT; ++n)
    {
        choices.limits[n].SetSpo2Low(m_spo2Low[n]->GetValue());
        choices.limits[n].SetPulseHigh(m_pulseHigh[n]->GetValue());
        choices.limits[n].SetPulseLow(m_pulseLow[n]->GetValue());
    }
    return choices;
}
