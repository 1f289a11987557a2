// Format negotiation over device answers and the frame conversions to BGRA.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Services/Capture/CaptureFormats.h"

namespace
{
    // The fraction is the time of one frame in seconds, so 1/30 means 30 frames a second.
    CaptureIntervalAnswer Discrete(uint32_t numerator, uint32_t denominator)
    {
        CaptureIntervalAnswer interval;
        interval.discrete = CaptureFraction { numerator, denominator };
        return interval;
    }

    CaptureSizeAnswer Size(uint32_t width, uint32_t height, std::vector<CaptureIntervalAnswer> intervals)
    {
        CaptureSizeAnswer size;
        size.width = width;
        size.height = height;
        size.intervals = std::move(intervals);
        return size;
    }

    // Writes formats as compact text for comparison. Rates are cut to whole numbers, so 12.5
    // prints as 12. The pixel format is not printed, and a format without ranges shows only its
    // size and a semicolon.
    std::string Describe(const std::vector<CaptureFormat>& formats)
    {
        std::string text;
        for (const CaptureFormat& format : formats)
        {
            text += std::to_string(format.width) + "x" + std::to_string(format.height);
            for (const CaptureFrameRateRange& range : format.frameRateRanges)
                text += " [" + std::to_string(int(range.minFrameRate)) + "," + std::to_string(int(range.maxFrameRate)) + "]";
            text += ";";
        }
        return text;
    }
}

TEST(CaptureFormatsTest, AnswersBecomeFormatsWithTheirRanges)
{
    // The grid has widths 320 + 64n and heights 240 + 8n. 640 x 480 lies on it with n = 5 and 30,
    // and 1280 x 720 with n = 15 and 60.
    CaptureSizeAnswer stepped;
    stepped.stepwise = true;
    stepped.minWidth = 320;
    stepped.maxWidth = 1280;
    stepped.stepWidth = 64;
    stepped.minHeight = 240;
    stepped.maxHeight = 720;
    stepped.stepHeight = 8;
    CaptureIntervalAnswer continuous;
    continuous.stepwise = true;
    // Intervals run opposite to rates: the shortest, 1/60, becomes the highest rate, so the
    // expected range reads [5,60].
    continuous.min = CaptureFraction { 1, 60 };
    continuous.max = CaptureFraction { 1, 5 };
    stepped.intervals = { continuous };

    struct Case
    {
        const char* name;
        std::vector<CapturePixelFormatAnswer> answers;
        std::string expected;
    };
    // In YUYV two neighbouring pixels share their chroma, so the odd width 641 is left out along
    // with the zero and the huge one. An interval of 2/25 gives 12.5 frames a second, printed as
    // 12. A repeated size keeps the intervals of its first entry.
    const Case cases[] = {
        { "discrete sizes and intervals", { { kCapturePixelYUYV, { Size(640, 480, { Discrete(1, 30), Discrete(1, 15) }), Size(1280, 720, { Discrete(1, 10) }) } } },
            "640x480 [30,30] [15,15];1280x720 [10,10];" },
        // 352 is not on the 64-pixel grid from 320; 640x480 and 1280x720 are (the largest size is one).
        { "stepped sizes sample the presets", { { kCapturePixelRGB24, { stepped } } }, "640x480 [5,60];1280x720 [5,60];" },
        { "unknown pixel formats are left out", { { CaptureFourCC('M', 'J', 'P', 'G'), { Size(640, 480, { Discrete(1, 30) }) } } }, "" },
        { "zero and huge sizes are left out", { { kCapturePixelYUYV, { Size(0, 480, {}), Size(9000, 480, {}), Size(641, 480, {}), Size(320, 240, {}) } } },
            "320x240;" },
        { "intervals with a zero part give no range", { { kCapturePixelBGR24, { Size(320, 240, { Discrete(0, 30), Discrete(1, 0), Discrete(2, 25) }) } } },
            "320x240 [12,12];" },
        { "a size repeated is listed once", { { kCapturePixelYUYV, { Size(320, 240, { Discrete(1, 30) }), Size(320, 240, { Discrete(1, 5) }) } } },
            "320x240 [30,30];" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(BuildCaptureFormats(c.answers)), c.expected);
    }
}

TEST(CaptureFormatsTest, RangesCarryTheirDurations)
{
    // Durations are the reciprocals of the rates, so the highest rate gives the shortest duration.
    // Whole rates stay exact as 1/30 and 1/2.
    const CaptureFrameRateRange whole = MakeFrameRateRange(2.0, 30.0);
    EXPECT_EQ(whole.minFrameDuration.value, 1);
    EXPECT_EQ(whole.minFrameDuration.timescale, 30);
    EXPECT_EQ(whole.maxFrameDuration.timescale, 2);
    // 7.5 has no whole timescale of its own, so 1/7.5 = 0.133333 is stored in millionths as
    // 133333.
    const CaptureFrameRateRange fractional = MakeFrameRateRange(7.5, 7.5);
    EXPECT_EQ(fractional.minFrameDuration.value, 133333);
    EXPECT_EQ(fractional.minFrameDuration.timescale, 1000000);
}

TEST(CaptureFormatsTest, EndlessAnswersAreCapped)
{
    // 100 answers of 100 sizes with 100 intervals each make a million entries. Both limits have to
    // hold, since a device decides how much it lists.
    std::vector<CapturePixelFormatAnswer> answers(100, CapturePixelFormatAnswer { kCapturePixelYUYV, {} });
    for (size_t f = 0; f < answers.size(); ++f)
    {
        answers[f].fourcc = f % 2 == 0 ? kCapturePixelYUYV : kCapturePixelRGB24;
        // The width grows by 2 across all answers: answer 0 has 2 to 200, answer 1 has 202 to 400.
        // No size repeats and none is odd, so neither rule thins the list before the cap applies.
        for (uint32_t s = 0; s < 100; ++s)
            answers[f].sizes.push_back(Size(2 + 2 * (s + 100 * uint32_t(f)), 2, std::vector<CaptureIntervalAnswer>(100, Discrete(1, 30))));
    }
    const std::vector<CaptureFormat> formats = BuildCaptureFormats(answers);
    EXPECT_EQ(formats.size(), kCaptureMaxFormats);
    for (const CaptureFormat& format : formats)
        EXPECT_LE(format.frameRateRanges.size(), kCaptureMaxIntervalsPerSize);
}

TEST(CaptureFormatsTest, StreamFormatPrefersTheLeastConversion)
{
    // 640 x 480 is offered twice. The RGB24 entry wins although it comes second, because it needs
    // no chroma conversion. A size that is not offered gives -1.
    std::vector<CaptureFormat> formats(3);
    formats[0] = CaptureFormat { kCapturePixelYUYV, 640, 480, {} };
    formats[1] = CaptureFormat { kCapturePixelRGB24, 640, 480, {} };
    formats[2] = CaptureFormat { kCapturePixelYUYV, 320, 240, {} };
    EXPECT_EQ(FindCaptureFormat(formats, 640, 480), 1);
    EXPECT_EQ(FindCaptureFormat(formats, 320, 240), 2);
    EXPECT_EQ(FindCaptureFormat(formats, 1280, 720), -1);
}

TEST(CaptureFormatsTest, FramesConvertToBGRA)
{
    struct Case
    {
        const char* name;
        uint32_t format;
        std::vector<uint8_t> data;
        // The two pixels' BGRA.
        std::vector<uint8_t> expected;
    };
    // YUYV bytes are Y0, U, Y1, V, so both pixels share one chroma pair. For the red case the
    // usual video-range formula gives about 1.164 * 65 + 1.596 * 112 = 254 for red, and slightly
    // negative values for green and blue that clamp to 0.
    const Case cases[] = {
        // Y 235 is white and Y 16 black at neutral chroma.
        { "YUYV", kCapturePixelYUYV, { 235, 128, 16, 128 }, { 255, 255, 255, 255, 0, 0, 0, 255 } },
        { "YUYV red", kCapturePixelYUYV, { 81, 90, 81, 240 }, { 0, 0, 255, 255, 0, 0, 255, 255 } },
        { "RGB24", kCapturePixelRGB24, { 10, 20, 30, 40, 50, 60 }, { 30, 20, 10, 255, 60, 50, 40, 255 } },
        { "BGR24", kCapturePixelBGR24, { 10, 20, 30, 40, 50, 60 }, { 10, 20, 30, 255, 40, 50, 60, 255 } },
        { "XBGR32", kCapturePixelXBGR32, { 1, 2, 3, 0, 4, 5, 6, 0 }, { 1, 2, 3, 255, 4, 5, 6, 255 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<HostPixelBuffer> out = HostPixelBuffer::Make(2, 1);
        ASSERT_TRUE(ConvertCaptureFrame(c.format, c.data.data(), c.data.size(), 0, *out));
        // The tolerance of 2 is for the rounding of the YUV conversion. Alpha is expected as 255
        // even for XBGR32, whose fourth byte is 0 in the input.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(out->bytes[i], c.expected[i], 2) << "byte " << i;

        // With one byte missing the conversion has to refuse before it writes, so the buffer still
        // holds its 8 zero bytes.
        std::shared_ptr<HostPixelBuffer> untouched = HostPixelBuffer::Make(2, 1);
        EXPECT_FALSE(ConvertCaptureFrame(c.format, c.data.data(), c.data.size() - 1, 0, *untouched)) << "short data";
        EXPECT_EQ(untouched->bytes, std::vector<uint8_t>(8, 0));
    }
    std::shared_ptr<HostPixelBuffer> out = HostPixelBuffer::Make(2, 1);
    // 8 bytes would be enough for two pixels of four bytes, so the refusal comes from the format
    // and not from the length.
    const uint8_t data[8] = {};
    EXPECT_FALSE(ConvertCaptureFrame(CaptureFourCC('M', 'J', 'P', 'G'), data, sizeof(data), 0, *out));
}
