// The shared pixel store, level extraction, compressed level copies and border padding.
#include "Runtime/Image/SharedTextureData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    int FloorLog2(int value)
    {
        int bit = -1;
        for (uint32_t v = static_cast<uint32_t>(std::max(value, 0)); v != 0; v >>= 1)
            ++bit;
        return bit;
    }

    int CompressedBlockBytes(int format)
    {
        switch (format)
        {
            case 10: case 34: case 35: case 41: case 42: case 45: case 46:
                return 8;
            default:
                return 16;
        }
    }

    size_t CompressedLevelBytes(int format, int width, int height)
    {
        return size_t(CompressedBlockBytes(format)) * size_t((width + 3) / 4) * size_t((height + 3) / 4);
    }

    int RoundUpTo4(int value)
    {
        return (value + 3) & ~3;
    }
}

SharedTextureData::SharedTextureData(MemLabelId label, int width, int height, int format, int64_t imageSize, int imageCount, int mipCount, bool fill)
    : m_Label(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_MipCount(mipCount)
{
    if (imageSize < 0 || imageCount < 0)
    {
        ErrorString(Format("Texture data of %lld bytes per image and %d images is not a valid size.", (long long)imageSize, imageCount));
        return;
    }
    // A reader may touch one pixel past the end of an uncompressed image.
    const size_t slack = IsCompressedTextureFormat(format) ? 0 : size_t(GetBytesPerPixel(format));
    const size_t size = size_t(imageSize) * size_t(imageCount) + slack;
    if (size == 0)
        return;
    m_Data = static_cast<uint8_t*>(AllocateLabeled(size, 16, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Data == nullptr)
    {
        ErrorString(Format("Could not allocate %zu bytes of texture data.", size));
        return;
    }
    m_DataSize = size;
    if (fill)
        std::memset(m_Data, 0xCD, size);
}

SharedTextureData::SharedTextureData(const SharedTextureData& source)
    : ThreadSharedObject(), m_Label(source.m_Label), m_Width(source.m_Width), m_Height(source.m_Height),
      m_Format(source.m_Format), m_ImageSize(source.m_ImageSize), m_ImageCount(source.m_ImageCount), m_MipCount(source.m_MipCount)
{
    if (source.m_DataSize == 0)
        return;
    m_Data = static_cast<uint8_t*>(AllocateLabeled(source.m_DataSize, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Data == nullptr)
    {
        ErrorString(Format("Could not allocate %zu bytes of texture data.", source.m_DataSize));
        return;
    }
    m_DataSize = source.m_DataSize;
    std::memcpy(m_Data, source.m_Data, m_DataSize);
}

SharedTextureData::~SharedTextureData()
{
    ORVIX_FREE(m_Label, m_Data);
}

const uint8_t* SharedTextureData::GetLevelData(int frame, int level) const
{
    if (m_Data == nullptr || frame < 0 || frame >= m_ImageCount || level < 0 || level >= std::max(m_MipCount, 1))
        return nullptr;
    const int64_t offset = int64_t(frame) * m_ImageSize + GetMipLevelOffset(m_Width, m_Height, m_Format, level);
    const int64_t size = GetMipLevelSize(std::max(1, m_Width >> level), std::max(1, m_Height >> level), m_Format);
    if (offset < 0 || offset + size > int64_t(m_DataSize))
        return nullptr;
    return m_Data + offset;
}

uint8_t* SharedTextureData::GetLevelData(int frame, int level)
{
    return const_cast<uint8_t*>(static_cast<const SharedTextureData*>(this)->GetLevelData(frame, level));
}

bool SharedTextureData::GetImageView(ImageView& out, int frame, int level) const
{
    if (m_Data == nullptr || IsCompressedTextureFormat(m_Format))
        return false;
    const uint8_t* pixels = GetLevelData(frame, level);
    if (pixels == nullptr)
        return false;
    const int width = std::max(1, m_Width >> level);
    const int height = std::max(1, m_Height >> level);
    int32_t rowBytes;
    if (!CheckedSize32(GetRowBytes(width, m_Format), rowBytes))
        return false;
    out = ImageView(width, height, rowBytes, m_Format, const_cast<uint8_t*>(pixels));
    return true;
}

bool SharedTextureData::ExtractImage(const ImageView& destination, bool scale, int frame) const
{
    if (destination.data == nullptr || m_Data == nullptr || m_Width <= 0 || m_Height <= 0)
        return false;
    const int level = std::max(0, std::min(m_MipCount - 1, GetMipLevelForSize(m_Width, m_Height, destination.width, destination.height)));
    const int levelWidth = std::max(1, m_Width >> level);
    const int levelHeight = std::max(1, m_Height >> level);
    const uint8_t* pixels = GetLevelData(frame, level);
    if (pixels == nullptr)
        return false;

    ImageBuffer decoded(kMemTempAlloc);
    ImageView view;
    if (!IsCompressedTextureFormat(m_Format))
    {
        if (!GetImageView(view, frame, level))
            return false;
    }
    else
    {
        if (!IsPVRTCTextureFormat(m_Format))
            return false;
        decoded.Reformat(RoundUpTo4(levelWidth), RoundUpTo4(levelHeight), kTexFormatRGBA32, true);
        if (decoded.data == nullptr)
            return false;
        // Cleared first, so no path can hand on bytes the decoder did not write.
        std::memset(decoded.data, 0, size_t(decoded.rowBytes) * size_t(decoded.height));
        const size_t available = m_DataSize - size_t(pixels - m_Data);
        if (!DecodePVRTCImage(m_Format, decoded.width, decoded.height, pixels, available, decoded.width, decoded.data))
            return false;
        view = MakeSubImageView(decoded, 0, 0, levelWidth, levelHeight);
    }
    if (scale)
        BlitImage(destination, view, kImageBlitBilinear);
    else
    {
        BlitImage(destination, view, kImageBlitCopy);
        PadImageBorder(destination, std::min(view.width, destination.width), std::min(view.height, destination.height));
    }
    return true;
}

void SharedTextureData::CopyMip(const SharedTextureData& source, SharedTextureData& destination, int frame, int level, bool raw, bool scale)
{
    if (source.m_Width == 0 || source.m_Height == 0)
        return;
    const int width = std::max(1, destination.m_Width >> level);
    const int height = std::max(1, destination.m_Height >> level);
    if (raw && IsCompressedTextureFormat(destination.m_Format))
    {
        uint8_t* target = destination.GetLevelData(frame, level);
        // The block copy writes whole 4 x 4 blocks of the source's block size.
        if (target == nullptr || size_t(target - destination.m_Data) + CompressedLevelBytes(source.m_Format, width, height) > destination.m_DataSize)
        {
            ErrorString(Format("Cannot copy compressed level %d of frame %d: it does not fit the destination texture data.", level, frame));
            return;
        }
        CopyCompressedMip(source, target, width, height, frame);
        return;
    }
    ImageView view;
    destination.GetImageView(view, frame, level);
    source.ExtractImage(view, scale, frame);
}

int GetMipLevelForSize(int width, int height, int targetWidth, int targetHeight)
{
    const int level = std::max(FloorLog2(width) - FloorLog2(targetWidth), FloorLog2(height) - FloorLog2(targetHeight));
    return level < 1 ? 0 : level;
}

void CopyCompressedMip(const SharedTextureData& source, uint8_t* destination, int width, int height, int frame)
{
    const int level = std::max(0, std::min(source.GetMipCount() - 1, GetMipLevelForSize(source.GetWidth(), source.GetHeight(), width, height)));
    const int sourceWidth = std::max(1, source.GetWidth() >> level);
    const int sourceHeight = std::max(1, source.GetHeight() >> level);
    const uint8_t* pixels = source.GetLevelData(frame, level);
    if (pixels == nullptr || destination == nullptr)
        return;
    if (size_t(pixels - source.GetData()) + CompressedLevelBytes(source.GetFormat(), sourceWidth, sourceHeight) > source.GetDataSize())
    {
        ErrorString(Format("Cannot copy compressed level %d of frame %d: the source texture data is too short.", level, frame));
        return;
    }
    CopyCompressedBlocks(source.GetFormat(), pixels, sourceWidth, sourceHeight, destination, width, height, true);
}

void CopyCompressedBlocks(int format, const uint8_t* source, int width, int height, uint8_t* destination,
    int destinationWidth, int destinationHeight, bool zeroFill)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return;
    const size_t blockBytes = size_t(CompressedBlockBytes(format));
    const size_t sourceRow = blockBytes * size_t((width + 3) / 4);
    const size_t destinationRow = blockBytes * size_t((destinationWidth + 3) / 4);
    const int sourceRows = (height + 3) / 4;
    const int destinationRows = (destinationHeight + 3) / 4;
    // A source level larger than the destination gives only the blocks the destination holds.
    const int rows = std::min(sourceRows, destinationRows);
    const size_t rowCopy = std::min(sourceRow, destinationRow);
    for (int row = 0; row < rows; ++row)
    {
        uint8_t* out = destination + size_t(row) * destinationRow;
        std::memcpy(out, source + size_t(row) * sourceRow, rowCopy);
        if (zeroFill)
            std::memset(out + rowCopy, 0, destinationRow - rowCopy);
    }
    if (zeroFill && destinationRows > rows)
        std::memset(destination + size_t(rows) * destinationRow, 0, size_t(destinationRows - rows) * destinationRow);
}

void PadImageBorder(const ImageView& image, int usedWidth, int usedHeight)
{
    const size_t bpp = size_t(GetBytesPerPixel(image.format));
    if (image.data == nullptr || bpp == 0 || usedWidth <= 0 || usedHeight <= 0)
        return;
    usedWidth = std::min(usedWidth, image.width);
    usedHeight = std::min(usedHeight, image.height);
    auto pixel = [&](int x, int y) { return image.data + size_t(y) * size_t(image.rowBytes) + size_t(x) * bpp; };
    for (int y = 0; y < usedHeight; ++y)
        for (int x = usedWidth; x < image.width; ++x)
            std::memcpy(pixel(x, y), pixel(usedWidth - 1, y), bpp);
    for (int y = usedHeight; y < image.height; ++y)
    {
        std::memcpy(pixel(0, y), pixel(0, usedHeight - 1), size_t(usedWidth) * bpp);
        for (int x = usedWidth; x < image.width; ++x)
            std::memcpy(pixel(x, y), pixel(usedWidth - 1, usedHeight - 1), bpp);
    }
}
