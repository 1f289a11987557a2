// The texts of the deferred paths' shaders: "Standard"'s G-buffer and prepass passes and its
// vertex-lit sub-shader, the built-in light-stage shaders and the depth-normals combine.
#pragma once

#include <string>

// The passes "Standard"'s first sub-shader gains for the deferred paths.
std::string StandardDeferredPassesText();
// "Standard"'s second sub-shader: the vertex-lit passes (Vertex, VertexLM, VertexLMRGBM).
std::string StandardVertexLitSubShaderText();
// The built-in resource's text by file name, or null: "Internal-DeferredShading.shader",
// "Internal-DeferredReflections.shader", "Internal-PrePassLighting.shader",
// "Internal-CombineDepthNormals.shader".
const char* FindDeferredShaderText(const char* resourceName);
