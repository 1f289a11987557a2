// The default data's launch picture.
#include "tools/DefaultData/LaunchPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // The default camera's background.
    const uint8_t kBackground[3] = { 49, 77, 121 };
    const float kRingRadius = 60.0f;
    const float kRingHalfWidth = 6.0f;

    void AppendBytes(void* userData, const uint8_t* bytes, size_t length)
    {
        std::vector<uint8_t>& out = *static_cast<std::vector<uint8_t>*>(userData);
        out.insert(out.end(), bytes, bytes + length);
    }
}

std::vector<uint8_t> MakeDefaultLaunchPicture()
{
    const int32_t width = kDefaultLaunchPictureWidth;
    const int32_t height = kDefaultLaunchPictureHeight;
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4u);
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const float dx = float(x) + 0.5f - float(width) * 0.5f;
            const float dy = float(y) + 0.5f - float(height) * 0.5f;
            const bool ring = std::fabs(std::sqrt(dx * dx + dy * dy) - kRingRadius) <= kRingHalfWidth;
            uint8_t* pixel = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4u];
            for (int c = 0; c < 3; ++c)
                pixel[c] = ring ? 255 : kBackground[c];
            pixel[3] = 255;
        }
    }
    return rgba;
}

bool WriteDefaultLaunchPicture(const std::string& bundleFolder)
{
    const std::vector<uint8_t> topFirst = MakeDefaultLaunchPicture();
    // The writer takes rows bottom first.
    const size_t rowBytes = size_t(kDefaultLaunchPictureWidth) * 4u;
    std::vector<uint8_t> bottomFirst(topFirst.size());
    for (int32_t row = 0; row < kDefaultLaunchPictureHeight; ++row)
        std::copy_n(&topFirst[size_t(row) * rowBytes], rowBytes, &bottomFirst[size_t(kDefaultLaunchPictureHeight - 1 - row) * rowBytes]);
    std::vector<uint8_t> png;
    const std::string path = bundleFolder + "/" + kDefaultLaunchPictureName + ".png";
    bool written = WritePNG(bottomFirst.data(), kDefaultLaunchPictureWidth, kDefaultLaunchPictureHeight, int(rowBytes), kTexFormatRGBA32, &png, &AppendBytes);
    if (written)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        written = file != nullptr && std::fwrite(png.data(), 1, png.size(), file) == png.size();
        if (file != nullptr)
            written = std::fclose(file) == 0 && written;
    }
    if (!written)
        ErrorString(("The launch picture " + path + " could not be written.").c_str());
    return written;
}
