// Texture internal calls: creation from script, the readable rule in front of every pixel call,
// and image loading handed to the engine.
#include "Runtime/ScriptAPI/TextureBindings.h"

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/NativeScriptObjects.h"
#include "Runtime/ScriptAPI/ScriptValueLayouts.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/ImageLoading.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Formats 10 to 12 are block-compressed: a loaded image keeps such a format compressed.
    bool IsBlockCompressedFormat(int32_t format)
    {
        return format >= 10 && format <= 12;
    }

    // The texture, when scripts may reach its pixels; OrvixException otherwise.
    ::Texture2D& Readable(OrvixEngine::Texture2D* self)
    {
        ::Texture2D& texture = *ScriptingObjectToNative<::Texture2D>(self);
        if (!texture.IsReadable())
            RaiseOrvixException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. Mark the texture readable when the data is built.",
                texture.GetName());
        return texture;
    }

    ColorRGBAf ToEngineColor(const OrvixEngine::Color& color)
    {
        return std::bit_cast<ColorRGBAf>(color);
    }
}

namespace TextureBindings
{
    int32_t GetWidth(OrvixEngine::Texture* texture) { return ScriptingObjectToNative<::Texture>(texture)->GetDataWidth(); }
    int32_t GetHeight(OrvixEngine::Texture* texture) { return ScriptingObjectToNative<::Texture>(texture)->GetDataHeight(); }

    void InternalCreate(OrvixEngine::Texture2D* self, int32_t width, int32_t height, OrvixEngine::TextureFormat format, bool mipmap, bool linear,
        void* nativeTexture)
    {
        ::Texture2D* texture = static_cast<::Texture2D*>(Object::Produce(::Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        if (texture == nullptr)
            RaiseOrvixException("Failed to create texture because of invalid parameters.");
        texture->Reset();
        if (!texture->InitTexture(width, height, static_cast<int32_t>(format), mipmap ? kTextureInitMipmapped : 0, 1, -1,
                reinterpret_cast<intptr_t>(nativeTexture)))
        {
            DestroySingleObject(texture);
            RaiseOrvixException("Failed to create texture because of invalid parameters.");
        }
        texture->SetSRGBFlag(linear ? 0 : 1);
        BindScriptingObject(ToScriptingObject(self), texture);
        texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }

    OrvixEngine::Texture2D* GetWhiteTexture()
    {
        return NativeToScriptingObject<OrvixEngine::Texture2D>(::GetWhiteTexture());
    }

    void SetPixel(OrvixEngine::Texture2D* self, int32_t x, int32_t y, OrvixEngine::Color& color)
    {
        Readable(self).SetPixel(0, x, y, ToEngineColor(color));
    }

    OrvixEngine::Color GetPixelBilinear(OrvixEngine::Texture2D* self, float u, float v)
    {
        return std::bit_cast<OrvixEngine::Color>(Readable(self).GetPixelBilinear(0, u, v));
    }

    void SetPixels(OrvixEngine::Texture2D* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Tarmic::Array<OrvixEngine::Color>* colors,
        int32_t mipLevel)
    {
        ::Texture2D& texture = Readable(self);
        ScriptingCheckNotNull(colors);
        // The writer checks the block against the array's length; the length is the array's own.
        texture.SetPixels(x, y, blockWidth, blockHeight, reinterpret_cast<const ColorRGBAf*>(colors->Data()), static_cast<int32_t>(colors->m_Length),
            mipLevel, 0);
    }

    bool LoadImage(OrvixEngine::Texture2D* self, Tarmic::Array<uint8_t>* data)
    {
        ::Texture2D& texture = *ScriptingObjectToNative<::Texture2D>(self);
        ScriptingCheckNotNull(data);
        const bool compress = IsBlockCompressedFormat(texture.GetEffectiveFormat());
        return ::LoadImage(texture, data->Data(), data->m_Length, compress, false);
    }

    void Apply(OrvixEngine::Texture2D* self, bool updateMipmaps, bool makeNoLongerReadable)
    {
        Readable(self).Apply(updateMipmaps, makeNoLongerReadable);
    }

    int32_t RenderTextureGetWidth(OrvixEngine::RenderTexture* texture)
    {
        return RenderTexture_Internal_GetWidth(ScriptingObjectToNative<::RenderTexture>(texture));
    }

    int32_t RenderTextureGetHeight(OrvixEngine::RenderTexture* texture)
    {
        return RenderTexture_Internal_GetHeight(ScriptingObjectToNative<::RenderTexture>(texture));
    }
}
