// Constructing engine strings in place.
#include "Runtime/Core/Strings/EngineString.h"

#include <new>

// Builds strings with placement new, so the destination must be aligned raw storage holding no
// live string.
void EngineString::CopyConstruct(EngineString* destination, const EngineString& source)
{
    new (destination) EngineString(source);
}

void InitString(EngineString* string, const char* bytes, size_t length)
{
    new (string) EngineString(bytes, length);
}
