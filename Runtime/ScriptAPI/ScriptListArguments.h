// Script list arguments as internal calls read them: the backing array's data and the list's
// element count, never the array's capacity and never past its end.
#pragma once

#include <cstdint>
#include <cstring>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Scripts/Engine/InternalCallBinding.h"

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

// An untyped list argument as the list of T it must be: null stays null, a list of any other
// element type raises ArgumentException naming the argument (its records have another size).
template<class T>
System::Collections::Generic::List<T>* ScriptListOfType(TarmicObject* object, const char* argument)
{
    if (object != nullptr && object->m_Class != System::Collections::Generic::List<T>::Class())
        RaiseArgumentException("The %s list must be a List<%s>", argument, OrvixEngine::Binding::ScriptTypeName<T>::Get().c_str());
    return static_cast<System::Collections::Generic::List<T>*>(object);
}

// Replaces the list's contents with count records: the backing array grows to exactly the count
// when it is shorter, and the version advances once. A null list, or one of another element type,
// raises ArgumentException before anything is written.
template<class T>
int32_t WriteScriptList(TarmicObject* object, const void* records, uint32_t count, const char* argument)
{
    if (object == nullptr)
        RaiseArgumentException("The %s list cannot be null", argument);
    System::Collections::Generic::List<T>* list = ScriptListOfType<T>(object, argument);
    if (list->_items == nullptr || list->_items->m_Length < count)
        list->_items = Tarmic::Array<T>::New(count);
    if (count != 0)
        std::memcpy(static_cast<void*>(list->_items->Data()), records, sizeof(T) * count);
    list->_size = static_cast<int32_t>(count);
    return ++list->_version;
}
