/*
 * Maps a user-facing port number to its device path, using $SPO2_PORT_DIR/COMn when that variable
 * is non-empty and the fixed Linux table otherwise.
 */
#include "device/port_map.h"

#include <cstdlib>

wxString MakePortName(int n)
{
    if (n < FIRST_PORT_NUMBER || n > LAST_PORT_NUMBER)
        return wxString();
    const char* dir = std::getenv("SPO2_PORT_DIR");
    if (dir && *dir)
        return wxString::Format("%s/COM%d", wxString::FromUTF8(dir), n);
    if (n <= 8)
        return wxString::Format("/dev/ttyS%d", n - 1);
    // For example, port 12 gives /dev/ttyUSB3 (12 - 9).
    if (n <= 24)
        return wxString::Format("/dev/ttyUSB%d", n - 9);
    return wxString::Format("/dev/ttyACM%d", n - 25);
}
