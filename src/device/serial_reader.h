#pragma once

// Placeholder until the serial port and reader land.
class CSerialReader
{
public:
    virtual ~CSerialReader() = default;
};
