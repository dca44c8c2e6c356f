/*
 * Builds the slot label, the duration text and the session lines by joining language texts with
 * formatted numbers, so no language text is ever used as a format. SessionSummaryLines puts the
 * three lines of SessionInfoLines before the figures line.
 */
#include "frame/session_summary.h"

#include "frame/figures_summary.h"
#include "settings/ui_texts.h"

wxString SlotInfoLabel(int n, bool live, int port, const wxString& name)
{
    // Without a live session the port and name are ignored.
    if (!live)
        return wxString::Format(" <%d> : ", n + 1) + LangText(10098);
    return wxString::Format(" <%d> : COM%d.\r\n ", n + 1, port) + name;
}

wxString SessionDurationText(uint32_t recordCount)
{
    // Every record stands for its second, as in the valid time.
    const long long n = recordCount;
    // Example: 3725 records give 3725 / 3600 = 1 hour, (3725 % 3600) / 60 = 2 min and 3725 % 60 =
    // 5 sec; 125 gives "2 min 5 sec"; 58 gives "58 sec." with its full stop.
    const wxString sec = LangText(10112);
    if (n < 60)
        return wxString::Format("%lld ", n) + sec + ".";
    const wxString min = LangText(10113);
    if (n < 3600)
        return wxString::Format("%lld ", n / 60) + min + wxString::Format(" %lld ", n % 60) + sec;
    return wxString::Format("%lld ", n / 3600) + LangText(10114) +
           wxString::Format(" %lld ", (n % 3600) / 60) + min + wxString::Format(" %lld ", n % 60) +
           sec;
}

std::array<wxString, 3> SessionInfoLines(const PersonInfo& person)
{
    wxString sex;
    // Values other than 1 and 2 leave the sex word empty.
    if (person.sex == 1)
        sex = LangText(10054);
    else if (person.sex == 2)
        sex = LangText(10055);

    std::array<wxString, 3> lines;
    lines[0] = wxString(LangText(10107)) + " " + person.NameText() + ",     " + LangText(10053) + " " +
               sex + ",  " + LangText(10052) + " : " + wxString::Format("%d", person.age) + ",  " +
               LangText(10108) + " : " + wxString::Format("%d", person.height) + ",  " +
               LangText(10109) + " : " + wxString::Format("%d", person.weight) + ".";
    lines[1] = wxString(LangText(10110)) + " : " + person.StartTimeText() + ",  " + LangText(10111) +
               " : " + SessionDurationText(person.recordCount);

    wxString comments = person.CommentsText();
    // Newlines become spaces, so the comments stay on the one third line.
    comments.Replace("\n", " ");
    lines[2] = wxString(LangText(10060)) + "  : " + comments;
    return lines;
}

std::array<wxString, 4> SessionSummaryLines(const PersonInfo& person,
                                            const RecordingFigures& figures)
{
    const std::array<wxString, 3> info = SessionInfoLines(person);
    return {info[0], info[1], info[2], FiguresSummaryLine(figures)};
}
