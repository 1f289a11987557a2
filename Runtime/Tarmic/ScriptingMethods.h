// Method queries and the engine's method search.
#pragma once

#include <cstdint>

#include "Runtime/Tarmic/ScriptingTypes.h"

// Search flags of ScriptingFindMethod.
enum ScriptingMethodSearchFlags
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodThisClassOnly = 8,
};

const char* ScriptingMethodGetName(ScriptingMethodPtr method);
int32_t ScriptingMethodGetParamCount(ScriptingMethodPtr method);
// Null when the index is out of range.
ScriptingTypePtr ScriptingMethodGetParamType(ScriptingMethodPtr method, int32_t index);
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method);
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method);
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);

// The first method of the class (then of its bases, unless flag 8) with the name, the parameter
// count (-1: any) and the flags' restrictions, never an open generic method. Stores it in
// out.method and returns true; a failed search clears both words of the reference.
bool ScriptingFindMethod(ScriptingMethodRef& out, ScriptingClassPtr klass, const char* name, int32_t paramCount, uint32_t flags);
bool ScriptingFindMethodByName(ScriptingMethodRef& out, ScriptingClassPtr klass, const char* name, int32_t paramCount);
