#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "network/wire_records.h"

// The records of one device session by sequence number, kept in blocks so
// that a gap costs nothing and a record can come late: what a central
// received, and what a monitor can send again.
//
// Thread rules: plain state of one owner.
class WireRecordStore
{
public:
    static constexpr uint32_t BLOCK = 1024;
    // About 23 days of records: beyond that a session is refused.
    static constexpr size_t MAX_BLOCKS = 2048;

    // False (nothing stored) when the records would need more blocks than allowed.
    bool Store(uint32_t sequence, const WireRecord& record);
    const WireRecord* Get(uint32_t sequence) const;
    // One past the highest sequence number stored.
    uint32_t End() const { return m_end; }
    void Clear();

private:
    struct Block
    {
        std::array<WireRecord, BLOCK> records{};
        std::array<bool, BLOCK> present{};
    };
    std::map<uint32_t, std::unique_ptr<Block>> m_blocks;
    uint32_t m_end = 0;
};
