// Texture2D: creation, the stored form, device sizes, upload with its copies and limits, and the
// loading thread's upload queue.
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/AllocationSize.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    typedef std::vector<Texture2D*, LabelAllocator<Texture2D*, kMemTexture>> PendingList;

    // Guards s_PendingUploads: PrepareAfterLoad adds to the list, ProcessPendingTextureUploads
    // swaps it out, and RemoveFromPendingUploads clears entries in it.
    Mutex s_PendingMutex;
    // Holds plain pointers without ownership. An entry may be null, because a texture that leaves
    // the queue blanks its slots instead of erasing them.
    PendingList s_PendingUploads;

    // Above this many bytes of queued pixels the queue stays locked while they upload.
    const int64_t kPendingUploadThrottleBytes = 0x80000;
    // The loading thread yields after queueing so the main thread can take the queue.
    const double kPendingUploadSleepSeconds = 0.001;

    const uint8_t W[3] = { 255, 255, 255 };
    const uint8_t R[3] = { 255, 0, 0 };

    // Expands the letter rows into tightly packed three-byte pixels, row 0 first. With a side of
    // 8, the pixel at x = 3, y = 1 lands at byte (1 * 8 + 3) * 3 = 33.
    struct ErrorImage
    {
        uint8_t bytes[kErrorImageBytes];
        ErrorImage()
        {
            static const char* const rows[kErrorImageSide] = {
                "WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW",
            };
            for (int y = 0; y < kErrorImageSide; ++y)
                for (int x = 0; x < kErrorImageSide; ++x)
                    std::memcpy(bytes + (y * kErrorImageSide + x) * 3, rows[y][x] == 'R' ? R : W, 3);
        }
    };

    bool IsPowerOfTwo(int32_t value)
    {
        // Clearing the lowest set bit leaves zero only for a single-bit value: 16 & 15 is 0, but
        // 12 & 11 is 8. Zero passes as well, so a 0 x 0 texture counts as power-of-two. The sign
        // test comes first, so the subtraction cannot overflow.
        return value >= 0 && (value & (value - 1)) == 0;
    }


    bool DeviceReady()
    {
        return IsGfxDeviceCreated();
    }

    uint32_t MainUploadFlags(bool forceFull, bool uploaded, int32_t initFlags, bool readable)
    {
        uint32_t flags = kUploadTextureAlways;
        // A texture with nothing on the device yet gets the full flag even if the caller did not
        // force it. Callers must therefore pass the uploaded state from before they set it for
        // this upload.
        if (forceFull || !uploaded)
            flags |= kUploadTextureFull;
        if ((initFlags & kTextureInitDeviceFlag4) != 0)
            flags |= kUploadTextureDeviceFlag;
        if (readable)
            flags |= kUploadTextureReadable;
        return flags;
    }

    // Bytes of the first mipCount levels of a width x height chain.
    int64_t ChainSize(int32_t width, int32_t height, int32_t format, int32_t mipCount)
    {
        // Summed in 64 bits so that sizes read from a file can be compared without wrapping. Each
        // side stops at 1 on its own: 8 x 2 goes on as 4 x 1, 2 x 1, 1 x 1.
        int64_t total = 0;
        for (int32_t level = 0; level < mipCount; ++level)
            total += GetMipLevelSize(std::max(1, width >> level), std::max(1, height >> level), format);
        return total;
    }

    // Formats whose 16- or 32-bit words a big-endian file holds reversed.
    void SwapStoredWords(uint8_t* data, size_t size, int32_t format)
    {
        if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
        {
            // The bound is written as i + 1 < size because size is unsigned: size - 1 would wrap
            // for an empty block. A trailing odd byte is left as it is.
            for (size_t i = 0; i + 1 < size; i += 2)
                std::swap(data[i], data[i + 1]);
        }
        else if (format == kTexFormatARGBFloat)
        {
            for (size_t i = 0; i + 3 < size; i += 4)
            {
                // Bytes 0 1 2 3 become 3 2 1 0, one float channel at a time.
                std::swap(data[i], data[i + 3]);
                std::swap(data[i + 1], data[i + 2]);
            }
        }
    }

    // The texture format of a bitmap's pixel layout; 0 when no texture format has it.
    int32_t TextureFormatOfBitmap(const Bitmap& image)
    {
        // The lowest-numbered format wins when several share a pixel layout. The search starts at
        // 1 because 0 is the answer for no match.
        for (int32_t format = 1; format <= kTexFormatRGBFloat; ++format)
            if (TextureFormatToPixelFormat(format) == image.pixelFormat)
                return format;
        return 0;
    }
}

const uint8_t* GetErrorImagePixels()
{
    // Built on the first call, which C++ makes thread-safe for a local static. The returned
    // pointer stays valid until the program ends.
    static const ErrorImage image;
    return image.bytes;
}

// Rounds a side up to whole blocks, then to a power of two where the device needs one. With a
// block of 4, a side of 10 becomes (10 + 3) / 4 * 4 = 12, and 16 on a device whose npot level is
// 0. A negative size counts as 0.
int32_t GetGLTextureSize(int32_t size, bool hasMipMap, int32_t format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t block = std::max(1, GetBlockAlignment(format));
    int32_t rounded = (std::max(0, size) + block - 1) / block * block;
    if (caps.npotCompressedNeedsPOT && IsCompressedTextureFormat(format) && caps.npot < 2)
        rounded = NextPowerOfTwo(rounded);
    // A mip chain keeps its rounded size only at npot level 2, while a single level keeps it at
    // level 1 too. The same size can therefore give different device sizes with and without mips.
    if (hasMipMap ? caps.npot == 2 : caps.npot > 0)
        return rounded;
    return NextPowerOfTwo(rounded);
}

void UploadTexture2DData(TextureID textureID, const uint8_t* data, int64_t dataSize, int32_t width, int32_t height,
    int32_t mipCount, int32_t format, uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace, int32_t skipLevels)
{
    if (!DeviceReady())
        return;
    GfxDevice& device = GetGfxDevice();
    const int32_t maxSize = GetGraphicsCaps().maxTextureSize;
    // At least one level has to remain, so a texture with a single level ignores the skip request.
    int32_t skip = std::max(0, std::min(skipLevels, mipCount - 1));
    // The requested skip is reduced until both sides stay at 8 or more. For 64 x 16 with
    // skipLevels 2, level 2 would be 16 x 4, so only one level is skipped and the upload starts at
    // 32 x 8.
    while (skip > 0 && !((width >> skip) >= 8 && (height >> skip) >= 8))
        --skip;

    int32_t skipped = 0;
    int64_t offset = 0;
    // The offset must grow before the sides are halved, since it needs the byte size of the level
    // being passed over.
    auto skipOne = [&]() {
        offset += GetMipLevelSize(width, height, format);
        width = std::max(1, width >> 1);
        height = std::max(1, height >> 1);
        ++skipped;
    };
    while (skipped < skip)
        skipOne();
    // The device's size limit can drop further levels, and the minimum of 8 does not hold here. A
    // 4096 x 4096 chain on a device limited to 2048 starts at its second level.
    while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
        skipOne();

    // Reached when even the last available level is too large, or when the data ends before the
    // chosen level. The ID then gets a one-pixel texture, and the caller is not told.
    if (width > maxSize || height > maxSize || offset > dataSize)
    {
        static const uint8_t kPlaceholder[4] = { 0xFF, 0x80, 0x80, 0xFF };
        device.UploadTexture2D(textureID, kTexDim2D, kPlaceholder, 4, 1, 1, kTexFormatARGB32, 1, uploadFlags, usageMode, colorSpace);
        return;
    }
    device.UploadTexture2D(textureID, kTexDim2D, data + offset, static_cast<int32_t>(dataSize - offset), width, height, format,
        mipCount - skipped, uploadFlags, usageMode, colorSpace);
}

Texture2D::Texture2D(MemLabelId label)
    : Texture(label)
{
    // Without a device the ID stays 0 and UploadTexture creates it later. Holding an ID does not
    // mean it has texels; m_PaddedUploaded tells that.
    if (DeviceReady())
        m_UnscaledTexID = GetRealGfxDevice().CreateTextureID();
}

Texture2D::~Texture2D()
{
    // The CPU pixels are released here and not in CleanupBeforeDestroy. Leaving the queue a second
    // time does nothing, since the entries are already null.
    RemoveFromPendingUploads();
    ReleaseCPUImage();
}

int32_t Texture2D::GetClassIDVirtual() const
{
    return kClassID;
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings = TextureSettings();
}

void Texture2D::CleanupBeforeDestroy()
{
    // The device textures go first, while both IDs are still known. The base call comes last
    // because it gives up m_TexID.
    DeleteGfxTextures();
    if (m_UnscaledTexID != 0)
    {
        // The map keeps the first texture inserted for an ID, so the entry is erased only when it
        // really points to this texture.
        if (TextureIDMapFind(m_UnscaledTexID) == this)
            TextureIDMapErase(m_UnscaledTexID);
        if (DeviceReady())
            GetRealGfxDevice().FreeTextureID(m_UnscaledTexID);
        m_UnscaledTexID = 0;
    }
    RemoveFromPendingUploads();
    Super::CleanupBeforeDestroy();
}

void Texture2D::RemoveFromPendingUploads()
{
    Mutex::AutoLock lock(s_PendingMutex);
    // Every match is cleared, because a texture that was loaded more than once may be queued more
    // than once.
    for (Texture2D*& entry : s_PendingUploads)
        if (entry == this)
            entry = nullptr;
}

bool Texture2D::ExtractImage(Bitmap& image, int32_t frame) const
{
    // Only the CPU copy is read, so this fails once a non-readable texture has been uploaded and
    // has dropped its pixels.
    const SharedTextureData* data = GetTexData();
    if (data == nullptr)
    {
        ErrorString("Texture is not accessible.");
        return false;
    }
    const int32_t format = TextureFormatOfBitmap(image);
    if (format == 0)
        return false;
    // The view lies over the caller's own pixels and row pitch, so the result is written straight
    // into the bitmap.
    const ImageView view(image.width, image.height, image.rowPitch, format, image.pixels);
    return data->ExtractImage(view, true, frame);
}

TextureID Texture2D::GetUnscaledTextureID() const
{
    // The second ID is reserved long before it holds texels, so it is handed out only after the
    // padded upload has run. Until then the main texture stands in.
    return m_PaddedUploaded ? m_UnscaledTexID : m_TexID;
}

bool Texture2D::IsNonPowerOfTwoSupported() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npot == 0)
        return false;
    // At npot level 1 some devices still want power-of-two sizes for compressed formats, even
    // without mips. GetGLTextureSize applies the same rule, and the two must agree.
    if (caps.npot == 1 && caps.npotCompressedNeedsPOT && IsCompressedTextureFormat(GetEffectiveFormat()))
        return false;
    return HasMipMap() ? caps.npot == 2 : caps.npot > 0;
}

int32_t Texture2D::GetEffectiveFormat() const
{
    // The pixel block's own format wins over the member. The member answers once the CPU copy is
    // gone, with -1 read as ARGB32.
    if (const SharedTextureData* data = GetTexData())
        return data->GetFormat();
    return m_TextureFormat == -1 ? kTexFormatARGB32 : m_TextureFormat;
}

int32_t Texture2D::GetImageCount() const
{
    const SharedTextureData* data = GetTexData();
    return data != nullptr ? data->GetImageCount() : 0;
}

bool Texture2D::GetImageView(ImageView& out, int32_t frame, int32_t mip) const
{
    const SharedTextureData* data = GetTexData();
    // Without CPU pixels the answer is false and out is left untouched.
    return data != nullptr && data->GetImageView(out, frame, mip);
}

// Copy on write: must run before pixels are changed in place, or other holders of the block would
// see the change. It may replace m_TexData, so pointers fetched earlier have to be fetched again.
void Texture2D::UnshareTextureData()
{
    SharedTextureData* data = GetTexData();
    if (data == nullptr || data->GetRefCount() <= 1)
        return;
    // The copy is made while this texture still holds its reference, so the source cannot go away
    // during it.
    SharedTextureData* own = ORVIX_NEW(SharedTextureData, data->GetLabel())(*data);
    data->Release(data->GetLabel());
    m_TexData = own;
}

// Takes over the caller's reference without adding one. The old block is released first, so
// passing the block already held needs an extra reference.
void Texture2D::SetTexData(SharedTextureData* data)
{
    ReleaseCPUImage();
    m_TexData = data;
}

void Texture2D::ReleaseCPUImage()
{
    if (SharedTextureData* data = GetTexData())
        data->Release(data->GetLabel());
    m_TexData = nullptr;
}

void Texture2D::DeleteGfxTextures()
{
    if (!DeviceReady())
    {
        // With no device there is nothing to delete, but the flags must still drop so that the
        // next upload is a full one.
        m_Uploaded = m_PaddedUploaded = false;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // Only the device textures are deleted. Both IDs stay with the object and are used again by
    // the next upload.
    if (m_Uploaded)
        device.DeleteTexture(m_TexID);
    if (m_PaddedUploaded)
        device.DeleteTexture(m_UnscaledTexID);
    m_Uploaded = false;
    m_PaddedUploaded = false;
}

void Texture2D::ReleaseTextureData()
{
    ReleaseCPUImage();
    DeleteGfxTextures();
}

void Texture2D::UpdatePOTStatus()
{
    m_IsPOT = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    // At npot level 1 such sizes can be sampled only with clamping, so the wrap mode is
    // overwritten and the earlier setting is lost.
    if (!m_IsPOT && GetGraphicsCaps().npot == 1 && !HasMipMap())
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

// All checks run before anything is changed, so a refused call leaves the current pixels and
// device textures as they were.
bool Texture2D::InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags, int32_t imageCount, int32_t mipCount,
    intptr_t nativeTexture)
{
    if (width > kMaxSide || height > kMaxSide || width < 0 || height < 0)
    {
        ErrorString("Texture has out of range width / height");
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorString("TextureFormat is invalid!");
        return false;
    }
    const bool mipmapped = (flags & kTextureInitMipmapped) != 0;
    int64_t imageSize;
    if (mipCount == -1)
    {
        if (mipmapped)
        {
            // Levels are counted on the size the device will use, which may be padded, while the
            // bytes are counted on the data size.
            mipCount = GetMipCount(GetGLTextureSize(width, true, format), GetGLTextureSize(height, true, format), 1);
            imageSize = GetMipChainSize(width, height, format);
        }
        else
        {
            mipCount = 1;
            imageSize = GetMipLevelSize(width, height, format);
        }
    }
    else
        imageSize = mipmapped ? GetMipChainSize(width, height, format) : GetMipLevelSize(width, height, format);

    // The whole block, with its slack pixel, must stay inside 32 bits; computed in 64 so the test
    // itself cannot wrap.
    const int64_t slack = IsCompressedTextureFormat(format) ? 0 : GetBytesPerPixel(format);
    // With images of 2^30 bytes each, three fit but four reach 2^32 and are refused.
    if (imageCount < 1 || imageSize * int64_t(imageCount) + slack > int64_t(UINT32_MAX))
        return false;

    if (nativeTexture != 0)
    {
        // The outside texture is bound to this object's ID. Its pixels live on the device, so no
        // CPU copy is made; without a device only that flag takes effect.
        if (DeviceReady())
            GetGfxDevice().RegisterNativeTexture(EnsureTextureID(), nativeTexture, kTexDim2D);
        flags |= kTextureInitNoCPUCopy;
    }
    InitTextureInternal(width, height, format, imageSize, flags, imageCount, mipCount);
    return true;
}

void Texture2D::InitTextureInternal(int32_t width, int32_t height, int32_t format, int64_t imageSize, int32_t flags,
    int32_t imageCount, int32_t mipCount)
{
    // With the keep flag the old device textures stay in place until the next upload replaces
    // them.
    if ((flags & kTextureInitKeepDeviceTextures) != 0)
        ReleaseCPUImage();
    else
        ReleaseTextureData();
    m_InitFlags = flags;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    const bool mipmapped = (flags & kTextureInitMipmapped) != 0;
    m_GLWidth = GetGLTextureSize(width, mipmapped, format);
    m_GLHeight = GetGLTextureSize(height, mipmapped, format);
    // A count outside the device size's chain falls back to 1 and is not clamped: a 4 x 4 texture
    // has three levels, so asking for five gives one.
    m_MipCount = (mipCount >= 1 && mipCount <= GetMipCount(m_GLWidth, m_GLHeight, 1)) ? mipCount : 1;
    if ((flags & kTextureInitNoCPUCopy) == 0)
        m_TexData = ORVIX_NEW(SharedTextureData, kMemTexture)(GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture,
            width, height, format, imageSize, imageCount, m_MipCount, (flags & kTextureInitUninitialised) == 0);
    // A zero side keeps a texel size of 1 to avoid dividing by zero; a side of 256 gives
    // 0.00390625.
    m_TexelSizeX = m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f;
    UpdatePOTStatus();
}

SharedTextureData* Texture2D::CreatePaddedImageData(int32_t format) const
{
    // Needs CPU pixels, as the source is dereferenced unchecked. The caller owns the one reference
    // to the result.
    const SharedTextureData& source = *GetTexData();
    const bool mips = HasMipMap();
    // Sizes follow the format passed in, not the source's: PVRTC decoded to RGBA32 is no longer
    // bound to the compressed block size.
    const int32_t width = GetGLTextureSize(m_Width, mips, format);
    const int32_t height = GetGLTextureSize(m_Height, mips, format);
    const int32_t mipCount = mips ? GetMipCount(width, height, 1) : 1;
    const int64_t imageSize = mips ? GetMipChainSize(width, height, format) : GetMipLevelSize(width, height, format);
    return ORVIX_NEW(SharedTextureData, kMemTexture)(source.GetLabel(), width, height, format, imageSize, source.GetImageCount(),
        mipCount, true);
}

// Finds a smaller level whose size the device takes as it is, and copies it and the levels below
// it into a new block. If there is none, the result is the error image. The caller owns the
// reference either way.
SharedTextureData* Texture2D::CreateFittingLevelImage(SharedTextureData& source)
{
    const int32_t format = source.GetFormat();
    for (int32_t level = 1; level < source.GetMipCount(); ++level)
    {
        const int32_t width = std::max(1, m_Width >> level);
        const int32_t height = std::max(1, m_Height >> level);
        // A level fits when rounding leaves it unchanged. For 18 x 18 with a block of 4 and npot
        // level 2, level 1 is 9 and would become 12, but level 2 is 4 and stays 4, so it becomes
        // the new base.
        if (GetGLTextureSize(width, true, format) != width || GetGLTextureSize(height, true, format) != height)
            continue;
        // The stored chain may hold fewer levels than its mip count says.
        const int32_t mipCount = std::min(source.GetMipCount() - level, GetMipCount(width, height, 1));
        const int64_t size = ChainSize(width, height, format, mipCount);
        const uint8_t* from = source.GetLevelData(0, level);
        // The whole remaining chain must lie inside the source block, or the copy below would read
        // past its end. No deeper level is tried after this.
        if (from == nullptr || (from - source.GetData()) + size > int64_t(source.GetDataSize()))
            break;
        // Just the first image is carried over, so the copy holds a single image.
        SharedTextureData* copy = ORVIX_NEW(SharedTextureData, kMemTexture)(source.GetLabel(), width, height, format, size, 1, mipCount, false);
        if (copy->GetData() == nullptr)
        {
            copy->Release(copy->GetLabel());
            break;
        }
        std::memcpy(copy->GetData(), from, size_t(size));
        return copy;
    }
    ErrorString(Format("Texture '%s' (%d x %d, compressed) has no mip level the device can take unscaled; it shows the error image",
        GetName(), m_Width, m_Height));
    SharedTextureData* error = ORVIX_NEW(SharedTextureData, kMemTexture)(source.GetLabel(), kErrorImageSide, kErrorImageSide,
        kTexFormatRGB24, kErrorImageBytes, 1, 1, false);
    if (error->GetData() != nullptr)
        std::memcpy(error->GetData(), GetErrorImagePixels(), kErrorImageBytes);
    return error;
}

// Hands back two references, which the caller must release separately even when both point to the
// same block. True means main may differ from the stored device size, so the caller has to take
// the size from main.
bool Texture2D::PrepareUploadImages(SharedTextureData*& main, SharedTextureData*& padded)
{
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    SharedTextureData* source = GetTexData();
    const int32_t format = source->GetFormat();
    const int32_t block = std::max(1, GetBlockAlignment(format));
    if (m_Width % block == 0 && m_Height % block == 0 && (m_IsPOT || IsNonPowerOfTwoSupported()))
    {
        // One reference for main and one for padded; the texture's own reference is untouched.
        source->AddRef();
        source->AddRef();
        main = padded = source;
        m_TexelSizeX = 1.0f / float(std::max(1, m_Width));
        m_TexelSizeY = 1.0f / float(std::max(1, m_Height));
        return false;
    }

    const bool compressed = IsCompressedTextureFormat(format);
    // Compressed blocks other than PVRTC have no decoder, so they cannot be scaled.
    const bool unscalable = compressed && !IsPVRTCTextureFormat(format);
    main = nullptr;
    // Main is the scaled copy. PVRTC is decoded to RGBA32 for it, and other compressed formats
    // leave main null and are handled at the end.
    if (m_UsageMode != 6 && !unscalable)
        main = CreatePaddedImageData(compressed ? kTexFormatRGBA32 : format);
    padded = CreatePaddedImageData(format);
    for (int32_t image = 0; image < source->GetImageCount(); ++image)
        for (int32_t level = 0; level < m_MipCount; ++level)
        {
            if (main != nullptr)
                SharedTextureData::CopyMip(*source, *main, image, level, false, true);
            SharedTextureData::CopyMip(*source, *padded, image, level, true, false);
        }
    if (m_UsageMode == 6)
    {
        // In this mode the padded copy itself becomes the main texture. Source takes the second
        // slot and needs its own reference, because the caller releases that slot too.
        main = padded;
        source->AddRef();
        padded = source;
        return true;
    }
    if (main != nullptr)
        return false;
    main = CreateFittingLevelImage(*source);
    return true;
}

// Sends the CPU pixels to m_TexID and, when the device size differs from the data size, a padded
// unscaled copy to m_UnscaledTexID. A non-readable texture loses its CPU pixels at the end.
void Texture2D::UploadTexture(bool forceFull)
{
    SharedTextureData* source = GetTexData();
    if (source == nullptr)
    {
        ErrorString("No texture data available to upload");
        return;
    }
    // This return keeps the CPU pixels, so a texture loaded before the device exists can still be
    // uploaded later.
    if (source->GetWidth() == 0 || source->GetHeight() == 0 || !DeviceReady())
        return;
    EnsureTextureID();
    if (m_UnscaledTexID == 0)
        m_UnscaledTexID = GetRealGfxDevice().CreateTextureID();

    SharedTextureData* main = nullptr;
    SharedTextureData* padded = nullptr;
    if (PrepareUploadImages(main, padded))
    {
        // Texel size has to follow the image really sent, which may be a smaller level or the
        // error image.
        m_GLWidth = main->GetWidth();
        m_GLHeight = main->GetHeight();
        m_TexelSizeX = 1.0f / float(m_GLWidth);
        m_TexelSizeY = 1.0f / float(m_GLHeight);
    }
    // Read now because main is given up before the second upload.
    const int32_t mainMips = main->GetMipCount();
    const int32_t mips = HasMipMap() ? std::min(GetMipCount(main->GetWidth(), main->GetHeight(), 1), mainMips) : 1;
    const int32_t colorSpace = GetActiveTextureColorSpace();
    UploadTexture2DData(m_TexID, main->GetData(), main->GetImageSize(), main->GetWidth(), main->GetHeight(), mips, main->GetFormat(),
        MainUploadFlags(forceFull, m_Uploaded, m_InitFlags, m_IsReadable), m_UsageMode, colorSpace, GetMasterTextureLimit());
    TextureIDMapInsert(m_TexID, this);
    GfxDevice& device = GetGfxDevice();
    device.SetTextureParams(m_TexID, GetDimension(), m_TextureSettings.m_FilterMode, m_TextureSettings.m_WrapMode,
        m_TextureSettings.EffectiveAniso(), m_TextureSettings.m_MipBias, mainMips > 1, colorSpace);
    // Set only after the upload flags were built from the old value; otherwise the first upload
    // would not be marked full.
    m_Uploaded = true;
    // The device drops this reference, so main must not be touched from here on.
    device.ReleaseSharedTextureData(main);

    // Data of 100 x 50 on a device that needs powers of two has a 128 x 64 main texture, so the
    // unscaled copy goes out too. Data that fits needs no second texture.
    if (m_UsageMode != 6 && (source->GetWidth() != m_GLWidth || source->GetHeight() != m_GLHeight))
    {
        // Built before m_PaddedUploaded is set, so that the first padded upload is full. The
        // caller's forceFull is not passed on here.
        const uint32_t flags = MainUploadFlags(false, m_PaddedUploaded, m_InitFlags, false);
        m_PaddedUploaded = true;
        const int32_t paddedMips = HasMipMap() ? padded->GetMipCount() : 1;
        UploadTexture2DData(m_UnscaledTexID, padded->GetData(), padded->GetImageSize(), padded->GetWidth(), padded->GetHeight(),
            paddedMips, padded->GetFormat(), flags, m_UsageMode, colorSpace, GetMasterTextureLimit());
        TextureIDMapInsert(m_UnscaledTexID, this);
        device.SetTextureParams(m_UnscaledTexID, GetDimension(), m_TextureSettings.m_FilterMode, m_TextureSettings.m_WrapMode,
            m_TextureSettings.EffectiveAniso(), m_TextureSettings.m_MipBias, padded->GetMipCount() > 1, colorSpace);
        device.ReleaseSharedTextureData(padded);
    }
    else
        padded->Release(padded->GetLabel());

    device.SetTextureName(m_TexID, GetName());
    // From here GetTexData is null, so another UploadTexture call only logs an error.
    // UploadToGfxDevice then goes back to disk.
    if (!m_IsReadable)
        ReleaseCPUImage();
}

void Texture2D::ApplySettingsTo(GfxDevice& device)
{
    Super::ApplySettingsTo(device);
    // The base covers m_TexID alone; without this the unscaled texture would keep its old filter
    // and wrap modes.
    if (m_PaddedUploaded)
        device.SetTextureParams(m_UnscaledTexID, GetDimension(), m_TextureSettings.m_FilterMode, m_TextureSettings.m_WrapMode,
            m_TextureSettings.EffectiveAniso(), m_TextureSettings.m_MipBias, HasMipMap(), GetActiveTextureColorSpace());
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // Such a texture has no source to upload from again, so its device copy is given up only on
    // force.
    if (m_IsUnreloadable && !forceUnloadAll)
        return;
    DeleteGfxTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    if (GetTexData() != nullptr || m_IsReadable)
    {
        // Full, because the device copy is taken as lost whatever m_Uploaded says.
        UploadTexture(true);
        return;
    }
    // Reading the stored form overwrites the sampler settings, so changes made at run time are
    // kept aside, put back and then sent to the device.
    const TextureSettings settings = m_TextureSettings;
    GetPersistentManager().ReloadFromDisk(*this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::UpdateImageData()
{
    // The levels must be rebuilt before the upload, which may drop the CPU pixels.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    SharedTextureData* data = GetTexData();
    if (!HasMipMap() || data == nullptr)
        return;
    if (IsCompressedTextureFormat(data->GetFormat()))
    {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    // The levels are written in place, so a shared block must first become this texture's own. The
    // pointer is fetched again below because the block may have been replaced.
    UnshareTextureData();
    data = GetTexData();
    // Each image has its own chain, and its lower levels are computed from its level 0.
    for (int32_t image = 0; image < data->GetImageCount(); ++image)
        if (uint8_t* pixels = data->GetLevelData(image, 0))
            CreateMipMap(pixels, data->GetWidth(), data->GetHeight(), 1, data->GetFormat());
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        // Both flags must be set before the upload: UploadTexture checks m_IsReadable at its end
        // to drop the pixels. Pixels changed at run time cannot come back from disk, hence the
        // second flag.
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // Compressed textures take the other path even when mips are asked for, since RebuildMipMap
    // would only log an error.
    if (!IsCompressedTextureFormat(GetEffectiveFormat()) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

void Texture2D::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    // No CPU pixels means either that the queue already uploaded a non-readable texture or that it
    // loaded without any.
    if ((awakeMode & 0x20) != 0 || GetTexData() == nullptr)
        return;
    // A readable texture keeps its pixels after the queue's upload; this test spares it a second
    // one.
    if ((awakeMode & 2) != 0 && m_Uploaded)
        return;
    UploadTexture(false);
}

void Texture2D::PrepareAfterLoad()
{
    Super::PrepareAfterLoad();
    {
        Mutex::AutoLock lock(s_PendingMutex);
        s_PendingUploads.push_back(this);
    }
    // The lock's scope has ended by now. Sleeping while holding it would keep the main thread from
    // taking the queue.
    Thread::Sleep(kPendingUploadSleepSeconds);
}

void ProcessPendingTextureUploads()
{
    s_PendingMutex.Lock();
    PendingList taken;
    // The whole list is taken in one step, so the lock can be released early and new textures go
    // to an empty queue.
    taken.swap(s_PendingUploads);
    int64_t total = 0;
    for (Texture2D* texture : taken)
        if (texture != nullptr && texture->GetTexData() != nullptr)
            total += texture->GetTexData()->GetImageSize();
    // The limit is 524288 bytes. A single 512 x 512 image at 4 bytes per pixel is 1048576, so the
    // lock is kept and the loading thread waits in PrepareAfterLoad; a 256 x 256 one is 262144 and
    // releases it.
    const bool holdQueue = total > kPendingUploadThrottleBytes;
    if (!holdQueue)
        s_PendingMutex.Unlock();
    for (Texture2D* texture : taken)
        if (texture != nullptr && texture->GetTexData() != nullptr)
            texture->UploadTexture(false);
    if (holdQueue)
        s_PendingMutex.Unlock();
}

size_t GetPendingTextureUploadCount()
{
    Mutex::AutoLock lock(s_PendingMutex);
    // Counts slots, including those blanked by destroyed textures.
    return s_PendingUploads.size();
}

// Replaces the pixels with the stored ones after checking the header values against each other.
// The old state is cleared first, so a refused load leaves an empty texture and not a mix of old
// and new.
template<class TransferFunction>
void Texture2D::ReadStoredImage(TransferFunction& transfer, int32_t width, int32_t height, int32_t completeImageSize, int32_t format,
    int32_t mipCount, int32_t imageCount)
{
    uint32_t byteCount = 0;
    transfer.TransferTypeless(&byteCount, "image data");
    ReleaseTextureData();
    m_Width = m_Height = 0;
    m_GLWidth = m_GLHeight = 0;
    m_MipCount = 1;

    // A texture that was written without pixels reads back the same way, silently.
    const bool empty = width == 0 && height == 0 && byteCount == 0;
    // The checks build on each other: format and size are proven before the mip count and chain
    // size are computed from them. A 4 x 4 image at 4 bytes per pixel with three levels needs 64 +
    // 16 + 4 = 84 bytes, so a stored image size of 80 is refused.
    const char* refused = nullptr;
    if (empty)
        refused = "";
    else if (!IsValidTextureFormat(format))
        refused = "its format is not valid";
    else if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        refused = "its size is out of range";
    else if (mipCount < 1 || mipCount > GetMipCount(width, height, 1))
        refused = "its mip count does not fit its size";
    else if (int64_t(completeImageSize) < ChainSize(width, height, format, mipCount))
        refused = "its image size is smaller than its mip chain";
    else if (imageCount < 1 || int64_t(byteCount) != int64_t(imageCount) * int64_t(completeImageSize))
        refused = "its pixel byte count does not match its images";
    // Checked before the pixels are allocated, so a damaged count cannot ask for gigabytes.
    else if (byteCount > transfer.GetCachedReader().GetRemaining())
        refused = "its pixel bytes run past the end of the data";
    if (refused != nullptr)
    {
        if (!empty)
            ErrorString(Format("Texture '%s' is loaded without pixels: %s", GetName(), refused));
        // The bytes are still passed over with no destination, so that whatever follows in the
        // stream is read from the right place.
        transfer.TransferTypelessData(byteCount, nullptr);
        m_TextureFormat = IsValidTextureFormat(format) ? format : -1;
        return;
    }

    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_GLWidth = GetGLTextureSize(width, mipCount > 1, format);
    m_GLHeight = GetGLTextureSize(height, mipCount > 1, format);
    m_MipCount = mipCount;
    SharedTextureData* data = ORVIX_NEW(SharedTextureData, kMemTexture)(GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture,
        width, height, format, completeImageSize, imageCount, mipCount, true);
    // A failed allocation ends like a refused load: the bytes are passed over and the size returns
    // to 0.
    if (data->GetData() == nullptr)
    {
        data->Release(data->GetLabel());
        transfer.TransferTypelessData(byteCount, nullptr);
        m_Width = m_Height = m_GLWidth = m_GLHeight = 0;
        return;
    }
    m_TexData = data;
    m_TexelSizeX = 1.0f / float(m_GLWidth);
    m_TexelSizeY = 1.0f / float(m_GLHeight);
    UpdatePOTStatus();
    transfer.TransferTypelessData(byteCount, data->GetData());
    // Swapped in place after the read, as typeless bytes come in exactly as stored.
    if (transfer.ConvertEndianess())
        SwapStoredWords(data->GetData(), byteCount, format);
}

template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    transfer.SetVersion(2);

    // Runs before the data pointer is taken below, since unsharing may replace the block.
    if constexpr (!TransferFunction::IsReading())
        UnshareTextureData();
    const SharedTextureData* data = GetTexData();
    // Header values come from the pixel block, not the members. A texture without CPU pixels
    // therefore writes a zero size and zero bytes, which ReadStoredImage accepts as empty without
    // an error.
    int32_t width = data != nullptr ? data->GetWidth() : 0;
    int32_t height = data != nullptr ? data->GetHeight() : 0;
    int32_t completeImageSize = data != nullptr ? static_cast<int32_t>(data->GetImageSize()) : 0;
    int32_t format = data != nullptr ? data->GetFormat() : 0;
    int32_t mipCount = data != nullptr ? data->GetMipCount() : 1;
    int32_t imageCount = data != nullptr ? data->GetImageCount() : 0;

    transfer.Transfer(width, "m_Width", 16);
    transfer.Transfer(height, "m_Height", 16);
    transfer.Transfer(completeImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(format, "m_TextureFormat", 1);
    transfer.Transfer(mipCount, "m_MipCount", 16);
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // Version 1 stored a flag instead of a level count, so the count is derived here. The
        // values are raw file input, hence the range tests before they are used.
        if (transfer.IsStoredVersion(1))
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            mipCount = 1;
            if (mipMap && IsValidTextureFormat(format) && width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide)
                mipCount = GetMipCount(GetGLTextureSize(width, true, format), GetGLTextureSize(height, true, format), 1);
        }
    }
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    // Brings the stream back to its alignment after the single-byte flags. The order of these
    // calls is the stored layout and must match between reading and writing.
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", 16);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // The stored name differs from the member's; changing it would break lookups by name in
    // existing data.
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    if constexpr (TransferFunction::IsReading())
        ReadStoredImage(transfer, width, height, completeImageSize, format, mipCount, imageCount);
    else
    {
        // Multiplied in 64 bits before narrowing. InitTexture refuses totals beyond 32 bits, so
        // textures made there fit.
        uint32_t byteCount = data != nullptr ? static_cast<uint32_t>(int64_t(imageCount) * data->GetImageSize()) : 0;
        transfer.TransferTypeless(&byteCount, "image data");
        // The cast is needed because the same call fills the buffer when reading; on this path the
        // pixels are the source.
        transfer.TransferTypelessData(byteCount, data != nullptr ? const_cast<uint8_t*>(data->GetData()) : nullptr);
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Texture2D)

// The cube map's form starts with this one.
template void Texture2D::Transfer(BinaryWriteTransfer&);
// The template's body lives only here, so code elsewhere links against these instantiations. A new
// transfer type used by the cube map needs a line of its own.
template void Texture2D::Transfer(BinaryReadTransfer&);
template void Texture2D::Transfer(SwappedBinaryReadTransfer&);
template void Texture2D::Transfer(ConvertingReadTransfer&);
template void Texture2D::Transfer(TypeTreeTransfer&);
template void Texture2D::Transfer(RemapPPtrsTransfer&);

void RegisterTexture2DClass(ClassRegistry& registry)
{
    RegisterObjectClass<Texture2D>(registry);
}
