#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

// Placeholder until the device view lands.
class CDeviceDisplay
{
public:
    CDeviceDisplay(const wxRect& rect, const wxString& caption, const wxColour& spo2Colour,
                   const wxColour& pulseColour)
        : m_rect(rect), m_caption(caption), m_spo2Colour(spo2Colour), m_pulseColour(pulseColour)
    {
    }
    virtual ~CDeviceDisplay() = default;

    bool HasAlarm() const { return false; }
    virtual void Reset() {}

private:
    wxRect m_rect;
    wxString m_caption;
    wxColour m_spo2Colour;
    wxColour m_pulseColour;
};
