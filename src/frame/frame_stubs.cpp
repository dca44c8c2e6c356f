// Operations whose real bodies arrive with the command bar and the device
// discovery; each is removed from here when its real body lands.
#include "frame/spo2_frm.h"

void SPO2Frm::BuildControls()
{
    SetTitle("SPO2 v0.92");
}

void SPO2Frm::SetSlotState(int n, SlotState s)
{
    slots[n]->state = s;
}
