// The graphics device interface the engine draws through; each rendering API implements it.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class DynamicVBO;

class GfxDevice
{
public:
    virtual ~GfxDevice();

    // The renderer id (GfxDeviceRenderer).
    virtual int GetRenderer() const = 0;

    // False while the device cannot draw (a lost context); HandleInvalidState tries to make it usable
    // again and answers whether it is.
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() = 0;

    // A frame's drawing goes between BeginFrame and EndFrame. BeginFrame inside a frame and EndFrame
    // outside one do nothing, so callers test IsInsideFrame only when they need to pair the two.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual bool IsInsideFrame() const = 0;
    // Hands the finished frame to the display.
    virtual void PresentFrame() = 0;

    // This frame's counts, valid until ResetFrameStats zeroes them at the end of the frame.
    virtual const GfxDeviceStats& GetFrameStats() const = 0;
    virtual void ResetFrameStats() = 0;

    virtual void SetInvertProjectionMatrix(bool enable) = 0;
    virtual bool GetInvertProjectionMatrix() const = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() const = 0;
    // 0 the first eye, 1 the second, for devices with stereo output.
    virtual void SetStereoTarget(int eye) = 0;

    // Forget every cached render state, so that the next draw sets all of it again.
    virtual void InvalidateState() = 0;
    // Returns once all rendering work submitted so far has been carried out.
    virtual void FinishRendering() = 0;
    // Stops the GPU frame timer if one runs.
    virtual void StopTimer() = 0;
    // Maintenance after a frame's rendering (released per-frame resources).
    virtual void AfterRenderFrame() = 0;

    // Applies sampler settings to a texture (filter mode 0..2, wrap mode 0..1, anisotropy >= 1).
    virtual void SetTextureParams(uint32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
        int32_t anisoLevel, float mipBias, bool flag1, bool flag2) = 0;

    virtual DynamicVBO& GetDynamicVBO() = 0;
};
