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

    std::string Program(bool gles3)
    {
        std::string text = gles3 ? "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\n" : "\"!!GLES\n#ifdef VERTEX\n";
        text += gles3 ? "#define OUT out\n#define IN_UV0 in_TEXCOORD0\n#define IN_UV1 in_TEXCOORD1\nin vec4 in_TEXCOORD0;\nin vec4 in_TEXCOORD1;\n"
                      : "#define OUT varying\n#define IN_UV0 _glesMultiTexCoord0\n#define IN_UV1 _glesMultiTexCoord1\n"
                        "attribute vec4 _glesMultiTexCoord0;\nattribute vec4 _glesMultiTexCoord1;\n";
        // Position comes from the UVs, but a draw still binds the vertex stream.
        text += gles3 ? "in vec4 in_POSITION0;\n" : "attribute vec4 _glesVertex;\n";
        text += kMetaVertex;
        text += gles3 ? "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\n#define IN in\n#define TEX texture\n#define FRAG color\nout vec4 color;\n"
                      : "#endif\n#ifdef FRAGMENT\nprecision mediump float;\n#define IN varying\n#define TEX texture2D\n#define FRAG gl_FragColor\n";
        text += kMetaFragment;
        text += "#endif\n\"";
        return text;
    }
}

std::string GetStandardMetaPassText()
{
    std::string out =
        "  Pass {\n"
        "    Name \"META\"\n"
        "    Tags { \"LightMode\"=\"Meta\" }\n"
        "    Cull Off\n"
        "    Program \"vp\" {\n";
    out += "      SubProgram \"gles \" {\n" + Program(false) + " }\n";
    out += "      SubProgram \"gles3 \" {\n" + Program(true) + " }\n";
    out += "    }\n    Program \"fp\" {\n      SubProgram \"gles \" { \"!!GLES\" }\n      SubProgram \"gles3 \" { \"!!GLES3\" }\n    }\n  }\n";
    return out;
}
