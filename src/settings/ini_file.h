#pragma once

#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

// The settings file: sections of key=value lines. Read as UTF-16 with its
// byte order mark (either byte order), or as UTF-8 with or without one, as
// an ordinary editor saves it; written as UTF-16LE with the byte order mark
// FF FE and CR LF line ends, which holds any text the file held. The whole
// file is read when the object is made, answered from memory, and written
// back when the object is destroyed if anything changed. Every section and
// key is written back, known to the program or not.
//
// Threads: only the GUI thread (start-up and the language dialog) uses the
// settings object. Nothing here is locked.

// Orders keys by their 16-bit character codes, as the file has always
// sorted them.
using IniEntries = std::map<std::u16string, std::u16string>;

struct IniSection
{
    std::u16string name; // empty for the lines before the first header
    IniEntries entries;
};

// A settings file holds a few kilobytes; one past this size is unreadable.
constexpr long INI_MAX_BYTES = 1024 * 1024;

// How many names KeepUnreadableAside tries ("SpO2.unreadable.ini",
// "SpO2.unreadable-2.ini", ...).
constexpr int KEPT_ASIDE_NAMES = 99;

class CIniFile
{
public:
    // Takes path; reads the file if one is there. Otherwise, with
    // createIfMissing, creates it holding only the byte order mark (and the
    // object has no sections until one is added).
    CIniFile(const wxString& path, bool createIfMissing);
    // Saves if modified; a failure to write is not reported.
    ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    // Replaces the memory content with the file's; true if it was read.
    // A regular file that could not be read leaves the content empty and
    // makes IsUnreadable true. Leaves IsModified as it was.
    bool Load();
    // Removes every section and adds one nameless, empty section.
    void Clear();

    // value := the value of key in the first section named section, or ""
    // when there is none; true if found.
    bool GetString(const wxString& section, const wxString& key, wxString& value) const;
    // In the first section of that name. insert (insert-or-update): a missing
    // key is added with an empty value, and the content counts as modified
    // only when the stored value changes; false if no such section exists.
    // !insert (update-only): true if the key existed, which then takes the
    // value and marks the content modified even when it is unchanged.
    bool SetString(const wxString& section, const wxString& key, const wxString& value,
                   bool insert = true);
    // Appends an empty section unless one of that name exists; true if added.
    bool AddSection(const wxString& name);

    // Writes the whole content to path (truncating) and makes it the path
    // saved to; false, with nothing changed, if the file could not be
    // written completely.
    bool SaveAs(const wxString& path);
    // SaveAs(current path) when modified; false (nothing written) otherwise.
    bool Save();

    bool IsModified() const { return m_modified; }
    // The file is there but could not be read: it could not be opened, is
    // larger than INI_MAX_BYTES, or holds neither UTF-16 with its byte order
    // mark nor UTF-8 text. It is never written over by Save (SaveAs to a
    // path still writes).
    bool IsUnreadable() const { return m_unreadable; }
    // Renames an unreadable file to the first free name of the form
    // "<name>.unreadable[-n].<ext>" beside it, never replacing a file, so
    // that the next Save writes fresh settings under the old name. Returns
    // the new path; empty when the file is not unreadable or could not be
    // renamed (then nothing changed).
    wxString KeepUnreadableAside();
    const wxString& GetPath() const { return m_path; }
    const std::vector<IniSection>& GetSections() const { return m_sections; }

private:
    IniSection* FindSection(const std::u16string& name);
    const IniSection* FindSection(const std::u16string& name) const;

    std::vector<IniSection> m_sections;
    bool m_modified = false;
    bool m_unreadable = false;
    wxString m_path;
};

// The process's settings object, never null. The first call without a path
// makes one for "default.set" (not created on disk). A non-empty path makes
// a new object for that file (creating a missing file) and destroys the old
// one, which saves it if modified. The current object is destroyed at
// program exit, when the toolkit shuts down after the main window has gone.
CIniFile* GetIniFile(const wxString& path = wxString());

// Destroys the current object now (saving it if modified); the next
// GetIniFile() starts again from "default.set".
void ReleaseIniFile();
