// The device of batch mode: keeps in system memory what callers write and read back, and draws
// nothing. Tests derive their recording device from it.
#pragma once

#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

struct GraphicsCaps;

// Sampler settings as the texture-parameter operation received them.
struct NullTextureParams
{
    TextureID textureID = 0;
    int32_t dimension = 0;
    int32_t filterMode = 0;
    int32_t wrapMode = 0;
    int32_t anisoLevel = 0;
    float mipBias = 0.0f;
    bool hasMipMaps = false;
    int32_t colorSpace = 0;
};

// A buffer whose storage is a block of system memory.
template<class Base>
class NullBuffer : public Base
{
public:
    std::vector<uint8_t, LabelAllocator<uint8_t, kMemGfxDevice>> storage;
    bool mapped = false;
};
typedef NullBuffer<VertexBuffer> NullVertexBuffer;
typedef NullBuffer<IndexBuffer> NullIndexBuffer;

class NullGfxDevice : public GfxDevice
{
public:
    NullGfxDevice();
    ~NullGfxDevice() override;

    // The capabilities the null device reports; CheckGPUSupport accepts them.
    static void FillCaps(GraphicsCaps& caps);

    // The operations the list marks OWN for the null device (GfxDeviceOperations.h). What it
    // answers: sampler settings have no texture to go to and are kept for reading back; sub-programs
    // are freed by the shader code itself; there is no GPU skinning (callers skin on the CPU), no
    // display (a presented frame goes nowhere), no pixels to read (screenshots and read-backs
    // report failure), and the device is never lost.
    ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_DECLARE_NULL_OPERATION, )

    bool GetBackfaceMode() const { return m_Mirrored; }
    bool HasTextureParams() const { return m_HasTextureParams; }
    const NullTextureParams& GetLastTextureParams() const { return m_LastTextureParams; }

private:
    template<class Object, class Description>
    const Object* FindOrCreateState(std::vector<Object*, LabelAllocator<Object*, kMemGfxDevice>>& states, const Description& description);
    void UpdateWorldView();

    class DeclarationCache : public VertexDeclarationCache
    {
    public:
        ~DeclarationCache() override;

    protected:
        VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
        void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
    };

    std::vector<DeviceBlendState*, LabelAllocator<DeviceBlendState*, kMemGfxDevice>> m_BlendStates;
    std::vector<DeviceDepthState*, LabelAllocator<DeviceDepthState*, kMemGfxDevice>> m_DepthStates;
    std::vector<DeviceStencilState*, LabelAllocator<DeviceStencilState*, kMemGfxDevice>> m_StencilStates;
    std::vector<DeviceRasterState*, LabelAllocator<DeviceRasterState*, kMemGfxDevice>> m_RasterStates;
    DeclarationCache m_Declarations;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled = false;
    bool m_Mirrored = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    bool m_HasTextureParams = false;
    NullTextureParams m_LastTextureParams;
    RenderTargetSetup m_ActiveTargets;
    RenderSurfaceBase m_BackBufferColorRecord;
    RenderSurfaceBase m_BackBufferDepthRecord;
};
