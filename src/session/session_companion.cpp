/*
 * Writes and reads the JSON text that holds a session's alarm starts and ends together with the
 * alarm limits in use. SessionCompanionText builds the text from an AlarmLog and AlarmLimits.
 * ParseSessionCompanion checks size and nesting before parsing, then checks every field, dropping
 * entries of unknown kinds or events and refusing the whole text for anything else out of shape.
 * ReadCompanionFile opens the file only when it is regular, reads it up to COMPANION_MAX_BYTES and
 * hands the text to the parser. OverwriteFile writes in place and syncs the file and its
 * directory.
 */
#include "session/session_companion.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "session/dir_sync.h"
#include "session/file_write.h"
#include "session/regular_file.h"
#include "session/session_files.h"

using nlohmann::json;

namespace
{
// The end of the year 9999 in milliseconds: later times come from no clock.
constexpr int64_t MAX_TIME_MS = 253402300799999LL;
// The text nests three levels; anything much deeper is no companion, and is
// refused before the parser builds it.
constexpr int MAX_NESTING = 8;
// Longer kind strings make the entry malformed before any comparison with the known names.
constexpr std::size_t MAX_KIND_CHARS = 32;

int64_t MillisecondsOf(std::chrono::system_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// Brackets outside strings never nest deeper than limit.
bool NestsAtMost(const std::string& text, int limit)
{
    // The scan counts only brackets outside strings. A backslash inside a string skips the next
    // character, so an escaped quote does not end the string. For example, {"a":[[1]]} reaches
    // depth 3, and so does {"x":"[[[[","a":[[1]]}.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > limit)
                return false;
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    return true;
}

bool IntegerIn(const json& j, int64_t min, int64_t max, int64_t* out)
{
    // Only JSON integers pass, so 1.0 and "1" are refused. An unsigned value above INT64_MAX
    // becomes INT64_MAX, which then fails any max below it.
    if (!j.is_number_integer())
        return false;
    const int64_t v = j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                          ? INT64_MAX
                          : j.get<int64_t>();
    if (v < min || v > max)
        return false;
    *out = v;
    return true;
}

bool LimitField(const json& limits, const char* key, int min, int max, int* out)
{
    // A key that is missing, not an integer or outside min..max all give false. The cast is
    // lossless because the value lies in the int range min..max.
    const auto it = limits.find(key);
    int64_t v = 0;
    if (it == limits.end() || !IntegerIn(*it, min, max, &v))
        return false;
    *out = static_cast<int>(v);
    return true;
}

// The kind named, or false for a name this program does not know.
bool KindNamed(const std::string& name, AlarmKind* kind)
{
    // Compares against the name of every kind from 0 to ALARM_KIND_COUNT - 1, the same names the
    // writer uses.
    for (int k = 0; k < ALARM_KIND_COUNT; ++k)
    {
        if (name == AlarmKindName(static_cast<AlarmKind>(k)))
        {
            *kind = static_cast<AlarmKind>(k);
            return true;
        }
    }
    return false;
}

enum class EntryRead
{
    Taken,
    Skipped,  // a kind or event this program does not know
    Malformed,
};

// Every field is checked for shape and range before kind and event are looked up. An entry of an
// unknown kind that also has a bad time_ms is therefore Malformed, not Skipped.
EntryRead ReadEntry(const json& j, AlarmLogEntry* entry)
{
    if (!j.is_object())
        return EntryRead::Malformed;
    const auto kind = j.find("kind");
    const auto event = j.find("event");
    const auto time = j.find("time_ms");
    const auto value = j.find("value");
    if (kind == j.end() || !kind->is_string() || kind->get_ref<const std::string&>().size() > MAX_KIND_CHARS)
        return EntryRead::Malformed;
    if (event == j.end() || !event->is_string())
        return EntryRead::Malformed;
    int64_t ms = 0;
    if (time == j.end() || !IntegerIn(*time, 0, MAX_TIME_MS, &ms))
        return EntryRead::Malformed;
    int64_t v = ALARM_NO_VALUE;
    // A missing or null value means ALARM_NO_VALUE; any other value must be an integer from 0 to
    // 255.
    if (value != j.end() && !value->is_null() && !IntegerIn(*value, 0, 255, &v))
        return EntryRead::Malformed;

    const std::string& eventName = event->get_ref<const std::string&>();
    if (!KindNamed(kind->get_ref<const std::string&>(), &entry->kind) ||
        (eventName != "start" && eventName != "end"))
        return EntryRead::Skipped;
    // Entries read back always get device 0, since the file carries no device.
    entry->device = 0;
    entry->start = eventName == "start";
    entry->time = std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
    entry->value = static_cast<int>(v);
    return EntryRead::Taken;
}
} // namespace

wxString SessionCompanionPath(const wxString& spoPath)
{
    wxString base = spoPath;
    // For example, "d/b.spo" becomes "d/b.alarms.json", and "d/b" (no ".spo") becomes
    // "d/b.alarms.json" as well.
    if (base.EndsWith(SESSION_FILE_EXT))
        base.RemoveLast(std::char_traits<char>::length(SESSION_FILE_EXT));
    return base + COMPANION_FILE_SUFFIX;
}

wxString JournalCompanionPath(const wxString& journalPath)
{
    return journalPath + COMPANION_FILE_SUFFIX;
}

std::string SessionCompanionText(const AlarmLog& alarms, const AlarmLimits& limits, int device)
{
    json list = json::array();
    for (const AlarmLogEntry& e : alarms.Entries())
    {
        // A negative device keeps every entry.
        if (device >= 0 && e.device != device)
            continue;
        json entry = {{"kind", AlarmKindName(e.kind)},
                      {"event", e.start ? "start" : "end"},
                      {"time_ms", MillisecondsOf(e.time)}};
        // An entry without a reading is written as null, matching the null the reader accepts.
        entry["value"] = e.value == ALARM_NO_VALUE ? json(nullptr) : json(e.value);
        list.push_back(std::move(entry));
    }
    json j = {{"format", COMPANION_FORMAT},
              {"version", COMPANION_VERSION},
              {"limits", {{"spo2_low", limits.spo2Low}, {"pulse_high", limits.pulseHigh}, {"pulse_low", limits.pulseLow}}}};
    j["alarms"] = std::move(list);
    // The text is indented with one tab per level, and ensure_ascii is off so text stays UTF-8.
    // Invalid UTF-8 is replaced instead of making dump throw.
    std::string text = j.dump(1, '\t', false, json::error_handler_t::replace);
    text += "\n";
    return text;
}

std::optional<SessionCompanion> ParseSessionCompanion(const std::string& text)
{
    // Size and nesting are checked on the raw text, so an oversized or deeply nested input is
    // never built into a json value.
    if (text.size() > COMPANION_MAX_BYTES || !NestsAtMost(text, MAX_NESTING))
        return std::nullopt;
    // With exceptions off, a parse error gives a discarded value instead of a throw.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    const auto format = j.find("format");
    const auto version = j.find("version");
    const auto limits = j.find("limits");
    const auto alarms = j.find("alarms");
    int64_t v = 0;
    // The version must equal COMPANION_VERSION exactly: both bounds are the same.
    if (format == j.end() || *format != COMPANION_FORMAT || version == j.end() ||
        !IntegerIn(*version, COMPANION_VERSION, COMPANION_VERSION, &v))
        return std::nullopt;
    if (limits == j.end() || !limits->is_object() || alarms == j.end() || !alarms->is_array())
        return std::nullopt;

    SessionCompanion companion;
    int spo2Low = 0;
    int pulseHigh = 0;
    // spo2_low (0..100) and pulse_high (0..255) are required; pulse_low is optional.
    if (!LimitField(*limits, "spo2_low", 0, 100, &spo2Low) || !LimitField(*limits, "pulse_high", 0, 255, &pulseHigh))
        return std::nullopt;
    companion.limits.SetSpo2Low(spo2Low);
    companion.limits.SetPulseHigh(pulseHigh);
    // Files from before the low pulse alarm have no "pulse_low": none then.
    int pulseLow = 0;
    if (LimitField(*limits, "pulse_low", 0, 255, &pulseLow))
        companion.limits.SetPulseLow(pulseLow);
    for (const json& item : *alarms)
    {
        AlarmLogEntry entry;
        // One malformed entry refuses the whole file. Skipped entries are dropped, and the rest
        // keep their order.
        switch (ReadEntry(item, &entry))
        {
        case EntryRead::Taken: companion.alarms.Add(entry); break;
        case EntryRead::Skipped: break;
        case EntryRead::Malformed: return std::nullopt;
        }
    }
    return companion;
}

std::optional<SessionCompanion> ReadCompanionFile(const wxString& path)
{
    PathKind kind = PathKind::Missing;
    int error = 0;
    const int fd = OpenRegularFileToRead(path, &kind, &error);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    // The 64 KiB buffer lives on the stack, and text grows by at most that much per read.
    char buffer[64 * 1024];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The loop stops at end of file, on a read error or as soon as the text would pass
        // COMPANION_MAX_BYTES. The descriptor is closed in each of these cases, and only end of
        // file leads to parsing.
        if (got <= 0 || text.size() + static_cast<std::size_t>(got) > COMPANION_MAX_BYTES)
        {
            ::close(fd);
            if (got == 0)
                return ParseSessionCompanion(text);
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool OverwriteFile(const std::string& path, const std::string& bytes, int* error)
{
    // The file is opened without O_TRUNC; the ftruncate after the write removes any older, longer
    // content.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        *error = errno;
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size(), error);
    if (ok && (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0))
    {
        *error = errno;
        ok = false;
    }
    // A failed close counts only when everything before it succeeded, so *error keeps the first
    // error.
    if (::close(fd) != 0 && ok)
    {
        *error = errno;
        ok = false;
    }
    if (!ok)
        return false;
    // The directory is the part before the last '/'. "/x" gives "/", "a/b/c" gives "a/b", and a
    // name without '/' gives ".".
    const std::string::size_type slash = path.rfind('/');
    return SyncDirectory(slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash),
                         error);
}
