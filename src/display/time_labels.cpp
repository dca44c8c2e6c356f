#include "display/time_labels.h"

wxString FormatElapsedLabel(int seconds)
{
    if (seconds < 60)
        return wxString::Format("%d", seconds);
    if (seconds < 3600)
        return wxString::Format("%d:%02d", seconds / 60, seconds % 60);
    return wxString::Format("%d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

wxString FormatMinutesLabel(int seconds)
{
    if (seconds < 3600)
        return wxString::Format("%d", seconds / 60);
    return wxString::Format("%d:%02d", seconds / 3600, (seconds % 3600) / 60);
}

wxString FormatSecondsLabel(int seconds)
{
    if (seconds < 60)
        return wxString::Format(":%d", seconds);
    if (seconds < 3600)
        return wxString::Format(":%d:%02d", seconds / 60, seconds % 60);
    return wxString::Format("%d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}
