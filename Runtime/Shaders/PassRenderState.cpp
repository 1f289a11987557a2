/*
 * Turns a parsed pass into device state objects and GPU programs, and sets both on the device for
 * a draw. InitFromParsedState copies the parsed values and builds a first set of state objects;
 * AttachProgram fills the program slots, and FinishPrograms, called after the last of them, drops
 * the keyword sets that failed in one. Apply chooses variants through SelectVariants, hands over
 * the programs, then sets the states cached under its key. A value may be a property id, so it is
 * resolved when a state set is built. The cache only grows, and its first entry is both Apply's
 * fallback and the input of the support test.
 */
#include "Runtime/Shaders/PassRenderState.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/CurrentCameraState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace PassForge
{
    namespace
    {
        // Null until SetPassFallbackHooks is called, so users test the table as well as each
        // function in it.
        const PassFallbackHooks* s_FallbackHooks = nullptr;

        // Selection restarts at most this often before the error shader's programs are used.
        const int32_t kMaxVariantRetries = 10;

        // The -1 that marks a literal fails this test, and so do ids from 0x40000000 up; neither
        // is counted as usage or listed among the state properties.
        inline bool IsMaterialProperty(int32_t id) { return id >= 0 && id < 0x40000000; }

        // Truncation toward zero that saturates, so property values of any size stay defined.
        int32_t TruncateValue(float value)
        {
            // Only NaN differs from itself. It must go first, because both range tests below are
            // false for NaN and the cast would then be undefined.
            if (!(value == value))
                return 0;
            // 2147483520 is the largest float below 2^31, so this value and those above it give
            // INT32_MAX. Anything smaller fits the cast: 2.9 becomes 2 and -2.9 becomes -2.
            if (value >= 2147483520.0f)
                return INT32_MAX;
            if (value <= -2147483648.0f)
                return INT32_MIN;
            return static_cast<int32_t>(value);
        }
        // The bounds must lie within 0 to 255, or the narrowing cast would change the clamped
        // result.
        inline uint8_t Clamp(int32_t value, int32_t low, int32_t high)
        {
            return static_cast<uint8_t>(value < low ? low : value > high ? high : value);
        }

        // An id other than -1 makes the value a property, and the parsed number is then not passed
        // on.
        ValueOrProperty Copy(const ValueOrProperty& parsed)
        {
            return parsed.propertyID == -1 ? ValueOrProperty::Literal(parsed.value) : ValueOrProperty::Property(parsed.propertyID);
        }

        // A linear search that keeps the order of first appearance; a repeated id leaves the list
        // as it is.
        void AddUnique(std::vector<int32_t>& list, int32_t id)
        {
            for (int32_t present : list)
                if (present == id)
                    return;
            list.push_back(id);
        }
    }

    // Only the pointer is kept, so the table must outlive its use by the passes. Null turns the
    // fallback off, and failing passes then end up with empty slots.
    void SetPassFallbackHooks(const PassFallbackHooks* hooks)
    {
        s_FallbackHooks = hooks;
    }

    PassRenderState::PassRenderState()
    {
        // The array has no initializer of its own, and both AttachProgram and the destructor
        // release whatever non-null pointer they find in it.
        for (Program*& program : m_Programs)
            program = nullptr;
        m_StencilReadMask = ValueOrProperty::Literal(255.0f);
        m_StencilWriteMask = ValueOrProperty::Literal(255.0f);
        // A comparison of 8 is what IsDefaultBlock takes as unset, so a new pass leaves stencil
        // disabled.
        for (OpBlock* block : { &m_StencilOps, &m_StencilOpsFront, &m_StencilOpsBack })
            block->comp = ValueOrProperty::Literal(8.0f);
    }

    PassRenderState::~PassRenderState()
    {
        // Gives back the reference AttachProgram took for each filled slot.
        for (Program*& program : m_Programs)
        {
            if (program)
                program->Release(kMemShader);
            program = nullptr;
        }
    }

    // Copies the parsed values, adjusts the bias, and only then builds the state set for key 0.
    // That order matters: a cached set is not rebuilt, so a value changed after the last call
    // would not reach the device objects.
    void PassRenderState::InitFromParsedState(const ParserPassState& parsed, const ShaderTagMap* tags, PassPropertyUsage& usage)
    {
        m_Cull = Copy(parsed.cull);
        m_DepthBias = Copy(parsed.offsetUnits);
        m_SlopeDepthBias = Copy(parsed.offsetFactor);
        m_BlendSrc = Copy(parsed.blendSrc);
        m_BlendDst = Copy(parsed.blendDst);
        m_BlendSrcAlpha = Copy(parsed.blendSrcAlpha);
        m_BlendDstAlpha = Copy(parsed.blendDstAlpha);
        m_ColorMask = Copy(parsed.colorMask);
        m_AlphaToMask = Copy(parsed.alphaToMask);
        m_BlendOp = Copy(parsed.blendOp);
        m_BlendOpAlpha = Copy(parsed.blendOpAlpha);
        m_ZTest = Copy(parsed.zTest);
        m_ZWrite = Copy(parsed.zWrite);
        m_StencilRef = Copy(parsed.stencilRef);
        m_StencilReadMask = Copy(parsed.stencilReadMask);
        m_StencilWriteMask = Copy(parsed.stencilWriteMask);
        const StencilOpBlock* from[3] = { &parsed.stencilOps, &parsed.stencilOpsFront, &parsed.stencilOpsBack };
        OpBlock* to[3] = { &m_StencilOps, &m_StencilOpsFront, &m_StencilOpsBack };
        for (int i = 0; i < 3; ++i)
        {
            to[i]->comp = Copy(from[i]->comp);
            to[i]->pass = Copy(from[i]->pass);
            to[i]->fail = Copy(from[i]->fail);
            to[i]->zFail = Copy(from[i]->zFail);
        }
        m_GpuProgramID = parsed.gpuProgramID;

        // Shadow casters bring their own bias; the common "Offset 1, 1" of such passes is dropped.
        const bool literalOnes = m_DepthBias.propertyID == -1 && m_DepthBias.value == 1.0f && m_SlopeDepthBias.propertyID == -1 && m_SlopeDepthBias.value == 1.0f;
        if (literalOnes && tags && !tags->empty())
        {
            ShaderTagMap::const_iterator it = tags->find(kTagLightMode);
            if (it != tags->end() && it->second == kTagShadowCaster)
            {
                m_DepthBias = ValueOrProperty::Literal(0.0f);
                m_SlopeDepthBias = ValueOrProperty::Literal(0.0f);
            }
        }
        if (IsMaterialProperty(m_StencilRef.propertyID))
        {
            // The insert reports true only for a new name, so a property that a program already
            // uses does not add its four bytes twice.
            if (usage.names.insert(m_StencilRef.propertyID).second)
                usage.totalBytes += 4;
        }
        // Without the runtime's pass context (before its start-up) properties read as unset.
        static ShaderPassContext s_NoContext;
        ShaderPassContext* context = GetShaderPassContextPtr();
        // Key 0 becomes the first cache entry, resolved without a material. IsSupportedByDevice
        // judges the pass by it.
        GetDeviceStates(0, nullptr, context ? *context : s_NoContext);
    }

    // A literal is returned at once; any other id is looked up through the material and the
    // context, so the result can differ from draw to draw.
    float PassRenderState::Resolve(const ValueOrProperty& value, const PropertySheet* material, const ShaderPassContext& context) const
    {
        if (value.propertyID == -1)
            return value.value;
        FastPropertyName name;
        name.index = value.propertyID;
        ParameterIndex found;
        return ResolveFloatParameterValue(material, context, name, found);
    }

    // A property in any of the four places makes the block count as set, even if it would resolve
    // to the default number. The answer therefore depends on the pass alone and not on the
    // material.
    bool PassRenderState::IsDefaultBlock(const OpBlock& block) const
    {
        auto literal = [](const ValueOrProperty& v, float expected) { return v.propertyID == -1 && v.value == expected; };
        return literal(block.comp, 8.0f) && literal(block.pass, 0.0f) && literal(block.fail, 0.0f) && literal(block.zFail, 0.0f);
    }

    void PassRenderState::ResolveDescriptions(const PropertySheet* material, const ShaderPassContext& context, GfxBlendState& blend,
        GfxDepthState& depth, GfxRasterState& raster, GfxStencilState& stencil, int32_t& stencilRef) const
    {
        // Enumerated values are truncated first and clamped after, so a property of 12.7 used as a
        // blend factor becomes 12 and then 10, and -3 becomes 0.
        auto value = [&](const ValueOrProperty& v) { return TruncateValue(Resolve(v, material, context)); };
        blend.srcBlend = Clamp(value(m_BlendSrc), 0, 10);
        blend.dstBlend = Clamp(value(m_BlendDst), 0, 10);
        blend.srcBlendAlpha = Clamp(value(m_BlendSrcAlpha), 0, 10);
        blend.dstBlendAlpha = Clamp(value(m_BlendDstAlpha), 0, 10);
        blend.blendOp = Clamp(value(m_BlendOp), 0, 35);
        blend.blendOpAlpha = Clamp(value(m_BlendOpAlpha), 0, 35);
        blend.writeMask = Clamp(value(m_ColorMask), 0, 15);
        blend.alphaToMask = value(m_AlphaToMask) != 0 ? 1 : 0;

        depth.depthWrite = value(m_ZWrite) != 0 ? 1 : 0;
        depth.depthFunc = Clamp(value(m_ZTest), 0, 8);

        raster.cullMode = Clamp(value(m_Cull), 0, 2);
        // The constant bias is cut to a whole number, so 1.7 gives 1, while the slope bias keeps
        // its fraction.
        raster.depthBias = value(m_DepthBias);
        raster.slopeDepthBias = Resolve(m_SlopeDepthBias, material, context);

        stencil = GfxStencilState();
        stencil.stencilEnable = 0;
        // The masks keep their low eight bits instead of being clamped: 255 stays 255, 256 gives 0
        // and -1 gives 255.
        stencil.readMask = static_cast<uint8_t>(value(m_StencilReadMask));
        stencil.writeMask = static_cast<uint8_t>(value(m_StencilWriteMask));
        // The general block stands for the faces the cull mode leaves visible.
        const OpBlock* front = &m_StencilOpsFront;
        const OpBlock* back = &m_StencilOpsBack;
        // This relies on the cull mode resolved above. With mode 1 the general block replaces the
        // back block and the front block stays its own; mode 2 does the reverse, and mode 0
        // replaces both.
        if (!IsDefaultBlock(m_StencilOps))
        {
            if (raster.cullMode == 1)
                back = &m_StencilOps;
            else if (raster.cullMode == 2)
                front = &m_StencilOps;
            else
                front = back = &m_StencilOps;
        }
        // A side whose block is default keeps the values GfxStencilState starts with. One side
        // that is set is enough to enable stencil for the pass.
        if (!IsDefaultBlock(*front))
        {
            stencil.stencilFuncFront = Clamp(value(front->comp), 0, 8);
            stencil.stencilPassOpFront = Clamp(value(front->pass), 0, 7);
            stencil.stencilFailOpFront = Clamp(value(front->fail), 0, 7);
            stencil.stencilZFailOpFront = Clamp(value(front->zFail), 0, 7);
            stencil.stencilEnable = 1;
        }
        if (!IsDefaultBlock(*back))
        {
            stencil.stencilFuncBack = Clamp(value(back->comp), 0, 8);
            stencil.stencilPassOpBack = Clamp(value(back->pass), 0, 7);
            stencil.stencilFailOpBack = Clamp(value(back->fail), 0, 7);
            stencil.stencilZFailOpBack = Clamp(value(back->zFail), 0, 7);
            stencil.stencilEnable = 1;
        }
        stencilRef = value(m_StencilRef);
    }

    // Looks the key up first and resolves values only on a miss, so the key must stand for the
    // property values: a hit ignores the material and context passed in. The reference points into
    // a vector, and a later call that adds an entry can invalidate it.
    const PassDeviceStates& PassRenderState::GetDeviceStates(uint32_t key, const PropertySheet* material, const ShaderPassContext& context)
    {
        for (const PassDeviceStates& entry : m_DeviceStates)
            if (entry.key == key)
                return entry;
        GfxBlendState blend;
        GfxDepthState depth;
        GfxRasterState raster;
        GfxStencilState stencil;
        int32_t stencilRef = 0;
        ResolveDescriptions(material, context, blend, depth, raster, stencil, stencilRef);
        PassDeviceStates entry = { key, nullptr, nullptr, nullptr, nullptr, blend };
        // Without a device the four object pointers stay null, but the entry is still cached with
        // its blend description.
        if (GfxDevice* device = GetGfxDevicePtr())
        {
            entry.blend = device->CreateBlendState(blend);
            entry.depth = device->CreateDepthState(depth);
            entry.raster = device->CreateRasterState(raster);
            entry.stencil = device->CreateStencilState(stencil);
        }
        m_DeviceStates.push_back(entry);
        return m_DeviceStates.back();
    }

    // Rebuilds this pass's own list and adds the same ids to the shader's list, which is not
    // cleared and so can gather several passes. The stencil reference is absent because it is no
    // part of the state objects; Apply resolves it for each draw.
    void PassRenderState::CollectStateProperties(const PropertySheet& defaults, std::vector<int32_t>& shaderStateProperties)
    {
        m_StateProperties.clear();
        m_ReadsForeignProperties = false;
        const ValueOrProperty* values[] = {
            &m_BlendSrc, &m_BlendDst, &m_BlendSrcAlpha, &m_BlendDstAlpha, &m_ColorMask, &m_AlphaToMask, &m_BlendOp, &m_BlendOpAlpha,
            &m_ZWrite, &m_ZTest, &m_Cull, &m_DepthBias, &m_SlopeDepthBias, &m_StencilReadMask, &m_StencilWriteMask,
            &m_StencilOps.comp, &m_StencilOps.pass, &m_StencilOps.fail, &m_StencilOps.zFail,
            &m_StencilOpsFront.comp, &m_StencilOpsFront.pass, &m_StencilOpsFront.fail, &m_StencilOpsFront.zFail,
            &m_StencilOpsBack.comp, &m_StencilOpsBack.pass, &m_StencilOpsBack.fail, &m_StencilOpsBack.zFail,
        };
        for (const ValueOrProperty* value : values)
        {
            if (!IsMaterialProperty(value->propertyID))
                continue;
            AddUnique(m_StateProperties, value->propertyID);
            FastPropertyName name;
            name.index = value->propertyID;
            // The shader's defaults have no float of this name, so the value has to come from
            // elsewhere. Apply then computes its own key from the current values instead of using
            // the caller's.
            if (defaults.FindPropertyOffset(name, kPropertyFloat) < 0)
                m_ReadsForeignProperties = true;
        }
        for (int32_t id : m_StateProperties)
            AddUnique(shaderStateProperties, id);
    }

    // Takes a reference of its own to the program. A null program or a slot outside 0 to 5 is
    // ignored, and an unusable program marks the whole pass unusable while the slot keeps what it
    // had.
    void PassRenderState::AttachProgram(int32_t slot, Program* program)
    {
        if (!program || slot < 0 || slot >= kPassProgramSlots)
            return;
        if (!program->IsUsable())
        {
            m_Unusable = true;
            return;
        }
        const std::vector<ShaderKeywordSet>& failed = program->GetFailedKeywords();
        m_FailedKeywords.insert(m_FailedKeywords.end(), failed.begin(), failed.end());
        // The new reference is taken before the old one is released, so attaching the program
        // already in the slot cannot destroy it.
        program->AddRef();
        if (m_Programs[slot])
            m_Programs[slot]->Release(kMemShader);
        m_Programs[slot] = program;
        program->UpdateShadowVariantFlag();
    }

    // A keyword set that failed in one program is removed from all of them, so the stages cannot
    // be paired with a variant set that one stage lacks. A program left unusable by this makes the
    // pass unusable, and nothing here clears that flag again.
    void PassRenderState::FinishPrograms()
    {
        if (m_FailedKeywords.empty())
            return;
        for (Program* program : m_Programs)
        {
            if (!program)
                continue;
            program->RemoveVariants(m_FailedKeywords);
            if (!program->IsUsable())
                m_Unusable = true;
        }
    }

    // Asks each program for a variant and starts over when one cannot run, since the slots must
    // agree on a keyword set. If that does not settle, the error shader's programs fill the slots
    // instead. A call can change the pass for good, because failed sets are removed from its
    // programs.
    void PassRenderState::SelectVariants(Shader* shader, const ShaderPassContext& context, SubProgram* out[kPassProgramSlots])
    {
        const ShaderKeywordSet& requested = context.keywords;
        int32_t retries = 0;
        bool exhausted = false;
        for (int32_t slot = 0; slot < kPassProgramSlots; ++slot)
        {
            out[slot] = nullptr;
            if (!m_Programs[slot])
                continue;
            ShaderKeywordSet used;
            int32_t status = kSubProgramServed;
            out[slot] = m_Programs[slot]->GetSubProgram(requested, used, status);
            if (status != kSubProgramCannotRun)
                continue;
            // Both the requested set and the one actually used are marked as failed in every
            // program, so that the next round does not choose them again in any slot.
            for (Program* program : m_Programs)
            {
                if (!program)
                    continue;
                program->AddFailedKeywords(requested);
                program->AddFailedKeywords(used);
            }
            // Slots filled earlier in this round were chosen alongside the failed set, so they are
            // dropped too.
            for (int32_t i = 0; i < kPassProgramSlots; ++i)
                out[i] = nullptr;
            // The loop's increment turns -1 into slot 0. Failures one to nine restart this way;
            // the tenth sets exhausted, and whatever the remaining slots yield is overwritten
            // below.
            if (++retries < kMaxVariantRetries)
                slot = -1;
            else
                exhausted = true;
        }

        bool useErrorShader = false;
        if (retries > 0)
        {
            for (Program* program : m_Programs)
            {
                if (!program)
                    continue;
                const std::vector<ShaderKeywordSet>& failed = program->GetFailedKeywords();
                m_FailedKeywords.insert(m_FailedKeywords.end(), failed.begin(), failed.end());
            }
            // Removes the newly failed sets now, which also shows whether enough variants remain.
            // If they do, and the retries were not used up, the variants found above are kept.
            FinishPrograms();
            useErrorShader = m_Unusable || exhausted;
        }
        else if (!out[1] && out[2] && out[2]->GetGpuProgram() && out[2]->GetGpuProgram()->GetKind() == kGpuProgramKindGLSL)
            useErrorShader = true;
        if (!useErrorShader)
            return;

        const PassRenderState* errorPass = s_FallbackHooks && s_FallbackHooks->errorPassState ? s_FallbackHooks->errorPassState() : nullptr;
        for (int32_t slot = 0; slot < kPassProgramSlots; ++slot)
        {
            out[slot] = nullptr;
            // The error pass does not fall back to itself; its slots stay null, as they do when
            // there is no error pass.
            Program* program = errorPass && errorPass != this ? errorPass->m_Programs[slot] : nullptr;
            if (program && program->GetVariantCount() > 0)
            {
                // Variant 0 is taken whatever the keywords are. It did not come through
                // GetSubProgram, so its GPU program is requested here.
                out[slot] = program->GetVariant(0);
                out[slot]->EnsureGpuProgram();
            }
        }
        if (s_FallbackHooks && s_FallbackHooks->queueShader && shader)
            s_FallbackHooks->queueShader(shader, retries > 0);
    }

    uint32_t PassRenderState::HashStateProperties(const PropertySheet* material, const ShaderPassContext& context) const
    {
        return ComputePropertyValuesHash(m_StateProperties, material, context);
    }

    // Sets the programs first and the render states after. The result is the channel bindings of
    // the variant in slot 1, or null if that slot is empty; it is returned even without a device,
    // when nothing is set.
    const VertexChannelBindings* PassRenderState::Apply(uint32_t key, const PropertySheet* material, const ShaderPassContext& context, Shader* shader)
    {
        SubProgram* variants[kPassProgramSlots];
        SelectVariants(shader, context, variants);
        GfxDevice* device = GetGfxDevicePtr();
        if (!device)
            return variants[1] ? &variants[1]->GetChannelBindings() : nullptr;

        // A threadable device gets the parameter values already packed into buffers; the other
        // kind gets the property sheets themselves.
        if (device->IsThreadable())
        {
            const GpuProgram* programs[kShaderStageCount] = {};
            const GpuProgramParameters* params[kShaderStageCount] = {};
            const uint8_t* values[kShaderStageCount] = {};
            void* buffers[kShaderStageCount] = {};
            for (int32_t slot = 0; slot < kPassProgramSlots; ++slot)
            {
                if (!variants[slot])
                    continue;
                GpuProgramParameters& parameters = variants[slot]->GetParameters();
                // The parameters must be ready before the buffer size is read and the values are
                // written.
                if (parameters.GetStatus() != kParametersReady)
                    parameters.MakeReady();
                const int32_t size = parameters.GetValueBufferSize();
                if (size > 0)
                {
                    // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes
                    // become 32 and 32 stay 32.
                    const size_t rounded = (static_cast<size_t>(size) + 15) & ~static_cast<size_t>(15);
                    buffers[slot] = aligned_alloc(16, rounded);
                    uint8_t* bytes = static_cast<uint8_t*>(buffers[slot]);
                    parameters.PrepareValues(material, context, bytes, bytes, nullptr, nullptr);
                    values[slot] = bytes;
                }
                programs[slot] = variants[slot]->GetGpuProgram();
                params[slot] = &parameters;
            }
            static_cast<GfxThreadableDevice*>(device)->SetShadersThreadable(programs, params, values);
            // The buffers live only until the call above returns. Slots without values hold null,
            // which free accepts.
            for (void* buffer : buffers)
                free(buffer);
        }
        else
        {
            PassProgramSlots slots;
            for (int32_t slot = 0; slot < kPassProgramSlots; ++slot)
                slots.programs[slot] = variants[slot] ? variants[slot]->GetGpuProgram() : nullptr;
            device->SetShadersMainThread(slots, reinterpret_cast<const ShaderPropertySheet*>(material),
                reinterpret_cast<const ShaderPropertySheet*>(&context.properties));
        }

        if (m_ReadsForeignProperties)
        {
            // The new key covers the current values of the state properties. A combination not met
            // before adds a cache entry, which the search below then finds.
            key = HashStateProperties(material, context);
            GetDeviceStates(key, material, context);
        }
        const PassDeviceStates* entry = nullptr;
        // The search comes after the possible insertion, which could have moved the entries and
        // left an earlier pointer dangling.
        for (const PassDeviceStates& candidate : m_DeviceStates)
            if (candidate.key == key)
                entry = &candidate;
        // An unknown key gets the first entry, not a new one, so a caller whose material changes
        // the state must have called GetDeviceStates for that key beforehand.
        if (!entry)
            entry = m_DeviceStates.empty() ? &GetDeviceStates(key, material, context) : &m_DeviceStates.front();
        device->SetBlendState(entry->blend);
        device->SetDepthState(entry->depth);
        device->SetRasterState(entry->raster);
        // Resolved for each draw, so materials that differ only in the reference can share one
        // stencil object.
        const int32_t stencilRef = TruncateValue(Resolve(m_StencilRef, material, context));
        if (GetCurrentCameraState().passStencilEnabled)
            device->SetStencilState(entry->stencil, stencilRef);
        else
            device->SetDeviceFlag(stencilRef);
        return variants[1] ? &variants[1]->GetChannelBindings() : nullptr;
    }

    // Tests the blend description of the first cache entry, so properties count with the values
    // they had at initialization and not with a material's. A pass with no entry yet passes unless
    // it is unusable.
    bool PassRenderState::IsSupportedByDevice() const
    {
        if (m_Unusable)
            return false;
        if (m_DeviceStates.empty())
            return true;
        const GfxBlendState& b = m_DeviceStates.front().blendDescription;
        const GraphicsCaps& caps = GetGraphicsCaps();
        if (!caps.hasBlendSrcDstColor && (b.srcBlend == 3 || b.srcBlend == 6 || b.dstBlend == 2 || b.dstBlend == 4))
            return false;
        // Separate alpha support is needed as soon as one alpha value differs from its color
        // value, for example source factor 1 with alpha source factor 5.
        if (!caps.hasSeparateAlphaBlend && (b.srcBlend != b.srcBlendAlpha || b.dstBlend != b.dstBlendAlpha || b.blendOp != b.blendOpAlpha))
            return false;
        for (uint8_t op : { b.blendOp, b.blendOpAlpha })
        {
            if ((op == 1 || op == 2) && !caps.hasBlendSubtract)
                return false;
            if ((op == 3 || op == 4) && !caps.hasBlendMinMax)
                return false;
        }
        if (b.blendOp >= 5 && b.blendOp <= 20 && !caps.hasBlendLogicOps)
            return false;
        if (b.blendOp >= 21 && !caps.hasAdvancedBlend)
            return false;
        // An operation from 21 up must be the same for color and alpha: 21 with 21 passes, 21 with
        // 0 is refused even where the device has advanced blending.
        if ((b.blendOp >= 21 || b.blendOpAlpha >= 21) && b.blendOp != b.blendOpAlpha)
            return false;
        return true;
    }

    bool PassRenderState::HasShadowVariants() const
    {
        // Empty slots are skipped, so a pass without programs answers false.
        for (const Program* program : m_Programs)
            if (program && program->HasShadowVariants())
                return true;
        return false;
    }
}
