/*
 * Builds a threaded port at 8 data bits, odd parity and one stop bit. Its callback wraps each
 * delivery in a wxCommandEvent and processes it synchronously.
 */
#include "device/serial_reader.h"

CSerialReader::CSerialReader(int tag, int portNumber, wxEvtHandler* handler, int id, wxEventType type, int baud)
    : CThreadedSerialPort(portNumber, baud, 8, ODDPARITY, ONESTOPBIT,
                          [tag, handler, id, type](long count, uint8_t* bytes) {
                              // With a null handler every delivery is dropped.
                              if (!handler)
                                  return;
                              wxCommandEvent event(type, id);
                              event.SetInt(tag);
                              event.SetExtraLong(count);
                              event.SetClientData(bytes);
                              handler->ProcessEvent(event);
                          }),
      m_tag(tag)
{
}
