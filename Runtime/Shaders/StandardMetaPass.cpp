// The META pass of the default lit shader.
#include "Runtime/Shaders/StandardMetaPass.h"

namespace
{
    // The position is the lightmap UV placed by its scale-offset; the projection the GI render sets
    // maps [0, 1]² onto the target.
    const char kMetaVertex[] =
        "uniform mat4 glstate_matrix_mvp;\n"
        "uniform vec4 orvix_LightmapST;\n"
        "uniform vec4 orvix_DynamicLightmapST;\n"
        "uniform vec4 orvix_MetaVertexControl;\n"
        "uniform vec4 _MainTex_ST;\n"
        "OUT highp vec2 xlv_TEXCOORD0;\n"
        "void main() {\n"
        "  vec2 first = IN_UV0.xy * orvix_LightmapST.xy + orvix_LightmapST.zw;\n"
        "  vec2 second = IN_UV1.xy * orvix_DynamicLightmapST.xy + orvix_DynamicLightmapST.zw;\n"
        "  vec2 p = orvix_MetaVertexControl.x > 0.5 ? first : second;\n"
        "  xlv_TEXCOORD0 = IN_UV0.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n"
        "  gl_Position = glstate_matrix_mvp * vec4(p, 0.0, 1.0);\n"
        "}\n";

    // Albedo (x of the fragment control) boosted and capped, or emission (y); alpha 1 marks coverage.
    const char kMetaFragment[] =
        "uniform sampler2D _MainTex;\n"
        "uniform lowp vec4 _Color;\n"
        "uniform vec4 _EmissionColor;\n"
        "uniform vec4 orvix_MetaFragmentControl;\n"
        "uniform float orvix_OneOverOutputBoost;\n"
        "uniform float orvix_MaxOutputValue;\n"
        "IN highp vec2 xlv_TEXCOORD0;\n"
        "void main() {\n"
        "  vec4 result = vec4(0.0, 0.0, 0.0, 1.0);\n"
        "  if (orvix_MetaFragmentControl.x > 0.5) {\n"
        "    vec3 albedo = clamp((TEX(_MainTex, xlv_TEXCOORD0) * _Color).rgb, 0.0, 1.0);\n"
        "    result.rgb = clamp(pow(albedo, vec3(orvix_OneOverOutputBoost)), vec3(0.0), vec3(orvix_MaxOutputValue));\n"
        "  }\n"
        "  if (orvix_MetaFragmentControl.y > 0.5)\n"
        "    result.rgb = _EmissionColor.rgb;\n"
        "  FRAG = result;\n"
        "}\n";

    // Metal: the same placement and outputs.
    const char kMetalMetaVertex[] =
        "      SubProgram \"metal \" { Bind \"vertex\" ATTR0 Bind \"texcoord\" ATTR1 Bind \"texcoord1\" ATTR2\n"
        "        ConstBuffer \"$Globals\" 128 Matrix 0 [glstate_matrix_mvp] Vector 64 [orvix_LightmapST] Vector 80 [orvix_DynamicLightmapST]\n"
        "        Vector 96 [orvix_MetaVertexControl] Vector 112 [_MainTex_ST]\n"
        "        BindCB \"$Globals\" 0\n"
        "\"metal_vs\n"
        "#include <metal_stdlib>\n"
        "using namespace metal;\n"
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float4 _glesMultiTexCoord0 [[attribute(1)]]; float4 _glesMultiTexCoord1 [[attribute(2)]]; };\n"
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; float2 xlv_TEXCOORD0; };\n"
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; float4 orvix_LightmapST; float4 orvix_DynamicLightmapST; float4 orvix_MetaVertexControl; float4 _MainTex_ST; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n"
        "  xlatMtlShaderOutput _mtl_o;\n"
        "  float2 first = _mtl_i._glesMultiTexCoord0.xy * _mtl_u.orvix_LightmapST.xy + _mtl_u.orvix_LightmapST.zw;\n"
        "  float2 second = _mtl_i._glesMultiTexCoord1.xy * _mtl_u.orvix_DynamicLightmapST.xy + _mtl_u.orvix_DynamicLightmapST.zw;\n"
        "  float2 p = _mtl_u.orvix_MetaVertexControl.x > 0.5 ? first : second;\n"
        "  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy * _mtl_u._MainTex_ST.xy + _mtl_u._MainTex_ST.zw;\n"
        "  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * float4(p, 0.0, 1.0);\n"
        "  return _mtl_o;\n"
        "}\n"
        "\" }\n";

    // The offsets in the ConstBuffer line have to match the struct: three float4 values at 0, 16
    // and 32, then two floats at 48 and 52, with the size rounded up from 56 to 64 because a
    // float4 aligns to 16 bytes. With the x control on, albedo 0.25, an exponent of 0.5 and a cap
    // of 0.4 give pow = 0.5, capped to 0.4. The y control is tested second, so emission replaces
    // the albedo when both are on, and it is not capped.
    const char kMetalMetaFragment[] =
        "      SubProgram \"metal \" { ConstBuffer \"$Globals\" 64 Vector 0 [_Color] Vector 16 [_EmissionColor] Vector 32 [orvix_MetaFragmentControl]\n"
        "        Float 48 [orvix_OneOverOutputBoost] Float 52 [orvix_MaxOutputValue] BindCB \"$Globals\" 0 SetTexture 0 [_MainTex] 2D 0\n"
        "\"metal_fs\n"
        "#include <metal_stdlib>\n"
        "using namespace metal;\n"
        "struct xlatMtlShaderInput { float2 xlv_TEXCOORD0; };\n"
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "struct xlatMtlShaderUniform { float4 _Color; float4 _EmissionColor; float4 orvix_MetaFragmentControl; float orvix_OneOverOutputBoost; float orvix_MaxOutputValue; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]],\n"
        "  texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])\n"
        "{\n"
        "  xlatMtlShaderOutput _mtl_o;\n"
        "  float4 result = float4(0.0, 0.0, 0.0, 1.0);\n"
        "  if (_mtl_u.orvix_MetaFragmentControl.x > 0.5) {\n"
        "    float3 albedo = clamp((float4(_MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0)) * _mtl_u._Color).xyz, 0.0, 1.0);\n"
        "    result.xyz = clamp(pow(albedo, float3(_mtl_u.orvix_OneOverOutputBoost)), float3(0.0), float3(_mtl_u.orvix_MaxOutputValue));\n"
        "  }\n"
        "  if (_mtl_u.orvix_MetaFragmentControl.y > 0.5)\n"
        "    result.xyz = _mtl_u._EmissionColor.xyz;\n"
        "  _mtl_o._glesFragData_0 = half4(result);\n"
        "  return _mtl_o;\n"
        "}\n"
        "\" }\n";

    // Wraps the two shared bodies in one quoted string, the vertex stage under #ifdef VERTEX and
    // the fragment stage under #ifdef FRAGMENT. The bodies are written against macros (OUT, IN,
    // TEX, FRAG, IN_UV0, IN_UV1), so a new macro in a body needs a definition in both the GLES 2
    // and the GLES 3 branch.
    std::string MetaPassProgram(bool gles3)
    {
        // The quote opened here is closed by the last append. GLES 2 has no #version line because
        // GLSL ES takes a text without one as version 1.00.
        std::string text = gles3 ? "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\n" : "\"!!GLES\n#ifdef VERTEX\n";
        // GLSL ES 3.00 dropped attribute and varying in favour of in and out, which is why the
        // declarations differ as well as the macros.
        text += gles3 ? "#define OUT out\n#define IN_UV0 in_TEXCOORD0\n#define IN_UV1 in_TEXCOORD1\nin vec4 in_TEXCOORD0;\nin vec4 in_TEXCOORD1;\n"
                      : "#define OUT varying\n#define IN_UV0 _glesMultiTexCoord0\n#define IN_UV1 _glesMultiTexCoord1\n"
                        "attribute vec4 _glesMultiTexCoord0;\nattribute vec4 _glesMultiTexCoord1;\n";
        // Position comes from the UVs, but a draw still binds the vertex stream.
        text += gles3 ? "in vec4 in_POSITION0;\n" : "attribute vec4 _glesVertex;\n";
        // Has to follow the macros and the attribute declarations above, which it uses without
        // declaring them itself.
        text += kMetaVertex;
        // Ends the vertex stage and opens the fragment one. The precision line is required, as
        // GLSL ES gives fragment floats no default precision. Version 3.00 has no gl_FragColor, so
        // FRAG becomes a declared output there.
        text += gles3 ? "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\n#define IN in\n#define TEX texture\n#define FRAG color\nout vec4 color;\n"
                      : "#endif\n#ifdef FRAGMENT\nprecision mediump float;\n#define IN varying\n#define TEX texture2D\n#define FRAG gl_FragColor\n";
        text += kMetaFragment;
        // Closes the FRAGMENT block, then the quoted string.
        text += "#endif\n\"";
        return text;
    }
}

// Writes a "vp" block with the full GLES texts and the Metal vertex program, then an "fp" block
// with GLES markers and the Metal fragment program. The braces of the pass are balanced within the
// returned text.
std::string GetStandardMetaPassText()
{
    // Culling is off because the triangles are placed by their UVs: a mirrored UV island has the
    // opposite winding and would vanish.
    std::string out =
        "  Pass {\n"
        "    Name \"META\"\n"
        "    Tags { \"LightMode\"=\"Meta\" }\n"
        "    Cull Off\n"
        "    Program \"vp\" {\n";
    // MetaPassProgram returns just the quoted text, so the SubProgram braces are added here.
    out += "      SubProgram \"gles \" {\n" + MetaPassProgram(false) + " }\n";
    out += "      SubProgram \"gles3 \" {\n" + MetaPassProgram(true) + " }\n";
    // The Metal constants bring their own SubProgram wrapper, bindings and closing brace, so they
    // are appended as they are.
    out += kMetalMetaVertex;
    // The GLES entries of the "fp" block hold the bare API marker, since the programs written
    // above already contain both stages.
    out += "    }\n    Program \"fp\" {\n      SubProgram \"gles \" { \"!!GLES\" }\n      SubProgram \"gles3 \" { \"!!GLES3\" }\n";
    out += kMetalMetaFragment;
    // Closes the "fp" block and then the pass.
    out += "    }\n  }\n";
    return out;
}
