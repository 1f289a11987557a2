// The built-in shader lookup answering with a test's error shader: tests that draw a material whose
// shader fails make the error shader, store it here and install ErrorShaderLookup.
#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Shaders/Shader.h"

inline Shader* s_ErrorShader = nullptr;

inline Object* ErrorShaderLookup(int32_t, const char* name)
{
    return std::strcmp(name, Shader::kErrorShaderName) == 0 ? s_ErrorShader : nullptr;
}
