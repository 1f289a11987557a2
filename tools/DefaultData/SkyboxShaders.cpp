/*
 * Assembles the source texts of two skybox shaders from shared fragments. The six-sided one gets a
 * pass for each face texture, the cubemap one a single pass, and both come from PassText, which
 * writes GLSL ES 2, GLSL ES 3 and Metal programs. Small define blocks choose between 2D and cube
 * sampling, so the shader bodies exist once for each language. Each finished text is built on
 * first request and kept for the life of the program.
 */
#include "tools/DefaultData/SkyboxShaders.h"

#include <string>

#include "tools/DefaultData/GlslEsProgramText.h"

// These names go into the shader texts and also into the table of shared asset shaders, so lookup
// by name and the shader's own name cannot drift apart.
const char kSixSidedSkyboxShaderName[] = "Skybox/6 Sided";
const char kCubemapSkyboxShaderName[] = "Skybox/Cubemap";
// The order fixes the pass order of the six-sided shader: pass 0 samples the front texture and
// pass 5 the down texture. The labels in BuildSixSided follow it.
const char* const kSixSidedSkyboxFaceTextures[6] = { "_FrontTex", "_BackTex", "_RightTex", "_LeftTex", "_UpTex", "_DownTex" };

namespace
{
    // Both shaders share one body: SKY_TEX is the texture a pass samples, SKY_SAMPLER its sampler
    // type and SKY_LOOKUP how it is read from the texture coordinate (the face's UV on the cube,
    // the direction on the sphere).
    const char kVertex[] =
        "uniform mat4 glstate_matrix_mvp;\nOUT highp vec3 xlv_TEXCOORD0;\n"
        "void main() { xlv_TEXCOORD0 = IN_UV0.xyz; gl_Position = glstate_matrix_mvp * IN_POSITION; }\n";
    // The sky is the backdrop of everything drawn over it: opaque.
    const char kFragment[] =
        "uniform SKY_SAMPLER SKY_TEX;\nuniform mediump vec4 _Tint;\nuniform mediump float _Exposure;\nIN highp vec3 xlv_TEXCOORD0;\n"
        "void main() { FRAG = vec4(SKY_LOOKUP(SKY_TEX, xlv_TEXCOORD0).rgb * _Tint.rgb * _Exposure, 1.0); }\n";

    // The coordinate always arrives as three components. A face uses the first two as its UV,
    // while the cube map needs all three as a direction.
    const char kFaceDefines[] = "#define SKY_SAMPLER sampler2D\n#define SKY_LOOKUP(t, c) TEX(t, (c).xy)\n";
    const char kCubeDefines[] = "#define SKY_SAMPLER samplerCube\n#define SKY_LOOKUP(t, c) TEXCUBE(t, c)\n";

// A macro rather than a constant, so that it joins the neighbouring string literals at compile
// time.
#define ORVIX_METAL_HEADER "#include <metal_stdlib>\nusing namespace metal;\n"

    // A complete sub-program entry, unlike the fragment text below, because it is the same for
    // both kinds of sky. The buffer's 64 bytes are the one 4 x 4 matrix of floats, and the two
    // attributes must agree with the Bind entries.
    const char kMetalVertex[] =
        "    SubProgram \"metal \" { Bind \"vertex\" ATTR0 Bind \"texcoord\" ATTR1 ConstBuffer \"$Globals\" 64 Matrix 0 [glstate_matrix_mvp]\n"
        "      BindCB \"$Globals\" 0\n"
        "\"metal_vs\n" ORVIX_METAL_HEADER
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float4 _glesMultiTexCoord0 [[attribute(1)]]; };\n"
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; float3 xlv_TEXCOORD0; };\n"
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;\n"
        "  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xyz;\n  return _mtl_o;\n}\n\" }\n";
    // Metal's fragment function, the same for every pass: which texture it reads is the binding's.
    const char kMetalFragmentBody[] =
        "struct xlatMtlShaderInput { float3 xlv_TEXCOORD0; };\n"
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "struct xlatMtlShaderUniform { float4 _Tint; float _Exposure; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]],\n"
        "  SKY_TEXTURE _SkyTex [[texture(0)]], sampler _mtlsmp__SkyTex [[sampler(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n"
        "  float3 sky = float3(_SkyTex.sample(_mtlsmp__SkyTex, SKY_COORD(_mtl_i.xlv_TEXCOORD0)).xyz);\n"
        "  _mtl_o._glesFragData_0 = half4(float4(sky * _mtl_u._Tint.xyz * _mtl_u._Exposure, 1.0));\n  return _mtl_o;\n}\n";
    // These stand in front of the fragment body, which uses both macros. They play the part that
    // SKY_SAMPLER and SKY_LOOKUP play in the GLSL text.
    const char kMetalFaceDefines[] = "#define SKY_TEXTURE texture2d<half>\n#define SKY_COORD(c) (c).xy\n";
    const char kMetalCubeDefines[] = "#define SKY_TEXTURE texturecube<half>\n#define SKY_COORD(c) (c)\n";

    // One pass sampling the texture property, a 2D face texture or the cube map.
    std::string PassText(const char* texture, bool cube)
    {
        // For "_UpTex" and no cube, SKY_TEX becomes _UpTex and the lookup reads a sampler2D. The
        // GLSL uniform thus carries the property's own name, which the binding below names as
        // well.
        const std::string defines = std::string("#define SKY_TEX ") + texture + "\n" + (cube ? kCubeDefines : kFaceDefines);
        const std::string binding = std::string("SetTexture 0 [") + texture + "] " + (cube ? "Cube" : "2D") + " 0";
        std::string text = "  Pass {\n    Program \"vp\" {\n";
        // The GLSL ES entry under "vp" carries both the vertex and the fragment source. Its
        // partner under "fp" has only the texture binding and a marker.
        text += "    SubProgram \"gles \" {\n" + GlslEsProgramText(false, kVertex, kFragment, defines) + " }\n";
        text += "    SubProgram \"gles3 \" {\n" + GlslEsProgramText(true, kVertex, kFragment, defines) + " }\n";
        text += kMetalVertex;
        text += "    }\n    Program \"fp\" {\n";
        text += "    SubProgram \"gles \" { " + binding + " \"!!GLES\" }\n";
        text += "    SubProgram \"gles3 \" { " + binding + " \"!!GLES3\" }\n";
        // The layout must match the Metal struct: _Tint takes bytes 0 to 15 and _Exposure 16 to
        // 19, and alignment to 16 rounds the 20 bytes up to 32.
        text += "    SubProgram \"metal \" { ConstBuffer \"$Globals\" 32 Vector 0 [_Tint] Float 16 [_Exposure] BindCB \"$Globals\" 0 " + binding + "\n";
        // The order matters: the header brings in the metal namespace, the defines then name its
        // texture types, and the body uses them.
        text += std::string("\"metal_fs\n" ORVIX_METAL_HEADER) + (cube ? kMetalCubeDefines : kMetalFaceDefines) + kMetalFragmentBody + "\" }\n";
        text += "    }\n  }\n";
        return text;
    }

    // The skybox is drawn after the opaque objects, behind them: it tests depth but writes none.
    std::string SkyboxShaderText(const char* name, const std::string& textureProperties, const std::string& passes)
    {
        // White tint and exposure 1 multiply the sky by one, so a material that sets neither shows
        // its texture unchanged. Culling is off because the sky is seen from inside, where the
        // winding of its faces should not matter.
        return std::string("Shader \"") + name + "\" {\nProperties {\n  _Tint (\"Tint Color\", Color) = (1,1,1,1)\n"
            "  _Exposure (\"Exposure\", Range(0, 8)) = 1\n" + textureProperties + "}\n"
            "SubShader {\n  Tags { \"Queue\"=\"Background\" }\n  Cull Off ZWrite Off\n" + passes + "}\nFallback Off\n}\n";
    }

    std::string BuildSixSided()
    {
        // Must stay in the order of kSixSidedSkyboxFaceTextures, as the loop pairs them by index.
        static const char* const kLabels[6] = { "Front (+Z)", "Back (-Z)", "Right (+X)", "Left (-X)", "Up (+Y)", "Down (-Y)" };
        std::string properties;
        std::string passes;
        for (int face = 0; face < 6; ++face)
        {
            // For face 0 this yields a 2D property _FrontTex labelled "Front (+Z)" that is grey
            // until a texture is set. The same name goes to the pass, so property and sampler
            // agree.
            properties += std::string("  ") + kSixSidedSkyboxFaceTextures[face] + " (\"" + kLabels[face] + "\", 2D) = \"grey\" {}\n";
            passes += PassText(kSixSidedSkyboxFaceTextures[face], false);
        }
        return SkyboxShaderText(kSixSidedSkyboxShaderName, properties, passes);
    }
}

const char* GetSixSidedSkyboxShaderText()
{
    // The static string is built once, on the first call, and the returned pointer stays valid
    // because the string is never changed; callers must not free it.
    static const std::string kText = BuildSixSided();
    return kText.c_str();
}

const char* GetCubemapSkyboxShaderText()
{
    // One cube lookup by direction covers the whole sky, so a single property and a single pass
    // are enough.
    static const std::string kText = SkyboxShaderText(kCubemapSkyboxShaderName, "  _Tex (\"Cubemap\", Cube) = \"grey\" {}\n", PassText("_Tex", true));
    return kText.c_str();
}
