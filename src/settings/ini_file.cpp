#include "settings/ini_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cwctype>

#include <wx/filename.h>
#include <wx/module.h>
#include <wx/wxcrt.h>

#include "settings/utf16_stream.h"

namespace
{
constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';

bool IsSpace(char16_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// Strips white space (as the C library defines it) at both ends.
std::u16string Trim(const std::u16string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Lines ended by LF, CR LF or a lone CR; a last line without a line end
// counts too, as editors often leave one.
std::vector<std::u16string> SplitLines(const std::u16string& text)
{
    std::vector<std::u16string> lines;
    std::u16string line;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c == LF || c == CR)
        {
            if (c == CR && i + 1 < text.size() && text[i + 1] == LF)
                ++i;
            lines.push_back(std::move(line));
            line.clear();
            continue;
        }
        line.push_back(c);
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

// UTF-16 units of 16-bit text in either byte order (an odd last byte is
// dropped).
std::u16string Utf16Units(const std::string& bytes, size_t from, bool bigEndian)
{
    std::u16string units;
    units.reserve((bytes.size() - from) / 2);
    for (size_t i = from; i + 1 < bytes.size(); i += 2)
    {
        const unsigned lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        const unsigned hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        units.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return units;
}

// The text of a settings file: UTF-16 with its byte order mark, UTF-8 with
// or without one. False for anything else: bytes that are no UTF-8, or a
// NUL byte, which no text file an editor saves holds (16-bit text without
// its mark has them).
bool DecodeSettingsText(const std::string& bytes, std::u16string& text)
{
    text.clear();
    auto startsWith = [&](const char* mark, size_t n) { return bytes.compare(0, n, mark, n) == 0; };
    if (startsWith("\xFF\xFE", 2))
    {
        text = Utf16Units(bytes, 2, false);
        return true;
    }
    if (startsWith("\xFE\xFF", 2))
    {
        text = Utf16Units(bytes, 2, true);
        return true;
    }
    const size_t from = startsWith("\xEF\xBB\xBF", 3) ? 3 : 0;
    if (bytes.size() == from)
        return true;
    if (bytes.find('\0', from) != std::string::npos)
        return false;
    const wxString decoded = wxString::FromUTF8(bytes.data() + from, bytes.size() - from);
    if (decoded.empty())
        return false;
    text = ToUtf16(decoded);
    return true;
}

void AppendLine(std::string& bytes, const std::u16string& text)
{
    AppendUtf16Le(bytes, text);
    AppendUtf16Le(bytes, u"\r\n");
}

CIniFile* s_current = nullptr;
} // namespace

CIniFile::CIniFile(const wxString& path, bool createIfMissing) : m_path(path)
{
    if (wxFileName::FileExists(m_path))
    {
        Load();
    }
    else if (createIfMissing && !wxFileName::Exists(m_path))
    {
        if (FILE* created = wxFopen(m_path, "wb"))
        {
            std::string bom;
            AppendUtf16Le(bom, std::u16string(1, UTF16_BOM));
            std::fwrite(bom.data(), 1, bom.size(), created);
            std::fclose(created);
        }
    }
}

CIniFile::~CIniFile()
{
    Save();
}

void CIniFile::Clear()
{
    m_sections.clear();
    m_sections.push_back(IniSection());
}

bool CIniFile::Load()
{
    Clear();
    m_unreadable = false;
    if (IsNonRegularFile(m_path))
        return false;
    FILE* file = OpenRegularFile(m_path, "rb");
    if (!file)
    {
        m_unreadable = wxFileName::FileExists(m_path);
        return false;
    }
    // A file this large is no settings file: reading it whole could take
    // hundreds of megabytes.
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || st.st_size > INI_MAX_BYTES)
    {
        std::fclose(file);
        m_unreadable = true;
        return false;
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    bytes.resize(got);
    std::u16string text;
    if (readError || !DecodeSettingsText(bytes, text))
    {
        m_unreadable = true;
        return false;
    }
    for (std::u16string& line : SplitLines(text))
    {
        line = Trim(line);
        if (line.empty())
            continue;
        if (line[0] == u'[')
        {
            const size_t close = line.find(u']');
            if (close == std::u16string::npos)
                continue;
            IniSection section;
            section.name = Trim(line.substr(1, close - 1));
            m_sections.push_back(std::move(section));
            continue;
        }
        const size_t eq = line.find(u'=');
        if (eq == std::u16string::npos || eq == 0)
            continue;
        m_sections.back().entries[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    }
    return true;
}

wxString CIniFile::KeepUnreadableAside()
{
    if (!m_unreadable)
        return wxString();
    const wxFileName original(m_path);
    for (int n = 1; n <= KEPT_ASIDE_NAMES; ++n)
    {
        wxFileName aside(original);
        aside.SetName(original.GetName() + ".unreadable" + (n > 1 ? wxString::Format("-%d", n) : wxString()));
        const wxString asidePath = aside.GetFullPath();
        // Whatever stands under a name, even a dangling link, keeps it taken.
        if (wxFileName::Exists(asidePath, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            continue;
        if (!wxRenameFile(m_path, asidePath, false))
            return wxString();
        m_unreadable = false;
        // The settings start afresh under the old name, as for a new file.
        m_sections.clear();
        m_modified = true;
        return asidePath;
    }
    return wxString();
}

IniSection* CIniFile::FindSection(const std::u16string& name)
{
    for (IniSection& section : m_sections)
        if (section.name == name)
            return &section;
    return nullptr;
}

const IniSection* CIniFile::FindSection(const std::u16string& name) const
{
    for (const IniSection& section : m_sections)
        if (section.name == name)
            return &section;
    return nullptr;
}

bool CIniFile::GetString(const wxString& section, const wxString& key, wxString& value) const
{
    value.clear();
    const IniSection* found = FindSection(ToUtf16(section));
    if (!found)
        return false;
    const auto it = found->entries.find(ToUtf16(key));
    if (it == found->entries.end())
        return false;
    value = FromUtf16(it->second);
    return true;
}

bool CIniFile::SetString(const wxString& section, const wxString& key, const wxString& value,
                         bool insert)
{
    IniSection* found = FindSection(ToUtf16(section));
    if (!found)
        return false;
    const std::u16string newValue = ToUtf16(value);
    if (insert)
    {
        std::u16string& stored = found->entries[ToUtf16(key)];
        if (stored != newValue)
        {
            stored = newValue;
            m_modified = true;
        }
        return true;
    }
    const auto it = found->entries.find(ToUtf16(key));
    if (it == found->entries.end())
        return false;
    it->second = newValue;
    m_modified = true;
    return true;
}

bool CIniFile::AddSection(const wxString& name)
{
    std::u16string wanted = ToUtf16(name);
    if (FindSection(wanted))
        return false;
    IniSection section;
    section.name = std::move(wanted);
    m_sections.push_back(std::move(section));
    m_modified = true;
    return true;
}

bool CIniFile::SaveAs(const wxString& path)
{
    std::string bytes;
    AppendUtf16Le(bytes, std::u16string(1, UTF16_BOM));
    for (const IniSection& section : m_sections)
    {
        if (!section.name.empty())
            AppendLine(bytes, u"[" + section.name + u"]");
        for (const auto& [key, value] : section.entries)
            AppendLine(bytes, key + u"=" + value);
        AppendLine(bytes, u"");
    }

    FILE* file = OpenRegularFile(path, "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk may only show when the buffer is flushed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return false;
    m_path = path;
    m_modified = false;
    return true;
}

bool CIniFile::Save()
{
    if (!m_modified || m_unreadable)
        return false;
    return SaveAs(m_path);
}

CIniFile* GetIniFile(const wxString& path)
{
    if (!path.empty())
    {
        // The old object is saved before the new one reads its file, so a
        // replacement for the same file starts from the saved changes.
        delete s_current;
        s_current = nullptr;
        s_current = new CIniFile(path, true);
    }
    else if (!s_current)
    {
        s_current = new CIniFile("default.set", false);
    }
    return s_current;
}

void ReleaseIniFile()
{
    delete s_current;
    s_current = nullptr;
}

// Destroys the settings object when the toolkit shuts down: after the
// application's OnExit and after the main window is gone.
class IniFileModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override { ReleaseIniFile(); }

private:
    wxDECLARE_DYNAMIC_CLASS(IniFileModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(IniFileModule, wxModule);
