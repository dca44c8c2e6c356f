#pragma once

#include <cstdint>

// Counts calls of the global operator new (every form) made while counting
// is on, so a test or benchmark can prove that a loop allocates nothing.
// Linking alloc_counter.cpp replaces the program's operator new and delete;
// they pass straight on to malloc and free.
//
// Thread rules: the count is atomic; any thread's allocations are counted
// while counting is on.
void StartCountingAllocations();
// Stops counting and returns the allocations since the last start.
uint64_t StopCountingAllocations();
// Allocations so far since the last start (counting goes on).
uint64_t AllocationsCounted();
