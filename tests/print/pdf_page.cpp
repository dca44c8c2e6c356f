/*
 * Helpers for print tests that read a PDF through the pdfinfo, pdftotext and pdftoppm command-line
 * tools and inspect its rendered page as a wxImage. Each reader builds a shell command, runs it
 * through Run, and parses the captured standard output: pdfinfo gives the page count and size,
 * pdftotext gives text and word boxes, and pdftoppm writes a PNG that is then loaded. The pixel
 * helpers take a PixelTest predicate such as IsInk or IsColoured; the rectangle-based ones clip to
 * the image before scanning, so callers may pass regions that reach past the page.
 */
#include "pdf_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
// Runs a command of the test's own making (paths from its temporary
// directory, quoted) and returns what it wrote, or "" on failure.
std::string Run(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // popen runs the command through the shell; a null pipe means it could not be started.
    if (!pipe)
        return out;
    char buffer[512];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // A nonzero exit status throws away everything read, so callers see "" both when the command
    // failed and when it printed nothing.
    if (pclose(pipe) != 0)
        out.clear();
    return out;
}

std::string Quoted(const std::string& path)
{
    // Single quotes keep a path with spaces as one shell word.
    return "'" + path + "'";
}
} // namespace

bool ReadPdfInfo(const std::string& pdf, PdfInfo* info)
{
    const std::string out = Run("pdfinfo " + Quoted(pdf) + " 2>/dev/null");
    // Empty output is taken as an unreadable file, and info is left untouched then.
    if (out.empty())
        return false;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        // rfind at position 0 is a prefix test. atoi skips the spaces after the six characters of
        // "Pages:", and sscanf skips those after "Page size:", so "Page size: 841.89 x 595.28 pts
        // (A4)" gives widthPt 841.89 and heightPt 595.28. A missing line leaves its field as it
        // was.
        if (line.rfind("Pages:", 0) == 0)
            info->pages = std::atoi(line.c_str() + 6);
        else if (line.rfind("Page size:", 0) == 0)
            std::sscanf(line.c_str() + 10, " %lf x %lf", &info->widthPt, &info->heightPt);
    }
    // True whenever pdfinfo printed anything, even if neither line was present.
    return true;
}

std::string PdfPageText(const std::string& pdf)
{
    // -f 1 -l 1 limits the output to page 1, and "-" sends the text to standard output instead of
    // a file.
    return Run("pdftotext -f 1 -l 1 " + Quoted(pdf) + " - 2>/dev/null");
}

namespace
{
// pdftotext -bbox writes HTML: "<" in a word stands as "&lt;".
std::string HtmlUnescaped(std::string text)
{
    // &amp; comes last so that "&amp;lt;" ends as the literal "&lt;" instead of being decoded
    // twice; each search resumes one past the replacement, so a produced "&" is not matched again.
    static const std::pair<const char*, const char*> ENTITIES[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : ENTITIES)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::strlen(entity), plain);
    return text;
}
} // namespace

std::vector<PdfWord> PdfWords(const std::string& pdf)
{
    std::vector<PdfWord> words;
    std::istringstream lines(Run("pdftotext -bbox " + Quoted(pdf) + " - 2>/dev/null"));
    std::string line;
    // Incremented on each page element, so words get page numbers from 1 in the order the pages
    // appear.
    int page = 0;
    while (std::getline(lines, line))
    {
        if (line.find("<page ") != std::string::npos)
            ++page;
        const size_t at = line.find("<word ");
        if (at == std::string::npos)
            continue;
        PdfWord w;
        w.page = page;
        // The four coordinates must come in exactly this order; a word line in any other form is
        // skipped.
        if (std::sscanf(line.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.xMin,
                        &w.yMin, &w.xMax, &w.yMax) != 4)
            continue;
        // The word's text lies between the end of its opening tag and the closing tag.
        const size_t open = line.find('>', at);
        const size_t close = line.find("</word>", open);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        w.text = HtmlUnescaped(line.substr(open + 1, close - open - 1));
        words.push_back(w);
    }
    return words;
}

wxImage RenderPdfPage(const std::string& pdf, int dpi, const std::string& pngPath, int page)
{
    // pdftoppm -singlefile appends ".png" to the root name it is given, so the last four
    // characters of pngPath are dropped; pngPath must end in that extension.
    std::string base = pngPath.substr(0, pngPath.size() - 4);
    const std::string pages = "-f " + std::to_string(page) + " -l " + std::to_string(page);
    // The trailing echo gives the shell a zero exit status whatever pdftoppm did. Success is
    // judged only by whether the PNG loads below; otherwise the image stays invalid.
    std::string command = "pdftoppm " + pages + " -singlefile -png -r " + std::to_string(dpi) + " " +
                          Quoted(pdf) + " " + Quoted(base) + " 2>/dev/null; echo done";
    Run(command);
    wxImage image;
    image.LoadFile(pngPath, wxBITMAP_TYPE_PNG);
    return image;
}

bool IsInk(const wxImage& image, int x, int y)
{
    // A pixel is ink when any channel is below 160 of 255, so coloured curves count as well as
    // black.
    return image.GetRed(x, y) < 160 || image.GetGreen(x, y) < 160 || image.GetBlue(x, y) < 160;
}

bool IsColoured(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y);
    const int g = image.GetGreen(x, y);
    const int b = image.GetBlue(x, y);
    const int hi = std::max(r, std::max(g, b));
    const int lo = std::min(r, std::min(g, b));
    // Spread between the highest and lowest channel: (200, 190, 180) spreads 20 and counts as
    // grey, while (200, 100, 100) spreads 100 and counts as coloured.
    return hi - lo > 24;
}

int CountPixels(const wxImage& image, const wxRect& rect, const PixelTest& test)
{
    // Clipping lets rect reach past the image; wxRect right and bottom are inclusive, hence the <=
    // loops.
    const wxRect r = rect.Intersect(wxRect(image.GetSize()));
    int count = 0;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (test(image, x, y))
                ++count;
    return count;
}

wxRect BoundsOf(const wxImage& image, const wxRect& rect, const PixelTest& test)
{
    const wxRect r = rect.Intersect(wxRect(image.GetSize()));
    // Starts empty; the first passing pixel sets it and each later one is unioned in, so a rect
    // with no passing pixel yields an empty result.
    wxRect bounds;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (test(image, x, y))
                bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
    return bounds;
}

wxRect RegionBounds(const wxImage& image, const wxPoint& seed, const PixelTest& test)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    if (!wxRect(0, 0, w, h).Contains(seed) || !test(image, seed.x, seed.y))
        return wxRect();
    // One mark per pixel, set when the pixel is pushed, so each pixel enters the stack at most
    // once. The explicit stack avoids recursion depth growing with the region's size.
    std::vector<char> seen((size_t)w * h, 0);
    std::vector<wxPoint> todo{seed};
    seen[(size_t)seed.y * w + seed.x] = 1;
    int left = seed.x, right = seed.x, top = seed.y, bottom = seed.y;
    while (!todo.empty())
    {
        const wxPoint p = todo.back();
        todo.pop_back();
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        // Four-way neighbours only: pixels that touch only diagonally belong to separate regions.
        const wxPoint next[4] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
        for (const wxPoint& q : next)
        {
            if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h)
                continue;
            char& mark = seen[(size_t)q.y * w + q.x];
            if (!mark && test(image, q.x, q.y))
            {
                mark = 1;
                todo.push_back(q);
            }
        }
    }
    // The corner-point constructor includes both corners: a lone seed at (5, 5) gives a 1 x 1
    // rectangle.
    return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

int InkRowBands(const wxImage& image, const wxRect& rect)
{
    const wxRect r = rect.Intersect(wxRect(image.GetSize()));
    int bands = 0;
    bool inBand = false;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
    {
        bool ink = false;
        // A row holds ink when any pixel in it passes IsInk; the loop stops at the first one.
        for (int x = r.GetLeft(); x <= r.GetRight() && !ink; ++x)
            ink = IsInk(image, x, y);
        // A band is counted at each change from an inkless row to an inked one: rows inked, inked,
        // empty, inked give 2.
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}
