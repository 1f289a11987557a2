// The "META" pass of "Standard": the surface drawn flat in its lightmap UVs (the second set, or the
// first with the vertex control's x), writing albedo or emission for the realtime GI's texel space.
#pragma once

#include <string>

// The pass as PassForge text, "  Pass { ... }\n", for the end of the sub-shader.
std::string GetStandardMetaPassText();
