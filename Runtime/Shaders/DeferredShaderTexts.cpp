// The shader texts of the deferred paths: "Standard"'s G-buffer, prepass base and prepass final
// passes and its vertex-lit sub-shader, the light stages' shaders (deferred shading, deferred
// reflections, light prepass) and the depth-normals combine.
//
// The G-buffer: 0 albedo with the metallic value in alpha (lights and ambient take albedo x (1 -
// metallic), reflections albedo x metallic, as the forward base pass mixes them), 1 the pixel's
// view depth over the far plane in 24 bits (this Standard has no specular colour to keep there),
// 2 the world normal, 3 the light buffer. Without HDR the light
// buffer holds exp2(-light): lights multiply into it and the final pass takes -log2 back.
#include "Runtime/Shaders/DeferredShaderTexts.h"

#include <cstring>
#include <string>

#include "Runtime/Shaders/StandardLightmapText.h"

// Assembles shader source as strings and hands it out as ShaderLab text. Programs is the hub: for
// a list of keyword sets it joins a vertex and a fragment body to the head of the target API,
// whose macros (IN, OUT, TEX, SHADOW_TEX and so on) let one body compile as GLSL ES 2.0 or 3.0.
// Four whole shaders are built on first request in function statics and found by resource name
// through FindDeferredShaderText. The two Standard functions return pieces for a larger shader and
// build them on each call. Bodies are joined by plain concatenation, so declarations must precede
// the text that uses them.
const char kShadowSamplerGles2Head[] =
    "#ifdef GL_EXT_shadow_samplers\n#extension GL_EXT_shadow_samplers : enable\n#define SHADOW_SAMPLER sampler2DShadow\n#define SHADOW_TEX shadow2DEXT\n"
    "#else\n#define SHADOW_SAMPLER sampler2D\n#define SHADOW_TEX(map, c) step((c).z, texture2D(map, (c).xy).r)\n#endif\n";
// In ES 3.0 texture() on a shadow sampler does the depth comparison itself and returns a float, so
// SpotShadow reads the same in both dialects. Where ES 2.0 lacks the extension, step(z, stored)
// answers the same question: z 0.4 against a stored 0.6 gives 1, lit.
const char kShadowSamplerGles3Head[] = "#define SHADOW_SAMPLER sampler2DShadow\n#define SHADOW_TEX texture\n";
// Both functions return 1 for lit and _LightShadowData.x for fully shadowed. With x at 0.3, a
// half-lit comparison of 0.5 gives 0.65. The cube map stores distance packed in base 255 across
// four channels, and the 0.97 draws the receiver nearer so that a surface does not shadow itself:
// distance 5 with w 0.1 becomes 0.485, lit against a stored 0.5. The two blocks declare the same
// sampler name with different types, so a variant may define SHADOWS_DEPTH or SHADOWS_CUBE but not
// both.
const char kLocalShadowReceiverText[] =
    "#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)\n"
    "uniform highp vec4 _LightShadowData;\n"
    "#endif\n"
    "#ifdef SHADOWS_DEPTH\n"
    "uniform highp SHADOW_SAMPLER _ShadowMapTexture;\n"
    "mediump float SpotShadow(highp vec4 shadowPos) {\n"
    "  return mix(_LightShadowData.x, 1.0, SHADOW_TEX(_ShadowMapTexture, shadowPos.xyz / shadowPos.w));\n"
    "}\n"
    "#endif\n"
    "#ifdef SHADOWS_CUBE\n"
    "uniform highp samplerCube _ShadowMapTexture;\n"
    "uniform highp vec4 _LightPositionRange;\n"
    "mediump float PointShadow(highp vec3 world) {\n"
    "  highp vec3 fromLight = world - _LightPositionRange.xyz;\n"
    "  highp vec4 enc = TEXCUBE(_ShadowMapTexture, fromLight);\n"
    "  highp float stored = dot(enc, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));\n"
    "  return length(fromLight) * _LightPositionRange.w * 0.97 < stored ? 1.0 : _LightShadowData.x;\n"
    "}\n"
    "#endif\n";

namespace
{
    // This head and its ES 2.0 counterpart must offer the same IN_ macros and OUT, because
    // Programs puts the same vertex body after either one.
    const char kGles3VertexHead[] =
        "#version 300 es\n#define IN_POSITION in_POSITION0\n#define IN_NORMAL in_NORMAL0\n#define IN_UV in_TEXCOORD0\n"
        "#define IN_UV1 in_TEXCOORD1\nin vec4 in_POSITION0;\nin vec3 in_NORMAL0;\nin vec4 in_TEXCOORD0;\nin vec4 in_TEXCOORD1;\n#define OUT out\n";
    // Fragment shaders have no default float precision, so the head must set one. Choosing highp
    // also matches the vertex default, which a uniform declared in both stages, such as
    // _WorldSpaceCameraPos in the prepass final pass, needs in order to link. The string is built
    // during static initialisation, so the text functions must not be called from another file's
    // static initialiser.
    const std::string kGles3FragmentHead =
        std::string("#version 300 es\nprecision highp float;\n#define IN in\n#define TEX texture\n#define TEXCUBE texture\n") + kShadowSamplerGles3Head;
    const char kGles2VertexHead[] =
        "#define IN_POSITION _glesVertex\n#define IN_NORMAL _glesNormal\n#define IN_UV _glesMultiTexCoord0\n"
        "#define IN_UV1 _glesMultiTexCoord1\nattribute vec4 _glesVertex;\nattribute vec3 _glesNormal;\nattribute vec4 _glesMultiTexCoord0;\n"
        "attribute vec4 _glesMultiTexCoord1;\n#define OUT varying\n";
    // The shadow sampler text goes first because GLSL requires #extension lines to come before any
    // ordinary code, and the precision statement already counts as such.
    const std::string kGles2FragmentHead =
        std::string(kShadowSamplerGles2Head) + "precision highp float;\n#define IN varying\n#define TEX texture2D\n#define TEXCUBE textureCube\n";

    // Turns a keyword set into preprocessor lines: "LIGHTMAP_ON ORVIX_HDR_ON" becomes two #define
    // lines with the value 1. Null counts as the empty set, and empty words from doubled or
    // trailing spaces are skipped, since a #define without a name would not compile.
    std::string Defines(const char* keywords)
    {
        std::string out;
        std::string words = keywords != nullptr ? keywords : "";
        size_t at = 0;
        while (at < words.size())
        {
            const size_t end = words.find(' ', at);
            const std::string word = words.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!word.empty())
                out += "#define " + word + " 1\n";
            // The last word has to leave the loop here: npos + 1 wraps to 0, which would start the
            // scan over and never finish.
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        return out;
    }

    // Writes the same words as a ShaderLab list, such as Keywords { "SPOT" "SHADOWS_DEPTH" }; the
    // empty set gives an empty list. The splitting must stay in step with Defines, or a variant
    // would be listed under keywords that its source was not compiled with.
    std::string KeywordList(const char* keywords)
    {
        std::string out = " Keywords {";
        std::string words = keywords != nullptr ? keywords : "";
        size_t at = 0;
        while (at < words.size())
        {
            const size_t end = words.find(' ', at);
            const std::string word = words.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!word.empty())
                out += " \"" + word + "\"";
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        return out + " }";
    }

    // One pass's programs: each keyword set (space separated, "" for none) for the API levels asked.
    // The GLES 3 fragment writes its outputs itself; the GLES 2 one writes gl_FragColor.
    // Metal, where given, gets the one program pair it is handed for every variant.
    std::string Programs(const char* const* variants, int variantCount, const char* vertex, const char* fragment3, const char* fragment2,
        const char* metalVertex = nullptr, const char* metalFragment = nullptr)
    {
        // The two blocks grow side by side, with one entry per variant and API in each. Both GLSL
        // stages travel in the vp entry, separated by the VERTEX and FRAGMENT conditionals; the fp
        // entry carries just the API tag under the same keywords.
        std::string vp = "    Program \"vp\" {\n";
        std::string fp = "    Program \"fp\" {\n";
        for (int v = 0; v < variantCount; ++v)
        {
            const std::string defines = Defines(variants[v]);
            const std::string keywords = KeywordList(variants[v]);
            // The order within a stage matters: the head first because it holds the #version line,
            // then the defines, then the body whose #ifdefs test them. A body must end in a
            // newline, or the #endif that follows would land on its last line and not be seen as a
            // directive. It must not contain a double quote either, because the whole source sits
            // inside a quoted ShaderLab string.
            vp += "      SubProgram \"gles3 \" {" + keywords + "\n\"!!GLES3\n#ifdef VERTEX\n" + kGles3VertexHead + defines + vertex + "#endif\n#ifdef FRAGMENT\n"
                + kGles3FragmentHead + defines + fragment3 + "#endif\n\" }\n";
            fp += "      SubProgram \"gles3 \" {" + keywords + " \"!!GLES3\" }\n";
            // A null fragment2 leaves out the ES 2.0 entries altogether. The deferred passes use
            // this, as their fragments declare their own outputs, which ES 2.0 has no syntax for.
            if (fragment2 != nullptr)
            {
                vp += "      SubProgram \"gles \" {" + keywords + "\n\"!!GLES\n#ifdef VERTEX\n" + kGles2VertexHead + defines + vertex + "#endif\n#ifdef FRAGMENT\n"
                    + kGles2FragmentHead + defines + fragment2 + "#endif\n\" }\n";
                fp += "      SubProgram \"gles \" {" + keywords + " \"!!GLES\" }\n";
            }
        }
        // Added once after the loop and inserted as it stands, so the caller's text must already
        // be complete SubProgram entries. If either pointer is null neither is added, which keeps
        // the two blocks paired.
        if (metalVertex != nullptr && metalFragment != nullptr)
        {
            vp += metalVertex;
            fp += metalFragment;
        }
        return vp + "    }\n" + fp + "    }\n";
    }

    // Programs receives the length of these arrays as a separate number written at the call, 1, 2
    // or 4, so adding a keyword set here means changing those calls as well.
    const char* const kNoKeywords[] = { "" };
    const char* const kHDRVariants[] = { "", "ORVIX_HDR_ON" };
    const char* const kLightmapHDRVariants[] = { "", "ORVIX_HDR_ON", "LIGHTMAP_ON", "LIGHTMAP_ON ORVIX_HDR_ON" };

    // ---- Standard's deferred passes

    // A lightmapped object (LIGHTMAP_ON) takes its baked lightmap as ambient in place of the SH, as
    // the forward base pass does; the fragment's ObjectAmbient() answers either.
    const char kObjectVertexHead[] =
        "uniform mat4 glstate_matrix_mvp;\nuniform mat4 _Object2World;\nuniform mat4 _CameraToWorld;\n"
        "uniform vec4 _WorldSpaceCameraPos;\nuniform vec4 _ProjectionParams;\nuniform vec4 _MainTex_ST;\n"
        "uniform vec4 orvix_SHAr;\nuniform vec4 orvix_SHAg;\nuniform vec4 orvix_SHAb;\n"
        "uniform vec4 orvix_SHBr;\nuniform vec4 orvix_SHBg;\nuniform vec4 orvix_SHBb;\nuniform vec4 orvix_SHC;\n"
        "OUT highp vec2 xlv_TEXCOORD0;\nOUT mediump vec3 xlv_NORMAL;\nOUT highp float xlv_DEPTH;\nOUT lowp vec3 xlv_AMBIENT;\nOUT highp vec3 xlv_WORLDPOS;\n"
        "#ifdef LIGHTMAP_ON\nOUT highp vec2 xlv_LIGHTMAPUV;\n";
    // The opening #endif closes the LIGHTMAP_ON block begun at the end of kObjectVertexHead, which
    // makes the lightmap text placed between the two compile for lightmapped objects alone. Depth
    // is the distance along the camera's forward axis times 1 / far: 25 units ahead with a far
    // plane of 100 gives 0.25. The ambient sums the constant and linear terms (n1), four quadratic
    // products (n2) and the x² - y² term; the sum can dip below zero, hence the final max. The
    // 1e-8 keeps a zero normal from dividing by zero.
    const char kObjectVertexMain[] =
        "#endif\n"
        "void main() {\n"
        "  vec4 world = _Object2World * IN_POSITION;\n"
        "  xlv_WORLDPOS = world.xyz;\n"
        "  vec3 n = (_Object2World * vec4(IN_NORMAL, 0.0)).xyz;\n"
        "  n *= inversesqrt(max(dot(n, n), 1e-8));\n"
        "  xlv_NORMAL = n;\n"
        "  xlv_DEPTH = dot(world.xyz - _WorldSpaceCameraPos.xyz, _CameraToWorld[2].xyz) * _ProjectionParams.w;\n"
        "#ifdef LIGHTMAP_ON\n"
        "  xlv_LIGHTMAPUV = LightmapUV(IN_UV1);\n"
        "  xlv_AMBIENT = vec3(0.0);\n"
        "#else\n"
        "  vec4 n1 = vec4(n, 1.0);\n"
        "  vec3 ambient = vec3(dot(orvix_SHAr, n1), dot(orvix_SHAg, n1), dot(orvix_SHAb, n1));\n"
        "  vec4 n2 = n.xyzz * n.yzzx;\n"
        "  ambient += vec3(dot(orvix_SHBr, n2), dot(orvix_SHBg, n2), dot(orvix_SHBb, n2));\n"
        "  ambient += orvix_SHC.rgb * (n.x * n.x - n.y * n.y);\n"
        "  xlv_AMBIENT = max(ambient, vec3(0.0));\n"
        "#endif\n"
        "  xlv_TEXCOORD0 = IN_UV.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n"
        "  gl_Position = glstate_matrix_mvp * IN_POSITION;\n"
        "}\n";

    // The head, the lightmap functions and the main part join only in this order, because the
    // #ifdef opened in the first is closed in the last. The static keeps the text alive, so
    // StandardDeferredPassesText can hold its c_str() across three Programs calls.
    const std::string& ObjectVertex()
    {
        static const std::string text = std::string(kObjectVertexHead) + kStandardLightmapVertexText + kObjectVertexMain;
        return text;
    }

    // The object's ambient in the G-buffer and prepass-final fragments.
    const std::string& ObjectAmbientFragment()
    {
        // Putting the choice behind ObjectAmbient() spares the bodies that follow an #ifdef of
        // their own. The inputs must keep the names and types of ObjectVertex's outputs.
        // xlv_AMBIENT is declared in both cases, and the lightmapped vertex shader writes zero to
        // it.
        static const std::string text = std::string("IN lowp vec3 xlv_AMBIENT;\n#ifdef LIGHTMAP_ON\n") + kStandardLightmapFragmentText
            + "IN highp vec2 xlv_LIGHTMAPUV;\nmediump vec3 ObjectAmbient() { return BakedLightmap(xlv_LIGHTMAPUV); }\n"
              "#else\nmediump vec3 ObjectAmbient() { return xlv_AMBIENT; }\n#endif\n";
        return text;
    }

    // Depth is split over three 8-bit channels, each step taking off what the next channel holds.
    // Depth 0.5 gives fractions of 0.5, 0.5 and 0.5, stored as 0.498, 0.498 and 0.5; the light
    // stage's dot with 1, 1/255 and 1/65025 restores 0.5. The clamp stops short of 1 because
    // fract(1.0) is 0, which kDeferredLightBody takes for a pixel without geometry. The light
    // target starts with the object's ambient, so without HDR it needs the same encoding as the
    // lights: ambient 1 is written as 0.5.
    const char kGBufferBody[] =
        "uniform sampler2D _MainTex;\nuniform lowp vec4 _Color;\nuniform mediump float _Metallic;\n"
        "IN highp vec2 xlv_TEXCOORD0;\nIN mediump vec3 xlv_NORMAL;\nIN highp float xlv_DEPTH;\n"
        "layout(location = 0) out vec4 gbuffer0;\nlayout(location = 1) out vec4 gbuffer1;\n"
        "layout(location = 2) out vec4 gbuffer2;\nlayout(location = 3) out vec4 gbuffer3;\n"
        "void main() {\n"
        "  vec4 albedo = TEX(_MainTex, xlv_TEXCOORD0) * _Color;\n"
        "  vec3 depth = fract(clamp(xlv_DEPTH, 0.0, 0.999999) * vec3(1.0, 255.0, 65025.0));\n"
        "  depth.xy -= depth.yz * (1.0 / 255.0);\n"
        "  vec3 n = normalize(xlv_NORMAL);\n"
        "  float metallic = clamp(_Metallic, 0.0, 1.0);\n"
        "  gbuffer0 = vec4(albedo.rgb, metallic);\n"
        "  gbuffer1 = vec4(depth, 0.0);\n"
        "  gbuffer2 = vec4(n * 0.5 + 0.5, 1.0);\n"
        "  vec3 ambient = albedo.rgb * (1.0 - metallic) * ObjectAmbient();\n"
        "#ifdef ORVIX_HDR_ON\n"
        "  gbuffer3 = vec4(ambient, 1.0);\n"
        "#else\n"
        "  gbuffer3 = vec4(exp2(-ambient), 1.0);\n"
        "#endif\n"
        "}\n";

    // Prepass base: the normal, and the depth in alpha is not needed (the light stage reads depth).
    const char kPrepassBaseFragment3[] =
        "IN mediump vec3 xlv_NORMAL;\nout vec4 color;\n"
        "void main() { color = vec4(normalize(xlv_NORMAL) * 0.5 + 0.5, 0.0); }\n";
    // The normal is moved from -1..1 into the 0..1 range that a colour target can hold: a
    // component of -1 is stored as 0 and 0 as 0.5. kPrepassLightBody reverses this with * 2 - 1
    // and normalises again to remove the rounding.
    const char kPrepassBaseFragment2[] =
        "IN mediump vec3 xlv_NORMAL;\n"
        "void main() { gl_FragColor = vec4(normalize(xlv_NORMAL) * 0.5 + 0.5, 0.0); }\n";

    // Prepass final: albedo times the light buffer (decoded without HDR) plus the ambient, mixed
    // with the renderer's two reflection probes by the metallic value as the forward base pass does.
    const char kPrepassFinalBody[] =
        "uniform sampler2D _MainTex;\nuniform lowp vec4 _Color;\nuniform sampler2D _LightBuffer;\nuniform vec4 _ScreenParams;\n"
        "uniform mediump float _Metallic;\nuniform vec4 _WorldSpaceCameraPos;\n"
        "uniform samplerCube orvix_SpecCube0;\nuniform samplerCube orvix_SpecCube1;\n"
        "uniform vec4 orvix_SpecCube0_HDR;\nuniform vec4 orvix_SpecCube0_BoxMax;\nuniform vec4 orvix_SpecCube0_BoxMin;\nuniform vec4 orvix_SpecCube0_ProbePosition;\n"
        "uniform vec4 orvix_SpecCube1_HDR;\nuniform vec4 orvix_SpecCube1_BoxMax;\nuniform vec4 orvix_SpecCube1_BoxMin;\nuniform vec4 orvix_SpecCube1_ProbePosition;\n"
        "IN highp vec2 xlv_TEXCOORD0;\nIN mediump vec3 xlv_NORMAL;\nIN highp vec3 xlv_WORLDPOS;\n"
        "highp vec3 BoxProject(highp vec3 dir, highp vec4 probe, highp vec4 boxMin, highp vec4 boxMax) {\n"
        "  if (probe.w <= 0.0) return dir;\n"
        "  highp vec3 d = normalize(dir);\n"
        "  highp vec3 toMax = (boxMax.xyz - xlv_WORLDPOS) / d;\n"
        "  highp vec3 toMin = (boxMin.xyz - xlv_WORLDPOS) / d;\n"
        "  highp vec3 far = mix(toMin, toMax, step(vec3(0.0), d));\n"
        "  return xlv_WORLDPOS + d * min(min(far.x, far.y), far.z) - probe.xyz;\n"
        "}\n"
        "mediump vec3 DecodeProbe(mediump vec4 c, vec4 hdr) { return hdr.x * (hdr.w == 1.0 ? pow(c.a, hdr.y) : 1.0) * c.rgb; }\n"
        "vec4 Shade() {\n"
        "  vec4 albedo = TEX(_MainTex, xlv_TEXCOORD0) * _Color;\n"
        "  vec3 light = TEX(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;\n"
        "#ifndef ORVIX_HDR_ON\n"
        "  light = -log2(max(light, vec3(1.0 / 255.0)));\n"
        "#endif\n"
        "  vec3 lit = albedo.rgb * (light + ObjectAmbient());\n"
        "  if (_Metallic > 0.0) {\n"
        "    highp vec3 r = reflect(normalize(xlv_WORLDPOS - _WorldSpaceCameraPos.xyz), normalize(xlv_NORMAL));\n"
        "    vec3 reflected = DecodeProbe(TEXCUBE(orvix_SpecCube0, BoxProject(r, orvix_SpecCube0_ProbePosition, orvix_SpecCube0_BoxMin, orvix_SpecCube0_BoxMax)), orvix_SpecCube0_HDR);\n"
        "    float blend = orvix_SpecCube0_BoxMin.w;\n"
        "    if (blend < 0.99999) {\n"
        "      vec3 reflected1 = DecodeProbe(TEXCUBE(orvix_SpecCube1, BoxProject(r, orvix_SpecCube1_ProbePosition, orvix_SpecCube1_BoxMin, orvix_SpecCube1_BoxMax)), orvix_SpecCube1_HDR);\n"
        "      reflected = mix(reflected1, reflected, blend);\n"
        "    }\n"
        "    lit = mix(lit, reflected * albedo.rgb, _Metallic);\n"
        "  }\n"
        "  return vec4(lit, albedo.a);\n"
        "}\n";

    // ObjectAmbient must come first because Shade() calls it; the endings differ in how the API
    // takes its output. Without HDR a buffer value of 0.25 decodes to light 2, and the 1/255 floor
    // keeps log2 away from zero, which caps the light at about 8. The first probe's BoxMin.w is
    // its share of the blend: 0.75 mixes three quarters of it with one quarter of the second, and
    // from 0.99999 upwards the second cube is not sampled. A metallic value of 0 skips the
    // reflections entirely.
    std::string PrepassFinalFragment(bool gles3)
    {
        return ObjectAmbientFragment() + kPrepassFinalBody + (gles3 ? "out vec4 color;\nvoid main() { color = Shade(); }\n" : "void main() { gl_FragColor = Shade(); }\n");
    }

    // ---- Standard's vertex-lit sub-shader: up to eight lights per vertex in view space.

    // The device keeps each light's values as its own uniform (orvix_LightColor0 and so on): the
    // eight lights are written out one by one.
    std::string VertexLitVertex()
    {
        std::string out = "uniform mat4 glstate_matrix_mvp;\nuniform mat4 glstate_matrix_modelview0;\nuniform vec4 _MainTex_ST;\n"
                          "uniform vec4 glstate_lightmodel_ambient;\nuniform vec4 orvix_VertexLightParams;\n";
        for (int i = 0; i < 8; ++i)
        {
            const std::string k = std::to_string(i);
            out += "uniform vec4 orvix_LightColor" + k + ";\nuniform vec4 orvix_LightPosition" + k + ";\nuniform vec4 orvix_SpotDirection" + k
                + ";\nuniform vec4 orvix_LightAtten" + k + ";\n";
        }
        // position.w selects the kind of light: 0 makes position.xyz a direction and turns off the
        // range cut, while 1 makes it a point. Falloff is 1 / (1 + d² * atten.z), so distance 5
        // with z 0.04 gives 0.5, and beyond a squared distance of atten.w the light is cut to
        // zero. The cone term rises from 0 at cosine atten.x with slope atten.y; x -1 with y 1
        // leaves it at 1 in every direction, because rho is at least 0.
        out += "OUT highp vec2 xlv_TEXCOORD0;\nOUT lowp vec3 xlv_COLOR;\n"
               "vec3 VertexLight(vec3 p, vec3 n, vec4 color, vec4 position, vec4 spot, vec4 atten) {\n"
               "  vec3 toLight = position.xyz - p * position.w;\n"
               "  float d2 = max(dot(toLight, toLight), 1e-6);\n"
               "  toLight *= inversesqrt(d2);\n"
               "  float a = 1.0 / (1.0 + d2 * atten.z);\n"
               "  if (position.w != 0.0 && d2 > atten.w) a = 0.0;\n"
               "  float rho = max(dot(toLight, spot.xyz), 0.0);\n"
               "  a *= clamp((rho - atten.x) * atten.y, 0.0, 1.0);\n"
               "  return color.rgb * (max(dot(n, toLight), 0.0) * a);\n"
               "}\n"
               "void main() {\n"
               "  mat4 modelView = glstate_matrix_modelview0;\n"
               "  vec3 p = (modelView * IN_POSITION).xyz;\n"
               "  vec3 n = mat3(modelView) * IN_NORMAL;\n"
               "  n *= inversesqrt(max(dot(n, n), 1e-8));\n"
               "  vec3 light = glstate_lightmodel_ambient.rgb;\n";
        // Light i is added when the count exceeds i + 0.5. A count of 3 passes 0.5, 1.5 and 2.5
        // but not 3.5, so lights 0 to 2 run. The half step keeps a count held as a float clear of
        // an exact comparison.
        for (int i = 0; i < 8; ++i)
        {
            const std::string k = std::to_string(i);
            out += "  if (orvix_VertexLightParams.x > " + k + ".5) light += VertexLight(p, n, orvix_LightColor" + k + ", orvix_LightPosition" + k
                + ", orvix_SpotDirection" + k + ", orvix_LightAtten" + k + ");\n";
        }
        out += "  xlv_COLOR = light;\n"
               "  xlv_TEXCOORD0 = IN_UV.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n"
               "  gl_Position = glstate_matrix_mvp * IN_POSITION;\n"
               "}\n";
        return out;
    }
    const char kVertexLitBody[] =
        "uniform sampler2D _MainTex;\nuniform lowp vec4 _Color;\nIN highp vec2 xlv_TEXCOORD0;\nIN lowp vec3 xlv_COLOR;\n"
        "vec4 Shade() { vec4 albedo = TEX(_MainTex, xlv_TEXCOORD0) * _Color; return vec4(albedo.rgb * xlv_COLOR, albedo.a); }\n";

    // Lightmapped: the baked lightmap, decoded as the other passes decode it, times the albedo. The
    // two passes differ only in the device capability the render loop picks them by.
    const char kLightmapVertex[] =
        "uniform mat4 glstate_matrix_mvp;\nuniform mat4 orvix_LightmapMatrix;\nuniform vec4 _MainTex_ST;\n"
        "OUT highp vec2 xlv_TEXCOORD0;\nOUT highp vec2 xlv_TEXCOORD1;\n"
        "void main() {\n"
        "  xlv_TEXCOORD0 = IN_UV.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n"
        "  xlv_TEXCOORD1 = (orvix_LightmapMatrix * vec4(IN_UV1.xy, 0.0, 1.0)).xy;\n"
        "  gl_Position = glstate_matrix_mvp * IN_POSITION;\n"
        "}\n";
    // BakedLightmap is not declared here: StandardVertexLitSubShaderText must put
    // kStandardLightmapFragmentText in front of this body.
    const char kLightmapBody[] =
        "uniform sampler2D _MainTex;\nuniform lowp vec4 _Color;\n"
        "IN highp vec2 xlv_TEXCOORD0;\nIN highp vec2 xlv_TEXCOORD1;\n"
        "vec4 Shade() {\n"
        "  vec4 albedo = TEX(_MainTex, xlv_TEXCOORD0) * _Color;\n"
        "  return vec4(albedo.rgb * BakedLightmap(xlv_TEXCOORD1), albedo.a);\n"
        "}\n";

    // The body must define vec4 Shade(). ES 3.0 has no gl_FragColor, so the output is declared
    // here, outside the shared body.
    std::string Gles3Shade(const char* body)
    {
        return std::string(body) + "out vec4 color;\nvoid main() { color = Shade(); }\n";
    }

    std::string Gles2Shade(const char* body)
    {
        return std::string(body) + "void main() { gl_FragColor = Shade(); }\n";
    }

    // ---- The light stages

    // The pixel's world position from the G-buffer's depth along the ray through the light geometry.
    const char kLightVertex[] =
        "uniform mat4 glstate_matrix_mvp;\nuniform mat4 _Object2World;\n"
        "OUT highp vec3 xlv_WORLD;\n"
        "void main() {\n"
        "  xlv_WORLD = (_Object2World * IN_POSITION).xyz;\n"
        "  gl_Position = glstate_matrix_mvp * IN_POSITION;\n"
        "}\n";

    // WorldAt stretches the camera ray through the light geometry until its forward distance
    // equals the stored depth. With a ray reaching 10 units forward, depth 0.25 and a far plane of
    // 100, it is scaled by 2.5. The 1e-5 floor avoids dividing by zero. Falloff textures are read
    // by scaled squared distance, which saves a square root: 5 units away with _LightPos.w at 0.01
    // reads at 0.25. A spot light also requires cookie.z > 0, since dividing by w would otherwise
    // mirror the cone behind the light. Each branch of Attenuation must set toLight, as it is an
    // out parameter.
    const char kLightCommon[] =
        "uniform vec4 _WorldSpaceCameraPos;\nuniform mat4 _CameraToWorld;\nuniform vec4 _ProjectionParams;\nuniform vec4 _ScreenParams;\n"
        "uniform vec4 _LightPos;\nuniform vec4 _LightDir;\nuniform vec4 _LightColor;\nuniform mat4 _LightMatrix0;\n"
        "uniform sampler2D _LightTexture0;\nuniform sampler2D _LightTextureB0;\n"
        "#ifdef SHADOWS_SCREEN\nuniform sampler2D _ShadowMapTexture;\n#endif\n"
        "#ifdef SHADOWS_DEPTH\nuniform highp mat4 _World2Shadow;\n#endif\n"
        "IN highp vec3 xlv_WORLD;\n"
        // A pixel without geometry (its depth still the clear value) is never lit, but it shares
        // its quad's texture footprint with lit neighbours: it takes the light geometry's own point
        // rather than the camera's or the far plane's, so the neighbours' cookie and falloff reads
        // keep their own filtering.
        "vec3 WorldAt(vec2 uv, float depth01, bool covered) {\n"
        "  if (!covered) return xlv_WORLD;\n"
        "  vec3 ray = xlv_WORLD - _WorldSpaceCameraPos.xyz;\n"
        "  float along = dot(ray, _CameraToWorld[2].xyz);\n"
        "  return _WorldSpaceCameraPos.xyz + ray * (depth01 * _ProjectionParams.z / max(along, 1e-5));\n"
        "}\n"
        "float Attenuation(vec3 world, out vec3 toLight) {\n"
        "#ifdef DIRECTIONAL\n"
        "  toLight = -_LightDir.xyz;\n"
        "  return 1.0;\n"
        "#else\n"
        "  vec3 d = _LightPos.xyz - world;\n"
        "  float d2 = dot(d, d);\n"
        "  toLight = d * inversesqrt(max(d2, 1e-8));\n"
        "#ifdef SPOT\n"
        "  vec4 cookie = _LightMatrix0 * vec4(world, 1.0);\n"
        "  return float(cookie.z > 0.0) * TEX(_LightTexture0, cookie.xy / cookie.w + 0.5).a\n"
        "    * TEX(_LightTextureB0, vec2(dot(cookie.xyz, cookie.xyz))).a;\n"
        "#else\n"
        "  return TEX(_LightTextureB0, vec2(d2 * _LightPos.w)).a;\n"
        "#endif\n"
        "#endif\n"
        "}\n"
        // The light's shadow: collected in screen space for a directional light, read from the
        // light's own map as the forward additive pass reads it for a spot or point light.
        "float LightShadow(vec2 uv, vec3 world) {\n"
        "#if defined(SHADOWS_SCREEN)\n"
        "  return TEX(_ShadowMapTexture, uv).r;\n"
        "#elif defined(SHADOWS_DEPTH)\n"
        "  return SpotShadow(_World2Shadow * vec4(world, 1.0));\n"
        "#elif defined(SHADOWS_CUBE)\n"
        "  return PointShadow(world);\n"
        "#else\n"
        "  return 1.0;\n"
        "#endif\n"
        "}\n";

    // The receiver text leads because LightShadow calls SpotShadow and PointShadow. Their
    // conditionals test the same keywords, so each function exists in just the variants that call
    // it.
    std::string LightCommon()
    {
        return std::string(kLocalShadowReceiverText) + kLightCommon;
    }

    // Depth 0 marks a pixel without geometry, the value kGBufferBody writes only for a surface at
    // or behind the camera plane. The light is diffuse alone and fades with the metallic value in
    // surface.a: at 1 nothing remains, and the colour of such a surface comes from the reflections
    // shader.
    const char kDeferredLightBody[] =
        "uniform sampler2D _CameraGBufferTexture0;\nuniform sampler2D _CameraGBufferTexture1;\nuniform sampler2D _CameraGBufferTexture2;\n"
        "out vec4 color;\n"
        "void main() {\n"
        "  vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;\n"
        "  vec3 enc = TEX(_CameraGBufferTexture1, uv).rgb;\n"
        "  float depth01 = dot(enc, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0));\n"
        "  vec3 world = WorldAt(uv, depth01, depth01 > 0.0);\n"
        "  vec3 n = normalize(TEX(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);\n"
        "  vec3 toLight;\n"
        "  float atten = Attenuation(world, toLight) * LightShadow(uv, world);\n"
        "  vec4 surface = TEX(_CameraGBufferTexture0, uv);\n"
        "  vec3 light = surface.rgb * (1.0 - surface.a) * _LightColor.rgb * (max(dot(n, toLight), 0.0) * atten);\n"
        "#ifdef ORVIX_HDR_ON\n"
        "  color = vec4(light, 1.0);\n"
        "#else\n"
        "  color = vec4(exp2(-light), 1.0);\n"
        "#endif\n"
        "}\n";

    const char kDeferredFinalVertex[] =
        "uniform mat4 glstate_matrix_mvp;\nOUT highp vec2 xlv_TEXCOORD0;\n"
        "void main() { xlv_TEXCOORD0 = IN_UV.xy; gl_Position = glstate_matrix_mvp * IN_POSITION; }\n";
    // Reverses the exp2(-light) encoding: 0.5 becomes 1 and 0.125 becomes 3. The floor of 1/255,
    // the smallest non-zero step of an 8-bit channel, keeps a channel that has reached 0 from
    // turning into infinity.
    const char kDeferredFinalFragment[] =
        "uniform sampler2D _LightBuffer;\nIN highp vec2 xlv_TEXCOORD0;\nout vec4 color;\n"
        "void main() { color = vec4(-log2(max(TEX(_LightBuffer, xlv_TEXCOORD0).rgb, vec3(1.0 / 255.0))), 1.0); }\n";

    // The prepass light: the normals target and the camera's depth texture (the base-pass depth on
    // ES 2.0) give the position; no albedo here.
    const char kPrepassLightBody[] =
        "uniform sampler2D _CameraNormalsTexture;\nuniform sampler2D _CameraDepthTexture;\nuniform vec4 _ZBufferParams;\n"
        "vec4 Light() {\n"
        "  vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;\n"
        "  float z = TEX(_CameraDepthTexture, uv).r;\n"
        "  float depth01 = 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y);\n"
        "  vec3 world = WorldAt(uv, depth01, z < 1.0);\n"
        "  vec3 n = normalize(TEX(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);\n"
        "  vec3 toLight;\n"
        "  float atten = Attenuation(world, toLight) * LightShadow(uv, world);\n"
        "  vec3 light = _LightColor.rgb * (max(dot(n, toLight), 0.0) * atten);\n"
        "#ifdef ORVIX_HDR_ON\n"
        "  return vec4(light, 1.0);\n"
        "#else\n"
        "  return vec4(exp2(-light), 1.0);\n"
        "#endif\n"
        "}\n";

    // Directional lights read their collected shadows in screen space, spot and point lights their
    // own maps.
    const char* const kLightVariants[] = { "POINT", "SPOT", "DIRECTIONAL", "DIRECTIONAL SHADOWS_SCREEN", "POINT SHADOWS_CUBE", "SPOT SHADOWS_DEPTH",
        "POINT ORVIX_HDR_ON", "SPOT ORVIX_HDR_ON", "DIRECTIONAL ORVIX_HDR_ON", "DIRECTIONAL SHADOWS_SCREEN ORVIX_HDR_ON", "POINT SHADOWS_CUBE ORVIX_HDR_ON",
        "SPOT SHADOWS_DEPTH ORVIX_HDR_ON" };
    // Must match the array and stay even. The first six sets are without ORVIX_HDR_ON and the last
    // six repeat them with it, and PrepassLightingText cuts the array in the middle. A new set
    // therefore goes at the end of the first half and its HDR form in the second, and the count
    // rises by two.
    const int kLightVariantCount = 12;

    // Built once by the lambda on the first call. The static must stay, because
    // FindDeferredShaderText hands out a pointer into this string.
    const std::string& DeferredShadingText()
    {
        static const std::string text = [] {
            // The blend factors are properties because this one pass holds both kinds of variant:
            // HDR results have to be added to the light buffer, encoded ones multiplied into it.
            std::string out = "Shader \"Hidden/Internal-DeferredShading\" {\n"
                              "Properties { _LightTexture0 (\"\", any) = \"\" {} _LightTextureB0 (\"\", 2D) = \"\" {} _ShadowMapTexture (\"\", any) = \"\" {}\n"
                              "  _SrcBlend (\"\", Float) = 1 _DstBlend (\"\", Float) = 1 }\n"
                              "SubShader {\n"
                              "  Pass { ZWrite Off Blend [_SrcBlend] [_DstBlend]\n";
            // The joined fragment is a temporary that lives to the end of this statement, long
            // enough because Programs copies the text into its result.
            out += Programs(kLightVariants, kLightVariantCount, kLightVertex, (LightCommon() + kDeferredLightBody).c_str(), nullptr);
            // The second pass decodes the light buffer. Using one value as both reference and read
            // mask passes pixels that have those bits set, whatever their other bits are: with a
            // value of 128, a stencil of 192 passes and one of 64 does not. Background pixels thus
            // keep their colour undecoded.
            out += "  }\n"
                   "  Pass { ZTest Always Cull Off ZWrite Off\n"
                   "    Stencil { Ref [_StencilNonBackground] ReadMask [_StencilNonBackground] Comp Equal Pass Keep }\n";
            out += Programs(kNoKeywords, 1, kDeferredFinalVertex, kDeferredFinalFragment, nullptr);
            out += "  }\n}\nFallback Off\n}\n";
            return out;
        }();
        return text;
    }

    // The probe pass reflects the probe's cube (box projected) off metallic pixels, over the box
    // grown by its blend distance, fading out across it; the composite adds the reflections
    // texture to the light buffer, encoded as the lights are without HDR.
    const std::string& DeferredReflectionsText()
    {
        static const std::string text = [] {
            // Position is rebuilt as in WorldAt. For box projection, step picks on each axis the
            // wall the ray is heading for, and the smallest of the three distances is where it
            // leaves the box; from there the direction is taken from the probe's position. The
            // weight falls with the distance outside the box over the blend distance in
            // orvix_SpecCube1_ProbePosition.w: 0.25 outside with a blend distance of 1 gives 0.75.
            // It goes out in alpha, apart from the colour, where the blend factors can use it.
            const std::string probeFragment = std::string(
                "uniform vec4 _WorldSpaceCameraPos;\nuniform mat4 _CameraToWorld;\nuniform vec4 _ProjectionParams;\nuniform vec4 _ScreenParams;\n"
                "uniform sampler2D _CameraGBufferTexture0;\nuniform sampler2D _CameraGBufferTexture1;\nuniform sampler2D _CameraGBufferTexture2;\n"
                "uniform samplerCube orvix_SpecCube0;\nuniform vec4 orvix_SpecCube0_HDR;\nuniform vec4 orvix_SpecCube0_BoxMin;\n"
                "uniform vec4 orvix_SpecCube0_BoxMax;\nuniform vec4 orvix_SpecCube0_ProbePosition;\nuniform vec4 orvix_SpecCube1_ProbePosition;\n"
                "IN highp vec3 xlv_WORLD;\nout vec4 color;\n"
                "void main() {\n"
                "  vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;\n"
                "  float depth01 = dot(TEX(_CameraGBufferTexture1, uv).rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0));\n"
                "  vec3 ray = xlv_WORLD - _WorldSpaceCameraPos.xyz;\n"
                "  vec3 world = _WorldSpaceCameraPos.xyz + ray * (depth01 * _ProjectionParams.z / max(dot(ray, _CameraToWorld[2].xyz), 1e-5));\n"
                "  vec3 n = normalize(TEX(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);\n"
                "  vec4 surface = TEX(_CameraGBufferTexture0, uv);\n"
                "  vec3 r = reflect(normalize(world - _WorldSpaceCameraPos.xyz), n);\n"
                "  vec3 dir = r;\n"
                "  if (orvix_SpecCube0_ProbePosition.w > 0.0) {\n"
                "    vec3 toMax = (orvix_SpecCube0_BoxMax.xyz - world) / r;\n"
                "    vec3 toMin = (orvix_SpecCube0_BoxMin.xyz - world) / r;\n"
                "    vec3 far = mix(toMin, toMax, step(vec3(0.0), r));\n"
                "    dir = world + r * min(min(far.x, far.y), far.z) - orvix_SpecCube0_ProbePosition.xyz;\n"
                "  }\n"
                "  vec4 c = TEXCUBE(orvix_SpecCube0, dir);\n"
                "  vec3 probe = orvix_SpecCube0_HDR.x * (orvix_SpecCube0_HDR.w == 1.0 ? pow(c.a, orvix_SpecCube0_HDR.y) : 1.0) * c.rgb;\n"
                "  vec3 outside = max(vec3(0.0), max(orvix_SpecCube0_BoxMin.xyz - world, world - orvix_SpecCube0_BoxMax.xyz));\n"
                "  float weight = clamp(1.0 - length(outside) / orvix_SpecCube1_ProbePosition.w, 0.0, 1.0);\n"
                "  color = vec4(probe * surface.rgb * surface.a, weight);\n"
                "}\n");
            // Serves both passes. The composite fragment finds its texel from gl_FragCoord and
            // leaves xlv_WORLD unread, which GLSL allows.
            const char vertex[] =
                "uniform mat4 glstate_matrix_mvp;\nuniform mat4 _Object2World;\nOUT highp vec3 xlv_WORLD;\n"
                "void main() { xlv_WORLD = (_Object2World * IN_POSITION).xyz; gl_Position = glstate_matrix_mvp * IN_POSITION; }\n";
            // Without HDR, a pixel with no reflection yields exp2(0) = 1, which leaves the light
            // buffer unchanged when multiplied in; with HDR it yields 0, which does the same when
            // added.
            const char compositeFragment[] =
                "uniform sampler2D _CameraReflectionsTexture;\nuniform vec4 _ScreenParams;\nout vec4 color;\n"
                "void main() {\n"
                "  vec3 reflection = TEX(_CameraReflectionsTexture, gl_FragCoord.xy / _ScreenParams.xy).rgb;\n"
                "#ifdef ORVIX_HDR_ON\n"
                "  color = vec4(reflection, 1.0);\n"
                "#else\n"
                "  color = vec4(exp2(-reflection), 1.0);\n"
                "#endif\n"
                "}\n";
            std::string out = "Shader \"Hidden/Internal-DeferredReflections\" {\n"
                              "Properties { _SrcBlend (\"\", Float) = 1 _DstBlend (\"\", Float) = 1 }\n"
                              "SubShader {\n"
                              "  Pass { ZWrite Off ZTest LEqual Blend [_SrcBlend] [_DstBlend]\n";
            // The probe pass needs no HDR variants because its fragment writes plain colour. The
            // encoding matters only once the reflections meet the light buffer, so it is the
            // composite pass that takes kHDRVariants.
            out += Programs(kNoKeywords, 1, vertex, probeFragment.c_str(), nullptr);
            out += "  }\n  Pass { ZTest Always ZWrite Off Cull Off Blend [_SrcBlend] [_DstBlend]\n";
            out += Programs(kHDRVariants, 2, vertex, compositeFragment, nullptr);
            out += "  }\n}\nFallback Off\n}\n";
            return out;
        }();
        return text;
    }

    // Unlike the deferred shader, which takes its blend factors from properties, this one fixes
    // them per pass: pass 0 multiplies encoded light and pass 1 adds HDR light. The pass index
    // must therefore agree with the HDR keyword, since each pass lists just its own half of the
    // variants.
    const std::string& PrepassLightingText()
    {
        static const std::string text = [] {
            // Light() turns the depth texture's non-linear value into a fraction of the far plane:
            // with _ZBufferParams.x at -9 and y at 10, z 0 gives 0.1 and z 1 gives 1. Here z 1
            // means no geometry, where the G-buffer uses 0. Both dialects share this text and
            // differ in the closing main().
            const std::string common = LightCommon() + kPrepassLightBody;
            const std::string gles3 = common + "out vec4 color;\nvoid main() { color = Light(); }\n";
            const std::string gles2 = common + "void main() { gl_FragColor = Light(); }\n";
            const char* const* ldr = kLightVariants;
            const char* const* hdr = kLightVariants + kLightVariantCount / 2;
            // Blend DstColor Zero multiplies the new value with the stored one, which adds up the
            // lights: 0.5 for light 1 times 0.25 for light 2 leaves 0.125, which decodes to 3.
            std::string out = "Shader \"Hidden/Internal-PrePassLighting\" {\n"
                              "Properties { _LightTexture0 (\"\", any) = \"\" {} _LightTextureB0 (\"\", 2D) = \"\" {} _ShadowMapTexture (\"\", any) = \"\" {} }\n"
                              "SubShader {\n"
                              "  Pass { ZWrite Off Blend DstColor Zero\n";
            out += Programs(ldr, kLightVariantCount / 2, kLightVertex, gles3.c_str(), gles2.c_str());
            out += "  }\n  Pass { ZWrite Off Blend One One\n";
            out += Programs(hdr, kLightVariantCount / 2, kLightVertex, gles3.c_str(), gles2.c_str());
            out += "  }\n}\nFallback Off\n}\n";
            return out;
        }();
        return text;
    }

    // Depth from the camera's depth texture and the normal from the G-buffer or the prepass normals,
    // into view-space normal xy and depth in zw, as the depth-normals texture stores them.
    const std::string& CombineDepthNormalsText()
    {
        static const std::string text = [] {
            const char vertex[] =
                "uniform mat4 glstate_matrix_mvp;\nOUT highp vec2 xlv_TEXCOORD0;\n"
                "void main() { xlv_TEXCOORD0 = IN_UV.xy; gl_Position = glstate_matrix_mvp * IN_POSITION; }\n";
            // The normal is rotated into view space and projected onto a plane, so two channels
            // are enough: one facing the camera, (0, 0, 1), lands on 0.5, 0.5, and (1, 0, 0) on
            // about 0.78, 0.5. Depth takes the other two channels, with the part kept in the
            // second subtracted from the first: 0.5 is stored as 0.498 and 0.5, and x + y / 255
            // gives it back.
            const char body[] =
                "uniform sampler2D _CameraDepthTexture;\nuniform sampler2D _CameraNormalsTexture;\nuniform mat4 _WorldToCamera;\nuniform vec4 _ZBufferParams;\n"
                "IN highp vec2 xlv_TEXCOORD0;\n"
                "vec4 Shade() {\n"
                "  float depth01 = 1.0 / (_ZBufferParams.x * TEX(_CameraDepthTexture, xlv_TEXCOORD0).r + _ZBufferParams.y);\n"
                "  vec3 n = mat3(_WorldToCamera) * (TEX(_CameraNormalsTexture, xlv_TEXCOORD0).rgb * 2.0 - 1.0);\n"
                "  vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;\n"
                "  vec2 depth = fract(depth01 * vec2(1.0, 255.0));\n"
                "  depth.x -= depth.y / 255.0;\n"
                "  return vec4(enc, depth);\n"
                "}\n";
            std::string out = "Shader \"Hidden/Internal-CombineDepthNormals\" {\nSubShader {\n  Pass { ZTest Always Cull Off ZWrite Off\n";
            out += Programs(kNoKeywords, 1, vertex, Gles3Shade(body).c_str(), Gles2Shade(body).c_str());
            out += "  }\n}\nFallback Off\n}\n";
            return out;
        }();
        return text;
    }
}

// Returns three bare Pass blocks, so the caller must place them inside a SubShader. The Metal text
// goes to the two prepass passes and not to the G-buffer pass. The null default of Programs means
// that null arguments here simply leave Metal out.
std::string StandardDeferredPassesText(const char* metalVertex, const char* metalFragment)
{
    std::string out = "  Pass {\n    Tags { \"LightMode\"=\"Deferred\" }\n";
    const char* vertex = ObjectVertex().c_str();
    out += Programs(kLightmapHDRVariants, 4, vertex, (ObjectAmbientFragment() + kGBufferBody).c_str(), nullptr);
    out += "  }\n  Pass {\n    Tags { \"LightMode\"=\"PrePassBase\" }\n";
    // Normals do not depend on lightmaps or HDR, so a single variant is enough; the other vertex
    // outputs go unread.
    out += Programs(kNoKeywords, 1, vertex, kPrepassBaseFragment3, kPrepassBaseFragment2, metalVertex, metalFragment);
    // The final pass draws the same geometry again over the base pass's depth, hence no depth
    // write and LEqual instead of Less. It relies on both passes sharing the ObjectVertex text: a
    // different position calculation could make surfaces fail against their own depth.
    out += "  }\n  Pass {\n    Tags { \"LightMode\"=\"PrePassFinal\" }\n    ZWrite Off ZTest LEqual\n";
    out += Programs(kLightmapHDRVariants, 4, vertex, PrepassFinalFragment(true).c_str(), PrepassFinalFragment(false).c_str(), metalVertex, metalFragment);
    out += "  }\n";
    return out;
}

// Returns a complete SubShader block, unlike StandardDeferredPassesText. The given Metal pair is
// repeated in all three passes.
std::string StandardVertexLitSubShaderText(const char* metalVertex, const char* metalFragment)
{
    const std::string lightmapBody = std::string(kStandardLightmapFragmentText) + kLightmapBody;
    std::string out = "SubShader {\n  Tags { \"RenderType\"=\"Opaque\" }\n  Pass {\n    Tags { \"LightMode\"=\"Vertex\" }\n";
    out += Programs(kNoKeywords, 1, VertexLitVertex().c_str(), Gles3Shade(kVertexLitBody).c_str(), Gles2Shade(kVertexLitBody).c_str(), metalVertex,
        metalFragment);
    // Each turn first closes the pass opened before it and leaves its own open, so the order of
    // the pieces matters: the Vertex pass is closed by the first turn and the last lightmap pass
    // by the text after the loop.
    for (const char* mode : { "VertexLM", "VertexLMRGBM" })
    {
        out += std::string("  }\n  Pass {\n    Tags { \"LightMode\"=\"") + mode + "\" }\n";
        out += Programs(kNoKeywords, 1, kLightmapVertex, Gles3Shade(lightmapBody.c_str()).c_str(), Gles2Shade(lightmapBody.c_str()).c_str(), metalVertex,
            metalFragment);
    }
    out += "  }\n}\n";
    return out;
}

// Matches the full name, case included, and returns nullptr for a name it does not know, so
// callers must check. The name itself must not be null, because strcmp requires a string. The
// returned text belongs to a function static: it stays valid until the program shuts down and must
// not be freed.
const char* FindDeferredShaderText(const char* resourceName)
{
    if (std::strcmp(resourceName, "Internal-DeferredShading.shader") == 0)
        return DeferredShadingText().c_str();
    if (std::strcmp(resourceName, "Internal-DeferredReflections.shader") == 0)
        return DeferredReflectionsText().c_str();
    if (std::strcmp(resourceName, "Internal-PrePassLighting.shader") == 0)
        return PrepassLightingText().c_str();
    if (std::strcmp(resourceName, "Internal-CombineDepthNormals.shader") == 0)
        return CombineDepthNormalsText().c_str();
    return nullptr;
}
