/*
 * Tests how language entries are shown and chosen. A shown name is the file name without its
 * directory and .lng; when two entries share a name, both are shown by their full entries. A
 * locale string picks the entry for its language, or an empty string for C, POSIX, an empty locale
 * or a language without a file.
 */
#include <gtest/gtest.h>

#include "settings/language_names.h"

namespace
{
TEST(LanguageNames, ShownNamesAndTheSystemsLanguage)
{
    const std::vector<wxString> entries = {L"Deutsch.lng", L"English.lng", L"sub/Fran\u00E7ais.lng"};
    EXPECT_EQ(LanguageDisplayNames(entries), (std::vector<wxString>{L"Deutsch", L"English", L"Fran\u00E7ais"}));
    // Two files of one name are told apart by their paths.
    EXPECT_EQ(LanguageDisplayNames({"a/Deutsch.lng", "Deutsch.lng", "x.lng"}),
              (std::vector<wxString>{"a/Deutsch.lng", "Deutsch.lng", "x"}));

    // The country, encoding and @ modifier do not change the result: de_AT@euro and plain de both
    // give Deutsch.lng.
    const struct
    {
        const char* locale;
        const char* entry;
    } cases[] = {
        {"de_DE.UTF-8", "Deutsch.lng"},
        {"de_AT@euro", "Deutsch.lng"},
        {"de", "Deutsch.lng"},
        {"en_GB.UTF-8", "English.lng"},
        {"fr_FR.UTF-8", "sub/Fran\u00E7ais.lng"},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
        {"nl_NL.UTF-8", ""},  // no file for it
        {"xx_YY", ""},        // no such language
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(LanguageEntryForLocale(c.locale, entries), wxString::FromUTF8(c.entry));
    }
}
} // namespace
