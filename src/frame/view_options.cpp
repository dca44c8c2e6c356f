// How the main frame lays out its views: the large-numbers layout.
#include "frame/spo2_frm.h"
#include "settings/ini_file.h"
#include "settings/window_settings.h"

void SPO2Frm::SetLargeNumbers(bool on)
{
    largeNumbers = on;
    for (auto& slot : slots)
        slot->view->SetLargeNumbers(on);
    bar->ShowLargeNumbers(on);
    Refresh(false);
}

void SPO2Frm::ToggleLargeNumbers()
{
    SetLargeNumbers(!largeNumbers);
    StoreLargeNumbers(*GetIniFile(), largeNumbers);
}
