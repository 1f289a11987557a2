// What the golden-image tests of the built player share: the captured frame read back as RGB, its
// comparison with a reference, and the fixture folder of one test process.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/Classes/PlayerProcess.h"

namespace GoldenImage
{
    // RGB rows, the image's top row first.
    struct Picture
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;
        const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
    };

    // The pixels in the rectangle [x0, x1) x [y0, y1), clipped to the picture, that the test accepts.
    template<class Accept>
    int CountIn(const Picture& frame, int x0, int y0, int x1, int y1, Accept accept)
    {
        int count = 0;
        for (int y = std::max(0, y0); y < std::min(frame.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(frame.width, x1); ++x)
                count += accept(frame.At(x, y)) ? 1 : 0;
        return count;
    }

    // A PNG file as RGB, alpha dropped. False when it cannot be read or decoded.
    bool ReadPicture(const std::string& path, Picture& out);

    // The share of pixels whose channels all lie within 3 of the other picture's, and the mean
    // difference over every channel. The pictures have the same size.
    struct Difference
    {
        double withinThree = 0.0;
        double mean = 0.0;
    };
    Difference Compare(const Picture& a, const Picture& b);

    // Whether the frame matches the reference PNG at the path within the golden-image tolerance
    // (99.5% of pixels within 3, a mean difference of at most 0.5); a failure says which part failed,
    // or that the reference is missing or of another size.
    testing::AssertionResult MatchesReference(const Picture& frame, const std::string& referencePath);

    bool IsBackground(const uint8_t* pixel, const int background[3]);
    // A frame of one colour only: nothing was drawn over the clear (or not even the clear).
    bool IsUniform(const Picture& picture);

    std::string Describe(const PlayerProcessResult& result);

    // "<TMPDIR or /tmp>/orvix-<name>-<pid>": a death-test child finds its parent's folder by getppid().
    std::string FixtureFolderFor(const char* name, pid_t testProcess);
    // Writes "<folder>/fonts.conf", a font-service configuration that knows only the empty
    // "<folder>/fonts": texts fall back to no installed font, so the frame is the same on every host.
    // The path written, empty on failure.
    std::string WriteIsolatedFontConfig(const std::string& folder);
}
