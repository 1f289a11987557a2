// The textures the engine makes in code: plain colours shaders fall back to, lighting lookup tables,
// the halo, a random-rotation table, dither masks and the default texture of each dimension. They
// are made once, uploaded, and bound as the defaults of the device's built-in texture properties.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture;
class Texture2D;
class Cubemap;

// Makes, uploads and binds every built-in texture on the first call after the device exists; later
// calls return at once.
void InitBuiltinTextures();
// Forgets the built-in textures and the default table (the objects go with the other objects).
void CleanupBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();

// The built-in default of a texture dimension (2 2D, 3 3D, 4 cube, 5 any); 0 for none.
TextureID GetDefaultTextureID(int32_t dimension);
// One entry of the default table; InitBuiltinTextures fills it, hosts without built-in textures may.
void SetDefaultTextureID(int32_t dimension, TextureID textureID);

// 1 / (1 + 25 t), faded to 0 between 0.64 and 1, 0 above 1.
float LightAttenuate(float t);
