#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>

// What pdfinfo reports of a PDF file.
struct PdfInfo
{
    int pages = 0;
    double widthPt = 0;
    double heightPt = 0;
};

// False when pdfinfo could not read the file.
bool ReadPdfInfo(const std::string& pdf, PdfInfo* info);

// A page (the first unless told) rendered by pdftoppm at dpi; also kept as
// pngPath for a look. An invalid image when rendering failed.
wxImage RenderPdfPage(const std::string& pdf, int dpi, const std::string& pngPath, int page = 1);

// The text of page 1 as pdftotext reads it; "" when it could not.
std::string PdfPageText(const std::string& pdf);

// One word of a PDF page and its box in points from the page's top left.
struct PdfWord
{
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

// Every word of every page as pdftotext -bbox reads them.
std::vector<PdfWord> PdfWords(const std::string& pdf);

// Millimetres on the paper to pixels of a page rendered at dpi.
inline double MmToPixels(double mm, int dpi)
{
    return mm * dpi / 25.4;
}

using PixelTest = std::function<bool(const wxImage&, int x, int y)>;

// Ink: anything clearly darker than the paper.
bool IsInk(const wxImage& image, int x, int y);
// Clearly coloured: the channels of a grey differ by a few steps at most.
bool IsColoured(const wxImage& image, int x, int y);

int CountPixels(const wxImage& image, const wxRect& rect, const PixelTest& test);

// Bounding box of the pixels passing test inside rect; empty when none.
wxRect BoundsOf(const wxImage& image, const wxRect& rect, const PixelTest& test);

// Bounding box of the region of pixels passing test that holds seed
// (four-way connected); empty when seed itself does not pass.
wxRect RegionBounds(const wxImage& image, const wxPoint& seed, const PixelTest& test);

// Bands of rows holding ink inside rect, separated by empty rows: text lines.
int InkRowBands(const wxImage& image, const wxRect& rect);
