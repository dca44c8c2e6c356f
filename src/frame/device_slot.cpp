/*
 * Builds a slot's view in red and yellow with an unnamed caption, and formats slot captions from a
 * slot index and a name.
 */
#include "frame/device_slot.h"

DeviceSlot::DeviceSlot(int index)
    : view(std::make_unique<CDeviceDisplay>(wxRect(0, 0, 100, 100), SlotCaption(index, wxString()),
                                            wxColour(255, 0, 0), wxColour(255, 255, 0)))
{
}

// Trims the name on both sides. For index 1, "  " gives " < 2 > " and " Anna " gives " 2 · Anna ".
wxString SlotCaption(int index, const wxString& name)
{
    const wxString trimmed = wxString(name).Trim().Trim(false);
    if (trimmed.empty())
        return wxString::Format(" < %d > ", index + 1);
    return wxString::Format(" %d", index + 1) + wxString(L" \u00B7 ") + trimmed + " ";
}
