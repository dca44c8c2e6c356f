#include "settings/ini_file.h"

#include <sys/stat.h>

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

// One line ended by LF, CR LF or a lone CR (whose following unit starts the
// next line). False at the end of the file: a line that no line end follows,
// including one whose CR is the file's last unit, does not count.
bool ReadLine(Utf16Reader& reader, std::u16string& line)
{
    line.clear();
    char16_t c = 0;
    while (reader.ReadUnit(c))
    {
        if (c == LF)
            return true;
        if (c == CR)
        {
            char16_t next = 0;
            if (!reader.ReadUnit(next))
                return false;
            if (next != LF)
                reader.UnreadUnit(next);
            return true;
        }
        line.push_back(c);
    }
    return false;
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
    if (FILE* probe = OpenRegularFile(m_path, "rb"))
    {
        std::fclose(probe);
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
    FILE* file = OpenRegularFile(m_path, "rb");
    if (!file)
        return false;
    // A file this large is no settings file: reading it whole could take
    // hundreds of megabytes. It is left as it is and the defaults apply.
    struct stat st;
    m_damaged = fstat(fileno(file), &st) == 0 && st.st_size > INI_MAX_BYTES;
    if (m_damaged)
    {
        std::fclose(file);
        return false;
    }
    Utf16Reader reader(file);
    char16_t bom = 0;
    if (!reader.ReadUnit(bom) || bom != UTF16_BOM)
    {
        std::fclose(file);
        return false;
    }
    std::u16string line;
    while (ReadLine(reader, line))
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
    std::fclose(file);
    return true;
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
    if (!m_modified || m_damaged)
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
