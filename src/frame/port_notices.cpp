/*
 * Turns port access problems into notice text and keeps a board of notes keyed by an int: a port
 * for port notices, or a notice key. Each set note gets a rising order number. Line shows the
 * newest note, and AllLines shows all of them.
 */
#include "frame/port_notices.h"

#include "settings/ui_texts.h"

namespace
{
const int TEXT_NO_PERMISSION = 10240;
const int TEXT_PERMISSION_FIX = 10241;
const int TEXT_USED_BY_OTHER = 10242;
} // namespace

wxString PortNoticeText(const PortNotice& notice)
{
    // For example, device "oxi" on port 3 gives "oxi (COM3)".
    const wxString where = wxString::Format("%s (COM%d)", wxString::FromUTF8(notice.device), notice.port);
    switch (notice.user.use)
    {
    case PortUse::NoAccess:
        return wxString(LangText(TEXT_NO_PERMISSION)) + " " + where + ". " + LangText(TEXT_PERMISSION_FIX);
    case PortUse::OtherProgram:
    {
        wxString line = where + " " + LangText(TEXT_USED_BY_OTHER);
        if (!notice.user.program.empty())
            line += " " + wxString::FromUTF8(notice.user.program);
        if (notice.user.pid > 0)
            line += wxString::Format(" (%d)", notice.user.pid);
        return line;
    }
    // Any other use yields empty text, which Set treats as removing that port's note.
    default:
        return wxString();
    }
}

bool NoticeBoard::Take(const PortNotice& notice)
{
    return Set(notice.port, PortNoticeText(notice));
}

bool NoticeBoard::Set(int key, const wxString& text)
{
    // A note repeated as it stands keeps its place: notes set on every timer
    // tick must not push a newer notice out of the visible line.
    const auto held = m_notes.find(key);
    // Unchanged text returns false and keeps the note's order.
    if (held != m_notes.end() && held->second.text == text)
        return false;
    const wxString before = Line();
    if (text.empty())
        m_notes.erase(key);
    else
        m_notes[key] = Note{text, ++m_setCount};
    // Clearing a note that was not the newest leaves Line as it was, so this returns false.
    return Line() != before || !text.empty();
}

wxString NoticeBoard::Line() const
{
    // A linear scan for the highest order number; an empty board gives empty text.
    const Note* newest = nullptr;
    for (const auto& note : m_notes)
        if (!newest || note.second.order > newest->order)
            newest = &note.second;
    return newest ? newest->text : wxString();
}

wxString NoticeBoard::AllLines() const
{
    wxString all;
    // Notes are joined with newlines in the container's iteration order.
    for (const auto& note : m_notes)
    {
        if (!all.empty())
            all += "\n";
        all += note.second.text;
    }
    return all;
}
