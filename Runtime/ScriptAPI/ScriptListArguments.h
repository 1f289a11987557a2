// Script list arguments as internal calls read them: the backing array's data and the list's
// element count, never the array's capacity and never past its end.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"

struct ScriptListView
{
    const void* data = nullptr;
    uint32_t count = 0;
    // False for a list whose count does not fit its storage; the call then changes nothing.
    bool valid = true;
};

// A null list reads as no data with count 0. A count below 0 or above the array's length (or a
// missing array with a non-zero count) is refused with a logged error naming the call.
ScriptListView ReadScriptListStorage(TarmicArray* items, int32_t size, const char* call);

template<class T>
ScriptListView ReadScriptList(System::Collections::Generic::List<T>* list, const char* call)
{
    if (list == nullptr)
        return ScriptListView();
    return ReadScriptListStorage(list->_items, list->_size, call);
}
