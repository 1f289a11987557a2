// OrvixEngine.Texture, Texture2D and RenderTexture: textures scripts create, write pixel by pixel or
// from PNG and JPEG bytes, and upload.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // The engine's texture format numbers, passed through unchanged.
    enum class TextureFormat : int32_t
    {
        // The numbers are written out because they have gaps (6, 8, 9 and 11 are not listed) and
        // the engine receives them as they are. Letting the compiler count on would shift the
        // later formats.
        Alpha8 = 1,
        ARGB4444 = 2,
        RGB24 = 3,
        RGBA32 = 4,
        ARGB32 = 5,
        RGB565 = 7,
        DXT1 = 10,
        DXT5 = 12,
    };
    // Repeats the names and numbers of the enum by hand, so a format added above has to be added
    // here as well.
    TARMIC_ENUM(TextureFormat, "OrvixEngine", "TextureFormat", { "Alpha8", 1 }, { "ARGB4444", 2 }, { "RGB24", 3 }, { "RGBA32", 4 },
        { "ARGB32", 5 }, { "RGB565", 7 }, { "DXT1", 10 }, { "DXT5", 12 })

    struct Texture : Object
    {
        TARMIC_CLASS(Texture, Object, "OrvixEngine", "Texture")
        TARMIC_METHOD(get_width)
        TARMIC_METHOD(get_height)

        int32_t get_width();
        int32_t get_height();
    };

    struct Texture2D : Texture
    {
        // SetPixels and Apply are registered with a full member pointer type, because the bare
        // name would be ambiguous between their two forms. New is not registered: scripts reach
        // the two Construct methods as constructors, and New is the same sequence for C++ callers.
        TARMIC_CLASS(Texture2D, Texture, "OrvixEngine", "Texture2D", Tarmic::kTypeSealed)
        TARMIC_CONSTRUCTOR(ConstructSized)
        TARMIC_CONSTRUCTOR(ConstructWithFormat)
        TARMIC_METHOD(get_whiteTexture)
        TARMIC_METHOD(SetPixel)
        TARMIC_METHOD(GetPixelBilinear)
        TARMIC_METHOD_OVERLOAD(SetPixels, Tarmic::kMethodPublic, void (Texture2D::*)(Tarmic::Array<Color>*))
        TARMIC_METHOD_OVERLOAD(SetPixels, Tarmic::kMethodPublic, void (Texture2D::*)(Tarmic::Array<Color>*, int32_t))
        TARMIC_METHOD(LoadImage)
        TARMIC_METHOD_OVERLOAD(Apply, Tarmic::kMethodPublic, void (Texture2D::*)())
        TARMIC_METHOD_OVERLOAD(Apply, Tarmic::kMethodPublic, void (Texture2D::*)(bool, bool))

        // new Texture2D(width, height[, format, mipmap]): ARGB32 with mip maps by default, sRGB.
        static Texture2D* New(int32_t width, int32_t height);
        static Texture2D* New(int32_t width, int32_t height, TextureFormat format, bool mipmap);
        // Expects an object already allocated by ObjectNew, as New does it; the Construct methods
        // create the native texture but not the script object.
        void ConstructSized(int32_t width, int32_t height);
        void ConstructWithFormat(int32_t width, int32_t height, TextureFormat format, bool mipmap);

        static Texture2D* get_whiteTexture();
        void SetPixel(int32_t x, int32_t y, Color color);
        Color GetPixelBilinear(float u, float v);
        // Level 0 shifts the size by nothing, so this form covers the full-size image.
        void SetPixels(Tarmic::Array<Color>* colors) { SetPixels(colors, 0); }
        // The whole image of the mip level.
        void SetPixels(Tarmic::Array<Color>* colors, int32_t miplevel);
        bool LoadImage(Tarmic::Array<uint8_t>* data);
        // The short form updates the mip maps and leaves the texture readable.
        void Apply() { Apply(true, false); }
        void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    };

    struct RenderTexture : Texture
    {
        // Scripts see get_width and get_height, as on Texture, but the C++ names differ. The base
        // methods are not virtual, so a C++ call to get_width on a RenderTexture still goes
        // through Texture's row; call GetRenderTextureWidth for the render texture's own.
        TARMIC_CLASS(RenderTexture, Texture, "OrvixEngine", "RenderTexture", Tarmic::kTypeSealed)
        TARMIC_METHOD_NAMED("get_width", GetRenderTextureWidth)
        TARMIC_METHOD_NAMED("get_height", GetRenderTextureHeight)

        int32_t GetRenderTextureWidth();
        int32_t GetRenderTextureHeight();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Texture)
TARMIC_EXTERN_TABLE(OrvixEngine::Texture2D)
TARMIC_EXTERN_TABLE(OrvixEngine::RenderTexture)
