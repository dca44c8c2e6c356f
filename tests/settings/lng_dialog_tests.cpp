#include "test_modal_hook.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <wx/button.h>
#include <wx/listbox.h>

#include "settings/ini_file.h"
#include "settings/language_choice.h"
#include "settings/language_file.h"
#include "settings/lng_dialog.h"
#include "settings/ui_texts.h"
#include "settings_test_files.h"
#include "test_support.h"

// Answers the language dialog by running a test's function on it; the
// function's result is what ShowModal returns.
template <>
class wxExpectModal<LngDialog> : public wxExpectModalBase<LngDialog>
{
public:
    explicit wxExpectModal(std::function<int(LngDialog&)> act) : m_act(std::move(act)) {}

protected:
    int OnInvoked(LngDialog* dlg) const override { return m_act(*dlg); }

private:
    std::function<int(LngDialog&)> m_act;
};

namespace
{
// A message box whose text and caption are checked.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    ExpectMessage(const wxString& message, const wxString& caption)
        : m_message(message), m_caption(caption)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetMessage(), m_message);
        EXPECT_EQ(dlg->GetTitle(), m_caption);
        return wxID_OK;
    }

private:
    wxString m_message;
    wxString m_caption;
};

wxListBox* List(LngDialog& dlg)
{
    return wxDynamicCast(dlg.FindWindow("ID_LISTBOX1"), wxListBox);
}

std::vector<wxString> Entries(LngDialog& dlg)
{
    const wxArrayString strings = List(dlg)->GetStrings();
    return std::vector<wxString>(strings.begin(), strings.end());
}

// Clicks a button of the dialog by its window name, through its handler.
void Click(LngDialog& dlg, const char* name)
{
    wxWindow* button = dlg.FindWindow(name);
    ASSERT_NE(button, nullptr) << name;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Selects an entry (a file, as the settings keep it) and confirms it with OK.
std::function<int(LngDialog&)> Choose(const wxString& entry)
{
    return [entry](LngDialog& dlg) {
        const std::vector<wxString>& entries = dlg.Entries();
        const auto found = std::find(entries.begin(), entries.end(), entry);
        EXPECT_NE(found, entries.end()) << entry;
        if (found != entries.end())
            List(dlg)->SetSelection(static_cast<int>(found - entries.begin()));
        Click(dlg, "ID_BUTTON1");
        return dlg.GetReturnCode();
    };
}

int CancelDialog(LngDialog& dlg)
{
    Click(dlg, "ID_BUTTON2");
    return dlg.GetReturnCode();
}

// A program directory with Locale/ and SpO2.ini in a temporary directory.
class LanguageChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLanguageBaseDirectory(m_dir.Path());
        LanguageTable().clear();
        std::filesystem::create_directories(m_dir.File("Locale/sub"));
        WriteFileBytes(m_dir.File("Locale/Deutsch.lng"), Utf16File(u"10100=Neue Sitzung\r\n10004=OK\r\n"));
        WriteFileBytes(m_dir.File("Locale/Français.lng"), Utf16File(u"10004=D'accord\r\n"));
        WriteFileBytes(m_dir.File("Locale/sub/Extra.lng"), Utf16File(u"10100=Extra\r\n"));
    }
    void TearDown() override { ReleaseIniFile(); }

    CIniFile* OpenSettings(const std::u16string& content)
    {
        WriteFileBytes(IniPath(), Utf16File(content));
        return GetIniFile(IniPath());
    }
    std::string IniPath() const { return m_dir.File("SpO2.ini"); }
    wxString Stored() const
    {
        wxString value;
        EXPECT_TRUE(GetIniFile()->GetString("General", "language", value));
        return value;
    }

    TempDir m_dir;
};

TEST(LngDialogTest, BuildsItsControlsAndListsLanguageFiles)
{
    TempDir dir;
    std::filesystem::create_directories(dir.File("Locale/sub/deeper"));
    for (const char* name : {"Locale/b.lng", "Locale/a.lng", "Locale/.hidden.lng", "Locale/sub/c.lng",
                             "Locale/sub/deeper/d.lng", "Locale/readme.txt", "Locale/e.lng.bak"})
        WriteFileBytes(dir.File(name), "");
    // Links back to the directory itself are not followed.
    std::filesystem::create_directory_symlink(".", dir.File("Locale/loop1"));
    std::filesystem::create_directory_symlink("..", dir.File("Locale/sub/loop2"));

    LngDialog dlg(nullptr, wxID_ANY);
    EXPECT_EQ(dlg.GetTitle(), "Choose Language");
    EXPECT_EQ(dlg.GetName(), "id");
    EXPECT_EQ(dlg.GetClientSize(), wxSize(313, 341));
    auto* ok = wxDynamicCast(dlg.FindWindow("ID_BUTTON1"), wxButton);
    auto* cancel = wxDynamicCast(dlg.FindWindow("ID_BUTTON2"), wxButton);
    ASSERT_TRUE(ok && cancel && List(dlg));
    EXPECT_EQ(ok->GetLabel(), "Ok");
    EXPECT_EQ(cancel->GetLabel(), "Cancel");
    EXPECT_EQ(ok->GetPosition(), wxPoint(48, 296));
    EXPECT_EQ(cancel->GetPosition(), wxPoint(176, 296));
    EXPECT_EQ(List(dlg)->GetPosition(), wxPoint(24, 16));
    EXPECT_EQ(List(dlg)->GetSize(), wxSize(264, 264));
    EXPECT_EQ(dlg.GetDefaultItem(), ok);
    EXPECT_TRUE(dlg.GetChosenName().empty());

    // A second directory (the user's beside the installed one): its names
    // join the list, a name in both is listed once.
    std::filesystem::create_directories(dir.File("user/sub"));
    for (const char* name : {"user/a.lng", "user/sub/c.lng", "user/Z.lng"})
        WriteFileBytes(dir.File(name), "");
    dlg.ListLanguageFiles({dir.File("user"), dir.File("missing"), dir.File("Locale")});
    // Shown by name, the entries kept behind the names.
    const std::vector<wxString> expected = {".hidden.lng", "a.lng", "b.lng", "sub/c.lng", "sub/deeper/d.lng",
                                            "Z.lng"};
    EXPECT_EQ(dlg.Entries(), expected);
    EXPECT_EQ(Entries(dlg), (std::vector<wxString>{".hidden", "a", "b", "c", "d", "Z"}));
    EXPECT_EQ(List(dlg)->GetSelection(), 0);

    dlg.SelectLanguageEntry("sub/c.lng");
    EXPECT_EQ(List(dlg)->GetStringSelection(), "c");
    for (const char* keeps : {"", "C.lng", "missing.lng", "c.lng", "c"})
    {
        dlg.SelectLanguageEntry(keeps);
        EXPECT_EQ(List(dlg)->GetStringSelection(), "c") << keeps;
    }

    LngDialog empty(nullptr, wxID_ANY);
    empty.ListLanguageFiles({dir.File("missing")});
    EXPECT_EQ(List(empty)->GetCount(), 0u);
}

TEST_F(LanguageChoiceTest, ChoosingAnotherLanguageLoadsAndStoresIt)
{
    OpenSettings(u"[General]\r\nlanguage=Français.lng\r\n");
    bool chosen = false;
    const auto pick = [](LngDialog& dlg) {
        // The stored choice is preselected.
        EXPECT_EQ(List(dlg)->GetStringSelection(), L"Français");
        EXPECT_EQ(dlg.GetParent(), nullptr);
        return Choose("Deutsch.lng")(dlg);
    };
    wxTEST_DIALOG(chosen = ChooseLanguage(nullptr), wxExpectModal<LngDialog>(pick));
    EXPECT_TRUE(chosen);
    EXPECT_STREQ(LangText(10100), L"Neue Sitzung");
    EXPECT_STREQ(LangText(10004), L"OK");
    EXPECT_EQ(Stored(), "Deutsch.lng");
    EXPECT_TRUE(GetIniFile()->IsModified());

    // Switching on: texts the new language leaves out are English again.
    wxTEST_DIALOG(chosen = ChooseLanguage(nullptr), wxExpectModal<LngDialog>(Choose(L"Français.lng")));
    EXPECT_TRUE(chosen);
    EXPECT_STREQ(LangText(10100), L"New Session");
    EXPECT_STREQ(LangText(10004), L"D'accord");

    // The choice is in the file once the settings object goes.
    ReleaseIniFile();
    EXPECT_EQ(ReadFileBytes(IniPath()), Utf16File(u"\r\n[General]\r\nlanguage=Français.lng\r\n\r\n"));
}

TEST_F(LanguageChoiceTest, StoredNameCancelAndEmptyListChangeNothing)
{
    OpenSettings(u"[General]\r\nlanguage=Deutsch.lng\r\n");
    bool chosen = true;
    wxTEST_DIALOG(chosen = ChooseLanguage(nullptr), wxExpectModal<LngDialog>(Choose("Deutsch.lng")));
    EXPECT_FALSE(chosen);
    EXPECT_STREQ(LangText(10100), L"New Session"); // nothing was loaded

    chosen = true;
    wxTEST_DIALOG(chosen = ChooseLanguage(nullptr), wxExpectModal<LngDialog>(CancelDialog));
    EXPECT_FALSE(chosen);

    // The close box acts as Cancel.
    const auto closeBox = [](LngDialog& dlg) {
        dlg.Close();
        return dlg.GetReturnCode();
    };
    chosen = true;
    wxTEST_DIALOG(chosen = ChooseLanguage(nullptr), wxExpectModal<LngDialog>(closeBox));
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(GetIniFile()->IsModified());

    // No language files: OK only tells the user to choose; the dialog stays.
    std::filesystem::remove_all(m_dir.File("Locale"));
    const auto okOnEmptyList = [](LngDialog& dlg) {
        EXPECT_EQ(List(dlg)->GetCount(), 0u);
        dlg.SetReturnCode(0);
        Click(dlg, "ID_BUTTON1");
        EXPECT_EQ(dlg.GetReturnCode(), 0);
        EXPECT_TRUE(dlg.GetChosenName().empty());
        return CancelDialog(dlg);
    };
    chosen = true;
    wxTEST_DIALOG(chosen = ChooseLanguage(nullptr), wxExpectModal<LngDialog>(okOnEmptyList),
                  ExpectMessage("No language selected, please choose a language.", ""));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(Stored(), "Deutsch.lng");
}

TEST_F(LanguageChoiceTest, EntryFromASubDirectoryLoads)
{
    OpenSettings(u"[General]\r\nlanguage=Deutsch.lng\r\n");
    bool chosen = false;
    wxTEST_DIALOG(chosen = ChooseLanguage(nullptr), wxExpectModal<LngDialog>(Choose("sub/Extra.lng")));
    EXPECT_TRUE(chosen);
    EXPECT_STREQ(LangText(10100), L"Extra");
    EXPECT_EQ(Stored(), "sub/Extra.lng");
}

TEST_F(LanguageChoiceTest, FileWithoutByteOrderMarkIsAnnouncedInEnglish)
{
    WriteFileBytes(m_dir.File("Locale/Deutsch.lng"), "10100=Neue Sitzung\r\n10000=Nicht Unicode\r\n");
    ASSERT_TRUE(LoadLanguage(L"Français.lng"));
    EXPECT_STREQ(LangText(10004), L"D'accord");
    bool opened = false;
    wxTEST_DIALOG(opened = LoadLanguage("Deutsch.lng"),
                  ExpectMessage("Language file not saved in Unicode(LE)! Please save it in Unicode(LE).",
                                "Message"));
    EXPECT_TRUE(opened);
    EXPECT_STREQ(LangText(10004), L"Ok");
    EXPECT_STREQ(LangText(10100), L"New Session");

    // A file that cannot be opened: no message, English texts.
    EXPECT_FALSE(LoadLanguage("missing.lng"));
    EXPECT_STREQ(LangText(10004), L"Ok");
}

TEST_F(LanguageChoiceTest, FirstStartAsksUntilALanguageIsChosen)
{
    // No settings file yet: the dialog comes before any window, and Cancel
    // stores an empty choice.
    GetIniFile(IniPath());
    wxTEST_DIALOG(InitUiTexts(), wxExpectModal<LngDialog>(CancelDialog));
    EXPECT_EQ(Stored(), "");
    ReleaseIniFile();
    EXPECT_EQ(ReadFileBytes(IniPath()), Utf16File(u"[General]\r\nlanguage=\r\n\r\n"));

    // The next start asks again; this time a language is chosen.
    GetIniFile(IniPath());
    wxTEST_DIALOG(InitUiTexts(), wxExpectModal<LngDialog>(Choose("Deutsch.lng")));
    EXPECT_STREQ(LangText(10100), L"Neue Sitzung");
    ReleaseIniFile();

    // Then start-up loads it without asking.
    LanguageTable().clear();
    GetIniFile(IniPath());
    InitUiTexts();
    EXPECT_STREQ(LangText(10100), L"Neue Sitzung");
    EXPECT_EQ(Stored(), "Deutsch.lng");
    EXPECT_FALSE(GetIniFile()->IsModified());
}

// The first start offers the language the system is set to, when there is
// a file for it; the languages are listed by their names.
TEST_F(LanguageChoiceTest, FirstStartPreselectsTheSystemLanguage)
{
    const struct
    {
        const char* lcAll;
        const char* lang;
        const wchar_t* selected;
    } cases[] = {
        {"", "de_DE.UTF-8", L"Deutsch"},
        {"fr_FR.UTF-8", "de_DE.UTF-8", L"Français"},
        {"", "C.UTF-8", L"Deutsch"},  // none: the first entry
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lang);
        WriteFileBytes(m_dir.File("Locale/Deutsch.lng"), Utf16File(u"10100=Neue Sitzung\r\n"));
        setenv("LC_ALL", c.lcAll, 1);
        unsetenv("LC_MESSAGES");
        setenv("LANG", c.lang, 1);
        std::filesystem::remove(IniPath());
        GetIniFile(IniPath());
        std::vector<wxString> shown;
        wxString selected;
        const auto look = [&](LngDialog& dlg) {
            shown = Entries(dlg);
            selected = List(dlg)->GetStringSelection();
            return CancelDialog(dlg);
        };
        wxTEST_DIALOG(InitUiTexts(), wxExpectModal<LngDialog>(look));
        EXPECT_EQ(shown, (std::vector<wxString>{L"Deutsch", L"Extra", L"Français"}));
        EXPECT_EQ(selected, c.selected);
        ReleaseIniFile();
    }
    unsetenv("LC_ALL");
    unsetenv("LANG");
}

// A file an editor saved as UTF-8, with sections the program does not
// know: a language change and the exit keep every one of them.
TEST_F(LanguageChoiceTest, LanguageChangeKeepsEverySectionOfAUtf8File)
{
    WriteFileBytes(IniPath(), "[General]\nlanguage=Fran\xC3\xA7" "ais.lng\n[Alarms]\ndelay=3\n"
                              "[Trainer]\nname=J\xC3\xBCrgen\n");
    GetIniFile(IniPath());
    InitUiTexts();
    EXPECT_STREQ(LangText(10004), L"D'accord") << "the stored language was not read";
    bool chosen = false;
    wxTEST_DIALOG(chosen = ChooseLanguage(nullptr), wxExpectModal<LngDialog>(Choose("Deutsch.lng")));
    EXPECT_TRUE(chosen);
    ReleaseIniFile();
    EXPECT_EQ(ReadFileBytes(IniPath()), Utf16File(u"\r\n[General]\r\nlanguage=Deutsch.lng\r\n\r\n"
                                                  u"[Alarms]\r\ndelay=3\r\n\r\n"
                                                  u"[Trainer]\r\nname=J\u00FCrgen\r\n\r\n"));
}

TEST_F(LanguageChoiceTest, StoredLanguageThatCannotBeFoundGivesEnglishQuietly)
{
    OpenSettings(u"[General]\r\nlanguage=gone/Old.lng\r\n");
    InitUiTexts();
    EXPECT_STREQ(LangText(10100), L"New Session");
    EXPECT_EQ(Stored(), "gone/Old.lng");
    EXPECT_EQ(LanguageTable().size(), static_cast<size_t>(UiTextCount()));
}
} // namespace
