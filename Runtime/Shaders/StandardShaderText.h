// The PassForge text of "Standard", the default lit shader materials ask for by name: albedo
// texture times colour; a FORWARDBASE pass (SH ambient or the renderer's baked and realtime
// lightmaps, the main directional light, four vertex lights), a FORWARDADD pass (one point, spot or directional pixel light) and a META pass for the
// realtime GI's albedo and emission, their GLSL ES 1.00
// and 3.00 variants made from one source with #defines. Metal has the base pass's program only. The default-data builder stores it in "mainData" and maps
// its name in the shader-name map.
#pragma once

extern const char kStandardShaderName[];
const char* GetStandardShaderText();
