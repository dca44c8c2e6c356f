/*
 * Tracks which record sequence numbers of the latest session have arrived, as the next expected
 * number plus a map of missing ranges. Take gives each batch a verdict. A batch at or past the
 * next number extends the session and records any skipped range as a gap. An earlier batch is cut
 * out of the gaps by Remove, and comparing MissingCount before and after tells a fill from a
 * duplicate.
 */
#include "network/sequence_tracker.h"

SequenceTracker::Verdict SequenceTracker::Take(uint64_t session, uint32_t first, uint32_t count)
{
    // Written as count > MAX_SEQUENCE - first so that first + count cannot overflow.
    if (count == 0 || first > MAX_SEQUENCE || count > MAX_SEQUENCE - first)
        return Verdict::Refused;
    if (!m_started || session > m_session)
    {
        m_started = true;
        m_session = session;
        m_next = 0;
        m_gaps.clear();
    }
    else if (session < m_session)
        return Verdict::Refused;
    const uint32_t last = first + count - 1;
    if (first >= m_next)
    {
        if (first > m_next)
        {
            // Example: next 10, batch first 15 count 3 gives gap [10, 14] and next 18.
            m_gaps[m_next] = first - 1;
            while (m_gaps.size() > MAX_GAPS)
                m_gaps.erase(m_gaps.begin());
        }
        m_next = last + 1;
        return Verdict::New;
    }
    const uint32_t missingBefore = MissingCount();
    // Only the part below m_next can fill gaps; any part above it is new and moves m_next.
    Remove(first, last < m_next ? last : m_next - 1);
    if (last >= m_next)
        m_next = last + 1;
    return MissingCount() < missingBefore ? Verdict::Filled : Verdict::Duplicate;
}

void SequenceTracker::Remove(uint32_t first, uint32_t last)
{
    // Steps back one entry so a gap that starts before first but reaches into the range is also
    // cut.
    auto it = m_gaps.upper_bound(first);
    if (it != m_gaps.begin())
        --it;
    while (it != m_gaps.end() && it->first <= last)
    {
        const uint32_t gapFirst = it->first;
        const uint32_t gapLast = it->second;
        if (gapLast < first)
        {
            ++it;
            continue;
        }
        it = m_gaps.erase(it);
        if (gapFirst < first)
            m_gaps[gapFirst] = first - 1;
        if (gapLast > last)
            it = m_gaps.emplace(last + 1, gapLast).first;
    }
}

std::vector<std::pair<uint32_t, uint32_t>> SequenceTracker::Gaps() const
{
    return {m_gaps.begin(), m_gaps.end()};
}

uint32_t SequenceTracker::MissingCount() const
{
    uint32_t n = 0;
    for (const auto& g : m_gaps)
        n += g.second - g.first + 1;
    return n;
}
