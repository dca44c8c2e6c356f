#pragma once

#include <memory>
#include <string>

#include <wx/string.h>

#include "session/person_info.h"
#include "session/session_files.h"

// A session whose recording is over and that waits for its save question:
// a device's session that has just ended, or one that an earlier run left
// unsaved on disk. The save flow asks about it, writes its files and then
// finishes it, whether it was saved or declined.
//
// Thread rules: GUI thread only.
class EndedSession
{
public:
    virtual ~EndedSession() = default;

    // The save dialog's title.
    virtual wxString Title() const = 0;
    // The slot the session was recorded in; -1 for one from an earlier run.
    virtual int Slot() const { return -1; }
    // Holds no record: there is nothing to ask about.
    virtual bool IsEmpty() const = 0;
    // The patient details recorded so far; the save question fills them in.
    PersonInfo& Person() { return m_person; }
    // The details were changed: whatever keeps the session on disk follows.
    virtual void PersonChanged() {}
    // The start as the session files state it, and the records they hold.
    virtual wxString StartText() const = 0;
    virtual std::unique_ptr<SessionRecords> Records() = 0;
    // The text of the session's alarm file (see session_companion.h), saved
    // with its files; "" when nothing is known of its alarms.
    virtual std::string CompanionText() const { return std::string(); }
    // Saved or declined: what kept the session on disk is removed.
    virtual void Finish() = 0;
    // The process ends unasked: what keeps the session is synced to the
    // disk and stays for the next start.
    virtual void Keep() {}

protected:
    PersonInfo m_person;
};
