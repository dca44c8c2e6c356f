/*
 * Turns the bytes of a session file back into its header and records, and refuses a damaged file
 * with a reason and how much of it was read. ReadSessionFile opens the path as a regular file,
 * checks its length against SESSION_FILE_MAX_BYTES, reads it whole into memory and hands the bytes
 * to ParseSessionBytes. That checks, in order, the length against the header, the header's size
 * field, its three text fields, and the record count against the length, stopping at the first
 * failure. SessionReadMessage builds one line on top of SessionReadErrorName.
 */
#include "session/session_reader.h"

#include <cstring>

#include <wx/file.h>
#include <wx/log.h>

#include "session/regular_file.h"

namespace
{
// Whole records the bytes after the header hold.
std::size_t RecordsIn(std::size_t size)
{
    // A partial record at the end is dropped: with 5-byte records, 12 bytes after the header give
    // 2 records, and a file no longer than the header gives 0.
    return size > static_cast<std::size_t>(PERSON_INFO_SIZE)
               ? (size - PERSON_INFO_SIZE) / FRAME_SIZE
               : 0;
}

// The fields are checked in this order, and the first bad one's name becomes the result's detail.
const char* FirstBadTextField(const PersonInfo& p)
{
    if (!IsValidUtf16Field(p.startTime, PERSON_SHORT_TEXT_UNITS))
        return "start time";
    if (!IsValidUtf16Field(p.name, PERSON_SHORT_TEXT_UNITS))
        return "name";
    if (!IsValidUtf16Field(p.comments, PERSON_COMMENT_UNITS))
        return "comments";
    return nullptr;
}
} // namespace

bool IsValidUtf16Field(const char16_t* field, std::size_t units)
{
    // The scan stops at the first zero unit or after units, so a field that fills all its units
    // without a zero is checked whole.
    for (std::size_t i = 0; i < units && field[i] != 0; ++i)
    {
        const uint32_t u = field[i];
        // A low surrogate is refused here unless it directly follows a high one, which skips it
        // below.
        if (u >= 0xDC00 && u <= 0xDFFF)
            return false;
        if (u >= 0xD800 && u <= 0xDBFF)
        {
            // A high surrogate needs a low one in the next unit inside the field, and the pair is
            // stepped over together: D83D DE00 passes, while a D83D in the field's last unit
            // fails.
            if (i + 1 >= units || field[i + 1] < 0xDC00 || field[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}

SessionReadResult ParseSessionBytes(const uint8_t* data, std::size_t size)
{
    SessionReadResult r;
    r.fileBytes = size;
    // fileBytes is already set, so the message can say how short the file was.
    if (size < static_cast<std::size_t>(PERSON_INFO_SIZE))
    {
        r.error = SessionReadError::TruncatedHeader;
        return r;
    }
    r.person = PersonInfoFromBytes(data);
    // The size field is checked before any other header field is trusted.
    if (r.person.headerSize != PERSON_INFO_SIZE)
    {
        r.error = SessionReadError::WrongHeaderSize;
        r.detail = wxString::Format("%d", static_cast<int>(r.person.headerSize));
        return r;
    }
    if (const char* field = FirstBadTextField(r.person))
    {
        r.error = SessionReadError::InvalidText;
        r.detail = field;
        return r;
    }

    // The count comes from outside: it is compared with the length before
    // anything is allocated for it.
    const std::size_t held = RecordsIn(size);
    const uint64_t counted = r.person.recordCount;
    // The smaller of the header's count and the records the bytes hold: a header counting 40 over
    // 12 held records copies 12 and ends in TruncatedRecords.
    const std::size_t take = counted < held ? static_cast<std::size_t>(counted) : held;
    r.records.resize(take);
    if (take > 0)
        std::memcpy(r.records.data(), data + PERSON_INFO_SIZE, take * FRAME_SIZE);

    // Computed in 64 bits, so even a count near 2^32 cannot wrap and slip past the length check;
    // extra bytes mean RecordCountMismatch while the counted records are still returned.
    const uint64_t expected = PERSON_INFO_SIZE + counted * FRAME_SIZE;
    if (size < expected)
        r.error = SessionReadError::TruncatedRecords;
    else if (size > expected)
        r.error = SessionReadError::RecordCountMismatch;
    return r;
}

SessionReadResult ReadSessionFile(const wxString& path)
{
    SessionReadResult r;
    PathKind kind = PathKind::Missing;
    int error = 0;
    // Missing paths, unreadable files and paths that are not regular files all fail here, and kind
    // tells UnreadablePathReason which it was.
    const int fd = OpenRegularFileToRead(path, &kind, &error);
    if (fd < 0)
    {
        r.error = SessionReadError::CannotOpen;
        r.detail = UnreadablePathReason(kind, error);
        return r;
    }
    // wxFile reports failures through wx logging; the caller reports them
    // once, with the reason below.
    wxLogNull quiet;
    // The wxFile takes over the descriptor, so it is closed on every return below.
    wxFile file(fd);
    const wxFileOffset length = file.Length();
    if (length < 0)
    {
        r.error = SessionReadError::CannotOpen;
        r.detail = wxSysErrorMsgStr(file.GetLastError());
        return r;
    }
    // The check runs before anything is allocated, so the buffer never exceeds
    // SESSION_FILE_MAX_BYTES.
    if (static_cast<uint64_t>(length) > SESSION_FILE_MAX_BYTES)
    {
        r.error = SessionReadError::TooLarge;
        r.fileBytes = static_cast<std::size_t>(length);
        return r;
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
    std::size_t got = 0;
    // Read can return fewer bytes than asked for, so the loop reads again until the buffer is
    // full.
    while (got < bytes.size())
    {
        const ssize_t n = file.Read(bytes.data() + got, bytes.size() - got);
        if (n == wxInvalidOffset)
        {
            r.error = SessionReadError::CannotOpen;
            r.detail = wxSysErrorMsgStr(file.GetLastError());
            return r;
        }
        if (n == 0)
            break; // shrank while being read: parse what is there
        got += static_cast<std::size_t>(n);
    }
    // got can be below length; the parser then reports what the shorter bytes hold.
    return ParseSessionBytes(bytes.data(), got);
}

const char* SessionReadErrorName(SessionReadError error)
{
    switch (error)
    {
    case SessionReadError::None: return "ok";
    case SessionReadError::CannotOpen: return "cannot open";
    case SessionReadError::TooLarge: return "file too large";
    case SessionReadError::TruncatedHeader: return "truncated header";
    case SessionReadError::WrongHeaderSize: return "wrong header size";
    case SessionReadError::TruncatedRecords: return "truncated records";
    case SessionReadError::RecordCountMismatch: return "record count disagrees with file length";
    case SessionReadError::InvalidText: return "text field not valid UTF-16";
    }
    // The fallback for a value outside the enum.
    return "unknown error";
}

wxString SessionReadMessage(const SessionReadResult& r)
{
    wxString text = SessionReadErrorName(r.error);
    // Only some errors carry a detail or counts; for TruncatedHeader, fileBytes is the short
    // length.
    switch (r.error)
    {
    case SessionReadError::None:
        text += wxString::Format(": %zu records", r.records.size());
        break;
    case SessionReadError::CannotOpen:
    case SessionReadError::InvalidText:
        if (!r.detail.empty())
            text += ": " + r.detail;
        break;
    case SessionReadError::TooLarge:
        text += wxString::Format(": %zu bytes, at most %zu", r.fileBytes, SESSION_FILE_MAX_BYTES);
        break;
    case SessionReadError::TruncatedHeader:
        text += wxString::Format(": %zu of %d bytes", r.fileBytes, PERSON_INFO_SIZE);
        break;
    case SessionReadError::WrongHeaderSize:
        text += wxString::Format(": %s instead of %d", r.detail, PERSON_INFO_SIZE);
        break;
    case SessionReadError::TruncatedRecords:
        text += wxString::Format(": %zu of %u records", r.records.size(),
                                 static_cast<unsigned>(r.person.recordCount));
        break;
    case SessionReadError::RecordCountMismatch:
        text += wxString::Format(": header counts %u records, the file is %zu bytes long",
                                 static_cast<unsigned>(r.person.recordCount), r.fileBytes);
        break;
    }
    return text;
}
