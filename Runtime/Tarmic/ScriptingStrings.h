// Script strings from and to engine text (UTF-8).
#pragma once

#include <cstddef>
#include <string>

#include "Runtime/Tarmic/ScriptingTypes.h"

// Null for null text.
ScriptingStringPtr ScriptingStringNew(const char* utf8);
ScriptingStringPtr ScriptingStringNewWithLength(const char* utf8, size_t length);
// Null gives "". Surrogate pairs become one 4-byte sequence; any other surrogate unit is encoded
// by itself as a 3-byte sequence rather than refused.
void ScriptingStringToUTF8(std::string& out, ScriptingStringPtr string);
// The same for a string read from a slot holding a string reference.
void ScriptingStringToUTF8Ref(std::string& out, const ScriptingStringPtr* slot);
bool ScriptingStringIsNull(const ScriptingStringPtr* slot);
