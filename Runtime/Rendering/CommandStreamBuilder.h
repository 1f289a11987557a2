// Appends commands to a command buffer's stream in the layout the executor reads: native code and
// tests record buffers with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Rendering/RenderingCommandBuffer.h"

class ShaderPropertyBlock;
struct Matrix4x4f;

class CommandStreamBuilder
{
public:
    explicit CommandStreamBuilder(RenderingCommandBuffer& buffer) : m_Stream(buffer.GetStream()) {}
    explicit CommandStreamBuilder(RenderingCommandBuffer::Stream& stream) : m_Stream(stream) {}

    void DrawRenderer(int32_t rendererID, int32_t materialID, int32_t subMeshIndex, int32_t pass);
    // Null properties record an empty block.
    void DrawMesh(const Matrix4x4f& matrix, int32_t meshID, int32_t materialID, int32_t subMeshIndex, int32_t pass,
        const ShaderPropertyBlock* properties);
    void DrawProcedural(const Matrix4x4f& matrix, int32_t materialID, int32_t pass, int32_t topology, int32_t vertexCount,
        int32_t instanceCount, const ShaderPropertyBlock* properties);
    void DrawProceduralIndirect(const Matrix4x4f& matrix, int32_t materialID, int32_t pass, int32_t topology, int32_t argumentBuffer,
        int32_t argumentOffset, const ShaderPropertyBlock* properties);
    void SetRenderTarget(const RenderTargetIdentifier& target, int32_t mipLevel = 0, int32_t cubeFace = -1);
    // At most eight colours; the rest of the eight slots are written empty.
    void SetRenderTarget(int32_t colorCount, const RenderTargetIdentifier* colors, const RenderTargetIdentifier& depth,
        int32_t mipLevel = 0, int32_t cubeFace = -1);
    // Material 0 is a plain copy.
    void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination, int32_t materialID = 0, int32_t pass = -1);
    void ClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, int32_t stencil);
    void GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBits, int32_t format, int32_t filterMode,
        int32_t readWrite, int32_t antiAliasing);
    void ReleaseTemporaryRT(int32_t nameID);
    void SetGlobalFloat(int32_t nameID, float value);
    void SetGlobalVector(int32_t nameID, const float value[4]);
    void SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value);
    void SetGlobalTexture(int32_t nameID, const RenderTargetIdentifier& texture);
    void IssuePluginEvent(RenderCommandPluginCallback callback, int32_t eventID);

    // Raw pieces, for streams the recorder would never make (tests and fuzz seeds).
    void Command(int32_t number);
    void Int32(int32_t value);
    void Int16(int16_t value);
    void Float(float value);
    void Bytes(const void* data, size_t size);

private:
    void Align();
    void Identifier(const RenderTargetIdentifier& id);
    void Matrix(const Matrix4x4f& m);
    void Properties(const ShaderPropertyBlock* properties);

    RenderingCommandBuffer::Stream& m_Stream;
};
