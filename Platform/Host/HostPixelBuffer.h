// The platform's pixel and sample buffers as the media and capture layers hand them over: a picture
// of 32-bit BGRA rows (top row first) shared by whoever holds it, and a sample with its
// presentation time stamp. Header only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The four-character code of 32-bit BGRA pixels ('B' in the lowest byte).
constexpr uint32_t kHostPixelFormatBGRA = uint32_t('B') | (uint32_t('G') << 8) | (uint32_t('R') << 16) | (uint32_t('A') << 24);

struct HostPixelBuffer
{
    int32_t width = 0;
    int32_t height = 0;
    // At least width * 4.
    size_t bytesPerRow = 0;
    std::vector<uint8_t> bytes;

    static std::shared_ptr<HostPixelBuffer> Make(int32_t width, int32_t height)
    {
        auto buffer = std::make_shared<HostPixelBuffer>();
        buffer->width = width > 0 ? width : 0;
        buffer->height = height > 0 ? height : 0;
        buffer->bytesPerRow = size_t(buffer->width) * 4;
        buffer->bytes.assign(buffer->bytesPerRow * size_t(buffer->height), 0);
        return buffer;
    }
    uint8_t* Row(int32_t y) { return bytes.data() + size_t(y) * bytesPerRow; }
    const uint8_t* Row(int32_t y) const { return bytes.data() + size_t(y) * bytesPerRow; }

    // The picture as tightly packed RGBA rows (top row first) into out, which must hold
    // width * height * 4 bytes.
    void CopyAsRGBA(uint8_t* out) const
    {
        for (int32_t y = 0; y < height; ++y)
        {
            const uint8_t* source = Row(y);
            uint8_t* target = out + size_t(y) * size_t(width) * 4;
            for (int32_t x = 0; x < width; ++x)
            {
                target[x * 4 + 0] = source[x * 4 + 2];
                target[x * 4 + 1] = source[x * 4 + 1];
                target[x * 4 + 2] = source[x * 4 + 0];
                target[x * 4 + 3] = source[x * 4 + 3];
            }
        }
    }
};
typedef std::shared_ptr<const HostPixelBuffer> HostPixelBufferRef;

// A media time: value / timescale seconds, valid when the flag's bit 0 is set.
struct HostMediaTime
{
    int64_t value = 0;
    int32_t timescale = 1;
    uint32_t flags = 1;
    int64_t epoch = 0;
};

struct HostSampleBuffer
{
    HostPixelBufferRef image;
    HostMediaTime presentationTime;
};
typedef std::shared_ptr<const HostSampleBuffer> HostSampleBufferRef;
