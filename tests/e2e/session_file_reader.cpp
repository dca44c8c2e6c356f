/*
 * Reads a saved session's binary .spo file and its .csv table straight from their bytes.
 * ReadSessionFile takes little-endian integers and zero-padded UTF-16LE text from fixed header
 * offsets, then splits the rest into 5-byte records. ReadTableFile splits on CR LF.
 */
#include "session_file_reader.h"

#include <wx/string.h>

#include "test_support.h"

namespace
{
constexpr size_t HEADER_SIZE = 664;
constexpr size_t RECORD_SIZE = 5;

int32_t Int32At(const std::string& b, size_t offset)
{
    uint32_t v = 0;
    // Little-endian: bytes 98 02 00 00 build 0x00000298, which is 664.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[offset + static_cast<size_t>(i)]);
    return static_cast<int32_t>(v);
}

// A zero-padded field of UTF-16LE units.
std::string TextAt(const std::string& b, size_t offset, size_t units)
{
    std::u16string text;
    for (size_t i = 0; i < units; ++i)
    {
        const char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(b[offset + 2 * i]) |
                                                    static_cast<uint8_t>(b[offset + 2 * i + 1]) << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    // The collected units are handed to wxString as UTF-16LE bytes and returned as UTF-8.
    return wxString(reinterpret_cast<const char*>(text.data()), wxMBConvUTF16LE(), text.size() * 2)
        .utf8_string();
}
} // namespace

SavedSession ReadSessionFile(const std::string& path)
{
    SavedSession s;
    const std::string b = ReadFileBytes(path);
    // A short read returns the defaults, with ok still false.
    if (b.size() < HEADER_SIZE)
        return s;
    s.headerSize = Int32At(b, 0);
    s.recordCount = static_cast<uint32_t>(Int32At(b, 4));
    s.startTime = TextAt(b, 8, 32);
    s.name = TextAt(b, 72, 32);
    s.height = Int32At(b, 136);
    s.weight = Int32At(b, 140);
    s.age = Int32At(b, 144);
    s.sex = Int32At(b, 148);
    s.comments = TextAt(b, 152, 256);
    // A trailing part shorter than a record is dropped.
    for (size_t at = HEADER_SIZE; at + RECORD_SIZE <= b.size(); at += RECORD_SIZE)
    {
        SavedRecord r;
        r.flags = static_cast<uint8_t>(b[at]);
        r.barAndNibble = static_cast<uint8_t>(b[at + 1]);
        r.wave = static_cast<uint8_t>(b[at + 2]);
        r.pulse = static_cast<uint8_t>(b[at + 3]);
        r.spo2 = static_cast<uint8_t>(b[at + 4]);
        s.records.push_back(r);
    }
    // ok needs an exact length: a count of 3 needs 664 + 15 = 679 bytes.
    s.ok = b.size() == HEADER_SIZE + RECORD_SIZE * s.recordCount;
    return s;
}

SavedTable ReadTableFile(const std::string& path)
{
    SavedTable t;
    const std::string b = ReadFileBytes(path);
    // An empty read gives ok false and no lines.
    if (b.empty())
        return t;
    t.ok = true;
    size_t start = 0;
    while (start < b.size())
    {
        const size_t end = b.find("\r\n", start);
        // A last line without CR LF is kept, but it makes ok false.
        if (end == std::string::npos)
        {
            t.ok = false;
            t.lines.push_back(b.substr(start));
            break;
        }
        t.lines.push_back(b.substr(start, end - start));
        start = end + 2;
    }
    return t;
}
