#include "session/journal_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>

namespace
{
void PutLe(uint8_t* p, uint64_t v, int bytes)
{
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
        if (done <= 0)
            return false;
        p += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}
} // namespace

wxString JournalDirectory(const wxString& dataDir)
{
    return dataDir + wxFILE_SEP_PATH + ".journal";
}

std::vector<uint8_t> JournalHeaderBytes(int64_t startTime, int port, const PersonInfo& person)
{
    std::vector<uint8_t> bytes(JOURNAL_HEADER_SIZE, 0);
    std::memcpy(bytes.data(), JOURNAL_MAGIC, 8);
    PutLe(bytes.data() + 8, static_cast<uint64_t>(startTime), 8);
    PutLe(bytes.data() + 16, static_cast<uint32_t>(port), 4);
    const auto personBytes = PersonInfoBytes(person);
    std::copy(personBytes.begin(), personBytes.end(), bytes.begin() + JOURNAL_PERSON_OFFSET);
    return bytes;
}

bool ReadJournalInfo(const wxString& path, JournalInfo* info)
{
    wxLogNull quiet;
    wxFile file;
    if (!file.Open(path, wxFile::read))
        return false;
    uint8_t header[JOURNAL_HEADER_SIZE];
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

std::vector<JournalInfo> FindJournals(const wxString& dataDir)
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
        if (ReadJournalInfo(dirPath + wxFILE_SEP_PATH + name, &info))
            found.push_back(info);
    }
    std::sort(found.begin(), found.end(), [](const JournalInfo& a, const JournalInfo& b) {
        return a.startTime != b.startTime ? a.startTime < b.startTime : a.path < b.path;
    });
    return found;
}

bool FileRecords::Read(uint32_t first, uint32_t n, OxiPacket* out, int* error) const
{
    wxLogNull quiet;
    if (static_cast<uint64_t>(first) + n > m_count)
    {
        *error = EINVAL;
        return false;
    }
    wxFile file;
    if (!file.Open(m_path, wxFile::read))
    {
        *error = errno != 0 ? errno : ENOENT;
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
    return wxDateTime(static_cast<time_t>(startTime)).Format("%c");
}

std::vector<LeftSaveFile> FindLeftSaveFiles(const wxString& dataDir, std::vector<wxString>* tables)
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
        if (!file.Open(path, wxFile::read))
            continue;
        const wxFileOffset length = file.Length();
        if (length >= 1 && ReadFully(file, header, 1) && header[0] == '"')
        {
            tables->push_back(path);
            continue;
        }
        if (length < PERSON_INFO_SIZE || file.Seek(0) == wxInvalidOffset ||
            !ReadFully(file, header, sizeof header) || GetLe(header, 4) != PERSON_INFO_SIZE)
            continue;
        LeftSaveFile left;
        left.path = path;
        left.person = PersonInfoFromBytes(header);
        const uint64_t whole = static_cast<uint64_t>(length - PERSON_INFO_SIZE) / sizeof(OxiPacket);
        left.recordCount = static_cast<uint32_t>(std::min<uint64_t>(whole, left.person.recordCount));
        found.push_back(left);
    }
    return found;
}
