#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// The record sequence numbers a central has received of one device: which
// batches are new, which fill a gap, which it has already, and which cannot
// be right. A new session starts again from sequence 0, so a central that
// joins late sees the records before its first batch as missing and asks for
// them.
//
// Thread rules: plain state of one owner.
class SequenceTracker
{
public:
    enum class Verdict
    {
        New,        // continues the session (possibly after a gap)
        Filled,     // fills a gap, wholly or in part
        Duplicate,  // nothing in it was missing
        Refused,    // an older session, or a jump no session can make
    };

    // A session holds at most this many records (about 155 days).
    static constexpr uint32_t MAX_SEQUENCE = 13421640;
    // Gaps beyond this many are not tracked one by one: the oldest go.
    static constexpr size_t MAX_GAPS = 1024;

    Verdict Take(uint64_t session, uint32_t first, uint32_t count);

    uint64_t Session() const { return m_session; }
    // The next sequence number expected.
    uint32_t Next() const { return m_next; }
    // The gaps, oldest first: [first, last] inclusive.
    std::vector<std::pair<uint32_t, uint32_t>> Gaps() const;
    uint32_t MissingCount() const;

private:
    void Remove(uint32_t first, uint32_t last);

    uint64_t m_session = 0;
    bool m_started = false;
    uint32_t m_next = 0;
    // first -> last of each gap.
    std::map<uint32_t, uint32_t> m_gaps;
};
