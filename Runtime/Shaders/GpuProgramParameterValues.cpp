// The parts of GPU program parameter lists that need shader property names: adding parameters by
// name text, and writing the value buffer from property sheets and the built-in block.
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderParameters.h"

namespace
{
    bool IsGLESRenderer()
    {
        const GfxDevice* device = GetGfxDevicePtr();
        // Without a device the renderer counts as 4, which is none of the three tested below, so
        // the answer is false.
        const int32_t renderer = device != nullptr ? device->GetRenderer() : 4;
        return renderer == 8 || renderer == 11 || renderer == 17;
    }

    // Copies the bytes and moves the caller's write position past them. Using memcpy means the
    // position needn't be aligned for the value's type.
    void WriteWord(uint8_t*& out, const void* data, size_t size)
    {
        std::memcpy(out, data, size);
        out += size;
    }

    // Notes where in the buffer a value lies when it came from outside the material. The offset
    // must be taken before the value is written, since writing moves the position on.
    void AddPatch(DisplayListPatchTables* patches, int32_t kind, const PassForge::ParameterIndex& found, int32_t nameID, int32_t valueOffset)
    {
        // Values from the material's own sheet and parameters without a name get no patch.
        if (patches == nullptr || found.source == PassForge::kSourceMaterial || found.source == PassForge::kSourceNoName)
            return;
        // A value found nowhere still gets a patch, with -1 as its source offset and the name ID
        // to look it up by.
        const int32_t sourceOffset = found.source == PassForge::kSourceNotFound ? -1 : found.index;
        patches->tables[kind].push_back(DisplayListPatch{ sourceOffset, nameID, valueOffset, 0, 0 });
    }

    // Writes one list in its own order. A float or vector takes 16 bytes and a matrix 4 + 64, so a
    // float that follows a single matrix starts 68 bytes in. The sizes must agree with what the
    // Add methods put into m_ValueBufferSize.
    void WriteValues(const std::vector<GpuProgramParameters::ValueParameter>& list, const PassForge::PropertySheet* props,
        const ShaderPassContext& context, uint8_t*& out, const uint8_t* start, DisplayListPatchTables* patches)
    {
        for (const GpuProgramParameters::ValueParameter& param : list)
        {
            FastPropertyName name;
            name.index = param.nameID;
            PassForge::ParameterIndex found;
            // Arrays take the matrix route even when their elements are not matrices.
            if (param.arraySize > 1 || param.isMatrix)
            {
                const Matrix4x4f& value = PassForge::ResolveMatrixParameterValue(props, context, name, found);
                const int32_t marker = 16;
                WriteWord(out, &marker, 4);
                // The offset is taken after the marker is written, so the patch points at the
                // matrix itself.
                AddPatch(patches, kPatchMatrix, found, param.nameID, static_cast<int32_t>(out - start));
                WriteWord(out, value.m_Data, 64);
            }
            else if (param.columnCount == 1)
            {
                // A single float is padded with zeros to four, so it takes the same 16 bytes as a
                // vector.
                const float value[4] = { PassForge::ResolveFloatParameterValue(props, context, name, found), 0.0f, 0.0f, 0.0f };
                AddPatch(patches, kPatchFloat, found, param.nameID, static_cast<int32_t>(out - start));
                WriteWord(out, value, 16);
            }
            else
            {
                const Vector4f& value = PassForge::ResolveVectorParameterValue(props, context, name, found);
                AddPatch(patches, kPatchVector, found, param.nameID, static_cast<int32_t>(out - start));
                WriteWord(out, &value, 16);
            }
        }
    }
}

// Adds to the list of the given constant buffer, or does nothing, not even interning the name,
// when ListFor finds no list. Each addition grows the value buffer's size and marks the parameters
// as changed, which makes the next PrepareValues call MakeReady.
void GpuProgramParameters::AddVectorParam(const char* name, int32_t index, int32_t baseType, int32_t columnCount, int32_t bufferIndex, GpuProgramUsedNames* usedNames)
{
    std::vector<ValueParameter>* list = ListFor(bufferIndex);
    if (list == nullptr)
        return;
    const int32_t nameID = MakePropertyName(name).index;
    list->push_back(ValueParameter{ nameID, index, 1, baseType, 1, static_cast<uint8_t>(columnCount), 0 });
    m_ValueBufferSize += kValueSizeVector;
    m_Status = kParametersChanged;
    NoteUsedName(nameID, kValueSizeVector, usedNames);
}

void GpuProgramParameters::AddMatrixParam(const char* name, int32_t index, int32_t baseType, int32_t rowCount, int32_t columnCount, int32_t bufferIndex, GpuProgramUsedNames* usedNames)
{
    // Per-object matrices get a binding slot of their own. They take no room in the value buffer,
    // and PrepareValues doesn't write them.
    const int32_t perInstance = FindBuiltinPerObjectMatrixParam(name);
    if (perInstance >= 0)
    {
        BuiltinMatrixBinding& binding = m_BuiltinMatrices[perInstance];
        binding.location = index;
        binding.rowCount = static_cast<int16_t>(rowCount);
        binding.columnCount = static_cast<int16_t>(columnCount);
        // Zero stays in place when the buffer index is negative or past the end of the list.
        binding.constantBuffer = 0;
        if (bufferIndex >= 0 && static_cast<size_t>(bufferIndex) < m_ConstantBuffers.size())
        {
            const ConstantBuffer& buffer = m_ConstantBuffers[static_cast<size_t>(bufferIndex)];
            // The name ID goes into the low 16 bits and the size into the high 16: ID 3 and size
            // 64 give 0x00400003. The halves stay apart only while the ID fits in 16 bits.
            binding.constantBuffer = static_cast<int32_t>(static_cast<uint32_t>(buffer.nameID) | (static_cast<uint32_t>(buffer.size) << 16));
        }
        return;
    }
    std::vector<ValueParameter>* list = ListFor(bufferIndex);
    if (list == nullptr)
        return;
    const int32_t nameID = MakePropertyName(name).index;
    list->push_back(ValueParameter{ nameID, index, 1, baseType, static_cast<uint8_t>(rowCount), static_cast<uint8_t>(columnCount), 1 });
    m_ValueBufferSize += kValueSizeMatrix;
    m_Status = kParametersChanged;
    NoteUsedName(nameID, kValueSizeMatrix, usedNames);
}

void GpuProgramParameters::AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, int32_t dimension, GpuProgramUsedNames* usedNames)
{
    const int32_t nameID = MakePropertyName(name).index;
    m_TextureParams.push_back(TextureParameter{ nameID, index, samplerIndex, dimension });
    // Textures live in one list for the whole program, outside the constant buffers, so there is
    // no list to look up and no early return.
    m_ValueBufferSize += kValueSizeTexture;
    m_Status = kParametersChanged;
    NoteUsedName(nameID, kValueSizeTexture, usedNames);
}

void GpuProgramParameters::AddBufferParam(const char* name, int32_t index, GpuProgramUsedNames* usedNames, int32_t counterBinding, int32_t counterOffset)
{
    const int32_t nameID = MakePropertyName(name).index;
    const BufferParameter entry{ nameID, index, counterBinding, counterOffset };
    // On these renderers an entry's place in the list must equal its index, whatever order the
    // parameters arrive in; elsewhere entries are simply appended.
    if (IsGLESRenderer() && index >= 0)
    {
        // Index 2 on an empty list adds three placeholders named -1, then the entry replaces the
        // third. The size grows as slots are added, so filling an existing slot doesn't count it
        // twice.
        while (m_BufferParams.size() < static_cast<size_t>(index) + 1)
        {
            m_BufferParams.push_back(BufferParameter{ -1, 0, -1, -1 });
            m_ValueBufferSize += kValueSizeBuffer;
        }
        m_BufferParams[static_cast<size_t>(index)] = entry;
    }
    else
    {
        m_BufferParams.push_back(entry);
        m_ValueBufferSize += kValueSizeBuffer;
    }
    NoteUsedName(nameID, kValueSizeBuffer, usedNames);
}

// Writes everything in a fixed order: plain values, each constant buffer's values, textures, then
// buffers. Returns the position just past the last byte. The caller provides the room, as no bound
// is checked here. Patch offsets count from bufferStart, which may lie before buffer when several
// blocks share one allocation.
uint8_t* GpuProgramParameters::PrepareValues(const PassForge::PropertySheet* props, const ShaderPassContext& context, uint8_t* buffer,
    const uint8_t* bufferStart, DisplayListPatchTables* patches, bool* textureMissing)
{
    if (m_Status == kParametersChanged)
        MakeReady();
    uint8_t* out = buffer;
    WriteValues(m_ValueParams, props, context, out, bufferStart, patches);
    for (const ConstantBuffer& constantBuffer : m_ConstantBuffers)
        WriteValues(constantBuffer.valueParams, props, context, out, bufferStart, patches);

    for (const TextureParameter& param : m_TextureParams)
    {
        FastPropertyName name;
        name.index = param.nameID;
        PassForge::ParameterIndex found;
        // The binding settles the environment's default texture, so it writes to what it resolves.
        PassForge::TexEnv& env = const_cast<PassForge::TexEnv&>(PassForge::ResolveTextureParameterValue(props, context, name, param.dimension, found));
        GfxTextureParam binding;
        env.GetTextureBinding(param.index, param.samplerIndex, binding);
        // Taken before the write, so that it is the start of this binding.
        const int32_t valueOffset = static_cast<int32_t>(out - bufferStart);
        WriteWord(out, &binding, kValueSizeTexture);
        if (patches == nullptr)
            continue;
        // Only global and built-in textures are patched. One found nowhere gets no patch and
        // raises textureMissing instead, which happens only when patches are being collected,
        // because of the check above.
        if (found.source == PassForge::kSourceGlobal || found.source == PassForge::kSourceBuiltin)
        {
            // A built-in texture is recorded under its tagged index, not the parameter's name:
            // index 2 becomes 0xC0000002.
            const int32_t patchName = found.source == PassForge::kSourceBuiltin
                ? static_cast<int32_t>(static_cast<uint32_t>(found.index) | FastPropertyName::kBuiltinTextureTag)
                : param.nameID;
            patches->tables[kPatchTexture].push_back(DisplayListPatch{ found.index, patchName, valueOffset, param.index, param.samplerIndex });
        }
        else if (found.source == PassForge::kSourceNotFound && textureMissing != nullptr)
        {
            *textureMissing = true;
        }
    }

    // Placeholder slots named -1 are written too, so each handle's place in the buffer still
    // follows its slot.
    for (const BufferParameter& param : m_BufferParams)
    {
        FastPropertyName name;
        name.index = param.nameID;
        PassForge::ParameterIndex found;
        const int32_t& handle = PassForge::ResolveBufferParameterValue(props, context, name, found);
        AddPatch(patches, kPatchBuffer, found, param.nameID, static_cast<int32_t>(out - bufferStart));
        WriteWord(out, &handle, kValueSizeBuffer);
    }
    return out;
}
