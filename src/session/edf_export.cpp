/*
 * Turns a recording into EDF+ bytes and writes them to disk. EdfPlusBytes sorts every annotation,
 * both the invalid stretches and the caller's extra ones, into the one-second record of its onset.
 * It sizes the annotation signal to the longest record's list, so all records have one length,
 * then emits the header and the records. Callers check the path with CheckExportTarget before
 * WriteWholeFile writes through a temporary file.
 */
#include "session/edf_export.h"

#include <cmath>
#include <cstdio>

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "session/dir_sync.h"
#include "session/regular_file.h"

namespace
{
constexpr const char* MONTHS[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr int SIGNAL_COUNT = 3; // SpO2, Pulse, EDF Annotations

// A header field: ASCII, left-aligned, padded with blanks to its width and
// cut to it.
void Field(std::string& out, const std::string& text, std::size_t width)
{
    // Each field gets exactly width bytes: "EDF+C" in 44 gives the five letters and 39 blanks.
    std::string f = text.substr(0, width);
    f.resize(width, ' ');
    out += f;
}

std::string Number(double v)
{
    char buf[32];
    // Whole numbers print without decimals, others with three: 12 gives "12", 12.25 gives
    // "12.250".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Annotation texts may be any UTF-8 but no control character of the TAL
// syntax.
std::string TalText(const std::string& text)
{
    std::string out;
    // UTF-8 bytes are 0x80 or above and pass unchanged; only bytes below 0x20 become blanks.
    for (unsigned char c : text)
        out += (c < 0x20) ? ' ' : static_cast<char>(c);
    return out;
}

std::string Tal(const EdfAnnotation& a)
{
    // The onset with its sign, a duration only when it is not negative, the text, then a zero byte
    // that ends the TAL.
    std::string tal = "+" + Number(a.onsetSeconds);
    if (a.durationSeconds >= 0)
        tal += "\x15" + Number(a.durationSeconds);
    tal += "\x14" + TalText(a.text) + "\x14";
    tal += '\0';
    return tal;
}

void PutSample(std::string& out, int v)
{
    // A 16-bit two's-complement sample, low byte first.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
} // namespace

bool ParseSessionStartText(const wxString& text, wxDateTime* start)
{
    // "%c" pads a day below 10 with a blank ("Dec  5"); one blank is read.
    wxString t = text.Strip(wxString::both);
    while (t.Replace("  ", " ") > 0)
    {
    }
    if (t.empty())
        return false;
    // The locale's own form first (as written), then the C library's
    // default form, then whatever the general parser understands.
    for (const char* format : {"%c", "%a %b %d %H:%M:%S %Y", "%a %d %b %Y %H:%M:%S"})
    {
        wxDateTime d;
        wxString::const_iterator end;
        // A parse counts only if it read the whole text, so no part of the text is left unread.
        if (d.ParseFormat(t, format, &end) && end == t.end())
        {
            *start = d;
            return true;
        }
    }
    wxDateTime d;
    wxString::const_iterator end;
    if (d.ParseDateTime(t, &end) && end == t.end())
    {
        *start = d;
        return true;
    }
    return false;
}

std::string EdfSubfield(const wxString& text)
{
    std::string out;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        // Code points above blank and below DEL are kept and all others become '_': "Ann Lee"
        // gives "Ann_Lee".
        const uint32_t c = static_cast<uint32_t>((*it).GetValue());
        out += (c > 0x20 && c < 0x7F) ? static_cast<char>(c) : '_';
    }
    return out.empty() ? "X" : out;
}

std::string EdfPatientField(const PersonInfo& person)
{
    // Codes 1 and 2 give M and F; any other value gives X.
    const char* sex = person.sex == 1 ? "M" : person.sex == 2 ? "F" : "X";
    std::string field = std::string("X ") + sex + " X " + EdfSubfield(person.NameText());
    return field.substr(0, 80);
}

std::string EdfRecordingField(const wxDateTime& start)
{
    std::string date = "X";
    if (start.IsValid())
    {
        char buf[16];
        // GetMonth is zero-based and indexes MONTHS directly; the numeric header date in
        // EdfPlusBytes adds one instead.
        std::snprintf(buf, sizeof buf, "%02d-%s-%04d", start.GetDay(), MONTHS[start.GetMonth()],
                      start.GetYear());
        date = buf;
    }
    return "Startdate " + date + " X X pulse_oximeter";
}

std::vector<EdfAnnotation> InvalidStretchAnnotations(const std::vector<OxiPacket>& records)
{
    std::vector<EdfAnnotation> out;
    std::size_t i = 0;
    while (i < records.size())
    {
        if (IsValidReading(&records[i]))
        {
            ++i;
            continue;
        }
        // A run of invalid records: the onset is its first index and the duration its length, in
        // seconds at one record per second. Valid, invalid, invalid, valid gives onset 1, duration
        // 2.
        std::size_t end = i;
        while (end < records.size() && !IsValidReading(&records[end]))
            ++end;
        out.push_back({double(i), double(end - i), "Signal invalid"});
        i = end;
    }
    return out;
}

std::string EdfPlusBytes(const PersonInfo& person, const std::vector<OxiPacket>& records,
                         const std::vector<EdfAnnotation>& extra)
{
    wxDateTime start;
    // An unreadable start leaves an invalid date, and for that date the header date and time keep
    // their placeholders.
    if (!ParseSessionStartText(person.StartTimeText(), &start))
        start = wxDateTime();

    // Each annotation goes into the data record of its onset second, after
    // that record's time-keeping TAL.
    const std::size_t recordCount = records.size();
    std::vector<std::string> tals(recordCount);
    for (std::size_t r = 0; r < recordCount; ++r)
    {
        // Every record begins with its time-keeping TAL: onset r with empty text.
        tals[r] = "+" + std::to_string(r) + "\x14\x14";
        tals[r] += '\0';
    }
    std::vector<EdfAnnotation> all = InvalidStretchAnnotations(records);
    all.insert(all.end(), extra.begin(), extra.end());
    for (const EdfAnnotation& a : all)
    {
        if (recordCount == 0)
            break;
        double second = std::floor(a.onsetSeconds);
        // The negation also catches NaN. NaN and negative onsets go to record 0, and onsets past
        // the end go to the last record.
        if (!(second >= 0))
            second = 0;
        const std::size_t r =
            second >= double(recordCount) ? recordCount - 1 : static_cast<std::size_t>(second);
        tals[r] += Tal(a);
    }
    std::size_t annotationBytes = 0;
    for (const std::string& t : tals)
        annotationBytes = std::max(annotationBytes, t.size());
    // Rounded up to 2-byte samples: a longest list of 13 bytes needs 7 samples, and shorter lists
    // are padded with zero bytes.
    const std::size_t annotationSamples = (annotationBytes + 1) / 2;

    std::string out;
    Field(out, "0", 8);
    Field(out, EdfPatientField(person), 80);
    Field(out, EdfRecordingField(start), 80);
    char date[32] = "01.01.85";
    char time[32] = "00.00.00";
    if (start.IsValid())
    {
        std::snprintf(date, sizeof date, "%02d.%02d.%02d", start.GetDay(),
                      static_cast<int>(start.GetMonth()) + 1, start.GetYear() % 100);
        std::snprintf(time, sizeof time, "%02d.%02d.%02d", start.GetHour(), start.GetMinute(),
                      start.GetSecond());
    }
    Field(out, date, 8);
    Field(out, time, 8);
    // 256 bytes of fixed fields plus 256 per signal gives 1024 for three signals, which is what
    // the widths passed to Field add up to.
    Field(out, std::to_string(256 * (SIGNAL_COUNT + 1)), 8);
    Field(out, "EDF+C", 44);
    Field(out, std::to_string(recordCount), 8);
    Field(out, "1", 8);
    Field(out, std::to_string(SIGNAL_COUNT), 4);

    const char* labels[SIGNAL_COUNT] = {"SpO2", "Pulse", "EDF Annotations"};
    const char* units[SIGNAL_COUNT] = {"%", "bpm", ""};
    const char* physMin[SIGNAL_COUNT] = {"0", "0", "-1"};
    const char* physMax[SIGNAL_COUNT] = {"255", "255", "1"};
    const char* digMin[SIGNAL_COUNT] = {"0", "0", "-32768"};
    const char* digMax[SIGNAL_COUNT] = {"255", "255", "32767"};
    const std::string samples[SIGNAL_COUNT] = {"1", "1", std::to_string(annotationSamples)};
    // Per-signal fields are stored field by field across all signals, so each loop writes one
    // field for every signal.
    for (const char* s : labels)
        Field(out, s, 16);
    for (int s = 0; s < SIGNAL_COUNT; ++s)
        Field(out, s < 2 ? "pulse oximeter" : "", 80);
    for (const char* s : units)
        Field(out, s, 8);
    for (const char* s : physMin)
        Field(out, s, 8);
    for (const char* s : physMax)
        Field(out, s, 8);
    for (const char* s : digMin)
        Field(out, s, 8);
    for (const char* s : digMax)
        Field(out, s, 8);
    for (int s = 0; s < SIGNAL_COUNT; ++s)
        Field(out, "", 80);
    for (const std::string& s : samples)
        Field(out, s, 8);
    for (int s = 0; s < SIGNAL_COUNT; ++s)
        Field(out, "", 32);

    out.reserve(out.size() + recordCount * (4 + 2 * annotationSamples));
    for (std::size_t r = 0; r < recordCount; ++r)
    {
        // An invalid second stores 0 in both signals; the invalid-stretch annotations mark it.
        const bool valid = IsValidReading(&records[r]);
        PutSample(out, valid ? records[r].Spo2() : 0);
        PutSample(out, valid ? records[r].PulseRate() : 0);
        std::string tal = tals[r];
        tal.resize(2 * annotationSamples, '\0');
        out += tal;
    }
    return out;
}

ExportTarget CheckExportTarget(const wxString& source, const wxString& path)
{
    int error = 0;
    switch (KindOfPath(path, &error))
    {
    case PathKind::Missing: return ExportTarget::NewFile;
    case PathKind::Directory: return ExportTarget::Directory;
    case PathKind::Other: return ExportTarget::NotRegular;
    case PathKind::Regular: break;
    }
    // Only a regular file is compared with the source, through links, since replacing it would
    // lose the recording.
    return IsSameFile(source, path) ? ExportTarget::SourceFile : ExportTarget::ExistingFile;
}

bool WriteWholeFile(const wxString& path, const std::string& bytes, wxString* error)
{
    wxLogNull quiet;
    const wxFileName target(path);
    // The temporary file is kept in the target's directory so the last step is a rename within one
    // file system; its name begins with a dot and the target's name.
    const wxString temp = wxFileName::CreateTempFileName(
        target.GetPathWithSep() + "." + target.GetFullName() + ".");
    if (temp.empty())
    {
        *error = wxSysErrorMsgStr(wxSysErrorCode());
        return false;
    }
    wxFile file;
    bool ok = file.Open(temp, wxFile::write);
    if (ok)
        ok = file.Write(bytes.data(), bytes.size()) == bytes.size();
    if (ok)
        ok = file.Flush(); // writes through to the disk
    // The code is taken before Close, which could change the system error.
    const int err = ok ? 0 : (file.GetLastError() ? file.GetLastError() : wxSysErrorCode());
    file.Close();
    // Renaming over the target replaces it in one step, so the target holds either the old bytes
    // or the new ones.
    if (ok && !wxRenameFile(temp, path, true))
    {
        *error = wxSysErrorMsgStr(wxSysErrorCode());
        wxRemoveFile(temp);
        return false;
    }
    int syncError = 0;
    if (ok)
        SyncDirectory(target.GetPath().empty() ? wxString(".") : target.GetPath(), &syncError);
    if (!ok)
    {
        *error = wxSysErrorMsgStr(err);
        wxRemoveFile(temp);
    }
    return ok;
}
