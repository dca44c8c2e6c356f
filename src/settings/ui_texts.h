#pragma once

#include <wx/string.h>

constexpr int UI_TEXT_FIRST = 10000;

// Text of a UI id; "" outside the table.
const wchar_t* LangText(int id);

// Fills the text table at start-up (before any window exists).
void InitUiTexts();
