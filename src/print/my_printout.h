#pragma once

#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/print.h>

class PrintDefaults;
class wxDC;

// What the printout draws: the trend chart of the view shown alone and the
// session information of the selected slot. The main frame is the source
// of a real print (see print_trend.h); a test may give its own.
//
// Thread rules: GUI thread only, while the page is being printed.
class PrintSource
{
public:
    virtual ~PrintSource() = default;
    // The chart's size in screen pixels; (0, 0) when there is none.
    virtual wxSize GetPrintChartSize() = 0;
    // The chart at the logical origin, in colour or black on white.
    virtual void DrawPrintChart(wxDC& dc, bool colour) = 0;
    // The lines of session information and figures, in screen units, none
    // reaching further right of the origin than width (0: no limit).
    virtual void DrawSessionInfo(wxDC& dc, int width) = 0;
    // Frames of the session's device lost on their way in (a receive queue
    // that overflowed); when there are any, a line below the session lines
    // says how many.
    virtual uint64_t FramesLost() { return 0; }
};

// The one-page trend printout: the session information (and the frames lost,
// if any) at the screen's scale from the top-left corner of the margins of
// the defaults' page set-up, and the chart
// scaled by one factor to fit into the rest of the area inside the margins,
// below the session block, and centred there.
//
// Thread rules: GUI thread only; defaults must outlive the printout.
class MyPrintout : public wxPrintout
{
public:
    MyPrintout(const wxString& title, PrintSource& source, PrintDefaults& defaults);

    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

private:
    PrintSource& m_source;
    PrintDefaults& m_defaults;
};
