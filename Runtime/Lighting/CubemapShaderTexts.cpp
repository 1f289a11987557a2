// The texts of the three hidden cube filter shaders, GLSL ES 1.00 and 3.00. Each draws one face
// quad whose texture coordinate is the cube direction of the corner; a level is sampled exactly
// (explicit level of detail), so the blur chain reads only the level before the one it writes.
#include "Runtime/Lighting/CubemapShaderTexts.h"

#include <string>

namespace
{
    const char kVertex2[] =
        "attribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\nvarying highp vec3 dir;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; dir = _glesMultiTexCoord0.xyz; }\n";
    const char kVertex3[] =
        "#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_TEXCOORD0;\nuniform mat4 glstate_matrix_mvp;\nout highp vec3 dir;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; dir = in_TEXCOORD0.xyz; }\n";
    // Without the level-of-detail extension ES 2 samples by the quad's own derivatives.
    const char kHead2[] =
        "#extension GL_EXT_shader_texture_lod : enable\n"
        "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
        "#define IN varying\n#define FRAG gl_FragColor\n"
        "#ifdef GL_EXT_shader_texture_lod\n#define SAMPLE(t, d, l) textureCubeLodEXT(t, d, l)\n#else\n#define SAMPLE(t, d, l) textureCube(t, d)\n#endif\n";
    const char kHead3[] =
        "#version 300 es\nprecision highp float;\n#define IN in\n#define FRAG color\nout vec4 color;\n"
        "#define SAMPLE(t, d, l) textureLod(t, d, l)\n";

    const char kBlendBody[] =
        "uniform samplerCube _TexA;\nuniform samplerCube _TexB;\nuniform float _value;\nuniform float _Level;\nIN highp vec3 dir;\n"
        "void main() { FRAG = mix(SAMPLE(_TexB, dir, _Level), SAMPLE(_TexA, dir, _Level), _value); }\n";
    const char kCopyBody[] =
        "uniform samplerCube _MainTex;\nuniform float _Level;\nIN highp vec3 dir;\n"
        "void main() { FRAG = SAMPLE(_MainTex, dir, _Level); }\n";
    // A 7x7 tent over the face plane around the direction, its step one texel of the level written
    // times the radius over three.
    const char kBlurBody[] =
        "uniform samplerCube _MainTex;\nuniform float _Level;\nuniform float _Texel;\nuniform float _Scale;\nuniform float _Radius;\n"
        "IN highp vec3 dir;\n"
        "void main() {\n"
        "  vec3 n = normalize(dir);\n"
        "  vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);\n"
        "  vec3 t = normalize(cross(up, n));\n"
        "  vec3 b = cross(n, t);\n"
        "  float step = 2.0 * _Texel * _Scale * _Radius / 3.0;\n"
        "  vec4 sum = vec4(0.0);\n"
        "  float total = 0.0;\n"
        "  for (int i = -3; i <= 3; ++i) {\n"
        "    for (int j = -3; j <= 3; ++j) {\n"
        "      float w = (4.0 - abs(float(i))) * (4.0 - abs(float(j)));\n"
        "      sum += w * SAMPLE(_MainTex, n + (float(i) * t + float(j) * b) * step, _Level);\n"
        "      total += w;\n"
        "    }\n"
        "  }\n"
        "  FRAG = sum / total;\n"
        "}\n";

    const char kMetalVertex[] =
        "    SubProgram \"metal \" { Bind \"vertex\" ATTR0 Bind \"texcoord\" ATTR1 ConstBuffer \"$Globals\" 64 Matrix 0 [glstate_matrix_mvp]\n"
        "      BindCB \"$Globals\" 0\n"
        "\"metal_vs\n#include <metal_stdlib>\nusing namespace metal;\n"
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float4 _glesMultiTexCoord0 [[attribute(1)]]; };\n"
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; float3 dir; };\n"
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;\n"
        "  _mtl_o.dir = _mtl_i._glesMultiTexCoord0.xyz;\n  return _mtl_o;\n}\n\" }\n";

    const char kMetalBlend[] =
        "    SubProgram \"metal \" { ConstBuffer \"$Globals\" 8 Float 0 [_value] Float 4 [_Level] BindCB \"$Globals\" 0\n"
        "      SetTexture 0 [_TexA] Cube 0 SetTexture 1 [_TexB] Cube 1\n"
        "\"metal_fs\n#include <metal_stdlib>\nusing namespace metal;\n"
        "struct xlatMtlShaderInput { float3 dir; };\nstruct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "struct xlatMtlShaderUniform { float _value; float _Level; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]],\n"
        "  texturecube<half> _TexA [[texture(0)]], sampler _mtlsmp__TexA [[sampler(0)]], texturecube<half> _TexB [[texture(1)]], sampler _mtlsmp__TexB [[sampler(1)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n"
        "  _mtl_o._glesFragData_0 = mix(_TexB.sample(_mtlsmp__TexB, _mtl_i.dir, level(_mtl_u._Level)), _TexA.sample(_mtlsmp__TexA, _mtl_i.dir, level(_mtl_u._Level)), half(_mtl_u._value));\n"
        "  return _mtl_o;\n}\n\" }\n";

    // Metal's copy and blur read the level they are given; the blur's kernel is left to the copy.
    const char kMetalCopy[] =
        "    SubProgram \"metal \" { ConstBuffer \"$Globals\" 4 Float 0 [_Level] BindCB \"$Globals\" 0 SetTexture 0 [_MainTex] Cube 0\n"
        "\"metal_fs\n#include <metal_stdlib>\nusing namespace metal;\n"
        "struct xlatMtlShaderInput { float3 dir; };\nstruct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "struct xlatMtlShaderUniform { float _Level; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]],\n"
        "  texturecube<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o._glesFragData_0 = _MainTex.sample(_mtlsmp__MainTex, _mtl_i.dir, level(_mtl_u._Level));\n"
        "  return _mtl_o;\n}\n\" }\n";

    std::string ShaderText(const char* name, const char* properties, const char* body, const char* metalFragment)
    {
        std::string text = std::string("Shader \"") + name + "\" {\nProperties {\n" + properties + "}\n"
            "SubShader { Pass { ZTest Always ZWrite Off Cull Off\n"
            "  Program \"vp\" {\n"
            "    SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0\n\"!!GLES\n#ifdef VERTEX\n";
        text += kVertex2;
        text += "#endif\n#ifdef FRAGMENT\n";
        text += kHead2;
        text += body;
        text += "#endif\n\" }\n    SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0\n\"!!GLES3\n#ifdef VERTEX\n";
        text += kVertex3;
        text += "#endif\n#ifdef FRAGMENT\n";
        text += kHead3;
        text += body;
        text += "#endif\n\" }\n";
        text += kMetalVertex;
        text += "  }\n  Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" }\n";
        text += metalFragment;
        text += "  }\n} }\nFallback Off\n}\n";
        return text;
    }
}

const char kCubeBlendShaderName[] = "Hidden/CubeBlend";
const char kCubeCopyShaderName[] = "Hidden/CubeCopy";
const char kCubeBlurShaderName[] = "Hidden/CubeBlur";

const char* GetCubeBlendShaderText()
{
    static const std::string kText = ShaderText(kCubeBlendShaderName,
        "  _TexA (\"A\", Cube) = \"\" {}\n  _TexB (\"B\", Cube) = \"\" {}\n  _value (\"Value\", Float) = 0.5\n  _Level (\"Level\", Float) = 0\n",
        kBlendBody, kMetalBlend);
    return kText.c_str();
}

const char* GetCubeCopyShaderText()
{
    static const std::string kText = ShaderText(kCubeCopyShaderName, "  _MainTex (\"Source\", Cube) = \"\" {}\n  _Level (\"Level\", Float) = 0\n", kCopyBody,
        kMetalCopy);
    return kText.c_str();
}

const char* GetCubeBlurShaderText()
{
    static const std::string kText = ShaderText(kCubeBlurShaderName,
        "  _MainTex (\"Source\", Cube) = \"\" {}\n  _Level (\"Level\", Float) = 0\n  _Texel (\"Texel\", Float) = 0\n"
        "  _Scale (\"Scale\", Float) = 1\n  _Radius (\"Radius\", Float) = 3\n",
        kBlurBody, kMetalCopy);
    return kText.c_str();
}
