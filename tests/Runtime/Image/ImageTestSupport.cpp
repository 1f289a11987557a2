// The image test helpers, and the converter installed for every test of this binary.
#include "tests/Runtime/Image/ImageTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Image/PixelFormatDesc.h"
#include "Runtime/Image/PixelImage.h"

namespace
{
    // googletest runs SetUp once, before the first test.
    class ImageConverterEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { InstallImageConverter(); }
    };

    // Runs during static initialisation, before the tests start. googletest takes ownership of the
    // object, so nothing here may delete it.
    const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ImageConverterEnvironment);
}

// Xorshift: state 0 stays 0 for good, so start from another value.
uint32_t NextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

TestImage::TestImage(int w, int h, int pixelLayout, uint32_t seed)
    : width(w), height(h), bytesPerPixel(GetPixelFormatDesc(pixelLayout)->GetBytesPerPixel()),
      pitch(w * bytesPerPixel + 5), layout(pixelLayout), bytes(size_t(pitch) * size_t(h > 0 ? h : 1))
{
    // The + 1 turns seed 0 into state 1.
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(NextRandom(state) >> 24);
}
