/*
 * Keeps the last decoded record and a ring of the newest RING_CAPACITY records, stored at most
 * once per second; once full, each store overwrites the oldest and advances the start that Get
 * counts from.
 */
#include "device/packet_ring.h"

#include <ctime>
#include <utility>

namespace
{
int64_t SystemSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}
} // namespace

CPacketRing::CPacketRing() : CPacketRing(Clock(SystemSeconds))
{
}

// An empty clock falls back to time(); seeding the last store time with now means nothing is
// stored within the construction second.
CPacketRing::CPacketRing(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(SystemSeconds)),
      m_lastStoreTime(m_clock()),
      m_records(new OxiPacket[RING_CAPACITY]())
{
}

bool CPacketRing::Decode(const uint8_t* frame5)
{
    if (!IsFrameSynced(frame5))
        return false;
    m_current = DecodeFrame(frame5);
    StoreOncePerSecond();
    return true;
}

bool CPacketRing::Decode(const uint8_t* frame5, int64_t arrivalSecond)
{
    if (!IsFrameSynced(frame5))
        return false;
    m_current = DecodeFrame(frame5);
    return StoreOncePerSecond(arrivalSecond);
}

bool CPacketRing::StoreOncePerSecond(int64_t now)
{
    // A clock set back must not stop recording until it catches up again, so
    // any other second counts as a new one.
    if (now == m_lastStoreTime)
        return false;
    m_lastStoreTime = now;
    if (m_count < m_capacity)
    {
        m_records[m_count] = m_current;
    }
    else
    {
        // Full ring: with start 0 the record replaces slot 0 and start becomes 1.
        m_records[m_start] = m_current;
        m_start = (m_start + 1) % m_capacity;
    }
    ++m_count;
    return true;
}

const OxiPacket* CPacketRing::Get(unsigned i) const
{
    if (i >= m_capacity || i >= m_count)
        return nullptr;
    return &m_records[(m_start + i) % m_capacity];
}

const OxiPacket* CPacketRing::Latest() const
{
    if (m_count == 0)
        return nullptr;
    return Get(HeldCount() - 1);
}

void CPacketRing::Clear()
{
    m_count = 0;
    m_start = 0;
    // Re-seeded from the clock, so the clearing second gets no record.
    m_lastStoreTime = m_clock();
}
