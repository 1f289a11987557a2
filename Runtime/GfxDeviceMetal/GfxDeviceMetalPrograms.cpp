// GfxDeviceMetal's GPU programs, the constant-buffer ring, built-in matrices, property blocks,
// texture binding and samplers.
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

#include <atomic>
#include <cmath>

#include "Platform/Metal/MetalCommands.h"
#include "Runtime/Core/Color/HalfConversionTables.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace
{
    // Starts at 1, so no program carries identity 0; atomic, so programs created on different
    // threads still get different numbers.
    std::atomic<uint64_t> s_NextProgramIdentity{1};
    const int32_t kDefaultLineLimit = 1023;

    // GpuProgramMetal's constructor sets tag 2, which replaces a runtime type check before the
    // cast. Null and programs with another tag come back as null.
    const GpuProgramMetal* AsMetalProgram(const GpuProgram* p)
    {
        return p != nullptr && p->GetImplementationTag() == 2 ? static_cast<const GpuProgramMetal*>(p) : nullptr;
    }
}

// Packs the elements without gaps: 4 bytes for float and int, 2 for half and short, 1 for bool
// unless otherTypesAsInt widens it. Integer conversion drops the fraction, so 2.9 is stored as 2.
// Nothing is bounds-checked here; callers measure with GetMetalConstantBytes first.
void WriteMetalConstant(uint8_t* destination, int32_t baseType, const float* values, int32_t count, bool otherTypesAsInt)
{
    HalfConversionTables& tables = GetHalfConversionTables();
    for (int32_t i = 0; i < count; ++i)
    {
        const float v = values[i];
        switch (baseType)
        {
            case kParamTypeFloat:
                std::memcpy(destination + 4 * i, &v, 4);
                break;
            case kParamTypeBool:
                if (!otherTypesAsInt)
                {
                    destination[i] = v != 0.0f ? 1 : 0;
                    break;
                }
                [[fallthrough]];
            default:
            {
                const int32_t n = int32_t(v);
                std::memcpy(destination + 4 * i, &n, 4);
                break;
            }
            case kParamTypeHalf:
            {
                uint16_t h;
                FloatToHalf(tables, v, h);
                std::memcpy(destination + 2 * i, &h, 2);
                break;
            }
            case kParamTypeShort:
            {
                const int16_t n = int16_t(v);
                std::memcpy(destination + 2 * i, &n, 2);
                break;
            }
        }
    }
}

// Must mirror the element widths in WriteMetalConstant, since callers check this size and then
// write. Three halves give 6 bytes; three bools give 3, or 12 when widened.
int32_t GetMetalConstantBytes(int32_t baseType, int32_t count, bool otherTypesAsInt)
{
    switch (baseType)
    {
        case kParamTypeFloat: return 4 * count;
        case kParamTypeBool: return otherTypesAsInt ? 4 * count : count;
        case kParamTypeHalf: case kParamTypeShort: return 2 * count;
        default: return 4 * count;
    }
}

GpuProgramMetal::GpuProgramMetal() : m_Identity(s_NextProgramIdentity.fetch_add(1))
{
    m_ImplementationTag = 2;
}

GpuProgramMetal::~GpuProgramMetal()
{
    mtl::Release(m_Function);
}

// Null removes the label, so GetLabel returns null again; an empty name still counts as a label.
void GpuProgramMetal::SetLabel(const char* name)
{
    m_HasLabel = name != nullptr;
    m_Label = name != nullptr ? name : "";
}

mtl::Library* CompileMetalLibrary(const std::string& source)
{
    mtl::Error* error = nullptr;
    mtl::Library* library = mtl::Send(GetMetalState().device, &mtl::Device::NewLibraryWithSource, source, static_cast<const void*>(nullptr), &error);
    // Metal also reports warnings through the error object while returning a usable library, so a
    // message here does not mean the result is null.
    if (error != nullptr)
    {
        PrintConsole("%s\n%s\n\n", error->localizedDescription.empty() ? "<unknown>" : error->localizedDescription.c_str(), error->localizedFailureReason.c_str());
        PrintConsoleWrapped(source.c_str(), kDefaultLineLimit);
    }
    return library;
}

// The text is an eight-character stage tag, one separator character and the Metal source from
// index 9. "metal_vs" gives stage 1, any other start stage 2. The result is never null: if
// compilation or the entry-point lookup fails, the program has no function and is marked not
// supported.
GpuProgram* CreateGpuProgramMetal(const std::string& text, CreateGpuProgramOutput&)
{
    GpuProgramMetal* program = new GpuProgramMetal();
    program->m_Stage = text.compare(0, 8, "metal_vs") == 0 ? 1 : 2;
    program->m_Kind = program->m_Stage;
    mtl::Library* library = text.size() > 9 ? CompileMetalLibrary(text.substr(9)) : nullptr;
    if (library != nullptr)
    {
        program->m_Function = library->NewFunctionWithName("xlatMtlMain");
        if (program->m_Function == nullptr)
            PrintConsole("Metal: Failed to get shader entry point '%s'\n", "xlatMtlMain");
        mtl::Release(library);
    }
    if (program->m_Function == nullptr)
        program->SetNotSupported(true);
    return program;
}

// ---- constant ring ----

void GfxDeviceMetal::NextConstantBuffer()
{
    // The slot index starts at 3, so the first call lands on slot 0. A fifth step within one frame
    // returns to a slot stamped with that same frame, which counts as busy and is replaced.
    ConstantRing& ring = m_Ring;
    ring.current = (ring.current + 1) % kConstantRingSize;
    const int32_t frame = GetMetalState().frameIndex.load();
    // A buffer a frame still on the GPU may read is replaced, never waited for.
    if (ring.buffers[ring.current] == nullptr || GetMetalState().completedFrame.load() < ring.stamps[ring.current])
    {
        mtl::Release(ring.buffers[ring.current]);
        ring.buffers[ring.current] = CreateBufferMetal(nullptr, kConstantBufferSize);
        mtl::Send(ring.buffers[ring.current], &mtl::Buffer::SetLabel, Format("ConstBuffer_%i", frame));
    }
    ring.stamps[ring.current] = frame;
    ring.contents = static_cast<uint8_t*>(mtl::Send(ring.buffers[ring.current], &mtl::Buffer::GetContents));
    ring.base = 0;
}

// Empties the block as well as changing the buffer: with blockSize 0 the next ConstantBlockStart
// stays at base 0, and ConstantCarryForward has nothing to copy.
void GfxDeviceMetal::AdvanceConstantRing()
{
    NextConstantBuffer();
    for (int32_t& offset : m_Ring.stageOffset)
        offset = 0;
    m_Ring.blockSize = 0;
}

// Steps past the block in use instead of writing over it. The base may now stand at the buffer's
// very end, which ConstantFinishReservation settles once the new size is known.
void GfxDeviceMetal::ConstantBlockStart()
{
    m_Ring.base += m_Ring.blockSize;
    for (int32_t s = 0; s < kShaderStageCount; ++s)
        m_Ring.stageOffset[s] = m_Ring.stageSize[s] = 0;
    m_Ring.blockSize = 0;
}

// Lays the stages one after another: 256 bytes for stage 1 and then 48 for stage 2 give offsets 0
// and 256 and a blockSize of 304. Calls belong between ConstantBlockStart and
// ConstantFinishReservation.
void GfxDeviceMetal::ConstantReserve(int32_t stage, int32_t size)
{
    // A block must fit one constant buffer; a program asking for more gets no constants at all
    // rather than writes past the buffer's end.
    if (size < 0 || int64_t(m_Ring.blockSize) + size > kConstantBufferSize / 2)
    {
        ErrorString(Format("Metal: a constant buffer of %d bytes was refused", size));
        return;
    }
    m_Ring.stageOffset[stage] = m_Ring.blockSize;
    m_Ring.stageSize[stage] = size;
    m_Ring.blockSize += size;
}

// With 48 bytes reserved, offset 32 with size 16 passes and offset 33 does not. The pointer
// belongs to the current block only; once ConstantCarryForward has moved on, it points into the
// earlier copy.
uint8_t* GfxDeviceMetal::StageConstants(int32_t stage, int32_t offset, int32_t size)
{
    if (m_Ring.contents == nullptr || offset < 0 || size < 0 || int64_t(offset) + size > m_Ring.stageSize[stage])
        return nullptr;
    return m_Ring.contents + m_Ring.base + m_Ring.stageOffset[stage] + offset;
}

void GfxDeviceMetal::ConstantFinishReservation()
{
    // Rounding keeps block starts on 64-byte boundaries: 304 becomes 320. At base 524160 that
    // block would end at 524480, past 524288, so it moves to the next buffer. Nothing is copied,
    // so values may be written only after this.
    m_Ring.blockSize = (m_Ring.blockSize + 63) & ~63;
    if (m_Ring.base + m_Ring.blockSize > kConstantBufferSize)
        NextConstantBuffer();
}

// Gives the next draw its own copy, so later changes do not reach the draw already recorded while
// unchanged values persist. A 320-byte block at base 0 is copied to 320, and base follows.
void GfxDeviceMetal::ConstantCarryForward()
{
    ConstantRing& ring = m_Ring;
    if (ring.blockSize <= 0 || ring.contents == nullptr)
        return;
    const int32_t old = ring.base;
    ring.base += ring.blockSize;
    if (ring.base + ring.blockSize <= kConstantBufferSize)
    {
        // The next place follows the block: the two never overlap.
        std::memcpy(ring.contents + ring.base, ring.contents + old, size_t(ring.blockSize));
        return;
    }
    // The block moves to the start of the next buffer; the old one is held until it is copied.
    mtl::Buffer* keep = mtl::Retain(ring.buffers[ring.current]);
    // Must be taken before NextConstantBuffer, which redirects contents and resets base.
    const uint8_t* from = ring.contents + old;
    NextConstantBuffer();
    std::memcpy(ring.contents + ring.base, from, size_t(ring.blockSize));
    mtl::Release(keep);
}

// Binds a reference, not a copy: the GPU reads the bytes when the frame runs, so a block a draw
// uses must not be changed afterwards.
void GfxDeviceMetal::ConstantBind(int32_t stage)
{
    mtl::RenderCommandEncoder* encoder = GetMetalState().encoder;
    if (encoder == nullptr)
        return;
    // A stage without reserved constants has no block of its own to bind.
    if (stage == 1 && m_Ring.stageSize[1] > 0)
        encoder->SetVertexBuffer(m_Ring.buffers[m_Ring.current], size_t(m_Ring.base + m_Ring.stageOffset[1]), 0);
    else if (stage != 1 && m_Ring.stageSize[2] > 0)
        encoder->SetFragmentBuffer(m_Ring.buffers[m_Ring.current], size_t(m_Ring.base + m_Ring.stageOffset[2]), 0);
}

// ---- programs ----

void GfxDeviceMetal::SetShadersThreadable(const GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
    const uint8_t* const paramValues[kShaderStageCount])
{
    // The pass comes first because the programs' textures are bound to its encoder. All stages are
    // then reserved before any is written, since ConstantFinishReservation may still move the
    // block to another buffer.
    EnsureRenderPassMetal();
    ConstantBlockStart();
    for (int32_t s = 1; s < kShaderStageCount; ++s)
    {
        m_Programs[s] = AsMetalProgram(programs[s]);
        // Only the pointer is kept, and BeforeDrawCall and ApplyShaderPropertyBlock read through
        // it later, so the parameters must live until the stage is set again or its program is
        // destroyed.
        m_Params[s] = m_Programs[s] != nullptr ? params[s] : nullptr;
        if (m_Programs[s] != nullptr && m_Params[s] != nullptr && !m_Params[s]->GetConstantBuffers().empty())
            ConstantReserve(s, m_Params[s]->GetConstantBuffers()[0].size);
    }
    ConstantFinishReservation();
    for (int32_t s = 1; s < kShaderStageCount; ++s)
    {
        if (m_Programs[s] != nullptr && m_Params[s] != nullptr)
        {
            m_Programs[s]->ApplyGpuProgram(*m_Params[s], paramValues[s], StageConstants(s, 0, m_Ring.stageSize[s]), *this);
        }
    }
}

// Reads values as a packed stream in the order of valueParams, with the texture parameters after
// them. A one-row value takes 16 bytes even with fewer columns; a matrix takes a 4-byte float
// count and then that many floats.
void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* values, uint8_t* destination, GfxDevice& device) const
{
    if (values == nullptr)
        return;
    const uint8_t* cursor = values;
    if (!params.GetConstantBuffers().empty() && destination != nullptr)
    {
        const GpuProgramParameters::ConstantBuffer& cb = params.GetConstantBuffers()[0];
        for (const GpuProgramParameters::ValueParameter& p : cb.valueParams)
        {
            if (p.rowCount == 1)
            {
                float v[4];
                std::memcpy(v, cursor, 16);
                // The cursor moves even if the write below is skipped, or the following values
                // would be read from the wrong place.
                cursor += 16;
                const int32_t count = std::clamp<int32_t>(p.columnCount, 0, 4);
                if (p.index >= 0 && int64_t(p.index) + GetMetalConstantBytes(p.baseType, count, false) <= cb.size)
                    WriteMetalConstant(destination + p.index, p.baseType, v, count, false);
            }
            else
            {
                // A count of 16 makes the entry 68 bytes long. Floats beyond 16 are stepped over,
                // and missing ones stay zero because 16 elements are written in any case.
                int32_t w;
                std::memcpy(&w, cursor, 4);
                float m[16] = {};
                std::memcpy(m, cursor + 4, size_t(std::clamp(w, 0, 16)) * 4);
                cursor += 4 * (std::max(w, 0) + 1);
                if (p.index >= 0 && int64_t(p.index) + GetMetalConstantBytes(p.baseType, 16, false) <= cb.size)
                    WriteMetalConstant(destination + p.index, p.baseType, m, 16, false);
            }
        }
    }
    if (!params.GetTextureParams().empty())
        device.SetTextures(m_Stage, int32_t(params.GetTextureParams().size()), reinterpret_cast<const GfxTextureParam*>(cursor));
}

// Completes the constants of one draw: matrices go into the current block, each active stage's
// part is bound, and only then does ConstantCarryForward move on to a copy. Shaders and property
// blocks must be set before it runs.
void GfxDeviceMetal::BeforeDrawCall()
{
    if (m_WorldViewDirty)
    {
        m_WorldView = m_View;
        m_WorldView.MultiplyInto(m_World);
        m_WorldViewDirty = false;
    }
    EnsureRenderPassMetal();
    for (int32_t s = 1; s < kShaderStageCount; ++s)
    {
        if (m_Programs[s] == nullptr || m_Params[s] == nullptr)
            continue;
        const BuiltinMatrixBinding* bindings = m_Params[s]->GetBuiltinMatrices();
        BindBuiltinMatrices(s, bindings);
        for (int32_t i = 0; i < kBuiltinInstanceMatrixCount; ++i)
        {
            // A negative location means that the program does not use this matrix; otherwise its
            // 16 floats must fit the stage's reserved bytes.
            uint8_t* destination = bindings[i].location >= 0 ? StageConstants(s, bindings[i].location, 64) : nullptr;
            if (destination == nullptr)
                continue;
            Matrix4x4f m;
            // The default case is the inverse transpose of world-view, the form that keeps normals
            // perpendicular to their surface under uneven scaling.
            switch (i)
            {
                case 0: m = m_DeviceProjection; m.MultiplyInto(m_WorldView); break;
                case 1: m = m_WorldView; break;
                case 2: m = m_World; break;
                case 3: InvertMatrix4x4Affine(m_World, m); break;
                case 4: m = m_WorldView; m.Transpose(); break;
                default: InvertMatrix4x4Affine(m_WorldView, m); m.Transpose(); break;
            }
            std::memcpy(destination, m.GetPtr(), 64);
        }
        ConstantBind(s);
    }
    ConstantCarryForward();
}

// Overwrites single values in the current block, so it must follow SetShadersThreadable, which
// lays out and fills that block. The carry-forward copies the whole block, so an override also
// holds for later draws until it is overwritten or shaders are set again.
void GfxDeviceMetal::ApplyShaderPropertyBlock(const ShaderPropertyBlock& block)
{
    const ShaderPropertyBlockEntry* entries = block.GetEntries();
    const uint32_t* values = block.GetValues();
    for (int32_t s = 1; s < kShaderStageCount; ++s)
    {
        if (m_Programs[s] == nullptr || m_Params[s] == nullptr)
            continue;
        for (size_t e = 0; e < block.GetEntryCount(); ++e)
        {
            const ShaderPropertyBlockEntry& entry = entries[e];
            const float* v = reinterpret_cast<const float*>(values + entry.valueIndex);
            if (entry.textureDimension != 0)
            {
                if (const GpuProgramParameters::TextureParameter* t = m_Params[s]->FindTextureParam(entry.name, entry.textureDimension))
                {
                    GfxTextureParam param = {t->index, t->samplerIndex, TextureID(values[entry.valueIndex])};
                    SetTextures(s, 1, &param);
                }
                continue;
            }
            int32_t bufferIndex = -1;
            const GpuProgramParameters::ValueParameter* p = m_Params[s]->FindValueParam(entry.name, &bufferIndex);
            // Only a program's first constant buffer has space in the ring, so a name found in
            // another one is passed over.
            if (p == nullptr || bufferIndex != 0)
                continue;
            if (entry.rows == 4)
            {
                const int32_t type = p->baseType == kParamTypeFloat ? kParamTypeFloat : kParamTypeHalf;
                if (uint8_t* destination = StageConstants(s, p->index, GetMetalConstantBytes(type, 16, true)))
                    WriteMetalConstant(destination, type, v, 16, true);
            }
            else if (entry.rows == 1)
            {
                // Values after v[0] are read only for four columns, as a narrower entry need not
                // have them. A single 0.5 becomes 0.5, 0, 0, 0 and is then cut to the program's
                // column count.
                const float vector[4] = {v[0], entry.columns == 4 ? v[1] : 0.0f, entry.columns == 4 ? v[2] : 0.0f, entry.columns == 4 ? v[3] : 0.0f};
                const int32_t count = std::clamp<int32_t>(p->columnCount, 0, 4);
                if (uint8_t* destination = StageConstants(s, p->index, GetMetalConstantBytes(p->baseType, count, true)))
                    WriteMetalConstant(destination, p->baseType, vector, count, true);
            }
        }
    }
}

// ---- textures and samplers ----

void GfxDeviceMetal::SetTextures(int32_t stage, int32_t count, const GfxTextureParam* textures)
{
    if (stage < 0 || stage >= kShaderStageCount || textures == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        const GfxTextureParam& t = textures[i];
        // The limit matches the size of m_TextureUnits; an entry out of range is dropped alone and
        // the rest are still handled.
        if (t.textureUnit < 0 || t.textureUnit >= 32)
            continue;
        // An ID already recorded for the unit costs no encoder call. One without a texture entry
        // is not recorded, so a later call tries it again.
        if (t.textureID != m_TextureUnits[stage][t.textureUnit] && BindTextureMetal(stage, t.textureUnit, t.samplerIndex, t.textureID))
            m_TextureUnits[stage][t.textureUnit] = t.textureID;
    }
}

// The sampler comes from the settings stored with the texture entry; the caller chooses only its
// index. False means that the ID has no entry.
bool GfxDeviceMetal::BindTextureMetal(int32_t stage, int32_t unit, int32_t samplerIndex, TextureID id)
{
    TextureEntryMetal* entry = FindTextureEntryMetal(id);
    if (entry == nullptr)
        return false;
    const SamplerKey key = {entry->reserved, entry->filter, entry->wrap, entry->aniso, entry->flags};
    mtl::SamplerState* sampler = GetSamplerStateMetal(key);
    mtl::RenderCommandEncoder* encoder = GetMetalState().encoder;
    if (encoder == nullptr)
        return true;
    if (stage == 2)
    {
        encoder->SetFragmentTexture(entry->texture, uint32_t(unit));
        encoder->SetFragmentSamplerState(sampler, uint32_t(samplerIndex));
    }
    else if (stage == 1)
    {
        encoder->SetVertexTexture(entry->texture, uint32_t(unit));
        encoder->SetVertexSamplerState(sampler, uint32_t(samplerIndex));
    }
    return true;
}

// Textures with equal settings share one sampler. The cache keeps the reference, so callers must
// not release the result.
mtl::SamplerState* GfxDeviceMetal::GetSamplerStateMetal(const SamplerKey& key)
{
    auto it = m_Samplers.find(key);
    if (it != m_Samplers.end())
        return it->second;
    mtl::SamplerState* sampler = nullptr;
    if (auto* d = mtl::New<mtl::SamplerDescriptor>(GetMetalClass(kMTLSamplerDescriptor)))
    {
        // Filter 0 samples the nearest texel, 1 is linear within the nearest mip level, and 2 also
        // blends between mip levels.
        d->minFilter = d->magFilter = key.filter == 0 ? 0u : 1u;
        d->mipFilter = key.filter == 2 ? 2u : 1u;
        // Metal accepts 1 to 16 here: zero keeps the descriptor's default of 1, and 32 is cut to
        // 16.
        if (key.aniso != 0)
            d->maxAnisotropy = std::min<uint32_t>(key.aniso, 16);
        // The entry has one wrap setting for all three axes: 0 repeats, and other values clamp to
        // the edge.
        d->rAddressMode = d->tAddressMode = d->sAddressMode = key.wrap == 0 ? 2u : 0u;
        d->label = Format("Sampler_flt%i_wrap%i", int(key.filter), int(key.wrap));
        sampler = mtl::Send(m_Device, &mtl::Device::NewSamplerStateWithDescriptor, d);
        mtl::Release(d);
    }
    m_Samplers.emplace(key, sampler);
    return sampler;
}

bool GfxDeviceMetal::IsShaderStageActive(int32_t stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_Programs[stage] != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(PassForge::SubProgram* subProgram)
{
    DeleteSubProgram(subProgram);
}

// Stages still holding the program are cleared before the delete, or later draws would follow
// dangling pointers.
void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    for (int32_t s = 0; s < kShaderStageCount; ++s)
    {
        if (program != nullptr && m_Programs[s] == program)
        {
            m_Programs[s] = nullptr;
            m_Params[s] = nullptr;
        }
    }
    delete program;
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (const GpuProgramMetal* p = AsMetalProgram(program))
        const_cast<GpuProgramMetal*>(p)->SetLabel(name);
}

// ---- matrices ----

void GfxDeviceMetal::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World.GetPtr(), matrix, 64);
    // The product is left to BeforeDrawCall or GetWorldViewMatrix, so several changes between
    // draws cost one multiplication.
    m_WorldViewDirty = true;
}

// Also resets the world matrix to identity, so a world matrix has to be set after the view.
void GfxDeviceMetal::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View.GetPtr(), matrix, 64);
    // Uses the device projection current at this call; SetProjectionMatrix does not refresh the
    // product, so the projection should be set before the view.
    m_ViewProjection = m_DeviceProjection;
    m_ViewProjection.MultiplyInto(m_View);
    m_World.SetIdentity();
    m_WorldViewDirty = true;
}

// Keeps the matrix as given beside a copy adapted for the device, which draws use. World-view does
// not contain the projection, so it is not marked dirty.
void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, false, GetInvertProjectionMatrix());
}

// Brings the cached product up to date inside a const method, hence the cast. The pointer leads to
// the member itself, so its values change with the next recomputation.
const float* GfxDeviceMetal::GetWorldViewMatrix() const
{
    if (m_WorldViewDirty)
    {
        GfxDeviceMetal* self = const_cast<GfxDeviceMetal*>(this);
        self->m_WorldView = m_View;
        self->m_WorldView.MultiplyInto(m_World);
        self->m_WorldViewDirty = false;
    }
    return m_WorldView.GetPtr();
}
