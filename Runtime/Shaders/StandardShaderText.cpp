/*
 * Assembles the complete source text of the default lit shader, once, from string pieces.
 * GetStandardShaderText triggers BuildStandardShader, which writes the base, additive and
 * shadow-caster passes itself and appends the deferred, meta and vertex-lit texts from other
 * sources. For GLES, AddVariants runs each keyword set through Program, which puts the set's
 * #defines and an API prelude ahead of a shared body; for Metal, a pass gets one hand-written
 * program without keywords. The fragment preludes are std::string objects built during static
 * initialization, so the first request for the text has to come after that.
 */
#include "Runtime/Shaders/StandardShaderText.h"

#include "Runtime/Shaders/DeferredShaderTexts.h"

#include <string>
#include <vector>

#include "Runtime/Shaders/StandardLightmapText.h"
#include "Runtime/Shaders/StandardMetaPass.h"

// BuildStandardShader spells the same name in its own literal, so a rename has to change both.
const char kStandardShaderName[] = "Standard";

namespace
{
    // One GLSL ES body per pass; each keyword variant is the same text behind its #defines, so each
    // formula is written once. The base pass adds the object's SH ambient, the main directional
    // light and (VERTEXLIGHT_ON) four per-vertex point lights; the additive pass adds one pixel
    // light, its falloff read from the light textures the engine binds. A mesh without normals has
    // no length to normalise: the guard keeps it finite. A lightmapped renderer's lightmaps, read
    // through its second UV set, take the place of the SH ambient: the baked one (LIGHTMAP_ON) holds
    // the light baked for that texel, the realtime one (DYNAMICLIGHTMAP_ON) the environment's light
    // and the bounce the GI runtime solved. With a baked lightmap the base pass leaves the main light
    // out: the lightmap already holds the baked and mixed lights, and the forward light assignment
    // hands a realtime light on a lightmapped renderer to the additive pass as a pixel light.
    const char kBaseVertexHead[] =
        "uniform mat4 glstate_matrix_mvp;\n"
        "uniform mat4 _Object2World;\n"
        "uniform vec4 _WorldSpaceLightPos0;\n"
        "uniform vec4 _LightColor0;\n"
        "uniform vec4 orvix_SHAr;\n"
        "uniform vec4 orvix_SHAg;\n"
        "uniform vec4 orvix_SHAb;\n"
        "uniform vec4 orvix_SHBr;\n"
        "uniform vec4 orvix_SHBg;\n"
        "uniform vec4 orvix_SHBb;\n"
        "uniform vec4 orvix_SHC;\n"
        "#ifdef VERTEXLIGHT_ON\n"
        "uniform vec4 orvix_4LightPosX0;\n"
        "uniform vec4 orvix_4LightPosY0;\n"
        "uniform vec4 orvix_4LightPosZ0;\n"
        "uniform vec4 orvix_4LightAtten0;\n"
        "uniform vec4 orvix_LightColor0;\n"
        "uniform vec4 orvix_LightColor1;\n"
        "uniform vec4 orvix_LightColor2;\n"
        "uniform vec4 orvix_LightColor3;\n"
        "#endif\n"
        "uniform vec4 _MainTex_ST;\n"
        "OUT highp vec2 xlv_TEXCOORD0;\n"
        "OUT lowp vec3 xlv_COLOR;\n"
        "OUT highp vec3 xlv_WORLDPOS;\n"
        "OUT mediump vec3 xlv_WORLDNORMAL;\n"
        "#ifdef SHADOWS_SCREEN\n"
        "OUT highp vec4 xlv_SHADOWPOS;\n"
        "OUT lowp vec3 xlv_DIRECT;\n"
        "#endif\n"
        "#ifdef DYNAMICLIGHTMAP_ON\n"
        "uniform vec4 orvix_DynamicLightmapST;\n"
        "OUT highp vec2 xlv_DYNAMICLIGHTMAPUV;\n"
        "#endif\n"
        "#ifdef LIGHTMAP_ON\n"
        "OUT highp vec2 xlv_LIGHTMAPUV;\n";
    // The leading #endif closes the LIGHTMAP_ON block that kBaseVertexHead leaves open, so the
    // lightmap text pasted between them exists just in lightmapped variants. n2 holds the products
    // xy, yz, zz and zx; the sum is clamped because SH can go negative. xlv_DIRECT is written
    // under the same condition under which the fragment reads it. A vertex light 2 units straight
    // along the normal with attenuation 0.25 has d2 = 4 and ndotl = 1, so it contributes 1 / (1 +
    // 4 * 0.25) = 0.5 of its colour.
    const char kBaseVertexMain[] =
        "#endif\n"
        "void main() {\n"
        "  vec3 n = (_Object2World * vec4(IN_NORMAL, 0.0)).xyz;\n"
        "  n *= inversesqrt(max(dot(n, n), 1e-8));\n"
        "  xlv_WORLDPOS = (_Object2World * IN_POSITION).xyz;\n"
        "  xlv_WORLDNORMAL = n;\n"
        "#ifdef LIGHTMAP_ON\n"
        "  xlv_LIGHTMAPUV = LightmapUV(IN_UV1);\n"
        "#endif\n"
        "#ifdef DYNAMICLIGHTMAP_ON\n"
        "  xlv_DYNAMICLIGHTMAPUV = IN_UV1.xy * orvix_DynamicLightmapST.xy + orvix_DynamicLightmapST.zw;\n"
        "#endif\n"
        "#if defined(LIGHTMAP_ON) || defined(DYNAMICLIGHTMAP_ON)\n"
        "  vec3 light = vec3(0.0);\n"
        "#else\n"
        "  vec4 n1 = vec4(n, 1.0);\n"
        "  vec3 light = vec3(dot(orvix_SHAr, n1), dot(orvix_SHAg, n1), dot(orvix_SHAb, n1));\n"
        "  vec4 n2 = n.xyzz * n.yzzx;\n"
        "  light += vec3(dot(orvix_SHBr, n2), dot(orvix_SHBg, n2), dot(orvix_SHBb, n2));\n"
        "  light += orvix_SHC.rgb * (n.x * n.x - n.y * n.y);\n"
        "  light = max(light, vec3(0.0));\n"
        "#endif\n"
        "#if defined(LIGHTMAP_ON)\n"
        "#elif defined(SHADOWS_SCREEN)\n"
        "  xlv_DIRECT = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));\n"
        "#else\n"
        "  light += _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));\n"
        "#endif\n"
        "#ifdef VERTEXLIGHT_ON\n"
        "  vec3 world = (_Object2World * IN_POSITION).xyz;\n"
        "  vec4 dx = orvix_4LightPosX0 - world.x;\n"
        "  vec4 dy = orvix_4LightPosY0 - world.y;\n"
        "  vec4 dz = orvix_4LightPosZ0 - world.z;\n"
        "  vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(1e-6));\n"
        "  vec4 ndotl = max(vec4(0.0), (dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2));\n"
        "  vec4 atten = ndotl / (1.0 + d2 * orvix_4LightAtten0);\n"
        "  light += orvix_LightColor0.rgb * atten.x + orvix_LightColor1.rgb * atten.y + orvix_LightColor2.rgb * atten.z + orvix_LightColor3.rgb * atten.w;\n"
        "#endif\n"
        "  xlv_COLOR = light;\n"
        "  xlv_TEXCOORD0 = IN_UV.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n"
        "  gl_Position = glstate_matrix_mvp * IN_POSITION;\n"
        "#ifdef SHADOWS_SCREEN\n"
        "  xlv_SHADOWPOS = gl_Position;\n"
        "#endif\n"
        "}\n";

    // Metallic surfaces reflect the renderer's two reflection probes, blended by the weight in
    // orvix_SpecCube0_BoxMin.w; box-projected probes bend the direction to their box.
    const char kBaseFragmentHead[] =
        "uniform sampler2D _MainTex;\n"
        "uniform lowp vec4 _Color;\n"
        "uniform mediump float _Metallic;\n"
        "uniform vec4 _WorldSpaceCameraPos;\n"
        "uniform samplerCube orvix_SpecCube0;\n"
        "uniform samplerCube orvix_SpecCube1;\n"
        "uniform vec4 orvix_SpecCube0_HDR;\n"
        "uniform vec4 orvix_SpecCube0_BoxMax;\n"
        "uniform vec4 orvix_SpecCube0_BoxMin;\n"
        "uniform vec4 orvix_SpecCube0_ProbePosition;\n"
        "uniform vec4 orvix_SpecCube1_HDR;\n"
        "uniform vec4 orvix_SpecCube1_BoxMax;\n"
        "uniform vec4 orvix_SpecCube1_BoxMin;\n"
        "uniform vec4 orvix_SpecCube1_ProbePosition;\n"
        "IN highp vec2 xlv_TEXCOORD0;\n"
        "IN lowp vec3 xlv_COLOR;\n"
        "IN highp vec3 xlv_WORLDPOS;\n"
        "IN mediump vec3 xlv_WORLDNORMAL;\n"
        "#ifdef SHADOWS_SCREEN\n"
        "IN highp vec4 xlv_SHADOWPOS;\n"
        "IN lowp vec3 xlv_DIRECT;\n"
        "#endif\n"
        "#ifdef DYNAMICLIGHTMAP_ON\n"
        "uniform sampler2D orvix_DynamicLightmap;\n"
        "uniform vec4 orvix_DynamicLightmap_HDR;\n"
        "IN highp vec2 xlv_DYNAMICLIGHTMAPUV;\n"
        "#endif\n"
        "#ifdef LIGHTMAP_ON\n"
        "IN highp vec2 xlv_LIGHTMAPUV;\n";
    // Starts by closing the LIGHTMAP_ON block left open by kBaseFragmentHead. BoxProject picks the
    // plane ahead on each axis, takes the nearest hit and returns it relative to the probe; a
    // probe.w of 0 or less leaves the direction alone. From (1,0,0) along (0.6,0.64,0.48) in a box
    // of ±4 around a probe at the origin, the distances are 5, 6.25 and 8.33, so the result is
    // (4,3.2,2.4). A blend of 0.75 weighs the first probe by 75%; near 1 the second fetch is
    // skipped.
    const char kBaseFragmentMain[] =
        "#endif\n"
        "highp vec3 BoxProject(highp vec3 dir, highp vec4 probe, highp vec4 boxMin, highp vec4 boxMax) {\n"
        "  if (probe.w <= 0.0) return dir;\n"
        "  highp vec3 d = normalize(dir);\n"
        "  highp vec3 toMax = (boxMax.xyz - xlv_WORLDPOS) / d;\n"
        "  highp vec3 toMin = (boxMin.xyz - xlv_WORLDPOS) / d;\n"
        "  highp vec3 far = mix(toMin, toMax, step(vec3(0.0), d));\n"
        "  return xlv_WORLDPOS + d * min(min(far.x, far.y), far.z) - probe.xyz;\n"
        "}\n"
        "mediump vec3 DecodeProbe(mediump vec4 c, vec4 hdr) { return hdr.x * (hdr.w == 1.0 ? pow(c.a, hdr.y) : 1.0) * c.rgb; }\n"
        "void main() {\n"
        "  lowp vec4 albedo = TEX(_MainTex, xlv_TEXCOORD0) * _Color;\n"
        "  mediump vec3 light = xlv_COLOR;\n"
        "#if defined(SHADOWS_SCREEN) && !defined(LIGHTMAP_ON)\n"
        "  light += xlv_DIRECT * ScreenShadow(xlv_SHADOWPOS);\n"
        "#endif\n"
        "#ifdef DYNAMICLIGHTMAP_ON\n"
        "  mediump vec4 rgbm = TEX(orvix_DynamicLightmap, xlv_DYNAMICLIGHTMAPUV);\n"
        "  light += pow(orvix_DynamicLightmap_HDR.x * rgbm.a * rgbm.rgb, vec3(orvix_DynamicLightmap_HDR.y));\n"
        "#endif\n"
        "#ifdef LIGHTMAP_ON\n"
        "  light += BakedLightmap(xlv_LIGHTMAPUV);\n"
        "#endif\n"
        "  mediump vec3 lit = albedo.rgb * light;\n"
        "  if (_Metallic > 0.0) {\n"
        "    highp vec3 view = normalize(xlv_WORLDPOS - _WorldSpaceCameraPos.xyz);\n"
        "    highp vec3 r = reflect(view, normalize(xlv_WORLDNORMAL));\n"
        "    mediump vec3 reflected = DecodeProbe(TEXCUBE(orvix_SpecCube0, BoxProject(r, orvix_SpecCube0_ProbePosition, orvix_SpecCube0_BoxMin, orvix_SpecCube0_BoxMax)), orvix_SpecCube0_HDR);\n"
        "    float blend = orvix_SpecCube0_BoxMin.w;\n"
        "    if (blend < 0.99999) {\n"
        "      mediump vec3 reflected1 = DecodeProbe(TEXCUBE(orvix_SpecCube1, BoxProject(r, orvix_SpecCube1_ProbePosition, orvix_SpecCube1_BoxMin, orvix_SpecCube1_BoxMax)), orvix_SpecCube1_HDR);\n"
        "      reflected = mix(reflected1, reflected, blend);\n"
        "    }\n"
        "    lit = mix(lit, reflected * albedo.rgb, _Metallic);\n"
        "  }\n"
        "  FRAG = vec4(lit, albedo.a);\n"
        "}\n";

    // A directional light's shadows, collected per screen pixel: the receiver reads the texel under
    // its own clip position.
    const char kScreenShadowReceiverText[] =
        "#ifdef SHADOWS_SCREEN\n"
        "uniform sampler2D _ShadowMapTexture;\n"
        "mediump float ScreenShadow(highp vec4 clipPos) { return TEX(_ShadowMapTexture, clipPos.xy / clipPos.w * 0.5 + 0.5).r; }\n"
        "#endif\n";

    // The varyings sit behind the same keywords as in kAddFragmentMain, so both lists must change
    // together. The normal goes out unnormalised because the fragment stage normalises it after
    // interpolation. SHADOWS_CUBE needs no varying of its own: its lookup takes the world
    // position, which is written in any case. xlv_SCREEN carries the clip position undivided, so
    // that ScreenShadow divides by w per pixel.
    const char kAddVertex[] =
        "uniform mat4 glstate_matrix_mvp;\n"
        "uniform mat4 _Object2World;\n"
        "uniform mat4 _LightMatrix0;\n"
        "uniform vec4 _MainTex_ST;\n"
        "OUT highp vec2 xlv_TEXCOORD0;\n"
        "OUT highp vec3 xlv_WORLD;\n"
        "OUT mediump vec3 xlv_NORMAL;\n"
        "OUT highp vec4 xlv_LIGHT;\n"
        "#ifdef SHADOWS_DEPTH\n"
        "uniform mat4 _World2Shadow;\n"
        "OUT highp vec4 xlv_SHADOW;\n"
        "#endif\n"
        "#ifdef SHADOWS_SCREEN\n"
        "OUT highp vec4 xlv_SCREEN;\n"
        "#endif\n"
        "void main() {\n"
        "  vec4 world = _Object2World * IN_POSITION;\n"
        "  xlv_WORLD = world.xyz;\n"
        "  xlv_NORMAL = (_Object2World * vec4(IN_NORMAL, 0.0)).xyz;\n"
        "  xlv_LIGHT = _LightMatrix0 * world;\n"
        "#ifdef SHADOWS_DEPTH\n"
        "  xlv_SHADOW = _World2Shadow * world;\n"
        "#endif\n"
        "  xlv_TEXCOORD0 = IN_UV.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n"
        "  gl_Position = glstate_matrix_mvp * IN_POSITION;\n"
        "#ifdef SHADOWS_SCREEN\n"
        "  xlv_SCREEN = gl_Position;\n"
        "#endif\n"
        "}\n";

    // One of DIRECTIONAL, POINT and SPOT must be defined, as atten is declared in their branches.
    // The falloff is indexed by squared light-space distance, which spares a square root: a
    // distance of 0.5 samples at 0.25. For a spot, the z test removes points behind the light,
    // where dividing by w would mirror the cookie. The shadow functions are called but not defined
    // here, so their text has to come first. With a metallic value of 0.25, 0.75 of the diffuse
    // light remains. Alpha 0 leaves the target's alpha unchanged under additive blending.
    const char kAddFragmentMain[] =
        "uniform sampler2D _MainTex;\n"
        "uniform lowp vec4 _Color;\n"
        "uniform mediump float _Metallic;\n"
        "uniform vec4 _WorldSpaceLightPos0;\n"
        "uniform vec4 _LightColor0;\n"
        "uniform sampler2D _LightTexture0;\n"
        "#ifdef SPOT\n"
        "uniform sampler2D _LightTextureB0;\n"
        "#endif\n"
        "IN highp vec2 xlv_TEXCOORD0;\n"
        "IN highp vec3 xlv_WORLD;\n"
        "IN mediump vec3 xlv_NORMAL;\n"
        "IN highp vec4 xlv_LIGHT;\n"
        "#ifdef SHADOWS_DEPTH\n"
        "IN highp vec4 xlv_SHADOW;\n"
        "#endif\n"
        "#ifdef SHADOWS_SCREEN\n"
        "IN highp vec4 xlv_SCREEN;\n"
        "#endif\n"
        "void main() {\n"
        "  mediump vec3 n = xlv_NORMAL * inversesqrt(max(dot(xlv_NORMAL, xlv_NORMAL), 1e-8));\n"
        "#ifdef DIRECTIONAL\n"
        "  mediump vec3 l = _WorldSpaceLightPos0.xyz;\n"
        "  mediump float atten = 1.0;\n"
        "#else\n"
        "  highp vec3 toLight = _WorldSpaceLightPos0.xyz - xlv_WORLD;\n"
        "  mediump vec3 l = toLight * inversesqrt(max(dot(toLight, toLight), 1e-8));\n"
        "#endif\n"
        "#ifdef POINT\n"
        "  mediump float atten = TEX(_LightTexture0, vec2(dot(xlv_LIGHT.xyz, xlv_LIGHT.xyz))).a;\n"
        "#endif\n"
        "#ifdef SPOT\n"
        "  mediump float atten = float(xlv_LIGHT.z > 0.0) * TEX(_LightTexture0, xlv_LIGHT.xy / xlv_LIGHT.w + 0.5).a\n"
        "    * TEX(_LightTextureB0, vec2(dot(xlv_LIGHT.xyz, xlv_LIGHT.xyz))).a;\n"
        "#endif\n"
        "#ifdef SHADOWS_DEPTH\n"
        "  atten *= SpotShadow(xlv_SHADOW);\n"
        "#endif\n"
        "#ifdef SHADOWS_CUBE\n"
        "  atten *= PointShadow(xlv_WORLD);\n"
        "#endif\n"
        "#ifdef SHADOWS_SCREEN\n"
        "  atten *= ScreenShadow(xlv_SCREEN);\n"
        "#endif\n"
        "  lowp vec4 albedo = TEX(_MainTex, xlv_TEXCOORD0) * _Color;\n"
        // A metallic surface takes its lights' diffuse share as the base pass mixes it.
        "  FRAG = vec4(albedo.rgb * (1.0 - _Metallic) * _LightColor0.rgb * (max(0.0, dot(n, l)) * atten), 0.0);\n"
        "}\n";

    // The shadow-caster pass: depth only, pushed away from the light by the bias the engine sets.
    // Point lights keep the distance to the light, scaled by 1 / range and packed into RGBA, in a
    // colour cube map.
    const char kCasterVertex[] =
        "uniform mat4 glstate_matrix_mvp;\n"
        "uniform vec4 orvix_LightShadowBias;\n"
        "#ifdef SHADOWS_CUBE\n"
        "uniform mat4 _Object2World;\n"
        "OUT highp vec3 xlv_WORLD;\n"
        "#endif\n"
        "void main() {\n"
        "  gl_Position = glstate_matrix_mvp * IN_POSITION;\n"
        "  gl_Position.z += orvix_LightShadowBias.x * gl_Position.w;\n"
        "#ifdef SHADOWS_CUBE\n"
        "  xlv_WORLD = (_Object2World * IN_POSITION).xyz;\n"
        "#endif\n"
        "}\n";
    // The distance is capped at 0.999 because fract(1.0) is 0, which would turn the farthest
    // caster into the nearest. Each of the first three channels gives up the part that the next
    // one stores, leaving a whole number of 255ths. For d = 0.5 all four fract values are 0.5; red
    // becomes 0.5 - 0.5 / 255 = 127 / 255, and green / 255 and the smaller channels add the rest
    // back. Without SHADOWS_CUBE the colour is a constant and depth is the result.
    const char kCasterFragment[] =
        "#ifdef SHADOWS_CUBE\n"
        "uniform highp vec4 _LightPositionRange;\n"
        "IN highp vec3 xlv_WORLD;\n"
        "#endif\n"
        "void main() {\n"
        "#ifdef SHADOWS_CUBE\n"
        "  highp float d = min(length(xlv_WORLD - _LightPositionRange.xyz) * _LightPositionRange.w, 0.999);\n"
        "  highp vec4 enc = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);\n"
        "  FRAG = enc - enc.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);\n"
        "#else\n"
        "  FRAG = vec4(0.0);\n"
        "#endif\n"
        "}\n";

    // Maps the neutral names used by the shared bodies to GLES 2 attributes. The second UV set is
    // declared just for lightmapped variants, so the keyword #defines must already stand above
    // this text.
    const char kGles2Vertex[] =
        "#define OUT varying\n#define IN_POSITION _glesVertex\n#define IN_NORMAL _glesNormal\n#define IN_UV _glesMultiTexCoord0\n"
        "attribute vec4 _glesVertex;\nattribute vec3 _glesNormal;\nattribute vec4 _glesMultiTexCoord0;\n"
        "#if defined(LIGHTMAP_ON) || defined(DYNAMICLIGHTMAP_ON)\nattribute vec4 _glesMultiTexCoord1;\n#define IN_UV1 _glesMultiTexCoord1\n#endif\n";
    // The sampler head leads this text, with nothing but preprocessor lines ahead of it in the
    // stage. That is the place where GLSL ES permits #extension lines, which must precede any
    // declaration.
    const std::string kGles2Fragment = std::string(kShadowSamplerGles2Head)
        + "precision mediump float;\n#define IN varying\n#define TEX texture2D\n#define TEXCUBE textureCube\n#define FRAG gl_FragColor\n";
    // Defines the same macro names as kGles2Vertex, with GLSL ES 3.00 keywords and other attribute
    // names. A macro added to one prelude is needed in the other as well, or the shared bodies
    // stop compiling for one API.
    const char kGles3Vertex[] =
        "#define OUT out\n#define IN_POSITION in_POSITION0\n#define IN_NORMAL in_NORMAL0\n#define IN_UV in_TEXCOORD0\n"
        "in vec4 in_POSITION0;\nin vec3 in_NORMAL0;\nin vec4 in_TEXCOORD0;\n"
        "#if defined(LIGHTMAP_ON) || defined(DYNAMICLIGHTMAP_ON)\nin vec4 in_TEXCOORD1;\n#define IN_UV1 in_TEXCOORD1\n#endif\n";
    // TEX and TEXCUBE both become texture, which GLSL ES 3.00 overloads by sampler type. The
    // output named color has to be declared because that version has no gl_FragColor.
    const std::string kGles3Fragment =
        std::string("precision mediump float;\n#define IN in\n#define TEX texture\n#define TEXCUBE texture\n#define FRAG color\nout vec4 color;\n")
        + kShadowSamplerGles3Head;

    // A pass's keyword variants, each a list of keyword names.
    typedef std::vector<std::vector<const char*>> KeywordSets;

    // Turns a keyword set into preprocessor lines: { "POINT", "SHADOWS_CUBE" } gives "#define
    // POINT 1" and "#define SHADOWS_CUBE 1", one per line. An empty set gives an empty string, so
    // every #ifdef on a keyword takes its other branch.
    std::string Defines(const std::vector<const char*>& keywords)
    {
        std::string out;
        for (const char* keyword : keywords)
            out += std::string("#define ") + keyword + " 1\n";
        return out;
    }

    // Writes the set as the pass syntax wants it, for example Keywords { "SPOT" "SHADOWS_DEPTH" }.
    // An empty set still yields Keywords { }, which is how the plain caster variant is labelled.
    // The leading space separates it from the brace that the callers write before it.
    std::string KeywordList(const std::vector<const char*>& keywords)
    {
        std::string out = " Keywords {";
        for (const char* keyword : keywords)
            out += std::string(" \"") + keyword + "\"";
        return out + " }";
    }

    // Puts both stages of one variant into a single quoted string. In each stage the order is
    // version line, keyword #defines, API prelude, body: the prelude tests keywords and the body
    // uses the prelude's macros.
    std::string Program(bool gles3, const std::string& defines, const char* vertex, const char* fragment)
    {
        // For GLES 3 each stage block carries its own #version line, ahead of the #defines,
        // because GLSL ES allows no other directive before it within a stage's source.
        std::string text = gles3 ? "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\n" : "\"!!GLES\n#ifdef VERTEX\n";
        text += defines;
        text += gles3 ? kGles3Vertex : kGles2Vertex;
        text += vertex;
        // Ends the vertex block before the fragment one begins, so the declarations of one stage
        // never reach the other.
        text += gles3 ? "#endif\n#ifdef FRAGMENT\n#version 300 es\n" : "#endif\n#ifdef FRAGMENT\n";
        // The #defines are repeated because the first copy lies inside the VERTEX block. Both
        // stages must see the same set, or their varyings would not match.
        text += defines;
        text += gles3 ? kGles3Fragment : kGles2Fragment;
        text += fragment;
        // Ends the FRAGMENT block and the string that the first line opened.
        text += "#endif\n\"";
        return text;
    }

    // Appends two subprograms per keyword set, first all the sets for GLES 2 and then all of them
    // for GLES 3. The 16 base sets therefore make 32 complete programs, so a keyword added to a
    // pass has a real cost in text size.
    void AddVariants(std::string& out, const KeywordSets& variants, const std::string& vertex, const std::string& fragment)
    {
        // Index 0 stands for GLES 2 and 1 for GLES 3; the label and the flag passed to Program
        // both derive from it and must agree.
        for (int api = 0; api < 2; ++api)
            for (const std::vector<const char*>& keywords : variants)
            {
                // The label's keyword list and the #defines below come from the same set, which
                // keeps the name of a variant true to its code.
                out += std::string(api == 0 ? "      SubProgram \"gles \" {" : "      SubProgram \"gles3 \" {") + KeywordList(keywords) + "\n";
                out += Program(api == 1, Defines(keywords), vertex.c_str(), fragment.c_str());
                out += " }\n";
            }
    }

    // The fragment programs travel with the vertex ones; the "fp" block names each variant.
    void AddFragmentStubs(std::string& out, const KeywordSets& variants)
    {
        // Here the two APIs alternate within each set, whereas AddVariants writes one API after
        // the other. Entries of the "vp" and "fp" blocks therefore do not line up by position; the
        // API name and the keyword list identify them.
        for (const std::vector<const char*>& keywords : variants)
        {
            out += "      SubProgram \"gles \" {" + KeywordList(keywords) + " \"!!GLES\" }\n";
            out += "      SubProgram \"gles3 \" {" + KeywordList(keywords) + " \"!!GLES3\" }\n";
        }
    }

    // The base pass's variants: the main directional light, with and without vertex lights and
    // screen-space shadows, each without lightmaps, with the realtime one, the baked one or both.
    KeywordSets BaseVariants()
    {
        // Yields 4 * 2 * 2 = 16 sets, starting with DIRECTIONAL alone. One more independent on/off
        // keyword would double that to 32.
        KeywordSets out;
        for (int lightmaps = 0; lightmaps < 4; ++lightmaps)
            for (int shadows = 0; shadows < 2; ++shadows)
                for (int vertexLights = 0; vertexLights < 2; ++vertexLights)
                {
                    // Present in every set, although neither base body tests it; in this pass it
                    // serves as part of the variant's name.
                    std::vector<const char*> keywords = { "DIRECTIONAL" };
                    if (vertexLights != 0)
                        keywords.push_back("VERTEXLIGHT_ON");
                    if (shadows != 0)
                        keywords.push_back("SHADOWS_SCREEN");
                    // The counter is read as two bits: bit 0 is the realtime lightmap and bit 1
                    // the baked one, so 3 turns on both. With lightmaps = 2, shadows = 1 and
                    // vertexLights = 0, the set is DIRECTIONAL, SHADOWS_SCREEN, LIGHTMAP_ON.
                    if ((lightmaps & 1) != 0)
                        keywords.push_back("DYNAMICLIGHTMAP_ON");
                    if ((lightmaps & 2) != 0)
                        keywords.push_back("LIGHTMAP_ON");
                    out.push_back(keywords);
                }
        return out;
    }

    // The declared offsets mirror the struct: two 64-byte matrices, then four float4 values from
    // 128 on, 192 bytes in total. Lighting is computed per vertex from a flat ambient colour,
    // doubled, and one directional light, with no SH or shadows. The base and additive passes both
    // use this program and it is handed to the deferred and vertex-lit texts too, so a change to
    // its outputs reaches all of them.
    const char kMetalVertex[] =
    "      SubProgram \"metal \" { Bind \"vertex\" ATTR0 Bind \"normal\" ATTR1 Bind \"texcoord\" ATTR2\n"
    "        ConstBuffer \"$Globals\" 192 Matrix 0 [glstate_matrix_mvp] Matrix 64 [_Object2World]\n"
    "        Vector 128 [_WorldSpaceLightPos0] Vector 144 [_LightColor0] Vector 160 [glstate_lightmodel_ambient] Vector 176 [_MainTex_ST]\n"
    "        BindCB \"$Globals\" 0\n"
    "\"metal_vs\n"
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; float3 _glesNormal [[attribute(1)]]; float4 _glesMultiTexCoord0 [[attribute(2)]]; };\n"
    "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; float2 xlv_TEXCOORD0; half3 xlv_COLOR; };\n"
    "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; float4x4 _Object2World; float4 _WorldSpaceLightPos0; float4 _LightColor0; float4 glstate_lightmodel_ambient; float4 _MainTex_ST; };\n"
    "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
    "{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  float3 n = (_mtl_u._Object2World * float4(_mtl_i._glesNormal, 0.0)).xyz;\n"
    "  n *= rsqrt(max(dot(n, n), 1e-8));\n"
    "  float diffuse = max(0.0, dot(n, _mtl_u._WorldSpaceLightPos0.xyz));\n"
    "  _mtl_o.xlv_COLOR = half3(_mtl_u.glstate_lightmodel_ambient.xyz * 2.0 + _mtl_u._LightColor0.xyz * diffuse);\n"
    "  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy * _mtl_u._MainTex_ST.xy + _mtl_u._MainTex_ST.zw;\n"
    "  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;\n"
    "  return _mtl_o;\n"
    "}\n"
    "\" }\n"
        ;
    // Its input struct repeats the names and types of kMetalVertex's outputs, without the
    // position, and the two have to stay in step. The constant buffer holds just _Color, hence 16
    // bytes.
    const char kMetalFragment[] =
    "      SubProgram \"metal \" { ConstBuffer \"$Globals\" 16 Vector 0 [_Color] BindCB \"$Globals\" 0 SetTexture 0 [_MainTex] 2D 0\n"
    "\"metal_fs\n"
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct xlatMtlShaderInput { float2 xlv_TEXCOORD0; half3 xlv_COLOR; };\n"
    "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
    "struct xlatMtlShaderUniform { float4 _Color; };\n"
    "fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]],\n"
    "  texture2d<half> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])\n"
    "{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  half4 albedo = _MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_TEXCOORD0) * half4(_mtl_u._Color);\n"
    "  _mtl_o._glesFragData_0 = half4(albedo.xyz * _mtl_i.xlv_COLOR, albedo.w);\n"
    "  return _mtl_o;\n"
    "}\n"
    "\" }\n"
        ;

    // Metal's additive pass adds nothing yet.
    const char kMetalAddFragment[] =
        "      SubProgram \"metal \" {\n"
        "\"metal_fs\n"
        "#include <metal_stdlib>\n"
        "using namespace metal;\n"
        "struct xlatMtlShaderInput { float2 xlv_TEXCOORD0; half3 xlv_COLOR; };\n"
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]])\n"
        "{\n"
        "  xlatMtlShaderOutput _mtl_o;\n"
        "  _mtl_o._glesFragData_0 = half4(0.0);\n"
        "  return _mtl_o;\n"
        "}\n"
        "\" }\n";

    // Metal's shadow caster: the same depth-only draw with the engine's bias.
    const char kMetalCasterVertex[] =
        "      SubProgram \"metal \" { Bind \"vertex\" ATTR0\n"
        "        ConstBuffer \"$Globals\" 80 Matrix 0 [glstate_matrix_mvp] Vector 64 [orvix_LightShadowBias]\n"
        "        BindCB \"$Globals\" 0\n"
        "\"metal_vs\n"
        "#include <metal_stdlib>\n"
        "using namespace metal;\n"
        "struct xlatMtlShaderInput { float4 _glesVertex [[attribute(0)]]; };\n"
        "struct xlatMtlShaderOutput { float4 gl_Position [[position]]; };\n"
        "struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; float4 orvix_LightShadowBias; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n"
        "  xlatMtlShaderOutput _mtl_o;\n"
        "  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;\n"
        "  _mtl_o.gl_Position.z += _mtl_u.orvix_LightShadowBias.x * _mtl_o.gl_Position.w;\n"
        "  return _mtl_o;\n"
        "}\n"
        "\" }\n";
    // Takes no stage input, since kMetalCasterVertex outputs nothing but the position. The colour
    // is a constant; the depth written by the draw is what matters.
    const char kMetalCasterFragment[] =
        "      SubProgram \"metal \" {\n"
        "\"metal_fs\n"
        "#include <metal_stdlib>\n"
        "using namespace metal;\n"
        "struct xlatMtlShaderOutput { half4 _glesFragData_0 [[color(0)]]; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain()\n"
        "{\n"
        "  xlatMtlShaderOutput _mtl_o;\n"
        "  _mtl_o._glesFragData_0 = half4(0.0);\n"
        "  return _mtl_o;\n"
        "}\n"
        "\" }\n";

    // Appends the text strictly in output order, so the opening and closing braces are spread over
    // the literals below. When a block is moved, its closing literal has to move with it.
    std::string BuildStandardShader()
    {
        // Opens the shader, the first sub-shader and the base pass up to its "vp" block. The
        // defaults make a plain white surface: white texture times white colour, and a metallic
        // value of 0, which skips the reflection branch in the base fragment.
        std::string out =
            "Shader \"Standard\" {\n"
            "Properties {\n"
            "  _Color (\"Color\", Color) = (1,1,1,1)\n"
            "  _MainTex (\"Albedo (RGB)\", 2D) = \"white\" {}\n"
            "  _Metallic (\"Metallic\", Range(0,1)) = 0\n"
            "}\n"
            "SubShader {\n"
            "  Tags { \"RenderType\"=\"Opaque\" }\n"
            "  Pass {\n"
            "    Tags { \"LightMode\"=\"ForwardBase\" }\n"
            "    Program \"vp\" {\n";
        // Kept in a local so that the programs and the fragment stubs are written from the same
        // list.
        const KeywordSets baseVariants = BaseVariants();
        // The order of the pieces matters. Each head ends inside an open #ifdef LIGHTMAP_ON, the
        // lightmap text falls within it, and each main part begins with the matching #endif. The
        // screen-shadow receiver comes before the fragment code because GLSL needs a function
        // declared before its call.
        AddVariants(out, baseVariants, std::string(kBaseVertexHead) + kStandardLightmapVertexText + kBaseVertexMain,
            std::string(kScreenShadowReceiverText) + kBaseFragmentHead + kStandardLightmapFragmentText + kBaseFragmentMain);
        // One Metal program without a keyword list stands beside all the GLES variants of this
        // pass.
        out += kMetalVertex;
        out += "    }\n    Program \"fp\" {\n";
        AddFragmentStubs(out, baseVariants);
        // Unlike GLES, Metal has its fragment program here in full, because kMetalVertex contains
        // the vertex stage alone.
        out += kMetalFragment;
        // Closes the "fp" block and the base pass.
        out += "    }\n  }\n";
        // The additive pass: one pixel light, added over the base pass.
        out +=
            "  Pass {\n"
            "    Tags { \"LightMode\"=\"ForwardAdd\" }\n"
            "    ZWrite Off Blend One One\n"
            "    Program \"vp\" {\n";
        // A directional light in this pass (the sun on a lightmapped renderer) reads its shadows
        // from the collected screen texture as the base pass does.
        const KeywordSets addVariants = { { "POINT" }, { "SPOT" }, { "DIRECTIONAL" }, { "POINT", "SHADOWS_CUBE" }, { "SPOT", "SHADOWS_DEPTH" },
            { "DIRECTIONAL", "SHADOWS_SCREEN" } };
        // The receivers define the shadow lookups that kAddFragmentMain calls, so they go ahead of
        // it. They use TEX, which the API prelude has defined by then.
        const std::string addFragment = std::string(kLocalShadowReceiverText) + kScreenShadowReceiverText + kAddFragmentMain;
        // Six keyword sets give twelve GLES programs: the three light types, each with and without
        // its kind of shadow.
        AddVariants(out, addVariants, kAddVertex, addFragment.c_str());
        // The base pass's vertex program serves again; kMetalAddFragment declares the same inputs,
        // so the two stages link.
        out += kMetalVertex;
        out += "    }\n    Program \"fp\" {\n";
        AddFragmentStubs(out, addVariants);
        out += kMetalAddFragment;
        out += "    }\n  }\n";
        // The shadow caster, also drawn into the camera's depth texture.
        out +=
            "  Pass {\n"
            "    Tags { \"LightMode\"=\"ShadowCaster\" }\n"
            "    Program \"vp\" {\n";
        // The empty set is the depth-only caster, and SHADOWS_CUBE the variant that writes packed
        // distances for point lights. In the additive pass the same keyword selects the
        // PointShadow lookup, so the packing and that lookup have to agree.
        const KeywordSets casterVariants = { {}, { "SHADOWS_CUBE" } };
        AddVariants(out, casterVariants, kCasterVertex, kCasterFragment);
        // The caster needs its own Metal pair: it binds the position alone and applies the bias,
        // which kMetalVertex does not.
        out += kMetalCasterVertex;
        out += "    }\n    Program \"fp\" {\n";
        AddFragmentStubs(out, casterVariants);
        out += kMetalCasterFragment;
        out += "    }\n  }\n";
        // The deferred paths' passes, the meta pass last, then the vertex-lit sub-shader.
        out += StandardDeferredPassesText(kMetalVertex, kMetalFragment);
        // This text is a complete pass, so it has to be added while the first sub-shader is still
        // open.
        out += GetStandardMetaPassText();
        // Ends the first sub-shader. What follows is a sub-shader of its own and would be nested
        // wrongly if it were added before this brace.
        out += "}\n";
        out += StandardVertexLitSubShaderText(kMetalVertex, kMetalFragment);
        // Turns off the fallback to another shader and closes the Shader block opened at the top.
        out += "Fallback Off\n}\n";
        return out;
    }
}

// Returns a pointer into a string owned by this function. It stays valid until static objects are
// destroyed at program exit, and the caller must not free it.
const char* GetStandardShaderText()
{
    // Built on the first call and kept, so later calls cost no assembly. C++ initialises a local
    // static once, even when several threads make the first call together.
    static const std::string kText = BuildStandardShader();
    return kText.c_str();
}
