// From a PassForge text to the runtime shader: the parse, then the conversion of the parsed tree
// into sub-shaders, passes, render states and GPU programs, with what the device cannot run removed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Shaders/Shader.h"

class ShaderMessageList;

namespace PassForge
{
    struct ParserShader;
    struct ParserSubShader;
    class ParserPass;
    class ParserGrabPass;
    struct ParserSubProgram;
    class Pass;
    class Program;
    class RuntimeShader;
    class SubProgram;
    class SubShader;

    // parsed receives the parsed tree (null when the parse failed); the caller deletes it. The
    // shader may be null; a non-persistent one gets the Material(string) wording when nothing is
    // supported.
    RuntimeShader* ParseShader(const char* text, size_t length, Shader::DependencyArray* dependencies, bool baked,
        ParserShader** parsed, ShaderMessageList& messages, int32_t rendererType, Shader* shader);
    RuntimeShader* ConvertParsedShader(const ParserShader& parsed, Shader::DependencyArray* dependencies, bool baked,
        ShaderMessageList& messages, Shader* shader, int32_t rendererType);
    SubShader* ConvertSubShader(const ParserSubShader& parsed, Shader::DependencyArray* dependencies, bool baked,
        ShaderMessageList& messages, Shader* shader, int32_t rendererType);
    Pass* ConvertPass(const ParserPass& parsed, Shader* shader, int32_t rendererType);
    Pass* ConvertGrabPass(const ParserGrabPass& parsed);
}
