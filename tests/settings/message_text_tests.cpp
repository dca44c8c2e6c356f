/*
 * Checks BreakLongRuns against a table of texts. Each output may hold no run of characters longer
 * than MESSAGE_MAX_RUN, where a run is cut by a space or newline, and may differ from its input
 * only by added newlines. The newline check compares lengths after taking away the change in
 * newline count. Where a case gives an expected text, the output must match it exactly. A last
 * check requires the first break in a deep path to follow a slash.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/message_text.h"

namespace
{
// Counts only spaces and newlines as breaks, so tabs and other whitespace extend a run; for "ab
// cd\nefg" it returns 3.
size_t LongestRun(const wxString& text)
{
    size_t longest = 0, run = 0;
    for (const wxUniChar c : text)
    {
        run = (c == ' ' || c == '\n') ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}
} // namespace

TEST(MessageText, LongRunsAreBrokenAndNothingIsLost)
{
    const wxString longName = "/home/user/" + wxString('x', 300) + ".spo";
    wxString deepPath = "/data/";
    for (int i = 0; i < 20; ++i)
        deepPath += "folder/";
    deepPath += "file.csv";
    const struct
    {
        const char* what;
        wxString text;
        wxString expected;  // "" when only the run length and the content are checked
    } cases[] = {
        {"short text stays", "Cannot write the file.", "Cannot write the file."},
        {"spaces and lines stay", "a b\nc  d", "a b\nc  d"},
        {"a run of exactly the limit stays", wxString('a', 60), wxString('a', 60)},
        {"one more is broken", wxString('a', 61), wxString('a', 60) + "\na"},
        {"a 300-character file name", longName + "\nNo space left on device", ""},
        {"a deep path breaks after a slash", deepPath, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString out = BreakLongRuns(c.text);
        // The cases of 60 and 61 'a' characters fix the limit at 60: 60 stays whole, 61 gets one
        // break.
        EXPECT_LE(LongestRun(out), MESSAGE_MAX_RUN);
        // Only line ends were added: without the added ones the text is whole.
        size_t added = 0;
        for (size_t i = 0; i < out.length(); ++i)
            added += out[i] == '\n';
        for (size_t i = 0; i < c.text.length(); ++i)
            added -= c.text[i] == '\n';
        // For 61 'a' characters the output is 60 + newline + 'a', 62 long, with added = 1, so 61 +
        // 1 = 62 holds.
        EXPECT_EQ(c.text.length() + added, out.length());
        if (!c.expected.empty())
        {
            EXPECT_EQ(c.expected, out);
        }
    }
    // Paths prefer a break right after a separator.
    const wxString path = BreakLongRuns(deepPath);
    const size_t firstBreak = path.find('\n');
    ASSERT_NE(wxString::npos, firstBreak);
    // deepPath begins with "/data/", so a newline is never at index 0 and firstBreak - 1 stays in
    // range.
    EXPECT_EQ('/', path[firstBreak - 1]);
}
