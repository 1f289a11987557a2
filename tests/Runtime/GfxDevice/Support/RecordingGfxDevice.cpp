// A device for tests that logs every operation with its arguments.
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"

#include <cstring>
#include <sstream>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

namespace
{
    void Append(std::ostringstream&)
    {
    }

    template<class First, class... Rest>
    void Append(std::ostringstream& out, const First& first, const Rest&... rest)
    {
        out << ' ' << first;
        if (sizeof...(rest) > 0)
            out << ',';
        Append(out, rest...);
    }

    template<class... Args>
    std::string Line(const char* name, const Args&... args)
    {
        std::ostringstream out;
        out << name;
        Append(out, args...);
        return out.str();
    }

    const void* Ptr(const void* p)
    {
        return p;
    }
}

const float* RecordedDraw::Vertex(int32_t i) const
{
    const int32_t index = indexed ? int32_t(indices[size_t(i)]) + range.baseVertex : range.firstVertex + i;
    return reinterpret_cast<const float*>(vertexBytes.data() + size_t(index) * stride);
}

RecordingGfxDevice::RecordingGfxDevice() = default;

RecordingGfxDevice::~RecordingGfxDevice()
{
    // Released here, while this class's overrides still run for the buffers they created.
    ReleaseDeviceResources();
}

void RecordingGfxDevice::Record(const std::string& line)
{
    calls.push_back(line);
}

size_t RecordingGfxDevice::CountCalls(const std::string& name) const
{
    size_t count = 0;
    for (const std::string& call : calls)
    {
        if (call == name || call.compare(0, name.size() + 1, name + " ") == 0)
            ++count;
    }
    return count;
}

void RecordingGfxDevice::ClearRecords()
{
    calls.clear();
    draws.clear();
    unmaps.clear();
}

void RecordingGfxDevice::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    Record(Line("Clear", clearFlags, color[0], color[1], color[2], color[3], depth, stencil));
    NullGfxDevice::Clear(clearFlags, color, depth, stencil);
}

void RecordingGfxDevice::InvalidateState()
{
    Record("InvalidateState");
    NullGfxDevice::InvalidateState();
}

void RecordingGfxDevice::BeginPluginEvent()
{
    Record("BeginPluginEvent");
    NullGfxDevice::BeginPluginEvent();
}

void RecordingGfxDevice::EndPluginEvent()
{
    Record("EndPluginEvent");
    NullGfxDevice::EndPluginEvent();
}

void RecordingGfxDevice::SetInvertProjectionMatrix(bool invert)
{
    Record(Line("SetInvertProjectionMatrix", invert));
    NullGfxDevice::SetInvertProjectionMatrix(invert);
}

const DeviceBlendState* RecordingGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    Record(Line("CreateBlendState", state.writeMask, int(state.srcBlend), int(state.dstBlend), int(state.srcBlendAlpha),
        int(state.dstBlendAlpha), int(state.blendOp), int(state.blendOpAlpha), int(state.alphaToMask)));
    return NullGfxDevice::CreateBlendState(state);
}

const DeviceDepthState* RecordingGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    Record(Line("CreateDepthState", int(state.depthWrite), int(state.depthFunc)));
    return NullGfxDevice::CreateDepthState(state);
}

const DeviceStencilState* RecordingGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    Record(Line("CreateStencilState", int(state.stencilEnable), int(state.readMask), int(state.writeMask)));
    return NullGfxDevice::CreateStencilState(state);
}

const DeviceRasterState* RecordingGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    Record(Line("CreateRasterState", state.cullMode, state.depthBias, state.slopeDepthBias));
    return NullGfxDevice::CreateRasterState(state);
}

void RecordingGfxDevice::SetBlendState(const DeviceBlendState* state)
{
    Record(Line("SetBlendState", Ptr(state)));
    NullGfxDevice::SetBlendState(state);
}

void RecordingGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    Record(Line("SetRasterState", Ptr(state)));
    NullGfxDevice::SetRasterState(state);
}

void RecordingGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    Record(Line("SetDepthState", Ptr(state)));
    NullGfxDevice::SetDepthState(state);
}

void RecordingGfxDevice::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    Record(Line("SetStencilState", Ptr(state), stencilRef));
    NullGfxDevice::SetStencilState(state, stencilRef);
}

void RecordingGfxDevice::SetSRGBWrite(bool enable)
{
    Record(Line("SetSRGBWrite", enable));
    NullGfxDevice::SetSRGBWrite(enable);
}

void RecordingGfxDevice::SetUserBackfaceMode(bool flip)
{
    Record(Line("SetUserBackfaceMode", flip));
    NullGfxDevice::SetUserBackfaceMode(flip);
}

void RecordingGfxDevice::SetForceCullMode(int32_t cullMode)
{
    Record(Line("SetForceCullMode", cullMode));
    NullGfxDevice::SetForceCullMode(cullMode);
}

void RecordingGfxDevice::SetWireframe(bool wireframe)
{
    Record(Line("SetWireframe", wireframe));
    NullGfxDevice::SetWireframe(wireframe);
}

void RecordingGfxDevice::SetWorldMatrixAndType(const float matrix[16], uint32_t transformType)
{
    Record(Line("SetWorldMatrixAndType", transformType));
    NullGfxDevice::SetWorldMatrixAndType(matrix, transformType);
}

void RecordingGfxDevice::SetWorldMatrix(const float matrix[16])
{
    Record(Line("SetWorldMatrix", matrix[0], matrix[5], matrix[10], matrix[12], matrix[13], matrix[14]));
    NullGfxDevice::SetWorldMatrix(matrix);
}

void RecordingGfxDevice::SetViewMatrix(const float matrix[16])
{
    Record(Line("SetViewMatrix", matrix[0], matrix[5], matrix[10], matrix[12], matrix[13], matrix[14]));
    NullGfxDevice::SetViewMatrix(matrix);
}

void RecordingGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    Record(Line("SetProjectionMatrix", matrix[0], matrix[5], matrix[10], matrix[14]));
    NullGfxDevice::SetProjectionMatrix(matrix);
}

void RecordingGfxDevice::SetLODFadeValue(float fade)
{
    Record(Line("SetLODFadeValue", fade));
    NullGfxDevice::SetLODFadeValue(fade);
}

void RecordingGfxDevice::SetBackfaceMode(bool mirrored)
{
    Record(Line("SetBackfaceMode", mirrored));
    NullGfxDevice::SetBackfaceMode(mirrored);
}

void RecordingGfxDevice::SetViewport(const RectInt& rect)
{
    Record(Line("SetViewport", rect.x, rect.y, rect.width, rect.height));
    NullGfxDevice::SetViewport(rect);
}

void RecordingGfxDevice::SetScissorRect(const RectInt& rect)
{
    Record(Line("SetScissorRect", rect.x, rect.y, rect.width, rect.height));
    NullGfxDevice::SetScissorRect(rect);
}

void RecordingGfxDevice::DisableScissor()
{
    Record("DisableScissor");
    NullGfxDevice::DisableScissor();
}

void RecordingGfxDevice::SetTextures(int32_t shaderStage, int32_t count, const GfxTextureParam* textures)
{
    std::ostringstream out;
    out << "SetTextures " << shaderStage << ", " << count;
    for (int32_t i = 0; i < count; ++i)
        out << ", " << textures[i].textureUnit << ':' << textures[i].samplerIndex << ':' << textures[i].textureID;
    Record(out.str());
    NullGfxDevice::SetTextures(shaderStage, count, textures);
}

void RecordingGfxDevice::SetTextureParams(TextureID texture, int32_t dimension, int32_t filterMode, int32_t wrapMode, int32_t anisoLevel,
    float mipBias, bool hasMipMaps, int32_t colorSpace)
{
    Record(Line("SetTextureParams", texture, dimension, filterMode, wrapMode, anisoLevel, mipBias, hasMipMaps, colorSpace));
    NullGfxDevice::SetTextureParams(texture, dimension, filterMode, wrapMode, anisoLevel, mipBias, hasMipMaps, colorSpace);
}

void RecordingGfxDevice::ApplyShaderPropertyBlock(const ShaderPropertyBlock& block)
{
    Record(Line("ApplyShaderPropertyBlock", Ptr(&block)));
    NullGfxDevice::ApplyShaderPropertyBlock(block);
}

GpuProgram* RecordingGfxDevice::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    Record(Line("CreateGpuProgram", source.substr(0, 16)));
    return NullGfxDevice::CreateGpuProgram(source, output);
}

void RecordingGfxDevice::SetShadersMainThread(const PassProgramSlots& programs, const ShaderPropertySheet* props,
    const ShaderPropertySheet* globals)
{
    Record(Line("SetShadersMainThread", Ptr(programs.programs[0]), Ptr(programs.programs[1]), Ptr(props), Ptr(globals)));
    NullGfxDevice::SetShadersMainThread(programs, props, globals);
}

void RecordingGfxDevice::DestroySubProgram(PassForge::SubProgram* subProgram)
{
    Record(Line("DestroySubProgram", Ptr(subProgram)));
    NullGfxDevice::DestroySubProgram(subProgram);
}

void RecordingGfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    Record(Line("DestroyGpuProgram", Ptr(program)));
    NullGfxDevice::DestroyGpuProgram(program);
}

IndexBuffer* RecordingGfxDevice::CreateIndexBuffer()
{
    IndexBuffer* buffer = NullGfxDevice::CreateIndexBuffer();
    Record(Line("CreateIndexBuffer", Ptr(buffer)));
    return buffer;
}

void RecordingGfxDevice::UpdateIndexBuffer(IndexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags)
{
    Record(Line("UpdateIndexBuffer", Ptr(buffer), usage, mode, sizeBytes, data != nullptr, flags));
    NullGfxDevice::UpdateIndexBuffer(buffer, usage, mode, sizeBytes, data, flags);
}

void* RecordingGfxDevice::BeginIndexBufferWrite(IndexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
{
    Record(Line("BeginIndexBufferWrite", Ptr(buffer), offsetBytes, sizeBytes));
    return NullGfxDevice::BeginIndexBufferWrite(buffer, offsetBytes, sizeBytes);
}

namespace
{
    template<class Buffer>
    RecordedUnmap MakeUnmap(Buffer* buffer, bool vertex, int32_t bytesWritten, int32_t offset)
    {
        RecordedUnmap unmap;
        unmap.vertexBuffer = vertex;
        unmap.buffer = buffer;
        unmap.bytesWritten = bytesWritten;
        if (buffer != nullptr && offset >= 0 && bytesWritten > 0 && size_t(offset) + size_t(bytesWritten) <= buffer->storage.size())
            unmap.bytes.assign(buffer->storage.begin() + offset, buffer->storage.begin() + offset + bytesWritten);
        return unmap;
    }

    // The offset of the last Begin...Write of a buffer, read back from the log.
    int32_t LastMappedOffset(const std::vector<std::string>& calls, const char* name, const void* buffer)
    {
        std::ostringstream prefix;
        prefix << name << ' ' << buffer << ", ";
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        {
            if (it->compare(0, prefix.str().size(), prefix.str()) == 0)
                return std::stoi(it->substr(prefix.str().size()));
        }
        return 0;
    }
}

void RecordingGfxDevice::EndIndexBufferWrite(IndexBuffer* buffer, int32_t bytesWritten)
{
    const int32_t offset = LastMappedOffset(calls, "BeginIndexBufferWrite", buffer);
    Record(Line("EndIndexBufferWrite", Ptr(buffer), bytesWritten));
    unmaps.push_back(MakeUnmap(static_cast<NullIndexBuffer*>(buffer), false, bytesWritten, offset));
    NullGfxDevice::EndIndexBufferWrite(buffer, bytesWritten);
}

void RecordingGfxDevice::DeleteIndexBuffer(IndexBuffer* buffer)
{
    Record(Line("DeleteIndexBuffer", Ptr(buffer)));
    NullGfxDevice::DeleteIndexBuffer(buffer);
}

VertexBuffer* RecordingGfxDevice::CreateVertexBuffer()
{
    VertexBuffer* buffer = NullGfxDevice::CreateVertexBuffer();
    Record(Line("CreateVertexBuffer", Ptr(buffer)));
    return buffer;
}

void RecordingGfxDevice::UpdateVertexBuffer(VertexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags)
{
    Record(Line("UpdateVertexBuffer", Ptr(buffer), usage, mode, sizeBytes, data != nullptr, flags));
    NullGfxDevice::UpdateVertexBuffer(buffer, usage, mode, sizeBytes, data, flags);
}

void* RecordingGfxDevice::BeginVertexBufferWrite(VertexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
{
    Record(Line("BeginVertexBufferWrite", Ptr(buffer), offsetBytes, sizeBytes));
    return NullGfxDevice::BeginVertexBufferWrite(buffer, offsetBytes, sizeBytes);
}

void RecordingGfxDevice::EndVertexBufferWrite(VertexBuffer* buffer, int32_t bytesWritten)
{
    const int32_t offset = LastMappedOffset(calls, "BeginVertexBufferWrite", buffer);
    Record(Line("EndVertexBufferWrite", Ptr(buffer), bytesWritten));
    unmaps.push_back(MakeUnmap(static_cast<NullVertexBuffer*>(buffer), true, bytesWritten, offset));
    NullGfxDevice::EndVertexBufferWrite(buffer, bytesWritten);
}

void RecordingGfxDevice::DeleteVertexBuffer(VertexBuffer* buffer)
{
    Record(Line("DeleteVertexBuffer", Ptr(buffer)));
    NullGfxDevice::DeleteVertexBuffer(buffer);
}

VertexDeclaration* RecordingGfxDevice::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    VertexDeclaration* declaration = NullGfxDevice::GetVertexDeclaration(layout);
    Record(Line("GetVertexDeclaration", Ptr(declaration)));
    return declaration;
}

void RecordingGfxDevice::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount,
    const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration, const VertexChannelBindings& channels)
{
    for (int32_t r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        Record(Line("DrawBuffers", Ptr(indexBuffer), streamCount, range.topology, range.firstIndexByte, range.indexCount,
            range.baseVertex, range.firstVertex, range.vertexCount, range.instanceCount));
        RecordedDraw draw;
        draw.range = range;
        draw.indexed = indexBuffer != nullptr;
        draw.declaration = declaration;
        draw.channels = channels;
        if (streamCount > 0 && streams[0].buffer != nullptr)
        {
            draw.stride = streams[0].stride;
            const NullVertexBuffer* vertices = static_cast<const NullVertexBuffer*>(streams[0].buffer);
            draw.vertexBytes.assign(vertices->storage.begin(), vertices->storage.end());
        }
        if (indexBuffer != nullptr)
        {
            const NullIndexBuffer* indices = static_cast<const NullIndexBuffer*>(indexBuffer);
            const size_t begin = size_t(range.firstIndexByte);
            const size_t end = begin + size_t(range.indexCount) * 2;
            if (end <= indices->storage.size())
            {
                draw.indices.resize(size_t(range.indexCount));
                std::memcpy(draw.indices.data(), indices->storage.data() + begin, end - begin);
            }
        }
        draws.push_back(std::move(draw));
    }
    NullGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels);
}

void RecordingGfxDevice::ScheduleGeometryJobs(GeometryJobFunc function, const GeometryJobInstruction* instructions, int32_t count)
{
    Record(Line("ScheduleGeometryJobs", count));
    NullGfxDevice::ScheduleGeometryJobs(function, instructions, count);
}

void RecordingGfxDevice::EndGeometryJob(GeometryJobFence fence)
{
    Record(Line("EndGeometryJob", fence));
    NullGfxDevice::EndGeometryJob(fence);
}

void RecordingGfxDevice::EndGeometryJobFrame()
{
    Record("EndGeometryJobFrame");
    NullGfxDevice::EndGeometryJobFrame();
}

bool RecordingGfxDevice::BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, int32_t stride,
    VertexDeclaration* declaration, int32_t maxVertices, int32_t maxIndices, int32_t topology)
{
    Record(Line("BeginDynamicBatching", channelMask, stride, maxVertices, maxIndices, topology));
    return NullGfxDevice::BeginDynamicBatching(channels, channelMask, stride, declaration, maxVertices, maxIndices, topology);
}

void RecordingGfxDevice::EndDynamicBatching(uint32_t transformType)
{
    Record(Line("EndDynamicBatching", transformType));
    NullGfxDevice::EndDynamicBatching(transformType);
}

void RecordingGfxDevice::AddDrawCallStats(int32_t primitives, int32_t vertices, int32_t objects)
{
    Record(Line("AddDrawCallStats", primitives, vertices, objects));
    NullGfxDevice::AddDrawCallStats(primitives, vertices, objects);
}

void RecordingGfxDevice::AddSetPassCall()
{
    Record("AddSetPassCall");
    NullGfxDevice::AddSetPassCall();
}

void RecordingGfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    Record(Line("SetRenderTargets", setup.colorCount, Ptr(setup.color[0]), Ptr(setup.depth), setup.mipLevel, setup.cubeFace));
    NullGfxDevice::SetRenderTargets(setup);
}

RenderSurfaceHandle RecordingGfxDevice::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
    int32_t depth, int32_t dimension, int32_t format, uint32_t createFlags)
{
    Record(Line("CreateRenderColorSurface", texture, width, height, samples, depth, dimension, format, createFlags));
    return NullGfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, dimension, format, createFlags);
}

RenderSurfaceHandle RecordingGfxDevice::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
    int32_t dimension, int32_t depthFormat, uint32_t createFlags)
{
    Record(Line("CreateRenderDepthSurface", texture, width, height, samples, dimension, depthFormat, createFlags));
    return NullGfxDevice::CreateRenderDepthSurface(texture, width, height, samples, dimension, depthFormat, createFlags);
}

void RecordingGfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    Record(Line("DestroyRenderSurface", Ptr(surface)));
    NullGfxDevice::DestroyRenderSurface(surface);
}

void RecordingGfxDevice::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    Record(Line("ResolveColorSurface", Ptr(source), Ptr(destination)));
    NullGfxDevice::ResolveColorSurface(source, destination);
}

void RecordingGfxDevice::DiscardContents(RenderSurfaceHandle& surface)
{
    Record(Line("DiscardContents", Ptr(surface)));
    NullGfxDevice::DiscardContents(surface);
}

void RecordingGfxDevice::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width,
    int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace)
{
    Record(Line("UploadTexture2D", texture, dimension, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace));
    NullGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace);
}

void RecordingGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x,
    int32_t y, int32_t width, int32_t height, int32_t format, int32_t colorSpace)
{
    Record(Line("UploadTextureSubData2D", texture, dataSize, mipLevel, x, y, width, height, format, colorSpace));
    NullGfxDevice::UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
}

void RecordingGfxDevice::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize, int32_t size,
    int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace)
{
    Record(Line("UploadTextureCube", texture, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace));
    NullGfxDevice::UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace);
}

void RecordingGfxDevice::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
    int32_t depth, int32_t format, int32_t mipCount, uint32_t uploadFlags)
{
    Record(Line("UploadTexture3D", texture, dataSize, width, height, depth, format, mipCount, uploadFlags));
    NullGfxDevice::UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
}

void RecordingGfxDevice::DeleteTexture(TextureID texture)
{
    Record(Line("DeleteTexture", texture));
    NullGfxDevice::DeleteTexture(texture);
}

void RecordingGfxDevice::BeginFrame()
{
    Record("BeginFrame");
    NullGfxDevice::BeginFrame();
}

void RecordingGfxDevice::EndFrame()
{
    Record("EndFrame");
    NullGfxDevice::EndFrame();
}

void RecordingGfxDevice::PresentBackBuffer()
{
    Record("PresentBackBuffer");
    NullGfxDevice::PresentBackBuffer();
}

void RecordingGfxDevice::Present(const void* param)
{
    Record(Line("Present", param));
    NullGfxDevice::Present(param);
}

void RecordingGfxDevice::RecycleDynamicVBO()
{
    Record("RecycleDynamicVBO");
    NullGfxDevice::RecycleDynamicVBO();
}

bool RecordingGfxDevice::HandleInvalidState()
{
    Record("HandleInvalidState");
    return NullGfxDevice::HandleInvalidState();
}

void RecordingGfxDevice::FinishRendering()
{
    Record("FinishRendering");
    NullGfxDevice::FinishRendering();
}

void RecordingGfxDevice::ImmediateBegin(int32_t primitiveType, const VertexChannelBindings* channels)
{
    Record(Line("ImmediateBegin", primitiveType, channels != nullptr));
    NullGfxDevice::ImmediateBegin(primitiveType, channels);
}

void RecordingGfxDevice::ImmediateEnd()
{
    Record("ImmediateEnd");
    NullGfxDevice::ImmediateEnd();
}

void RecordingGfxDevice::ImmediateShape(float x, float y, float z, float size, int32_t shape)
{
    Record(Line("ImmediateShape", x, y, z, size, shape));
    NullGfxDevice::ImmediateShape(x, y, z, size, shape);
}

void RecordingGfxDevice::BeforeDrawCall()
{
    Record("BeforeDrawCall");
    NullGfxDevice::BeforeDrawCall();
}

void RecordingGfxDevice::ResetFrameStats()
{
    Record("ResetFrameStats");
    NullGfxDevice::ResetFrameStats();
}

void RecordingGfxDevice::BeginFrameStats()
{
    Record("BeginFrameStats");
    NullGfxDevice::BeginFrameStats();
}

void RecordingGfxDevice::EndFrameStats()
{
    Record("EndFrameStats");
    NullGfxDevice::EndFrameStats();
}

void RecordingGfxDevice::SaveStats()
{
    Record("SaveStats");
    NullGfxDevice::SaveStats();
}

void RecordingGfxDevice::RestoreStats()
{
    Record("RestoreStats");
    NullGfxDevice::RestoreStats();
}

void RecordingGfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    Record(Line("SetGlobalDepthBias", bias, slopeBias));
    NullGfxDevice::SetGlobalDepthBias(bias, slopeBias);
}

void RecordingGfxDevice::ReloadResources()
{
    Record("ReloadResources");
    NullGfxDevice::ReloadResources();
}

void RecordingGfxDevice::IssuePluginEvent(int32_t eventID)
{
    Record(Line("IssuePluginEvent", eventID));
    NullGfxDevice::IssuePluginEvent(eventID);
}

void RecordingGfxDevice::SetStereoTarget(int32_t eye)
{
    Record(Line("SetStereoTarget", eye));
    NullGfxDevice::SetStereoTarget(eye);
}

DynamicVBO* RecordingGfxDevice::CreateDynamicVBO()
{
    Record("CreateDynamicVBO");
    return ORVIX_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, dynamicVBOMode, dynamicVBOMinVertexBytes, dynamicVBOMinIndexBytes);
}
