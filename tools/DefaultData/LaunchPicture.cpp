// The default data's launch picture.
#include "tools/DefaultData/LaunchPicture.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // The default camera's background.
    const uint8_t kBackground[3] = { 49, 77, 121 };
    const float kRingRadius = 60.0f;
    const float kRingHalfWidth = 6.0f;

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
    const std::string path = bundleFolder + "/" + kDefaultLaunchPictureName + ".png";
    const bool written = WriteImageToPNGFile(
        ImageView(kDefaultLaunchPictureWidth, kDefaultLaunchPictureHeight, int32_t(rowBytes), kTexFormatRGBA32, bottomFirst.data()), path.c_str());
    if (!written)
        ErrorString(("The launch picture " + path + " could not be written.").c_str());
    return written;
}
