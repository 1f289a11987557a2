// Fuzz target: arbitrary bytes as a PassForge shader text, parsed for OpenGL ES 3 (the platform
// filter on) and parsed and converted into a runtime shader for the no-graphics renderer (every
// sub-program kept; lookups of other shaders among an empty baked list).
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/PassForgeParser.h"
#include "Runtime/Shaders/PassForgeParserRecords.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderConversion.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderMessageList.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // A lit shader that touches many constructs at once: an HDR property, a Category around the
    // SubShader, blend, stencil and bind state, GrabPass and UsePass. Its vertex program is named
    // "gles3 " and its fragment program "gles ", so only the first equals the target set at
    // startup. "Other/BASE" and "Diffuse" name shaders this text does not define.
    const char kLitShader[] =
        "Shader \"Fuzz/Lit\" {\n"
        "Properties { [HDR] _Color (\"Color\", Color) = (1,1,1,1) _MainTex (\"Tex\", 2D) = \"white\" {}\n"
        "  _Cut (\"Cut\", Range(0,1)) = 0.5 _Src (\"Src\", Float) = 1 }\n"
        "Category { Tags { \"Queue\"=\"Transparent\" }\n"
        "SubShader { LOD 100 Tags { \"RenderType\"=\"Opaque\" }\n"
        "  Pass { Name \"Base\" Tags { \"LightMode\"=\"ForwardBase\" } Blend [_Src] OneMinusSrcAlpha, One Zero\n"
        "    BlendOp Add, Max ZTest LEqual ZWrite Off Cull Back ColorMask RGB Offset 1, 1\n"
        "    Stencil { Ref 2 ReadMask 255 Comp Always Pass Replace ZFailBack Keep }\n"
        "    BindChannels { Bind \"vertex\", Vertex Bind \"normal\", Normal }\n"
        "    Program \"vp\" { SubProgram \"gles3 \" { Keywords { \"DIRECTIONAL\" } Bind \"vertex\" Vertex\n"
        "      Matrix 0 [orvix_MatrixVP] Vector 4 [_MainTex_ST] SetTexture 0 [_MainTex] 2D 0\n"
        "      \"!!GLES3\n#ifdef VERTEX\nin vec4 _glesVertex;\n#endif\" } }\n"
        "    Program \"fp\" { SubProgram \"gles \" { ConstBuffer \"G\" 16 Vector 0 [_Color] BindCB \"G\" 0 \"!!GLES\" } }\n"
        "    SetTexture [_MainTex] { Combine Texture * Primary Double, Texture }\n"
        "  }\n"
        "  GrabPass { Name \"Grab\" \"_GrabTex\" }\n"
        "  UsePass \"Other/BASE\"\n"
        "} }\n"
        "Fallback \"Diffuse\", 1\n"
        "}\n";

    const char kFixedFunction[] =
        "/* nested /* comment */ */\n#LINE 12\n#warning old style\n"
        "Shader \"Fuzz/Fixed\" { SubShader { Pass { Material { Diffuse [_Color] Shininess 0.5 } Lighting On\n"
        "  ColorMaterial AmbientAndDiffuse Fog { Mode Exp2 Color (0,0,0,1) Range 1, 10 }\n"
        "  AlphaTest Greater 0.5 SetTexture [_MainTex] { ConstantColor (1,1,1,1) Combine Previous Lerp(Texture) Constant Quad }\n"
        "} } Fallback Off }\n";

    void WritePassForgeParserSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("lit.shader", kLitShader);
        writer.Add("fixed.shader", kFixedFunction);
        // A UTF-8 byte order mark puts three bytes before the keyword, and the body is empty.
        writer.Add("bom.shader", std::string("\xEF\xBB\xBF") + "Shader \"B\" { }");
        // The shaders the engine ships, with their GLSL ES and Metal programs.
        writer.Add("error.shader", FindBuiltinShaderText("Internal-ErrorShader.shader"));
        writer.Add("clear.shader", FindBuiltinShaderText("Internal-Clear.shader"));
        writer.Add("standard.shader", GetStandardShaderText());
    }
}

// libFuzzer calls this once, before any input, so the state set up here is shared by all later
// runs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // The trailing space is part of the name, as in the lit seed's SubProgram.
    gles.shaderTargets[0] = "gles3 ";
    gles.shaderTargetCount = 1;
    InitializePropertyNames();
    PassForge::StartShaderRuntimeStep();
    PassForge::InitializeRuntime();
    WriteFuzzSeedsIfAsked(argc, argv, WritePassForgeParserSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input has no terminating zero, so both parses need the size with the pointer.
    const char* text = reinterpret_cast<const char*>(data);
    {
        ShaderMessageList messages;
        // Deleting null does nothing, so a text that yields no tree needs no check.
        delete PassForge::ParseShaderText(text, size, 11, messages);
    }
    ShaderMessageList messages;
    Shader::DependencyArray dependencies;
    // Starts null so that the delete below is harmless if the parse stores nothing.
    PassForge::ParserShader* parsed = nullptr;
    PassForge::RuntimeShader* runtime = PassForge::ParseShader(text, size, &dependencies, true, &parsed, messages, 4, nullptr);
    // The parse records go before PostLoad runs, so the runtime shader must not point into them.
    delete parsed;
    if (runtime)
    {
        runtime->PostLoad();
        ORVIX_DELETE(runtime, kMemShader);
    }
    // Zero even for rejected text, which lets libFuzzer keep malformed inputs that reach new code.
    return 0;
}
