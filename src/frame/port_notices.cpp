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
    const auto held = m_lines.find(key);
    if (held != m_lines.end() && held->second == text)
        return false;
    const wxString before = Line();
    if (text.empty())
    {
        m_lines.erase(key);
        if (m_latest == key)
            m_latest = m_lines.empty() ? -1 : m_lines.rbegin()->first;
    }
    else
    {
        m_lines[key] = text;
        m_latest = key;
    }
    return Line() != before || !text.empty();
}

wxString NoticeBoard::Line() const
{
    const auto it = m_lines.find(m_latest);
    return it == m_lines.end() ? wxString() : it->second;
}

wxString NoticeBoard::AllLines() const
{
    wxString all;
    for (const auto& line : m_lines)
    {
        if (!all.empty())
            all += "\n";
        all += line.second;
    }
    return all;
}
