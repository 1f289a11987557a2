// Native engine objects handed to scripts as their script objects.
#pragma once

#include "Platform/Tarmic/TarmicObject.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"

// The script object of a native object, made on first use; null for null (or when no script
// class fits).
template<class T>
T* NativeToScriptingObject(::Object* native)
{
    return native != nullptr ? static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native))) : nullptr;
}
