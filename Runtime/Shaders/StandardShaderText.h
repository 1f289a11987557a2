// The PassForge text of "Standard", the default lit shader materials ask for by name: albedo
// texture times colour, lit by the main directional light and the ambient colour, with hand-written
// GLSL ES 1.00, 3.00 and Metal programs. The default-data builder stores it in "mainData" and maps
// its name in the shader-name map.
#pragma once

extern const char kStandardShaderName[];
const char* GetStandardShaderText();
