#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>

#include "device/oxi_packet.h"
#include "display/oximetry_chart.h"
#include "print/my_printout.h"
#include "print/report_input.h"
#include "session/person_info.h"
#include "session/recording_figures.h"

class CTrendChart;
struct SessionCompanion;
class PrintDefaults;
class wxButton;
class wxListBox;
class wxStaticText;

// The trend chart of a saved recording in a panel of its own: paints the
// chart, moves its read-out cursor and markers on clicks, and asks for
// another window on the mouse wheel (zoom around the pointer) and on a
// drag across the plot (the span dragged over).
class RecordingChartPanel : public wxPanel
{
public:
    RecordingChartPanel(wxWindow* parent, const OximetryChartOptions& options);
    ~RecordingChartPanel() override;

    CTrendChart& Chart() { return *m_chart; }
    // Composes the chart anew and repaints the panel.
    void Rebuild();

    // The second of the axis under panel x, kept within the window.
    int SecondAt(int x) const;
    // Where panel x lies across the plot, 0 (left edge) .. 1 (right edge).
    double PlotFraction(int x) const;

    // Wheel turned at a second of the axis: in (towards the user: out).
    std::function<void(int second, double fraction, bool in)> onWheel;
    // The plot dragged over from second first to second end.
    std::function<void(int first, int end)> onSelect;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnClick(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);

    std::unique_ptr<CTrendChart> m_chart;
    // Panel x where a drag began and where it is now; -1 without a drag.
    int m_dragFrom = -1;
    int m_dragTo = -1;
};

// One marked stretch of a recording as the review lists it.
struct ReviewMark
{
    ChartSpan span;
    wxString text;
};

// A saved recording opened for review, in a window of its own beside the
// main window: the trend over a chosen window (1, 10, 30, 60 minutes or the
// whole recording) that can be scrolled through, the read-out cursor, the
// patient details and the figures, print and EDF+ export. It only reads the
// recording; the file is never written.
//
// Thread rules: GUI thread only.
class RecordingFrame : public wxFrame, public PrintSource
{
public:
    enum
    {
        ID_WINDOW_1 = 1101,
        ID_WINDOW_10,
        ID_WINDOW_30,
        ID_WINDOW_60,
        ID_WINDOW_WHOLE,
        ID_EARLIER,
        ID_LATER,
        ID_PRINT,
        ID_EXPORT,
        ID_MARKS,
        ID_PRINT_WHOLE,
        ID_REPORT,
    };

    // path: the session file the records came from (for the title and the
    // proposed export name).
    // print: the run's print defaults, for the print button (none: it prints nothing).
    RecordingFrame(wxWindow* parent, const wxString& path, const PersonInfo& person,
                   std::vector<OxiPacket> records, PrintDefaults* print = nullptr);
    ~RecordingFrame() override;

    // Shows a window of `length` seconds (WHOLE_RECORDING: all records)
    // starting at record `start`, kept within the recording.
    void ShowWindow(int length, int start);
    // Puts the title, button labels, tooltips and details in the chosen language.
    void RefreshTexts();
    // Moves the window by half its length, back or on.
    void Scroll(int direction);
    // The window made half (in) or twice (out) as long, the second at
    // fraction across the plot staying where it is.
    void ZoomAround(int second, double fraction, bool in);
    // Shows records first .. end (at least 20 seconds).
    void ZoomTo(int first, int end);
    // Shows mark i in a window around it, with the cursor on its start.
    void JumpToMark(int i);

    // Alarms of the session (from its stored alarm log), as spans of record
    // numbers: marked on the chart and listed with the desaturations and
    // probe-off stretches. Replaces the alarms given before.
    void SetAlarmSpans(const std::vector<ChartSpan>& alarms);
    // What the session's alarm file holds: the limit lines at the limits
    // stored with the session, its alarms marked and listed (placed by the
    // session's start; without a readable start only the limits show).
    void ShowStoredAlarms(const SessionCompanion& stored);
    const std::vector<ReviewMark>& Marks() const { return m_marks; }
    wxListBox& MarkList() { return *m_markList; }
    // Seconds after midnight of the first record; -1 when the recording's
    // start time is unknown (the axis then shows elapsed time).
    int ClockStart() const { return m_clockStart; }
    int WindowStart() const { return m_start; }
    int WindowLength() const { return m_length; }

    RecordingChartPanel& ChartPanel() { return *m_chartPanel; }
    const RecordingFigures& Figures() const { return m_figures; }
    const PersonInfo& Person() const { return m_person; }
    // The text shown under the chart: details, then the figures.
    wxString DetailsText() const;

    // Prints the shown window, or the whole recording (the shown window
    // comes back afterwards).
    void PrintRecording(bool whole);

    // Writes the recording as EDF+ to path; false with the reason. A file
    // there is replaced (the file dialog has asked), but never the
    // recording itself nor anything but a regular file.
    bool ExportEdf(const wxString& path, wxString* error) const;

    // "Export EDF+…": asks for the file (in the folder of the last export
    // of this run, else the recording's), writes it and says where, or why not.
    void ExportWithDialog();
    // Writes the file at path and says where it is, or why it is not; the
    // next export's dialog opens in its folder. True when written.
    bool ExportAndTell(const wxString& path);
    // The folder the next export's dialog opens in; "" before the first export.
    static wxString ExportDirectory();

    // What "Report…" makes its PDF of (see frame/recording_report.h).
    ReportInput ReportContent() const;

    // PrintSource: the chart and the session lines of this recording.
    wxSize GetPrintChartSize() override;
    void DrawPrintChart(wxDC& dc, bool colour) override;
    void DrawSessionInfo(wxDC& dc, int width) override;

private:
    void OnWindowButton(wxCommandEvent& event);
    void OnScrollButton(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnReport(wxCommandEvent& event);
    void OnMarkChosen(wxCommandEvent& event);
    void UpdateMarks();

    wxString m_path;
    PersonInfo m_person;
    std::vector<OxiPacket> m_records;
    RecordingFigures m_figures;
    int m_choice = 0; // WHOLE_RECORDING
    int m_length = 0;
    int m_start = 0;
    int m_clockStart = -1;
    std::vector<ChartSpan> m_foundSpans;
    std::vector<ChartSpan> m_alarmSpans;
    std::vector<ReviewMark> m_marks;
    RecordingChartPanel* m_chartPanel = nullptr;
    wxListBox* m_markList = nullptr;
    wxStaticText* m_details = nullptr;
    PrintDefaults* m_print = nullptr;


    wxDECLARE_EVENT_TABLE();
};

// The options menu's "Open recording…": a file dialog on the data
// directory, then the chosen recording in a new RecordingFrame; a damaged
// file is refused with a message saying why and how much was read.
void OpenRecordingDialog(wxWindow* parent, PrintDefaults* print = nullptr);

// Opens the recording at path in a new window; nullptr (after a message
// box) when it cannot be read.
RecordingFrame* OpenRecordingWindow(wxWindow* parent, const wxString& path, PrintDefaults* print = nullptr);
