#include "Runtime/Shaders/StandardLightmapText.h"

const char kStandardLightmapVertexText[] =
    "uniform vec4 orvix_LightmapST;\n"
    "highp vec2 LightmapUV(vec4 uv1) { return uv1.xy * orvix_LightmapST.xy + orvix_LightmapST.zw; }\n";

// The decode values are (scale, alpha exponent): an RGBM lightmap holds scale * alpha^exponent * rgb
// (exponent 1 in gamma space, 2.2 in linear space); a double-LDR or plain lightmap carries no
// alpha scale, which its exponent below 1 marks: its alpha is left out rather than raised to 0.01.
const char kStandardLightmapFragmentText[] =
    "uniform sampler2D orvix_Lightmap;\n"
    "uniform mediump vec4 orvix_Lightmap_HDR;\n"
    "mediump vec3 BakedLightmap(highp vec2 uv) {\n"
    "  mediump vec4 c = TEX(orvix_Lightmap, uv);\n"
    "  mediump float alpha = orvix_Lightmap_HDR.y >= 1.0 ? pow(c.a, orvix_Lightmap_HDR.y) : 1.0;\n"
    "  return orvix_Lightmap_HDR.x * alpha * c.rgb;\n"
    "}\n";
