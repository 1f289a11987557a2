// The skybox shaders a level's skybox material names: "Skybox/6 Sided", six passes that each draw
// one face texture on its face of the skybox cube, and "Skybox/Cubemap", one pass that looks the
// cube map "_Tex" up in the direction the skybox sphere carries as its texture coordinate. Both
// colour what they sample by "_Tint" times "_Exposure", draw both faces without writing depth and
// have no lit pass, so the skybox draws the six-sided one on the cube.
#pragma once

extern const char kSixSidedSkyboxShaderName[];
extern const char kCubemapSkyboxShaderName[];

// The face texture of each pass of the six-sided shader, in pass order, which is the skybox cube's
// face order: +z, -z, +x, -x, +y, -y. Named as seen by a viewer facing the front (+z) face: +x
// lies on their right.
extern const char* const kSixSidedSkyboxFaceTextures[6];

const char* GetSixSidedSkyboxShaderText();
const char* GetCubemapSkyboxShaderText();
