// The texts of the deferred paths' shaders: "Standard"'s G-buffer and prepass passes and its
// vertex-lit sub-shader, the built-in light-stage shaders and the depth-normals combine.
#pragma once

#include <string>

// The passes "Standard"'s first sub-shader gains for the deferred paths. Metal has no deferred
// shading; its prepass and vertex-lit passes take the Metal program pair given (Standard's lit
// forward base), so a Metal player draws those paths as its forward base pass looks.
std::string StandardDeferredPassesText(const char* metalVertex, const char* metalFragment);
// "Standard"'s second sub-shader: the vertex-lit passes (Vertex, VertexLM, VertexLMRGBM).
std::string StandardVertexLitSubShaderText(const char* metalVertex, const char* metalFragment);
// GLSL shared by the forward additive pass and the deferred light stages. The fragment heads
// define SHADOW_SAMPLER and SHADOW_TEX (the ES 2 one first, since it may enable an extension);
// the receiver text declares the shadow map of SHADOWS_DEPTH (sampled with a comparison) or
// SHADOWS_CUBE (distances packed in a colour cube) with "_LightShadowData", and defines
// SpotShadow(shadow-space position) and PointShadow(world position), the light's shadow factor.
extern const char kShadowSamplerGles2Head[];
extern const char kShadowSamplerGles3Head[];
extern const char kLocalShadowReceiverText[];

// The built-in resource's text by file name, or null: "Internal-DeferredShading.shader",
// "Internal-DeferredReflections.shader", "Internal-PrePassLighting.shader",
// "Internal-CombineDepthNormals.shader".
const char* FindDeferredShaderText(const char* resourceName);
