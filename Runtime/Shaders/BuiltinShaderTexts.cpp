/*
 * Holds shader source texts and finds them by resource name. FindBuiltinShaderText compares the
 * name with a fixed set and passes whatever it does not recognise to the deferred shader lookup.
 * Some texts are plain literals; the clear shader and the GUI shaders are assembled from pieces on
 * first request and kept in function-local statics, so their pointers stay valid afterwards. In
 * the texts written here, the GLES vertex and fragment code both stand in the "vp" subprogram,
 * split by VERTEX and FRAGMENT, while "fp" carries just a header; Metal has a separate source for
 * each stage.
 */
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/DeferredShaderTexts.h"

#include <cstring>
#include <string>

#include "Runtime/Shaders/CollectShadowsShaderText.h"

namespace
{
    // Magenta wherever an unusable shader would have drawn.
    const char kErrorShader[] =
        "Shader \"Hidden/InternalErrorShader\" {\n"
        "SubShader {\n"
        "  Pass {\n"
        "    Program \"vp\" {\n"
        "      SubProgram \"gles \" { Bind \"vertex\" Vertex Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n#endif\n\" }\n"
        "      SubProgram \"gles3 \" { Bind \"vertex\" Vertex Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nout vec4 color;\n"
        "void main() { color = vec4(1.0, 0.0, 1.0, 1.0); }\n#endif\n\" }\n"
        "      SubProgram \"metal \" { Bind \"vertex\" ATTR0 ConstBuffer \"$Globals\" 64 Matrix 0 [glstate_matrix_mvp] BindCB \"$Globals\" 0\n"
        "\"metal_vs\n#include <metal_stdlib>\nusing namespace metal;\n"
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; };\n"
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; };\n"
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;\n  return _mtl_o;\n}\n\" }\n"
        "    }\n"
        "    Program \"fp\" {\n"
        "      SubProgram \"gles \" { \"!!GLES\" }\n"
        "      SubProgram \"gles3 \" { \"!!GLES3\" }\n"
        "      SubProgram \"metal \" {\n"
        "\"metal_fs\n#include <metal_stdlib>\nusing namespace metal;\n"
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain()\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o._glesFragData_0 = half4(1.0, 0.0, 1.0, 1.0);\n  return _mtl_o;\n}\n\" }\n"
        "    }\n"
        "  }\n"
        "}\n"
        "Fallback Off\n"
        "}\n";

    // Copies "_MainTex" over the target: the image filters' copies (a camera drawing into an
    // intermediate target, as the deferred paths do, reaches the screen through it).
    const char kBlitCopyShader[] =
        "Shader \"Hidden/BlitCopy\" {\n"
        "Properties { _MainTex (\"\", 2D) = \"white\" {} }\n"
        "SubShader { Pass { ZTest Always ZWrite Off Cull Off\n"
        "  Program \"vp\" {\n"
        "    SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
        "varying highp vec2 xlv_TEXCOORD0;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\nprecision mediump float;\nuniform sampler2D _MainTex;\nvarying highp vec2 xlv_TEXCOORD0;\n"
        "void main() { gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0); }\n#endif\n\" }\n"
        "    SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_TEXCOORD0;\nuniform mat4 glstate_matrix_mvp;\n"
        "out highp vec2 xlv_TEXCOORD0;\nvoid main() { gl_Position = glstate_matrix_mvp * in_POSITION0; xlv_TEXCOORD0 = in_TEXCOORD0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform sampler2D _MainTex;\nin highp vec2 xlv_TEXCOORD0;\nout vec4 color;\n"
        "void main() { color = texture(_MainTex, xlv_TEXCOORD0); }\n#endif\n\" }\n"
        "  }\n"
        "  Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" } }\n"
        "} }\n"
        "Fallback Off\n"
        "}\n";

    // Clears by drawing a quad at the far plane in the caller's projection, in the quad's vertex
    // colour; pass n clears colour with bit 1, depth with bit 2 and stencil (to 0) with bit 4 of n,
    // so a clear's flags pick their pass.
    const char kClearShaderHead[] =
        "Shader \"Hidden/InternalClear\" {\n"
        "SubShader {\n"
        "  ZTest Always Cull Off\n";
    // The head leaves two braces open, Shader and SubShader, and this closes both, with the
    // Fallback line between them. Whatever ClearShaderText puts between head and tail must be
    // complete passes with balanced braces. The state set in the head applies to all of them: the
    // quad passes the depth test whatever depth is already stored, and is drawn from either side.
    const char kClearShaderTail[] =
        "}\n"
        "Fallback Off\n"
        "}\n";

    // The same programs go into each clear pass; the passes differ in render state alone. The
    // fragment stage hands the vertex colour through, and a pass with colour writes off simply
    // discards it. In the Metal version the binding line and the source must agree: ATTR0 and
    // ATTR1 are attribute(0) and attribute(1), and the 64 bytes of "$Globals" are the one float4x4
    // in the uniform struct. Adding an attribute or a uniform means changing both places.
    const char kClearPrograms[] =
        "    Program \"vp\" {\n"
        "      SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"color\" Color Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nuniform mat4 glstate_matrix_mvp;\n"
        "varying lowp vec4 xlv_COLOR;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_COLOR = _glesColor; }\n#endif\n"
        "#ifdef FRAGMENT\nvarying lowp vec4 xlv_COLOR;\nvoid main() { gl_FragColor = xlv_COLOR; }\n#endif\n\" }\n"
        "      SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"color\" Color Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_COLOR0;\nuniform mat4 glstate_matrix_mvp;\n"
        "out lowp vec4 xlv_COLOR;\nvoid main() { gl_Position = glstate_matrix_mvp * in_POSITION0; xlv_COLOR = in_COLOR0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nin lowp vec4 xlv_COLOR;\nout vec4 color;\n"
        "void main() { color = xlv_COLOR; }\n#endif\n\" }\n"
        "      SubProgram \"metal \" { Bind \"vertex\" ATTR0 Bind \"color\" ATTR1 ConstBuffer \"$Globals\" 64 Matrix 0 [glstate_matrix_mvp] BindCB \"$Globals\" 0\n"
        "\"metal_vs\n#include <metal_stdlib>\nusing namespace metal;\n"
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float4 _glesColor [[attribute(1)]]; };\n"
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; half4 xlv_COLOR; };\n"
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;\n"
        "  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);\n  return _mtl_o;\n}\n\" }\n"
        "    }\n"
        "    Program \"fp\" {\n"
        "      SubProgram \"gles \" { \"!!GLES\" }\n"
        "      SubProgram \"gles3 \" { \"!!GLES3\" }\n"
        "      SubProgram \"metal \" {\n"
        "\"metal_fs\n#include <metal_stdlib>\nusing namespace metal;\n"
        "struct xlatMtlShaderInput { half4 xlv_COLOR; };\n"
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;\n  return _mtl_o;\n}\n\" }\n"
        "    }\n";

    // Text: the vertex colour with its alpha scaled by the glyph coverage of the font's alpha
    // texture, blended over what is drawn, both faces, without writing depth.
    const char kFontShader[] =
        "Shader \"GUI/Text Shader\" {\n"
        "Properties { _MainTex (\"Font Texture\", 2D) = \"white\" {} }\n"
        "SubShader {\n"
        "  Tags { \"Queue\"=\"Transparent\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Transparent\" }\n"
        "  Cull Off ZWrite Off\n"
        "  Blend SrcAlpha OneMinusSrcAlpha\n"
        "  Pass {\n"
        "    Program \"vp\" {\n"
        "      SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"color\" Color Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nattribute vec4 _glesMultiTexCoord0;\n"
        "uniform mat4 glstate_matrix_mvp;\nvarying lowp vec4 color;\nvarying highp vec2 uv;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesColor; uv = _glesMultiTexCoord0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nvarying lowp vec4 color;\nvarying highp vec2 uv;\n"
        "void main() { gl_FragColor = vec4(color.rgb, color.a * texture2D(_MainTex, uv).a); }\n#endif\n\" }\n"
        "      SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"color\" Color Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_COLOR0;\nin vec4 in_TEXCOORD0;\n"
        "uniform mat4 glstate_matrix_mvp;\nout lowp vec4 color;\nout highp vec2 uv;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; color = in_COLOR0; uv = in_TEXCOORD0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform sampler2D _MainTex;\nin lowp vec4 color;\nin highp vec2 uv;\n"
        "out vec4 fragment;\nvoid main() { fragment = vec4(color.rgb, color.a * texture(_MainTex, uv).a); }\n#endif\n\" }\n"
        "    }\n"
        "    Program \"fp\" {\n"
        "      SubProgram \"gles \" { SetTexture 0 [_MainTex] 2D 0 \"!!GLES\" }\n"
        "      SubProgram \"gles3 \" { SetTexture 0 [_MainTex] 2D 0 \"!!GLES3\" }\n"
        "    }\n"
        "  }\n"
        "}\n"
        "Fallback Off\n"
        "}\n";

    // The UI's default: "_MainTex" plus "_TextureSampleAdd" (white for alpha-only textures) times
    // the vertex colour, blended over what is drawn, both faces, no depth writes, the depth test
    // the canvas hooks set globally. With "_UseClipRect" on, fragments outside "_ClipRect" (x min,
    // y min, x max, y max in root canvas space, where the vertex positions are) are discarded. The
    // stencil and colour-mask state comes from seven material properties whose defaults draw
    // plainly; masks change them.
    const char kUIDefaultShader[] =
        "Shader \"UI/Default\" {\n"
        "Properties {\n"
        "  _MainTex (\"Sprite Texture\", 2D) = \"white\" {}\n"
        "  _MaskCompare (\"Stencil Comparison\", Float) = 8\n"
        "  _MaskRef (\"Stencil ID\", Float) = 0\n"
        "  _MaskOp (\"Stencil Operation\", Float) = 0\n"
        "  _MaskWriteBits (\"Stencil Write Mask\", Float) = 255\n"
        "  _MaskReadBits (\"Stencil Read Mask\", Float) = 255\n"
        "  _ColorWriteMask (\"Color Mask\", Float) = 15\n"
        "  _AlphaClipOn (\"Alpha Clip\", Float) = 0\n"
        "  _TextureSampleAdd (\"\", Vector) = (0,0,0,0)\n"
        "  _UseClipRect (\"\", Float) = 0\n"
        "  _ClipRect (\"\", Vector) = (-32767,-32767,32767,32767)\n"
        "}\n"
        "SubShader {\n"
        "  Tags { \"Queue\"=\"Transparent\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Transparent\" }\n"
        "  Stencil { Ref [_MaskRef] Comp [_MaskCompare] Pass [_MaskOp] ReadMask [_MaskReadBits] WriteMask [_MaskWriteBits] }\n"
        "  Cull Off ZWrite Off ZTest [orvix_GUIZTestMode]\n"
        "  Blend SrcAlpha OneMinusSrcAlpha\n"
        "  ColorMask [_ColorWriteMask]\n"
        "  Pass {\n"
        "    Program \"vp\" {\n"
        "      SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"color\" Color Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nattribute vec4 _glesMultiTexCoord0;\n"
        "uniform mat4 glstate_matrix_mvp;\nvarying lowp vec4 xlv_COLOR;\nvarying highp vec2 xlv_TEXCOORD0;\nvarying highp vec2 xlv_CANVAS;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_COLOR = _glesColor; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;"
        " xlv_CANVAS = _glesVertex.xy; }\n#endif\n"
        "#ifdef FRAGMENT\nprecision mediump float;\nuniform sampler2D _MainTex;\nuniform lowp vec4 _TextureSampleAdd;\nuniform highp float _UseClipRect;\n"
        "uniform highp vec4 _ClipRect;\nuniform highp float _AlphaClipOn;\n"
        "varying lowp vec4 xlv_COLOR;\nvarying highp vec2 xlv_TEXCOORD0;\nvarying highp vec2 xlv_CANVAS;\n"
        "void main() {\n  lowp vec4 c = (texture2D(_MainTex, xlv_TEXCOORD0) + _TextureSampleAdd) * xlv_COLOR;\n"
        "  if (_UseClipRect > 0.5 && (xlv_CANVAS.x < _ClipRect.x || xlv_CANVAS.y < _ClipRect.y || xlv_CANVAS.x >= _ClipRect.z"
        " || xlv_CANVAS.y >= _ClipRect.w)) discard;\n"
        "  if (_AlphaClipOn > 0.5 && c.a < 0.001) discard;\n  gl_FragColor = c;\n}\n#endif\n\" }\n"
        "      SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"color\" Color Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_COLOR0;\nin vec4 in_TEXCOORD0;\n"
        "uniform mat4 glstate_matrix_mvp;\nout lowp vec4 xlv_COLOR;\nout highp vec2 xlv_TEXCOORD0;\nout highp vec2 xlv_CANVAS;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; xlv_COLOR = in_COLOR0; xlv_TEXCOORD0 = in_TEXCOORD0.xy;"
        " xlv_CANVAS = in_POSITION0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform sampler2D _MainTex;\nuniform lowp vec4 _TextureSampleAdd;\n"
        "uniform highp float _UseClipRect;\nuniform highp vec4 _ClipRect;\nuniform highp float _AlphaClipOn;\n"
        "in lowp vec4 xlv_COLOR;\nin highp vec2 xlv_TEXCOORD0;\nin highp vec2 xlv_CANVAS;\nout vec4 fragment;\n"
        "void main() {\n  lowp vec4 c = (texture(_MainTex, xlv_TEXCOORD0) + _TextureSampleAdd) * xlv_COLOR;\n"
        "  if (_UseClipRect > 0.5 && (xlv_CANVAS.x < _ClipRect.x || xlv_CANVAS.y < _ClipRect.y || xlv_CANVAS.x >= _ClipRect.z"
        " || xlv_CANVAS.y >= _ClipRect.w)) discard;\n"
        "  if (_AlphaClipOn > 0.5 && c.a < 0.001) discard;\n  fragment = c;\n}\n#endif\n\" }\n"
        "      SubProgram \"metal \" { Bind \"vertex\" ATTR0 Bind \"color\" ATTR1 Bind \"texcoord\" ATTR2 ConstBuffer \"$Globals\" 64"
        " Matrix 0 [glstate_matrix_mvp] BindCB \"$Globals\" 0\n"
        "\"metal_vs\n#include <metal_stdlib>\nusing namespace metal;\n"
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float4 _glesColor [[attribute(1)]]; float4 _glesMultiTexCoord0 [[attribute(2)]]; };\n"
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; half4 xlv_COLOR; float2 xlv_TEXCOORD0; float2 xlv_CANVAS; };\n"
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;\n"
        "  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);\n  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;\n"
        "  _mtl_o.xlv_CANVAS = _mtl_i._glesVertex.xy;\n  return _mtl_o;\n}\n\" }\n"
        "    }\n"
        "    Program \"fp\" {\n"
        "      SubProgram \"gles \" { SetTexture 0 [_MainTex] 2D 0 \"!!GLES\" }\n"
        "      SubProgram \"gles3 \" { SetTexture 0 [_MainTex] 2D 0 \"!!GLES3\" }\n"
        "      SubProgram \"metal \" { ConstBuffer \"$Globals\" 48 Vector 0 [_TextureSampleAdd] Vector 16 [_ClipRect] Float 32 [_UseClipRect]"
        " Float 36 [_AlphaClipOn] BindCB \"$Globals\" 0 SetTexture 0 [_MainTex] 2D 0\n"
        "\"metal_fs\n#include <metal_stdlib>\nusing namespace metal;\n"
        "struct xlatMtlShaderInput { half4 xlv_COLOR; float2 xlv_TEXCOORD0; float2 xlv_CANVAS; };\n"
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "struct xlatMtlShaderUniform { float4 _TextureSampleAdd; float4 _ClipRect; float _UseClipRect; float _AlphaClipOn; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]],\n"
        "  texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])\n"
        "{\n  xlatMtlShaderOutput _mtl_o;\n"
        "  half4 c = (_MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0) + half4(_mtl_u._TextureSampleAdd)) * _mtl_i.xlv_COLOR;\n"
        "  if (_mtl_u._UseClipRect > 0.5 && (_mtl_i.xlv_CANVAS.x < _mtl_u._ClipRect.x || _mtl_i.xlv_CANVAS.y < _mtl_u._ClipRect.y"
        " || _mtl_i.xlv_CANVAS.x >= _mtl_u._ClipRect.z || _mtl_i.xlv_CANVAS.y >= _mtl_u._ClipRect.w)) discard_fragment();\n"
        "  if (_mtl_u._AlphaClipOn > 0.5 && c.w < 0.001) discard_fragment();\n"
        "  _mtl_o._glesFragData_0 = c;\n  return _mtl_o;\n}\n\" }\n"
        "    }\n"
        "  }\n"
        "}\n"
        "Fallback Off\n"
        "}\n";
    // The GUI shaders share one shape: position, vertex colour and one UV; drawn over everything,
    // both faces, blended, without depth. The GLES 2 and GLES 3 programs differ only in their heads.
    std::string GUIShaderText(const char* name, const char* properties, const char* vertexBody, const char* fragmentBody,
        const char* uniforms)
    {
        // The bodies are written once and work in both GLES versions because each head first
        // copies its inputs to the common names position, vertexColor and texcoord. A vertex body
        // has to set gl_Position, color, uv and clipUV. The uniforms text goes into both stages,
        // and as the vertex stage already declares glstate_matrix_mvp, it must not declare that
        // again. Starting from a std::string makes each + append text; two bare literals cannot be
        // added.
        const std::string vertex2 = std::string("attribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nattribute vec4 _glesMultiTexCoord0;\n") +
            "uniform mat4 glstate_matrix_mvp;\n" + uniforms + "varying lowp vec4 color;\nvarying highp vec2 uv;\nvarying highp vec2 clipUV;\n" +
            "void main() { vec4 position = _glesVertex; vec4 vertexColor = _glesColor; vec4 texcoord = _glesMultiTexCoord0;\n" + vertexBody +
            "}\n";
        // The precision line comes before the uniforms because GLSL ES gives floats no default
        // precision in fragment shaders. A fragment body samples through TEX, which is texture2D
        // here and texture in the GLES 3 version, and has to assign all of result, since the
        // closing line copies it to the output. The names color, uv, clipUV and result are taken,
        // so uniforms must not use them.
        const std::string fragment2 = std::string("precision mediump float;\n") + uniforms +
            "varying lowp vec4 color;\nvarying highp vec2 uv;\nvarying highp vec2 clipUV;\n#define TEX texture2D\n"
            "void main() { vec4 result;\n" + fragmentBody + "gl_FragColor = result; }\n";
        // GLSL ES 3.00 requires the version line before any other code, so the string opens with
        // it and the uniforms follow. Attributes and varyings are in and out variables here; apart
        // from that and the input names, the stage equals the GLES 2 one and receives the same
        // vertexBody.
        const std::string vertex3 = std::string("#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_COLOR0;\nin vec4 in_TEXCOORD0;\n") +
            "uniform mat4 glstate_matrix_mvp;\n" + uniforms + "out lowp vec4 color;\nout highp vec2 uv;\nout highp vec2 clipUV;\n" +
            "void main() { vec4 position = in_POSITION0; vec4 vertexColor = in_COLOR0; vec4 texcoord = in_TEXCOORD0;\n" + vertexBody + "}\n";
        // GLSL ES 3.00 has no gl_FragColor, so the stage declares its own output. This makes
        // fragment one more name that the uniforms must not use.
        const std::string fragment3 = std::string("#version 300 es\nprecision mediump float;\n") + uniforms +
            "in lowp vec4 color;\nin highp vec2 uv;\nin highp vec2 clipUV;\nout vec4 fragment;\n#define TEX texture\n"
            "void main() { vec4 result;\n" + fragmentBody + "fragment = result; }\n";
        // Shared by both GLES subprograms. The three vertex channels and the matrix are bound for
        // each GUI shader, so a body can rely on them without asking.
        const char* bind = "Bind \"vertex\" Vertex Bind \"color\" Color Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]";
        // The pieces are pasted in unescaped. Program source stands between double quotes in the
        // shader text, so bodies and uniforms must not contain one, while the quotes in properties
        // are part of the shader's syntax. With the depth test always passing and no depth
        // written, draw order alone decides what is on top. The blend weighs by source alpha: at
        // 0.25, a quarter of the new colour is added to three quarters of the old.
        return std::string("Shader \"") + name + "\" {\n" + "Properties { " + properties + " }\n" +
            "SubShader {\n"
            "  Tags { \"Queue\"=\"Transparent\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Transparent\" }\n"
            "  Cull Off ZWrite Off ZTest Always\n"
            "  Blend SrcAlpha OneMinusSrcAlpha\n"
            "  Pass {\n"
            "    Program \"vp\" {\n"
            "      SubProgram \"gles \" { " + bind + "\n\"!!GLES\n#ifdef VERTEX\n" + vertex2 + "#endif\n#ifdef FRAGMENT\n" + fragment2 +
            "#endif\n\" }\n"
            "      SubProgram \"gles3 \" { " + bind + "\n\"!!GLES3\n#ifdef VERTEX\n" + vertex3 + "#endif\n#ifdef FRAGMENT\n" + fragment3 +
            "#endif\n\" }\n"
            "    }\n"
            "    Program \"fp\" {\n"
            "      SubProgram \"gles \" { \"!!GLES\" }\n"
            "      SubProgram \"gles3 \" { \"!!GLES3\" }\n"
            "    }\n"
            "  }\n"
            "}\n"
            "Fallback Off\n"
            "}\n";
    }

    // These go into the vertex and the fragment stage alike. GLSL ES wants a uniform that both
    // stages declare to have the same precision, and the default for floats differs between the
    // stages, so the vectors and the matrix spell theirs out. _MainTex_ST holds scale in xy and
    // offset in zw: with (2, 2, 0.5, 0), the texture coordinate (0.25, 0.5) becomes (1, 1) in the
    // vertex body below.
    const char kGUIClipUniforms[] =
        "uniform sampler2D _MainTex;\nuniform highp vec4 _MainTex_ST;\nuniform lowp vec4 _Color;\n"
        "uniform sampler2D _GUIClipTexture;\nuniform highp mat4 _GUIClipTextureMatrix;\n";
    // The clip mask is sampled where the clip texture matrix maps the GUI position: 1 inside the
    // current clip rect, 0 outside it.
    const char kGUIClipVertex[] =
        "  gl_Position = glstate_matrix_mvp * position;\n"
        "  color = vertexColor;\n"
        "  uv = texcoord.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n"
        "  clipUV = (_GUIClipTextureMatrix * vec4(position.xyz, 1.0)).xy;\n";

    // Images and backgrounds: texture times colour times vertex colour, cut by the mask.
    const std::string& GUITextureClipShaderText()
    {
        // The arguments are name, properties, vertex body, fragment body, uniforms. They all have
        // the same type, so swapping two still compiles and yields a broken shader. The mask
        // multiplies alpha alone: texture 1, _Color 0.5 and vertex colour 0.5 give 0.25 inside the
        // clip rect and 0 outside, and with this blend an alpha of 0 leaves the target unchanged.
        static const std::string text = GUIShaderText("Hidden/Internal-GUITextureClip",
            "_MainTex (\"Texture\", 2D) = \"white\" {} _Color (\"Color\", Color) = (1,1,1,1)", kGUIClipVertex,
            "  result = TEX(_MainTex, uv) * _Color * color;\n  result.a *= TEX(_GUIClipTexture, clipUV).a;\n", kGUIClipUniforms);
        // Returned by reference to the static, because the caller keeps c_str() of it; a copy
        // would die at the end of that statement and leave the pointer dangling.
        return text;
    }

    // Text: the font texture's alpha is the glyph coverage, cut by the mask.
    const std::string& GUITextureClipTextShaderText()
    {
        // The colour comes from _Color and the vertex colour; the font texture's own rgb is
        // ignored. A tint alpha of 0.8 at an edge with coverage 0.5 gives 0.4 inside the clip
        // rect.
        static const std::string text = GUIShaderText("Hidden/Internal-GUITextureClipText",
            "_MainTex (\"Font Texture\", 2D) = \"white\" {} _Color (\"Color\", Color) = (1,1,1,1)", kGUIClipVertex,
            "  vec4 tint = _Color * color;\n"
            "  result = vec4(tint.rgb, tint.a * TEX(_MainTex, uv).a * TEX(_GUIClipTexture, clipUV).a);\n",
            kGUIClipUniforms);
        return text;
    }

    // The legacy GUI textures: texture times vertex colour times 2, so the elements' default colour
    // (0.5, 0.5, 0.5, 0.5) shows the texture as it is.
    const std::string& GUITextureShaderText()
    {
        // Needs neither _Color nor the clip mask, so it passes its own shorter uniforms. clipUV
        // still gets a constant because the shared heads declare it, though this fragment body
        // never reads it. The factor 2 applies to alpha as well: a vertex alpha of 0.5 keeps the
        // texture's alpha and 0.25 halves it, while components above 0.5 brighten.
        static const std::string text = GUIShaderText("Hidden/Internal-GUITexture", "_MainTex (\"Texture\", 2D) = \"white\" {}",
            "  gl_Position = glstate_matrix_mvp * position;\n"
            "  color = vertexColor;\n"
            "  uv = texcoord.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n"
            "  clipUV = vec2(0.0);\n",
            "  result = TEX(_MainTex, uv) * color * 2.0;\n", "uniform sampler2D _MainTex;\nuniform highp vec4 _MainTex_ST;\n");
        return text;
    }

    // Assembles the text on the first call; later calls return the same string. The lambda lets
    // the static be const although it takes a loop to build.
    const std::string& ClearShaderText()
    {
        static const std::string text = [] {
            std::string result = kClearShaderHead;
            // The loop counter is both the pass's position in the shader and its set of flags, so
            // passes must be added in this order with none left out. Pass 5 is 1 + 4: depth writes
            // off, all colour channels on, stencil zeroed. Pass 0 writes nothing but holds its
            // place, so that the others keep their numbers.
            for (int pass = 0; pass < 8; ++pass)
            {
                result += "  Pass { ZWrite ";
                // The depth written is that of the quad itself, so the clear value follows from
                // where the caller places it.
                result += (pass & 2) != 0 ? "On" : "Off";
                result += " ColorMask ";
                // A mask of 0 switches off all four channels, which leaves the colour as it was in
                // the even passes.
                result += (pass & 1) != 0 ? "RGBA" : "0";
                result += "\n";
                // Always with Zero resets the stencil at each covered pixel. The depth test cannot
                // fail here, so no other stencil operation comes into play. Passes without the bit
                // get no stencil block and leave the stencil alone.
                if ((pass & 4) != 0)
                    result += "    Stencil { Ref 0 Comp Always Pass Zero }\n";
                // Programs belong to a pass and not to the subshader, so the text is repeated
                // eight times.
                result += kClearPrograms;
                result += "  }\n";
            }
            result += kClearShaderTail;
            return result;
        }();
        return text;
    }
}

// The match is exact and case-sensitive and includes folder and extension, as in
// "UI/UI-Default.shader". A resource name is not the name the shader declares:
// "Internal-Clear.shader" holds "Hidden/InternalClear". The argument must not be null, since
// strcmp reads it at once. The texts returned from here belong to this code and must not be freed
// or changed by the caller.
const char* FindBuiltinShaderText(const char* resourceName)
{
    if (std::strcmp(resourceName, "Internal-ErrorShader.shader") == 0)
        return kErrorShader;
    // The first request builds the string; the pointer stays the same afterwards because the
    // string is never modified.
    if (std::strcmp(resourceName, "Internal-Clear.shader") == 0)
        return ClearShaderText().c_str();
    // This resource declares itself as "GUI/Text Shader", so a search by shader name needs that
    // name, not "Font".
    if (std::strcmp(resourceName, "Font.shader") == 0)
        return kFontShader;
    if (std::strcmp(resourceName, "Internal-PrePassCollectShadows.shader") == 0)
        return GetCollectShadowsShaderText();
    if (std::strcmp(resourceName, "Internal-BlitCopy.shader") == 0)
        return kBlitCopyShader;
    if (std::strcmp(resourceName, "UI/UI-Default.shader") == 0)
        return kUIDefaultShader;
    // The GUI texts are built independently of one another, each when its own name is first asked
    // for.
    if (std::strcmp(resourceName, "Internal-GUITextureClip.shader") == 0)
        return GUITextureClipShaderText().c_str();
    if (std::strcmp(resourceName, "Internal-GUITextureClipText.shader") == 0)
        return GUITextureClipTextShaderText().c_str();
    if (std::strcmp(resourceName, "Internal-GUITexture.shader") == 0)
        return GUITextureShaderText().c_str();
    // Comes last, so a name handled above never reaches the deferred table, and for any other name
    // its answer is the result of this function.
    return FindDeferredShaderText(resourceName);
}
