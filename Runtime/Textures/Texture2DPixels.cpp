// Texture2D pixel access: single pixels, blocks and whole levels of the CPU image, bilinear samples,
// and reading the current render target back into the texture.
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/ImagePixels.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // Halves the side once per level and stops at 1, so the narrow side of a long image stays
    // valid: 10 gives 2 at level 2, and at level 4 the shift gives 0, which becomes 1.
    int32_t LevelSide(int32_t side, int32_t level)
    {
        return std::max(1, side >> level);
    }

    // Formats the render target can be read back into. Alpha8 depends on the renderer and passes
    // just for the two OpenGL ES renderers and Metal.
    bool IsReadPixelsFormat(int32_t format, int32_t renderer)
    {
        switch (format)
        {
        case kTexFormatRGB24:
        case kTexFormatARGB32:
        case kTexFormatARGBFloat:
        case kTexFormatRGBAHalf:
        case kTexFormatRGBAFloat:
            return true;
        case kTexFormatAlpha8:
            return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererMetal;
        default:
            return false;
        }
    }
}

// Zero-sized data, missing data on a readable texture and missing data on an unreadable one get
// different messages. m_IsReadable picks the message and nothing else: a texture with pixels
// passes here even when the flag is false.
bool Texture2D::CheckReadable() const
{
    const SharedTextureData* data = GetTexData();
    if (data != nullptr && data->GetWidth() != 0 && data->GetHeight() != 0)
        return true;
    if (data != nullptr)
        LogMessageOnce(Format("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), data->GetWidth(), data->GetHeight()), kError,
            GetInstanceID());
    else if (m_IsReadable)
        LogMessageOnce(Format("Texture '%s' has no data", GetName()), kError, GetInstanceID());
    else
        LogMessageOnce(Format("Texture '%s' is not readable, the texture memory can not be accessed from scripts. Mark the texture readable "
                              "when the data is built.",
                           GetName()),
            kError, GetInstanceID());
    return false;
}

// Writes one pixel of level 0. The smaller levels keep their old content until RebuildMipMap runs,
// and a bad frame or format is logged and leaves the image unchanged.
void Texture2D::SetPixel(int32_t frame, int32_t x, int32_t y, const ColorRGBAf& color)
{
    if (!CheckReadable())
        return;
    const int32_t imageCount = GetImageCount();
    if (frame < 0 || frame >= imageCount)
    {
        ErrorStringObject(Format("SetPixel called on an undefined image (valid values are 0 - %d", imageCount - 1), GetInstanceID());
        return;
    }
    // Unsharing may replace the data object, so the view has to be taken afterwards; one taken
    // earlier could point at pixels other textures still share.
    UnshareTextureData();
    ImageView view;
    if (!GetImageView(view, frame, 0))
    {
        if (!IsCompressedTextureFormat(GetTexData()->GetFormat()))
            ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        else
            ErrorStringObject("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats", GetInstanceID());
        return;
    }
    // x and y are not checked here; they go on together with the texture's wrap mode, and
    // SetImagePixel resolves them.
    SetImagePixel(view, x, y, m_TextureSettings.m_WrapMode, color);
}

// An empty block returns before the readable check, so it logs nothing even on a texture without
// pixels. The level is checked before the frame, and both before the data is unshared, so a
// refused call costs no copy.
void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, const ColorRGBAf* colors, int32_t colorCount,
    int32_t mipLevel, int32_t frame)
{
    if (blockWidth == 0 || blockHeight == 0 || !CheckReadable())
        return;
    SharedTextureData* data = GetTexData();
    if (mipLevel < 0 || mipLevel >= data->GetMipCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return;
    }
    const int32_t imageCount = GetImageCount();
    if (frame < 0 || frame >= imageCount)
    {
        ErrorStringObject(Format("SetPixels called on an undefined image (valid values are 0 - %d", imageCount - 1), GetInstanceID());
        return;
    }
    UnshareTextureData();
    // The pointer read above may be stale once the data has been unshared, so it is fetched again
    // before the level address is computed from it.
    data = GetTexData();
    SetImagePixelBlock(data->GetLevelData(frame, mipLevel), LevelSide(data->GetWidth(), mipLevel), LevelSide(data->GetHeight(), mipLevel),
        data->GetFormat(), x, y, blockWidth, blockHeight, colorCount, colors);
}

// Samples level 0 of one image. A failed check returns opaque white, so a caller can't tell
// failure from a white texel by the result alone.
ColorRGBAf Texture2D::GetPixelBilinear(int32_t frame, float u, float v) const
{
    ColorRGBAf out(1.0f, 1.0f, 1.0f, 1.0f);
    if (!CheckReadable())
        return out;
    const int32_t imageCount = GetImageCount();
    if (frame < 0 || frame >= imageCount)
    {
        ErrorStringObject(Format("GetPixelBilinear called on an undefined image (valid values are 0 - %d", imageCount - 1), GetInstanceID());
        return out;
    }
    const SharedTextureData* data = GetTexData();
    GetImagePixelBilinear(out, data->GetLevelData(frame, 0), data->GetWidth(), data->GetHeight(), data->GetFormat(),
        m_TextureSettings.m_WrapMode, u, v);
    return out;
}

bool Texture2D::GetPixelBlock32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel, ColorRGBA32* out,
    int32_t frame) const
{
    // An empty block is a success with nothing written to out, even when the texture has no pixels
    // or the level is invalid.
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckReadable())
        return false;
    const SharedTextureData* data = GetTexData();
    if (mipLevel < 0 || mipLevel >= data->GetMipCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    const int32_t imageCount = GetImageCount();
    if (frame < 0 || frame >= imageCount)
    {
        ErrorStringObject(Format("GetPixels called on an undefined image (valid values are 0 - %d", imageCount - 1), GetInstanceID());
        return false;
    }
    // The level's sides are derived again from the full size, because the block reader gets a bare
    // pointer and has no other way to know the bounds.
    return GetImagePixelBlock32(data->GetLevelData(frame, mipLevel), LevelSide(data->GetWidth(), mipLevel),
        LevelSide(data->GetHeight(), mipLevel), data->GetFormat(), x, y, blockWidth, blockHeight, out);
}

// Unlike the other readers this one does not call CheckReadable: without a CPU image it returns
// false and logs nothing. Uncompressed levels are converted by a blit, the rest go through the
// PVRTC decoder.
bool Texture2D::GetPixels32(int32_t mipLevel, ColorRGBA32* out, int32_t count) const
{
    const SharedTextureData* data = GetTexData();
    if (data == nullptr)
        return false;
    if (data->GetWidth() == 0 || data->GetHeight() == 0)
    {
        ErrorStringObject(Format("GetPixels32 called on a degenerate image (dimensions %dx%d)", data->GetWidth(), data->GetHeight()),
            GetInstanceID());
        return false;
    }
    // The level's bytes are looked up from the level number: one the image does not have would
    // read outside it.
    if (mipLevel < 0 || mipLevel >= data->GetMipCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    const int32_t format = data->GetFormat();
    if (!IsCompressedTextureFormat(format))
    {
        ImageView level;
        if (!data->GetImageView(level, 0, mipLevel))
            return false;
        // count is in pixels, not bytes. A 64 x 32 level needs at least 2048 entries; a larger
        // buffer is accepted and its tail stays untouched.
        if (count < level.width * level.height)
        {
            ErrorStringObject(Format("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", count, level.width,
                                  level.height),
                GetInstanceID());
            return false;
        }
        // The caller's buffer is wrapped as an RGBA32 image with rows of 4 * width bytes, so the
        // result is tightly packed whatever row size the texture uses.
        BlitImage(ImageView(level.width, level.height, 4 * level.width, kTexFormatRGBA32, out), level, kImageBlitCopy);
        return true;
    }

    // Compressed data can't describe less than one block, so each side has the block size as its
    // minimum. With a block size of 8, level 2 of a 16-pixel side gives 4 and is decoded as 8. The
    // caller's buffer must hold this raised size.
    const int32_t block = std::max(GetTextureFormatBlockSize(format), 1);
    const int32_t width = std::max(block, data->GetWidth() >> mipLevel);
    const int32_t height = std::max(block, data->GetHeight() >> mipLevel);
    if (int64_t(count) < int64_t(width) * height)
    {
        ErrorStringObject(Format("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", count, width, height),
            GetInstanceID());
        return false;
    }
    const uint8_t* levelData = data->GetLevelData(0, mipLevel);
    if (levelData == nullptr)
        return false;
    // Bytes from the start of this level to the end of the whole data, later levels and images
    // included. It is the limit the decoder gets for its input.
    const size_t available = data->GetDataSize() - size_t(levelData - data->GetData());
    // Sides that are whole blocks decode straight into the caller's buffer, with no temporary
    // copy.
    if (width % block == 0 && height % block == 0)
        return DecodePVRTCImage(format, width, height, levelData, available, width, reinterpret_cast<uint8_t*>(out));
    // Rounds up to whole blocks: with a block size of 8, a side of 20 becomes (20 + 7) / 8 * 8 =
    // 24. The decoder then fills complete blocks in a temporary image.
    const int32_t paddedWidth = (width + block - 1) / block * block;
    const int32_t paddedHeight = (height + block - 1) / block * block;
    std::vector<ColorRGBA32> decoded(size_t(paddedWidth) * size_t(paddedHeight));
    if (!DecodePVRTCImage(format, paddedWidth, paddedHeight, levelData, available, paddedWidth, reinterpret_cast<uint8_t*>(decoded.data())))
        return false;
    // Copies the wanted part of each padded row, so that out has rows of width pixels and not of
    // paddedWidth.
    for (int32_t row = 0; row < height; ++row)
        std::copy_n(decoded.begin() + ptrdiff_t(row) * paddedWidth, width, out + ptrdiff_t(row) * width);
    return true;
}

// Refuses silently: no message is logged for missing data, a level without a view or a wrong
// count. The count must match the level exactly, where GetPixels32 also accepts a larger buffer.
void Texture2D::SetPixels32(int32_t mipLevel, const ColorRGBA32* colors, int32_t count)
{
    if (GetTexData() == nullptr)
        return;
    UnshareTextureData();
    ImageView level;
    if (!GetImageView(level, 0, mipLevel) || int64_t(count) != int64_t(level.width) * level.height)
        return;
    // The const_cast is there because ImageView takes a writable pointer; colors is the source of
    // the blit, which converts from RGBA32 to the texture's own format.
    BlitImage(level, ImageView(level.width, level.height, 4 * level.width, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors)), kImageBlitCopy);
}

// The checks come before UnshareTextureData, so a refused call does not copy shared pixels.
// Afterwards the rectangle is clipped step by step, and the readback gets just what is left.
void Texture2D::ReadPixels(int32_t frame, int32_t x, int32_t y, int32_t width, int32_t height, int32_t destX, int32_t destY, bool flip,
    bool recalculateMipMaps)
{
    const int32_t dataWidth = GetDataWidth();
    const int32_t dataHeight = GetDataHeight();
    if (destX < 0 || destY < 0 || destX >= dataWidth || destY >= dataHeight)
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (RenderTexture::GetActive() == nullptr && !device.IsInsideFrame())
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", GetInstanceID());
    const int32_t imageCount = GetImageCount();
    if (frame < 0 || frame >= imageCount)
    {
        ErrorStringObject(Format("ReadPixels called on undefined image %d (valid values are 0 - %d", frame, imageCount - 1), GetInstanceID());
        return;
    }
    if (!IsReadPixelsFormat(GetEffectiveFormat(), device.GetRenderer()))
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf", GetInstanceID());
        return;
    }
    UnshareTextureData();
    ImageView view;
    if (!GetImageView(view, frame, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }

    // A negative source origin is cut off the size: y = -10 with height 100 becomes y = 0 with
    // height 90. The size may drop to zero or below here, which the later test catches.
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    // Clips to the texture: writing 100 pixels at destX 200 into a width of 256 leaves 56. destX
    // is known to lie inside, so this limit is at least 1.
    if (destX + width > dataWidth)
        width = dataWidth - destX;
    if (destY + height > dataHeight)
        height = dataHeight - destY;
    // The source is clipped to the current target too, where its size is known.
    const int32_t targetWidth = device.GetCurrentTargetWidth();
    const int32_t targetHeight = device.GetCurrentTargetHeight();
    if (targetWidth > 0 && targetHeight > 0)
    {
        width = std::min(width, targetWidth - x);
        height = std::min(height, targetHeight - y);
    }
    // Reached with nothing left when the rectangle lies wholly outside the target. Returning here
    // keeps negative sizes from the readback.
    if (width <= 0 || height <= 0)
        return;

    device.ReadbackImage(view, x, y, width, height, destX, destY);
    // Flips just the rectangle that was written; the rest of the image keeps its row order.
    if (flip)
        FlipImageVertically(MakeSubImageView(view, destX, destY, width, height));
    // Rebuilds the smaller levels on the CPU image. The device texture is unchanged until the
    // caller uploads, for example through Apply.
    if (recalculateMipMaps && HasMipMap())
        RebuildMipMap();
}
