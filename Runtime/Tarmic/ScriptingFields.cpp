// Field and type-record queries forwarded to the runtime.
#include "Runtime/Tarmic/ScriptingFields.h"

#include <cstring>
#include <string>

#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

// The plain getters answer a null field with null or 0, so the result of a failed field lookup can
// be passed on without a test. An offset or flags value of 0 therefore does not prove that the
// field exists.
const char* ScriptingFieldGetName(ScriptingFieldPtr field) { return field != nullptr ? field->m_Name : nullptr; }
uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field) { return field != nullptr ? field->m_Flags : 0; }
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field) { return field != nullptr ? field->m_Parent : nullptr; }
int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field) { return field != nullptr ? static_cast<int32_t>(field->m_Offset) : 0; }
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field) { return field != nullptr ? field->m_Type : nullptr; }
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass) { return Tarmic::FieldHasAttribute(field, attributeClass); }
// Bits above the low four are masked off: 0x16 leaves 6 and counts as public, 0x11 leaves 1 and
// does not.
bool ScriptingFieldIsPublic(uint32_t fieldFlags) { return (fieldFlags & 0x0F) == 6; }
int32_t ScriptingTypeGetTypeEnum(ScriptingTypePtr type) { return type != nullptr ? static_cast<int32_t>(type->m_Code) : 0; }
ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type) { return Tarmic::TypeGetClassOrElementClass(type); }

char* ScriptingTypeGetName(ScriptingTypePtr type)
{
    const std::string name = Tarmic::TypeGetName(type);
    // The name lives in a local string, so the caller needs its own copy. The extra byte holds the
    // terminator: "abc" takes 4 bytes.
    char* copy = static_cast<char*>(ORVIX_MALLOC(kMemScriptingNativeRuntime, name.size() + 1));
    std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

void ScriptingFree(void* memory)
{
    // The memory label has to match the one ScriptingTypeGetName allocates with.
    if (memory != nullptr)
        ORVIX_FREE(kMemScriptingNativeRuntime, memory);
}
