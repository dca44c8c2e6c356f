#include "frame/spo2_frm.h"

#include <wx/icon.h>
#include <wx/msgdlg.h>

#include "resources/images.h"
#include "settings/ui_texts.h"

wxBEGIN_EVENT_TABLE(SPO2Frm, wxFrame)
    EVT_CLOSE(SPO2Frm::OnClose)
    EVT_COMMAND(1, EVT_SERIAL_BYTES, SPO2Frm::OnSerialBytes)
    EVT_COMMAND(1, EVT_SLOT_BYTES_READY, SPO2Frm::OnSlotBytesReady)
    EVT_COMMAND(1, EVT_DEVICE_CONTROL, SPO2Frm::OnDeviceControl)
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
    for (wxPoint& p : mousePos)
        p = wxPoint(-1, -1);

    SetOwnBackgroundColour(wxColour(160, 160, 160));
    BuildControls();
    SetIcon(ResourceIcon("I0"));
    SetDetection(true);
}

SPO2Frm::~SPO2Frm()
{
    for (auto& slot : slots)
    {
        slot->reader.reset();
        slot->lock.reset();
        slot->ring.reset();
        slot->rxBuffer.reset();
        slot->view.reset();
    }
}

void SPO2Frm::SetDetection(bool on)
{
    if (on)
        StartDetection();
    else
        StopDetection();
    detectionEnabled = on;
}

void SPO2Frm::OnClose(wxCloseEvent&)
{
    SetDetection(false);

    bool busy = false;
    for (const auto& slot : slots)
        busy = busy || slot->state != SlotState::Idle;
    if (!busy)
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
    for (int i = 0; i < slotCount; ++i)
    {
        if (slots[i]->state != SlotState::Idle)
            CloseSlot(i);
    }
    Destroy();
}
