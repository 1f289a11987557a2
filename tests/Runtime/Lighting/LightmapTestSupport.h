// The lightmap the lighting tests read back: a small bake by the writer's baker.
#pragma once

#include <vector>

class Texture2D;
struct ColorRGBA32;

// The writer's baker lights a 2x2 lightmap on a quad's second UV set with a point light near its
// (1, 0) corner, so the four texels differ: its RGBM texels into texels, and the texture made of
// them, uploaded (null when the bake fails).
Texture2D* BakeCornerLitLightmap(std::vector<ColorRGBA32>& texels);
