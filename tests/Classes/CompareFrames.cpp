// Compares a frame the player captured with another one of the same data and frame (a window's
// frame with the headless one) within the golden-image tolerance. Usage: orvix-compare-frames
// <frame.png> <reference.png>. Status 0 when they match, 1 when they do not, 2 for bad arguments or
// a frame that cannot be read; the reason goes to stderr.
#include <cstdio>

#include "tests/Classes/GoldenImageSupport.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs("usage: orvix-compare-frames <frame.png> <reference.png>\n", stderr);
        return 2;
    }
    GoldenImage::Picture frame;
    if (!GoldenImage::ReadPicture(argv[1], frame))
    {
        std::fprintf(stderr, "orvix-compare-frames: %s is no readable PNG\n", argv[1]);
        return 2;
    }
    GoldenImage::Picture reference;
    if (!GoldenImage::ReadPicture(argv[2], reference))
    {
        std::fprintf(stderr, "orvix-compare-frames: %s is no readable PNG\n", argv[2]);
        return 2;
    }
    const testing::AssertionResult match = GoldenImage::MatchesReference(frame, argv[2]);
    if (!match)
    {
        std::fprintf(stderr, "orvix-compare-frames: %s does not match %s: %s\n", argv[1], argv[2], match.message());
        return 1;
    }
    std::printf("%s matches %s\n", argv[1], argv[2]);
    return 0;
}
