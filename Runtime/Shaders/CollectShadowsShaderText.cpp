/*
 * Builds the text of a shader that turns the camera depth texture and the shadow map into a
 * screen-space light value. The GLSL bodies are written once against macros such as IN, TEX and
 * SHADOW_TEX, which a header for each GLSL ES version defines. Program joins header, keyword
 * define, tap macro and bodies into one quoted text holding both stages. SubShader repeats that
 * for both versions, with and without split spheres, and GetCollectShadowsShaderText joins a
 * one-tap and a nine-tap sub-shader and keeps the result. A name changed in a body must change in
 * both headers too.
 */
#include "Runtime/Shaders/CollectShadowsShaderText.h"

#include <string>

namespace
{
    // The quad's normal is the camera-space ray to the far plane; the camera depth texture gives the
    // fraction of it, which puts the pixel back in world space. The cascade is chosen by the split
    // spheres (stable fit) or the split distances, and the native comparison sampler filters the
    // map; outside every cascade the pixel is lit.
    const char kVertex[] =
        "uniform highp mat4 glstate_matrix_mvp;\n"
        "OUT highp vec2 xlv_UV;\n"
        "OUT highp vec3 xlv_RAY;\n"
        "void main() {\n"
        "  gl_Position = glstate_matrix_mvp * IN_POSITION;\n"
        "  xlv_UV = IN_UV.xy;\n"
        "  xlv_RAY = IN_NORMAL;\n"
        "}\n";

    // The vector inside weights the four cascade matrices. For nested spheres the clamped
    // subtractions keep the first hit: (0, 1, 1, 1) becomes (0, 1, 0, 0). The coordinate is used
    // without dividing by w, so the shadow matrices must be affine. With no cascade hit coord is
    // zero and the sampled value is meaningless, which is why the last test replaces it by 1.
    // Otherwise mix maps full shadow to _LightShadowData.x: with 0.4 there, a half-lit result
    // gives 0.7.
    const char kFragment[] =
        "uniform highp sampler2D _CameraDepthTexture;\n"
        "uniform highp SHADOW_SAMPLER _ShadowMapTexture;\n"
        "uniform highp vec4 _ZBufferParams;\n"
        "uniform highp mat4 _CameraToWorld;\n"
        "uniform highp mat4 _World2Shadow;\n"
        "uniform highp mat4 _World2Shadow1;\n"
        "uniform highp mat4 _World2Shadow2;\n"
        "uniform highp mat4 _World2Shadow3;\n"
        "uniform highp vec4 _LightSplitsNear;\n"
        "uniform highp vec4 _LightSplitsFar;\n"
        "uniform highp vec4 orvix_ShadowSplitSpheres0;\n"
        "uniform highp vec4 orvix_ShadowSplitSpheres1;\n"
        "uniform highp vec4 orvix_ShadowSplitSpheres2;\n"
        "uniform highp vec4 orvix_ShadowSplitSpheres3;\n"
        "uniform highp vec4 orvix_ShadowSplitSqRadii;\n"
        "uniform highp vec4 _LightShadowData;\n"
        "uniform highp vec4 _ShadowOffsets0;\n"
        "uniform highp vec4 _ShadowOffsets3;\n"
        "IN highp vec2 xlv_UV;\n"
        "IN highp vec3 xlv_RAY;\n"
        "void main() {\n"
        "  highp float depth = TEX(_CameraDepthTexture, xlv_UV).r;\n"
        "  highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);\n"
        "  highp vec3 viewPos = xlv_RAY * linear01;\n"
        "  highp vec4 world = _CameraToWorld * vec4(viewPos, 1.0);\n"
        "#ifdef SHADOWS_SPLIT_SPHERES\n"
        "  highp vec3 d0 = world.xyz - orvix_ShadowSplitSpheres0.xyz;\n"
        "  highp vec3 d1 = world.xyz - orvix_ShadowSplitSpheres1.xyz;\n"
        "  highp vec3 d2 = world.xyz - orvix_ShadowSplitSpheres2.xyz;\n"
        "  highp vec3 d3 = world.xyz - orvix_ShadowSplitSpheres3.xyz;\n"
        "  highp vec4 inside = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), orvix_ShadowSplitSqRadii));\n"
        "  inside.yzw = clamp(inside.yzw - inside.xyz, 0.0, 1.0);\n"
        "  inside.zw = clamp(inside.zw - inside.yy, 0.0, 1.0);\n"
        "  inside.w = clamp(inside.w - inside.z, 0.0, 1.0);\n"
        "#else\n"
        "  highp vec4 z = vec4(viewPos.z);\n"
        "  highp vec4 inside = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));\n"
        "#endif\n"
        "  highp vec4 coord = (_World2Shadow * world) * inside.x + (_World2Shadow1 * world) * inside.y\n"
        "    + (_World2Shadow2 * world) * inside.z + (_World2Shadow3 * world) * inside.w;\n"
        "  highp float lit = SHADOW_TAPS;\n"
        "  lit = mix(_LightShadowData.x, 1.0, lit);\n"
        "  lit = dot(inside, vec4(1.0)) > 0.0 ? lit : 1.0;\n"
        "  FRAG = vec4(lit, lit, lit, 1.0);\n"
        "}\n";

    // One comparison, or nine spread over a texel either way for the filtered sub-shader.
    const char kHardTaps[] = "#define SHADOW_TAPS SHADOW_TEX(_ShadowMapTexture, coord.xyz)\n";
    // Each tap is compared first and the results are averaged, so six lit taps of nine give about
    // 0.67. Both macros read coord, a local of kFragment, and work only where it is in scope. The
    // second literal has no line end because the define continues in the third; a break there
    // would cut the macro short.
    const char kSoftTaps[] =
        "#define TAP(x, y) SHADOW_TEX(_ShadowMapTexture, vec3(coord.xy + vec2(x, y) * _ShadowOffsets3.xy * 2.0, coord.z))\n"
        "#define SHADOW_TAPS ((TAP(-1.0, -1.0) + TAP(0.0, -1.0) + TAP(1.0, -1.0) + TAP(-1.0, 0.0) + TAP(0.0, 0.0) + TAP(1.0, 0.0)"
        " + TAP(-1.0, 1.0) + TAP(0.0, 1.0) + TAP(1.0, 1.0)) / 9.0)\n";

    // Attributes keep their ES 1.00 keyword here, and OUT becomes varying, which must be declared
    // alike in both stages.
    const char kGles2Vertex[] =
        "#define OUT varying\n#define IN_POSITION _glesVertex\n#define IN_NORMAL _glesNormal\n#define IN_UV _glesMultiTexCoord0\n"
        "attribute vec4 _glesVertex;\nattribute vec3 _glesNormal;\nattribute vec4 _glesMultiTexCoord0;\n";
    // Without the shadow-sampler extension the map's depth is compared by hand (such a device draws
    // no screen-space shadows, but the text still compiles there).
    const char kGles2Fragment[] =
        "#ifdef GL_EXT_shadow_samplers\n#extension GL_EXT_shadow_samplers : enable\n#endif\nprecision highp float;\n"
        "#define IN varying\n#define TEX texture2D\n#define FRAG gl_FragColor\n"
        "#ifdef GL_EXT_shadow_samplers\n#define SHADOW_SAMPLER sampler2DShadow\n#define SHADOW_TEX shadow2DEXT\n"
        "#else\n#define SHADOW_SAMPLER sampler2D\n#define SHADOW_TEX(map, c) step((c).z, texture2D(map, (c).xy).r)\n#endif\n";
    // ES 3.00 has no attribute or varying, so inputs are declared with in and outputs with out.
    const char kGles3Vertex[] =
        "#define OUT out\n#define IN_POSITION in_POSITION0\n#define IN_NORMAL in_NORMAL0\n#define IN_UV in_TEXCOORD0\n"
        "in vec4 in_POSITION0;\nin vec3 in_NORMAL0;\nin vec4 in_TEXCOORD0;\n";
    // ES 3.00 has no gl_FragColor, hence the declared output. The sampler2DShadow type has no
    // default precision there, so the highp in kFragment's declaration is required.
    const char kGles3Fragment[] =
        "precision highp float;\n#define IN in\n#define TEX texture\n#define FRAG color\nout vec4 color;\n"
        "#define SHADOW_SAMPLER sampler2DShadow\n#define SHADOW_TEX texture\n";

    std::string Program(bool gles3, const char* keywordDefine, const char* taps)
    {
        // ES 3.00 wants the version directive ahead of a stage's other source, so it is added
        // before the keyword define and the header, and again for the fragment stage. The quote
        // opened here is closed by the last append; the GLSL between must contain no double quote.
        std::string text = gles3 ? "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\n" : "\"!!GLES\n#ifdef VERTEX\n";
        text += keywordDefine;
        text += gles3 ? kGles3Vertex : kGles2Vertex;
        text += kVertex;
        text += gles3 ? "#endif\n#ifdef FRAGMENT\n#version 300 es\n" : "#endif\n#ifdef FRAGMENT\n";
        text += gles3 ? kGles3Fragment : kGles2Fragment;
        text += keywordDefine;
        // Must come before kFragment, which expands SHADOW_TAPS.
        text += taps;
        text += kFragment;
        text += "#endif\n\"";
        return text;
    }

    std::string SubShader(const char* tags, const char* taps)
    {
        std::string out = "SubShader {\n";
        out += tags;
        // The pass neither tests nor writes depth, and the quad is drawn whichever way it winds.
        out += "  Pass {\n    ZTest Always Cull Off ZWrite Off\n    Program \"vp\" {\n";
        // Gives four sub-programs: each GLSL version without and then with SHADOWS_SPLIT_SPHERES.
        // The keyword in the header and the define in the source come from the same flag and must
        // stay in step, or a variant would run the other cascade test.
        for (int api = 0; api < 2; ++api)
            for (int spheres = 0; spheres < 2; ++spheres)
            {
                out += api == 0 ? "      SubProgram \"gles \" { Keywords {" : "      SubProgram \"gles3 \" { Keywords {";
                out += spheres != 0 ? " \"SHADOWS_SPLIT_SPHERES\" }\n" : " }\n";
                out += Program(api == 1, spheres != 0 ? "#define SHADOWS_SPLIT_SPHERES 1\n" : "", taps);
                out += " }\n";
            }
        // These entries carry only the version marker, since the vertex entry's text already holds
        // the fragment stage. The loops mirror those above so that each vertex variant has a
        // fragment entry with the same keywords.
        out += "    }\n    Program \"fp\" {\n";
        for (int api = 0; api < 2; ++api)
            for (int spheres = 0; spheres < 2; ++spheres)
            {
                out += api == 0 ? "      SubProgram \"gles \" { Keywords {" : "      SubProgram \"gles3 \" { Keywords {";
                out += spheres != 0 ? " \"SHADOWS_SPLIT_SPHERES\" }" : " }";
                out += api == 0 ? " \"!!GLES\" }\n" : " \"!!GLES3\" }\n";
            }
        out += "    }\n  }\n}\n";
        return out;
    }
}

const char* GetCollectShadowsShaderText()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // and callers must not free it. The tag on the second sub-shader is what tells the nine-tap
    // variant from the one-tap one.
    static const std::string kText = "Shader \"Hidden/Internal-PrePassCollectShadows\" {\n"
        + SubShader("", kHardTaps) + SubShader("  Tags { \"ShadowmapFilter\"=\"PCF_5x5\" }\n", kSoftTaps) + "Fallback Off\n}\n";
    return kText.c_str();
}
