// Script array creation and queries.
#include "Runtime/Tarmic/ScriptingArrays.h"

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Core/Logging/LogAssert.h"

// Creates script arrays and answers questions about them through the runtime. Creation refuses a
// negative length, because the unsigned cast would turn -1 into 4294967295, and runs inside the
// boundary guard with the result preset to null, so callers must test for null before they store
// elements.
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int32_t, int32_t length)
{
    if (length < 0)
    {
        ErrorString(Format("ScriptingArrayNew called with a negative length (%d).", length));
        return nullptr;
    }
    TarmicArray* array = nullptr;
    Tarmic::CatchAtBoundary([&]() { array = Tarmic::ArrayNew(elementClass, static_cast<uint32_t>(length)); });
    return ToScriptingObject(array);
}

ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int32_t rank)
{
    return Tarmic::ArrayClassGet(elementClass, rank);
}

uint32_t ScriptingArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? static_cast<TarmicArray*>(static_cast<TarmicObject*>(array))->m_Length : 0;
}

int32_t ScriptingArrayElementSize(ScriptingClassPtr arrayClass)
{
    return Tarmic::ArrayElementSize(arrayClass);
}
