// A mesh's device buffers: formats the device reads, uploads on dirty bits, triangle lists of strips
// and quads, freeing the CPU copy of unreadable meshes, and what a draw binds.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshDeviceSupport.h"
#include "Runtime/Vertex/VertexFormat.h"

namespace
{
    // The engine-facing or the worker-side device as vertex formats see it.
    class DeviceDeclarationProvider final : public VertexDeclarationProvider
    {
    public:
        explicit DeviceDeclarationProvider(bool real) : m_Real(real) {}
        VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
        {
            // Asked on each call, since the two provider objects are static and can be called
            // before a device exists or after it is gone; the caller then gets null.
            if (!IsGfxDeviceCreated())
                return nullptr;
            return (m_Real ? GetRealGfxDevice() : GetGfxDevice()).GetVertexDeclaration(layout);
        }
        uint32_t GetRequiredVertexChannels() const override { return GetGraphicsCaps().alwaysAcceptedChannelMask; }

    private:
        bool m_Real;
    };

    // Static because InstallMeshDeviceProviders hands out their addresses, which have to stay
    // valid for as long as the vertex formats may call them.
    DeviceDeclarationProvider s_EngineFacing(false);
    DeviceDeclarationProvider s_Real(true);
}

// CreateDeviceBuffers and GetVertexBufferData both call this first, so it has to be cheap to
// repeat: once an engine-facing provider is set, the call does nothing and the installed pair
// stays.
void InstallMeshDeviceProviders()
{
    if (GetVertexDeclarationProvider(false) == nullptr)
        SetVertexDeclarationProviders(&s_EngineFacing, &s_Real);
}

// Appends default streams to the ones already in the buffers, so it has to run after the mesh and
// additional streams are in place. On false the buffers may already hold one new stream;
// GetVertexBufferData passes its local copy and throws it away in that case.
bool AddDefaultStreams(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t requested, uint32_t available)
{
    const uint32_t required = GetGraphicsCaps().alwaysAcceptedChannelMask;
    // Only a channel that the draw requests, no stream supplies and the device insists on needs a
    // default. With requested 1011, available 0001 and required 0110 in binary, just 0010 is left.
    const uint32_t missing = requested & ~available & required;
    if (missing == 0)
        return true;
    // Indexed by stream kind, so GetDefaultStreamKind has to give 0 or 1 for the channels reached
    // here. Missing channels of the same kind share one stream and take one slot.
    bool added[2] = { false, false };
    for (int32_t c = 0; c < kShaderChannelCount; ++c)
    {
        if ((missing & (1u << c)) == 0)
            continue;
        const int32_t kind = GetDefaultStreamKind(c);
        if (added[kind])
            continue;
        if (buffers.streamCount >= MeshBuffers::kMaxStreams)
            return false;
        const VertexStreamSource source = device.GetDefaultVertexStream(kind, vertexCount);
        buffers.streams[buffers.streamCount++] = MeshVertexBuffer{ source.buffer, 8 };
        added[kind] = true;
    }
    return true;
}

void Mesh::FormatVerticesForDevice()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    VertexData& vertices = m_SharedMeshData->m_VertexData;
    // Holds the format of every channel. Entries that are not converted go to Resize unchanged, so
    // those channels keep their layout.
    ChannelFormatDimension formats[kShaderChannelCount];
    vertices.GetChannelFormats(formats);
    uint32_t convert = 0;
    for (int32_t c = 0; c < kShaderChannelCount; ++c)
    {
        if (!vertices.HasChannel(c))
            continue;
        // The device reads no signed-byte components here, and half floats only where it says so.
        const bool half = formats[c].format == kChannelFormatFloat16 && !caps.hasHalfFloatVertexData;
        const bool byte = formats[c].format == kChannelFormatByte;
        if (!half && !byte)
            continue;
        convert |= 1u << c;
        // Normals drop to three components as they widen: a four-byte normal becomes three floats,
        // 12 bytes. Other channels keep their dimension.
        formats[c].format = kChannelFormatFloat;
        if (c == kShaderChannelNormal)
            formats[c].dimension = 3;
    }
    if (convert != 0)
    {
        // Someone else may still be reading the shared data, so the mesh takes its own copy before
        // the vertices are laid out anew.
        UnshareMeshData();
        m_SharedMeshData->m_VertexData.Resize(vertices.GetVertexCount(), convert, 0, GetStreamLayout(), formats);
    }
    SetColorsDeviceOrder(true);
}

// Appends to the output without clearing it, which lets CreateDeviceBuffers put several lists
// behind the original indices. Index values are copied as they are, so the list works with the
// same base vertex and vertex range as its sub-mesh.
void Mesh::BuildTriangulatedIndices(const SubMesh& subMesh, std::vector<uint16_t>& out) const
{
    const SharedMeshData& shared = *m_SharedMeshData;
    const uint32_t total = shared.GetIndexCount();
    const uint32_t first = subMesh.firstByte / 2;
    // Clamps the range to the indices that exist. With 100 indices in total, a sub-mesh at byte
    // 180 asking for 20 starts at index 90 and gets 10; one that starts past the end gets none.
    const uint32_t n = first < total ? std::min(subMesh.indexCount, total - first) : 0;
    if (subMesh.topology == kMeshTriangleStrip && n > 2)
    {
        for (uint32_t k = 0; k + 2 < n; ++k)
        {
            const uint16_t a = shared.GetIndex(first + k);
            const uint16_t b = shared.GetIndex(first + k + 1);
            const uint16_t c = shared.GetIndex(first + k + 2);
            // Repeated indices make a triangle without area, as used to join strips. It is
            // skipped, but k still advances, so the winding of the triangles after it stays right.
            if (a == b || b == c || a == c)
                continue;
            // A strip flips its winding with each step, so odd triangles swap their first two
            // corners. The strip 0 1 2 3 gives 0 1 2 and then 2 1 3.
            if ((k & 1) == 0)
                out.insert(out.end(), { a, b, c });
            else
                out.insert(out.end(), { b, a, c });
        }
    }
    else if (subMesh.topology == kMeshQuads && n > 3)
    {
        // Each quad is split along its a-c diagonal: 0 1 2 3 gives 0 1 2 and 0 2 3. An incomplete
        // quad at the end is dropped, so 10 indices make two quads and 12 list indices.
        for (uint32_t k = 0; k + 3 < n; k += 4)
        {
            const uint16_t a = shared.GetIndex(first + k);
            const uint16_t b = shared.GetIndex(first + k + 1);
            const uint16_t c = shared.GetIndex(first + k + 2);
            const uint16_t d = shared.GetIndex(first + k + 3);
            out.insert(out.end(), { a, b, c, a, c, d });
        }
    }
}

// Without a device the pointers are just forgotten. GetSkinVertexBuffer makes a buffer again when
// it next finds its slot null.
void Mesh::DeleteSkinBuffers()
{
    for (VertexBuffer*& buffer : m_SkinBuffers)
    {
        if (buffer != nullptr && IsGfxDeviceCreated())
            GetGfxDevice().DeleteVertexBuffer(buffer);
        buffer = nullptr;
    }
}

void Mesh::DeleteDeviceBuffers()
{
    // With no device there is nothing to call for the deletion, but the slots are still cleared so
    // that no later code sees old pointers.
    if (!IsGfxDeviceCreated())
    {
        m_IndexBufferObject = nullptr;
        for (MeshVertexBuffer& slot : m_VertexBuffers)
            slot = MeshVertexBuffer();
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (m_IndexBufferObject != nullptr)
        device.DeleteIndexBuffer(m_IndexBufferObject);
    m_IndexBufferObject = nullptr;
    for (MeshVertexBuffer& slot : m_VertexBuffers)
    {
        if (slot.buffer != nullptr)
            device.DeleteVertexBuffer(slot.buffer);
        slot = MeshVertexBuffer();
    }
}

// Uploads what the dirty bits name and leaves the other buffers alone. It needs the CPU bytes: a
// dirty mesh whose vertices were freed would lose its vertex buffers here instead of refreshing
// them.
void Mesh::CreateDeviceBuffers(GfxDevice& device)
{
    InstallMeshDeviceProviders();
    // Held until ReleaseSharedMeshData below; no path returns in between, so the two calls stay
    // paired.
    SharedMeshData* shared = AcquireSharedData();
    const uint32_t hint = (m_MeshFlags & kBufferHint) != 0 ? 1u : 0u;
    const char* name = GetName();
    if ((m_MeshFlags & kVerticesDirty) != 0)
    {
        DeleteSkinBuffers();
        const VertexData& vertices = shared->m_VertexData;
        for (int32_t s = 0; s < kMaxVertexStreams; ++s)
        {
            const VertexStreamInfo& stream = vertices.GetStream(s);
            MeshVertexBuffer& slot = m_VertexBuffers[s];
            if (stream.channelMask != 0 && vertices.GetVertexCount() != 0 && vertices.GetData() != nullptr)
            {
                if (slot.buffer == nullptr)
                    slot.buffer = device.CreateVertexBuffer();
                const int32_t size = static_cast<int32_t>(uint32_t(stream.stride) * vertices.GetVertexCount());
                device.UpdateVertexBuffer(slot.buffer, 0, static_cast<int32_t>(hint), size, vertices.GetData() + stream.offset, 0);
                device.SetVertexBufferName(slot.buffer, name);
                slot.stride = stream.stride;
            }
            else
            {
                // A stream that is now empty gives up its buffer, because GetVertexBufferData
                // binds whatever it finds in a slot.
                if (slot.buffer != nullptr)
                    device.DeleteVertexBuffer(slot.buffer);
                slot = MeshVertexBuffer();
            }
        }
        m_VertexFormat = GetMeshVertexFormatManager().GetVertexFormat(vertices.GetChannels());
    }
    if ((m_MeshFlags & kIndicesDirty) != 0)
    {
        if (shared->GetIndexCount() < 1)
        {
            if (m_IndexBufferObject != nullptr)
                device.DeleteIndexBuffer(m_IndexBufferObject);
            m_IndexBufferObject = nullptr;
        }
        else
        {
            if (m_IndexBufferObject == nullptr)
                m_IndexBufferObject = device.CreateIndexBuffer();
            bool triangulated = false;
            std::vector<uint16_t> upload;
            for (const SubMesh& subMesh : shared->m_SubMeshes)
                triangulated |= subMesh.topology == kMeshQuads || subMesh.topology == kMeshTriangleStrip;
            if (triangulated)
            {
                // The original indices go first, so each sub-mesh's firstByte is still right in
                // the uploaded buffer and strips or quads can also be drawn directly.
                upload.resize(shared->GetIndexCount());
                std::memcpy(upload.data(), shared->m_IndexBuffer.data(), upload.size() * 2);
                for (SubMesh& subMesh : shared->m_SubMeshes)
                {
                    if (subMesh.topology != kMeshQuads && subMesh.topology != kMeshTriangleStrip)
                        continue;
                    const size_t before = upload.size();
                    BuildTriangulatedIndices(subMesh, upload);
                    // Offsets are in bytes, counts in indices. If 100 indices are already there
                    // and the strip yields 12, the copy starts at byte 200 with a count of 12.
                    // GetSubMeshDrawRange reads both values.
                    subMesh.triangulatedFirstByte = static_cast<uint32_t>(before * 2);
                    subMesh.triangulatedIndexCount = static_cast<uint32_t>(upload.size() - before);
                }
            }
            const void* data = triangulated ? static_cast<const void*>(upload.data()) : static_cast<const void*>(shared->m_IndexBuffer.data());
            const int32_t size = static_cast<int32_t>(triangulated ? upload.size() * 2 : size_t(shared->GetIndexCount()) * 2);
            device.UpdateIndexBuffer(m_IndexBufferObject, 0, static_cast<int32_t>(hint), size, data, triangulated ? 0u : 1u);
            device.SetIndexBufferName(m_IndexBufferObject, name);
        }
    }
    // The device keeps the bytes alive until it has consumed them; the mesh may change right away.
    device.ReleaseSharedMeshData(shared);
    m_MeshFlags &= ~(kVerticesDirty | kIndicesDirty);
    // Repeated here because the earlier call runs only for dirty vertices; an upload of indices
    // alone drops the skin buffers too.
    DeleteSkinBuffers();
}

// The order matters: vertices are converted before they are uploaded, and the CPU copy is freed
// last because the upload reads from it.
void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearDerivedData();
    FormatVerticesForDevice();
    // A script's or a load's upload: where the mesh's buffers reach the device outside a draw.
    if ((m_MeshFlags & (kVerticesDirty | kIndicesDirty)) != 0 && IsGfxDeviceCreated())
        CreateDeviceBuffers(GetGfxDevice());
    // A skinned mesh keeps its CPU data even when it is marked unreadable.
    if (m_IsReadable || !m_SharedMeshData->m_Skin.empty())
        return;
    // Other holders of the shared data keep their bytes; only this mesh's own copy is emptied.
    UnshareMeshData();
    if (!m_KeepVertices)
        m_SharedMeshData->m_VertexData.Deallocate();
    if (!m_KeepIndices)
    {
        m_SharedMeshData->m_IndexBuffer.clear();
        // Clearing alone would keep the vector's capacity, and the aim is to give the memory back.
        m_SharedMeshData->m_IndexBuffer.shrink_to_fit();
    }
}

bool Mesh::GetVertexBufferData(GfxDevice& device, MeshBuffers& buffers, uint32_t channels, Mesh* additionalStreams, bool append)
{
    InstallMeshDeviceProviders();
    // A mesh that is neither readable nor keeps its vertices may have freed them, so it draws with
    // the buffers it already has.
    if ((m_IsReadable || m_KeepVertices) && (m_MeshFlags & (kVerticesDirty | kIndicesDirty)) != 0)
        CreateDeviceBuffers(device);
    if (m_VertexFormat == nullptr || GetVertexCount() == 0)
    {
        buffers.Reset();
        return false;
    }
    // Built in a local copy and handed over only on success. When appending, it starts from the
    // caller's streams and keeps their index buffer and declaration.
    MeshBuffers result = append ? buffers : MeshBuffers();
    if (!append)
    {
        result.indexBuffer = m_IndexBufferObject;
        result.streamCount = 0;
    }
    // Takes slots from 0 up to the first empty one and returns how many it added, or -1 when the
    // limit is hit. With three streams bound and two more to add, the first fits and the second
    // gives -1.
    auto appendSlots = [&](const Mesh& mesh) -> int32_t {
        int32_t added = 0;
        for (const MeshVertexBuffer& slot : mesh.m_VertexBuffers)
        {
            if (slot.buffer == nullptr)
                break;
            if (result.streamCount >= MeshBuffers::kMaxStreams)
                return -1;
            result.streams[result.streamCount++] = slot;
            ++added;
        }
        return added;
    };
    bool fits = appendSlots(*this) >= 0;
    uint32_t available = GetAvailableChannels();
    const VertexFormat* additionalFormat = nullptr;
    if (fits && additionalStreams != nullptr)
    {
        const int32_t added = appendSlots(*additionalStreams);
        fits = added >= 0;
        if (added > 0)
        {
            available |= additionalStreams->GetAvailableChannels();
            additionalFormat = additionalStreams->m_VertexFormat;
        }
    }
    if (fits && !append)
    {
        // Runs after both meshes have added their channels, so a default never stands in for one
        // that the additional mesh supplies. An appending call gets neither defaults nor a new
        // declaration.
        fits = AddDefaultStreams(device, result, GetVertexCount(), channels, available);
        if (fits)
            result.declaration = m_VertexFormat->GetVertexDeclaration(channels, additionalFormat);
    }
    if (!fits)
    {
        // The device binds four streams; a draw that needs more would read unbound data.
        LogMessageOnce(Format("Mesh '%s' needs more than %d vertex streams for this draw; it is not drawn.", GetName(),
            static_cast<int32_t>(MeshBuffers::kMaxStreams)), kError, GetInstanceID());
        buffers.Reset();
        return false;
    }
    buffers = result;
    return buffers.indexBuffer != nullptr || buffers.streamCount > 0;
}

MeshDrawRange Mesh::GetSubMeshDrawRange(uint32_t subMesh, bool expandStrips) const
{
    const SubMesh& sub = m_SharedMeshData->m_SubMeshes[subMesh];
    MeshDrawRange range{ sub.topology, sub.firstByte, sub.indexCount, sub.baseVertex, sub.firstVertex, sub.vertexCount, sub.instanceCount };
    const bool useCopy = (sub.topology == kMeshTriangleStrip && expandStrips) || (sub.topology == kMeshQuads && !expandStrips);
    if (useCopy)
    {
        // Only topology, start and count change. The copy repeats the same index values, so the
        // base vertex and vertex range still hold.
        range.topology = kMeshTriangles;
        range.firstByte = sub.triangulatedFirstByte;
        range.indexCount = sub.triangulatedIndexCount;
    }
    return range;
}

VertexBuffer* Mesh::GetSkinVertexBuffer(GfxDevice& device, int32_t bonesPerVertex)
{
    // Stream 0 has to be uploaded first, so a call made before the mesh's vertex buffers exist
    // gets null even if it has a skin.
    if (m_SharedMeshData->m_Skin.empty() || m_VertexBuffers[0].buffer == nullptr)
        return nullptr;
    // One bone uses slot 0, two use slot 1 and any other count uses slot 2 with four-bone data;
    // asking for 3 gives the four-bone buffer.
    const int32_t slot = bonesPerVertex == 1 ? 0 : (bonesPerVertex == 2 ? 1 : 2);
    if (m_SkinBuffers[slot] == nullptr)
    {
        uint32_t size = 0;
        const void* data = GetSkinData(bonesPerVertex == 1 ? 1 : (bonesPerVertex == 2 ? 2 : 4), size);
        m_SkinBuffers[slot] = device.CreateVertexBuffer();
        device.UpdateVertexBuffer(m_SkinBuffers[slot], 0, 0, static_cast<int32_t>(size), data, 0);
    }
    return m_SkinBuffers[slot];
}
