// The parameter record's name order, lookups and the hand-over of texture bindings.
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"

// Keeps value parameters in one plain list plus one list per constant buffer, and finds them by
// name through a flat index. Adding a constant buffer marks the record changed; MakeReady then
// sorts the lists and rebuilds the index that FindValueParam reads, so it has to run between the
// last change and the first lookup. Textures bypass the index and are found by scanning for name
// and dimension.
void ClearPatchTables(DisplayListPatchTables& patches)
{
    for (std::vector<DisplayListPatch>& table : patches.tables)
        table.clear();
}

GpuProgramParameters::GpuProgramParameters()
    : m_ValueBufferSize(0)
    , m_Status(kParametersNew)
{
}

int32_t GpuProgramParameters::AddConstantBuffer(int32_t nameID, int32_t size, int32_t binding)
{
    ConstantBuffer buffer;
    buffer.nameID = nameID;
    buffer.size = size;
    buffer.binding = binding;
    m_ConstantBuffers.push_back(buffer);
    m_Status = kParametersChanged;
    // The result is the bufferIndex that ListFor expects. It stays valid because MakeReady sorts
    // the parameters inside the buffers, not the buffers.
    return static_cast<int32_t>(m_ConstantBuffers.size()) - 1;
}

// A negative index selects the plain list, one past the end gives null. Adding another constant
// buffer can move the lists, so the pointer should not be kept across that.
std::vector<GpuProgramParameters::ValueParameter>* GpuProgramParameters::ListFor(int32_t bufferIndex)
{
    if (bufferIndex < 0)
        return &m_ValueParams;
    if (static_cast<size_t>(bufferIndex) >= m_ConstantBuffers.size())
        return nullptr;
    return &m_ConstantBuffers[static_cast<size_t>(bufferIndex)].valueParams;
}

// The unsigned cast puts negative ids above the limit too, so every negative name except -1 is
// skipped as built-in.
void GpuProgramParameters::NoteUsedName(int32_t nameID, int32_t bytes, GpuProgramUsedNames* usedNames)
{
    // Built-in names live in the device's block, not in property storage.
    if (usedNames == nullptr || (nameID != -1 && static_cast<uint32_t>(nameID) >= 0x40000000u))
        return;
    // A name's bytes count only on its first insertion: noting one 16-byte name twice adds 16, not
    // 32.
    if (usedNames->names.insert(nameID).second)
        usedNames->totalBytes += bytes;
}

void GpuProgramParameters::MakeReady()
{
    if (m_Status == kParametersChanged)
    {
        const auto byName = [](const ValueParameter& a, const ValueParameter& b) { return a.nameID < b.nameID; };
        m_NameIndex.clear();
        std::sort(m_ValueParams.begin(), m_ValueParams.end(), byName);
        for (size_t i = 0; i < m_ValueParams.size(); ++i)
            m_NameIndex.push_back(NameIndexEntry{ m_ValueParams[i].nameID, 0xFFFF, static_cast<uint16_t>(i) });
        for (size_t k = 0; k < m_ConstantBuffers.size(); ++k)
        {
            std::vector<ValueParameter>& list = m_ConstantBuffers[k].valueParams;
            std::sort(list.begin(), list.end(), byName);
            for (size_t i = 0; i < list.size(); ++i)
                m_NameIndex.push_back(NameIndexEntry{ list[i].nameID, static_cast<uint16_t>(k), static_cast<uint16_t>(i) });
        }
        // Stability keeps the plain entry ahead of constant-buffer entries with the same name, and
        // lower buffers ahead of higher ones, which decides the match FindValueParam returns.
        std::stable_sort(m_NameIndex.begin(), m_NameIndex.end(), [](const NameIndexEntry& a, const NameIndexEntry& b) { return a.nameID < b.nameID; });
    }
    m_Status = kParametersReady;
}

const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindValueParam(int32_t nameID, int32_t* outBufferIndex) const
{
    for (const NameIndexEntry& entry : m_NameIndex)
    {
        if (entry.nameID != nameID)
            continue;
        if (entry.bufferIndex == 0xFFFF)
        {
            if (outBufferIndex != nullptr)
                *outBufferIndex = -1;
            // Index entries hold positions, so they are only right while the lists keep the order
            // MakeReady gave them.
            return &m_ValueParams[entry.paramIndex];
        }
        if (outBufferIndex != nullptr)
            *outBufferIndex = entry.bufferIndex;
        return &m_ConstantBuffers[entry.bufferIndex].valueParams[entry.paramIndex];
    }
    return nullptr;
}

const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(int32_t nameID, int32_t dimension) const
{
    for (const TextureParameter& texture : m_TextureParams)
    {
        if (texture.nameID == nameID && texture.dimension == dimension)
            return &texture;
    }
    return nullptr;
}

uint8_t* SetTexturesFromValues(uint8_t* values, GfxDevice& device, int32_t shaderStage, const GpuProgramParameters& params)
{
    const int32_t count = static_cast<int32_t>(params.GetTextureParams().size());
    if (count == 0)
        return values;
    device.SetTextures(shaderStage, count, reinterpret_cast<const GfxTextureParam*>(values));
    // Three textures advance the position by 3 * 12 = 36 bytes.
    return values + kValueSizeTexture * count;
}
