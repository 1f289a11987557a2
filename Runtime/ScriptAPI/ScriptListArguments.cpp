// Reading script lists by their count.
#include "Runtime/ScriptAPI/ScriptListArguments.h"

#include "Runtime/Core/Logging/LogAssert.h"

ScriptListView ReadScriptListStorage(TarmicArray* items, int32_t size, const char* call)
{
    ScriptListView view;
    const uint32_t length = items != nullptr ? items->m_Length : 0u;
    // The sign is tested before the cast, which would turn -1 into 4294967295. A count of 3 over 4
    // elements passes; 5 over 4 is refused.
    if (size < 0 || static_cast<uint32_t>(size) > length)
    {
        ErrorString(Format("%s: the list's count (%d) does not fit its storage (%u elements).", call, size, length));
        view.valid = false;
        return view;
    }
    // An empty list gives null data even when it has a backing array.
    view.data = size > 0 ? items->Elements() : nullptr;
    view.count = static_cast<uint32_t>(size);
    return view;
}
