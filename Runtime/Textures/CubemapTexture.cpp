// Cube maps and volume textures: creation checks, their stored forms and their uploads.
#include "Runtime/Textures/CubemapTexture.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 leaves 4.
    // Zero would pass that test too, so the value must also be positive.
    bool IsPowerOfTwoSide(int32_t value)
    {
        return value > 0 && (value & (value - 1)) == 0;
    }

    const int32_t kCubeFaceCount = 6;
    const size_t kVoxelAlignment = 32;
}

Cubemap::Cubemap(MemLabelId label)
    : Texture2D(label), m_SourceTextures(kCubeFaceCount)
{
}

Cubemap::~Cubemap()
{
}

int32_t Cubemap::GetClassIDVirtual() const
{
    return kClassID;
}

// The image count argument is unnamed and ignored, and the base is given six faces in its place.
// The side checks come first, so bad sizes are refused before the base class is called.
bool Cubemap::InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags, int32_t, int32_t mipCount, intptr_t nativeTexture)
{
    if (!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height))
    {
        ErrorString("Texture has non-power of two size");
        return false;
    }
    if (width != height)
    {
        ErrorString("Cubemap faces must be square");
        return false;
    }
    if (!Texture2D::InitTexture(width, width, format, flags, kCubeFaceCount, mipCount, nativeTexture))
        return false;
    m_TextureDimension = kTexDimCube;
    return true;
}

void Cubemap::UploadTexture(bool forceFull)
{
    // Six faces of one square size is what the device reads; anything else would read past the
    // pixels, so it is refused.
    if (GetGLWidth() != GetGLHeight() || GetImageCount() != kCubeFaceCount)
    {
        ErrorString("GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
        return;
    }
    // The data pointer is taken only after unsharing, because unsharing may put another block in
    // place of the one held before.
    UnshareTextureData();
    SharedTextureData* data = GetTexData();
    if (data == nullptr || !IsGfxDeviceCreated())
        return;
    EnsureTextureID();
    m_TextureDimension = kTexDimCube;
    GfxDevice& device = GetGfxDevice();
    const int64_t faceSize = data->GetImageSize();
    // The first upload counts as a full one even when the caller did not force it; later unforced
    // uploads pass 1.
    const uint32_t flags = (forceFull || !m_Uploaded) ? 3u : 1u;
    // This extra reference is given up through the device after the upload call. The pixels
    // therefore do not hang on this texture's own reference, which ReleaseCPUImage may drop at the
    // end.
    data->AddRef();
    device.UploadTextureCube(m_TexID, data->GetData(), static_cast<int32_t>(faceSize * kCubeFaceCount), static_cast<int32_t>(faceSize),
        m_GLWidth, data->GetFormat(), m_MipCount, flags, GetActiveTextureColorSpace());
    device.ReleaseSharedTextureData(data);
    TextureIDMapInsert(m_TexID, this);
    // Every upload sets clamping again, over whatever wrap mode was loaded or set. It must stand
    // before ApplySettings to take effect in this upload.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    m_Uploaded = true;
    device.SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
        ReleaseCPUImage();
}

// Builds the chain separately for each face from that face's level 0. A texture without mipmaps
// returns silently, while compressed pixels or a wrong face count are logged.
void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    SharedTextureData* data = GetTexData();
    if (IsCompressedTextureFormat(GetEffectiveFormat()))
    {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    if (data == nullptr || data->GetImageCount() != kCubeFaceCount)
    {
        ErrorString("Cubemap must have 6 faces");
        return;
    }
    UnshareTextureData();
    // Fetched again because the pointer read before unsharing may belong to the shared block,
    // which must not be written.
    data = GetTexData();
    for (int32_t face = 0; face < kCubeFaceCount; ++face)
        if (uint8_t* pixels = data->GetLevelData(face, 0))
            CreateMipMap(pixels, data->GetWidth(), data->GetWidth(), 1, data->GetFormat());
}

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Texture2D::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Cubemap)

int64_t GetTexture3DDataSize(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount)
{
    // The sum and each product are 64-bit, so a huge volume cannot wrap before the caller compares
    // it with its limit. Sides stop at 1 as they halve: 4 x 2 x 1 at 4 bytes with 3 levels gives
    // 32 + 8 + 4 = 44.
    int64_t total = 0;
    const int64_t bytesPerPixel = GetBytesPerPixel(format);
    for (int32_t level = 0; level < mipCount; ++level)
        total += bytesPerPixel * std::max(1, width >> level) * std::max(1, height >> level) * std::max(1, depth >> level);
    return total;
}

Texture3D::Texture3D(MemLabelId label)
    : Texture(label)
{
}

// Frees CPU memory only; the device texture is deleted earlier, in CleanupBeforeDestroy.
Texture3D::~Texture3D()
{
    FreeVoxels();
}

int32_t Texture3D::GetClassIDVirtual() const
{
    return kClassID;
}

void Texture3D::FreeVoxels()
{
    if (m_VoxelData != nullptr)
        ORVIX_FREE(kMemTexture, m_VoxelData);
    m_VoxelData = nullptr;
}

void Texture3D::CleanupBeforeDestroy()
{
    UnloadFromGfxDevice(true);
    Super::CleanupBeforeDestroy();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings = TextureSettings();
}

// Copies the start of the voxel block, which is the first depth slice of level 0, scaled
// bilinearly to the bitmap's size. The frame argument is ignored.
bool Texture3D::ExtractImage(Bitmap& image, int32_t) const
{
    if (m_VoxelData == nullptr)
        return false;
    const ImageView source(m_Width, m_Height, m_Width * GetBytesPerPixel(m_Format), m_Format, m_VoxelData);
    int32_t destinationFormat = 0;
    // The bitmap carries a pixel format, so the lowest texture format that maps to it is searched
    // for. A result of 0 means none matched and nothing is drawn.
    for (int32_t format = 1; format <= kTexFormatRGBFloat && destinationFormat == 0; ++format)
        if (TextureFormatToPixelFormat(format) == image.pixelFormat)
            destinationFormat = format;
    if (destinationFormat == 0)
        return false;
    BlitImage(ImageView(image.width, image.height, image.rowPitch, destinationFormat, image.pixels), source, kImageBlitBilinear);
    return true;
}

// Clearing the flag makes the next upload a full one. The argument makes no difference here.
void Texture3D::UnloadFromGfxDevice(bool)
{
    if (m_Uploaded && IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Uploaded = false;
}

void Texture3D::UploadToGfxDevice()
{
    UploadTexture(true);
}

bool Texture3D::InitTexture(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmapped)
{
    if (!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height) || !IsPowerOfTwoSide(depth))
    {
        ErrorString("Texture3D has non-power of two size");
        return false;
    }
    if (format > kTexFormatR16 || !IsValidTextureFormat(format))
    {
        ErrorString("Invalid texture format for Texture3D");
        return false;
    }
    if (width > kMaxSide || height > kMaxSide || depth > kMaxSide)
    {
        ErrorString("Texture3D has out of range width / height / depth");
        return false;
    }
    const int32_t mipCount = mipmapped ? GetMipCount(width, height, depth) : 1;
    const int64_t total = GetTexture3DDataSize(width, height, depth, format, mipCount);
    // Checked before anything is stored, so a refused size leaves the old volume whole.
    if (total > INT32_MAX - GetBytesPerPixel(format))
    {
        ErrorString("Texture3D is too large");
        return false;
    }
    uint8_t* voxels = static_cast<uint8_t*>(ORVIX_MALLOC_ALIGNED(kMemTexture, size_t(total) + GetBytesPerPixel(format), kVoxelAlignment));
    if (voxels == nullptr)
    {
        ErrorString("Texture3D is too large");
        return false;
    }
    // Until the caller writes voxels, the volume holds this fill byte rather than zeros, and the
    // extra voxel at the end is filled as well.
    std::memset(voxels, 0xCD, size_t(total) + GetBytesPerPixel(format));
    // The old voxels and device texture go only once the new block exists, so a failed allocation
    // also leaves the previous volume usable.
    FreeVoxels();
    UnloadFromGfxDevice(true);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_VoxelData = voxels;
    // Counts the levels alone, without the extra voxel, since this size is what gets uploaded and
    // stored.
    m_DataSize = static_cast<uint32_t>(total);
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    return true;
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount == 1 || m_VoxelData == nullptr)
        return;
    CreateMipMap(m_VoxelData, m_Width, m_Height, m_Depth, m_Format);
}

// Mips are rebuilt before the upload so the device receives the new levels. With false, the lower
// levels are sent as they stand in memory.
void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture(false);
}

// Also returns false without a device or without voxels, and then leaves the uploaded flag as it
// was.
bool Texture3D::UploadTexture(bool forceFull)
{
    if (!IsGfxDeviceCreated() || !GetGraphicsCaps().has3DTextures || m_VoxelData == nullptr)
        return false;
    EnsureTextureID();
    GfxDevice& device = GetGfxDevice();
    // The flag is read before it is set below, so a first upload passes 2 and a repeated, unforced
    // one passes 0.
    device.UploadTexture3D(m_TexID, m_VoxelData, static_cast<int32_t>(m_DataSize), m_Width, m_Height, m_Depth, m_Format, CountMipmaps(),
        (forceFull || !m_Uploaded) ? 2u : 0u);
    TextureIDMapInsert(m_TexID, this);
    ApplySettings();
    device.SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
    return true;
}

void Texture3D::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    // Voxels at hand are uploaded in any mode. Without them UploadTexture returns false, so waking
    // an empty texture sends nothing.
    if ((awakeMode & ~int32_t(kInstantiateOrCreateFromCodeAwakeFromLoad)) != 0 || m_VoxelData != nullptr)
        UploadTexture(false);
}

// Reading and writing share this one path, so the order of the calls is the stored layout. The
// header goes through local copies, and a read moves them into the members only after they pass
// the checks and the voxels are in.
template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    transfer.SetVersion(2);
    int32_t width = m_Width, height = m_Height, depth = m_Depth, format = m_Format, mipCount = m_MipCount;
    // A texture without voxels is written with size 0, whatever the member holds.
    uint32_t dataSize = m_VoxelData != nullptr ? m_DataSize : 0;
    transfer.Transfer(width, "m_Width", 16);
    transfer.Transfer(height, "m_Height", 16);
    transfer.Transfer(depth, "m_Depth", 16);
    transfer.Transfer(format, "m_Format");
    transfer.Transfer(mipCount, "m_MipCount", 16);
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // Version 1 data has a yes/no mipmap field instead of a count, so the count is worked out
        // from the sides. Sides that are not positive get 1 level here and are judged further
        // down.
        if (transfer.IsStoredVersion(1))
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            mipCount = mipMap && width > 0 && height > 0 && depth > 0 ? GetMipCount(width, height, depth) : 1;
        }
    }
    transfer.Align();
    transfer.Transfer(dataSize, "m_DataSize", 16);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");

    // The block carries its own length, which a read puts into this separate variable, so it can
    // be compared with the size from the header.
    uint32_t byteCount = dataSize;
    transfer.TransferTypeless(&byteCount, "image data");
    if constexpr (TransferFunction::IsReading())
    {
        // Unlike InitTexture, a read drops the old volume before checking the new one, so refused
        // data leaves a texture with zero sides and no voxels.
        FreeVoxels();
        UnloadFromGfxDevice(true);
        m_Width = m_Height = m_Depth = 0;
        m_DataSize = 0;
        m_MipCount = 1;
        const char* refused = nullptr;
        // The sides are checked before the mip count and size tests, which rely on them. A 2 x 2 x
        // 2 volume at 4 bytes with 2 levels must state exactly 32 + 4 = 36 bytes.
        const bool sidesValid = IsPowerOfTwoSide(width) && IsPowerOfTwoSide(height) && IsPowerOfTwoSide(depth) && width <= kMaxSide
            && height <= kMaxSide && depth <= kMaxSide;
        if (width == 0 && height == 0 && depth == 0 && byteCount == 0)
            refused = "";
        else if (format < 1 || format > kTexFormatR16 || !IsValidTextureFormat(format))
            refused = "its format is not valid";
        else if (!sidesValid)
            refused = "its sides are not powers of two up to 2048";
        else if (mipCount < 1 || mipCount > GetMipCount(width, height, depth))
            refused = "its mip count does not fit its size";
        else if (int64_t(dataSize) != GetTexture3DDataSize(width, height, depth, format, mipCount) || byteCount != dataSize)
            refused = "its data size does not match its levels";
        else if (byteCount > transfer.GetCachedReader().GetRemaining())
            refused = "its voxel bytes run past the end of the data";
        // All checks run before the allocation, so a false length in the data cannot cause a large
        // request for memory.
        if (refused != nullptr)
        {
            if (refused[0] != '\0')
                ErrorString(Format("Texture3D '%s' is loaded without voxels: %s", GetName(), refused));
            // The call is still made with the full count but no destination, so the byte block
            // keeps its place in the stream.
            transfer.TransferTypelessData(byteCount, nullptr);
            return;
        }
        // Sized like the block in InitTexture, with one voxel beyond the data.
        m_VoxelData = static_cast<uint8_t*>(ORVIX_MALLOC_ALIGNED(kMemTexture, size_t(dataSize) + GetBytesPerPixel(format), kVoxelAlignment));
        if (m_VoxelData == nullptr)
        {
            transfer.TransferTypelessData(byteCount, nullptr);
            return;
        }
        transfer.TransferTypelessData(byteCount, m_VoxelData);
        m_Width = width;
        m_Height = height;
        m_Depth = depth;
        m_Format = format;
        m_MipCount = mipCount;
        m_DataSize = dataSize;
        // Derived from the sides rather than stored: a width of 256 gives 0.00390625.
        m_TexelSizeX = 1.0f / float(width);
        m_TexelSizeY = 1.0f / float(height);
    }
    else
        transfer.TransferTypelessData(byteCount, m_VoxelData);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Texture3D)

void RegisterCubemapClass(ClassRegistry& registry)
{
    RegisterObjectClass<Cubemap>(registry);
}

void RegisterTexture3DClass(ClassRegistry& registry)
{
    RegisterObjectClass<Texture3D>(registry);
}
