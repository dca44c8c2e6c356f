#pragma once

#include <memory>

#include <wx/timer.h>

#include "frame/session_broadcast.h"

class SPO2Frm;

// The main window's link to its site: sends the sessions of its slots as
// the window shows them, carries out a central's alarm requests on the
// window's alarm center, and says in the notice area while the link is
// lost and while an alarm has not reached the central station. The frame
// calls Started, Frame and Ended from its device monitor observer; a timer
// of its own does the rest, so a lost broker never touches monitoring.
//
// Thread rules: GUI thread only.
class MonitorNetwork : private wxTimer
{
public:
    MonitorNetwork(SPO2Frm& frame, std::unique_ptr<NetworkLink> link);
    ~MonitorNetwork() override;
    MonitorNetwork(const MonitorNetwork&) = delete;
    MonitorNetwork& operator=(const MonitorNetwork&) = delete;

    void Started(int slot, int port);
    void Frame(int slot, bool recordStored);
    void Ended(int slot);
    // What the timer does.
    void Tick();

private:
    void Notify() override { Tick(); }

    SPO2Frm& m_frame;
    SessionBroadcast m_broadcast;
};
