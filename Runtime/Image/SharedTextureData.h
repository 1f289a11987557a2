// The reference-counted CPU copy of a texture's pixels: one block holding one or more images of one
// size and format, each with its mip chain. Shared between the texture, a device that has not yet
// uploaded it and temporary upload copies; a writer makes its own copy first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

struct ImageView;

class SharedTextureData : public ThreadSharedObject
{
public:
    // Sizes the pixels to imageSize x imageCount plus one pixel of slack after the last image for
    // uncompressed formats; fill sets every byte to 0xCD. A size that cannot be allocated leaves the
    // store empty (GetDataSize 0) with a logged error.
    SharedTextureData(MemLabelId label, int width, int height, int format, int64_t imageSize, int imageCount, int mipCount, bool fill);
    // A byte copy under the source's label, with a reference count of 1.
    SharedTextureData(const SharedTextureData& source);
    ~SharedTextureData() override;
    SharedTextureData& operator=(const SharedTextureData&) = delete;

    // False when there are no pixels or the format is compressed. frame and level are the caller's
    // to check.
    bool GetImageView(ImageView& out, int frame, int level) const;
    // Copies the level that best matches the destination's size into it: scaled bilinearly, or
    // copied to the top-left corner with the border replicated. Compressed formats other than PVRTC
    // answer false and leave the destination untouched.
    bool ExtractImage(const ImageView& destination, bool scale, int frame) const;
    static void CopyMip(const SharedTextureData& source, SharedTextureData& destination, int frame, int level, bool raw, bool scale);

    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    size_t GetDataSize() const { return m_DataSize; }
    MemLabelId GetLabel() const { return m_Label; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetFormat() const { return m_Format; }
    int64_t GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }
    // Start of a level of a frame; null outside the pixels.
    uint8_t* GetLevelData(int frame, int level);
    const uint8_t* GetLevelData(int frame, int level) const;

private:
    uint8_t* m_Data = nullptr;
    size_t m_DataSize = 0;
    MemLabelId m_Label;
    int m_Width;
    int m_Height;
    int m_Format;
    int64_t m_ImageSize;
    int m_ImageCount;
    int m_MipCount;
};

// The level of a width x height chain whose size best matches the target.
int GetMipLevelForSize(int width, int height, int targetWidth, int targetHeight);
// Places the best-matching compressed level of source, unscaled, in the top-left corner of a w x h
// level at destination.
void CopyCompressedMip(const SharedTextureData& source, uint8_t* destination, int width, int height, int frame);
// Copies block rows of a w x h level into a dw x dh level, at most as many block rows and columns as
// the destination holds; zeroFill clears the rest of the destination.
void CopyCompressedBlocks(int format, const uint8_t* source, int width, int height, uint8_t* destination,
    int destinationWidth, int destinationHeight, bool zeroFill);
// Extends the used area to the whole image by repeating its last column and last row.
void PadImageBorder(const ImageView& image, int usedWidth, int usedHeight);
