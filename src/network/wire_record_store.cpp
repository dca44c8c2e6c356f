/*
 * Keeps records in fixed blocks of BLOCK slots, each created the first time one of its sequences
 * is stored, so only the ranges in use take memory; Get splits the sequence into block and offset
 * the same way Store does.
 */
#include "network/wire_record_store.h"

#include <algorithm>

bool WireRecordStore::Store(uint32_t sequence, const WireRecord& record)
{
    // Sequence 2500 goes to block 2, offset 452.
    const uint32_t index = sequence / BLOCK;
    auto it = m_blocks.find(index);
    if (it == m_blocks.end())
    {
        // Only a new block counts against MAX_BLOCKS; a store into an existing block always
        // succeeds and overwrites a duplicate.
        if (m_blocks.size() >= MAX_BLOCKS)
            return false;
        it = m_blocks.emplace(index, std::make_unique<Block>()).first;
    }
    it->second->records[sequence % BLOCK] = record;
    it->second->present[sequence % BLOCK] = true;
    m_end = std::max(m_end, sequence + 1);
    return true;
}

const WireRecord* WireRecordStore::Get(uint32_t sequence) const
{
    const auto it = m_blocks.find(sequence / BLOCK);
    if (it == m_blocks.end() || !it->second->present[sequence % BLOCK])
        return nullptr;
    return &it->second->records[sequence % BLOCK];
}

void WireRecordStore::Clear()
{
    m_blocks.clear();
    m_end = 0;
}
