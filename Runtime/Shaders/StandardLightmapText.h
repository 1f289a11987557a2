// The GLSL ES text with which "Standard"'s passes read a renderer's baked lightmap: the forward
// base pass, the G-buffer and prepass-final passes and the vertex-lit lightmapped passes all paste
// the same lines, so the decode is written once.
#pragma once

// Vertex side: "orvix_LightmapST" and `highp vec2 LightmapUV(vec4 uv1)`, the renderer's tiling
// and offset applied to its second UV set.
extern const char kStandardLightmapVertexText[];
// Fragment side (needs the pass head's TEX macro): "orvix_Lightmap", "orvix_Lightmap_HDR" and
// `mediump vec3 BakedLightmap(highp vec2 uv)`, the texel at uv decoded with the values the render
// loop publishes for the scene's lightmaps.
extern const char kStandardLightmapFragmentText[];
