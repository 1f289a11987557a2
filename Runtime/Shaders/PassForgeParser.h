// The PassForge grammar: reads a shader text into the parsed tree (PassForgeParserRecords.h),
// applying scoped state blocks, tag merges and the platform filter of sub-programs as it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ShaderMessageList;

namespace PassForge
{
    struct ParserShader;

    enum ParseResult : int32_t
    {
        kParseAccepted = 0,
        kParseSyntaxError = 1,
        kParseStackExhausted = 2,
    };

    // Parses one text (a leading UTF-8 byte-order mark is skipped) for the renderer type, whose
    // platform decides which sub-programs are kept. Null after any parse error; the messages stay
    // in the list. result (when given) receives the grammar's result.
    ParserShader* ParseShaderText(const char* text, size_t length, int32_t rendererType, ShaderMessageList& messages, int32_t* result = nullptr);

    // The name read from the last parsed text; empty when that parse stopped before the name.
    const std::string& GetCurrentShaderName();
    // Name lookups that parse other shaders put the name of the shader being converted back.
    void SetCurrentShaderName(const std::string& name);

    // Whether a sub-program written for the platform text is kept for the renderer type.
    bool IsSubProgramForRenderer(const char* platformText, int32_t rendererType);
}
