#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/init.h>
#include <wx/utils.h>

#include "settings/ini_file.h"
#include "settings_test_files.h"
#include "test_support.h"

namespace
{
struct IniReadCase
{
    const char* what;
    std::string bytes;
    const wchar_t* section;
    const wchar_t* key;
    bool found;
    const wchar_t* value;
};

const std::u16string kGeneral = u"[General]\r\nlanguage=x.lng\r\n";

TEST(IniFileRead, FileContentsGiveValues)
{
    const IniReadCase cases[] = {
        {"CR LF lines", Utf16File(kGeneral), L"General", L"language", true, L"x.lng"},
        {"last line without its line end", Utf16File(u"[General]\r\nlanguage=x.lng"), L"General",
         L"language", true, L"x.lng"},
        {"a final CR ends the last line", Utf16File(u"[General]\r\nlanguage=x.lng\r"), L"General",
         L"language", true, L"x.lng"},
        {"LF alone ends a line", Utf16File(u"[General]\nlanguage=x.lng\n"), L"General", L"language",
         true, L"x.lng"},
        {"a lone CR ends a line and the next character starts one",
         Utf16File(u"[General]\rlanguage=x.lng\r\n"), L"General", L"language", true, L"x.lng"},
        {"header stripped, text after the bracket ignored",
         Utf16File(u"  [ General ] x\r\nlanguage=x.lng\r\n"), L"General", L"language", true, L"x.lng"},
        {"header without closing bracket is ignored", Utf16File(u"[General\r\nlanguage=x.lng\r\n"),
         L"General", L"language", false, L""},
        {"entry of an ignored header goes to the section before",
         Utf16File(u"[General\r\nlanguage=x.lng\r\n"), L"", L"language", true, L"x.lng"},
        {"line beginning with = is ignored", Utf16File(u"[General]\r\n=value\r\n"), L"General", L"",
         false, L""},
        {"first = splits, the value keeps later ones", Utf16File(u"[S]\r\nkey = a=b\r\n"), L"S",
         L"key", true, L"a=b"},
        {"no comment syntax: ;a is a key", Utf16File(u"[S]\r\n;a=b\r\n"), L"S", L";a", true, L"b"},
        {"tab, vertical tab and form feed are white space", Utf16File(u"[S]\r\n\t k \v= \fv v\t\r\n"),
         L"S", L"k", true, L"v v"},
        {"empty value", Utf16File(u"[S]\r\nk=\r\n"), L"S", L"k", true, L""},
        {"a repeated key replaces the earlier value", Utf16File(u"[S]\r\nk=1\r\nk=2\r\n"), L"S", L"k",
         true, L"2"},
        {"keys are case-sensitive", Utf16File(u"[S]\r\nKey=1\r\n"), L"S", L"key", false, L""},
        {"section names are case-sensitive", Utf16File(u"[general]\r\nlanguage=x\r\n"), L"General",
         L"language", false, L""},
        {"a repeated header: reads use the first section",
         Utf16File(u"[General]\r\nlanguage=first\r\n[General]\r\nlanguage=second\r\n"), L"General",
         L"language", true, L"first"},
        {"entries before any header belong to the nameless section", Utf16File(u"k=v\r\n[S]\r\n"), L"",
         L"k", true, L"v"},
        {"16-bit text without its byte order mark is not read", Utf16Le(kGeneral), L"General",
         L"language", false, L""},
        {"UTF-8 text as an editor saves it", "[Alarms]\ndelay=3\n[General]\nlanguage=Fran\xC3\xA7" "ais.lng",
         L"General", L"language", true, L"Fran\u00E7ais.lng"},
        {"UTF-8 with its byte order mark", "\xEF\xBB\xBF[Alarms]\r\ndelay=3\r\n", L"Alarms", L"delay",
         true, L"3"},
        {"bytes that are no UTF-8 are not read", "[Alarms]\ndelay=3\n\xC0\x80\n", L"Alarms", L"delay",
         false, L""},
        {"big-endian 16-bit text", "\xFE\xFF" + std::string("\0[\0S\0]\0\n\0k\0=\0\xE4\0\n", 16), L"S",
         L"k", true, L"\u00E4"},
        {"an odd last byte is ignored", Utf16File(kGeneral) + "\x41", L"General", L"language", true,
         L"x.lng"},
        {"a surrogate pair becomes one character", Utf16File(u"[S]\r\nk=a\U0001F600b\r\n"), L"S", L"k",
         true, L"a\U0001F600b"},
        {"empty file", "", L"General", L"language", false, L""},
    };
    for (const IniReadCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.File("SpO2.ini");
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        CIniFile ini(path, true);
        wxString value = "stale";
        EXPECT_EQ(ini.GetString(c.section, c.key, value), c.found);
        EXPECT_EQ(value, wxString(c.value));
        EXPECT_FALSE(ini.IsModified());
        // Reading never rewrites the file.
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }
}

TEST(IniFileRead, LoadAlwaysStartsWithTheNamelessSection)
{
    TempDir dir;
    const std::string path = dir.File("SpO2.ini");
    ASSERT_TRUE(WriteFileBytes(path, Utf16File(u"[A]\r\n[B]\r\n[A]\r\n[Unclosed\r\n")));
    CIniFile ini(path, false);
    std::vector<std::u16string> names;
    for (const IniSection& s : ini.GetSections())
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"", u"A", u"B", u"A"}));
}

TEST(IniFileWrite, ChangedValueIsWrittenBackInTheFileFormat)
{
    TempDir dir;
    const std::string path = dir.File("SpO2.ini");
    ASSERT_TRUE(WriteFileBytes(path, Utf16File(kGeneral)));
    {
        CIniFile ini(path, true);
        EXPECT_TRUE(ini.SetString("General", "language", "y.lng"));
        EXPECT_TRUE(ini.IsModified());
    }
    EXPECT_EQ(ReadFileBytes(path), Utf16File(u"\r\n[General]\r\nlanguage=y.lng\r\n\r\n"));
}

TEST(IniFileWrite, SortsKeysByCodeUnitsAndKeepsRepeatedSections)
{
    TempDir dir;
    const std::string path = dir.File("SpO2.ini");
    // U+FF5E sorts after U+1F600 in 16-bit units (D83D DE00), though not
    // by code point.
    ASSERT_TRUE(WriteFileBytes(path, Utf16File(u"top=1\r\n[General]\r\nb=1\r\na=2\r\n"
                                               u"\uFF5E=bmp\r\n\U0001F600=astral\r\n"
                                               u"[General]\r\nlanguage=second\r\n")));
    {
        CIniFile ini(path, true);
        EXPECT_TRUE(ini.SetString("General", "language", "first"));
    }
    EXPECT_EQ(ReadFileBytes(path), Utf16File(u"top=1\r\n\r\n"
                                             u"[General]\r\na=2\r\nb=1\r\nlanguage=first\r\n"
                                             u"\U0001F600=astral\r\n\uFF5E=bmp\r\n\r\n"
                                             u"[General]\r\nlanguage=second\r\n\r\n"));
    // Only the first of the two sections took the key.
    CIniFile reread(path, false);
    wxString value;
    EXPECT_TRUE(reread.GetString("General", "language", value));
    EXPECT_EQ(value, "first");
}

TEST(IniFileWrite, LoneSurrogatesSurviveARoundTrip)
{
    TempDir dir;
    const std::string path = dir.File("SpO2.ini");
    std::u16string text = u"[S]\r\nk=?\r\nz=1\r\n";
    text[7] = 0xD800; // a high surrogate with no partner
    ASSERT_TRUE(WriteFileBytes(path, Utf16File(text)));
    {
        CIniFile ini(path, true);
        EXPECT_TRUE(ini.SetString("S", "z", "2"));
    }
    std::u16string expected = u"\r\n[S]\r\nk=?\r\nz=2\r\n\r\n";
    expected[9] = 0xD800;
    EXPECT_EQ(ReadFileBytes(path), Utf16File(expected));
}

TEST(IniFileModified, OnlyRealChangesMarkTheContentModified)
{
    TempDir dir;
    const std::string path = dir.File("SpO2.ini");
    const std::string original = Utf16File(u"[General]\r\nlanguage=x.lng\r\n");
    ASSERT_TRUE(WriteFileBytes(path, original));
    {
        CIniFile ini(path, true);
        wxString value;

        // Insert form: a missing key with an empty value is no change.
        EXPECT_TRUE(ini.SetString("General", "other", ""));
        EXPECT_TRUE(ini.GetString("General", "other", value));
        EXPECT_FALSE(ini.IsModified());
        // The same value again is no change either.
        EXPECT_TRUE(ini.SetString("General", "language", "x.lng"));
        EXPECT_FALSE(ini.IsModified());
        // Update-only form: a missing key or section changes nothing.
        EXPECT_FALSE(ini.SetString("General", "missing", "v", false));
        EXPECT_FALSE(ini.GetString("General", "missing", value));
        EXPECT_FALSE(ini.SetString("Nowhere", "language", "v", false));
        // Neither form creates a section.
        EXPECT_FALSE(ini.SetString("Nowhere", "k", "v"));
        EXPECT_FALSE(ini.GetString("Nowhere", "k", value));
        // An existing section is not added again.
        EXPECT_FALSE(ini.AddSection("General"));
        EXPECT_FALSE(ini.IsModified());

        // Not modified: Save writes nothing.
        EXPECT_FALSE(ini.Save());
        EXPECT_EQ(ReadFileBytes(path), original);

        // Load does not touch the flag.
        EXPECT_TRUE(ini.Load());
        EXPECT_FALSE(ini.IsModified());
    }
    EXPECT_EQ(ReadFileBytes(path), original);

    for (int form = 0; form < 3; ++form)
    {
        SCOPED_TRACE(form);
        CIniFile ini(path, true);
        if (form == 0)
            EXPECT_TRUE(ini.SetString("General", "language", "x.lng", false)); // same value
        else if (form == 1)
            EXPECT_TRUE(ini.AddSection("Other"));
        else
            EXPECT_TRUE(ini.SetString("General", "language", "z.lng"));
        EXPECT_TRUE(ini.IsModified());
        ini.Load();
        EXPECT_TRUE(ini.IsModified());
        EXPECT_TRUE(ini.Save());
        EXPECT_FALSE(ini.IsModified());
    }
}

TEST(IniFileWrite, SaveAsMovesThePathAndFailsWithoutChangingAnything)
{
    TempDir dir;
    CIniFile ini(dir.File("a.ini"), true);
    ASSERT_TRUE(ini.AddSection("General"));
    ASSERT_TRUE(ini.SetString("General", "language", "x.lng"));

    // A directory in place of the file, or a missing directory: not written.
    std::filesystem::create_directory(dir.File("taken"));
    EXPECT_FALSE(ini.SaveAs(dir.File("taken")));
    EXPECT_FALSE(ini.SaveAs(dir.File("missing/b.ini")));
    EXPECT_TRUE(ini.IsModified());
    EXPECT_EQ(ini.GetPath(), dir.File("a.ini"));

    EXPECT_TRUE(ini.SaveAs(dir.File("b.ini")));
    EXPECT_FALSE(ini.IsModified());
    EXPECT_EQ(ini.GetPath(), dir.File("b.ini"));
    // The object made for a missing file had no nameless section.
    EXPECT_EQ(ReadFileBytes(dir.File("b.ini")), Utf16File(u"[General]\r\nlanguage=x.lng\r\n\r\n"));
    EXPECT_EQ(ReadFileBytes(dir.File("a.ini")), Utf16File(u""));
}

TEST(IniFileBadInput, NeverCrashesOrHangs)
{
    TempDir dir;

    // A missing file is created holding only the byte order mark; a missing
    // directory makes nothing.
    {
        CIniFile ini(dir.File("new.ini"), true);
        EXPECT_TRUE(ini.GetSections().empty());
        EXPECT_FALSE(ini.SetString("", "k", "v"));
        EXPECT_EQ(ReadFileBytes(dir.File("new.ini")), "\xFF\xFE");
        CIniFile nowhere(dir.File("no/such.ini"), true);
        EXPECT_TRUE(nowhere.GetSections().empty());
    }
    // Without the create flag nothing is made.
    {
        CIniFile ini(dir.File("absent.ini"), false);
        EXPECT_FALSE(std::filesystem::exists(dir.File("absent.ini")));
    }

    // A directory and a FIFO where the file should be: nothing read, nothing
    // written, even when the content changed.
    std::filesystem::create_directory(dir.File("dir.ini"));
    ASSERT_EQ(mkfifo(dir.File("fifo.ini").c_str(), 0600), 0);
    for (const char* name : {"dir.ini", "fifo.ini"})
    {
        SCOPED_TRACE(name);
        CIniFile ini(dir.File(name), true);
        EXPECT_FALSE(ini.Load());
        EXPECT_TRUE(ini.AddSection("General"));
        EXPECT_TRUE(ini.SetString("General", "language", "x.lng"));
        EXPECT_FALSE(ini.Save());
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("dir.ini")));

    // Binary garbage, with and without a leading byte order mark.
    std::mt19937 random(1234);
    std::string garbage(64 * 1024 + 1, '\0');
    for (char& b : garbage)
        b = static_cast<char>(random());
    for (const std::string& bytes : {garbage, std::string("\xFF\xFE") + garbage})
    {
        ASSERT_TRUE(WriteFileBytes(dir.File("garbage.ini"), bytes));
        CIniFile ini(dir.File("garbage.ini"), true);
        wxString value;
        ini.GetString("General", "language", value);
        EXPECT_FALSE(ini.Save());
        EXPECT_EQ(ReadFileBytes(dir.File("garbage.ini")), bytes);
    }
}

TEST(IniFileBadInput, UnwritableAtDestructionLosesTheChangeQuietly)
{
    TempDir dir;
    const std::string sub = dir.File("sub");
    std::filesystem::create_directory(sub);
    auto* ini = new CIniFile(sub + "/SpO2.ini", true);
    ASSERT_TRUE(ini->AddSection("General"));
    std::filesystem::remove_all(sub);
    EXPECT_FALSE(ini->Save());
    EXPECT_TRUE(ini->IsModified());
    delete ini;
    EXPECT_FALSE(std::filesystem::exists(sub));
}

TEST(GetIniFile, DefaultObjectReplacementAndRelease)
{
    TempDir dir;
    ASSERT_TRUE(wxSetWorkingDirectory(dir.Path()));

    // The first object is for default.set, which is not created.
    CIniFile* first = GetIniFile();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPath(), "default.set");
    EXPECT_EQ(GetIniFile(), first);
    EXPECT_FALSE(std::filesystem::exists(dir.File("default.set")));

    // A path replaces it; the missing file is created at once.
    const std::string path = dir.File("SpO2.ini");
    CIniFile* ini = GetIniFile(path);
    EXPECT_EQ(ini->GetPath(), path);
    EXPECT_EQ(GetIniFile(), ini);
    EXPECT_EQ(ReadFileBytes(path), "\xFF\xFE");
    ASSERT_TRUE(ini->AddSection("General"));
    ASSERT_TRUE(ini->SetString("General", "language", "x.lng"));

    // Replacing the modified object saves it, and the new object for the
    // same file starts from what was saved.
    ini = GetIniFile(path);
    const std::string saved = Utf16File(u"[General]\r\nlanguage=x.lng\r\n\r\n");
    EXPECT_EQ(ReadFileBytes(path), saved);
    wxString value;
    EXPECT_TRUE(ini->GetString("General", "language", value));
    EXPECT_EQ(value, "x.lng");

    ASSERT_TRUE(ini->SetString("General", "language", "y.lng", false));
    ReleaseIniFile();
    EXPECT_EQ(ReadFileBytes(path), Utf16File(u"\r\n[General]\r\nlanguage=y.lng\r\n\r\n"));
    EXPECT_EQ(GetIniFile()->GetPath(), "default.set");
    EXPECT_FALSE(std::filesystem::exists(dir.File("default.set")));
}

TEST(GetIniFile, ToolkitShutdownSavesTheCurrentObject)
{
    TempDir dir;
    const std::string path = dir.File("SpO2.ini");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        CIniFile* ini = GetIniFile(path);
        ini->AddSection("General");
        ini->SetString("General", "language", "x.lng");
        // Ends the toolkit the test main started, as the program does at exit.
        wxUninitialize();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(ReadFileBytes(path), Utf16File(u"[General]\r\nlanguage=x.lng\r\n\r\n"));
}
} // namespace

// A settings file over 1 MB is unreadable: not read (the defaults apply)
// and not written over, even when settings change; one just under the
// limit is read as usual.
TEST(IniFileBadInput, FileOverOneMegabyteIsLeftAlone)
{
    TempDir dir;
    const std::string header = Utf16File(kGeneral);
    const struct
    {
        const char* what;
        size_t size;
        bool read;
    } cases[] = {
        {"exactly 1 MB", static_cast<size_t>(INI_MAX_BYTES), true},
        {"one byte more", static_cast<size_t>(INI_MAX_BYTES) + 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("SpO2.ini");
        std::string bytes = header;
        // Padded with CR LF pairs (empty lines), plus a lone byte for an odd size.
        while (bytes.size() + 4 <= c.size)
            bytes += std::string("\r\0\n\0", 4);
        bytes.resize(c.size, ' ');
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        {
            CIniFile ini(path, true);
            EXPECT_EQ(!c.read, ini.IsUnreadable());
            wxString value;
            EXPECT_EQ(c.read, ini.GetString("General", "language", value));
            ini.AddSection("General");
            ini.SetString("General", "language", "other.lng");
        }
        if (!c.read)
        {
            EXPECT_EQ(bytes, ReadFileBytes(path)) << "the damaged file was written over";
        }
    }
}

// A file that cannot be read goes aside under the first free name, never
// replacing anything there; the settings then start afresh under the old
// name. A readable or missing file is not moved.
TEST(IniFileBadInput, UnreadableFileIsKeptAsideUnderAFreeName)
{
    TempDir dir;
    const std::string path = dir.File("SpO2.ini");
    const std::string unreadable = "[Alarms]\ndelay=3\n\xFF\xFF\n";
    ASSERT_TRUE(WriteFileBytes(path, unreadable));
    // The first name is taken, and a dangling link holds the second.
    ASSERT_TRUE(WriteFileBytes(dir.File("SpO2.unreadable.ini"), "older"));
    ASSERT_EQ(symlink("nowhere", dir.File("SpO2.unreadable-2.ini").c_str()), 0);
    {
        CIniFile ini(path, true);
        ASSERT_TRUE(ini.IsUnreadable());
        wxString value;
        EXPECT_FALSE(ini.GetString("Alarms", "delay", value));
        EXPECT_FALSE(ini.Save()) << "an unreadable file is not written over";
        EXPECT_EQ(ReadFileBytes(path), unreadable);

        EXPECT_EQ(ini.KeepUnreadableAside(), wxString(dir.File("SpO2.unreadable-3.ini")));
        EXPECT_FALSE(ini.IsUnreadable());
        EXPECT_TRUE(ini.KeepUnreadableAside().empty()) << "moved twice";
        ASSERT_TRUE(ini.AddSection("General"));
        ASSERT_TRUE(ini.SetString("General", "language", "English.lng"));
    }
    EXPECT_EQ(ReadFileBytes(dir.File("SpO2.unreadable-3.ini")), unreadable);
    EXPECT_EQ(ReadFileBytes(dir.File("SpO2.unreadable.ini")), "older");
    EXPECT_EQ(ReadFileBytes(path), Utf16File(u"[General]\r\nlanguage=English.lng\r\n\r\n"));

    // Readable, missing, or a directory in the way: nothing to move.
    CIniFile readable(path, true);
    EXPECT_TRUE(readable.KeepUnreadableAside().empty());
    CIniFile missing(dir.File("new.ini"), true);
    EXPECT_TRUE(missing.KeepUnreadableAside().empty());
    std::filesystem::create_directory(dir.File("dir.ini"));
    CIniFile directory(dir.File("dir.ini"), true);
    EXPECT_FALSE(directory.IsUnreadable());
    EXPECT_TRUE(directory.KeepUnreadableAside().empty());
}
