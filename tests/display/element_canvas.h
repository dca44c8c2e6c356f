#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

// One pixel's colour, printable in test failures.
struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline constexpr Rgb BLACK{0, 0, 0};
inline constexpr Rgb WHITE{255, 255, 255};
inline constexpr Rgb RED{255, 0, 0};
inline constexpr Rgb BLUE{0, 0, 255};
inline constexpr Rgb GREEN{0, 255, 0};
inline constexpr Rgb YELLOW{255, 255, 0};
inline constexpr Rgb LIGHT_GREY{192, 192, 192};
// A colour no element draws with: what is still MARKER was not drawn over.
inline constexpr Rgb MARKER{10, 100, 200};

inline wxColour ToColour(Rgb c) { return wxColour(c.r, c.g, c.b); }

// A bitmap selected into a memory DC, the way the device view draws its
// elements, with snapshots of the pixels drawn so far.
class ElementCanvas
{
public:
    ElementCanvas(int width, int height) : bitmap(width, height, 24), dc(bitmap) { Fill(MARKER); }

    wxMemoryDC* DC() { return &dc; }

    // Paints the whole canvas (or one rectangle) in one colour, without a frame.
    void Fill(Rgb c) { Fill(wxRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()), c); }
    void Fill(const wxRect& area, Rgb c)
    {
        const wxPen oldPen = dc.GetPen();
        const wxBrush oldBrush = dc.GetBrush();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ToColour(c)));
        dc.DrawRectangle(area);
        dc.SetPen(oldPen);
        dc.SetBrush(oldBrush);
    }

    wxImage Snapshot()
    {
        dc.SelectObject(wxNullBitmap);
        wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return image;
    }

private:
    wxBitmap bitmap;
    wxMemoryDC dc;
};

inline Rgb PixelAt(const wxImage& image, int x, int y)
{
    return Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// How many pixels of one colour the column x holds between rows y0 and y1.
inline int CountInColumn(const wxImage& image, int x, int y0, int y1, Rgb c)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        n += PixelAt(image, x, y) == c;
    return n;
}

// The rows of area holding a pixel of colour c: the height of text drawn in c.
inline int InkRows(const wxImage& image, const wxRect& area, Rgb c)
{
    int rows = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
    {
        bool found = false;
        for (int x = area.x; x < area.x + area.width && !found; ++x)
            found = PixelAt(image, x, y) == c;
        rows += found;
    }
    return rows;
}

// The first pixel inside area where the two images differ, "" when none does.
inline std::string FirstDifference(const wxImage& actual, const wxImage& expected, const wxRect& area)
{
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (PixelAt(actual, x, y) != PixelAt(expected, x, y))
            {
                std::ostringstream os;
                os << "at (" << x << ", " << y << "): drawn " << PixelAt(actual, x, y)
                   << ", expected " << PixelAt(expected, x, y);
                return os.str();
            }
    return "";
}

// True when some pixel inside area is not c.
inline bool AnyPixelNot(const wxImage& image, const wxRect& area, Rgb c)
{
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (PixelAt(image, x, y) != c)
                return true;
    return false;
}
