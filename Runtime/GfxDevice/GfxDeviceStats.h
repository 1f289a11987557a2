// The per-frame statistics every device keeps, with its save and restore copy.
#pragma once

#include <cstdint>

// The counters that Reset zeroes and CopyFrom copies. Unnamed counters are written by the render
// pipeline; they are treated like the named ones.
struct GfxDeviceFrameCounters
{
    int32_t renderTargetSwitches;
    int32_t pipelineCounters[9];
    int32_t drawCalls;
    int32_t objects;
    int32_t primitives;
    int32_t vertices;
    int32_t staticBatches;
    int32_t staticBatchedObjects;
    int32_t staticBatchedPrimitives;
    int32_t staticBatchedVertices;
    int32_t setPassCalls;
    int32_t pipelineCounters2[2];
    // Platform ticks spent between BeginDynamicBatching and EndDynamicBatching.
    uint64_t dynamicBatchingTicks;
    // The last five are the timing words ResetTimes clears.
    int32_t pipelineCounters3[7];
};

class GfxDeviceStats
{
public:
    GfxDeviceStats();
    virtual ~GfxDeviceStats();
    GfxDeviceStats(const GfxDeviceStats&) = default;
    GfxDeviceStats& operator=(const GfxDeviceStats&) = default;

    // Negative byte counts keep the stored ones, a negative sample count keeps the stored one.
    virtual void SetScreenParams(int32_t width, int32_t height, int32_t backColorBytes, int32_t frontBytes,
        int32_t depthBytes, int32_t antiAliasing);
    virtual void AfterScreenParams();

    // Zeroes both counter blocks and the batching time; screen, memory and time fields stay.
    void Reset();
    void BeginFrameStats();
    void EndFrameStats();
    void AddRenderThreadTime();
    // Counters, both blocks and both times; screen fields, memory fields and the clock stay.
    void CopyFrom(const GfxDeviceStats& other);
    // The last five words of the first block and the main-thread time.
    void ResetTimes();

    void AddDrawCall(int32_t primitives, int32_t vertices, int32_t objects);
    void AddBatch(int32_t primitives, int32_t vertices, int32_t objects);
    void AddSetPass() { ++counters.setPassCalls; }
    void AddRenderTargetSwitch() { ++counters.renderTargetSwitches; }

    GfxDeviceFrameCounters counters;
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t frontBytesPerPixel;
    int32_t colorBytesPerPixel;
    int32_t depthBytesPerPixel;
    int32_t antiAliasing;
    // Kept in 64 bits: a large multisampled screen overflows 32.
    int64_t screenMemory;
    int64_t renderTextureMemory;
    int32_t frameCounters2[16];
    double frameStartTime;
    float mainThreadFrameTime;
    float renderThreadFrameTime;
    bool clockRunning;
};
