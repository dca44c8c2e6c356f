/*
 * Tests how language files are parsed into the table of interface texts and where ReadLanguageFile
 * looks for them by name. Parse writes UTF-16LE entries to a temporary file and passes the open
 * stream to ParseLanguageFile, starting from the built-in table. Changes then compares the result
 * with DefaultUiText to keep only what the file altered. The lookup tests point the base
 * directories at temporary ones and check the result code and the text of id 10100. The last test
 * checks the bytes and the full text set of the shipped English and German files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "settings/language_file.h"
#include "settings/ui_texts.h"
#include "settings_test_files.h"
#include "test_support.h"

namespace
{
// Parses content (the file after its byte order mark) into a table of the
// built-in texts; returns the number of entries taken.
int Parse(const std::u16string& content, UiTextTable& table)
{
    TempDir dir;
    const std::string path = dir.File("x.lng");
    // Returning -1 marks a setup failure, which no case expects, since every expected count is
    // zero or more.
    if (!WriteFileBytes(path, Utf16Le(content)))
        return -1;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return -1;
    // Starting from the defaults lets Changes report only what the file altered, and lets the
    // caller check that the table keeps exactly UiTextCount entries.
    table = DefaultUiTextTable();
    // The count is of lines taken, not of distinct ids: two lines for 10100 give 2.
    const int taken = ParseLanguageFile(table, file);
    std::fclose(file);
    return taken;
}

// The ids whose texts differ from the built-in ones.
std::map<int, std::wstring> Changes(const UiTextTable& table)
{
    std::map<int, std::wstring> changed;
    // A text set to the same value as its default shows no change, so such an entry counts in
    // taken but not in changes.
    for (const auto& [id, text] : table)
        if (text != DefaultUiText(id))
            changed[id] = text;
    return changed;
}

// Holds a trace label, the entries written, the ids expected to differ from the defaults and the
// expected count of lines taken.
struct ParseCase
{
    const char* what;
    std::u16string content;
    std::map<int, std::wstring> changes;
    int taken;
};

TEST(ParseLanguageFile, FileContentsGiveTexts)
{
    // "10100=" is 6 characters, so with these 1017 letters a line holds 1023 before its line end,
    // and one letter more makes 1024. A surrogate pair in place of the last letter also makes 1024
    // code units (6 + 1016 + 2). In that case the following 10101=Y line is not taken either,
    // which shows that reading stops.
    const std::u16string thousandA(1023 - 6, u'A');
    const ParseCase cases[] = {
        {"one entry", u"10100=X\r\n", {{10100, L"X"}}, 1},
        {"last line without line end is ignored", u"10100=X", {}, 0},
        {"earlier lines stay when the last has no line end", u"10101=Y\r\n10100=X", {{10101, L"Y"}}, 1},
        {"LF and lone CR end lines", u"10100=X\n10101=Y\r10102=Z\r", {{10100, L"X"}, {10101, L"Y"}, {10102, L"Z"}}, 3},
        {"blanks around id and text, a comment after", u"  10102 = A ; note\r\n", {{10102, L"A"}}, 1},
        {"a second = starts a comment", u"10103=A=B\r\n", {{10103, L"A"}}, 1},
        {"blanks inside a text stay", u"10100=\t A  b \t\r\n", {{10100, L"A  b"}}, 1},
        {"only blanks after the = leave the default", u"10099=    \r\n", {}, 0},
        {"ids out of range change nothing", u"9999=X\r\n10299=Y\r\n10500=V\r\n0=Z\r\n-10100=W\r\n", {}, 0},
        {"an id is read up to the first non-digit", u"10020abc=X\r\n", {{10020, L"X"}}, 1},
        {"a sign before the id", u"+10100=X\r\n", {{10100, L"X"}}, 1},
        {"an id too large for an int", u"99999999999999999999=X\r\n4294977396=Y\r\n", {}, 0},
        {"an empty id", u"=X\r\n", {}, 0},
        {"a later line for the same id wins", u"10100=X\r\n10100=Y\r\n", {{10100, L"Y"}}, 2},
        {"comment lines", u"; 10100=X\r\n  ;10101=Y\r\n10102;=Z\r\n", {}, 0},
        {"a line without =", u"10100 X\r\n", {}, 0},
        {"a last line with a comment counts", u"10100=X;c", {{10100, L"X"}}, 1},
        {"a last line with a second = counts", u"10100=X=", {{10100, L"X"}}, 1},
        {"texts are taken as they are", u"10100=\\n \"q\" %s\r\n", {{10100, L"\\n \"q\" %s"}}, 1},
        {"a character outside the 16-bit range", u"10100=a\U0001F600b\r\n", {{10100, L"a\U0001F600b"}}, 1},
        {"a lone surrogate becomes a replacement character", std::u16string(u"10100=a") + char16_t(0xDC00) + u"\r\n",
         {{10100, L"a\uFFFD"}}, 1},
        {"a NUL ends the text", std::u16string(u"10100=A") + char16_t(0) + u"B\r\n", {{10100, L"A"}}, 1},
        {"a line of 1023 characters is read", u"10100=" + thousandA + u"\r\n10101=Y\r\n",
         {{10100, std::wstring(thousandA.begin(), thousandA.end())}, {10101, L"Y"}}, 2},
        {"a line of 1024 characters stops the reading", u"10101=Y\r\n10100=" + thousandA + u"A\r\n10102=Z\r\n",
         {{10101, L"Y"}}, 1},
        {"blanks skipped at the start and after = do not count", u"   10100=   " + thousandA + u"\r\n",
         {{10100, std::wstring(thousandA.begin(), thousandA.end())}}, 1},
        {"a pair counts as two characters toward the limit",
         u"10100=" + thousandA.substr(1) + u"\U0001F600\r\n10101=Y\r\n", {}, 0},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        UiTextTable table;
        EXPECT_EQ(Parse(c.content, table), c.taken);
        // The size check shows that no case adds or drops an id, not even ids out of range.
        EXPECT_EQ(table.size(), static_cast<size_t>(UiTextCount()));
        EXPECT_EQ(Changes(table), c.changes);
    }
}

TEST(ReadLanguageFile, FindsFilesBesideTheProgramThenInLocale)
{
    TempDir dir;
    // With one base directory, Locale beneath it is the only directory listed. A name is still
    // tried beside the base first, as the a.lng case shows.
    SetLanguageBaseDirectory(dir.Path());
    EXPECT_EQ(LanguageDirectories(), std::vector<wxString>{dir.File("Locale")});
    std::filesystem::create_directories(dir.File("Locale/sub"));
    ASSERT_TRUE(WriteFileBytes(dir.File("Locale/a.lng"), Utf16File(u"10100=Locale\r\n")));
    ASSERT_TRUE(WriteFileBytes(dir.File("Locale/sub/b.lng"), Utf16File(u"10100=Sub\r\n")));
    ASSERT_TRUE(WriteFileBytes(dir.File("top.lng"), Utf16File(u"10100=Top\r\n")));
    ASSERT_TRUE(WriteFileBytes(dir.File("a.lng"), Utf16File(u"10100=Beside\r\n")));
    ASSERT_TRUE(WriteFileBytes(dir.File("Locale/utf8.lng"), "10100=X\r\n"));
    // A directory with a .lng name cannot be read as a file and gives NotOpened.
    std::filesystem::create_directory(dir.File("Locale/folder.lng"));

    struct
    {
        const char* name;
        LanguageFileResult result;
        const wchar_t* text;
    } const cases[] = {
        {"a.lng", LanguageFileResult::Read, L"Beside"}, // the program directory comes first
        {"top.lng", LanguageFileResult::Read, L"Top"},
        {"sub/b.lng", LanguageFileResult::Read, L"Sub"}, // as listed from Locale/
        {"Locale/sub/b.lng", LanguageFileResult::Read, L"Sub"},
        {"missing.lng", LanguageFileResult::NotOpened, L"New Session"},
        {"folder.lng", LanguageFileResult::NotOpened, L"New Session"},
        {"utf8.lng", LanguageFileResult::NoByteOrderMark, L"New Session"},
        {"", LanguageFileResult::NotOpened, L"New Session"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table starts with a stale entry. Whether the read succeeds or fails, 10100 ends up
        // with the file's text or the default "New Session", and the table has the full set of
        // ids.
        UiTextTable table{{10100, L"left over"}};
        EXPECT_EQ(ReadLanguageFile(c.name, table), c.result);
        EXPECT_EQ(table.size(), static_cast<size_t>(UiTextCount()));
        EXPECT_EQ(table[10100], c.text);
    }

    UiTextTable table;
    // A full path is read directly rather than looked up in the language directories.
    EXPECT_EQ(ReadLanguageFile(wxString(dir.File("Locale/sub/b.lng")), table), LanguageFileResult::Read);
    EXPECT_EQ(table[10100], L"Sub");
}

// An installed program: the user's directory, then the installed one. The
// user's file wins by name; the installed one is found when the user has
// none; a name in neither reads as missing.
TEST(ReadLanguageFile, UserDirectoryWinsOverTheInstalledOne)
{
    TempDir user, installed;
    // Directories are searched in the order given, so the user's Locale comes before the installed
    // one.
    SetLanguageBaseDirectories({user.Path(), installed.Path()});
    EXPECT_EQ(LanguageDirectories(), (std::vector<wxString>{user.File("Locale"), installed.File("Locale")}));
    std::filesystem::create_directories(user.File("Locale"));
    std::filesystem::create_directories(installed.File("Locale"));
    ASSERT_TRUE(WriteFileBytes(user.File("Locale/Deutsch.lng"), Utf16File(u"10100=Eigene\r\n")));
    ASSERT_TRUE(WriteFileBytes(installed.File("Locale/Deutsch.lng"), Utf16File(u"10100=Installiert\r\n")));
    ASSERT_TRUE(WriteFileBytes(installed.File("Locale/English.lng"), Utf16File(u"10100=Installed\r\n")));

    struct
    {
        const char* name;
        LanguageFileResult result;
        const wchar_t* text;
    } const cases[] = {
        {"Deutsch.lng", LanguageFileResult::Read, L"Eigene"},
        {"English.lng", LanguageFileResult::Read, L"Installed"},
        {"Français.lng", LanguageFileResult::NotOpened, L"New Session"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UiTextTable table;
        // Names are converted from UTF-8 because one of them contains a non-ASCII letter.
        EXPECT_EQ(ReadLanguageFile(wxString::FromUTF8(c.name), table), c.result);
        EXPECT_EQ(table[10100], c.text);
    }
    // Clears the base directories so that later tests do not search these temporary ones.
    SetLanguageBaseDirectories({});
}

TEST(ShippedLanguageFiles, SupplyEveryText)
{
    const std::string locale = BuiltProgramDir() + "/Locale";
    for (const char* name : {"English.lng", "Deutsch.lng"})
    {
        SCOPED_TRACE(name);
        const std::string bytes = ReadFileBytes(locale + "/" + name);
        ASSERT_GE(bytes.size(), 2u);
        // FF FE is the UTF-16LE byte order mark that ReadLanguageFile requires; a file without it
        // gives NoByteOrderMark.
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        // The file must end with CR LF, since a last line without a line end is ignored and its
        // text would stay at the default.
        EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));

        FILE* file = std::fopen((locale + "/" + name).c_str(), "rb");
        ASSERT_NE(file, nullptr);
        // Skips the two-byte mark, because ParseLanguageFile reads entries from the current
        // position.
        std::fseek(file, 2, SEEK_SET);
        UiTextTable table;
        // The number of lines taken must equal the number of built-in texts.
        EXPECT_EQ(ParseLanguageFile(table, file), UiTextCount());
        std::fclose(file);
        EXPECT_EQ(table.size(), static_cast<size_t>(UiTextCount()));
        if (std::string(name) == "English.lng")
        {
            // The English file holds the built-in texts, less the blanks at
            // their ends that the file format cannot carry.
            for (const auto& [id, text] : table)
            {
                wxString expected(DefaultUiText(id));
                // Both ends are trimmed because blanks after the = are skipped and a text is cut
                // at its last non-blank character.
                expected.Trim(true).Trim(false);
                EXPECT_EQ(wxString(text), expected) << id;
            }
        }
        else
        {
            // Checks one known German text, including a non-ASCII letter.
            EXPECT_EQ(table[10169], L"Sprache wählen");
        }
    }
}
} // namespace
