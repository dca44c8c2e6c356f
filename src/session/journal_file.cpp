/*
 * Reads and writes the journal format and finds sessions that earlier runs left on disk.
 * FindJournals lists the journal directory and reads each header with ReadJournalInfo.
 * FindLeftSaveFiles sorts a save's temporary files into session files, tables and skipped files.
 * Both open files through OpenLeftFile, so only regular files are read, and both count only whole
 * records. FileRecords then reads records from such a file by offset.
 */
#include "session/journal_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "session/regular_file.h"
#include "session/session_files.h"
#include "session/session_limits.h"

namespace
{
void PutLe(uint8_t* p, uint64_t v, int bytes)
{
    // Little-endian: PutLe(p, 0x0102, 2) stores 0x02 then 0x01, and GetLe reads them back as
    // 0x0102.
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetLe(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

bool ReadFully(wxFile& file, void* data, size_t size)
{
    char* p = static_cast<char*>(data);
    while (size > 0)
    {
        const ssize_t done = file.Read(p, size);
        // End of file counts as failure, so a short file never passes off a partly filled buffer
        // as success.
        if (done <= 0)
            return false;
        p += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// Opens a file left by an earlier run for reading into *file; false, with
// *skipped saying why, when it is no regular file or cannot be opened.
bool OpenLeftFile(const wxString& path, wxFile* file, SkippedFile* skipped)
{
    PathKind kind = PathKind::Missing;
    int error = 0;
    const int fd = OpenRegularFileToRead(path, &kind, &error);
    if (fd < 0)
    {
        skipped->path = path;
        // Any kind other than Missing is reported as NotRegular.
        skipped->reason = kind == PathKind::Missing ? SkippedFile::Reason::CannotRead
                                                    : SkippedFile::Reason::NotRegular;
        skipped->error = error;
        return false;
    }
    file->Attach(fd);
    return true;
}
} // namespace

wxString JournalDirectory(const wxString& dataDir)
{
    return dataDir + wxFILE_SEP_PATH + ".journal";
}

std::vector<uint8_t> JournalHeaderBytes(int64_t startTime, int port, const PersonInfo& person)
{
    // The buffer is zero-filled, so bytes 20..23 stay zero; the memcpy takes the magic's 8 letters
    // without the terminator.
    std::vector<uint8_t> bytes(JOURNAL_HEADER_SIZE, 0);
    std::memcpy(bytes.data(), JOURNAL_MAGIC, 8);
    PutLe(bytes.data() + 8, static_cast<uint64_t>(startTime), 8);
    PutLe(bytes.data() + 16, static_cast<uint32_t>(port), 4);
    const auto personBytes = PersonInfoBytes(person);
    std::copy(personBytes.begin(), personBytes.end(), bytes.begin() + JOURNAL_PERSON_OFFSET);
    return bytes;
}

bool ReadJournalInfo(const wxString& path, JournalInfo* info, SkippedFile* skipped)
{
    wxLogNull quiet;
    wxFile file;
    SkippedFile why;
    if (!OpenLeftFile(path, &file, &why))
    {
        if (skipped)
            *skipped = why;
        return false;
    }
    uint8_t header[JOURNAL_HEADER_SIZE];
    // A file that opens but has the wrong magic or a short header returns false without setting
    // *skipped.
    if (!ReadFully(file, header, sizeof header) || std::memcmp(header, JOURNAL_MAGIC, 8) != 0)
        return false;
    const wxFileOffset length = file.Length();
    if (length < JOURNAL_HEADER_SIZE)
        return false;

    info->path = path;
    info->startTime = static_cast<int64_t>(GetLe(header + 8, 8));
    info->port = static_cast<int32_t>(GetLe(header + 16, 4));
    info->person = PersonInfoFromBytes(header + JOURNAL_PERSON_OFFSET);
    // A torn last record is left out; more records than a session file can
    // count cannot come from one session.
    const uint64_t whole = static_cast<uint64_t>(length - JOURNAL_HEADER_SIZE) / sizeof(OxiPacket);
    info->recordCount = static_cast<uint32_t>(std::min<uint64_t>(whole, UINT32_MAX));
    return true;
}

std::vector<JournalInfo> FindJournals(const wxString& dataDir, std::vector<SkippedFile>* skipped)
{
    wxLogNull quiet;
    std::vector<JournalInfo> found;
    const wxString dirPath = JournalDirectory(dataDir);
    if (!wxDirExists(dirPath))
        return found;
    wxDir dir(dirPath);
    if (!dir.IsOpened())
        return found;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxString("*") + JOURNAL_EXT, wxDIR_FILES | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
    {
        JournalInfo info;
        SkippedFile why;
        if (ReadJournalInfo(dirPath + wxFILE_SEP_PATH + name, &info, &why))
        {
            // One record a second: a journal past the limit was damaged or
            // forged, and no session file could hold it.
            if (info.recordCount <= SESSION_MAX_RECORDS)
            {
                found.push_back(info);
                continue;
            }
            // A readable journal over the limit is reported under its own path, since
            // ReadJournalInfo left why empty.
            why.path = info.path;
            why.reason = SkippedFile::Reason::TooManyRecords;
        }
        // An empty path means the file opened but is no journal; such files are passed over
        // without a report.
        if (skipped && !why.path.empty())
            skipped->push_back(why);
    }
    // Oldest first; equal starts are ordered by path, so the order does not depend on the
    // directory listing.
    std::sort(found.begin(), found.end(), [](const JournalInfo& a, const JournalInfo& b) {
        return a.startTime != b.startTime ? a.startTime < b.startTime : a.path < b.path;
    });
    return found;
}

bool FileRecords::Read(uint32_t first, uint32_t n, OxiPacket* out, int* error) const
{
    wxLogNull quiet;
    // The sum is taken in 64 bits, so a first near UINT32_MAX plus n cannot wrap past the check.
    if (static_cast<uint64_t>(first) + n > m_count)
    {
        *error = EINVAL;
        return false;
    }
    wxFile file;
    SkippedFile why;
    // The file is reopened on each call, so one that is no longer a regular file is refused with
    // EINVAL.
    if (!OpenLeftFile(m_path, &file, &why))
    {
        *error = why.reason == SkippedFile::Reason::NotRegular ? EINVAL : why.error;
        return false;
    }
    const wxFileOffset offset =
        m_offset + static_cast<wxFileOffset>(first) * static_cast<wxFileOffset>(sizeof(OxiPacket));
    if (file.Seek(offset) == wxInvalidOffset || !ReadFully(file, out, sizeof(OxiPacket) * n))
    {
        *error = file.GetLastError() != 0 ? file.GetLastError() : EIO;
        return false;
    }
    return true;
}

wxString FormatJournalStart(int64_t startTime)
{
    // Adds the one second between the start field and the first record before formatting.
    return FormatSessionStartTime(JournalSessionStart(startTime));
}

std::vector<LeftSaveFile> FindLeftSaveFiles(const wxString& dataDir, std::vector<wxString>* tables,
                                            std::vector<SkippedFile>* skipped)
{
    wxLogNull quiet;
    std::vector<LeftSaveFile> found;
    if (!wxDirExists(dataDir))
        return found;
    wxDir dir(dataDir);
    if (!dir.IsOpened())
        return found;
    wxString name;
    for (bool more = dir.GetFirst(&name, SAVE_TEMP_PREFIX + wxString("*") + SAVE_TEMP_EXT, wxDIR_FILES | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
    {
        const wxString path = dataDir + wxFILE_SEP_PATH + name;
        wxFile file;
        uint8_t header[PERSON_INFO_SIZE];
        SkippedFile why;
        if (!OpenLeftFile(path, &file, &why))
        {
            if (skipped)
                skipped->push_back(why);
            continue;
        }
        const wxFileOffset length = file.Length();
        // A table or an alarm file: neither is a session of its own.
        if (length >= 1 && ReadFully(file, header, 1) && (header[0] == '"' || header[0] == '{'))
        {
            // Only the first byte decides: a quote or a brace marks a table or an alarm file.
            tables->push_back(path);
            continue;
        }
        // A session file must hold a whole header whose first 4 bytes, read little-endian, equal
        // PERSON_INFO_SIZE; files that fail this appear in no list.
        if (length < PERSON_INFO_SIZE || file.Seek(0) == wxInvalidOffset ||
            !ReadFully(file, header, sizeof header) || GetLe(header, 4) != PERSON_INFO_SIZE)
            continue;
        LeftSaveFile left;
        left.path = path;
        left.person = PersonInfoFromBytes(header);
        const uint64_t whole = static_cast<uint64_t>(length - PERSON_INFO_SIZE) / sizeof(OxiPacket);
        // The count is the smaller of the records present and the count the header states, so
        // bytes past the stated records never add records.
        left.recordCount = static_cast<uint32_t>(std::min<uint64_t>(whole, left.person.recordCount));
        if (left.recordCount > SESSION_MAX_RECORDS)
        {
            if (skipped)
                skipped->push_back({path, SkippedFile::Reason::TooManyRecords, 0});
            continue;
        }
        found.push_back(left);
    }
    return found;
}
