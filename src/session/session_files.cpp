/*
 * Saves a finished recording as its session files: the .spo file (PersonInfo header, then raw
 * records), the .csv table and, optionally, the alarm companion. Each file is written under a
 * temporary name in the data directory by a PendingFile, and renamed into place only after
 * everything has been written and closed. WriteSessionFiles streams records from a SessionRecords
 * in blocks into the .spo and .csv at once. Any failure after a rename removes the files already
 * placed. The file also holds helpers shared with other savers: record counts and start times of a
 * CPacketRing, CSV lines, and name checks.
 */
#include "session/session_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "settings/program_dir.h"
#include "session/dir_sync.h"
#include "session/file_write.h"
#include "session/session_companion.h"
#include "session/session_limits.h"
#include "settings/ui_texts.h"

namespace
{
// Each quoted column is separated by a comma, and every line, this header included, ends in CR LF.
constexpr const char* CSV_HEADER_LINE = "\"SPO2\",\"PULSE\"\r\n";
constexpr uint32_t SAVE_BLOCK_RECORDS = 4096;
// The language-file text id used by TooManyRecordsText.
constexpr int TEXT_TOO_MANY_RECORDS = 10273;

wxString g_dataDirectory; // "" = Data in the program directory

wxString JoinPath(const wxString& dir, const wxString& name)
{
    return dir + wxFILE_SEP_PATH + name;
}

// For example, an error of 0 reports the message for ENOSPC.
wxString ErrorText(int error)
{
    // A short write without an error code can only mean the disk is full.
    return wxSysErrorMsgStr(error != 0 ? error : ENOSPC);
}

SessionWriteResult Failure(const wxString& path, int error)
{
    SessionWriteResult r;
    r.failedPath = path;
    r.reason = ErrorText(error);
    return r;
}

// One file on its way into place: written under a temporary name in the
// target directory (so the final rename stays within one file system).
class PendingFile
{
public:
    explicit PendingFile(const wxString& finalPath) : m_finalPath(finalPath) {}
    ~PendingFile() { Discard(); }

    const wxString& FinalPath() const { return m_finalPath; }
    wxFile& File() { return m_file; }
    int Error() const { return m_error; }

    // The temporary name is the prefix, the process id, a serial number and the extension.
    // s_serial is shared by all PendingFiles, so names differ within one run. A name that already
    // exists (EEXIST) is retried with the next serial, up to 100 times; any other error stops at
    // once.
    bool Create(const wxString& dir)
    {
        static unsigned s_serial = 0;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            m_tempPath = JoinPath(dir, wxString::Format("%s%lu-%u%s", SAVE_TEMP_PREFIX,
                                                        wxGetProcessId(), ++s_serial, SAVE_TEMP_EXT));
            if (m_file.Create(m_tempPath, false, wxS_DEFAULT))
                return true;
            m_error = m_file.GetLastError();
            if (m_error != EEXIST)
                break;
        }
        m_tempPath.clear();
        return false;
    }

    // Records the reason of a failed write on the open file.
    bool Failed()
    {
        m_error = m_file.GetLastError();
        return false;
    }

    // Flushes the data to the disk and closes the file.
    bool Finish()
    {
        if (!m_file.Flush())
            return Failed();
        if (!m_file.Close())
            return Failed();
        return true;
    }

    // Clearing m_tempPath after the rename keeps Discard, and so the destructor, from removing the
    // file now in place.
    bool MoveIntoPlace()
    {
        if (std::rename(m_tempPath.fn_str(), m_finalPath.fn_str()) != 0)
        {
            m_error = errno;
            return false;
        }
        m_tempPath.clear();
        return true;
    }

    // Removes the temporary file, if there still is one.
    void Discard()
    {
        // The destructor calls Discard, so every early return of WriteSessionFiles removes
        // whatever temporary files exist at that point.
        if (m_file.IsOpened())
            m_file.Close();
        if (!m_tempPath.empty())
            wxRemoveFile(m_tempPath);
        m_tempPath.clear();
    }

private:
    wxString m_finalPath;
    wxString m_tempPath;
    wxFile m_file;
    int m_error = 0;
};

// An alarm file of an earlier recording under the same name would describe
// this one: it goes. Nothing there is no failure.
bool RemoveStaleFile(const wxString& path, int* error)
{
    // A missing file (ENOENT) counts as success.
    if (std::remove(path.fn_str()) == 0 || errno == ENOENT)
        return true;
    *error = errno;
    return false;
}

bool EnsureDirectory(const wxString& dir, int* error)
{
    if (wxDirExists(dir))
        return true;
    // Only the last component is made. After the mkdir, the parent is synced so the new directory
    // entry reaches the disk. A dir without a parent part skips that sync.
    if (!wxMkdir(dir, 0777))
    {
        *error = errno;
        return false;
    }
    const wxString parent = wxPathOnly(dir);
    return parent.empty() || SyncDirectory(parent, error);
}
} // namespace

wxString TooManyRecordsText()
{
    // Joined, not formatted: a language file's text is no format.
    return wxString(LangText(TEXT_TOO_MANY_RECORDS)) + wxString::Format(" %u", SESSION_MAX_RECORDS);
}

wxString SessionDataDirectory()
{
    if (!g_dataDirectory.empty())
        return g_dataDirectory;
    return JoinPath(ProgramDirectory(), "Data");
}

void SetSessionDataDirectory(const wxString& dir)
{
    g_dataDirectory = dir;
}

wxString FileNameFromPersonName(const wxString& name)
{
    wxString out;
    out.reserve(name.length());
    // Each '/' and NUL becomes '_'; for example, "a/b" becomes "a_b". Every other character is
    // kept.
    for (wxString::const_iterator it = name.begin(); it != name.end(); ++it)
    {
        const wxUniChar c = *it;
        out += (c == '/' || c == 0) ? wxUniChar('_') : c;
    }
    return out;
}

bool IsValidSessionFileName(const wxString& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find('/') == wxString::npos && name.find(wxUniChar(0)) == wxString::npos;
}

bool SessionFilesExist(const wxString& dataDir, const wxString& name)
{
    return wxFileExists(JoinPath(dataDir, name + SESSION_FILE_EXT)) ||
           wxFileExists(JoinPath(dataDir, name + TABLE_FILE_EXT));
}

unsigned HeldRecordCount(const CPacketRing& ring)
{
    // Count keeps rising after the ring wraps, so it can exceed capacity.
    return std::min(ring.Count(), ring.Capacity());
}

int64_t RingStartTime(const CPacketRing& ring)
{
    const unsigned held = HeldRecordCount(ring);
    // For example, three held records with a last store time of 1000 give 998. An empty ring gives
    // the last store time itself.
    return held == 0 ? ring.LastStoreTime() : ring.LastStoreTime() - static_cast<int64_t>(held - 1);
}

wxString FormatSessionStartTime(int64_t start)
{
    return wxDateTime(static_cast<time_t>(start)).Format("%c");
}

wxString FormatSessionStart(const CPacketRing& ring)
{
    return FormatSessionStartTime(RingStartTime(ring));
}

bool WriteRingRecords(const CPacketRing& ring, wxFile& file, wxFileOffset offset)
{
    if (!file.IsOpened() || ring.Count() == 0)
        return false;
    if (file.Seek(offset, wxFromStart) == wxInvalidOffset)
        return false;

    const OxiPacket* storage = ring.Storage();
    const unsigned capacity = ring.Capacity();
    int error = 0;
    // For example, with capacity 10 and start index 4, storage[4..9] is written first, then
    // storage[0..3].
    if (ring.Count() > capacity)
    {
        // The ring has gone round: the oldest record sits at the start index.
        const unsigned start = ring.StartIndex();
        return WriteAll(file.fd(), storage + start, sizeof(OxiPacket) * (capacity - start), &error) &&
               WriteAll(file.fd(), storage, sizeof(OxiPacket) * start, &error);
    }
    return WriteAll(file.fd(), storage, sizeof(OxiPacket) * ring.Count(), &error);
}

void AppendCsvLine(std::string& text, const OxiPacket& record)
{
    char line[32];
    // bytes[4] is written as the SpO2 column and bytes[3] as the pulse column. The longest line,
    // "255","255" with CR LF, is 13 bytes and fits the buffer.
    std::snprintf(line, sizeof line, "\"%u\",\"%u\"\r\n", unsigned(record.bytes[4]),
                  unsigned(record.bytes[3]));
    text += line;
}

std::string SessionCsvText(const CPacketRing& ring)
{
    const unsigned held = HeldRecordCount(ring);
    std::string text = CSV_HEADER_LINE;
    // 14 bytes per line covers the longest possible line, so the string should not need to grow.
    text.reserve(text.size() + static_cast<size_t>(held) * 14);
    for (unsigned i = 0; i < held; ++i)
    {
        const OxiPacket* p = ring.Get(i);
        // A record the ring cannot give ends the table early.
        if (!p)
            break;
        AppendCsvLine(text, *p);
    }
    return text;
}

bool RingRecords::Read(uint32_t first, uint32_t n, OxiPacket* out, int* error) const
{
    for (uint32_t i = 0; i < n; ++i)
    {
        const OxiPacket* p = m_ring.Get(first + i);
        // A record outside what the ring holds fails with EINVAL, and out keeps the records copied
        // before it.
        if (!p)
        {
            *error = EINVAL;
            return false;
        }
        out[i] = *p;
    }
    return true;
}

SessionWriteResult WriteSessionFiles(const wxString& dataDir, const wxString& fileName,
                                     const PersonInfo& person, const CPacketRing& ring)
{
    return WriteSessionFiles(dataDir, fileName, person, RingRecords(ring));
}

SessionWriteResult WriteSessionFiles(const wxString& dataDir, const wxString& fileName,
                                     const PersonInfo& person, const SessionRecords& records,
                                     const std::string& companionText)
{
    // Failures reach the user through the result, not through wx's log.
    wxLogNull quiet;

    // Names are checked first, so a name with '/' or "." / ".." never reaches a path under
    // dataDir.
    if (!IsValidSessionFileName(fileName))
    {
        SessionWriteResult r;
        r.failedPath = JoinPath(dataDir, fileName);
        r.reason = LangText(10027);
        return r;
    }

    // Nothing is written that the reader would refuse.
    if (records.Count() > SESSION_MAX_RECORDS)
    {
        SessionWriteResult r;
        r.failedPath = JoinPath(dataDir, fileName + SESSION_FILE_EXT);
        r.reason = TooManyRecordsText();
        return r;
    }

    int error = 0;
    if (!EnsureDirectory(dataDir, &error))
        return Failure(dataDir, error);

    PendingFile spo(JoinPath(dataDir, fileName + SESSION_FILE_EXT));
    PendingFile csv(JoinPath(dataDir, fileName + TABLE_FILE_EXT));

    // Both temporary files exist before any data is written. A failure here leaves nothing behind
    // once the PendingFiles are destroyed.
    if (!spo.Create(dataDir))
        return Failure(spo.FinalPath(), spo.Error());
    if (!csv.Create(dataDir))
        return Failure(csv.FinalPath(), csv.Error());

    // The header always states the records that follow it.
    const uint32_t count = records.Count();
    PersonInfo stated = person;
    // The record count given in person is replaced by the count actually written.
    stated.recordCount = count;
    const auto header = PersonInfoBytes(stated);
    if (!WriteAll(spo.File().fd(), header.data(), header.size(), &error))
        return Failure(spo.FinalPath(), error);
    if (!WriteAll(csv.File().fd(), CSV_HEADER_LINE, std::strlen(CSV_HEADER_LINE), &error))
        return Failure(csv.FinalPath(), error);

    // Both files grow block by block from one pass over the records.
    std::vector<OxiPacket> block(std::min<uint32_t>(count, SAVE_BLOCK_RECORDS));
    std::string table;
    table.reserve(block.size() * 14);
    for (uint32_t first = 0; first < count;)
    {
        const uint32_t n = std::min<uint32_t>(count - first, SAVE_BLOCK_RECORDS);
        int readError = 0;
        if (!records.Read(first, n, block.data(), &readError))
            return Failure(spo.FinalPath(), readError);
        if (!WriteAll(spo.File().fd(), block.data(), sizeof(OxiPacket) * n, &error))
            return Failure(spo.FinalPath(), error);
        table.clear();
        for (uint32_t i = 0; i < n; ++i)
            AppendCsvLine(table, block[i]);
        if (!WriteAll(csv.File().fd(), table.data(), table.size(), &error))
            return Failure(csv.FinalPath(), error);
        first += n;
    }
    if (!spo.Finish())
        return Failure(spo.FinalPath(), spo.Error());
    if (!csv.Finish())
        return Failure(csv.FinalPath(), csv.Error());

    // The PendingFile is made even with no companion text, because its FinalPath is also the name
    // of the stale file removed below.
    PendingFile alarms(SessionCompanionPath(spo.FinalPath()));
    if (!companionText.empty())
    {
        if (!alarms.Create(dataDir))
            return Failure(alarms.FinalPath(), alarms.Error());
        if (!WriteAll(alarms.File().fd(), companionText.data(), companionText.size(), &error))
            return Failure(alarms.FinalPath(), error);
        if (!alarms.Finish())
            return Failure(alarms.FinalPath(), alarms.Error());
    }

    // The .spo is renamed first, then the .csv, then the alarm file. A failure at each later step
    // removes the files already renamed.
    if (!spo.MoveIntoPlace())
        return Failure(spo.FinalPath(), spo.Error());
    if (!csv.MoveIntoPlace())
    {
        // Keep the pair whole: the session file alone is taken back.
        wxRemoveFile(spo.FinalPath());
        return Failure(csv.FinalPath(), csv.Error());
    }
    // With no companion text, an alarm file of that name left by an earlier save is removed
    // instead of placed.
    const bool alarmsPlaced = companionText.empty() ? RemoveStaleFile(alarms.FinalPath(), &error)
                                                    : alarms.MoveIntoPlace();
    if (!alarmsPlaced)
    {
        wxRemoveFile(spo.FinalPath());
        wxRemoveFile(csv.FinalPath());
        return Failure(alarms.FinalPath(), companionText.empty() ? error : alarms.Error());
    }
    // A failed directory sync counts as a failure: the placed files are removed so none stays
    // whose rename might not last.
    if (!SyncDirectory(dataDir, &error))
    {
        wxRemoveFile(spo.FinalPath());
        wxRemoveFile(csv.FinalPath());
        if (!companionText.empty())
            wxRemoveFile(alarms.FinalPath());
        return Failure(dataDir, error);
    }

    SessionWriteResult r;
    r.ok = true;
    return r;
}

