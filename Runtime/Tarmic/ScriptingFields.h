// Field and type-record queries.
#pragma once

#include <cstdint>

#include "Runtime/Tarmic/ScriptingTypes.h"

const char* ScriptingFieldGetName(ScriptingFieldPtr field);
uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field);
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field);
// Byte offset inside an object, header included.
int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field);
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field);
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
// Public fields have 6 in the low four flag bits.
bool ScriptingFieldIsPublic(uint32_t fieldFlags);

// The element-type code of a type record.
int32_t ScriptingTypeGetTypeEnum(ScriptingTypePtr type);
// The class of a type record; the element class for arrays.
ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type);
// A new zero-terminated printable name; the caller releases it with ScriptingFree.
char* ScriptingTypeGetName(ScriptingTypePtr type);
void ScriptingFree(void* memory);
