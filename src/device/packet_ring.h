#pragma once

// Placeholder until the frame stream and record ring land.
class CPacketRing
{
public:
    void Clear() {}
};
