/*
 * Table-driven tests of the frame logic that needs no window. They cover how the client area
 * splits into bar and grid, which image names the command bar's buttons use, and how a trend
 * length is chosen. They also cover the slot and session texts, the notice line, and where the
 * alarm-repeat box goes beside a save dialog. Tests on the DefaultTexts fixture may replace
 * language texts, and its TearDown empties the table after each test.
 */
#include <gtest/gtest.h>

#include "frame/alarm_repeat_place.h"
#include "frame/bar_state.h"
#include "frame/port_notices.h"
#include "frame/session_summary.h"
#include "frame/view_geometry.h"
#include "settings/ui_texts.h"

// Found by GoogleTest through the type's namespace, so it must live there.
static std::ostream& operator<<(std::ostream& os, const LayoutBox& b)
{
    return os << "(" << b.x << ", " << b.y << ", " << b.width << " x " << b.height << ")";
}

namespace
{
// Restores the built-in texts after a test replaced some.
class DefaultTexts : public ::testing::Test
{
protected:
    void TearDown() override { LanguageTable().clear(); }
};
} // namespace

TEST(FrameLayoutTest, DividesClientAreasIntoBarAndGrid)
{
    struct Case
    {
        const char* what;
        LayoutBox client;
        LayoutBox devicePanel;
        LayoutBox commandPanel;
        LayoutBox viewArea;
        LayoutBox cell3;
    };
    // The expected boxes show the split. The bar is 40 rows at the bottom, with a 240-wide device
    // panel and the command panel to its right. The view area keeps an even height and width, and
    // any leftover row goes to the bar. For example, at 563 rows, 563 - 40 = 523 is cut to 522,
    // and the bar gets 41 rows at y 522. A client smaller than the bar gives the bar a negative y,
    // but widths and heights never go below zero.
    const Case cases[] = {
        {"odd height: the bar is one pixel higher", {0, 0, 784, 563}, {0, 522, 240, 41},
         {240, 522, 544, 41}, {0, 0, 784, 522}, {392, 261, 392, 261}},
        {"odd width loses its last column", {0, 0, 785, 562}, {0, 522, 240, 40}, {240, 522, 544, 40},
         {0, 0, 784, 522}, {392, 261, 392, 261}},
        {"the window at its first size", {0, 0, 800, 600}, {0, 560, 240, 40}, {240, 560, 560, 40},
         {0, 0, 800, 560}, {400, 280, 400, 280}},
        {"an offset rectangle keeps its origin", {10, 20, 801, 601}, {10, 580, 240, 41},
         {250, 580, 560, 41}, {10, 20, 800, 560}, {410, 300, 400, 280}},
        {"smaller than the bar, as a window manager may size it first: no negative size",
         {0, 0, 100, 10}, {0, -30, 240, 40}, {240, -30, 0, 40}, {0, 0, 100, 0}, {50, 0, 50, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const FrameLayout layout = ComputeFrameLayout(c.client);
        EXPECT_EQ(layout.devicePanel, c.devicePanel);
        EXPECT_EQ(layout.commandPanel, c.commandPanel);
        EXPECT_EQ(layout.viewArea, c.viewArea);
        EXPECT_EQ(layout.cells[3], c.cell3);
    }

    // The cells of 784 x 563 tile the view area.
    const FrameLayout layout = ComputeFrameLayout({0, 0, 784, 563});
    // The view area is cut into four equal quarters, in row order, so half of 784 x 522 gives 392
    // x 261 each.
    const LayoutBox cells[4] = {{0, 0, 392, 261}, {392, 0, 392, 261}, {0, 261, 392, 261}, {392, 261, 392, 261}};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(layout.cells[c], cells[c]) << "cell " << c;
}

TEST(CommandBarStateTest, DeviceButtonImagesFollowStateAndSelection)
{
    struct Case
    {
        int slot;
        DeviceButtonLook look;
        bool selected;
        const char* normal;
        const char* hover;
    };
    // The name is IDEVICE0 followed by the slot plus one, then CONNECTED or ALARM for a live or
    // alarming look, then SEL or NOSEL. The hover image is always the SEL form, so a selected
    // button shows the same image both ways.
    const Case cases[] = {
        {0, DeviceButtonLook::Idle, true, "IDEVICE01_SEL", "IDEVICE01_SEL"},
        {1, DeviceButtonLook::Idle, false, "IDEVICE02_NOSEL", "IDEVICE02_SEL"},
        {2, DeviceButtonLook::Live, true, "IDEVICE03_CONNECTEDSEL", "IDEVICE03_CONNECTEDSEL"},
        {3, DeviceButtonLook::Live, false, "IDEVICE04_CONNECTEDNOSEL", "IDEVICE04_CONNECTEDSEL"},
        {1, DeviceButtonLook::Alarm, true, "IDEVICE02_ALARMSEL", "IDEVICE02_ALARMSEL"},
        {3, DeviceButtonLook::Alarm, false, "IDEVICE04_ALARMNOSEL", "IDEVICE04_ALARMSEL"},
    };
    for (const Case& c : cases)
    {
        const ButtonImageNames names = DeviceButtonImageNames(c.slot, c.look, c.selected);
        EXPECT_EQ(names.normal, c.normal) << c.slot;
        EXPECT_EQ(names.hover, c.hover) << c.slot;
    }
}

TEST(CommandBarStateTest, TrendLengthsChooseStepFormatterAndImages)
{
    struct Case
    {
        int asked;
        int seconds;
        int gridStep;
        TrendLabelFormatter formatter;
        const char* image;
    };
    // Only the four button lengths are kept, with 60 s using second labels and 10 s grid steps.
    // Any other request, such as 120 or 0, falls back to 600 s with a 60 s step. The selected and
    // disabled images add Sel or Disabled to the base name.
    const Case cases[] = {
        {60, 60, 10, FormatSecondsLabel, "I1"},
        {600, 600, 60, FormatMinutesLabel, "I10"},
        {1800, 1800, 300, FormatMinutesLabel, "I30"},
        {3600, 3600, 300, FormatMinutesLabel, "I60"},
        {120, 600, 60, FormatMinutesLabel, "I10"}, // not a button's length
        {0, 600, 60, FormatMinutesLabel, "I10"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asked);
        const TrendSetting setting = ChooseTrendSetting(c.asked);
        EXPECT_EQ(setting.seconds, c.seconds);
        EXPECT_EQ(setting.gridStep, c.gridStep);
        EXPECT_EQ(setting.formatter, c.formatter);
        const int index = TrendLengthIndex(setting.seconds);
        EXPECT_EQ(TrendImageName(index, false), c.image);
        EXPECT_EQ(TrendImageName(index, true), wxString(c.image) + "Sel");
        EXPECT_EQ(TrendDisabledImageName(index), wxString(c.image) + "Disabled");
    }
    // A length that is no button has index -1, and that index gives an empty image name.
    EXPECT_EQ(TrendLengthIndex(120), -1);
    EXPECT_EQ(TrendImageName(-1, true), "");
}

TEST_F(DefaultTexts, SlotLabelWithAndWithoutSession)
{
    // Slots are shown one-based. An inactive slot reads Not Active, and a live one gives its COM
    // port and then the session name on a second line after CRLF and a space.
    EXPECT_EQ(SlotInfoLabel(0, false, 0, ""), " <1> :  Not Active.");
    EXPECT_EQ(SlotInfoLabel(1, true, 4, "Test"), " <2> : COM4.\r\n Test");
    EXPECT_EQ(SlotInfoLabel(3, true, 17, ""), " <4> : COM17.\r\n ");
    // A name is shown as it stands, conversions and all.
    EXPECT_EQ(SlotInfoLabel(2, true, 9, "100%d"), " <3> : COM9.\r\n 100%d");
}

TEST_F(DefaultTexts, SessionDurationCountsSecondsFromTheFirstRecord)
{
    struct Case
    {
        uint32_t records;
        const char* text;
    };
    // Each record counts as one second. Under a minute the text ends in "sec." with a dot, and
    // from a minute on the text has no dot. The largest 32-bit count still splits exactly:
    // 4294967295 = 1193046 × 3600 + 1695, and 1695 = 28 × 60 + 15.
    const Case cases[] = {
        {0, "0 sec."},
        {1, "1 sec."},
        {59, "59 sec."},
        {60, "1 min 0 sec"},
        {3599, "59 min 59 sec"},
        {3600, "1 hour 0 min 0 sec"},
        {3660, "1 hour 1 min 0 sec"},
        {7201, "2 hour 0 min 1 sec"},
        {0xFFFFFFFFu, "1193046 hour 28 min 15 sec"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionDurationText(c.records), c.text) << c.records;
}

TEST_F(DefaultTexts, TranslatedUnitsAreJoinedNeverUsedAsFormats)
{
    // A language file's texts may hold anything, conversions included.
    LanguageTable()[10112] = L"Sek%s";
    LanguageTable()[10113] = L"%n Min";
    LanguageTable()[10114] = L"Std%d";
    // Texts 10112, 10113 and 10114 stand for the sec, min and hour units. Their %s, %n and %d
    // appear verbatim in the output, so the units are appended as text and never passed as format
    // strings.
    EXPECT_EQ(SessionDurationText(5), "5 Sek%s.");
    EXPECT_EQ(SessionDurationText(61), "1 %n Min 1 Sek%s");
    EXPECT_EQ(SessionDurationText(3661), "1 Std%d 1 %n Min 1 Sek%s");
}

TEST_F(DefaultTexts, SessionInformationLines)
{
    PersonInfo person;
    person.SetName("Ann Smith");
    person.sex = 2;
    person.age = 41;
    person.height = 168;
    person.weight = 59;
    person.SetStartTime("2024-03-01 08:15:00");
    person.recordCount = 3660;
    person.SetComments("first line\nsecond line\n");

    // Sex 2 reads Female and 1 reads Male. The duration comes from recordCount, so 3660 gives 1
    // hour 1 min 0 sec. Each newline in the comments becomes a space.
    const std::array<wxString, 3> lines = SessionInfoLines(person);
    EXPECT_EQ(lines[0], "Person Ann Smith,     Sex Female,  Age : 41,  Height : 168,  Weight : 59.");
    EXPECT_EQ(lines[1], "Start Time : 2024-03-01 08:15:00,  Time Length : 1 hour 1 min 0 sec");
    EXPECT_EQ(lines[2], "Comments  : first line second line ");

    // Nothing given: sex left empty, the numbers as zero.
    const std::array<wxString, 3> empty = SessionInfoLines(PersonInfo());
    EXPECT_EQ(empty[0], "Person ,     Sex ,  Age : 0,  Height : 0,  Weight : 0.");
    EXPECT_EQ(empty[1], "Start Time : ,  Time Length : 0 sec.");
    EXPECT_EQ(empty[2], "Comments  : ");

    person.sex = 1;
    EXPECT_TRUE(SessionInfoLines(person)[0].Contains("Sex Male,"));
}

TEST(NoticeBoardTest, ARepeatedNoteKeepsANewerNoticeShown)
{
    NoticeBoard board;
    // Set returns whether the board changed. Repeating a note that already holds returns false and
    // does not move it in front of the newer COM9 note. Clearing a note with an empty text returns
    // true once, and false when it is already clear.
    EXPECT_TRUE(board.Set(NOTICE_NO_ALARM_SOUND, "No alarm sound"));
    EXPECT_TRUE(board.Set(9, "COM9 is used by another program"));
    EXPECT_FALSE(board.Set(NOTICE_NO_ALARM_SOUND, "No alarm sound"));
    EXPECT_EQ(board.Line(), "COM9 is used by another program");
    EXPECT_TRUE(board.Set(9, ""));
    EXPECT_EQ(board.Line(), "No alarm sound");
    EXPECT_FALSE(board.Set(9, ""));
}

TEST(NoticeBoardTest, ClearingTheShownNoteShowsTheNewestThatStillHolds)
{
    // Keys are ports and fixed note kinds; the line follows the order the
    // notes were set in, not the order of their keys.
    NoticeBoard board;
    board.Set(NOTICE_NO_ALARM_SOUND, "No alarm sound");
    board.Set(3, "COM3 is used by another program");
    board.Set(5, "COM5: permission denied");
    board.Set(5, "");
    EXPECT_EQ(board.Line(), "COM3 is used by another program");
    board.Set(3, "");
    EXPECT_EQ(board.Line(), "No alarm sound");
    board.Set(NOTICE_NO_ALARM_SOUND, "");
    EXPECT_EQ(board.Line(), "");
    EXPECT_EQ(board.AllLines(), "");
}

TEST(AlarmRepeatPlaceTest, BesideTheDialogWhereItFitsElseOverItsClearBand)
{
    // A save dialog of 702 x 480 whose first 57 rows hold no control.
    struct Case
    {
        const char* what;
        int width;
        LayoutBox dialog;
        LayoutBox work;
        LayoutBox expected;
    };
    const Case cases[] = {
        {"room above: centred over the dialog", 220, {289, 272, 702, 480}, {0, 0, 1280, 1024},
         {530, 158, 220, 110}},
        {"no room above: below", 660, {49, 60, 702, 480}, {0, 0, 1280, 1024}, {70, 544, 660, 110}},
        {"an offset work area counts from its own top", 220, {289, 120, 702, 480}, {0, 30, 1280, 994},
         {530, 604, 220, 110}},
        {"neither above nor below: right of the dialog", 220, {0, 0, 702, 500}, {0, 0, 1024, 560},
         {706, 0, 220, 110}},
        {"no room on the right: left of it", 220, {300, 30, 702, 500}, {0, 0, 1024, 560}, {76, 30, 220, 110}},
        {"no room beside it: over the clear band", 440, {0, 50, 702, 480}, {0, 0, 800, 600},
         {131, 0, 440, 110}},
        {"a dialog off the left edge: kept inside the display", 660, {-300, 200, 702, 480}, {0, 0, 1280, 1024},
         {0, 86, 660, 110}},
        {"wider than the display: at its left edge", 660, {0, 50, 702, 480}, {0, 0, 600, 600},
         {0, 0, 660, 110}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The clear band is the dialog's top 57 rows, across its full width.
        const LayoutBox band{c.dialog.x, c.dialog.y, c.dialog.width, 57};
        // The expected boxes keep a 4-pixel gap from the dialog. For example, the first case has x
        // = 289 + 351 - 110 = 530 and y = 272 - 110 - 4 = 158. Below, the box sits at 60 + 480 + 4
        // = 544, to the right at 0 + 702 + 4 = 706, and to the left at 300 - 4 - 220 = 76. A box
        // whose centred x would fall off the left edge, such as 51 - 330, is clamped to the work
        // area's left edge, 0.
        EXPECT_EQ(PlaceAlarmRepeat(c.width, 110, c.dialog, band, c.work), c.expected);
    }
}
