// The labelled allocation entry points used by the whole engine.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocatorSlot.h"
#include "Runtime/Core/Memory/MemLabel.h"

#ifndef ORVIX_MEMORY_PASSTHROUGH
#define ORVIX_MEMORY_PASSTHROUGH 0
#endif

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1 << 0,
};

namespace MemoryFastPath
{
    // All ones while the label allocators are ready (the manager's IsReady), else zero: the
    // inline temporary path masks the thread's stack with it, so one test finds both that the
    // thread has a stack and that the manager may use it.
    extern std::atomic<uintptr_t> s_TempStackMask;
    __attribute__((always_inline)) inline StackAllocator* ReadyThreadStack()
    {
        uintptr_t stack = reinterpret_cast<uintptr_t>(TLSAllocatorSlot::t_Current);
        return reinterpret_cast<StackAllocator*>(stack & s_TempStackMask.load(std::memory_order_acquire));
    }
    // Everything the inline path does not serve; these also report running out of memory.
    void* AllocateFullRoute(size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
    void FreeFullRoute(void* ptr, MemLabelId label);
}

// Label "TempAlloc" bumps the calling thread's stack in place: temporary blocks are made and
// released in inner loops, where a call chain would cost more than the bump. Anything the stack
// cannot serve here (no stack, not ready, wider alignment, no room) takes the full route.
__attribute__((always_inline)) inline void* AllocateLabeled(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
#if !ORVIX_MEMORY_PASSTHROUGH
    if (label == kMemTempAlloc && align <= 16)
    {
        if (StackAllocator* stack = MemoryFastPath::ReadyThreadStack())
        {
            if (void* ptr = stack->AllocateInBlock(size))
                return ptr;
        }
    }
#endif
    return MemoryFastPath::AllocateFullRoute(size, align, label, options, file, line);
}

__attribute__((always_inline)) inline void FreeLabeled(void* ptr, MemLabelId label)
{
#if !ORVIX_MEMORY_PASSTHROUGH
    if (label == kMemTempAlloc)
    {
        // A block of the thread's own stack goes back to it whether or not the manager is still
        // ready: after clean-up no other allocator owns it either, and the stack lives until its
        // thread's own clean-up.
        StackAllocator* stack = static_cast<StackAllocator*>(TLSAllocatorSlot::t_Current);
        if (stack != nullptr && stack->DeallocateInBlock(ptr))
            return;
    }
#endif
    MemoryFastPath::FreeFullRoute(ptr, label);
}

void* ReallocateLabeled(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
void* NewLabeled(size_t size, MemLabelId label, size_t align, const char* file, int line);
void DeleteLabeled(void* ptr, MemLabelId label) noexcept;

#define ORVIX_MALLOC(label, size) AllocateLabeled((size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVIX_MALLOC_ALIGNED(label, size, align) AllocateLabeled((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVIX_REALLOC(label, ptr, size) ReallocateLabeled((ptr), (size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVIX_FREE(label, ptr) FreeLabeled((ptr), (label))

// Construct and destroy engine objects under a label: ORVIX_NEW(Foo, kMemDefault)(args...).
#define ORVIX_NEW(type, label) new (NewLabeled(sizeof(type), (label), alignof(type) > 16 ? alignof(type) : 16, __FILE__, __LINE__)) type
template<class T>
inline void OrvixDelete(T* object, MemLabelId label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeLabeled(const_cast<void*>(static_cast<const volatile void*>(object)), label);
}
#define ORVIX_DELETE(object, label) OrvixDelete((object), (label))
