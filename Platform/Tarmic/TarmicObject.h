// The memory shapes of script objects: header, strings, arrays and bound engine objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Tarmic/TarmicLayout.h"

struct TarmicClass;

// offsetof for script classes: they derive from the header, so they are not standard-layout, and
// the compilers this code base uses lay such classes out as the Itanium ABI says.
#define TARMIC_OFFSETOF(Type, Member) \
    ([]() constexpr { \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") return offsetof(Type, Member); \
        _Pragma("GCC diagnostic pop") \
    }())

// Every script object begins with these two words. Script classes are C++ structs deriving from it,
// with no virtual functions: dispatch goes through the class record, never a C++ vtable pointer.
struct TarmicObject
{
    TarmicClass* m_Class;
    void* m_Monitor;

    TarmicClass* GetClass() const { return m_Class; }
};

// System.String: immutable UTF-16 text with a 32-bit length; the units are zero-terminated.
struct TarmicString : TarmicObject
{
    int32_t m_Length;

    int32_t Length() const { return m_Length; }
    uint16_t* Chars() { return reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(this) + Tarmic::kStringCharsOffset); }
    const uint16_t* Chars() const { return reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(this) + Tarmic::kStringCharsOffset); }
};

// System.Array (one-dimensional only: bounds stays null). Elements start four pointer-words in.
struct TarmicArray : TarmicObject
{
    void* m_Bounds;
    uint32_t m_Length;

    uint32_t Length() const { return m_Length; }
    char* Elements() { return reinterpret_cast<char*>(this) + Tarmic::kArrayElementsOffset; }
    const char* Elements() const { return reinterpret_cast<const char*>(this) + Tarmic::kArrayElementsOffset; }
};

// Script objects of the engine's object family carry the link to their native object right after
// the header; the engine reads and writes both words directly.
struct TarmicBoundObject : TarmicObject
{
    int32_t m_InstanceID;
    void* m_CachedPtr;
};

static_assert(sizeof(TarmicObject) == Tarmic::kObjectHeaderSize, "object header is two pointer words");
static_assert(TARMIC_OFFSETOF(TarmicString, m_Length) == Tarmic::kStringLengthOffset, "string length follows the header");
static_assert(TARMIC_OFFSETOF(TarmicArray, m_Bounds) == Tarmic::kArrayBoundsOffset, "array bounds follow the header");
static_assert(TARMIC_OFFSETOF(TarmicArray, m_Length) == Tarmic::kArrayLengthOffset, "array length follows the bounds");
static_assert(sizeof(TarmicArray) <= Tarmic::kArrayElementsOffset, "array elements start four words in");
static_assert(TARMIC_OFFSETOF(TarmicBoundObject, m_InstanceID) == Tarmic::kInstanceIDOffset, "instance ID follows the header");
static_assert(TARMIC_OFFSETOF(TarmicBoundObject, m_CachedPtr) == Tarmic::kCachedPtrOffset, "cached pointer follows the ID");
static_assert(sizeof(TarmicBoundObject) == Tarmic::kBoundObjectSize, "bound object size");
