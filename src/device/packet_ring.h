#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "device/oxi_packet.h"

constexpr int RING_CAPACITY = 7201;  // 2 h 0 min 1 s at one record a second

// The records of one device: the last decoded record ("current") and a ring
// of the newest RING_CAPACITY records, sampled at most once per calendar
// second. Record i counts from the oldest held record.
//
// Records are stored in the seconds their frames arrived in, as the caller
// says, or on the ring's own clock (tools and tests that read files or make
// frames up).
//
// Thread rules: no lock of its own. The owner touches it from one thread only
// (the GUI thread in the program). The clock is called from that thread too.
class CPacketRing
{
public:
    // Calendar time in whole seconds.
    using Clock = std::function<int64_t()>;

    CPacketRing();  // reads time()
    explicit CPacketRing(Clock clock);
    CPacketRing(const CPacketRing&) = delete;
    CPacketRing& operator=(const CPacketRing&) = delete;

    // False, changing nothing, when the frame is not synced; otherwise
    // decodes it into current and stores it if the clock's second has no
    // record yet.
    bool Decode(const uint8_t* frame5);
    // Decodes a synced frame into current and stores it if arrivalSecond,
    // the calendar second the frame arrived in, has no record yet. True when
    // it stored a record; a frame not synced changes nothing.
    bool Decode(const uint8_t* frame5, int64_t arrivalSecond);
    // Stores current, as measured, when second is other than that of the
    // last stored record; true when it stored.
    bool StoreOncePerSecond(int64_t second);
    // The same, in the clock's second.
    bool StoreOncePerSecond() { return StoreOncePerSecond(m_clock()); }

    const OxiPacket* Get(unsigned i) const;  // nullptr = none
    const OxiPacket* Latest() const;         // nullptr when empty
    bool IsValidAt(unsigned i) const { return IsValidReading(Get(i)); }
    bool IsLatestValid() const { return IsValidReading(Latest()); }
    bool IsCurrentValid() const { return IsValidReading(&m_current); }

    // Records stored since construction or Clear; keeps counting past capacity.
    unsigned Count() const { return m_count; }
    unsigned Capacity() const { return m_capacity; }
    // Records actually held: min(Count, Capacity).
    unsigned HeldCount() const { return m_count < m_capacity ? m_count : m_capacity; }

    // Forgets the held records; current keeps its bytes.
    void Clear();

    const OxiPacket& Current() const { return m_current; }
    int64_t LastStoreTime() const { return m_lastStoreTime; }

    // Raw view for writing the held records oldest first: the oldest is
    // Storage()[StartIndex()], the next ones follow modulo Capacity().
    unsigned StartIndex() const { return m_start; }
    const OxiPacket* Storage() const { return m_records.get(); }

private:
    Clock m_clock;
    OxiPacket m_current{};
    int64_t m_lastStoreTime = 0;
    std::unique_ptr<OxiPacket[]> m_records;
    unsigned m_capacity = RING_CAPACITY;
    unsigned m_count = 0;
    unsigned m_start = 0;
};
