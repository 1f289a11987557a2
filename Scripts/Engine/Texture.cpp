// The texture classes' script members: the constructors bind a new native texture, and the
// whole-image SetPixels shifts the size to the mip level.
#include "Scripts/Engine/Texture.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Forwards the script members of the texture classes to the engine, with CallInternal choosing
    // the engine function by its InternalCalls row. A Texture2D is made in two steps: New
    // allocates the script object, then a Construct method asks the engine to create the native
    // texture for it. The one calculation done here is the mip size in SetPixels, which starts
    // from the width and height the engine reports.
    int32_t Texture::get_width() { return CallInternal<InternalCalls::Texture_Internal_GetWidth>(this); }
    int32_t Texture::get_height() { return CallInternal<InternalCalls::Texture_Internal_GetHeight>(this); }

    Texture2D* Texture2D::New(int32_t width, int32_t height)
    {
        Texture2D* texture = static_cast<Texture2D*>(Tarmic::ObjectNew(Class()));
        texture->ConstructSized(width, height);
        return texture;
    }

    Texture2D* Texture2D::New(int32_t width, int32_t height, TextureFormat format, bool mipmap)
    {
        Texture2D* texture = static_cast<Texture2D*>(Tarmic::ObjectNew(Class()));
        texture->ConstructWithFormat(width, height, format, mipmap);
        return texture;
    }

    // Gives the same result as ConstructWithFormat with ARGB32 and mipmap true; the last two
    // arguments, false and nullptr, are the same in both.
    void Texture2D::ConstructSized(int32_t width, int32_t height)
    {
        CallInternal<InternalCalls::Texture2D_Internal_Create>(this, width, height, TextureFormat::ARGB32, true, false, nullptr);
    }

    void Texture2D::ConstructWithFormat(int32_t width, int32_t height, TextureFormat format, bool mipmap)
    {
        CallInternal<InternalCalls::Texture2D_Internal_Create>(this, width, height, format, mipmap, false, nullptr);
    }

    Texture2D* Texture2D::get_whiteTexture() { return CallInternal<InternalCalls::Texture2D_get_whiteTexture>(); }

    void Texture2D::SetPixel(int32_t x, int32_t y, Color color) { CallInternal<InternalCalls::Texture2D_SetPixel>(this, x, y, color); }
    Color Texture2D::GetPixelBilinear(float u, float v) { return CallInternal<InternalCalls::Texture2D_GetPixelBilinear>(this, u, v); }

    void Texture2D::SetPixels(Tarmic::Array<Color>* colors, int32_t miplevel)
    {
        // Shifts of 32 or more (or negative) are left to the engine's mip check; here they only
        // must not be undefined.
        const uint32_t shift = static_cast<uint32_t>(miplevel) < 31u ? static_cast<uint32_t>(miplevel) : 31u;
        // For a 256 by 64 texture, level 2 gives 64 by 16. Level 7 gives 2 and 0, and the zero is
        // raised to 1 below, since a mip level is at least one pixel wide and high. A level of -1
        // shifts by 31 and ends as 1 by 1.
        int32_t w = get_width() >> shift;
        int32_t h = get_height() >> shift;
        if (w < 1)
            w = 1;
        if (h < 1)
            h = 1;
        // Passes the level as the script gave it, not the limited shift, so that the engine's
        // check still sees a value such as -1 or 40. The length of colors is not compared with w
        // times h here.
        CallInternal<InternalCalls::Texture2D_SetPixels>(this, 0, 0, w, h, colors, miplevel);
    }

    bool Texture2D::LoadImage(Tarmic::Array<uint8_t>* data) { return CallInternal<InternalCalls::Texture2D_LoadImage>(this, data); }

    void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
    {
        CallInternal<InternalCalls::Texture2D_Apply>(this, updateMipmaps, makeNoLongerReadable);
    }

    int32_t RenderTexture::GetRenderTextureWidth() { return CallInternal<InternalCalls::RenderTexture_Internal_GetWidth>(this); }
    int32_t RenderTexture::GetRenderTextureHeight() { return CallInternal<InternalCalls::RenderTexture_Internal_GetHeight>(this); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Texture)
TARMIC_DEFINE_TABLE(OrvixEngine::Texture2D)
TARMIC_DEFINE_TABLE(OrvixEngine::RenderTexture)
