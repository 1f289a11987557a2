// What a compiled GPU program reads: value parameters (also inside constant buffers), textures,
// buffers and the per-instance built-in matrices, made ready (sorted by name) before use, and the
// flat value buffer that is written from them for every draw. Parameter names are interned shader
// property names; the operations that intern names or resolve values (the Add operations and
// PrepareValues) are defined by the shaders library, which owns names and property sheets.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"

class GfxDevice;
struct ShaderPassContext;
namespace PassForge { class PropertySheet; }

enum GpuProgramParamBaseType : int32_t
{
    kParamTypeFloat = 0,
    kParamTypeInt = 1,
    kParamTypeBool = 2,
    kParamTypeHalf = 3,
    kParamTypeShort = 4,
    kParamTypeUInt = 5,
};

// Sizes each kind of parameter takes in the value buffer.
enum GpuProgramValueSizes : int32_t
{
    kValueSizeVector = 16,
    kValueSizeMatrix = 68,
    kValueSizeTexture = 12,
    kValueSizeBuffer = 4,
};

enum GpuProgramParametersStatus : int32_t
{
    kParametersNew = 0,
    kParametersChanged = 1,
    kParametersReady = 2,
};

// One value a recorded display list fetches again when it is replayed.
struct DisplayListPatch
{
    int32_t sourceOffset;
    int32_t nameID;
    int32_t valueOffset;
    int32_t textureUnit;
    int32_t samplerIndex;
};

enum DisplayListPatchKind : int32_t
{
    kPatchFloat = 0,
    kPatchVector = 1,
    kPatchMatrix = 2,
    kPatchTexture = 3,
    kPatchBuffer = 4,
    kPatchKindCount = 5,
};

struct DisplayListPatchTables
{
    std::vector<DisplayListPatch> tables[kPatchKindCount];
};
// Empties the tables, keeping their storage.
void ClearPatchTables(DisplayListPatchTables& patches);

// Names a program's property storage must hold, with the bytes their values take.
struct GpuProgramUsedNames
{
    std::set<int32_t> names;
    int32_t totalBytes = 0;
};

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int32_t nameID;
        // Location, or byte offset inside the constant buffer.
        int32_t index;
        int32_t arraySize;
        int32_t baseType;
        uint8_t rowCount;
        uint8_t columnCount;
        uint8_t isMatrix;
    };
    struct NameIndexEntry
    {
        int32_t nameID;
        // 0xFFFF for the plain value parameters, else the constant buffer's index.
        uint16_t bufferIndex;
        uint16_t paramIndex;
    };
    struct TextureParameter
    {
        int32_t nameID;
        int32_t index;
        int32_t samplerIndex;
        int32_t dimension;
    };
    struct BufferParameter
    {
        int32_t nameID;
        int32_t index;
        int32_t counterBinding;
        int32_t counterOffset;
    };
    struct ConstantBuffer
    {
        int32_t nameID;
        std::vector<ValueParameter> valueParams;
        int32_t size;
        int32_t binding;
    };
    struct ImageBinding
    {
        int32_t nameID;
        int32_t unit;
    };

    GpuProgramParameters();

    void AddVectorParam(const char* name, int32_t index, int32_t baseType, int32_t columnCount, int32_t bufferIndex, GpuProgramUsedNames* usedNames);
    // A per-instance matrix only sets its built-in binding.
    void AddMatrixParam(const char* name, int32_t index, int32_t baseType, int32_t rowCount, int32_t columnCount, int32_t bufferIndex, GpuProgramUsedNames* usedNames);
    void AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, int32_t dimension, GpuProgramUsedNames* usedNames);
    // On a GLES renderer (8, 11, 17) the list is indexed by binding, padded with placeholders.
    void AddBufferParam(const char* name, int32_t index, GpuProgramUsedNames* usedNames, int32_t counterBinding, int32_t counterOffset);
    int32_t AddConstantBuffer(int32_t nameID, int32_t size, int32_t binding);

    // Sorts every list by name (signed) and rebuilds the name index when changed; status 2.
    void MakeReady();
    const ValueParameter* FindValueParam(int32_t nameID, int32_t* outBufferIndex) const;
    const TextureParameter* FindTextureParam(int32_t nameID, int32_t dimension) const;

    // Writes the value buffer (16-byte vectors and floats, 68-byte matrices and arrays, 12-byte
    // texture bindings, 4-byte buffer handles) and returns its end. With patch tables, values a
    // replay must fetch again are recorded, and a texture nothing holds sets textureMissing.
    uint8_t* PrepareValues(const PassForge::PropertySheet* props, const ShaderPassContext& context, uint8_t* buffer,
        const uint8_t* bufferStart, DisplayListPatchTables* patches, bool* textureMissing);

    const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<NameIndexEntry>& GetNameIndex() const { return m_NameIndex; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    std::vector<ImageBinding>& GetImageBindings() { return m_ImageBindings; }
    std::vector<int32_t>& GetCounterBindings() { return m_CounterBindings; }
    const BuiltinMatrixBinding* GetBuiltinMatrices() const { return m_BuiltinMatrices; }
    int32_t GetValueBufferSize() const { return m_ValueBufferSize; }
    int32_t GetStatus() const { return m_Status; }

private:
    void NoteUsedName(int32_t nameID, int32_t bytes, GpuProgramUsedNames* usedNames);
    std::vector<ValueParameter>* ListFor(int32_t bufferIndex);

    std::vector<ValueParameter> m_ValueParams;
    std::vector<NameIndexEntry> m_NameIndex;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferParameter> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    std::vector<ImageBinding> m_ImageBindings;
    std::vector<int32_t> m_CounterBindings;
    BuiltinMatrixBinding m_BuiltinMatrices[6];
    int32_t m_ValueBufferSize;
    int32_t m_Status;
};

// Hands the 12-byte texture entries at values to the device (SetTextures) and returns the
// position after them; values unchanged when the program has no textures.
uint8_t* SetTexturesFromValues(uint8_t* values, GfxDevice& device, int32_t shaderStage, const GpuProgramParameters& params);
