// A language file as it may come from anywhere: parsed into a text table,
// which then becomes the program's language table and is used the way the
// program uses it, formats included (a language file is outside input).
//
// Input: the file's bytes; a leading byte order mark is skipped, as the
// reader does before handing the stream on.
// Checks: every entry taken is one the table accepts, the format texts
// stay safe to format with the built-in arguments, and no line longer than
// the limit gets in.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <wx/init.h>

#include "settings/language_file.h"
#include "settings/ui_texts.h"

namespace
{
void Check(bool ok, const char* what)
{
    if (!ok)
    {
        fprintf(stderr, "check failed: %s\n", what);
        abort();
    }
}

size_t Utf16Units(const std::wstring& text)
{
    size_t units = 0;
    for (wchar_t c : text)
        units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    return units;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    wxInitialize(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE)
    {
        data += 2;
        size -= 2;
    }
    // fmemopen refuses an empty buffer on some C libraries: one byte left
    // over counts as end of file for the reader anyway.
    static const uint8_t oddByte = 0;
    FILE* file = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb")
                      : fmemopen(const_cast<uint8_t*>(&oddByte), 1, "rb");
    Check(file != nullptr, "fmemopen failed");

    UiTextTable table = DefaultUiTextTable();
    const int taken = ParseLanguageFile(table, file);
    fclose(file);

    Check(taken >= 0, "negative count");
    Check(static_cast<int>(table.size()) == UiTextCount(), "the table gained or lost ids");
    for (const auto& [id, text] : table)
    {
        Check(id >= UI_TEXT_FIRST && id <= UI_TEXT_LAST, "id out of range");
        Check(IsAcceptableUiText(id, text), "unacceptable text taken");
        // The id, the "=" and the text fit the line limit.
        Check(Utf16Units(text) + 2 <= static_cast<size_t>(LANGUAGE_LINE_MAX), "text too long");
    }

    // Used as the program uses the table: looked up, and the format texts
    // filled with the built-in arguments.
    LanguageTable() = table;
    size_t total = 0;
    for (int id = UI_TEXT_FIRST; id <= UI_TEXT_LAST; ++id)
    {
        total += wxString(LangText(id)).length();
        total += FormatLangText(id, 12345).length();
        total += FormatLangText(id, -7, 99999).length();
    }
    Check(total > 0, "no text at all");
    LanguageTable().clear();
    return 0;
}
