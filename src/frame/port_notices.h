#pragma once

#include <map>

#include <wx/string.h>

#include "device/detection.h"

// Key of the note that no single-instance lock could be made.
constexpr int NOTICE_NO_INSTANCE_LOCK = 0;
// Key of the note that the settings file could not be read.
constexpr int NOTICE_UNREADABLE_SETTINGS = -1;
// Key of the note that no sound server plays the alarms (beyond any port).
constexpr int NOTICE_NO_ALARM_SOUND = 1000;
// Key of the note that the alarm sound is paused.
constexpr int NOTICE_ALARM_SOUND_PAUSED = 1001;
// Keys of the notes that the link to the central station is lost, and that
// an alarm has not reached the central station.
constexpr int NOTICE_CENTRAL_LINK = 1002;
constexpr int NOTICE_ALARM_NOT_AT_CENTRAL = 1003;
// Keys of the notes that a slot's journal cannot be written: this + slot.
constexpr int NOTICE_JOURNAL_FIRST = 100;

// The short lines of the command bar's notice area: why a port cannot be
// used (one line per port, replaced when the reason changes, gone when it
// no longer holds) and notes from start-up. Window-free; GUI thread only.
class NoticeBoard
{
public:
    // Takes a notice from detection; false when nothing visible changed.
    bool Take(const PortNotice& notice);
    // Sets or, with an empty text, clears a note under key (a port number or
    // NOTICE_NO_INSTANCE_LOCK).
    bool Set(int key, const wxString& text);

    // The line to show: the most recently set that still holds, "" when none.
    wxString Line() const;
    // Every line that holds, one per row, for the tooltip.
    wxString AllLines() const;

private:
    struct Note
    {
        wxString text;
        unsigned long order = 0;  // when it was set; the highest is the newest
    };
    std::map<int, Note> m_notes;
    unsigned long m_setCount = 0;
};

// The text for a port that cannot be used: names the device node and, for
// permission denied, the fix; for a port held elsewhere, the holder.
wxString PortNoticeText(const PortNotice& notice);
