// PNG and JPEG bytes into a texture, with the error image for bytes that do not decode.
#include "Runtime/Textures/ImageLoading.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Set by the first load that wants compression and read through exchange, so loads racing on
    // several threads still log the warning once per process.
    std::atomic<bool> s_CompressionWarned = false;

    // Keeps the existing storage when size and format already match and calls InitTexture
    // otherwise; the null test on GetTexData must come before GetFormat. Unsharing follows, as
    // InitTexture may have replaced the data, and only then is the view taken for the decoder to
    // write through.
    bool PrepareTextureForDecode(Texture2D& texture, int32_t format, int32_t width, int32_t height, ImageView& view)
    {
        if (texture.GetDataWidth() != width || texture.GetDataHeight() != height || texture.GetTexData() == nullptr
            || texture.GetTexData()->GetFormat() != format)
        {
            const int32_t flags = kTextureInitUninitialised | (texture.HasMipMap() ? kTextureInitMipmapped : 0);
            if (!texture.InitTexture(width, height, format, flags, 1, -1, 0))
                return false;
        }
        texture.UnshareTextureData();
        return texture.GetImageView(view, 0, 0);
    }

    // One false covers two failures: a source whose size cannot be read leaves the texture alone,
    // while an error during Decode comes after the storage was set up and may leave partial
    // pixels. LoadImageIntoTexture answers both by writing the error image.
    bool LoadEncoded(Texture2D& texture, ImageDecoder& decoder, const uint8_t* data, size_t size, int32_t format)
    {
        decoder.SetMemorySource(data, size);
        if (decoder.HasError() || decoder.GetWidth() <= 0 || decoder.GetHeight() <= 0)
            return false;
        ImageView view;
        if (!PrepareTextureForDecode(texture, format, decoder.GetWidth(), decoder.GetHeight(), view))
            return false;
        decoder.Decode(view.data, view.rowBytes, true, view.format);
        return !decoder.HasError();
    }
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress, bool markNonReadable)
{
    texture.UnshareTextureData();
    // Without a block encoder the pixels stay as decoded; the texture is right, only larger.
    const bool wantCompression = compress && GetGraphicsCaps().hasS3TC;
    if (wantCompression && !s_CompressionWarned.exchange(true))
        WarningString("Texture compression is not available when loading images; the image is kept uncompressed");

    bool loaded = false;
    if (data != nullptr && size != 0)
    {
        // The first byte picks the decoder: JPEG streams begin with FF and the PNG signature with
        // 89. Other first bytes reach no decoder and go straight to the error image.
        if (data[0] == 0xFF)
        {
            JpegDecoder jpeg;
            loaded = LoadEncoded(texture, jpeg, data, size, wantCompression ? kTexFormatRGBA32 : kTexFormatRGB24);
        }
        if (!loaded && data[0] == 0x89)
        {
            PngDecoder png;
            loaded = LoadEncoded(texture, png, data, size, wantCompression ? kTexFormatRGBA32 : kTexFormatARGB32);
        }
    }
    if (!loaded)
    {
        ErrorString(Format("Texture '%s' could not load the image (%u bytes): it is neither a PNG nor a JPEG that decodes",
            texture.GetName(), static_cast<unsigned>(size)));
        if (!texture.InitTexture(kErrorImageSide, kErrorImageSide, kTexFormatRGB24, 0, 1, -1, 0))
            return false;
        texture.UnshareTextureData();
        if (SharedTextureData* pixels = texture.GetTexData())
            if (pixels->GetData() != nullptr)
                std::memcpy(pixels->GetData(), GetErrorImagePixels(), kErrorImageBytes);
    }
    // Reached with the error image too, but not when InitTexture failed for it above.
    if (markNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    return loaded;
}

bool LoadImage(Texture2D& texture, const uint8_t* data, size_t size, bool compress, bool markNonReadable)
{
    const bool loaded = LoadImageIntoTexture(texture, data, size, compress, markNonReadable);
    // A texture left without data has nothing to upload. An error image that was set up is still
    // uploaded below, while the result stays false.
    if (texture.GetTexData() == nullptr)
        return false;
    const int32_t format = texture.GetEffectiveFormat();
    if (format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5)
        texture.UpdateImageDataDontTouchMipmap();
    else
        texture.UpdateImageData();
    return loaded;
}
