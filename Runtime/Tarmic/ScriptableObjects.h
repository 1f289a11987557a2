// Script data objects: script behaviour records without a game object whose class derives from
// ScriptableObject, made by class name, by type, or by the script constructor.
#pragma once

#include "Runtime/Tarmic/ScriptingTypes.h"

// The script object of a new scriptable object of the named script, or null after an error: no
// script of that class name, one that does not derive from ScriptableObject, one without a class.
ScriptingObjectPtr CreateScriptableObjectByName(const char* className);
// Null for a type without a script class; a class outside the scriptable-object family logs the
// by-name "needs to derive" error and gives null too.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType);
// The script constructor's step: an unbound script object gets the "use CreateInstance" warning,
// then a native object bound to it. A bound one is left alone.
void CreateNativeForScriptableObject(ScriptingObjectPtr scriptObject);
