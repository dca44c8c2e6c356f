/*
 * Ties the main window to its SessionBroadcast. The constructor starts a 100 ms timer. Started,
 * Frame and Ended pass the slot's session through as the frame reports it. Each Tick hands the
 * broadcast the live sessions, sets two notices, and logs alarms newly left unconfirmed.
 * UseNetwork creates the link and announces slots that are already live.
 */
#include "frame/monitor_network.h"

#include <ctime>

#include <wx/log.h>

#include "frame/spo2_frm.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_CENTRAL_LINK_LOST = 10301;
constexpr int TEXT_ALARM_NOT_AT_CENTRAL = 10321;
constexpr int TICK_MS = 100;
} // namespace

MonitorNetwork::MonitorNetwork(SPO2Frm& frame, std::unique_ptr<NetworkLink> link)
    : m_frame(frame), m_broadcast(std::move(link), [&frame] { return &frame.Alarms(); })
{
    Start(TICK_MS);
}

MonitorNetwork::~MonitorNetwork()
{
    // The timer stops first, so no Tick runs against a closed broadcast.
    Stop();
    m_broadcast.Close(std::time(nullptr));
}

void MonitorNetwork::Started(int slot, int port) { m_broadcast.Started(slot, port, m_frame.Session(slot)); }

void MonitorNetwork::Frame(int slot, bool recordStored) { m_broadcast.Frame(slot, m_frame.Session(slot), recordStored); }

void MonitorNetwork::Ended(int slot) { m_broadcast.Ended(slot); }

void MonitorNetwork::Tick()
{
    std::array<const DeviceSession*, SLOT_COUNT> live{};
    // Slots without a live session pass nullptr.
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        live[slot] = m_frame.Monitor().IsLive(slot) ? &m_frame.Session(slot) : nullptr;
    m_broadcast.Tick(live);
    // SetNotice repaints only when a line changes.
    m_frame.SetNotice(NOTICE_CENTRAL_LINK, m_broadcast.IsLinkLost() ? wxString(LangText(TEXT_CENTRAL_LINK_LOST)) : "");
    m_frame.SetNotice(NOTICE_ALARM_NOT_AT_CENTRAL,
                      m_broadcast.HasUnconfirmed() ? wxString(LangText(TEXT_ALARM_NOT_AT_CENTRAL)) : "");
    // Each alarm newly found unconfirmed is logged once, with its kind and the slot's port.
    for (const AlarmSnapshotEntry& a : m_broadcast.TakeNewlyUnconfirmed())
        wxLogWarning("%s: %s, COM%d", wxString(LangText(TEXT_ALARM_NOT_AT_CENTRAL)), wxString::FromUTF8(a.alarm.kind),
                     m_frame.Monitor().Port(a.slot));
}

void SPO2Frm::UseNetwork(std::unique_ptr<NetworkLink> link)
{
    network = std::make_unique<MonitorNetwork>(*this, std::move(link));
    // Sessions that run already go out from now on.
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        if (monitor->IsLive(slot))
            network->Started(slot, monitor->Port(slot));
}
