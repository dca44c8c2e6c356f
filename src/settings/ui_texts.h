#pragma once

#include <map>
#include <string>

#include <wx/string.h>

// The user-visible texts, looked up by id: built-in English texts, of which
// a language file (see language_file.h) may replace any number. Ids from
// UI_TEXT_FIRST to UI_TEXT_LAST may carry a text; an id in that range with
// no built-in text is reserved for texts to come and treated as unknown.
//
// Threads: GUI thread only (start-up, the language dialog, drawing code and
// event handlers). Nothing here is locked.

constexpr int UI_TEXT_FIRST = 10000;
constexpr int UI_TEXT_LAST = 10499;
constexpr int UI_TEXT_SLOTS = UI_TEXT_LAST - UI_TEXT_FIRST + 1;

using UiTextTable = std::map<int, std::wstring>;

// The built-in English texts, index id - UI_TEXT_FIRST; nullptr for a
// reserved id.
extern const wchar_t* const DEFAULT_UI_TEXTS[UI_TEXT_SLOTS];

// Whether id has a built-in text (and so may be shown or translated).
bool IsUiTextId(int id);

// How many ids have a built-in text.
int UiTextCount();

// Text of an id: from the loaded language, else the built-in English; ""
// for an id without a built-in text. The pointer is valid until
// the next language load, so copy it at once (into a wxString).
//
// Never pass a text to a printf-style function as its format: a language
// file is outside input. Use FormatLangText for the few texts that are
// formats.
const wchar_t* LangText(int id);

// The built-in English text of an id; "" for an id without one.
const wchar_t* DefaultUiText(int id);

// A table holding every built-in text.
UiTextTable DefaultUiTextTable();

// The process's language table: empty until the first load attempt, then
// holding every id (loads start again from the built-in texts).
UiTextTable& LanguageTable();

// The ids whose texts are printf-style formats of int arguments:
//   10036 (2), 10041 (1), 10073 (1), 10074 (1), 10077 (1), 10082 (2),
//   10083 (2), 10097 (2), 10158 (1), 10159 (1)   (number of arguments)
// A language file's text for one of them is taken only when its
// conversions match the built-in text's in number, order and type, so
// LangText of these ids is always safe to format with the built-in
// text's arguments.
bool IsFormatTextId(int id);

// Whether a language file's text may replace the text of id: the id is in
// the table, the text is not empty, and a format keeps its conversions.
bool IsAcceptableUiText(int id, const std::wstring& text);

// True when both are formats whose conversions agree in number, order and
// type ("%%" aside), using only plain int conversions with at most two
// digits of width and precision.
bool FormatConversionsMatch(const std::wstring& text, const std::wstring& reference);

// The text of a format id filled with the given ints, e.g.
//   FormatLangText(10041, port)          -> "Can't open COM 3 ! "
//   FormatLangText(10097, page, pages)
// For any other id, or a count of arguments that the text does not take,
// the text is returned as it is, never used as a format.
wxString FormatLangText(int id, int value);
wxString FormatLangText(int id, int first, int second);

// Start-up (once, after GetIniFile opened SpO2.ini and before any window
// exists): loads the language stored in the settings, or at the first start
// stores an empty choice and asks for a language with the language dialog.
// Defined in the GUI library, as it may show that dialog.
void InitUiTexts();
