/*
 * Replaces the global operator new and delete with versions that pass on to malloc, aligned_alloc
 * and free and, while counting is on, add one to an atomic counter for each new.
 * StartCountingAllocations resets the counter and then turns counting on; StopCountingAllocations
 * turns it off and returns the total, and AllocationsCounted reads the total without stopping. The
 * allocation path uses relaxed operations, since only the total is read, not its order against
 * other memory.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every form of operator new and delete is replaced: a sanitizer runtime
// supplies its own versions of each, and a form left to it would pair its
// allocator with malloc and free here.

namespace
{
std::atomic<bool> s_counting{false};
std::atomic<uint64_t> s_count{0};

void* Allocate(std::size_t size)
{
    if (s_counting.load(std::memory_order_relaxed))
        s_count.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte new must still return a non-null pointer while malloc(0) may return null, so at
    // least one byte is asked for.
    void* p = std::malloc(size ? size : 1);
    // Throwing is what plain new must do on failure; the nothrow forms below catch it and return
    // null instead.
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    if (s_counting.load(std::memory_order_relaxed))
        s_count.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
    void* p = std::aligned_alloc(a, rounded);
    if (!p)
        throw std::bad_alloc();
    return p;
}
} // namespace

void StartCountingAllocations()
{
    // The reset comes before counting is turned on, so allocations from an earlier run never carry
    // into the new total.
    s_count.store(0);
    s_counting.store(true);
}

uint64_t StopCountingAllocations()
{
    s_counting.store(false);
    return s_count.load();
}

uint64_t AllocationsCounted()
{
    return s_count.load();
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms go through Allocate, so they are counted as well.
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try { return AllocateAligned(size, align); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try { return AllocateAligned(size, align); } catch (...) { return nullptr; }
}

// Every delete form calls free, which releases memory from both malloc and aligned_alloc, so the
// size and alignment arguments go unused.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
