// Capture formats and their negotiation: what a device answers about its pixel formats, frame sizes
// and frame intervals (from the kernel's video interface, or a synthetic camera's table) becomes a
// list of formats, each a pixel format and size with its frame-rate ranges. Answers the layer cannot
// use (unknown pixel formats, zero or huge sizes, zero intervals) are left out; the lists are capped,
// so a device that answers without end cannot make the list grow without end.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Host/HostPixelBuffer.h"

constexpr uint32_t CaptureFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) | (uint32_t(uint8_t(d)) << 24);
}

// The pixel formats a device may deliver (the kernel's codes); frames always leave the layer as BGRA.
enum : uint32_t
{
    kCapturePixelYUYV = CaptureFourCC('Y', 'U', 'Y', 'V'),
    kCapturePixelRGB24 = CaptureFourCC('R', 'G', 'B', '3'),
    kCapturePixelBGR24 = CaptureFourCC('B', 'G', 'R', '3'),
    // B, G, R, then a byte that is ignored.
    kCapturePixelXBGR32 = CaptureFourCC('X', 'R', '2', '4'),
    kCapturePixelABGR32 = CaptureFourCC('A', 'R', '2', '4'),
    kCapturePixelBGR32 = CaptureFourCC('B', 'G', 'R', '4'),
    // What outputs deliver.
    kCapturePixelBGRA = kHostPixelFormatBGRA,
};

const int32_t kCaptureMaxFrameSide = 8192;

struct CaptureFrameRateRange
{
    double minFrameRate = 0.0;
    double maxFrameRate = 0.0;
    // 1 / maxFrameRate and 1 / minFrameRate.
    HostMediaTime minFrameDuration;
    HostMediaTime maxFrameDuration;
};

struct CaptureFormat
{
    uint32_t pixelFormat = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<CaptureFrameRateRange> frameRateRanges;
};

// A range from rates; durations are whole microseconds when the rate is not a whole number.
CaptureFrameRateRange MakeFrameRateRange(double minFrameRate, double maxFrameRate);

// ---- what a device answers ----

struct CaptureFraction
{
    uint32_t numerator = 0;
    uint32_t denominator = 0;
};

// A frame interval in seconds: one value, or a continuous or stepped range between two.
struct CaptureIntervalAnswer
{
    bool stepwise = false;
    CaptureFraction discrete;
    CaptureFraction min;
    CaptureFraction max;
};

struct CaptureSizeAnswer
{
    bool stepwise = false;
    uint32_t width = 0, height = 0;
    uint32_t minWidth = 0, maxWidth = 0, stepWidth = 0;
    uint32_t minHeight = 0, maxHeight = 0, stepHeight = 0;
    std::vector<CaptureIntervalAnswer> intervals;
};

struct CapturePixelFormatAnswer
{
    uint32_t fourcc = 0;
    std::vector<CaptureSizeAnswer> sizes;
};

// At most this many of each are read from a device.
const size_t kCaptureMaxPixelFormats = 32;
const size_t kCaptureMaxSizesPerFormat = 64;
const size_t kCaptureMaxIntervalsPerSize = 32;
const size_t kCaptureMaxFormats = 256;

bool IsCapturePixelFormatSupported(uint32_t fourcc);
// One format per usable size of every supported pixel format, in the device's order, without
// repeats. A stepped size range gives the preset sizes inside it and its largest size. A discrete
// interval n/d is the range [d/n, d/n]; a stepped one runs from its longest interval's rate to its
// shortest's.
std::vector<CaptureFormat> BuildCaptureFormats(const std::vector<CapturePixelFormatAnswer>& answers);

// The format a stream of this size is read in: the exact size, preferring formats that need the
// least conversion (32-bit, then 24-bit, then YUYV); -1 when the device has no such size.
int FindCaptureFormat(const std::vector<CaptureFormat>& formats, int32_t width, int32_t height);

// Converts one frame of the pixel format to BGRA rows; false (the buffer untouched) for data
// shorter than the frame or a format the layer does not read.
bool ConvertCaptureFrame(uint32_t pixelFormat, const uint8_t* data, size_t size, size_t bytesPerLine, HostPixelBuffer& out);
