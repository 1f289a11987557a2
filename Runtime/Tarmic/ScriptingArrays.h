// One-dimensional script arrays from native code. The element accessors do not check indexes:
// callers keep them below the length.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicLayout.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

// The element size argument is not used: the runtime takes it from the class. A negative length
// is refused (null, with an error).
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int32_t elementSize, int32_t length);
ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int32_t rank);
// 0 for null.
uint32_t ScriptingArrayLength(ScriptingArrayPtr array);
int32_t ScriptingArrayElementSize(ScriptingClassPtr arrayClass);

inline void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int32_t index, int32_t elementSize)
{
    return reinterpret_cast<char*>(array) + Tarmic::kArrayElementsOffset + static_cast<intptr_t>(index) * elementSize;
}

// 32-bit elements.
inline void* ScriptingArrayElementAddress4(ScriptingArrayPtr array, int32_t index)
{
    return ScriptingArrayElementAddress(array, index, 4);
}
inline int32_t ScriptingArrayGetInt32(ScriptingArrayPtr array, int32_t index)
{
    return *static_cast<int32_t*>(ScriptingArrayElementAddress4(array, index));
}

// Pointer and reference elements are pointer-sized.
inline void ScriptingArraySetPtr(ScriptingArrayPtr array, int32_t index, void* value)
{
    *static_cast<void**>(ScriptingArrayElementAddress(array, index, static_cast<int32_t>(Tarmic::kReferenceSize))) = value;
}
inline void ScriptingArraySetObject(ScriptingArrayPtr array, int32_t index, ScriptingObjectPtr value)
{
    ScriptingArraySetPtr(array, index, static_cast<TarmicObject*>(value));
}
inline ScriptingObjectPtr ScriptingArrayGetObject(ScriptingArrayPtr array, int32_t index)
{
    return *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, static_cast<int32_t>(Tarmic::kReferenceSize)));
}
