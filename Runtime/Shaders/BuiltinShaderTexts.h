// The PassForge texts of the shaders the engine itself draws with, each with hand-written GLSL ES
// 1.00 and 3.00 and Metal programs; the default-data builder stores them in the built-in resource file.
#pragma once

// Null for a built-in shader name without a text of its own.
const char* FindBuiltinShaderText(const char* resourceName);
