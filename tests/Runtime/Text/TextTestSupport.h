// The device the glyph cache tests upload to, and the fonts the text tests run against: a font-service configuration that installs only copies of
// DejaVu Sans, DejaVu Sans Bold and the WenQuanYi Micro Hei collection, and the bytes of those files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"

extern const char* const kDejaVuSansPath;
extern const char* const kDejaVuSansBoldPath;
extern const char* const kMicroHeiPath;

std::vector<unsigned char> ReadWholeFile(const std::string& path);

// The engine's classes with the textures, the font and the shaders folder's, once per process.
void EnsureGlyphCacheClassesRegistered();

// Installs the configuration for its lifetime; Ok() is false (with the missing package named in the
// test's failure) when the machine lacks the font files.
class InstalledTestFonts
{
public:
    InstalledTestFonts();
    ~InstalledTestFonts();
    bool Ok() const { return m_Ok; }
    const std::string& Folder() const { return m_Folder; }

private:
    std::string m_Folder;
    bool m_Ok = false;
};

// Keeps every 2D texture's bytes as its uploads leave them.
class FontTextureDevice : public RecordingGfxDevice
{
public:
    struct Image
    {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> bytes;
    };
    struct SubUpload
    {
        TextureID texture;
        int32_t x, y, width, height, format, dataSize;
        bool allZero;
    };

    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
        int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace);
        ++fullUploads;
        Image& image = images[texture];
        image.width = width;
        image.height = height;
        image.bytes.assign(size_t(width) * height, 0xAB);
        if (format == kTexFormatAlpha8 && data != nullptr)
            std::memcpy(image.bytes.data(), data, std::min<size_t>(image.bytes.size(), size_t(dataSize)));
    }

    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x, int32_t y,
        int32_t width, int32_t height, int32_t format, int32_t colorSpace) override
    {
        RecordingGfxDevice::UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
        bool zero = true;
        for (int32_t i = 0; i < dataSize; ++i)
            zero = zero && data[i] == 0;
        subUploads.push_back(SubUpload{texture, x, y, width, height, format, dataSize, zero});
        Image& image = images[texture];
        // An upload outside the texture is a fault of the caller: recorded, never written.
        if (x < 0 || y < 0 || x + width > image.width || y + height > image.height || dataSize != width * height)
        {
            ++outOfBounds;
            return;
        }
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(&image.bytes[size_t(y + row) * image.width + x], data + size_t(row) * width, size_t(width));
    }

    size_t ClearUploads() const
    {
        size_t count = 0;
        for (const SubUpload& upload : subUploads)
            count += upload.allZero && upload.x == 0 && upload.y == 0 && upload.width * upload.height == upload.dataSize &&
                images.count(upload.texture) != 0 && upload.width == images.at(upload.texture).width &&
                upload.height == images.at(upload.texture).height;
        return count;
    }

    std::map<TextureID, Image> images;
    std::vector<SubUpload> subUploads;
    int32_t fullUploads = 0;
    int32_t outOfBounds = 0;
};

