// The hidden shaders the cube filters draw with, as the data builder stores them.
#pragma once

extern const char kCubeBlendShaderName[];
extern const char kCubeCopyShaderName[];
extern const char kCubeBlurShaderName[];

const char* GetCubeBlendShaderText();
const char* GetCubeCopyShaderText();
const char* GetCubeBlurShaderText();
