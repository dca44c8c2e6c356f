#include "frame/recording_frame.h"

#include <cerrno>

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "display/display_in_rect.h"
#include "display/recording_trend.h"
#include "display/time_labels.h"
#include "display/trend_chart.h"
#include "frame/figures_summary.h"
#include "frame/session_summary.h"
#include "print/print_trend.h"
#include "session/edf_export.h"
#include "session/session_files.h"
#include "session/session_reader.h"
#include "settings/ui_texts.h"

namespace
{
const wxColour SPO2_COLOUR(255, 0, 0);
const wxColour PULSE_COLOUR(255, 255, 0);
const wxColour TEXT_COLOUR(255, 255, 255);
constexpr int TEXT_NOT_REGULAR_FILE = 10272;
constexpr int TEXT_IS_THE_RECORDING = 10274;
constexpr int TEXT_PRINT_WHOLE = 10295;
constexpr int TEXT_EXPORT_WRITTEN = 10296;

// The folder of the last EDF+ export of this run: the next export's file
// dialog opens there.
wxString g_exportDirectory;

struct WindowButton
{
    int id;
    int seconds;
    const char* label;
    int tipId;
};
const WindowButton WINDOW_BUTTONS[] = {
    {RecordingFrame::ID_WINDOW_1, 60, "1", 10141},
    {RecordingFrame::ID_WINDOW_10, 600, "10", 10142},
    {RecordingFrame::ID_WINDOW_30, 1800, "30", 10161},
    {RecordingFrame::ID_WINDOW_60, 3600, "60", 10144},
};

// A language text inside a file dialog's filter must not add filters.
wxString FilterLabel(int id)
{
    wxString label = LangText(id);
    label.Replace("|", " ");
    return label;
}
} // namespace

RecordingChartPanel::RecordingChartPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(640, 320), wxNO_BORDER | wxWANTS_CHARS)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_chart = std::make_unique<CTrendChart>(
        wxSize(640, 320), wxBrush(DISPLAY_BACKGROUND), DISPLAY_FRAME_COLOUR, 0, 600, 60,
        TEXT_COLOUR, "Spo2 (%)", 100, 70, 5, SPO2_COLOUR, "Pulse (bpm)", 255, 30, 15,
        PULSE_COLOUR);
    Bind(wxEVT_PAINT, &RecordingChartPanel::OnPaint, this);
    Bind(wxEVT_SIZE, &RecordingChartPanel::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &RecordingChartPanel::OnClick, this);
    Bind(wxEVT_RIGHT_DOWN, &RecordingChartPanel::OnClick, this);
}

RecordingChartPanel::~RecordingChartPanel() = default;

void RecordingChartPanel::Rebuild()
{
    m_chart->Render(true, true);
    Refresh(false);
}

void RecordingChartPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    m_chart->Draw(dc, wxPoint(0, 0), false, false);
}

void RecordingChartPanel::OnSize(wxSizeEvent& event)
{
    const wxSize size = event.GetSize();
    if (size.x > 0 && size.y > 0 && size != m_chart->GetSize())
    {
        m_chart->SetSize(size);
        Refresh(false);
    }
    event.Skip();
}

void RecordingChartPanel::OnClick(wxMouseEvent& event)
{
    if (m_chart->HitTest(event.GetPosition()) != 0)
    {
        m_chart->Render(true, false);
        Refresh(false);
    }
}

wxBEGIN_EVENT_TABLE(RecordingFrame, wxFrame)
    EVT_BUTTON(RecordingFrame::ID_WINDOW_1, RecordingFrame::OnWindowButton)
    EVT_BUTTON(RecordingFrame::ID_WINDOW_10, RecordingFrame::OnWindowButton)
    EVT_BUTTON(RecordingFrame::ID_WINDOW_30, RecordingFrame::OnWindowButton)
    EVT_BUTTON(RecordingFrame::ID_WINDOW_60, RecordingFrame::OnWindowButton)
    EVT_BUTTON(RecordingFrame::ID_WINDOW_WHOLE, RecordingFrame::OnWindowButton)
    EVT_BUTTON(RecordingFrame::ID_EARLIER, RecordingFrame::OnScrollButton)
    EVT_BUTTON(RecordingFrame::ID_LATER, RecordingFrame::OnScrollButton)
    EVT_BUTTON(RecordingFrame::ID_PRINT, RecordingFrame::OnPrint)
    EVT_BUTTON(RecordingFrame::ID_PRINT_WHOLE, RecordingFrame::OnPrint)
    EVT_BUTTON(RecordingFrame::ID_EXPORT, RecordingFrame::OnExport)
wxEND_EVENT_TABLE()

RecordingFrame::RecordingFrame(wxWindow* parent, const wxString& path, const PersonInfo& person,
                               std::vector<OxiPacket> records, PrintDefaults* printDefaults)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(900, 560)),
      m_path(path), m_person(person), m_records(std::move(records)),
      m_figures(ComputeRecordingFigures(m_records))
{
    m_print = printDefaults;
    auto* panel = new wxPanel(this);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const WindowButton& b : WINDOW_BUTTONS)
        buttons->Add(new wxButton(panel, b.id, b.label, wxDefaultPosition, wxSize(48, -1)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(panel, ID_WINDOW_WHOLE, wxString()), 0, wxRIGHT, 16);
    buttons->Add(new wxButton(panel, ID_EARLIER, "<", wxDefaultPosition, wxSize(40, -1)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(panel, ID_LATER, ">", wxDefaultPosition, wxSize(40, -1)), 0, wxRIGHT, 16);
    buttons->Add(new wxButton(panel, ID_PRINT, wxString()), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(panel, ID_PRINT_WHOLE, wxString()), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(panel, ID_EXPORT, wxString()), 0);

    m_chartPanel = new RecordingChartPanel(panel);
    m_details = new wxStaticText(panel, wxID_ANY, wxString());

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(buttons, 0, wxALL, 4);
    column->Add(m_chartPanel, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
    column->Add(m_details, 0, wxEXPAND | wxALL, 6);
    panel->SetSizer(column);
    RefreshTexts();

    ShowWindow(WHOLE_RECORDING, 0);
}

void RecordingFrame::RefreshTexts()
{
    SetTitle(wxString(LangText(10195)) + ": " + wxFileName(m_path).GetName() + "  " + m_person.NameText());
    const auto label = [this](int id, int textId) { FindWindow(id)->SetLabel(LangText(textId)); };
    const auto tip = [this](int id, int textId) { FindWindow(id)->SetToolTip(LangText(textId)); };
    for (const WindowButton& b : WINDOW_BUTTONS)
        tip(b.id, b.tipId);
    label(ID_WINDOW_WHOLE, 10192);
    tip(ID_EARLIER, 10193);
    tip(ID_LATER, 10194);
    label(ID_PRINT, 10206);
    tip(ID_PRINT, 10149);
    label(ID_PRINT_WHOLE, TEXT_PRINT_WHOLE);
    label(ID_EXPORT, 10191);
    m_details->SetLabel(DetailsText());
    m_details->Wrap(880);
    Layout();
}

RecordingFrame::~RecordingFrame() = default;

void RecordingFrame::ShowWindow(int length, int start)
{
    m_choice = length;
    m_length = RecordingWindowLength(length, m_records.size());
    m_start = ClampRecordingStart(start, m_length, m_records.size());
    CTrendChart& chart = m_chartPanel->Chart();
    const TrendLabelFormatter formatter = m_length <= 60 ? FormatSecondsLabel : FormatMinutesLabel;
    chart.SetXAxis(m_length > 3600 ? nullptr : formatter, m_start, m_start + m_length,
                   RecordingGridStep(m_length));
    for (const auto& [spo2, pulse] : RecordingTrendValues(m_records, m_start, m_length))
    {
        const int values[2] = {spo2, pulse};
        chart.AddPoint(nullptr, wxPoint(), values);
    }
    m_chartPanel->Rebuild();
}

void RecordingFrame::Scroll(int direction)
{
    if (m_choice == WHOLE_RECORDING)
        return;
    ShowWindow(m_choice, m_start + direction * (m_length / 2));
}

wxString RecordingFrame::DetailsText() const
{
    const std::array<wxString, 3> lines = SessionInfoLines(m_person);
    return lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + FiguresSummaryLine(m_figures);
}

bool RecordingFrame::ExportEdf(const wxString& path, wxString* error) const
{
    switch (CheckExportTarget(m_path, path))
    {
    case ExportTarget::NewFile:
    case ExportTarget::ExistingFile:
        return WriteWholeFile(path, EdfPlusBytes(m_person, m_records), error);
    case ExportTarget::SourceFile:
        *error = LangText(TEXT_IS_THE_RECORDING);
        return false;
    case ExportTarget::Directory:
        *error = wxSysErrorMsgStr(EISDIR);
        return false;
    case ExportTarget::NotRegular:
        break;
    }
    *error = LangText(TEXT_NOT_REGULAR_FILE);
    return false;
}

wxSize RecordingFrame::GetPrintChartSize()
{
    return m_chartPanel->Chart().GetSize();
}

void RecordingFrame::DrawPrintChart(wxDC& dc, bool colour)
{
    m_chartPanel->Chart().DrawForPrint(dc, wxPoint(0, 0), colour);
}

void RecordingFrame::DrawSessionInfo(wxDC& dc, int width)
{
    DrawSessionBlock(dc, SessionInfoLines(m_person), FiguresSummaryLine(m_figures), width);
}

void RecordingFrame::OnWindowButton(wxCommandEvent& event)
{
    int length = WHOLE_RECORDING;
    for (const WindowButton& b : WINDOW_BUTTONS)
        if (b.id == event.GetId())
            length = b.seconds;
    // A shorter window starts where the shown one starts.
    ShowWindow(length, m_start);
}

void RecordingFrame::OnScrollButton(wxCommandEvent& event)
{
    Scroll(event.GetId() == ID_EARLIER ? -1 : 1);
}

void RecordingFrame::PrintRecording(bool whole)
{
    if (!m_print)
        return;
    if (!whole || m_choice == WHOLE_RECORDING)
    {
        PrintTrendChart(this, *this, m_print);
        return;
    }
    const int choice = m_choice;
    const int start = m_start;
    ShowWindow(WHOLE_RECORDING, 0);
    PrintTrendChart(this, *this, m_print);
    ShowWindow(choice, start);
}

void RecordingFrame::OnPrint(wxCommandEvent& event)
{
    PrintRecording(event.GetId() == ID_PRINT_WHOLE);
}

void RecordingFrame::OnExport(wxCommandEvent&)
{
    ExportWithDialog();
}

void RecordingFrame::ExportWithDialog()
{
    const wxFileName source(m_path);
    const wxString folder = g_exportDirectory.empty() ? source.GetPath() : g_exportDirectory;
    wxFileDialog dlg(this, LangText(10191), folder, source.GetName() + ".edf",
                     FilterLabel(10199) + " (*.edf)|*.edf", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() == wxID_OK)
        ExportAndTell(dlg.GetPath());
}

bool RecordingFrame::ExportAndTell(const wxString& path)
{
    wxString error;
    if (!ExportEdf(path, &error))
    {
        wxMessageBox(wxString(LangText(10197)) + "\n" + path + ": " + error, "Message", wxOK | wxCENTRE);
        return false;
    }
    g_exportDirectory = wxFileName(path).GetPath();
    wxMessageBox(wxString(LangText(TEXT_EXPORT_WRITTEN)) + "\n" + path, "Message", wxOK | wxCENTRE);
    return true;
}

wxString RecordingFrame::ExportDirectory()
{
    return g_exportDirectory;
}

RecordingFrame* OpenRecordingWindow(wxWindow* parent, const wxString& path, PrintDefaults* print)
{
    SessionReadResult r = ReadSessionFile(path);
    if (!r.Ok())
    {
        wxMessageBox(wxString(LangText(10196)) + "\n" + path + ": " + SessionReadMessage(r),
                     "Message", wxOK | wxCENTRE);
        return nullptr;
    }
    auto* frame = new RecordingFrame(parent, path, r.person, std::move(r.records), print);
    frame->Show();
    return frame;
}

void OpenRecordingDialog(wxWindow* parent, PrintDefaults* print)
{
    wxFileDialog dlg(parent, LangText(10190), SessionDataDirectory(), "",
                     FilterLabel(10198) + " (*.spo)|*.spo", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() == wxID_OK)
        OpenRecordingWindow(parent, dlg.GetPath(), print);
}
