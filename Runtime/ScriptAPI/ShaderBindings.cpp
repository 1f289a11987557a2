// Shader property IDs from script strings.
#include "Runtime/ScriptAPI/ShaderBindings.h"

#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"

int32_t ShaderBindings::PropertyToID(TarmicString* name)
{
    if (name == nullptr)
        return -1;
    // Before the registry starts, Init would keep pointers to this call's temporaries and write
    // through them later; scripts never run that early, so the call only refuses.
    if (GetShaderPropertyNameRegistry().nameMap == nullptr)
    {
        ErrorString("Shader.PropertyToID was called before the shader property names were initialized.");
        return -1;
    }
    const std::string text = ScriptStringArgument(name);
    FastPropertyName property;
    property.Init(text.c_str());
    return property.index;
}
