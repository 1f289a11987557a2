// What every internal-call implementation shares: its registration stub (made from its table row),
// the native-pointer converter, and string arguments and results.
#pragma once

#include <string>
#include <string_view>

#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Object.h"

// Registers the implementation under the row's bare name. The implementation must have exactly the
// row's function type: any other does not compile.
template<class Row, typename Row::Function Implementation>
void RegisterInternalCallStub()
{
    RegisterInternalCall(Row::kName, reinterpret_cast<void*>(Implementation));
}

// The native object of a script engine object, read from its cached pointer (never looked up by
// instance ID). A null object, or one whose native object is gone or was never bound, raises
// NullReferenceException with an empty message.
template<class T>
T* ScriptingObjectToNative(OrvixEngine::Object* object)
{
    if (object == nullptr || object->m_CachedPtr == nullptr)
        RaiseNullReferenceExceptionForObject(ToScriptingObject(object));
    return static_cast<T*>(object->m_CachedPtr);
}

// A script object as the script type the caller knows it to be (no check).
template<class T>
T* AsScript(ScriptingObjectPtr object)
{
    return static_cast<T*>(static_cast<TarmicObject*>(object));
}

// A null string arrives as "".
std::string ScriptStringArgument(TarmicString* string);
TarmicString* ScriptStringResult(std::string_view text);
