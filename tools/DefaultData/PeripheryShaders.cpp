/*
 * Holds six small shaders as source strings and turns them into shader objects for a data file.
 * Each shader is described once by a Body; ShaderText wraps it into a full shader text with
 * programs for OpenGL ES 2, OpenGL ES 3 and Metal. The texts are built together on first use and
 * kept, and GetPeripheryShaderText finds one by name. AddPeripheryShaders walks the same names,
 * parses each text into a new shader and adds it to the file. Names and texts are tied together by
 * their index alone.
 */
#include "tools/DefaultData/PeripheryShaders.h"

#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/GlslEsProgramText.h"

// The position in this array is the index into Texts, so a new shader goes at the same place in
// both and raises kPeripheryShaderCount. A raised count without a name leaves a null pointer here,
// which the strcmp in GetPeripheryShaderText must not be given.
const char* const kPeripheryShaderNames[kPeripheryShaderCount] = { "Hidden/Internal-Flare", "Hidden/GIDebug/TextureUV", "Hidden/GIDebug/UV1sAsPositions",
    "Unlit/Color", "Particles/Alpha Blended", "Particles/Additive" };

namespace
{
    // One GLSL ES body per shader, wrapped for both device levels.
    struct Body
    {
        // Optional subshader tags, then the opening of the pass with its render state. The brace
        // after Pass stays open here, and ShaderText closes it at the end.
        const char* header;
        // GLSL source shared by both ES levels. IN, OUT, the IN_ inputs, TEX and FRAG are not
        // defined in it; they have to come from the text put around it. IN_TANGENT is the one that
        // VertexStage supplies.
        const char* vertex;
        // Its IN variables must repeat the vertex source's OUT variables in name, type and
        // precision, or the two stages do not fit together.
        const char* fragment;
        // The Metal programs: bindings and constant buffer, then the source.
        const char* metalVertexHead;
        // Becomes part of a quoted string in ShaderText, so the source must not contain a double
        // quote. Its attribute numbers have to agree with the ATTR numbers in the head.
        const char* metalVertex;
        // Sizes and offsets here must follow the uniform struct in the source. For kTextureUV the
        // vector fills bytes 0 to 15 and the float 16 to 19; the struct's 16-byte alignment rounds
        // the total of 20 up to the declared 32.
        const char* metalFragmentHead;
        // Like the vertex source it is placed in quotes, and its texture and sampler indices must
        // match the SetTexture entries of the head.
        const char* metalFragment;
        // The vertex stage reads the tangent channel as IN_TANGENT.
        bool tangent = false;
    };

// A macro rather than a constant because the compiler joins only adjacent string literals, and
// each Metal source below starts with it.
#define ORVIX_METAL_HEADER "#include <metal_stdlib>\nusing namespace metal;\n"

    // The flare elements: the flare texture times the vertex colour, added over the frame.
    const Body kFlare = {
        "Tags { \"Queue\"=\"Overlay\" \"IgnoreProjector\"=\"True\" } Pass { ZTest Always ZWrite Off Cull Off Blend One One\n",
        "uniform mat4 glstate_matrix_mvp;\n"
        "OUT lowp vec4 xlv_COLOR;\nOUT highp vec2 xlv_TEXCOORD0;\n"
        "void main() { xlv_COLOR = IN_COLOR; xlv_TEXCOORD0 = IN_UV0.xy; gl_Position = glstate_matrix_mvp * IN_POSITION; }\n",
        "uniform sampler2D _FlareTexture;\nIN lowp vec4 xlv_COLOR;\nIN highp vec2 xlv_TEXCOORD0;\n"
        "void main() { FRAG = TEX(_FlareTexture, xlv_TEXCOORD0) * xlv_COLOR; }\n",
        "Bind \"vertex\" ATTR0 Bind \"color\" ATTR1 Bind \"texcoord\" ATTR2 ConstBuffer \"$Globals\" 64 Matrix 0 [glstate_matrix_mvp] BindCB \"$Globals\" 0",
        ORVIX_METAL_HEADER
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float4 _glesColor [[attribute(1)]]; float4 _glesMultiTexCoord0 [[attribute(2)]]; };\n"
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; half4 xlv_COLOR; float2 xlv_TEXCOORD0; };\n"
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;\n"
        "  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);\n  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;\n  return _mtl_o;\n}\n",
        "SetTexture 0 [_FlareTexture] 2D 0",
        ORVIX_METAL_HEADER
        "struct xlatMtlShaderInput { half4 xlv_COLOR; float2 xlv_TEXCOORD0; };\n"
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]],\n"
        "  texture2d<half> _FlareTexture [[texture(0)]], sampler _mtlsmp__FlareTexture [[sampler(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o._glesFragData_0 = _FlareTexture.sample(_mtlsmp__FlareTexture, _mtl_i.xlv_TEXCOORD0) * _mtl_i.xlv_COLOR;\n"
        "  return _mtl_o;\n}\n",
    };

    // A GI texture over the unit quad: RGBM decoded with _Decode_HDR.x when it is positive, made
    // linear on request.
    const Body kTextureUV = {
        "Pass { ZTest Always ZWrite Off Cull Off\n",
        "uniform mat4 glstate_matrix_mvp;\nOUT highp vec2 xlv_TEXCOORD0;\n"
        "void main() { xlv_TEXCOORD0 = IN_UV0.xy; gl_Position = glstate_matrix_mvp * IN_POSITION; }\n",
        "uniform sampler2D _MainTex;\nuniform vec4 _Decode_HDR;\nuniform float _ConvertToLinearSpace;\nIN highp vec2 xlv_TEXCOORD0;\n"
        "void main() {\n"
        "  vec4 c = TEX(_MainTex, xlv_TEXCOORD0);\n"
        "  vec3 rgb = _Decode_HDR.x > 0.0 ? c.rgb * (c.a * _Decode_HDR.x) : c.rgb;\n"
        "  if (_ConvertToLinearSpace > 0.5) rgb = pow(max(rgb, vec3(0.0)), vec3(2.2));\n"
        "  FRAG = vec4(rgb, 1.0);\n"
        "}\n",
        "Bind \"vertex\" ATTR0 Bind \"texcoord\" ATTR1 ConstBuffer \"$Globals\" 64 Matrix 0 [glstate_matrix_mvp] BindCB \"$Globals\" 0",
        ORVIX_METAL_HEADER
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float4 _glesMultiTexCoord0 [[attribute(1)]]; };\n"
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; float2 xlv_TEXCOORD0; };\n"
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;\n"
        "  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;\n  return _mtl_o;\n}\n",
        "ConstBuffer \"$Globals\" 32 Vector 0 [_Decode_HDR] Float 16 [_ConvertToLinearSpace] BindCB \"$Globals\" 0 SetTexture 0 [_MainTex] 2D 0",
        ORVIX_METAL_HEADER
        "struct xlatMtlShaderInput { float2 xlv_TEXCOORD0; };\n"
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "struct xlatMtlShaderUniform { float4 _Decode_HDR; float _ConvertToLinearSpace; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]],\n"
        "  texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  float4 c = float4(_MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0));\n"
        "  float3 rgb = _mtl_u._Decode_HDR.x > 0.0 ? c.xyz * (c.w * _mtl_u._Decode_HDR.x) : c.xyz;\n"
        "  if (_mtl_u._ConvertToLinearSpace > 0.5) rgb = pow(max(rgb, float3(0.0)), float3(2.2));\n"
        "  _mtl_o._glesFragData_0 = half4(float4(rgb, 1.0));\n  return _mtl_o;\n}\n",
    };

    // A renderer's lightmap UVs as positions (baked with _StaticUV1, else realtime), in one colour.
    const Body kUVsAsPositions = {
        "Pass { ZTest Always ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha\n",
        "uniform mat4 glstate_matrix_mvp;\nuniform vec4 orvix_LightmapST;\nuniform vec4 orvix_DynamicLightmapST;\nuniform float _StaticUV1;\n"
        "void main() {\n"
        "  vec4 st = _StaticUV1 > 0.5 ? orvix_LightmapST : orvix_DynamicLightmapST;\n"
        "  gl_Position = glstate_matrix_mvp * vec4(IN_UV1.xy * st.xy + st.zw, 0.0, 1.0);\n"
        "}\n",
        "uniform lowp vec4 _Color;\nvoid main() { FRAG = _Color; }\n",
        "Bind \"vertex\" ATTR0 Bind \"texcoord1\" ATTR1 ConstBuffer \"$Globals\" 112 Matrix 0 [glstate_matrix_mvp] Vector 64 [orvix_LightmapST]"
        " Vector 80 [orvix_DynamicLightmapST] Float 96 [_StaticUV1] BindCB \"$Globals\" 0",
        ORVIX_METAL_HEADER
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float4 _glesMultiTexCoord1 [[attribute(1)]]; };\n"
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; };\n"
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; float4 orvix_LightmapST; float4 orvix_DynamicLightmapST; float _StaticUV1; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  float4 st = _mtl_u._StaticUV1 > 0.5 ? _mtl_u.orvix_LightmapST : _mtl_u.orvix_DynamicLightmapST;\n"
        "  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * float4(_mtl_i._glesMultiTexCoord1.xy * st.xy + st.zw, 0.0, 1.0);\n  return _mtl_o;\n}\n",
        "ConstBuffer \"$Globals\" 16 Vector 0 [_Color] BindCB \"$Globals\" 0",
        ORVIX_METAL_HEADER
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "struct xlatMtlShaderUniform { float4 _Color; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain(constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o._glesFragData_0 = half4(_mtl_u._Color);\n  return _mtl_o;\n}\n",
    };

    // One flat colour with no texture or lighting. Unlike the other bodies it sets no depth,
    // culling or blend state, so it draws as ordinary opaque geometry under the defaults. The
    // vertex buffer is 64 bytes for the 4 x 4 float matrix and the fragment buffer 16 for the
    // colour.
    const Body kUnlitColor = {
        "Tags { \"RenderType\"=\"Opaque\" } Pass {\n",
        "uniform mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * IN_POSITION; }\n",
        "uniform lowp vec4 _Color;\nvoid main() { FRAG = _Color; }\n",
        "Bind \"vertex\" ATTR0 ConstBuffer \"$Globals\" 64 Matrix 0 [glstate_matrix_mvp] BindCB \"$Globals\" 0",
        ORVIX_METAL_HEADER
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; };\n"
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; };\n"
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;\n  return _mtl_o;\n}\n",
        "ConstBuffer \"$Globals\" 16 Vector 0 [_Color] BindCB \"$Globals\" 0",
        ORVIX_METAL_HEADER
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "struct xlatMtlShaderUniform { float4 _Color; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain(constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o._glesFragData_0 = half4(_mtl_u._Color);\n  return _mtl_o;\n}\n",
    };

    // Particles: the sheet frame of uv0 blended toward the next frame's (the tangent's x and y) by
    // the tangent's z, times the vertex colour and twice the tint. The two differ in their blending.
#define ORVIX_PARTICLE_BODY(passHeader)                                                                                                           \
    {                                                                                                                                             \
        "Tags { \"Queue\"=\"Transparent\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Transparent\" } Pass { " passHeader "\n",                        \
        "uniform mat4 glstate_matrix_mvp;\nuniform lowp vec4 _TintColor;\n"                                                                       \
        "OUT lowp vec4 xlv_COLOR;\nOUT highp vec2 xlv_TEXCOORD0;\nOUT highp vec3 xlv_TEXCOORD1;\n"                                                 \
        "void main() { xlv_COLOR = IN_COLOR * _TintColor * 2.0; xlv_TEXCOORD0 = IN_UV0.xy; xlv_TEXCOORD1 = IN_TANGENT.xyz;\n"                     \
        "  gl_Position = glstate_matrix_mvp * IN_POSITION; }\n",                                                                                 \
        "uniform sampler2D _MainTex;\nIN lowp vec4 xlv_COLOR;\nIN highp vec2 xlv_TEXCOORD0;\nIN highp vec3 xlv_TEXCOORD1;\n"                      \
        "void main() { FRAG = mix(TEX(_MainTex, xlv_TEXCOORD0), TEX(_MainTex, xlv_TEXCOORD1.xy), xlv_TEXCOORD1.z) * xlv_COLOR; }\n",              \
        "Bind \"vertex\" ATTR0 Bind \"color\" ATTR1 Bind \"texcoord\" ATTR2 Bind \"tangent\" ATTR3 ConstBuffer \"$Globals\" 80"                    \
        " Matrix 0 [glstate_matrix_mvp] Vector 64 [_TintColor] BindCB \"$Globals\" 0",                                                           \
        ORVIX_METAL_HEADER                                                                                                                        \
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float4 _glesColor [[attribute(1)]];\n"                                   \
        "  float4 _glesMultiTexCoord0 [[attribute(2)]]; float4 _glesTANGENT [[attribute(3)]]; };\n"                                               \
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; half4 xlv_COLOR; float2 xlv_TEXCOORD0; float3 xlv_TEXCOORD1; };\n"         \
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; float4 _TintColor; };\n"                                                      \
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"   \
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;\n"                              \
        "  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor * _mtl_u._TintColor * 2.0);\n  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;\n"      \
        "  _mtl_o.xlv_TEXCOORD1 = _mtl_i._glesTANGENT.xyz;\n  return _mtl_o;\n}\n",                                                                \
        "SetTexture 0 [_MainTex] 2D 0",                                                                                                           \
        ORVIX_METAL_HEADER                                                                                                                        \
        "struct xlatMtlShaderInput { half4 xlv_COLOR; float2 xlv_TEXCOORD0; float3 xlv_TEXCOORD1; };\n"                                         \
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"                                                                  \
        "fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]],\n"                                                     \
        "  texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])\n"                                                  \
        "{\n  xlatMtlShaderOutput _mtl_o;\n  half4 a = _MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0);\n"                                \
        "  half4 b = _MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD1.xy);\n"                                                             \
        "  _mtl_o._glesFragData_0 = mix(a, b, half(_mtl_i.xlv_TEXCOORD1.z)) * _mtl_i.xlv_COLOR;\n  return _mtl_o;\n}\n",                         \
        true,                                                                                                                                     \
    }

    // Mixes by the source alpha: a particle with alpha 0.75 contributes three quarters of its
    // colour and keeps a quarter of what lies behind. The result depends on drawing order, and
    // since depth is not written, the particles do not hide each other.
    const Body kParticlesAlphaBlended = ORVIX_PARTICLE_BODY("ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha");
    // Adds the colour, weighted by its alpha, to the frame without dimming what is there.
    // Overlapping particles therefore only brighten, whatever order they are drawn in.
    const Body kParticlesAdditive = ORVIX_PARTICLE_BODY("ZWrite Off Cull Off Blend SrcAlpha One");
#undef ORVIX_PARTICLE_BODY

    // The defaults cancel out: the vertex stage multiplies by twice the tint, and 0.5 * 2 = 1,
    // while a white texture multiplies by 1. An untouched material thus shows the plain vertex
    // colour. Both particle shaders share these properties.
    const char* const kParticleProperties =
        "  _TintColor (\"Tint Color\", Color) = (0.5,0.5,0.5,0.5)\n  _MainTex (\"Particle Texture\", 2D) = \"white\" {}\n";

    // The vertex stage, with the tangent input declared for the device level when the body reads it.
    std::string VertexStage(bool gles3, const Body& body)
    {
        // For the other bodies the source goes through unchanged, and no unused attribute is
        // declared.
        if (!body.tangent)
            return body.vertex;
        // The declaration goes in front because the macro has to exist before main uses it. ES 3
        // declares inputs with "in" and ES 2 with "attribute"; the macro hides the difference, so
        // one body serves both. Metal needs none of this, as its source declares the tangent as
        // attribute 3.
        return std::string(gles3 ? "in vec4 in_TANGENT0;\n#define IN_TANGENT in_TANGENT0\n" : "attribute vec4 _glesTANGENT;\n#define IN_TANGENT _glesTANGENT\n") +
            body.vertex;
    }

    // Assembles the complete text in nesting order: shader, properties, subshader, pass, then the
    // vertex and the fragment program with one subprogram for each device. name and properties are
    // inserted as they are, so quotes within the properties must already be in place.
    std::string ShaderText(const char* name, const char* properties, const Body& body)
    {
        // The header comes last here since it leaves the pass open for the programs that follow.
        std::string text = std::string("Shader \"") + name + "\" {\nProperties {\n" + properties + "}\nSubShader {\n" + body.header;
        text += "  Program \"vp\" {\n";
        // GlslEsProgramText gets both stages at once, so this vertex subprogram carries the
        // fragment source too. The temporary string behind c_str() lives until the end of the full
        // expression, long enough for the call. The space at the end of "gles " is part of the
        // name, as it is for the other devices.
        text += "    SubProgram \"gles \" {\n" + GlslEsProgramText(false, VertexStage(false, body).c_str(), body.fragment) + " }\n";
        text += "    SubProgram \"gles3 \" {\n" + GlslEsProgramText(true, VertexStage(true, body).c_str(), body.fragment) + " }\n";
        // The head stands outside the quotes. The opening quote comes just before metal_vs and the
        // closing one after the source, so tag and source form a single string.
        text += std::string("    SubProgram \"metal \" { ") + body.metalVertexHead + "\n\"metal_vs\n" + body.metalVertex + "\" }\n";
        // The ES fragment subprograms hold just a marker, because their source already sits in the
        // vertex subprograms above.
        text += "  }\n  Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" }\n";
        // Metal keeps its stages apart, so the fragment source has a subprogram of its own, built
        // like the vertex one.
        text += std::string("    SubProgram \"metal \" { ") + body.metalFragmentHead + "\n\"metal_fs\n" + body.metalFragment + "\" }\n  }\n";
        // The first brace closes the pass that the body's header opened, the second the subshader
        // and the last the shader. A header with a different number of open braces would break
        // this count.
        text += "}\n}\nFallback Off\n}\n";
        return text;
    }

    // Returns one of the built texts by its index in kPeripheryShaderNames. The index is not
    // checked, so it must lie between 0 and kPeripheryShaderCount - 1.
    const std::string& Texts(int index)
    {
        // A function-local static is built once, on the first call, even when several threads
        // arrive together. Each entry takes its name from the name array, but its properties and
        // body are paired with that name by position only: swapping two names without their bodies
        // would give each the other's program.
        static const std::string kTexts[kPeripheryShaderCount] = {
            ShaderText(kPeripheryShaderNames[0], "  _FlareTexture (\"Flare\", 2D) = \"black\" {}\n", kFlare),
            ShaderText(kPeripheryShaderNames[1],
                "  _MainTex (\"Texture\", 2D) = \"white\" {}\n  _Decode_HDR (\"Decode\", Vector) = (-1,1,0,0)\n"
                "  _ConvertToLinearSpace (\"Linear\", Float) = 0\n  _StaticUV1 (\"Static UV1\", Float) = 0\n",
                kTextureUV),
            ShaderText(kPeripheryShaderNames[2], "  _Color (\"Color\", Color) = (1,1,1,1)\n  _StaticUV1 (\"Static UV1\", Float) = 0\n", kUVsAsPositions),
            ShaderText(kPeripheryShaderNames[3], "  _Color (\"Color\", Color) = (1,1,1,1)\n", kUnlitColor),
            ShaderText(kPeripheryShaderNames[4], kParticleProperties, kParticlesAlphaBlended),
            ShaderText(kPeripheryShaderNames[5], kParticleProperties, kParticlesAdditive),
        };
        return kTexts[index];
    }
}

// Compares names exactly, including case, and returns null for one that is not in the table. name
// itself must not be null. The pointer refers to a static string, so it stays valid until the
// program ends and the caller must not free it.
const char* GetPeripheryShaderText(const char* name)
{
    for (int i = 0; i < kPeripheryShaderCount; ++i)
        if (std::strcmp(name, kPeripheryShaderNames[i]) == 0)
            return Texts(i).c_str();
    return nullptr;
}

// Makes one shader for each name, in table order, and stops at the first failure. Shaders handled
// before that remain in mainData, in made and in the mapper, so a false result means a partly
// filled file and not an untouched one.
bool AddPeripheryShaders(SerializedFileWriter& mainData, ScriptMapper* mapper, std::vector<Shader*>& made)
{
    for (const char* name : kPeripheryShaderNames)
    {
        // dynamic_cast turns a null pointer into null, so the check below covers both a failed
        // production and an object of another class.
        Shader* shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal));
        if (shader == nullptr)
        {
            ErrorString("The default data has no periphery shaders: the shader class cannot be produced");
            return false;
        }
        // Recorded before anything else can fail, so the caller also gets hold of a shader that
        // does not parse or cannot be added.
        made.push_back(shader);
        shader->SetName(name);
        // The name comes from the table itself, so the lookup cannot return null here. Only a
        // shader that parses goes on to the file.
        if (!shader->SetScript(GetPeripheryShaderText(name)))
        {
            ErrorString(Format("The default data's shader %s does not parse", name));
            return false;
        }
        if (!mainData.AddObject(shader))
            return false;
        // The mapper is optional. A shader is entered under its name only after the file has
        // accepted it, so the mapper gets no entry for one that was turned down.
        if (mapper != nullptr)
            mapper->AddShader(PPtr<Shader>(shader), name);
    }
    return true;
}
