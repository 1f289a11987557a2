// A runtime pass's fixed render state (blend, depth, raster, stencil), each value a literal or a
// material property, turned into device state objects cached per key; and the pass's six GPU
// programs with the choice of their variants for a keyword set.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/PassForgeParserRecords.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

class Shader;
struct ShaderPassContext;

namespace PassForge
{
    class Program;
    class PropertySheet;
    class SubProgram;

    enum { kPassProgramSlots = 6 };

    // The material properties a pass's programs and state read, with the bytes their values take.
    typedef GpuProgramUsedNames PassPropertyUsage;

    struct PassDeviceStates
    {
        uint32_t key;
        const DeviceBlendState* blend;
        const DeviceDepthState* depth;
        const DeviceRasterState* raster;
        const DeviceStencilState* stencil;
        // What the blend object was made from, for the support test without a device.
        GfxBlendState blendDescription;
    };

    // Where the error shader's programs come from when a pass's variants cannot run, and how the
    // shader is queued for its later check; installed by the shader object's code. Not an upward
    // call: the shader object is in this library; the table lets the pass tests stand in for it.
    struct PassFallbackHooks
    {
        // The first pass of the error shader's runtime form, or null.
        const class PassRenderState* (*errorPassState)();
        // retried: variants failed at draw time (a support check is due); otherwise the pass has
        // no usable programs at all (the error shader is due).
        void (*queueShader)(Shader* shader, bool retried);
    };
    void SetPassFallbackHooks(const PassFallbackHooks* hooks);

    class PassRenderState
    {
    public:
        PassRenderState();
        // Releases the programs; the device state objects belong to the device.
        ~PassRenderState();
        PassRenderState(const PassRenderState&) = delete;
        PassRenderState& operator=(const PassRenderState&) = delete;

        void InitFromParsedState(const ParserPassState& parsed, const ShaderTagMap* tags, PassPropertyUsage& usage);
        const PassDeviceStates& GetDeviceStates(uint32_t key, const PropertySheet* material, const ShaderPassContext& context);
        void CollectStateProperties(const PropertySheet& defaults, std::vector<int32_t>& shaderStateProperties);
        void AttachProgram(int32_t slot, Program* program);
        void FinishPrograms();
        // Fills the six variants (null where a slot has none).
        void SelectVariants(Shader* shader, const ShaderPassContext& context, SubProgram* out[kPassProgramSlots]);
        const VertexChannelBindings* Apply(uint32_t key, const PropertySheet* material, const ShaderPassContext& context, Shader* shader);
        bool IsSupportedByDevice() const;
        bool HasShadowVariants() const;

        Program* GetProgram(int32_t slot) const { return m_Programs[slot]; }
        bool IsUnusable() const { return m_Unusable; }
        bool ReadsForeignProperties() const { return m_ReadsForeignProperties; }
        const std::vector<int32_t>& GetStateProperties() const { return m_StateProperties; }
        size_t GetCachedStateCount() const { return m_DeviceStates.size(); }
        int32_t GetGpuProgramID() const { return m_GpuProgramID; }
        const ValueOrProperty& GetDepthBias() const { return m_DepthBias; }
        const ValueOrProperty& GetSlopeDepthBias() const { return m_SlopeDepthBias; }

        // The descriptions the device states are made from, resolved for the sheets.
        void ResolveDescriptions(const PropertySheet* material, const ShaderPassContext& context, GfxBlendState& blend,
            GfxDepthState& depth, GfxRasterState& raster, GfxStencilState& stencil, int32_t& stencilRef) const;

    private:
        struct OpBlock { ValueOrProperty comp, pass, fail, zFail; };

        float Resolve(const ValueOrProperty& value, const PropertySheet* material, const ShaderPassContext& context) const;
        bool IsDefaultBlock(const OpBlock& block) const;
        uint32_t HashStateProperties(const PropertySheet* material, const ShaderPassContext& context) const;

        std::vector<PassDeviceStates> m_DeviceStates;
        ValueOrProperty m_StencilRef;
        Program* m_Programs[kPassProgramSlots];
        std::vector<ShaderKeywordSet> m_FailedKeywords;
        bool m_Unusable = false;
        std::vector<int32_t> m_StateProperties;
        bool m_ReadsForeignProperties = false;
        ValueOrProperty m_BlendSrc, m_BlendDst, m_BlendSrcAlpha, m_BlendDstAlpha;
        ValueOrProperty m_BlendOp, m_BlendOpAlpha;
        ValueOrProperty m_ColorMask, m_AlphaToMask;
        ValueOrProperty m_ZWrite, m_ZTest, m_Cull;
        ValueOrProperty m_DepthBias, m_SlopeDepthBias;
        ValueOrProperty m_StencilReadMask, m_StencilWriteMask;
        OpBlock m_StencilOps, m_StencilOpsFront, m_StencilOpsBack;
        int32_t m_GpuProgramID = -1;
    };
}
