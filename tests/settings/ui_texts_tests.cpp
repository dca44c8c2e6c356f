/*
 * Tests the text lookup. LangText serves a loaded language text where there is one, falls back to
 * DefaultUiText otherwise, and returns an empty string for ids with no text. Language files are
 * written as UTF-16LE with a byte order mark into a TempDir, then read by ReadLanguageFile into
 * the shared LanguageTable; a later load replaces what an earlier one left. A loaded format text
 * is taken only when its conversions match the built-in ones. FormatLangText fills in its
 * arguments only for format ids with the right argument count.
 */
#include <gtest/gtest.h>

#include <climits>

#include "settings/language_file.h"
#include "settings/ui_texts.h"
#include "settings_test_files.h"
#include "test_support.h"

namespace
{
// Loads a language file holding content (after the byte order mark) into
// the table LangText serves.
void LoadLanguageText(const TempDir& dir, const std::u16string& content)
{
    // Every call writes the same file name, so a second load in one TempDir overwrites the first
    // file.
    const std::string path = dir.File("test.lng");
    ASSERT_TRUE(WriteFileBytes(path, Utf16File(content)));
    // An ASSERT inside a helper returns only from the helper, so the calling test goes on even
    // after a failed load.
    ASSERT_EQ(ReadLanguageFile(path, LanguageTable()), LanguageFileResult::Read);
}

TEST(LangText, RangeAndBuiltInTexts)
{
    // LanguageTable is shared by every test in the process, so it is emptied first to make
    // LangText serve only built-in texts.
    LanguageTable().clear(); // no language loaded
    // Covers the int limits and ids on either side of and inside the text span, including 10299
    // and 10499. Both lookups must give an empty wide string, which EXPECT_STREQ also tells apart
    // from a null pointer.
    for (int id : {INT_MIN, -1, 0, 9999, 10299, 10499, 10500, INT_MAX})
    {
        EXPECT_STREQ(LangText(id), L"") << id;
        EXPECT_STREQ(DefaultUiText(id), L"") << id;
    }
    EXPECT_STREQ(LangText(10004), L"Ok");
    EXPECT_STREQ(LangText(10171), L"Menu");
    EXPECT_STREQ(LangText(10000), L"Language file not saved in Unicode(LE)! Please save it in Unicode(LE).");
    EXPECT_STREQ(LangText(10098), L" Not Active.");
    EXPECT_STREQ(LangText(10087), L"SpO2       ( 10% per division )");
    EXPECT_STREQ(LangText(10158), L"Save data at view <%d>");
    // The built-in table has exactly one entry for each id that UiTextCount counts.
    EXPECT_EQ(DefaultUiTextTable().size(), static_cast<size_t>(UiTextCount()));
}

TEST(LangText, LoadedTextsReplaceDefaultsAndALaterLoadStartsAfresh)
{
    TempDir dir;
    LoadLanguageText(dir, u"10100=Neue Sitzung\r\n10004=OK\r\n");
    EXPECT_STREQ(LangText(10100), L"Neue Sitzung");
    EXPECT_STREQ(LangText(10004), L"OK");
    EXPECT_STREQ(LangText(10101), L"Close Session");
    // After a load the table has an entry for every id, with built-in texts for ids the file
    // lacks, as 10101 shows.
    EXPECT_EQ(LanguageTable().size(), static_cast<size_t>(UiTextCount()));

    // This file lacks 10100, and LangText then gives the built-in text, so nothing of the first
    // load is left.
    LoadLanguageText(dir, u"10004=D'accord\r\n");
    EXPECT_STREQ(LangText(10100), L"New Session");
    EXPECT_STREQ(LangText(10004), L"D'accord");
}

// One row of the replacement table: the id whose text is replaced, the text written for it, and
// whether LangText should then differ from the built-in text.
struct FormatCase
{
    const char* what;
    int id;
    const char16_t* replacement;
    bool taken;
};

TEST(FormatTexts, ReplacementIsTakenOnlyWithTheSameConversions)
{
    const FormatCase cases[] = {
        {"same conversion, other words", 10041, u"COM %d kann nicht geöffnet werden!", true},
        {"one int with flags", 10041, u"Port %-2d", true},
        {"zero pad and precision", 10158, u"Ansicht <%02.2d>", true},
        {"%i is an int conversion too", 10158, u"Ansicht <%i>", true},
        {"escaped percent signs do not count", 10073, u"100%% Zeit < %d%%", true},
        {"two ints in order", 10036, u"Rest %02d:%2d", true},
        {"strings and a write-back", 10041, u"%s%s%s%n", false},
        {"a string", 10158, u"Ansicht %s", false},
        {"too few conversions", 10036, u"Rest %d", false},
        {"too many conversions", 10041, u"%d %d", false},
        {"no conversion", 10041, u"Port nicht frei", false},
        {"length modifier", 10041, u"COM %ld", false},
        {"other int conversion", 10041, u"COM %x", false},
        {"width taken from an argument", 10041, u"COM %*d", false},
        {"positional argument", 10041, u"COM %1$d", false},
        {"a huge field", 10041, u"COM %999999999d", false},
        {"a huge precision", 10041, u"COM %.100d", false},
        {"a percent sign at the end", 10041, u"COM %d 100%", false},
        {"a bare percent sign before a word", 10158, u"% Ansicht %d", false},
        {"a plain text is never a format", 10113, u"%s%n", true},
        {"a plain text may hold percent signs", 10069, u"% Artefakte", true},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        LoadLanguageText(dir, Ascii16(std::to_string(c.id)) + u"=" + c.replacement + u"\r\n");
        // A replacement counts as taken when LangText no longer equals the default; a rejected one
        // leaves the built-in text. Ids whose texts are not formats, as 10113 and 10069, take any
        // replacement, percent signs included.
        EXPECT_EQ(wxString(LangText(c.id)) != wxString(DefaultUiText(c.id)), c.taken)
            << wxString(LangText(c.id));
    }
}

TEST(FormatTexts, FormatLangTextFillsOnlyFormatIds)
{
    // An empty table makes FormatLangText work from the built-in formats.
    LanguageTable().clear();
    EXPECT_EQ(FormatLangText(10041, 3), "Can't open COM 3 ! ");
    EXPECT_EQ(FormatLangText(10097, 1, 12), "Page   1  /  12");
    EXPECT_EQ(FormatLangText(10036, 2, 5), "Remaining time :  2 min 05 sec.");
    EXPECT_EQ(FormatLangText(10073, 90), "Time(min) < 90%");
    // Wrong number of arguments, or a text that is no format: as it is.
    EXPECT_EQ(FormatLangText(10041, 3, 4), "Can't open COM %d ! ");
    EXPECT_EQ(FormatLangText(10069, 3), "% Artifact");
    // An id with no text gives an empty result, whatever the arguments.
    EXPECT_EQ(FormatLangText(9999, 3), "");

    // A hostile file changes nothing that is formatted.
    TempDir dir;
    // Of these only 10158 keeps the same conversions as its built-in text and is taken. 10041 and
    // 10097 fall back to the built-in texts. 10113 takes "%s" but is not a format, so it is
    // returned as it stands.
    LoadLanguageText(dir, u"10041=%s%s%s%n\r\n10097=%s %d\r\n10158=Ansicht <%d>\r\n10113=%s\r\n");
    EXPECT_EQ(FormatLangText(10041, 3), "Can't open COM 3 ! ");
    EXPECT_EQ(FormatLangText(10097, 1, 2), "Page   1  /   2");
    EXPECT_EQ(FormatLangText(10158, 2), "Ansicht <2>");
    EXPECT_EQ(FormatLangText(10113, 2), "%s");
}
} // namespace
