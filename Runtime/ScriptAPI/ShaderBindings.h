// The engine side of the script Shader class's internal calls.
#pragma once

#include <cstdint>

struct TarmicString;

namespace ShaderBindings
{
    // "OrvixEngine.Shader::PropertyToID": the interned property ID of the name's UTF-8 text, the
    // same for the same text for the life of the process; -1 for a null string.
    int32_t PropertyToID(TarmicString* name);
}
