/*
 * Converts binary record and wave batches to and from the layout in wire_records.h. Encoders write
 * the 16-byte header and then fixed-size entries. Decoders run CheckHeader, which ties the payload
 * size to the count, then read fields at fixed offsets and check each entry's values. They build a
 * local batch that reaches *out only when nothing is refused. The Put helpers and GetLE agree on
 * byte order: least significant byte first.
 */
#include "network/wire_records.h"

namespace
{
void PutU16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutU64(std::string& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The loop walks from the highest byte down, so p[0] lands lowest: bytes 0x34 0x12 give 0x1234.
uint64_t GetLE(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Offsets follow the layout: version at 0, kind at 1, count at 2, session at 4, first sequence at
// 12.
std::string Header(WireKind kind, size_t count, uint64_t session, uint32_t first)
{
    std::string out;
    out += static_cast<char>(WIRE_VERSION);
    out += static_cast<char>(kind);
    PutU16(out, static_cast<uint16_t>(count));
    PutU64(out, session);
    PutU32(out, first);
    return out;
}

// Checks the header and that the payload holds exactly count entries of
// entryBytes; *count is set.
WireRefusal CheckHeader(const uint8_t* p, size_t size, WireKind expected, size_t entryBytes, size_t maxCount,
                        size_t* count)
{
    // The size is checked before p[0] is read, so a payload shorter than the header is never
    // indexed.
    if (size < WIRE_HEADER_BYTES)
        return WireRefusal::Size;
    if (p[0] != WIRE_VERSION)
        return WireRefusal::Version;
    if (p[1] != static_cast<uint8_t>(expected))
        return WireRefusal::Kind;
    *count = static_cast<size_t>(GetLE(p + 2, 2));
    // Zero entries is refused, and the size must match exactly: three records need 16 + 3 * 9 = 43
    // bytes, so 42 or 44 is refused.
    if (*count == 0 || *count > maxCount || size != WIRE_HEADER_BYTES + *count * entryBytes)
        return WireRefusal::Size;
    return WireRefusal::None;
}

// A record as the device layer makes it: only the flag bits it defines, and
// the wave and SpO2 as they came in a synced frame (the bar level fills the
// high bits of its byte).
bool IsPlausibleRecord(const OxiPacket& r)
{
    return (r.bytes[0] & ~0x1F) == 0 && r.bytes[2] < 0x80 && r.bytes[4] < 0x80;
}
} // namespace

std::string EncodeRecords(WireKind kind, const RecordBatch& batch)
{
    std::string out = Header(kind, batch.records.size(), batch.session, batch.firstSequence);
    for (const WireRecord& r : batch.records)
    {
        PutU32(out, r.offsetSeconds);
        out.append(reinterpret_cast<const char*>(r.record.bytes), FRAME_SIZE);
    }
    return out;
}

std::string EncodeWave(const WaveBatch& batch)
{
    std::string out = Header(WireKind::Wave, batch.samples.size(), batch.session, batch.firstSequence);
    for (const WireWaveSample& s : batch.samples)
    {
        out += static_cast<char>(s.wave);
        out += static_cast<char>(s.flags);
    }
    return out;
}

WireRefusal DecodeRecords(const void* data, size_t size, WireKind expected, RecordBatch* out)
{
    const auto* p = static_cast<const uint8_t*>(data);
    // Any other expected kind is refused before the payload is read.
    if (expected != WireKind::Records && expected != WireKind::Latest)
        return WireRefusal::Kind;
    size_t count = 0;
    // A latest message holds exactly one record, since a count of zero is refused as well.
    const size_t maxCount = expected == WireKind::Latest ? 1 : WIRE_MAX_RECORDS;
    const WireRefusal header = CheckHeader(p, size, expected, WIRE_RECORD_BYTES, maxCount, &count);
    if (header != WireRefusal::None)
        return header;
    RecordBatch batch;
    batch.session = GetLE(p + 4, 8);
    batch.firstSequence = static_cast<uint32_t>(GetLE(p + 12, 4));
    // The last entry's sequence, first + count - 1, must fit in 32 bits: with 600 records, first
    // may be at most UINT32_MAX - 600.
    if (batch.firstSequence > UINT32_MAX - count)
        return WireRefusal::Value;
    batch.records.resize(count);
    const uint8_t* e = p + WIRE_HEADER_BYTES;
    uint32_t previous = 0;
    for (size_t i = 0; i < count; ++i, e += WIRE_RECORD_BYTES)
    {
        WireRecord& r = batch.records[i];
        r.offsetSeconds = static_cast<uint32_t>(GetLE(e, 4));
        for (int b = 0; b < FRAME_SIZE; ++b)
            r.record.bytes[b] = e[4 + b];
        // One record per second: the seconds of a batch strictly increase.
        if (!IsPlausibleRecord(r.record) || (i > 0 && r.offsetSeconds <= previous))
            return WireRefusal::Value;
        previous = r.offsetSeconds;
    }
    *out = std::move(batch);
    return WireRefusal::None;
}

WireRefusal DecodeWave(const void* data, size_t size, WaveBatch* out)
{
    const auto* p = static_cast<const uint8_t*>(data);
    size_t count = 0;
    const WireRefusal header = CheckHeader(p, size, WireKind::Wave, WIRE_WAVE_BYTES, WIRE_MAX_WAVE, &count);
    if (header != WireRefusal::None)
        return header;
    WaveBatch batch;
    batch.session = GetLE(p + 4, 8);
    batch.firstSequence = static_cast<uint32_t>(GetLE(p + 12, 4));
    batch.samples.resize(count);
    const uint8_t* e = p + WIRE_HEADER_BYTES;
    for (size_t i = 0; i < count; ++i, e += WIRE_WAVE_BYTES)
    {
        // Same rules as the records: the wave sample stays within 0..127 and the flag byte uses
        // only its low five bits.
        if (e[0] >= 0x80 || (e[1] & ~0x1F) != 0)
            return WireRefusal::Value;
        batch.samples[i] = WireWaveSample{e[0], e[1]};
    }
    *out = std::move(batch);
    return WireRefusal::None;
}
