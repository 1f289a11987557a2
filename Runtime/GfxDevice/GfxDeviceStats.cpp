// The per-frame statistics every device keeps.
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Time/TimeSinceStartup.h"

// The starting values agree with the formula in SetScreenParams: 64 * 64 * (4 + 1 * (4 + 4)) =
// 49152, with antiAliasing 0 counted as one sample.
GfxDeviceStats::GfxDeviceStats()
    : screenWidth(64)
    , screenHeight(64)
    , frontBytesPerPixel(4)
    , colorBytesPerPixel(4)
    , depthBytesPerPixel(4)
    , antiAliasing(0)
    , screenMemory(49152)
    , renderTextureMemory(0)
    , frameStartTime(0.0)
    , mainThreadFrameTime(0.0f)
    , renderThreadFrameTime(0.0f)
    , clockRunning(false)
{
    // Clearing raw bytes works because the struct holds only integers and integer arrays; a member
    // with its own constructor would rule this out.
    std::memset(&counters, 0, sizeof(counters));
    std::memset(frameCounters2, 0, sizeof(frameCounters2));
}

GfxDeviceStats::~GfxDeviceStats() = default;

void GfxDeviceStats::SetScreenParams(int32_t width, int32_t height, int32_t backColorBytes, int32_t frontBytes,
    int32_t depthBytes, int32_t aa)
{
    screenWidth = width;
    screenHeight = height;
    // Zero is a real value and is stored; only negative arguments leave the field alone. Width and
    // height are replaced unconditionally.
    if (frontBytes >= 0)
        frontBytesPerPixel = frontBytes;
    if (backColorBytes >= 0)
        colorBytesPerPixel = backColorBytes;
    if (depthBytes >= 0)
        depthBytesPerPixel = depthBytes;
    if (aa >= 0)
        antiAliasing = aa;
    // Reads the stored field and not the argument, so a negative aa still uses the earlier sample
    // count.
    const int64_t samples = antiAliasing > 1 ? antiAliasing : 1;
    // The front buffer is counted once, colour and depth once per sample. 1920 x 1080 with 4 bytes
    // each and 4 samples gives 2073600 * (4 + 4 * 8) = 74649600. Widening width first keeps the
    // whole product in 64 bits.
    screenMemory = int64_t(width) * height * (frontBytesPerPixel + samples * (colorBytesPerPixel + depthBytesPerPixel));
}

void GfxDeviceStats::AfterScreenParams()
{
}

void GfxDeviceStats::Reset()
{
    std::memset(&counters, 0, sizeof(counters));
    std::memset(frameCounters2, 0, sizeof(frameCounters2));
}

void GfxDeviceStats::BeginFrameStats()
{
    clockRunning = true;
    // Both EndFrameStats and AddRenderThreadTime measure from this one start time, so it must be
    // set before either runs.
    frameStartTime = GetTimeSinceStartup();
}

void GfxDeviceStats::EndFrameStats()
{
    clockRunning = false;
    // Adds to the total, so several begin and end pairs sum up until ResetTimes. The subtraction
    // is done in double and only the short difference is narrowed to float, which keeps precision
    // after a long uptime.
    mainThreadFrameTime += float(GetTimeSinceStartup() - frameStartTime);
}

void GfxDeviceStats::AddRenderThreadTime()
{
    clockRunning = false;
    renderThreadFrameTime += float(GetTimeSinceStartup() - frameStartTime);
}

void GfxDeviceStats::CopyFrom(const GfxDeviceStats& other)
{
    counters = other.counters;
    std::memcpy(frameCounters2, other.frameCounters2, sizeof(frameCounters2));
    mainThreadFrameTime = other.mainThreadFrameTime;
    renderThreadFrameTime = other.renderThreadFrameTime;
}

void GfxDeviceStats::ResetTimes()
{
    // Entries 0 and 1 are left as they are, and so is renderThreadFrameTime.
    for (int32_t i = 2; i < 7; ++i)
        counters.pipelineCounters3[i] = 0;
    mainThreadFrameTime = 0.0f;
}

namespace
{
    // The 32-bit counters stop at their range: a frame of huge procedural draws (counts that come
    // from scripts or recorded streams) must not wrap them.
    void AddSaturating(int32_t& counter, int32_t value)
    {
        // The sum is formed in 64 bits because signed 32-bit overflow is undefined. For example,
        // 2147483000 + 1000 exceeds INT32_MAX and is stored as 2147483647.
        const int64_t sum = int64_t(counter) + int64_t(value);
        counter = sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : int32_t(sum));
    }
}

void GfxDeviceStats::AddDrawCall(int32_t primitives, int32_t vertices, int32_t objects)
{
    AddSaturating(counters.drawCalls, 1);
    AddSaturating(counters.objects, objects);
    AddSaturating(counters.primitives, primitives);
    AddSaturating(counters.vertices, vertices);
}

void GfxDeviceStats::AddBatch(int32_t primitives, int32_t vertices, int32_t objects)
{
    // Batches have their own counters; drawCalls and its companions do not change here.
    AddSaturating(counters.staticBatches, 1);
    AddSaturating(counters.staticBatchedObjects, objects);
    AddSaturating(counters.staticBatchedPrimitives, primitives);
    AddSaturating(counters.staticBatchedVertices, vertices);
}
