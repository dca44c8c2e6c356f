#pragma once

#include <cstdint>

constexpr int PERSON_INFO_SIZE = 664;

// Placeholder until the session files land: the patient record of a slot.
struct PersonInfo
{
    uint32_t recordSize = PERSON_INFO_SIZE;
};
