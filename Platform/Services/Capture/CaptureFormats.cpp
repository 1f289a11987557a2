// Format negotiation over device answers, and the frame conversions to BGRA.
#include "Platform/Services/Capture/CaptureFormats.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The sizes a stepped range is sampled at (the session presets).
    const int32_t kPresetSizes[][2] = { { 352, 288 }, { 640, 480 }, { 1280, 720 }, { 1920, 1080 } };
    // A rate above this is treated as unusable, not clamped: RateOf turns it into 0 and AddRanges
    // then leaves the whole interval out.
    const double kMaxFrameRate = 1000.0;

    bool UsableSize(uint32_t pixelFormat, uint32_t width, uint32_t height)
    {
        // Sides stop at kCaptureMaxFrameSide, so the casts to int32_t in AddFormat cannot change a
        // value that passed here.
        if (width == 0 || height == 0 || width > uint32_t(kCaptureMaxFrameSide) || height > uint32_t(kCaptureMaxFrameSide))
            return false;
        // Two pixels share their chroma in YUYV.
        return pixelFormat != kCapturePixelYUYV || width % 2 == 0;
    }

    bool InStep(uint32_t value, uint32_t min, uint32_t max, uint32_t step)
    {
        // The bounds come first because value - min is unsigned and would wrap for a value below
        // the minimum.
        if (value < min || value > max)
            return false;
        // A step of 0 or 1 accepts every value in the range, and testing it first keeps 0 out of
        // the modulo. With min 160 and step 16, 352 fits (192 is 12 steps) and 360 does not.
        return step <= 1 || (value - min) % step == 0;
    }

    // Seconds per frame as a rate; 0 for a fraction that is not one.
    double RateOf(const CaptureFraction& interval)
    {
        if (interval.numerator == 0 || interval.denominator == 0)
            return 0.0;
        // The interval is seconds per frame, so the rate is its inverse: 1001/30000 becomes about
        // 29.97.
        const double rate = double(interval.denominator) / double(interval.numerator);
        return rate <= kMaxFrameRate ? rate : 0.0;
    }

    HostMediaTime DurationOf(double rate)
    {
        HostMediaTime time;
        const double whole = std::round(rate);
        // A whole rate gets an exact duration: 30 becomes 1/30, where microseconds would round it
        // to 33333/1000000. A rate of 30000/1001 takes the other branch and becomes 33367/1000000.
        // Requiring at least 1 keeps the timescale from being 0.
        if (std::fabs(rate - whole) < 1e-9 && whole >= 1.0)
        {
            time.value = 1;
            time.timescale = int32_t(whole);
        }
        else
        {
            time.value = int64_t(std::llround(1e6 / rate));
            time.timescale = 1000000;
        }
        return time;
    }

    void AddRanges(const std::vector<CaptureIntervalAnswer>& intervals, CaptureFormat& format)
    {
        const size_t count = std::min(intervals.size(), kCaptureMaxIntervalsPerSize);
        for (size_t i = 0; i < count; ++i)
        {
            const CaptureIntervalAnswer& interval = intervals[i];
            double low = 0.0, high = 0.0;
            if (interval.stepwise)
            {
                // The shortest interval is the highest rate.
                low = RateOf(interval.max);
                // A longest interval of 1/5 and a shortest of 1/60 give the range 5 to 60. The
                // swap below covers a device that reports the two ends the other way round.
                high = RateOf(interval.min);
                if (low > high)
                    std::swap(low, high);
            }
            else
                low = high = RateOf(interval.discrete);
            // One unusable end drops the whole stepped range; it is not narrowed to the good end.
            if (low > 0.0 && high > 0.0)
                format.frameRateRanges.push_back(MakeFrameRateRange(low, high));
        }
    }

    void AddFormat(std::vector<CaptureFormat>& formats, uint32_t fourcc, uint32_t width, uint32_t height, const std::vector<CaptureIntervalAnswer>& intervals)
    {
        if (formats.size() >= kCaptureMaxFormats || !UsableSize(fourcc, width, height))
            return;
        for (const CaptureFormat& format : formats)
        {
            // The first answer for a pixel format and size wins, and the intervals of a repeat are
            // not merged into it. BuildCaptureFormats relies on this when the largest size of a
            // range is also a preset.
            if (format.pixelFormat == fourcc && format.width == int32_t(width) && format.height == int32_t(height))
                return;
        }
        CaptureFormat format;
        format.pixelFormat = fourcc;
        format.width = int32_t(width);
        format.height = int32_t(height);
        // The format is listed even if no interval was usable. Its ranges are then empty, and
        // CaptureSession::StartRunning has to find a rate without them.
        AddRanges(intervals, format);
        formats.push_back(std::move(format));
    }

    // Only the order of the results matters, for FindCaptureFormat. Codes not named here, YUYV
    // among them, share the highest cost.
    int ConversionCost(uint32_t pixelFormat)
    {
        switch (pixelFormat)
        {
            case kCapturePixelXBGR32:
            case kCapturePixelABGR32:
            case kCapturePixelBGR32: return 0;
            case kCapturePixelBGR24:
            case kCapturePixelRGB24: return 1;
            default: return 2;
        }
    }

    // Extreme inputs leave the byte range: y = 255 and u = 255 give 534 for blue, which must
    // become 255 and not wrap.
    uint8_t Clamp8(int value)
    {
        return uint8_t(std::clamp(value, 0, 255));
    }

    // BT.601 studio range, in fixed point.
    void YuvToBgra(int y, int u, int v, uint8_t* out)
    {
        // The factors are scaled by 256, and the 128 added before each shift rounds to nearest.
        // With u = v = 128, y = 16 gives 0 and y = 235 gives 255 in all three colours.
        const int c = (y - 16) * 298;
        const int d = u - 128;
        const int e = v - 128;
        out[0] = Clamp8((c + 516 * d + 128) >> 8);
        out[1] = Clamp8((c - 100 * d - 208 * e + 128) >> 8);
        out[2] = Clamp8((c + 409 * e + 128) >> 8);
        out[3] = 255;
    }

    // This doubles as the list of readable formats, with 0 meaning unsupported. A format added
    // here also needs a look at ConvertCaptureFrame, whose default branch reads four bytes per
    // pixel in B, G, R order.
    size_t PackedBytesPerPixel(uint32_t pixelFormat)
    {
        switch (pixelFormat)
        {
            case kCapturePixelYUYV: return 2;
            case kCapturePixelRGB24:
            case kCapturePixelBGR24: return 3;
            case kCapturePixelXBGR32:
            case kCapturePixelABGR32:
            case kCapturePixelBGR32: return 4;
            default: return 0;
        }
    }
}

CaptureFrameRateRange MakeFrameRateRange(double minFrameRate, double maxFrameRate)
{
    CaptureFrameRateRange range;
    range.minFrameRate = minFrameRate;
    range.maxFrameRate = maxFrameRate;
    // The ends cross over: the highest rate gives the shortest duration. Rates 1 to 60 give
    // durations 1/60 and 1/1.
    range.minFrameDuration = DurationOf(maxFrameRate);
    range.maxFrameDuration = DurationOf(minFrameRate);
    return range;
}

bool IsCapturePixelFormatSupported(uint32_t fourcc)
{
    return PackedBytesPerPixel(fourcc) != 0;
}

std::vector<CaptureFormat> BuildCaptureFormats(const std::vector<CapturePixelFormatAnswer>& answers)
{
    std::vector<CaptureFormat> formats;
    // Unsupported codes count towards this cap too, since they are skipped only inside the loop.
    const size_t formatCount = std::min(answers.size(), kCaptureMaxPixelFormats);
    for (size_t f = 0; f < formatCount; ++f)
    {
        const CapturePixelFormatAnswer& answer = answers[f];
        if (!IsCapturePixelFormatSupported(answer.fourcc))
            continue;
        const size_t sizeCount = std::min(answer.sizes.size(), kCaptureMaxSizesPerFormat);
        for (size_t s = 0; s < sizeCount; ++s)
        {
            const CaptureSizeAnswer& size = answer.sizes[s];
            if (!size.stepwise)
            {
                AddFormat(formats, answer.fourcc, size.width, size.height, size.intervals);
                continue;
            }
            if (size.minWidth > size.maxWidth || size.minHeight > size.maxHeight)
                continue;
            // A range of 160x120 to 1280x720 in steps of 16 and 8 yields 352x288, 640x480 and
            // 1280x720; 1920x1080 lies outside it. Both sides must fit for a preset to count.
            for (const auto& preset : kPresetSizes)
            {
                if (InStep(uint32_t(preset[0]), size.minWidth, size.maxWidth, size.stepWidth) &&
                    InStep(uint32_t(preset[1]), size.minHeight, size.maxHeight, size.stepHeight))
                    AddFormat(formats, answer.fourcc, uint32_t(preset[0]), uint32_t(preset[1]), size.intervals);
            }
            // The largest size is offered even when it matches no preset. When it does match one,
            // AddFormat drops the repeat.
            AddFormat(formats, answer.fourcc, size.maxWidth, size.maxHeight, size.intervals);
        }
    }
    return formats;
}

int FindCaptureFormat(const std::vector<CaptureFormat>& formats, int32_t width, int32_t height)
{
    int best = -1;
    for (size_t i = 0; i < formats.size(); ++i)
    {
        const CaptureFormat& format = formats[i];
        if (format.width != width || format.height != height)
            continue;
        // The strict comparison keeps the earlier format on a tie, so the device's own order
        // decides between equal costs.
        if (best < 0 || ConversionCost(format.pixelFormat) < ConversionCost(formats[size_t(best)].pixelFormat))
            best = int(i);
    }
    return best;
}

bool ConvertCaptureFrame(uint32_t pixelFormat, const uint8_t* data, size_t size, size_t bytesPerLine, HostPixelBuffer& out)
{
    const size_t pixelBytes = PackedBytesPerPixel(pixelFormat);
    // The caller sizes the buffer beforehand: its width and height say how many pixels are read
    // from the data.
    if (pixelBytes == 0 || out.width <= 0 || out.height <= 0 || data == nullptr)
        return false;
    const size_t lineBytes = pixelBytes * size_t(out.width);
    // A stride too small for a row, 0 included, is taken to mean rows without padding.
    if (bytesPerLine < lineBytes)
        bytesPerLine = lineBytes;
    // The last row needs no padding after it. Three RGB24 rows of 2 pixels with a stride of 8 need
    // 8 * 2 + 6 = 22 bytes, not 24. The check precedes the first write, which is what leaves the
    // buffer untouched on failure.
    if (size < bytesPerLine * size_t(out.height - 1) + lineBytes)
        return false;
    for (int32_t y = 0; y < out.height; ++y)
    {
        const uint8_t* source = data + bytesPerLine * size_t(y);
        uint8_t* target = out.Row(y);
        switch (pixelFormat)
        {
            case kCapturePixelYUYV:
                // Four bytes hold two pixels as Y, U, Y, V, so both calls use the same U and V.
                // AddFormat lists YUYV only with even widths, so the pairs cover the row.
                for (int32_t x = 0; x + 1 < out.width; x += 2, source += 4)
                {
                    YuvToBgra(source[0], source[1], source[3], target + size_t(x) * 4);
                    YuvToBgra(source[2], source[1], source[3], target + size_t(x + 1) * 4);
                }
                break;
            case kCapturePixelRGB24:
            case kCapturePixelBGR24:
            {
                // RGB24 has red first in memory and the target has blue first, so only the outer
                // two bytes trade places.
                const bool rgb = pixelFormat == kCapturePixelRGB24;
                for (int32_t x = 0; x < out.width; ++x, source += 3)
                {
                    uint8_t* pixel = target + size_t(x) * 4;
                    pixel[0] = rgb ? source[2] : source[0];
                    pixel[1] = source[1];
                    pixel[2] = rgb ? source[0] : source[2];
                    pixel[3] = 255;
                }
                break;
            }
            default:
                for (int32_t x = 0; x < out.width; ++x, source += 4)
                {
                    uint8_t* pixel = target + size_t(x) * 4;
                    pixel[0] = source[0];
                    pixel[1] = source[1];
                    pixel[2] = source[2];
                    // The fourth source byte is not copied; alpha is forced to 255 so the frame is
                    // opaque whatever the device left there.
                    pixel[3] = 255;
                }
                break;
        }
    }
    return true;
}
