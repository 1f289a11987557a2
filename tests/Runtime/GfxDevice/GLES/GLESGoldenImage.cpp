/*
 * Checks a drawn RGBA picture against a stored PNG, or stores it as that PNG when an environment
 * variable names a folder. Both the update path and the failure path write through one helper, so
 * the image left by a failed run has the same layout as a reference. The comparison first decodes
 * the reference at the expected size, then gathers two figures in one pass: pixels whose worst
 * channel is close, and the summed channel difference. Both figures have to pass.
 */
#include "tests/Runtime/GfxDevice/GLES/GLESGoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    bool WritePng(const std::vector<uint8_t>& rgba, int32_t width, int32_t height, const std::string& path)
    {
        // Image views keep their bottom row first.
        std::vector<uint8_t> bottomUp(rgba.size());
        const size_t rowBytes = size_t(width) * 4;
        // With height 3, output rows 0, 1 and 2 come from input rows 2, 1 and 0.
        for (int32_t row = 0; row < height; ++row)
            std::copy_n(&rgba[size_t(height - 1 - row) * rowBytes], rowBytes, &bottomUp[size_t(row) * rowBytes]);
        std::vector<uint8_t> encoded;
        if (!EncodeImageToPNG(ImageView(width, height, int32_t(rowBytes), kTexFormatRGBA32, bottomUp.data()), encoded))
            return false;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(encoded.data()), std::streamsize(encoded.size()));
        return bool(out);
    }

    bool ReadPng(const std::string& path, int32_t width, int32_t height, std::vector<uint8_t>& rgba)
    {
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be opened yields no bytes, so a missing and an empty reference are
        // treated alike.
        const std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (png.empty())
            return false;
        PngDecoder decoder;
        decoder.SetMemorySource(png.data(), png.size());
        // The size check comes before decoding because the buffer below is sized from the expected
        // dimensions.
        if (decoder.HasError() || decoder.GetWidth() != width || decoder.GetHeight() != height)
            return false;
        rgba.assign(size_t(width) * size_t(height) * 4, 0);
        decoder.Decode(rgba.data(), width * 4, false, kTexFormatRGBA32);
        return !decoder.HasError();
    }
}

testing::AssertionResult GLESGoldenImage::MatchesReference(const std::vector<uint8_t>& rgba, int32_t width, int32_t height,
    const std::string& referenceFolder, const std::string& fileName, const char* actualName, const char* updateVariable,
    const char* updateTool)
{
    const char* out = std::getenv(updateVariable);
    // An empty variable counts as unset.
    if (out != nullptr && *out != '\0')
    {
        const std::string written = std::string(out) + "/" + fileName;
        if (!WritePng(rgba, width, height, written))
            return testing::AssertionFailure() << "the reference could not be written to " << written;
        return testing::AssertionSuccess();
    }
    const std::string reference = referenceFolder + "/" + fileName;
    std::vector<uint8_t> expected;
    const bool loaded = ReadPng(reference, width, height, expected);
    size_t within = 0;
    double total = 0.0;
    // The loop runs over rgba but also indexes expected, so rgba must hold width * height * 4
    // bytes.
    if (loaded)
        for (size_t i = 0; i < rgba.size(); i += 4)
        {
            int worst = 0;
            for (size_t c = 0; c < 4; ++c)
            {
                const int d = std::abs(int(rgba[i + c]) - int(expected[i + c]));
                worst = std::max(worst, d);
                total += d;
            }
            // Channel differences of 0, 4, 0, 0 give worst 4: the pixel is not counted, and total
            // grows by 4.
            within += worst <= 3;
        }
    const size_t pixels = size_t(width) * size_t(height);
    const double mean = total / double(pixels * 4);
    // For 64 x 64, 4096 pixels, the limit is 4075.52, so at least 4076 must be close and 20 may be
    // off.
    if (loaded && double(within) >= 0.995 * double(pixels) && mean <= 0.5)
        return testing::AssertionSuccess();
    const std::string actual = (std::filesystem::current_path() / (std::string(actualName) + "-actual.png")).string();
    WritePng(rgba, width, height, actual);
    return testing::AssertionFailure()
        << (loaded ? std::to_string(pixels - within) + " pixels differ by more than 3, mean difference " + std::to_string(mean)
                   : "no " + std::to_string(width) + " x " + std::to_string(height) + " reference at " + reference)
        << "; the drawn image is in " << actual << " (" << updateTool << " rewrites the reference)";
}
