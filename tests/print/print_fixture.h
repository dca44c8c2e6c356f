#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "native_print_dialog.h"
#include "pdf_page.h"
#include "print/print_defaults.h"
#include "print/print_trend.h"
#include "test_support.h"

constexpr int PAGE_DPI = 100;
// Rounding of the centring offset is up to one chart pixel on paper, and
// the rendering blurs edges by one more.
constexpr int PAGE_TOLERANCE = 3;

// The width the printout gives the session block of an A4 landscape page:
// the page inside its margins at the screen's scale.
inline int SessionBlockWidth()
{
    return static_cast<int>((297.0 - 2 * PRINT_MARGIN_MM) * wxGetDisplayPPI().x / 25.4);
}

// How far the session block drawn by draw reaches below its origin, in
// millimetres on paper at the screen's scale.
inline double SessionBlockDepthMm(const std::function<void(wxDC&)>& draw)
{
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.ResetBoundingBox();
    draw(dc);
    return dc.MaxY() * 25.4 / wxGetDisplayPPI().y;
}

// Top of the area the chart fits into: 3 mm below the session block, which
// starts at the top margin.
inline double ChartAreaTopMm(double blockDepthMm)
{
    return PRINT_MARGIN_MM + std::ceil(blockDepthMm + 3.0);
}

// Where a chart of this size must land: scaled by one factor to the area
// inside 15 mm margins of an A4 landscape page below areaTopMm, centred there.
inline wxRect ExpectedChartRect(const wxSize& chart, double areaTopMm, int dpi = PAGE_DPI)
{
    const double areaW = 297.0 - 2 * PRINT_MARGIN_MM;
    const double areaH = 210.0 - areaTopMm - PRINT_MARGIN_MM;
    const double scale = std::min(areaW / chart.x, areaH / chart.y);
    const double w = chart.x * scale;
    const double h = chart.y * scale;
    const double left = PRINT_MARGIN_MM + (areaW - w) / 2;
    const double top = areaTopMm + (areaH - h) / 2;
    return wxRect(wxRound(MmToPixels(left, dpi)), wxRound(MmToPixels(top, dpi)),
                  wxRound(MmToPixels(w, dpi)), wxRound(MmToPixels(h, dpi)));
}

inline void ExpectNear(const wxRect& actual, const wxRect& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, PAGE_TOLERANCE) << what << " left";
    EXPECT_NEAR(actual.y, expected.y, PAGE_TOLERANCE) << what << " top";
    EXPECT_NEAR(actual.GetRight(), expected.GetRight(), PAGE_TOLERANCE) << what << " right";
    EXPECT_NEAR(actual.GetBottom(), expected.GetBottom(), PAGE_TOLERANCE) << what << " bottom";
}

// The print defaults as start-up makes them and a shown parent window for
// the print dialog; prints go through the native dialog to PDF files.
class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent = new wxFrame(nullptr, wxID_ANY, "print parent");
        parent->Show();
    }

    void TearDown() override
    {
        parent->Destroy();
    }

    std::string File(const std::string& name) const { return dir.File(name); }

    // Prints through the native dialog answered with Print, into pdf.
    void PrintThroughDialog(PrintSource& source, const std::string& pdf,
                            std::shared_ptr<NativeDialogSeen> seen = nullptr)
    {
        PrintToPdfFile(print.Settings(), pdf);
        wxTEST_DIALOG(PrintTrendChart(parent, source, &print),
                      ExpectNativePrintDialog(DialogAnswer::Print, seen));
    }

    // The one page of pdf at PAGE_DPI, checked to be one A4 landscape page.
    wxImage OnePageOf(const std::string& pdf)
    {
        PdfInfo info;
        EXPECT_TRUE(ReadPdfInfo(pdf, &info)) << pdf;
        EXPECT_EQ(info.pages, 1);
        EXPECT_NEAR(info.widthPt, 841.89, 1.0) << "A4 landscape: 297 mm wide";
        EXPECT_NEAR(info.heightPt, 595.28, 1.0) << "A4 landscape: 210 mm high";
        wxImage page = RenderPdfPage(pdf, PAGE_DPI, pdf + ".png");
        EXPECT_TRUE(page.IsOk());
        return page;
    }

    TempDir dir;
    PrintDefaults print;
    wxFrame* parent = nullptr;
};
