#include "settings/ui_texts.h"

const wchar_t* LangText(int)
{
    return L"";
}

void InitUiTexts()
{
}
