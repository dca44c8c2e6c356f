// The alarm settings of the main frame: the dialog, and its choices carried
// to the sessions, the views, the alarm center and the settings file.
#include "alarm/alarm_settings.h"
#include "alarm/alarm_sound.h"
#include "frame/alarm_settings_dlg.h"
#include "frame/area_refresh.h"
#include "frame/spo2_frm.h"
#include "settings/ini_file.h"

void SPO2Frm::UseStoredAlarms(const CIniFile& ini,
                              const std::function<std::unique_ptr<AlarmSoundOutput>()>& makeSound)
{
    // Sound only when the settings want it: then the sound server is looked
    // for (and its absence shown in the bar).
    const AlarmSettings settings = ReadAlarmSettings(ini);
    UseAlarms(std::make_unique<AlarmCenter>(SLOT_COUNT, MachineAlarmClock(), settings,
                                            settings.sound && makeSound ? makeSound() : nullptr));
    for (int n = 0; n < SLOT_COUNT; ++n)
        UseAlarmLimits(n, ReadDeviceLimits(ini, n));
}

void SPO2Frm::UseAlarmLimits(int n, const AlarmLimits& limits)
{
    if (n < 0 || n >= SLOT_COUNT)
        return;
    Session(n).SetLimits(limits);
    CDeviceDisplay& view = *Slot(n).view;
    view.SetAlarmLimits(limits);
    const wxRect area = view.PaintOnCanvas(true, true);
    if (!area.IsEmpty())
        RefreshArea(*this, area);
}

void SPO2Frm::OpenAlarmSettings(int n)
{
    AlarmChoices current;
    current.settings = alarms->Settings();
    for (int i = 0; i < SLOT_COUNT; ++i)
        current.limits[i] = Session(i).Limits();
    AlarmSettingsDlg dlg(this, current, n, setup.dialogFontSize);
    if (dlg.ShowModal() != wxID_OK)
        return;
    const AlarmChoices chosen = dlg.GetChoices();

    // Sound that was off at start has no output yet: the sound server is
    // looked for now.
    if (chosen.settings.sound && !current.settings.sound && !alarms->HasSoundOutput())
        alarms->UseSoundOutput(MakeAlarmSoundOutput());
    alarms->ChangeSettings(chosen.settings);
    CIniFile& ini = *GetIniFile();
    WriteAlarmSettings(ini, chosen.settings);
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        Slot(i).view->SetMaskAdvice(PresetAsksToTakeOffMask(chosen.settings.preset));
        UseAlarmLimits(i, chosen.limits[i]);
        WriteDeviceLimits(ini, i, chosen.limits[i]);
    }
    // Kept at once: an unattended monitor may be switched off rather than closed.
    ini.Save();
    UpdateAudioControls();
}
