// Movie files over test movies written by code: what opening reads, the frames' colours and times
// in the three chroma layouts, the picture region, and the files that are no playable movie.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Services/Media/MovieFile.h"
#include "tools/MovieWriter/MovieWriter.h"

namespace
{
    // The check is an EXPECT because gtest's ASSERT macros need a function returning void. A
    // failed write is therefore reported, but the caller goes on with whatever bytes there are.
    std::vector<uint8_t> Movie(const TestMovieOptions& options)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(WriteTestMovie(options, bytes, error)) << error;
        return bytes;
    }

    // Within the codec's error of frame k's colour, at the picture's centre.
    testing::AssertionResult HoldsFrame(const HostPixelBuffer& image, int32_t frame)
    {
        uint8_t rgb[3];
        TestMovieFrameColor(frame, rgb);
        // A pixel takes four bytes. For the 40 x 24 movie this is row 12, byte 80. The centre lies
        // away from the picture's edges, where lossy coding could mix in other colours.
        const uint8_t* pixel = image.Row(image.height / 2) + (image.width / 2) * 4;
        // Bytes lie in the order blue, green, red, while the reference colour is red, green, blue,
        // so the two are matched by name and not by index.
        const int blue = pixel[0], green = pixel[1], red = pixel[2];
        if (std::abs(red - rgb[0]) <= 8 && std::abs(green - rgb[1]) <= 8 && std::abs(blue - rgb[2]) <= 8)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "pixel RGB (" << red << ", " << green << ", " << blue << "), frame " << frame << " is ("
                                           << int(rgb[0]) << ", " << int(rgb[1]) << ", " << int(rgb[2]) << ")";
    }
}

TEST(MovieFileTest, FramesDecodeInOrderWithTheirColoursAndTimes)
{
    // 0, 2 and 3 are the chroma layouts in use. The number 1 is no layout, and the conversion
    // refuses it in the last test below.
    for (int32_t layout : { 0, 2, 3 })
    {
        SCOPED_TRACE(testing::Message() << "pixel format " << layout);
        TestMovieOptions options;
        options.width = 40;  // not a multiple of 16: the picture region is smaller than the frame
        options.height = 24;
        options.frames = 12;
        options.pixelFormat = layout;
        std::string error;
        std::unique_ptr<MovieFile> movie = MovieFile::Open(Movie(options), error);
        ASSERT_NE(movie, nullptr) << error;
        const MovieFileInfo& info = movie->GetInfo();
        EXPECT_TRUE(info.hasVideo);
        EXPECT_EQ(info.width, 40);
        EXPECT_EQ(info.height, 24);
        EXPECT_EQ(info.pixelFormat, layout);
        EXPECT_DOUBLE_EQ(info.frameRate, 10.0);
        EXPECT_EQ(info.frameCount, 12);
        EXPECT_TRUE(info.hasAudio);
        // 12 frames at 10 a second last 1.2 s. The sound need not end exactly with the picture,
        // hence a tolerance of half a frame.
        EXPECT_NEAR(info.duration, 1.2, 0.05);
        for (int32_t frame = 0; frame < 12; ++frame)
        {
            HostSampleBufferRef sample = movie->DecodeNextFrame();
            ASSERT_NE(sample, nullptr) << "frame " << frame;
            EXPECT_EQ(sample->image->width, 40);
            EXPECT_TRUE(HoldsFrame(*sample->image, frame));
            // Times count microseconds: a frame lasts 100000 units of 1/1000000 s, so frame 7
            // stands at 700000. The whole-number comparison leaves no room for drift.
            EXPECT_EQ(sample->presentationTime.value, frame * 100000);
            EXPECT_EQ(sample->presentationTime.timescale, 1000000);
        }
        EXPECT_EQ(movie->DecodeNextFrame(), nullptr) << "past the last frame";
        // The decoder is past its last frame here, so it goes back to the start first. Frame 5
        // covers 0.5 s to 0.6 s, so a skip to 0.55 must leave that frame to be decoded next, not
        // frame 6.
        movie->Rewind();
        movie->SkipTo(0.55);
        HostSampleBufferRef sample = movie->DecodeNextFrame();
        ASSERT_NE(sample, nullptr);
        EXPECT_TRUE(HoldsFrame(*sample->image, 5)) << "the frame showing at 0.55 s comes next";
    }
}

TEST(MovieFileTest, AMovieWithoutVideoHasNoPicture)
{
    TestMovieOptions options;
    options.noVideo = true;
    std::string error;
    std::unique_ptr<MovieFile> movie = MovieFile::Open(Movie(options), error);
    ASSERT_NE(movie, nullptr) << error;
    // Sound alone is enough to open. A caller has to look at hasVideo, because a missing picture
    // shows as width 0 and a null first frame and not as an error.
    EXPECT_FALSE(movie->GetInfo().hasVideo);
    EXPECT_TRUE(movie->GetInfo().hasAudio);
    EXPECT_EQ(movie->GetInfo().width, 0);
    EXPECT_NEAR(movie->GetInfo().duration, 3.0, 0.05);
    EXPECT_EQ(movie->DecodeNextFrame(), nullptr);
}

TEST(MovieFileTest, DamagedOrForeignFilesAreRefusedOrEndEarly)
{
    TestMovieOptions options;
    // The tone is switched off so that the damage below falls on picture data.
    options.tone = false;
    const std::vector<uint8_t> good = Movie(options);
    std::vector<uint8_t> flipped = good;
    // The first third stays whole, which puts the damage past the file's start. From there each
    // 97th byte has four of its bits inverted, since 0x5A has four bits set.
    for (size_t i = good.size() / 3; i < good.size(); i += 97)
        flipped[i] ^= 0x5A;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "empty", {} },
        { "not Ogg", std::vector<uint8_t>(4000, 0x42) },
        { "the first page only", std::vector<uint8_t>(good.begin(), good.begin() + 60) },
        { "cut in half", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)) },
        { "bits flipped", flipped },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        std::unique_ptr<MovieFile> movie = MovieFile::Open(c.bytes, error);
        // Two outcomes are right for a damaged file: it is refused with a reason, or it opens and
        // gives fewer frames than were written. Which one applies may differ from case to case.
        if (movie == nullptr)
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        int frames = 0;
        // Null is the only end signal, so this loop also shows that decoding damaged data comes to
        // a stop.
        while (movie->DecodeNextFrame() != nullptr)
            ++frames;
        EXPECT_LT(frames, options.frames) << "a damaged movie ends early";
    }
}

TEST(MovieFileTest, AToneWhoseHeadersStopEarlyIsRefused)
{
    TestMovieOptions options;
    options.noVideo = true;
    const std::vector<uint8_t> tone = Movie(options);
    // The first page alone: 27 header bytes, the segment table, then the segments.
    ASSERT_GT(tone.size(), 27u);
    // Byte 26 of an Ogg page holds the number of segments, and the table after it holds one length
    // byte for each. With one segment of 30 bytes the page is 27 + 1 + 30 = 58 bytes long.
    const size_t segments = tone[26];
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i)
        length += tone[27 + i];
    std::string error;
    // The cut falls exactly on the page's end, so the page itself is intact and the refusal is
    // owed to the headers that should follow it.
    EXPECT_EQ(MovieFile::Open(std::vector<uint8_t>(tone.begin(), tone.begin() + long(length)), error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(MovieFileTest, ConversionCutsThePictureRegionOutOfEachLayout)
{
    // 4 x 2 luma with values by column, chroma neutral: the region from x = 1 holds columns 1 and 2.
    const uint8_t luma[8] = { 16, 126, 235, 16, 16, 126, 235, 16 };
    // Eight bytes fill the largest chroma plane, 4 x 2. The smaller layouts use the front of the
    // same array, and both chroma planes share it.
    const uint8_t chroma[8] = { 128, 128, 128, 128, 128, 128, 128, 128 };
    struct Case
    {
        int32_t format;
        // Layout 0 halves both directions (2 x 1), layout 2 halves the width only (2 x 2), and
        // layout 3 keeps the full size (4 x 2).
        int32_t chromaWidth, chromaHeight;
    };
    for (const Case& c : { Case { 0, 2, 1 }, Case { 2, 2, 2 }, Case { 3, 4, 2 } })
    {
        SCOPED_TRACE(c.format);
        const MoviePlane planes[3] = { { luma, 4, 4, 2 }, { chroma, c.chromaWidth, c.chromaWidth, c.chromaHeight },
            { chroma, c.chromaWidth, c.chromaWidth, c.chromaHeight } };
        std::shared_ptr<HostPixelBuffer> out = HostPixelBuffer::Make(2, 2);
        ASSERT_TRUE(ConvertYCbCrToBGRA(planes, c.format, 1, 0, *out));
        EXPECT_NEAR(out->bytes[0], 128, 2);
        // Byte 4 starts the second pixel. It comes from column 2, whose luma 235 is full white.
        // Without the offset of 1 it would come from column 1 and be mid grey.
        EXPECT_EQ(out->bytes[4], 255);
        EXPECT_EQ(out->Row(1)[4], 255);
        std::shared_ptr<HostPixelBuffer> outside = HostPixelBuffer::Make(2, 2);
        // Two columns from x = 3 would need column 4, but the luma has columns 0 to 3. The call
        // refuses instead of shortening the region.
        EXPECT_FALSE(ConvertYCbCrToBGRA(planes, c.format, 3, 0, *outside)) << "a region past the planes";
    }
    const MoviePlane planes[3] = { { luma, 4, 4, 2 }, { chroma, 2, 2, 1 }, { chroma, 2, 2, 1 } };
    std::shared_ptr<HostPixelBuffer> out = HostPixelBuffer::Make(2, 2);
    // These planes would suit layout 0, and the region lies inside them, so the format number is
    // the one reason left to refuse.
    EXPECT_FALSE(ConvertYCbCrToBGRA(planes, 1, 0, 0, *out)) << "not a layout";
}
