// The PassForge text of "Unlit/Texture": the texture's colour as it stands, without lights, in one
// pass without a light mode, with hand-written GLSL ES 1.00, 3.00 and Metal programs. The first
// scene's cube draws with it, so that the cube shows its texels before any light exists.
#pragma once

extern const char kUnlitTextureShaderName[];
const char* GetUnlitTextureShaderText();
