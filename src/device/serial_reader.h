#pragma once

#include <wx/event.h>

#include "device/threaded_serial_port.h"

// The serial port of a live session: opened at (baud, 8 data bits, odd
// parity, one stop bit), with a thread that delivers the received bytes as
// wxCommandEvent(type, id) to a handler:
//   GetInt()        the tag given to the constructor (the slot index),
//   GetExtraLong()  the number of bytes, 0..READER_CHUNK, or -1 once when the
//                   port has failed (then the thread ends),
//   GetClientData() the bytes (nullptr with -1), valid only during the call.
//
// Thread rules: events go through handler->ProcessEvent ON THE READER THREAD,
// synchronously. The handler must not touch windows, must copy the bytes, and
// when it waits (for buffer space) must end the wait once
// CSerialReader::IsCurrentThreadStopping() is true. Deleting the reader
// (owner's thread) stops and joins the thread, then closes the port: do not
// hold a lock the handler takes while deleting it. See CThreadedSerialPort.
class CSerialReader : public CThreadedSerialPort
{
public:
    CSerialReader(int tag, int portNumber, wxEvtHandler* handler, int id, wxEventType type, int baud);

    int GetTag() const { return m_tag; }

private:
    int m_tag;
};
