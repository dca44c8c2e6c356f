/*
 * Builds the main frame's command bar as two panels of bitmap buttons plus two text labels, and
 * routes their clicks, the options menu and the window's keys to a CommandBarActions. The frame's
 * owner calls the Show* methods with the current state. Each one compares the request with what is
 * already shown and only sets images or text when something changed. DeviceAlarmFace and
 * AudioPauseFace draw on a copy of a resource bitmap to make the alarm and pause faces. Menu
 * commands and key presses both reach OnMenuCommand through one frame binding, which the
 * destructor removes.
 */
#include "frame/command_bar.h"

#include <wx/accel.h>
#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "display/alarm_signal_look.h"
#include "resources/images.h"
#include "settings/ui_texts.h"

namespace
{
// Text id passed to LangText for the options menu's last entry.
constexpr int TEXT_PRINT_WHOLE_SESSION = 10420;
// Size shared by all the square buttons on both panels.
const wxSize BUTTON_SIZE(40, 40);
// The options menu button is narrower than the rest, so the device buttons can start at x = 24.
const wxSize MENU_BUTTON_SIZE(21, 40);
const wxSize LABEL_SIZE(100, 40);
// The gap between the trend buttons and the print button holds the audio
// pause button and, after it, the notice area.
const int AUDIO_BUTTON_X = 324;
// The notice area runs from x = 368 to 452, which leaves the large-numbers button at 456 exactly
// 40 px before the print button at 500.
const wxPoint NOTICE_POS(368, 0);
const wxSize NOTICE_SIZE(84, 40);
// Between the notice area and the print button.
const int LARGE_BUTTON_X = 456;
// Ids passed to LangText for the tooltips. The audio button swaps between AUDIO_TIP_ID and
// AUDIO_PAUSED_TIP_ID as it pauses and resumes.
const int LARGE_TIP_ID = 10350;
const int AUDIO_TIP_ID = 10174;
const int AUDIO_PAUSED_TIP_ID = 10175;
// Pixel height of the seconds on the paused button's 32 x 32 face.
const int AUDIO_SECONDS_HEIGHT = 12;

// Tooltip text ids, in the order of the trend buttons.
const int TREND_TIP_IDS[TREND_LENGTH_COUNT] = {10141, 10142, 10161, 10144};
// Device slot i's tooltip id is DEVICE_TIP_FIRST + i, in both the constructor and RefreshTexts.
const int DEVICE_TIP_FIRST = 10151;
const int ALARM_SETTINGS_TEXT_ID = 10383;

// A button of the bar as it is first made: no image yet, its tooltip set.
// No border: the 32 x 32 images fill the 40 x 40 buttons without the
// toolkit's padding pushing them out.
wxBitmapButton* MakeButton(wxWindow* parent, int id, int x, const wxSize& size, const wxString& name,
                           int tipId)
{
    // Starts with an empty bundle; the constructor sets each button's images afterwards.
    auto* button = new wxBitmapButton(parent, id, wxBitmapBundle(), wxPoint(x, 0), size,
                                      wxBU_AUTODRAW | wxBORDER_NONE, wxDefaultValidator, name);
    button->SetToolTip(LangText(tipId));
    return button;
}
} // namespace

// Lays out the fixed pixel positions: command panel info label at 0, info button at 100, trend
// buttons at 160, 200, 240 and 280, audio at 324, large numbers at 456 and print at 500. On the
// device panel the menu sits at 2 and slot buttons at 24, 64, 104 and 144, with all devices at
// 184.
CommandBar::CommandBar(wxWindow* frame, CommandBarActions& actions, int trendSeconds)
    : m_frame(frame), m_actions(actions)
{
    m_commandPanel = new wxPanel(frame, ID_COMMAND_PANEL, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    // Button i gets id ID_TREND_BUTTON_1 + i, which OnTrendButton turns back into an index into
    // TREND_LENGTHS.
    for (int i = 0; i < TREND_LENGTH_COUNT; ++i)
        m_trendButtons[i] = MakeButton(m_commandPanel, ID_TREND_BUTTON_1 + i, 160 + 40 * i, BUTTON_SIZE,
                                       wxString::Format("WxBitmapButton%d", 6 + i), TREND_TIP_IDS[i]);
    m_printButton = MakeButton(m_commandPanel, ID_PRINT_BUTTON, 500, BUTTON_SIZE, "WxBitmapButton14", 10149);
    m_audioButton = MakeButton(m_commandPanel, ID_AUDIO_BUTTON, AUDIO_BUTTON_X, BUTTON_SIZE, "WxBitmapButtonAudio",
                               AUDIO_TIP_ID);
    m_largeButton = MakeButton(m_commandPanel, ID_LARGE_NUMBERS_BUTTON, LARGE_BUTTON_X, BUTTON_SIZE,
                               "WxBitmapButtonLarge", LARGE_TIP_ID);
    // Set here, before the others, so the button starts in the not-selected face; ShowLargeNumbers
    // switches it later.
    m_largeButton->SetBitmapLabel(ResourceBitmapBundle("ILarge"));
    m_largeButton->SetBitmapCurrent(ResourceBitmapBundle("ILargeSel"));
    m_infoText = new wxStaticText(m_commandPanel, ID_INFO_LABEL, "WxStaticText1", wxPoint(0, 0), LABEL_SIZE,
                                  wxST_NO_AUTORESIZE, "WxStaticText1");
    // A fixed 8 pt bold font with wxST_NO_AUTORESIZE keeps the label at 100 x 40 px, so
    // ShowSelection can wrap to a known width.
    m_infoText->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS).Bold()));
    m_infoButton = MakeButton(m_commandPanel, ID_INFO_BUTTON, 100, BUTTON_SIZE, "WxBitmapButton15", 10150);
    m_noticeText = new wxStaticText(m_commandPanel, wxID_ANY, wxString(), NOTICE_POS, NOTICE_SIZE,
                                    wxST_NO_AUTORESIZE, "NoticeText");
    // Only the notice text is dark red, so it stands apart from the label.
    m_noticeText->SetFont(wxFont(7, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    m_noticeText->SetForegroundColour(wxColour(160, 0, 0));

    m_devicePanel = new wxPanel(frame, ID_DEVICE_PANEL, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    // Slot i's button is at 24 + 40 * i with id ID_DEVICE_BUTTON_1 + i. OnDeviceButton subtracts
    // that base again to get the slot.
    for (int i = 0; i < SLOT_COUNT; ++i)
        m_deviceButtons[i] = MakeButton(m_devicePanel, ID_DEVICE_BUTTON_1 + i, 24 + 40 * i, BUTTON_SIZE,
                                        wxString::Format("WxBitmapButton%d", 1 + i), DEVICE_TIP_FIRST + i);
    m_allDevicesButton =
        MakeButton(m_devicePanel, ID_ALL_DEVICES_BUTTON, 184, BUTTON_SIZE, "WxBitmapButton16", 10160);
    m_menuButton = MakeButton(m_devicePanel, ID_MENU_BUTTON, 2, MENU_BUTTON_SIZE, "WxBitmapButtonMenu", 10171);

    for (int i = 0; i < TREND_LENGTH_COUNT; ++i)
    {
        // Only the trend whose length equals trendSeconds shows its active face. The hover face is
        // always the active one. If no length matches, every button starts inactive.
        m_trendButtons[i]->SetBitmapLabel(ResourceBitmapBundle(TrendImageName(i, TREND_LENGTHS[i] == trendSeconds)));
        m_trendButtons[i]->SetBitmapCurrent(ResourceBitmapBundle(TrendImageName(i, true)));
        m_trendButtons[i]->SetBitmapDisabled(ResourceBitmapBundle(TrendDisabledImageName(i)));
    }
    m_allDevicesButton->SetBitmapLabel(ResourceBitmapBundle("IDEVICEALL_NOSEL"));
    m_allDevicesButton->SetBitmapCurrent(ResourceBitmapBundle("IDEVICEALL_SEL"));
    m_menuButton->SetBitmapLabel(ResourceBitmapBundle("BMENU"));
    m_menuButton->SetBitmapCurrent(ResourceBitmapBundle("BMENU_HOVER"));
    m_infoButton->SetBitmapLabel(ResourceBitmapBundle("IInfo"));
    m_infoButton->SetBitmapDisabled(ResourceBitmapBundle("IInfoDisabled"));
    m_printButton->SetBitmapLabel(ResourceBitmapBundle("IPrint"));
    m_printButton->SetBitmapDisabled(ResourceBitmapBundle("IPrintDisabled"));
    // The audio button has no hover or disabled image; ShowAudioPaused replaces its label image
    // while a pause runs.
    m_audioButton->SetBitmapLabel(ResourceBitmapBundle("IAudio"));

    // Button events rise to the panel that holds the button, so each panel binds by id. The two
    // range binds cover the four devices and the four trends.
    m_devicePanel->Bind(wxEVT_BUTTON, &CommandBar::OnDeviceButton, this, ID_DEVICE_BUTTON_1, ID_DEVICE_BUTTON_4);
    m_devicePanel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actions.ShowAllViews(); }, ID_ALL_DEVICES_BUTTON);
    m_devicePanel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowOptionsMenu(); }, ID_MENU_BUTTON);
    // Handled on the command panel because the trend buttons are its children, not the device
    // panel's.
    m_commandPanel->Bind(wxEVT_BUTTON, &CommandBar::OnTrendButton, this, ID_TREND_BUTTON_1, ID_TREND_BUTTON_60);
    m_commandPanel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actions.PrintCurrentView(); }, ID_PRINT_BUTTON);
    m_commandPanel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actions.ShowSessionInfo(); }, ID_INFO_BUTTON);
    m_commandPanel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actions.ToggleAudioPause(); }, ID_AUDIO_BUTTON);
    m_commandPanel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actions.ToggleLargeNumbers(); },
                         ID_LARGE_NUMBERS_BUTTON);
    // The menu pops up over the frame, so its command arrives there; so do
    // the window's keys, as menu commands.
    m_frame->Bind(wxEVT_MENU, &CommandBar::OnMenuCommand, this);

    // One table for the window's keys: a second table would replace the first.
    wxAcceleratorEntry keys[3];
    // Ctrl+M sends the audio button's id, so OnMenuCommand handles the key like a click on that
    // button.
    keys[0].Set(wxACCEL_CTRL, 'M', ID_AUDIO_BUTTON);
    // keyCount is the next free entry. An entry whose string does not parse is not counted, so the
    // next shortcut reuses it. Only parsed keys reach the table.
    int keyCount = 1;
    if (keys[keyCount].FromString(END_SESSION_SHORTCUT))
    {
        // Keeps the parsed modifiers and key but swaps in the command id; FromString alone sets no
        // id.
        keys[keyCount].Set(keys[keyCount].GetFlags(), keys[keyCount].GetKeyCode(), ID_MENU_END_SESSION);
        ++keyCount;
    }
    if (keys[keyCount].FromString(LARGE_NUMBERS_SHORTCUT))
    {
        keys[keyCount].Set(keys[keyCount].GetFlags(), keys[keyCount].GetKeyCode(), ID_LARGE_NUMBERS_BUTTON);
        ++keyCount;
    }
    m_frame->SetAcceleratorTable(wxAcceleratorTable(keyCount, keys));
}

// The binding on the frame holds this pointer and the frame can outlive the bar; without the
// Unbind, a later menu event would call into a destroyed object.
CommandBar::~CommandBar()
{
    m_frame->Unbind(wxEVT_MENU, &CommandBar::OnMenuCommand, this);
}

// Both rectangles are in frame client coordinates, because both panels are children of the frame.
void CommandBar::Place(const wxRect& devicePanel, const wxRect& commandPanel)
{
    m_devicePanel->SetSize(devicePanel);
    m_commandPanel->SetSize(commandPanel);
}

// Draws on a new bitmap built from the image's pixels, so the resource itself keeps no frame. Four
// strips ALARM_FACE_FRAME px wide are painted in the priority's colour. On a 32 x 32 image they
// are top (0,0,32,4), bottom (0,28,32,4), left (0,0,4,32) and right (28,0,4,32).
wxBitmap DeviceAlarmFace(const wxBitmap& image, AlarmPriority priority)
{
    wxBitmap face(image.ConvertToImage());
    wxMemoryDC dc(face);
    const int width = ALARM_FACE_FRAME;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(AlarmSignalColour(priority)));
    const wxSize size = face.GetSize();
    dc.DrawRectangle(0, 0, size.x, width);
    dc.DrawRectangle(0, size.y - width, size.x, width);
    dc.DrawRectangle(0, 0, width, size.y);
    dc.DrawRectangle(size.x - width, 0, width, size.y);
    // The bitmap must be released from the memory DC before it is returned and used on a button.
    dc.SelectObject(wxNullBitmap);
    return face;
}

// Out-of-range slots are ignored. A priority passed with any look other than Alarm counts as None,
// so it neither draws a frame nor breaks the equality check. A call that repeats the slot's shown
// look, selection and priority does nothing. Non-alarm faces come straight from the resource
// bundles; alarm faces are drawn anew for both the normal and the hover image.
void CommandBar::ShowDevice(int slot, DeviceButtonLook look, bool selected, AlarmPriority priority)
{
    if (slot < 0 || slot >= SLOT_COUNT)
        return;
    if (look != DeviceButtonLook::Alarm)
        priority = AlarmPriority::None;
    ShownDevice& shown = m_shownDevices[slot];
    if (shown.shown && shown.look == look && shown.selected == selected && shown.priority == priority)
        return;
    shown = ShownDevice{true, look, selected, priority};
    const ButtonImageNames names = DeviceButtonImageNames(slot, look, selected);
    if (priority == AlarmPriority::None)
    {
        m_deviceButtons[slot]->SetBitmapLabel(ResourceBitmapBundle(names.normal));
        m_deviceButtons[slot]->SetBitmapCurrent(ResourceBitmapBundle(names.hover));
        return;
    }
    m_deviceButtons[slot]->SetBitmapLabel(DeviceAlarmFace(ResourceBitmap(names.normal), priority));
    m_deviceButtons[slot]->SetBitmapCurrent(DeviceAlarmFace(ResourceBitmap(names.hover), priority));
}

// The label is set again only when its text or the label's width has changed, and Wrap uses the
// current width. All trend, print and info buttons follow live. The trend faces change only when
// live is true, activeTrend is 0 or more and differs from the last one shown. Since m_shownTrend
// starts at -2, the first live call with a valid index always repaints.
void CommandBar::ShowSelection(const wxString& label, bool live, int activeTrend)
{
    const int width = m_infoText->GetSize().x;
    if (label != m_shownLabel || width != m_shownLabelWidth)
    {
        // Shown as it stands: an '&' in a name is no mnemonic.
        m_infoText->SetLabelText(label);
        m_infoText->Wrap(width);
        m_shownLabel = label;
        m_shownLabelWidth = width;
    }

    for (wxBitmapButton* button : m_trendButtons)
        button->Enable(live);
    m_printButton->Enable(live);
    m_infoButton->Enable(live);
    // When not live, the trend faces keep their last state and only the disabled images show.
    if (!live || activeTrend < 0 || activeTrend == m_shownTrend)
        return;
    m_shownTrend = activeTrend;
    for (int i = 0; i < TREND_LENGTH_COUNT; ++i)
        m_trendButtons[i]->SetBitmapLabel(ResourceBitmapBundle(TrendImageName(i, i == activeTrend)));
}

// Wraps to the 84 px notice width; unlike the label, it is set on every call.
void CommandBar::ShowNotice(const wxString& line, const wxString& allLines)
{
    // Shown as it stands (a device name may hold '&'); the whole of every
    // notice is in the tooltip.
    m_noticeText->SetLabelText(line);
    m_noticeText->Wrap(NOTICE_SIZE.x);
    m_noticeText->SetToolTip(allLines);
}

// Writes secondsLeft in a bold font 12 px high, over a white band as tall as the text and as wide
// as the face, at the face's foot. The text is centred: for a 32 px face and text 14 px wide it
// starts at x = (32 - 14) / 2 = 9.
wxBitmap AudioPauseFace(int secondsLeft)
{
    const wxBitmap paused = ResourceBitmap("IAudioPaused");
    wxBitmap face(paused.ConvertToImage());
    wxMemoryDC dc(face);
    dc.SetFont(wxFontInfo(wxSize(0, AUDIO_SECONDS_HEIGHT)).Family(wxFONTFAMILY_SWISS).Bold());
    const wxString text = wxString::Format("%d", secondsLeft);
    const wxSize extent = dc.GetTextExtent(text);
    const wxRect band(0, face.GetHeight() - extent.y, face.GetWidth(), extent.y);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(band);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(text, (face.GetWidth() - extent.x) / 2, band.y);
    dc.SelectObject(wxNullBitmap);
    return face;
}

// A call with paused false always maps to secondsLeft -1, which matches the starting state, so
// "not paused" at start sets nothing. While paused, each new seconds value redraws the face. The
// tooltip changes only when paused itself flips.
void CommandBar::ShowAudioPaused(bool paused, int secondsLeft)
{
    if (!paused)
        secondsLeft = -1;
    if (paused == m_audioPaused && secondsLeft == m_audioSecondsShown)
        return;
    if (paused != m_audioPaused)
        m_audioButton->SetToolTip(LangText(paused ? AUDIO_PAUSED_TIP_ID : AUDIO_TIP_ID));
    m_audioPaused = paused;
    m_audioSecondsShown = secondsLeft;
    m_audioButton->SetBitmapLabel(paused ? wxBitmapBundle(AudioPauseFace(secondsLeft)) : ResourceBitmapBundle("IAudio"));
}

// Only the label image changes; the hover image stays the selected face set in the constructor.
void CommandBar::ShowLargeNumbers(bool on)
{
    m_largeButton->SetBitmapLabel(ResourceBitmapBundle(on ? "ILargeSel" : "ILarge"));
}

// The menu is built afresh each time, so its texts follow the current language and End session is
// enabled from CanEndSelectedSession at that moment. The "\t" part shows the shortcut beside the
// entry. PopupMenu runs until the menu closes, so the menu can live on the stack. Its position is
// the button's bottom-left corner, turned from screen into frame client coordinates.
void CommandBar::ShowOptionsMenu()
{
    wxMenu menu;
    menu.Append(ID_MENU_CHOOSE_LANGUAGE, LangText(10169), "", wxITEM_NORMAL);
    menu.Append(ID_MENU_OPEN_RECORDING, LangText(10190), "", wxITEM_NORMAL);
    menu.Append(ID_MENU_ALARM_SETTINGS, LangText(ALARM_SETTINGS_TEXT_ID), "", wxITEM_NORMAL);
    menu.Append(ID_MENU_END_SESSION, wxString(LangText(10230)) + "\t" + END_SESSION_SHORTCUT, "", wxITEM_NORMAL);
    menu.Enable(ID_MENU_END_SESSION, m_actions.CanEndSelectedSession());
    menu.Append(ID_MENU_PRINT_WHOLE_SESSION, LangText(TEXT_PRINT_WHOLE_SESSION), "", wxITEM_NORMAL);
    wxPoint below = m_menuButton->GetScreenPosition();
    below.y += m_menuButton->GetSize().y;
    m_frame->PopupMenu(&menu, m_frame->ScreenToClient(below));
}

// Sets every tooltip again from the same ids as the constructor; the audio tooltip follows the
// current paused state.
void CommandBar::RefreshTexts()
{
    m_menuButton->SetToolTip(LangText(10171));
    for (int i = 0; i < SLOT_COUNT; ++i)
        m_deviceButtons[i]->SetToolTip(LangText(DEVICE_TIP_FIRST + i));
    m_allDevicesButton->SetToolTip(LangText(10160));
    for (int i = 0; i < TREND_LENGTH_COUNT; ++i)
        m_trendButtons[i]->SetToolTip(LangText(TREND_TIP_IDS[i]));
    m_printButton->SetToolTip(LangText(10149));
    m_infoButton->SetToolTip(LangText(10150));
    m_audioButton->SetToolTip(LangText(m_audioPaused ? AUDIO_PAUSED_TIP_ID : AUDIO_TIP_ID));
    m_largeButton->SetToolTip(LangText(LARGE_TIP_ID));
}

// Bound only for the range ID_DEVICE_BUTTON_1 to ID_DEVICE_BUTTON_4, so the slot is 0 to 3.
void CommandBar::OnDeviceButton(wxCommandEvent& event)
{
    m_actions.ShowSingleView(event.GetId() - ID_DEVICE_BUTTON_1);
}

// The index check guards TREND_LENGTHS against an id outside the four trend buttons.
void CommandBar::OnTrendButton(wxCommandEvent& event)
{
    const int index = event.GetId() - ID_TREND_BUTTON_1;
    if (index >= 0 && index < TREND_LENGTH_COUNT)
        m_actions.SetTrendLength(TREND_LENGTHS[index]);
}

void CommandBar::OnMenuCommand(wxCommandEvent& event)
{
    // All menu events of the frame come here. Ids it does not know are skipped so other frame
    // handlers still receive them.
    if (event.GetId() == ID_MENU_CHOOSE_LANGUAGE)
        m_actions.ChooseLanguage();
    else if (event.GetId() == ID_MENU_OPEN_RECORDING)
        m_actions.OpenRecording();
    else if (event.GetId() == ID_MENU_END_SESSION)
        m_actions.EndSelectedSession();
    else if (event.GetId() == ID_MENU_PRINT_WHOLE_SESSION)
        m_actions.PrintWholeSession();
    else if (event.GetId() == ID_MENU_ALARM_SETTINGS)
        m_actions.ShowAlarmSettings();
    // Ctrl+M and Ctrl+L arrive as menu commands with their buttons' ids.
    else if (event.GetId() == ID_AUDIO_BUTTON)
        m_actions.ToggleAudioPause();
    else if (event.GetId() == ID_LARGE_NUMBERS_BUTTON)
        m_actions.ToggleLargeNumbers();
    else
        event.Skip();
}
