// GfxDeviceMetal's state objects, pipeline and depth-stencil caches, and DrawBuffers.
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

#include "Platform/Metal/MetalCommands.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDeviceMetal/MetalMainDisplay.h"

namespace
{
    // Indexed by the engine's blend value, with the entry being the value handed to Metal. The
    // order matters because BlendFactor looks values up by position, so value 10 becomes 5 and
    // value 2 becomes 6.
    const uint32_t kBlendFactors[11] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    // Values 1 to 7 shift down by one, while 0 and 8 both give 7, which is also what Compare
    // returns for anything past the end.
    const uint32_t kCompareFunctions[9] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
    // Indexed by DrawBuffersRange::topology. Entries 0 and 2 share the value 3, and DrawBuffers
    // falls back to that same 3 for a topology outside 0 to 5.
    const uint32_t kPrimitiveTypes[6] = {3, 4, 3, 1, 2, 0};

    // The range test keeps an unexpected byte from reading past the table; such a value becomes 0.
    uint32_t BlendFactor(uint8_t v) { return v < 11 ? kBlendFactors[v] : 0; }
    uint32_t BlendOp(uint8_t v) { return v <= 4 ? v : 0; }
    uint32_t Compare(uint8_t v) { return v < 9 ? kCompareFunctions[v] : 7; }

    // Interns a description: equal descriptions, as the map's comparator sees them, yield the same
    // object. The setters and cache keys in this code compare state objects by pointer and rely on
    // that. The map keeps the pointer it returns, so callers must not delete it.
    template<class Object, class Description, class Map>
    const Object* FindOrCreate(Map& map, const Description& description)
    {
        auto it = map.find(description);
        if (it != map.end())
            return it->second;
        Object* object = ORVIX_NEW(Object, kMemGfxDevice)();
        object->sourceState = description;
        map.emplace(description, object);
        return object;
    }

    uint32_t SurfaceFormat(const RenderSurfaceBase* s)
    {
        // The cast comes before the null test, which is fine because a static_cast of a null
        // pointer stays null. Format 0 stands for "no attachment": GetPipelineStateMetal skips
        // blending for it, and BuildPipelineKeyMetal derives hasStencil from it.
        const RenderSurfaceMetal* m = static_cast<const RenderSurfaceMetal*>(s);
        if (m == nullptr || (m->createFlags & kMetalSurfaceRecordOnly) || m->texture == nullptr)
            return 0;
        return m->texture->GetPixelFormat();
    }

    uint32_t VertexFormat(const ChannelInfo& c)
    {
        switch (c.format)
        {
            // The format is computed from the component count, so a float channel of dimension 3
            // gives 27 + 3 = 30. A half channel of dimension 4 gives 23 + 4 = 27, and a byte
            // channel of dimension 4 gives 3. A dimension outside the accepted range yields 0.
            case kChannelFormatFloat: return c.dimension >= 1 && c.dimension <= 4 ? 27u + c.dimension : 0u;
            case kChannelFormatFloat16: return c.dimension >= 2 && c.dimension <= 4 ? 23u + c.dimension : 0u;
            case kChannelFormatColor: return 9;
            case kChannelFormatByte: return c.dimension >= 2 && c.dimension <= 4 ? uint32_t(c.dimension) - 1u : 0u;
            default: return 0;
        }
    }

    // Stands in for a channel the mesh doesn't supply. Stream 4 lies just past the four real
    // streams, and the four floats match the 16-byte layout that GetPipelineStateMetal sets up for
    // it.
    const ChannelInfo kDefaultChannel = {4, 0, kChannelFormatFloat, 4};

    // The blend description's fields in record order, without its padding byte.
    void BlendKeyBytes(const GfxBlendState& s, uint8_t out[11])
    {
        // Copies the four bytes of writeMask, then the seven single-byte fields, for 11 in total.
        // A field added to GfxBlendState has to be added here and the size raised, or states
        // differing only in that field would compare equal.
        std::memcpy(out, &s.writeMask, 4);
        const uint8_t rest[7] = {s.srcBlend, s.dstBlend, s.srcBlendAlpha, s.dstBlendAlpha, s.blendOp, s.blendOpAlpha, s.alphaToMask};
        std::memcpy(out + 4, rest, 7);
    }
}

// Orders blend states by their packed fields, so two descriptions that differ only in the padding
// byte count as the same key. The order is bytewise rather than numeric, which is enough for a map
// that only needs a consistent ordering.
bool BytewiseLess::operator()(const GfxBlendState& a, const GfxBlendState& b) const
{
    uint8_t x[11], y[11];
    BlendKeyBytes(a, x);
    BlendKeyBytes(b, y);
    return std::memcmp(x, y, sizeof x) < 0;
}

const DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return FindOrCreate<DeviceBlendState>(m_BlendStates, state);
}

const DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return FindOrCreate<DeviceDepthState>(m_DepthStates, state);
}

const DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return FindOrCreate<DeviceStencilState>(m_StencilStates, state);
}

const DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return FindOrCreate<DeviceRasterState>(m_RasterStates, state);
}

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state)
{
    // No dirty flag is needed, because the blend state is part of the pipeline key that
    // DrawBuffers rebuilds on each call.
    m_BlendState = state;
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    // Comparing pointers is sufficient since CreateRasterState returns one object per distinct
    // description. The change reaches the encoder at the next draw, through m_RasterDirty.
    if (state == m_RasterState)
        return;
    m_RasterState = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_DepthState)
        return;
    m_DepthState = state;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    // The reference value is compared too: the same state with a new reference must still reach
    // the encoder, and DrawBuffers sends both under the one flag.
    if (state == m_StencilState && stencilRef == m_StencilRef)
        return;
    m_StencilState = state;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetUserBackfaceMode(bool flip)
{
    if (flip == GetUserBackfaceMode())
        return;
    StoreUserBackfaceMode(flip);
    // The flip is one of three inputs to the front-face winding, which DrawBuffers works out again
    // only when this flag is set.
    m_RasterDirty = true;
}

// A value of -1 means no override, in which case DrawBuffers uses the raster state's own cull
// mode.
void GfxDeviceMetal::SetForceCullMode(int32_t cullMode)
{
    if (cullMode == GetForceCullMode())
        return;
    StoreForceCullMode(cullMode);
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wireframe)
{
    if (wireframe == m_Wireframe)
        return;
    m_Wireframe = wireframe;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetBackfaceMode(bool mirrored)
{
    if (mirrored == m_Mirrored)
        return;
    m_Mirrored = mirrored;
    // Mirroring swaps the apparent winding of triangles, so the winding has to be sent again.
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxThreadableDevice::SetGlobalDepthBias(bias, slopeBias);
    // Set on every call, without comparing against the old bias. DrawBuffers adds the global
    // values to those of the raster state.
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    if (invert == GetInvertProjectionMatrix())
        return;
    GfxThreadableDevice::SetInvertProjectionMatrix(invert);
    // Restart from the unconverted projection: the conversion works on the matrix passed in, so
    // feeding it the previous device matrix would apply it on top of an earlier conversion.
    m_DeviceProjection = m_Projection;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, false, invert);
    // The inversion affects both groups of encoder state: it takes part in the winding, and it is
    // a field of the depth-stencil key.
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
}

// Returns the cached pipeline for the key or builds one, and may return null. Not everything comes
// from the key: the programs and the colour attachment count are read from the device's current
// state. The key must therefore have been built by BuildPipelineKeyMetal from that same state, as
// DrawBuffers does immediately beforehand.
mtl::RenderPipelineState* GfxDeviceMetal::GetPipelineStateMetal(const PipelineKeyMetal& key)
{
    auto it = m_Pipelines.find(key);
    if (it != m_Pipelines.end())
        return it->second;
    const GpuProgramMetal* vp = m_Programs[1];
    const GpuProgramMetal* fp = m_Programs[2];
    mtl::RenderPipelineState* pipeline = nullptr;
    mtl::RenderPipelineDescriptor* desc = mtl::New<mtl::RenderPipelineDescriptor>(GetMetalClass(kMTLRenderPipelineDescriptor));
    if (desc != nullptr)
    {
        desc->depthAttachmentPixelFormat = key.depthFormat;
        desc->stencilAttachmentPixelFormat = key.stencilFormat;
        desc->sampleCount = key.sampleCount;
        const GfxBlendState* blend = key.blendState != nullptr ? &static_cast<const DeviceBlendState*>(key.blendState)->sourceState : nullptr;
        for (int32_t i = 0; i < GetMetalState().activeSetup.colorCount && i < 8; ++i)
        {
            auto* color = mtl::New<mtl::RenderPipelineColorAttachmentDescriptor>(GetMetalClass(kMTLRenderPipelineColorAttachmentDescriptor));
            if (color == nullptr)
                continue;
            color->pixelFormat = key.colorFormats[i];
            if (blend != nullptr && key.colorFormats[i] != 0)
            {
                // A state that simply overwrites the target on all channels is left at the
                // descriptor's defaults, which in Metal are blending off and a full write mask.
                const bool opaque = blend->srcBlend == 1 && blend->srcBlendAlpha == 1 && blend->dstBlend == 0 && blend->dstBlendAlpha == 0
                    && blend->blendOp == 0 && blend->blendOpAlpha == 0 && blend->writeMask == 15;
                if (!opaque)
                {
                    // A state that differs from the opaque one only in its writeMask also takes
                    // this path, since this is the only place the mask is applied.
                    color->blendingEnabled = true;
                    color->rgbBlendOperation = BlendOp(blend->blendOp);
                    color->alphaBlendOperation = BlendOp(blend->blendOpAlpha);
                    color->sourceRGBBlendFactor = BlendFactor(blend->srcBlend);
                    color->sourceAlphaBlendFactor = BlendFactor(blend->srcBlendAlpha);
                    color->destinationRGBBlendFactor = BlendFactor(blend->dstBlend);
                    color->destinationAlphaBlendFactor = BlendFactor(blend->dstBlendAlpha);
                    color->writeMask = blend->writeMask;
                }
            }
            desc->SetColorAttachment(uint32_t(i), color);
            mtl::Release(color);
        }
        desc->SetVertexFunction(vp != nullptr ? vp->GetFunction() : nullptr);
        desc->SetFragmentFunction(fp != nullptr ? fp->GetFunction() : nullptr);
        if (fp != nullptr && fp->GetLabel() != nullptr)
            desc->label = fp->GetLabel();

        // Vertex descriptor from the declaration, the channel bindings and the strides.
        mtl::VertexDescriptor* vd = mtl::VertexDescriptor::Create();
        // Dereferenced below without a null test; DrawBuffers returns early when there is no
        // declaration.
        const VertexDeclaration* decl = static_cast<const VertexDeclaration*>(key.declaration);
        bool used[5] = {};
        // Targets 12 to 27 are the vertex attributes, and subtracting 12 gives attribute index 0
        // to 15. Targets not in targetMask are not read by this key and get no attribute.
        for (int32_t t = 12; t < 28; ++t)
        {
            if (!(key.channels.targetMask & (1u << t)))
                continue;
            const int32_t source = key.channels.sourceOfTarget[t];
            // Falls back to the default channel when the target has no source or the mesh lacks
            // that channel. BuildPipelineKeyMetal uses the same condition to set
            // needsDefaultAttribute; the two must agree, or the pipeline would read buffer slot 5
            // without DrawBuffers having bound it.
            const ChannelInfo& c = source < 0 || source >= kShaderChannelCount || !decl->layout.channels[source].IsValid() ? kDefaultChannel : decl->layout.channels[source];
            if (auto* a = mtl::New<mtl::VertexAttributeDescriptor>(GetMetalClass(kMTLVertexAttributeDescriptor)))
            {
                a->format = VertexFormat(c);
                a->offset = c.offset;
                // Stream s lives in buffer slot s + 1, so stream 2 is read from slot 3.
                // DrawBuffers binds with the same shift.
                a->bufferIndex = uint32_t(c.stream) + 1;
                vd->SetAttribute(uint32_t(t - 12), a);
                mtl::Release(a);
            }
            if (c.stream < 5)
                used[c.stream] = true;
        }
        for (int32_t s = 0; s < 4; ++s)
        {
            // Only streams that some attribute reads get a layout.
            if (key.strides[s] == 0 || !used[s])
                continue;
            if (auto* l = mtl::New<mtl::VertexBufferLayoutDescriptor>(GetMetalClass(kMTLVertexBufferLayoutDescriptor)))
            {
                l->stride = key.strides[s];
                l->stepFunction = mtl::kStepFunctionPerVertex;
                l->stepRate = 1;
                vd->SetLayout(uint32_t(s) + 1, l);
                mtl::Release(l);
            }
        }
        if (used[4])
        {
            if (auto* l = mtl::New<mtl::VertexBufferLayoutDescriptor>(GetMetalClass(kMTLVertexBufferLayoutDescriptor)))
            {
                // One constant element of 16 bytes serves all vertices. Metal requires a step rate
                // of 0 with the constant step function.
                l->stride = 16;
                l->stepFunction = mtl::kStepFunctionConstant;
                l->stepRate = 0;
                vd->SetLayout(5, l);
                mtl::Release(l);
            }
        }
        desc->SetVertexDescriptor(vd);
        mtl::Error* error = nullptr;
        // On failure the result is null and the error text is printed; DrawBuffers then skips the
        // draw.
        pipeline = mtl::Send(m_Device, &mtl::Device::NewRenderPipelineStateWithDescriptor, desc, &error);
        if (error != nullptr)
            PrintConsole("Metal: Error creating pipeline state: %s\n%s\n", error->localizedDescription.c_str(), error->localizedFailureReason.c_str());
        mtl::Release(desc);
    }
    // A failing combination is cached too, so it is not retried every draw.
    m_Pipelines.emplace(key, pipeline);
    return pipeline;
}

// Finds or builds the depth-stencil object for a combination of depth state, stencil state and
// projection inversion. The key holds state pointers, which works because the Create functions
// return one object per description. The result is cached even if it is null.
mtl::DepthStencilState* GfxDeviceMetal::GetDepthStencilStateMetal(const DepthStencilKey& key)
{
    auto it = m_DepthStencils.find(key);
    if (it != m_DepthStencils.end())
        return it->second;
    mtl::StencilDescriptor* front = nullptr;
    mtl::StencilDescriptor* back = nullptr;
    if (key.stencil != nullptr)
    {
        const GfxStencilState& s = static_cast<const DeviceStencilState*>(key.stencil)->sourceState;
        auto make = [&](uint8_t func, uint8_t fail, uint8_t zfail, uint8_t pass) -> mtl::StencilDescriptor* {
            // A compare function of 0 leaves that face without a stencil descriptor, so each face
            // can be switched off on its own.
            if (func == 0)
                return nullptr;
            mtl::StencilDescriptor* d = mtl::New<mtl::StencilDescriptor>(GetMetalClass(kMTLStencilDescriptor));
            if (d != nullptr)
            {
                d->stencilCompareFunction = Compare(func);
                d->stencilFailureOperation = fail;
                d->depthFailureOperation = zfail;
                d->depthStencilPassOperation = pass;
                // Both faces share one read mask and one write mask; only the function and the
                // operations differ per face.
                d->readMask = s.readMask;
                d->writeMask = s.writeMask;
            }
            return d;
        };
        front = make(s.stencilFuncFront, s.stencilFailOpFront, s.stencilZFailOpFront, s.stencilPassOpFront);
        back = make(s.stencilFuncBack, s.stencilFailOpBack, s.stencilZFailOpBack, s.stencilPassOpBack);
    }
    mtl::DepthStencilState* state = nullptr;
    if (auto* d = mtl::New<mtl::DepthStencilDescriptor>(GetMetalClass(kMTLDepthStencilDescriptor)))
    {
        // With no depth state set, a default-constructed description is used.
        const GfxDepthState depth = key.depth != nullptr ? static_cast<const DeviceDepthState*>(key.depth)->sourceState : GfxDepthState();
        d->depthCompareFunction = Compare(depth.depthFunc);
        d->depthWriteEnabled = depth.depthWrite != 0;
        // Below OS version 8.1, an inverted projection exchanges the faces, so the back descriptor
        // is installed as front and the front one as back. From 8.1 on they are never exchanged
        // here.
        const bool swap = !IsMetalOSVersionAtLeast81() && key.invert != 0;
        d->SetFrontFaceStencil(swap ? back : front);
        d->SetBackFaceStencil(swap ? front : back);
        // The number is the cache size before this entry is added, so the first object is labelled
        // #0.
        d->label = Format("DepthState_#%i", int(m_DepthStencils.size()));
        state = mtl::Send(m_Device, &mtl::Device::NewDepthStencilStateWithDescriptor, d);
        mtl::Release(d);
    }
    // Released only now, because the depth-stencil descriptor needed both until the state object
    // was created.
    mtl::Release(front);
    mtl::Release(back);
    m_DepthStencils.emplace(key, state);
    return state;
}

void GfxDeviceMetal::BuildPipelineKeyMetal(PipelineKeyMetal& key, const VertexStreamSource* streams, int32_t streamCount, const VertexDeclaration* declaration,
    const VertexChannelBindings& channels) const
{
    const MetalState& state = GetMetalState();
    const RenderTargetSetup& setup = state.activeSetup;
    // Clearing first means strides past streamCount and formats past colorCount stay 0 instead of
    // holding stack garbage, which would make equal setups look like different keys.
    std::memset(static_cast<void*>(&key), 0, sizeof key);
    key.vertexProgram = m_Programs[1] != nullptr ? m_Programs[1]->GetIdentity() : 0;
    key.fragmentProgram = m_Programs[2] != nullptr ? m_Programs[2]->GetIdentity() : 0;
    key.declaration = declaration;
    // The pointer can stand for the blend settings because CreateBlendState interns them.
    key.blendState = m_BlendState;
    std::memcpy(&key.channels, &channels, sizeof channels);
    for (int32_t s = 0; s < streamCount && s < 4; ++s)
        key.strides[s] = streams[s].stride;
    for (int32_t i = 0; i < setup.colorCount && i < 8; ++i)
        key.colorFormats[i] = SurfaceFormat(setup.color[i]);
    // The first colour target decides the sample count. A missing target or a stored count of 0
    // both become 1.
    key.sampleCount = setup.color[0] != nullptr ? uint32_t(setup.color[0]->samples) : 1;
    if (key.sampleCount == 0)
        key.sampleCount = 1;
    const RenderSurfaceMetal* depth = static_cast<const RenderSurfaceMetal*>(setup.depth);
    key.depthFormat = SurfaceFormat(depth);
    // The stencil format comes from the depth surface's extra texture. A colour surface in the
    // depth slot, a record-only surface or one without that texture gives 0, and hasStencil then
    // stays 0.
    key.stencilFormat = depth != nullptr && !depth->isColor && !(depth->createFlags & kMetalSurfaceRecordOnly) && depth->extra != nullptr ? depth->extra->GetPixelFormat() : 0;
    key.depthWrite = m_DepthState != nullptr ? m_DepthState->sourceState.depthWrite : 0;
    key.hasStencil = key.stencilFormat != 0;
    for (int32_t t = 12; t < 28; ++t)
    {
        if (!(channels.targetMask & (1u << t)))
            continue;
        const int32_t source = channels.sourceOfTarget[t];
        // One missing channel is enough to set the flag, since all default attributes read the
        // same constant buffer.
        if (source < 0 || source >= kShaderChannelCount || !declaration->layout.channels[source].IsValid())
            key.needsDefaultAttribute = 1;
    }
}

void GfxDeviceMetal::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges,
    int32_t rangeCount, VertexDeclaration* declaration, const VertexChannelBindings& channels)
{
    // Both the key builder and the pipeline builder read the declaration's layout.
    if (declaration == nullptr)
        return;
    PipelineKeyMetal key;
    BuildPipelineKeyMetal(key, streams, streamCount, declaration, channels);
    mtl::RenderPipelineState* pipeline = GetPipelineStateMetal(key);
    BeforeDrawCall();
    // Read after BeforeDrawCall, so that an encoder changed during that call is the one used
    // below.
    mtl::RenderCommandEncoder* encoder = GetMetalState().encoder;
    // A combination whose pipeline could not be made draws nothing: a draw without a pipeline is
    // invalid on the encoder.
    if (encoder == nullptr || pipeline == nullptr)
        return;
    // Skips a redundant set when consecutive draws share a pipeline. The remembered value only
    // holds for the encoder it was set on, as a new Metal encoder starts without a pipeline.
    if (pipeline != m_CurrentPipeline)
    {
        m_CurrentPipeline = pipeline;
        encoder->SetRenderPipelineState(pipeline);
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        const DepthStencilKey dsKey = {m_DepthState, m_StencilState, uintptr_t(GetInvertProjectionMatrix() ? 1 : 0)};
        encoder->SetDepthStencilState(GetDepthStencilStateMetal(dsKey));
        encoder->SetStencilReferenceValue(uint32_t(m_StencilRef));
    }
    // Without a raster state the flag stays set, so the pending changes are applied by the first
    // draw that has one.
    if (m_RasterDirty && m_RasterState != nullptr)
    {
        m_RasterDirty = false;
        const GfxRasterState& r = m_RasterState->sourceState;
        const int32_t cull = GetForceCullMode() != -1 ? GetForceCullMode() : r.cullMode;
        // A cull mode outside 0 to 2 is sent as 0.
        encoder->SetCullMode(cull >= 0 && cull <= 2 ? uint32_t(cull) : 0u);
        // Each of the user flip, mirroring and projection inversion reverses the winding, and two
        // reversals cancel out. With only m_Mirrored true, (false == true) is false, which equals
        // the false inversion, so ccw is true. With the user flip true as well, the inner test is
        // true and ccw becomes false. With culling off the winding is always 0.
        const bool ccw = cull != 0 && ((GetUserBackfaceMode() == m_Mirrored) == GetInvertProjectionMatrix());
        encoder->SetFrontFacingWinding(ccw ? 1u : 0u);
        encoder->SetDepthBias(float(r.depthBias) + GetGlobalDepthBias(), r.slopeDepthBias + GetGlobalSlopeDepthBias(), 0.0f);
        encoder->SetTriangleFillMode(m_Wireframe ? 1u : 0u);
    }
    if (m_TexturesDirty)
    {
        for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
        {
            for (int32_t unit = 0; unit < 32; ++unit)
            {
                // A unit holding -1 has no texture assigned and is left alone.
                if (m_TextureUnits[stage][unit] != -1)
                    BindTextureMetal(stage, unit, unit, m_TextureUnits[stage][unit]);
            }
        }
        m_TexturesDirty = false;
    }
    for (int32_t r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        // The streams depend on the range only through baseVertex, so ranges that repeat the
        // previous one's value need no rebinding.
        if (r == 0 || range.baseVertex != ranges[r - 1].baseVertex)
        {
            for (int32_t s = 0; s < streamCount && s < 4; ++s)
            {
                mtl::Buffer* buffer = GetCurrentMetalBuffer(streams[s].buffer);
                // The base vertex is applied by shifting the buffer offset, since the draw calls
                // below don't take one. A stride of 32 and a baseVertex of 100 start the stream at
                // byte 3200.
                const int32_t offset = int32_t(streams[s].stride) * range.baseVertex;
                // m_Streams remembers what each slot holds across draws, so an unchanged buffer
                // and offset are not bound again.
                if (buffer != m_Streams[s].buffer || offset != m_Streams[s].offset)
                {
                    encoder->SetVertexBuffer(buffer, size_t(offset), uint32_t(s) + 1);
                    m_Streams[s] = {buffer, offset};
                }
            }
        }
        // Slot 5 follows the four stream slots 1 to 4 and matches the constant layout in the
        // pipeline.
        if (key.needsDefaultAttribute)
            encoder->SetVertexBuffer(m_DefaultAttributes, 0, 5);
        const uint32_t primitive = range.topology >= 0 && range.topology < 6 ? kPrimitiveTypes[range.topology] : 3u;
        const int32_t count = indexBuffer != nullptr ? range.indexCount : range.vertexCount;
        // Indices are 16 bits wide, and firstIndexByte is an offset in bytes, not a count of
        // indices.
        if (indexBuffer != nullptr)
            encoder->DrawIndexedPrimitives(primitive, uint32_t(range.indexCount), mtl::kIndexTypeUInt16, GetCurrentMetalBuffer(indexBuffer), size_t(range.firstIndexByte));
        else
            encoder->DrawPrimitives(primitive, uint32_t(range.firstVertex), uint32_t(range.vertexCount));
        // The primitive count derives from the indices for an indexed draw and from the vertices
        // otherwise.
        const int32_t n = GetPrimitiveCount(range.topology, count);
        int32_t* counters = m_Stats.counters.pipelineCounters;
        counters[5] += 1;
        counters[6] += n;
        counters[7] += n;
        counters[8] += range.vertexCount;
        // Counter 4 goes up once per DrawBuffers call that reaches its first range, while counter
        // 5 goes up for each range.
        if (r == 0)
            counters[4] += 1;
    }
}
