#pragma once

#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>

#include "device/oxi_packet.h"
#include "print/my_printout.h"
#include "session/person_info.h"
#include "session/recording_figures.h"

class CTrendChart;
class PrintDefaults;
class wxButton;
class wxStaticText;

// The trend chart of a saved recording in a panel of its own: paints the
// chart, moves its read-out cursor and markers on clicks.
class RecordingChartPanel : public wxPanel
{
public:
    explicit RecordingChartPanel(wxWindow* parent);
    ~RecordingChartPanel() override;

    CTrendChart& Chart() { return *m_chart; }
    // Composes the chart anew and repaints the panel.
    void Rebuild();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnClick(wxMouseEvent& event);

    std::unique_ptr<CTrendChart> m_chart;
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
        ID_PRINT_WHOLE,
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

    // PrintSource: the chart and the session lines of this recording.
    wxSize GetPrintChartSize() override;
    void DrawPrintChart(wxDC& dc, bool colour) override;
    void DrawSessionInfo(wxDC& dc, int width) override;

private:
    void OnWindowButton(wxCommandEvent& event);
    void OnScrollButton(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);

    wxString m_path;
    PersonInfo m_person;
    std::vector<OxiPacket> m_records;
    RecordingFigures m_figures;
    int m_choice = 0; // WHOLE_RECORDING
    int m_length = 0;
    int m_start = 0;
    RecordingChartPanel* m_chartPanel = nullptr;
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
