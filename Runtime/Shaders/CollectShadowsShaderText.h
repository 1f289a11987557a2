// The built-in shader that resolves a directional light's cascaded shadow map into a screen-space
// shadow term: "Hidden/Internal-PrePassCollectShadows", with a "PCF_5x5" filtered sub-shader.
#pragma once

const char* GetCollectShadowsShaderText();
