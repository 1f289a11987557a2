// The engine side of the script Texture, Texture2D and RenderTexture classes' internal calls.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Scripts/Engine/Texture.h"

namespace TextureBindings
{
    int32_t GetWidth(OrvixEngine::Texture* texture);
    int32_t GetHeight(OrvixEngine::Texture* texture);
    // OrvixException "Failed to create texture because of invalid parameters." when the texture
    // cannot be made; the script object then stays unbound.
    void InternalCreate(OrvixEngine::Texture2D* self, int32_t width, int32_t height, OrvixEngine::TextureFormat format, bool mipmap, bool linear,
        void* nativeTexture);
    OrvixEngine::Texture2D* GetWhiteTexture();
    // The pixel calls raise OrvixException for a texture that is not readable and change nothing.
    void SetPixel(OrvixEngine::Texture2D* self, int32_t x, int32_t y, OrvixEngine::Color& color);
    OrvixEngine::Color GetPixelBilinear(OrvixEngine::Texture2D* self, float u, float v);
    void SetPixels(OrvixEngine::Texture2D* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Tarmic::Array<OrvixEngine::Color>* colors,
        int32_t mipLevel);
    // The engine's answer, passed on.
    bool LoadImage(OrvixEngine::Texture2D* self, Tarmic::Array<uint8_t>* data);
    void Apply(OrvixEngine::Texture2D* self, bool updateMipmaps, bool makeNoLongerReadable);
    int32_t RenderTextureGetWidth(OrvixEngine::RenderTexture* texture);
    int32_t RenderTextureGetHeight(OrvixEngine::RenderTexture* texture);
}
