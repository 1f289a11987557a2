// The device of batch mode: keeps the state callers read back and draws nothing.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Null/NullDynamicVBO.h"

struct GraphicsCaps;

// Sampler settings as the texture-parameter operation received them.
struct NullTextureParams
{
    uint32_t textureID = 0;
    int32_t dimension = 0;
    int32_t filterMode = 0;
    int32_t wrapMode = 0;
    int32_t anisoLevel = 0;
    float mipBias = 0.0f;
    bool flag1 = false;
    bool flag2 = false;
};

class NullGfxDevice : public GfxDevice
{
public:
    NullGfxDevice();
    ~NullGfxDevice() override;

    // The capabilities the null device reports; CheckGPUSupport accepts them.
    static void FillCaps(GraphicsCaps& caps);

    int GetRenderer() const override;
    // Never lost.
    bool IsValidState() override;
    bool HandleInvalidState() override;

    void BeginFrame() override;
    void EndFrame() override;
    bool IsInsideFrame() const override;
    // There is no display; the frame goes nowhere.
    void PresentFrame() override;

    const GfxDeviceStats& GetFrameStats() const override;
    void ResetFrameStats() override;

    void SetInvertProjectionMatrix(bool enable) override;
    bool GetInvertProjectionMatrix() const override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override;
    // No stereo output: only eye 0 exists.
    void SetStereoTarget(int eye) override;

    // No cached state, no queued work, no timer and no per-frame resources: these return at once.
    void InvalidateState() override;
    void FinishRendering() override;
    void StopTimer() override;
    void AfterRenderFrame() override;

    // There are no textures to apply sampler settings to; the last settings are kept for reading back.
    void SetTextureParams(uint32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
        int32_t anisoLevel, float mipBias, bool flag1, bool flag2) override;
    // False until sampler settings first reach the device.
    bool HasTextureParams() const { return m_HasTextureParams; }
    const NullTextureParams& GetLastTextureParams() const { return m_LastTextureParams; }

    DynamicVBO& GetDynamicVBO() override;

private:
    GfxDeviceStats m_Stats;
    NullDynamicVBO m_DynamicVBO;
    bool m_InsideFrame = false;
    bool m_InvertProjectionMatrix = false;
    bool m_SRGBWrite = false;
    bool m_HasTextureParams = false;
    NullTextureParams m_LastTextureParams;
};
