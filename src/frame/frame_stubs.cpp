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

void SPO2Frm::StartDetection()
{
}

void SPO2Frm::StopDetection()
{
}

void SPO2Frm::CloseSlot(int n)
{
    slots[n]->reader.reset();
    SaveSessionFiles(n);
    slots[n]->ring->Clear();
    slots[n]->view->Reset();
    slots[n]->person.Clear();
    slots[n]->fileName = "";
    SetSlotState(n, SlotState::Idle);
}
