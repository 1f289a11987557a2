// Class queries over the runtime, with the engine's null conventions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Tarmic/ScriptingTypes.h"

// Exact, case-sensitive names; null when absent.
ScriptingClassPtr ScriptingClassFromName(ScriptingImagePtr image, const char* nameSpace, const char* name);
// The scripting manager's lookup (core library, then its assemblies in order); before it exists,
// the image of that assembly name.
ScriptingClassPtr ScriptingFindClass(const char* assemblyName, const char* nameSpace, const char* name);
// As ScriptingFindClass, logging "Unable to find type [%s]%s.%s" when the class is missing.
ScriptingClassPtr GetClassOrError(const char* assemblyName, const char* nameSpace, const char* name);
// Zero-terminated strings owned by the runtime.
const char* ScriptingClassGetName(ScriptingClassPtr klass);
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetDeclaringType(ScriptingClassPtr klass);
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass);
const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass);
ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass);
// Null for a null class.
ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type);
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType);
// True when klass equals base or derives from it; interfaces count.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassIsAbstract(ScriptingClassPtr klass);
// Interfaces and classes standing for generic parameters.
bool ScriptingClassIsInterface(ScriptingClassPtr klass);
bool ScriptingClassIsGeneric(ScriptingClassPtr klass);
// A class closed over generic arguments (List<int>), as opposed to a definition or a plain class.
bool ScriptingClassIsGenericInstance(ScriptingClassPtr klass);
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass);
// The underlying type of an enum; null for classes that are their own element class.
ScriptingTypePtr ScriptingClassEnumBaseType(ScriptingClassPtr klass);
// Header included.
int32_t ScriptingClassInstanceSize(ScriptingClassPtr klass);
// Bytes a value takes inside an array; -1 for types that cannot be stored.
int32_t ScriptingClassArrayElementSize(ScriptingClassPtr klass);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
// Appends the class's own fields (not its bases') in declaration order.
void ScriptingClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& fields);
ScriptingFieldPtr ScriptingClassGetFieldFromName(ScriptingClassPtr klass, const char* name);
// Appends the class's own methods as references with flag 0.
void ScriptingClassGetMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodRef>& methods);
// "List`1" of the core library.
bool ScriptingIsGenericList(ScriptingClassPtr klass);
// The items field of a list class (its second field); null for other classes.
ScriptingFieldPtr ScriptingListItemsField(ScriptingClassPtr klass);
void ScriptingUnsupportedEnumMessage(std::string& out, ScriptingFieldPtr field);
ScriptingImagePtr ScriptingGetCorlib();
