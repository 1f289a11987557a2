// Fuzz target: arbitrary bytes as a device's answers about its pixel formats, frame sizes and frame
// intervals. The negotiation keeps only formats the kit reads, of sizes within the limit, with
// positive, ordered frame-rate ranges, within the caps; sessions on such a device set only presets
// of its sizes; a frame of the first small format converts from the rest of the bytes when they are
// long enough and is refused otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Services/Capture/CaptureFormats.h"
#include "Platform/Services/Capture/CaptureKit.h"
#include "Platform/Services/Capture/CaptureTesting.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    const uint32_t kFourCCs[] = { kCapturePixelYUYV, kCapturePixelRGB24, kCapturePixelBGR24, kCapturePixelXBGR32, kCapturePixelABGR32,
        kCapturePixelBGR32, CaptureFourCC('M', 'J', 'P', 'G'), CaptureFourCC('N', 'V', '1', '2') };

    class Reader
    {
    public:
        Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
        uint8_t U8() { return m_Offset < m_Size ? m_Data[m_Offset++] : 0; }
        uint16_t U16() { return uint16_t(U8() | (U8() << 8)); }
        uint32_t U32() { return uint32_t(U16()) | (uint32_t(U16()) << 16); }
        const uint8_t* Rest() const { return m_Data + m_Offset; }
        size_t RestSize() const { return m_Offset < m_Size ? m_Size - m_Offset : 0; }

    private:
        const uint8_t* m_Data;
        size_t m_Size;
        size_t m_Offset = 0;
    };

    // Byte layout: format count; per format a selector (high bit: a raw four-character code follows,
    // else an index into the known codes) and a size count; per size a kind (0 discrete, else
    // stepped), its 16-bit dimensions and an interval count; per interval a kind and 32-bit
    // fractions. Then the frame bytes.
    std::vector<CapturePixelFormatAnswer> ReadAnswers(Reader& reader)
    {
        std::vector<CapturePixelFormatAnswer> answers(reader.U8() % 40);
        for (CapturePixelFormatAnswer& answer : answers)
        {
            const uint8_t selector = reader.U8();
            answer.fourcc = (selector & 0x80) != 0 ? reader.U32() : kFourCCs[selector % (sizeof(kFourCCs) / sizeof(kFourCCs[0]))];
            answer.sizes.resize(reader.U8() % 80);
            for (CaptureSizeAnswer& size : answer.sizes)
            {
                size.stepwise = reader.U8() != 0;
                if (size.stepwise)
                {
                    size.minWidth = reader.U16();
                    size.maxWidth = reader.U16();
                    size.stepWidth = reader.U16();
                    size.minHeight = reader.U16();
                    size.maxHeight = reader.U16();
                    size.stepHeight = reader.U16();
                }
                else
                {
                    size.width = reader.U16();
                    size.height = reader.U16();
                }
                size.intervals.resize(reader.U8() % 40);
                for (CaptureIntervalAnswer& interval : size.intervals)
                {
                    interval.stepwise = reader.U8() != 0;
                    interval.discrete = CaptureFraction { reader.U32(), reader.U32() };
                    interval.min = interval.discrete;
                    interval.max = CaptureFraction { reader.U32(), reader.U32() };
                }
            }
        }
        return answers;
    }

    void WriteCaptureFormatSeeds(FuzzSeedWriter& writer)
    {
        std::vector<uint8_t> discrete = { 1, 0, 1, 0 };
        AppendU16(discrete, 4);
        AppendU16(discrete, 2);
        discrete.push_back(1);
        discrete.push_back(0);
        AppendU32(discrete, 1);
        AppendU32(discrete, 30);
        AppendU32(discrete, 0);
        AppendU32(discrete, 0);
        for (int i = 0; i < 16; ++i)
            discrete.push_back(uint8_t(i * 16));
        writer.Add("yuyv-discrete", discrete);

        std::vector<uint8_t> stepped = { 1, 1, 1, 1 };
        for (uint16_t value : { 320, 1920, 32, 240, 1080, 8 })
            AppendU16(stepped, value);
        stepped.push_back(1);
        stepped.push_back(1);
        for (uint32_t value : { 1u, 60u, 1u, 2u })
            AppendU32(stepped, value);
        writer.Add("rgb-stepped", stepped);

        std::vector<uint8_t> raw = { 2, 0x80 };
        AppendU32(raw, CaptureFourCC('M', 'J', 'P', 'G'));
        raw.push_back(1);
        raw.push_back(0);
        AppendU16(raw, 0);
        AppendU16(raw, 65535);
        raw.push_back(0);
        writer.Add("unknown-and-zero", raw);
    }

    void Check(bool condition)
    {
        if (!condition)
            std::abort();
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteCaptureFormatSeeds);
    Capture::Testing::Reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader reader(data, size);
    const std::vector<CaptureFormat> formats = BuildCaptureFormats(ReadAnswers(reader));
    Check(formats.size() <= kCaptureMaxFormats);
    for (const CaptureFormat& format : formats)
    {
        Check(IsCapturePixelFormatSupported(format.pixelFormat));
        Check(format.width >= 1 && format.width <= kCaptureMaxFrameSide && format.height >= 1 && format.height <= kCaptureMaxFrameSide);
        Check(format.frameRateRanges.size() <= kCaptureMaxIntervalsPerSize);
        for (const CaptureFrameRateRange& range : format.frameRateRanges)
        {
            Check(range.minFrameRate > 0.0 && range.minFrameRate <= range.maxFrameRate && range.maxFrameRate <= 1000.0);
            Check(range.minFrameDuration.value > 0 && range.minFrameDuration.timescale > 0);
            Check(range.maxFrameDuration.value > 0 && range.maxFrameDuration.timescale > 0);
        }
        const int found = FindCaptureFormat(formats, format.width, format.height);
        Check(found >= 0 && formats[size_t(found)].width == format.width && formats[size_t(found)].height == format.height);
    }

    // A session on a device with these sizes sets exactly the presets it has.
    SyntheticCaptureDevice device;
    device.SetFormats(formats);
    std::unique_ptr<CaptureDeviceInput> input = CaptureDeviceInput::Make(&device, nullptr);
    Check(input != nullptr);
    CaptureSession session;
    session.AddInput(input.get());
    for (const char* preset : { kCaptureSessionPreset352x288, kCaptureSessionPreset640x480, kCaptureSessionPreset1280x720,
             kCaptureSessionPreset1920x1080, kCaptureSessionPresetHigh })
    {
        int32_t width = 0, height = 0;
        const bool sized = GetCaptureSessionPresetSize(preset, &width, &height);
        const bool settable = sized ? FindCaptureFormat(device.GetFormats(), width, height) >= 0 : !formats.empty();
        Check(session.CanSetSessionPreset(preset) == settable);
        Check(session.SetSessionPreset(preset) == settable);
        if (settable)
            Check(device.GetActiveFormat() != nullptr);
    }

    // The bytes left over as a frame of the first small format the answers gave.
    for (const CaptureFormat& format : formats)
    {
        if (int64_t(format.width) * format.height > 4096)
            continue;
        std::shared_ptr<HostPixelBuffer> image = HostPixelBuffer::Make(format.width, format.height);
        const size_t bytesPerPixel = format.pixelFormat == kCapturePixelYUYV ? 2 : (format.pixelFormat == kCapturePixelRGB24 || format.pixelFormat == kCapturePixelBGR24 ? 3 : 4);
        const bool enough = reader.RestSize() >= bytesPerPixel * size_t(format.width) * size_t(format.height);
        Check(ConvertCaptureFrame(format.pixelFormat, reader.Rest(), reader.RestSize(), 0, *image) == enough);
        for (size_t i = 3; i < image->bytes.size() && enough; i += 4)
            Check(image->bytes[i] == 255);
        break;
    }
    return 0;
}
