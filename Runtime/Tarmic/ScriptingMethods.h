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

// The first method of that name with any parameter count, under the search flags (1 instance
// only, 4 no parameters are the runtime's filters); without flag 8 the search goes on into the base
// classes.
ScriptingMethodRef FindMethodInHierarchy(ScriptingClassPtr klass, const char* name, uint32_t flags);
// Searches each class alone from klass upwards and stops at the first hit, at stopClass (which is
// not searched) or at the root.
ScriptingMethodRef FindMethodUpTo(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass);
// The first class from klass up that is no generic instance, or stopClass when the walk reaches it.
ScriptingClassPtr FindFirstNonGenericBase(ScriptingClassPtr klass, ScriptingClassPtr stopClass);
// The class by (assembly, namespace, name), then its first method of that name; the empty handle
// when either is missing.
ScriptingMethodRef FindMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
// As FindMethod, logging "Unable to find method %s in [%s]%s.%s" when it fails.
ScriptingMethodRef GetMethodOrError(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
