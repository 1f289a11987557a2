// A device for tests that logs every operation with its arguments.
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"

#include <cstring>
#include <sstream>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

namespace
{
    // Ends the recursion of the template below once no arguments are left. It has to be declared
    // first, or the template's last call would not find it.
    void Append(std::ostringstream&)
    {
    }

    template<class First, class... Rest>
    void Append(std::ostringstream& out, const First& first, const Rest&... rest)
    {
        // A space goes before each argument and a comma after all but the last, so 3 and 7 are
        // written as " 3, 7".
        out << ' ' << first;
        if (sizeof...(rest) > 0)
            out << ',';
        Append(out, rest...);
    }

    // Builds the one line format of the log: the name alone, or the name, a space and the
    // arguments. CountCalls and LastMappedOffset search for this form, so a change here must be
    // made there too.
    template<class... Args>
    std::string Line(const char* name, const Args&... args)
    {
        std::ostringstream out;
        out << name;
        Append(out, args...);
        return out.str();
    }

    // Gives pointers the type const void*, so that they are logged as addresses, in the same text
    // LastMappedOffset builds its prefix from.
    const void* Ptr(const void* p)
    {
        return p;
    }
}

const float* RecordedDraw::Vertex(int32_t i) const
{
    // With baseVertex 10 and a stored index of 3 this is vertex 13, at byte 208 for a stride of
    // 16. The indices were copied from firstIndexByte on, so i counts from the start of the range
    // and must lie within it.
    const int32_t index = indexed ? int32_t(indices[size_t(i)]) + range.baseVertex : range.firstVertex + i;
    return reinterpret_cast<const float*>(vertexBytes.data() + size_t(index) * stride);
}

// Each PRINT row: its line in the log, then the null device's operation.
#define ORVIX_GFX_RECORD_LINE(Name, ...) Line(#Name __VA_OPT__(,) __VA_ARGS__)
// The line is recorded before the null operation runs, so anything that operation records itself
// comes later in the log. Returning the call works for void operations as well.
#define ORVIX_GFX_DEFINE_RECORDED_PRINT(Return, Name, Parameters, Arguments, Qualifier, Prints) \
    Return RecordingGfxDevice::Name Parameters Qualifier                                     \
    {                                                                                        \
        Record(ORVIX_GFX_APPLY_INNER(ORVIX_GFX_RECORD_LINE, Name, ORVIX_GFX_UNPACK Prints)); \
        return NullGfxDevice::Name Arguments;                                                \
    }
// HAND and NONE rows generate no body here. A generated SetTextures, for example, would clash with
// the one written out below.
#define ORVIX_GFX_DEFINE_RECORDED_HAND(Return, Name, Parameters, Arguments, Qualifier, Prints)
#define ORVIX_GFX_DEFINE_RECORDED_NONE(Return, Name, Parameters, Arguments, Qualifier, Prints)
// Pasting Kind onto the name picks one of the three macros above.
#define ORVIX_GFX_DEFINE_RECORDED(Return, Name, Parameters, Arguments, Qualifier, Kind, Prints) \
    ORVIX_GFX_DEFINE_RECORDED_##Kind(Return, Name, Parameters, Arguments, Qualifier, Prints)
// The pasted ORVIX_GFX_RECORDED_ name has to expand into both the kind and its prints, since the
// macro it is passed to takes one parameter more. That is why the call goes through
// ORVIX_GFX_APPLY.
#define ORVIX_GFX_DEFINE_RECORDED_OPERATION(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
    ORVIX_GFX_APPLY(ORVIX_GFX_DEFINE_RECORDED, Return, Name, Parameters, Arguments, Qualifier, ORVIX_GFX_RECORDED_##Record)

ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_DEFINE_RECORDED_OPERATION, )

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
        // Comparing with the space included keeps a name from matching a longer one: "Set" does
        // not count "SetTextures 0, 1".
        if (call == name || call.compare(0, name.size() + 1, name + " ") == 0)
            ++count;
    }
    return count;
}

void RecordingGfxDevice::ClearRecords()
{
    // The log is also where the offset of an open buffer write is looked up. Clearing it between
    // Begin and End makes that offset read as 0.
    calls.clear();
    draws.clear();
    unmaps.clear();
}

void RecordingGfxDevice::SetTextures(int32_t shaderStage, int32_t count, const GfxTextureParam* textures)
{
    std::ostringstream out;
    out << "SetTextures " << shaderStage << ", " << count;
    // Each texture becomes unit:sampler:texture, so two of them on stage 1 may read "SetTextures
    // 1, 2, 0:0:5, 3:3:7".
    for (int32_t i = 0; i < count; ++i)
        out << ", " << textures[i].textureUnit << ':' << textures[i].samplerIndex << ':' << textures[i].textureID;
    Record(out.str());
    NullGfxDevice::SetTextures(shaderStage, count, textures);
}

IndexBuffer* RecordingGfxDevice::CreateIndexBuffer()
{
    // The buffer is created first because its address is part of the line.
    IndexBuffer* buffer = NullGfxDevice::CreateIndexBuffer();
    Record(Line("CreateIndexBuffer", Ptr(buffer)));
    return buffer;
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
        // Bytes are copied only if the whole range lies in the storage. With 64 bytes stored, 16
        // written at 48 are kept, while 17 leave bytes empty and only bytesWritten tells of them.
        if (buffer != nullptr && offset >= 0 && bytesWritten > 0 && size_t(offset) + size_t(bytesWritten) <= buffer->storage.size())
            unmap.bytes.assign(buffer->storage.begin() + offset, buffer->storage.begin() + offset + bytesWritten);
        return unmap;
    }

    // The offset of the last Begin...Write of a buffer, read back from the log.
    int32_t LastMappedOffset(const std::vector<std::string>& calls, const char* name, const void* buffer)
    {
        std::ostringstream prefix;
        prefix << name << ' ' << buffer << ", ";
        // Searched from the newest line back, since the same buffer may have been written several
        // times.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        {
            if (it->compare(0, prefix.str().size(), prefix.str()) == 0)
                return std::stoi(it->substr(prefix.str().size()));
        }
        // Without a matching Begin line the write is taken to start at the beginning of the
        // buffer.
        return 0;
    }
}

void RecordingGfxDevice::EndIndexBufferWrite(IndexBuffer* buffer, int32_t bytesWritten)
{
    const int32_t offset = LastMappedOffset(calls, "BeginIndexBufferWrite", buffer);
    Record(Line("EndIndexBufferWrite", Ptr(buffer), bytesWritten));
    // The bytes are copied before the null device ends the write, so the record holds them as the
    // caller left them.
    unmaps.push_back(MakeUnmap(static_cast<NullIndexBuffer*>(buffer), false, bytesWritten, offset));
    NullGfxDevice::EndIndexBufferWrite(buffer, bytesWritten);
}

VertexBuffer* RecordingGfxDevice::CreateVertexBuffer()
{
    VertexBuffer* buffer = NullGfxDevice::CreateVertexBuffer();
    Record(Line("CreateVertexBuffer", Ptr(buffer)));
    return buffer;
}

void RecordingGfxDevice::EndVertexBufferWrite(VertexBuffer* buffer, int32_t bytesWritten)
{
    const int32_t offset = LastMappedOffset(calls, "BeginVertexBufferWrite", buffer);
    Record(Line("EndVertexBufferWrite", Ptr(buffer), bytesWritten));
    unmaps.push_back(MakeUnmap(static_cast<NullVertexBuffer*>(buffer), true, bytesWritten, offset));
    NullGfxDevice::EndVertexBufferWrite(buffer, bytesWritten);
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
    // Each range gets its own log line and RecordedDraw, but the null device is called once, with
    // all of them.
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
        // Only the first stream is kept. Its whole storage is copied, not just the drawn part,
        // because Vertex computes positions from the start of the buffer.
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
            // Indices are 16 bits wide: 6 of them from byte 12 on end at byte 24.
            const size_t end = begin + size_t(range.indexCount) * 2;
            // A range that runs past the storage leaves indices empty although the draw is marked
            // as indexed, so a test should check their number before calling Vertex.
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

DynamicVBO* RecordingGfxDevice::CreateDynamicVBO()
{
    Record("CreateDynamicVBO");
    // The mode and minimum sizes are read from the fields here, so a test has to set them before
    // the buffer is created.
    return ORVIX_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, dynamicVBOMode, dynamicVBOMinVertexBytes, dynamicVBOMinIndexBytes);
}
