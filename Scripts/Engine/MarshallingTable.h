// Engine classes that native plugin code receives by value: for each, copies to and from the native
// record and a clean-up; a class that cannot be marshalled raises from both copies. The native record holds the fields in declaration order, each at its own
// alignment, so its offsets follow from the pointer size.
#pragma once

#include <cstddef>

struct TarmicClass;
struct TarmicObject;

namespace OrvixEngine
{
    struct MarshalRecord
    {
        TarmicClass* (*klass)();
        size_t nativeSize;
        void (*toNative)(const TarmicObject* object, void* native);
        void (*fromNative)(TarmicObject* object, const void* native);
        void (*cleanup)(void* native);
    };

    // The engine object record: instance ID at 0, cached pointer one pointer-width in.
    constexpr size_t kNativeObjectInstanceIDOffset = 0;
    constexpr size_t kNativeObjectCachedPtrOffset = sizeof(void*);
    constexpr size_t kNativeObjectSize = 2 * sizeof(void*);

    // The record of the class or of its nearest base that has one; null when none does.
    const MarshalRecord* FindMarshalRecord(const TarmicClass* klass);
}
