// The command stream writer: 32-bit little-endian fields, each command number on a 4-byte boundary.
#include "Runtime/Rendering/CommandStreamBuilder.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

// Appends commands to a byte stream that the builder refers to but does not own. Each recording
// method writes its number through Command, which first pads to a 4-byte boundary, and then its
// arguments in a fixed order. Apart from the padding, all data goes through Bytes, which copies a
// value's memory as it stands. The widths and order used here are therefore the format, and a
// change must be matched where the stream is read. No length precedes a command, so a reader must
// know each layout from its number.
void CommandStreamBuilder::Bytes(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Stream.insert(m_Stream.end(), bytes, bytes + size);
}

void CommandStreamBuilder::Int32(int32_t value)
{
    Bytes(&value, sizeof(value));
}

void CommandStreamBuilder::Int16(int16_t value)
{
    Bytes(&value, sizeof(value));
}

void CommandStreamBuilder::Float(float value)
{
    Bytes(&value, sizeof(value));
}

void CommandStreamBuilder::Align()
{
    // Padding comes before a command, not after it. A Blit at offset 0 takes 4 + 12 + 12 + 4 + 2 =
    // 34 bytes, so the next Command adds two zeros and starts at 36; a stream that ends with the
    // Blit stays at 34.
    while (m_Stream.size() % 4 != 0)
        m_Stream.push_back(0);
}

void CommandStreamBuilder::Command(int32_t number)
{
    Align();
    Int32(number);
}

void CommandStreamBuilder::Identifier(const RenderTargetIdentifier& id)
{
    Int32(id.instanceID);
    Int32(id.builtinType);
    Int32(id.nameID);
}

void CommandStreamBuilder::Matrix(const Matrix4x4f& m)
{
    Bytes(m.m_Data, sizeof(m.m_Data));
}

void CommandStreamBuilder::Properties(const ShaderPropertyBlock* properties)
{
    // Null properties become two zero counts and no data, just like an empty block. Both counts
    // come first, so a reader knows how much follows. The entries are copied as raw structs, which
    // makes their memory layout part of the format.
    const int32_t entryCount = properties != nullptr ? int32_t(properties->GetEntryCount()) : 0;
    const int32_t valueCount = properties != nullptr ? int32_t(properties->GetValueCount()) : 0;
    Int32(entryCount);
    Int32(valueCount);
    if (entryCount > 0)
        Bytes(properties->GetEntries(), size_t(entryCount) * sizeof(ShaderPropertyBlockEntry));
    if (valueCount > 0)
        Bytes(properties->GetValues(), size_t(valueCount) * sizeof(uint32_t));
}

void CommandStreamBuilder::DrawRenderer(int32_t rendererID, int32_t materialID, int32_t subMeshIndex, int32_t pass)
{
    Command(kRenderCommandDrawRenderer);
    Int32(rendererID);
    Int32(materialID);
    // Submesh and pass fill one 4-byte word as two halves. Both must fit -32768 to 32767, since
    // the cast keeps only the low 16 bits; -1 comes through unchanged.
    Int16(int16_t(subMeshIndex));
    Int16(int16_t(pass));
}

void CommandStreamBuilder::DrawMesh(const Matrix4x4f& matrix, int32_t meshID, int32_t materialID, int32_t subMeshIndex, int32_t pass,
    const ShaderPropertyBlock* properties)
{
    Command(kRenderCommandDrawMesh);
    Matrix(matrix);
    Int32(meshID);
    Int32(materialID);
    Int16(int16_t(subMeshIndex));
    Int16(int16_t(pass));
    Properties(properties);
}

void CommandStreamBuilder::DrawProcedural(const Matrix4x4f& matrix, int32_t materialID, int32_t pass, int32_t topology, int32_t vertexCount,
    int32_t instanceCount, const ShaderPropertyBlock* properties)
{
    Command(kRenderCommandDrawProcedural);
    Matrix(matrix);
    Int32(materialID);
    Int32(pass);
    Int32(topology);
    Int32(vertexCount);
    Int32(instanceCount);
    Properties(properties);
}

void CommandStreamBuilder::DrawProceduralIndirect(const Matrix4x4f& matrix, int32_t materialID, int32_t pass, int32_t topology,
    int32_t argumentBuffer, int32_t argumentOffset, const ShaderPropertyBlock* properties)
{
    Command(kRenderCommandDrawProceduralIndirect);
    Matrix(matrix);
    Int32(materialID);
    Int32(pass);
    Int32(topology);
    Int32(argumentBuffer);
    Int32(argumentOffset);
    Properties(properties);
}

void CommandStreamBuilder::SetRenderTarget(const RenderTargetIdentifier& target, int32_t mipLevel, int32_t cubeFace)
{
    Command(kRenderCommandSetRenderTarget);
    Identifier(target);
    Int32(mipLevel);
    Int32(cubeFace);
}

void CommandStreamBuilder::SetRenderTarget(int32_t colorCount, const RenderTargetIdentifier* colors, const RenderTargetIdentifier& depth,
    int32_t mipLevel, int32_t cubeFace)
{
    constexpr int32_t kSlots = 8;
    // Bounded before it is written, so the stored count matches the filled slots: 10 becomes 8,
    // and a negative count becomes 0, in which case colors is not read.
    colorCount = std::clamp(colorCount, 0, kSlots);
    Command(kRenderCommandSetRenderTargetMulti);
    Int32(colorCount);
    const RenderTargetIdentifier empty;
    // Slots are grouped by field, not by identifier as in Identifier. With 3 colours each group of
    // eight holds 3 given values and 5 empty ones, and the record takes 4 + 4 + 96 + 12 + 8 = 124
    // bytes whatever the count.
    for (int32_t i = 0; i < kSlots; ++i)
        Int32(i < colorCount ? colors[i].instanceID : empty.instanceID);
    for (int32_t i = 0; i < kSlots; ++i)
        Int32(i < colorCount ? colors[i].builtinType : empty.builtinType);
    for (int32_t i = 0; i < kSlots; ++i)
        Int32(i < colorCount ? colors[i].nameID : empty.nameID);
    Identifier(depth);
    Int32(mipLevel);
    Int32(cubeFace);
}

void CommandStreamBuilder::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination, int32_t materialID, int32_t pass)
{
    Command(kRenderCommandBlit);
    Identifier(source);
    Identifier(destination);
    Int32(materialID);
    Int16(int16_t(pass));
}

void CommandStreamBuilder::ClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    Command(kRenderCommandClearRenderTarget);
    // The colour goes first although the flags lead the parameters. The pointer must supply four
    // floats.
    Bytes(color, 4 * sizeof(float));
    Int32(int32_t(clearFlags));
    Float(depth);
    Int32(stencil);
}

void CommandStreamBuilder::GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBits, int32_t format, int32_t filterMode,
    int32_t readWrite, int32_t antiAliasing)
{
    Command(kRenderCommandGetTemporaryRT);
    for (int32_t value : { nameID, width, height, depthBits, format, filterMode, readWrite, antiAliasing })
        Int32(value);
}

void CommandStreamBuilder::ReleaseTemporaryRT(int32_t nameID)
{
    Command(kRenderCommandReleaseTemporaryRT);
    Int32(nameID);
}

void CommandStreamBuilder::SetGlobalFloat(int32_t nameID, float value)
{
    Command(kRenderCommandSetGlobalFloat);
    Int32(nameID);
    Float(value);
}

void CommandStreamBuilder::SetGlobalVector(int32_t nameID, const float value[4])
{
    Command(kRenderCommandSetGlobalVector);
    Int32(nameID);
    Bytes(value, 4 * sizeof(float));
}

void CommandStreamBuilder::SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value)
{
    Command(kRenderCommandSetGlobalMatrix);
    Int32(nameID);
    Matrix(value);
}

void CommandStreamBuilder::SetGlobalTexture(int32_t nameID, const RenderTargetIdentifier& texture)
{
    Command(kRenderCommandSetGlobalTexture);
    Int32(nameID);
    Identifier(texture);
}

void CommandStreamBuilder::IssuePluginEvent(RenderCommandPluginCallback callback, int32_t eventID)
{
    static_assert(sizeof(callback) == kRenderCommandPointerSize, "the stream stores the callback as one pointer");
    Command(kRenderCommandIssuePluginEvent);
    // The address itself is stored, so the stream has meaning only in the process that recorded
    // it. It starts on a 4-byte boundary, not necessarily an 8-byte one, so it has to be copied
    // out and not read in place.
    Bytes(&callback, sizeof(callback));
    Int32(eventID);
}
