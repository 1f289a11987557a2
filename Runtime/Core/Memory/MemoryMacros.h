// The labelled allocation entry points used by the whole engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Core/Memory/MemLabel.h"

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1 << 0,
};

void* AllocateLabeled(size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
void* ReallocateLabeled(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
void FreeLabeled(void* ptr, MemLabelId label);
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
