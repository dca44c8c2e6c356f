#pragma once

#include <vector>

#include <wx/string.h>

// How language files are shown and which one the system's locale asks
// for. A language file's entry is its path below a Locale/ directory
// ("Deutsch.lng", "sub/Extra.lng"); the settings keep the entry. Plain
// functions, window-free; any thread.

// The names the language dialog shows for the entries, in their order: the
// file name without directory and ".lng" ("Deutsch"), or the whole entry
// where two entries would show the same name.
std::vector<wxString> LanguageDisplayNames(const std::vector<wxString>& entries);

// The locale whose language the user reads, from the environment as the C
// library takes it for messages: LC_ALL, else LC_MESSAGES, else LANG
// ("de_DE.UTF-8"); "" when none is set.
wxString MessagesLocale();

// The entry whose shown name is the language of locale ("de_DE.UTF-8",
// "de", "en_GB@euro") in its own or in English words ("Deutsch", "German");
// "" for "C", "POSIX", an unknown language or no such entry.
wxString LanguageEntryForLocale(const wxString& locale, const std::vector<wxString>& entries);
