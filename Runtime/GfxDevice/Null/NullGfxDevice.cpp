// The device of batch mode: keeps the state callers read back and draws nothing.
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

NullGfxDevice::NullGfxDevice()
    : m_DynamicVBO(m_Stats)
{
}

NullGfxDevice::~NullGfxDevice() = default;

void NullGfxDevice::FillCaps(GraphicsCaps& caps)
{
    caps.rendererString = "Null Device";
    caps.vendorString = "Orvix";
    caps.versionString = "NULL 1.0";
    caps.driverVersionString = "NULL 1.0";
    caps.driverMajorVersion = 1;
    caps.driverMinorVersion = 0;
    caps.glesLevel = kGLESLevelNone;
    // Every shader variant counts as supported; nothing is ever drawn with it.
    caps.shaderLevel = 30;
    caps.videoMemoryMB = 0.0f;
    caps.hasSRGBReadWrite = false;
    caps.hasRenderToTexture = false;
    caps.hasShadowMaps = false;
}

int NullGfxDevice::GetRenderer() const
{
    return kGfxRendererNull;
}

bool NullGfxDevice::IsValidState()
{
    return true;
}

bool NullGfxDevice::HandleInvalidState()
{
    return true;
}

void NullGfxDevice::BeginFrame()
{
    m_InsideFrame = true;
}

void NullGfxDevice::EndFrame()
{
    m_InsideFrame = false;
}

bool NullGfxDevice::IsInsideFrame() const
{
    return m_InsideFrame;
}

void NullGfxDevice::PresentFrame()
{
}

const GfxDeviceStats& NullGfxDevice::GetFrameStats() const
{
    return m_Stats;
}

void NullGfxDevice::ResetFrameStats()
{
    m_Stats = GfxDeviceStats();
}

void NullGfxDevice::SetInvertProjectionMatrix(bool enable)
{
    m_InvertProjectionMatrix = enable;
}

bool NullGfxDevice::GetInvertProjectionMatrix() const
{
    return m_InvertProjectionMatrix;
}

void NullGfxDevice::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
}

bool NullGfxDevice::GetSRGBWrite() const
{
    return m_SRGBWrite;
}

void NullGfxDevice::SetStereoTarget(int)
{
}

void NullGfxDevice::InvalidateState()
{
}

void NullGfxDevice::FinishRendering()
{
}

void NullGfxDevice::StopTimer()
{
}

void NullGfxDevice::AfterRenderFrame()
{
}

void NullGfxDevice::SetTextureParams(uint32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
    int32_t anisoLevel, float mipBias, bool flag1, bool flag2)
{
    m_LastTextureParams.textureID = textureID;
    m_LastTextureParams.dimension = dimension;
    m_LastTextureParams.filterMode = filterMode;
    m_LastTextureParams.wrapMode = wrapMode;
    m_LastTextureParams.anisoLevel = anisoLevel;
    m_LastTextureParams.mipBias = mipBias;
    m_LastTextureParams.flag1 = flag1;
    m_LastTextureParams.flag2 = flag2;
    m_HasTextureParams = true;
}

DynamicVBO& NullGfxDevice::GetDynamicVBO()
{
    return m_DynamicVBO;
}
