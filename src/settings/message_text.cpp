#include "settings/message_text.h"

#include <wx/wxcrt.h>

wxString BreakLongRuns(const wxString& text, size_t maxRun)
{
    if (maxRun == 0)
        return text;
    wxString out;
    wxString run;
    auto flush = [&] {
        while (run.length() > maxRun)
        {
            // Break after the last '/' in the second half of the allowed
            // length; failing that, at the length itself.
            size_t cut = maxRun;
            const size_t slash = run.find_last_of('/', maxRun - 1);
            if (slash != wxString::npos && slash + 1 > maxRun / 2)
                cut = slash + 1;
            out += run.Left(cut);
            out += '\n';
            run.erase(0, cut);
        }
        out += run;
        run.clear();
    };
    for (const wxUniChar c : text)
    {
        if (wxIsspace(c))
        {
            flush();
            out += c;
        }
        else
        {
            run += c;
        }
    }
    flush();
    return out;
}
