// String conversion between engine text and script strings.
#include "Runtime/Tarmic/ScriptingStrings.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Serialize/UTF8.h"

// Converts text in both directions: the two creation functions pass UTF-8 to the runtime, which
// builds the string object, while reading encodes the string's UTF-16 units into a temporary
// buffer and copies the result out. The slot functions take the address of a reference and treat a
// null address like a null reference.
ScriptingStringPtr ScriptingStringNew(const char* utf8)
{
    return ToScriptingObject(Tarmic::StringNewUTF8(utf8));
}

ScriptingStringPtr ScriptingStringNewWithLength(const char* utf8, size_t length)
{
    return ToScriptingObject(Tarmic::StringNewUTF8(utf8, length));
}

void ScriptingStringToUTF8(std::string& out, ScriptingStringPtr string)
{
    // Clearing first means that null, empty and unconvertible strings all leave an empty result,
    // never the caller's old text.
    out.clear();
    if (string == nullptr)
        return;
    const TarmicString* text = static_cast<const TarmicString*>(static_cast<TarmicObject*>(string));
    if (text->m_Length <= 0)
        return;
    // Four bytes per unit always suffice, so the encoder never runs out of room.
    const size_t capacity = static_cast<size_t>(text->m_Length) * 4;
    // Five units reserve 20 bytes.
    char* buffer = static_cast<char*>(ORVIX_MALLOC_ALIGNED(kMemTempAlloc, capacity, 16));
    size_t count = 0;
    if (EncodeUTF16ToUTF8(text->Chars(), static_cast<size_t>(text->m_Length), buffer, capacity, &count))
        out.assign(buffer, count);
    else
        ErrorString("A script string could not be converted to UTF-8.");
    ORVIX_FREE(kMemTempAlloc, buffer);
}

void ScriptingStringToUTF8Ref(std::string& out, const ScriptingStringPtr* slot)
{
    ScriptingStringToUTF8(out, slot != nullptr ? *slot : nullptr);
}

bool ScriptingStringIsNull(const ScriptingStringPtr* slot)
{
    return slot == nullptr || *slot == nullptr;
}
