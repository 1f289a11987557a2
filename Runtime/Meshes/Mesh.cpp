// Mesh and its shared data: copy on write, the user list and messages, and the engine operations
// behind the script API.
#include "Runtime/Meshes/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Meshes/TreeWind.h"

namespace
{
    // The constructor and Clone allocate SharedMeshData under this label, and both Release calls
    // in this file pass it back. Allocation and release have to agree on the label, so change them
    // together.
    const MemLabelId kMeshDataLabel = kMemVertexData;
}

// ---- Shared data -------------------------------------------------------------------------------

SharedMeshData::SharedMeshData() = default;

// Makes a deep copy for UnshareMeshData. The reference count is not among the copied fields: the
// clone starts with the count its own construction gives it, however many meshes hold the source.
SharedMeshData* SharedMeshData::Clone() const
{
    SharedMeshData* copy = ORVIX_NEW(SharedMeshData, kMeshDataLabel)();
    // The copy is built in a local with the source's full channel mask and then swapped in, so the
    // clone takes over the new storage and the local goes away with the clone's empty one.
    VertexData vertices(m_VertexData, m_VertexData.GetChannelMask());
    copy->m_VertexData.Swap(vertices);
    copy->m_IndexBuffer = m_IndexBuffer;
    copy->m_SubMeshes = m_SubMeshes;
    copy->m_BindPose = m_BindPose;
    copy->m_Skin = m_Skin;
    copy->m_Skin2 = m_Skin2;
    copy->m_Skin1 = m_Skin1;
    return copy;
}

// Takes an index number, not a byte offset, and does no range check, so callers bound i by
// GetIndexCount first. The memcpy reads two bytes from a byte vector without an aliasing or
// alignment problem. Index 5, for example, is read from bytes 10 and 11.
uint16_t SharedMeshData::GetIndex(uint32_t i) const
{
    uint16_t index;
    std::memcpy(&index, m_IndexBuffer.data() + size_t(i) * 2, 2);
    return index;
}

void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    channels.clear();
    fullWeights.clear();
}

// ---- User lists --------------------------------------------------------------------------------

UserListNode::UserListNode(Object* user, UserListObserver* observer)
    : m_User(user)
    , m_Observer(observer)
{
}

// A node leaves its ring when it dies, so an owner of a node can be destroyed at any time without
// leaving a stale pointer in the list.
UserListNode::~UserListNode()
{
    Unlink();
}

// The node goes between the head's previous node and the head, which is the tail of the ring, so
// ForEach starting at the head's next node would meet nodes in the order they were added. A node
// sits in one ring at a time, hence the Unlink first.
void UserListNode::InsertAfter(UserListNode& head)
{
    Unlink();
    // The head of an empty list points at itself.
    if (head.m_Next == nullptr)
        head.m_Next = head.m_Previous = &head;
    m_Previous = head.m_Previous;
    m_Next = &head;
    head.m_Previous->m_Next = this;
    head.m_Previous = this;
}

void UserListNode::Unlink()
{
    // A null m_Next means the node is in no ring, which makes a second Unlink harmless. The
    // pointers are reset to null at the end to keep that test true.
    if (m_Next == nullptr)
        return;
    m_Previous->m_Next = m_Next;
    m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
}

// An empty list is a head that points at itself in both directions. UnlinkAll stops on that state,
// and insertion needs no special case for the first node.
UserList::UserList()
{
    m_Head.m_Next = m_Head.m_Previous = &m_Head;
}

UserList::~UserList()
{
    UnlinkAll();
    // The nodes are gone by now. Null links put the head in the unlinked state, so its own
    // destructor returns from Unlink at once.
    m_Head.m_Next = m_Head.m_Previous = nullptr;
}

// Kind 1 reports a change and any other value reports deletion; this file passes 1 from
// BoundsChanged and 0 from Clear. Nodes without an observer are skipped, since they are reached
// through SendToUsers instead or not at all.
void UserList::Notify(int32_t kind)
{
    ForEach([kind](UserListNode& node) {
        if (node.GetObserver() == nullptr)
            return;
        if (kind == 1)
            node.GetObserver()->OnOwnerChanged();
        else
            node.GetObserver()->OnOwnerDeleted();
    });
}

// Observers hear of the deletion while they are still linked, and only then are the nodes
// detached. UnlinkAll alone detaches them silently.
void UserList::Clear()
{
    Notify(0);
    UnlinkAll();
}

void UserList::UnlinkAll()
{
    // Each Unlink moves the head's next pointer on to the following node, so the loop takes the
    // first node until the head points at itself. The null test covers a head whose links have
    // been reset.
    while (m_Head.m_Next != &m_Head && m_Head.m_Next != nullptr)
        m_Head.m_Next->Unlink();
}

HandleAllocator& GetMeshHandlePool()
{
    // A function-local static is built on first use, so a mesh created during static
    // initialisation elsewhere still finds a constructed pool.
    static HandleAllocator s_Pool(kMeshDataLabel);
    return s_Pool;
}

// ---- Mesh lifetime -----------------------------------------------------------------------------

Mesh::Mesh(MemLabelId label)
    : NamedObject(label)
    , m_IndexBufferObject(nullptr)
    , m_SharedMeshData(ORVIX_NEW(SharedMeshData, kMeshDataLabel)())
    , m_VertexFormat(nullptr)
    , m_MeshCompression(0)
    , m_IsReadable(true)
    , m_KeepVertices(false)
    , m_KeepIndices(false)
    , m_MeshFlags(kVerticesDirty | kIndicesDirty)
    , m_WritesVersion5(false)
    , m_RootBoneNameHash(0)
    , m_MaxBoneIndex(-1)
    , m_SkinBuffers{ nullptr, nullptr, nullptr }
    , m_MeshUsageFlags(0)
    , m_MeshHandle(0)
{
    // A new mesh starts with one empty submesh, the same state Clear returns to, so submesh 0 can
    // be filled by SetTriangles without a call to SetSubMeshCount.
    m_SharedMeshData->m_SubMeshes.resize(1);
}

Mesh::~Mesh()
{
    // A null pointer means CleanupBeforeDestroy has already run. The call here covers a mesh that
    // is deleted without that step.
    if (m_SharedMeshData != nullptr)
        CleanupBeforeDestroy();
}

int32_t Mesh::GetClassIDVirtual() const
{
    return kClassID;
}

// Tears the mesh down once; the null shared data pointer left behind turns a repeat call into a
// no-op. The order matters: users get the delete message while the mesh data still exists, then
// both lists are emptied, then buffers and data are let go.
void Mesh::CleanupBeforeDestroy()
{
    if (m_SharedMeshData == nullptr)
        return;
    SendToUsers(kDidModifyMeshDelete);
    m_Users.UnlinkAll();
    m_IntermediateUsers.Clear();
    m_CollisionMesh.Release();
    DeleteDeviceBuffers();
    m_VertexFormat = nullptr;
    DeleteSkinBuffers();
    m_MeshFlags |= kVerticesDirty | kIndicesDirty;
    // This gives up just this mesh's reference. Another holder, such as a caller of
    // AcquireSharedData, keeps the data alive past the mesh.
    m_SharedMeshData->Release(kMeshDataLabel);
    m_SharedMeshData = nullptr;
    if (m_MeshHandle != 0)
    {
        GetMeshHandlePool().Free(m_MeshHandle);
        m_MeshHandle = 0;
    }
    Super::CleanupBeforeDestroy();
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    UploadMeshData(!m_IsReadable);
    // Zero means no handle yet. A mesh that is awakened again keeps the handle it has, and
    // CleanupBeforeDestroy hands it back to the pool.
    if (m_MeshHandle == 0)
        m_MeshHandle = GetMeshHandlePool().Allocate();
}

void Mesh::AwakeFromLoadThreaded()
{
    m_CollisionMesh.CreateRequestedMeshes(*this);
}

// ---- Shared data and change notification -------------------------------------------------------

SharedMeshData* Mesh::AcquireSharedData()
{
    // The returned pointer carries a reference that the caller has to release. While it is held
    // the count is above one, so the next edit that goes through UnshareMeshData works on a clone
    // and the holder keeps seeing the old data.
    m_SharedMeshData->AddRef();
    return m_SharedMeshData;
}

// The copy-on-write step: call it before writing to the shared data. It may replace
// m_SharedMeshData, so a reference or pointer into the data taken before the call can belong to
// the old block and must be fetched again afterwards.
void Mesh::UnshareMeshData()
{
    if (m_SharedMeshData->GetRefCount() == 1)
        return;
    // The clone is made before the reference is released, because the release could otherwise drop
    // the data while it is still needed as the source.
    SharedMeshData* copy = m_SharedMeshData->Clone();
    m_SharedMeshData->Release(kMeshDataLabel);
    m_SharedMeshData = copy;
}

void Mesh::SendToUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.SetData<Object*>(this, message.parameterClassID);
    m_Users.ForEach([&](UserListNode& node) {
        Object* user = node.GetUser();
        // The class check guards the static_cast: a user that is an Object but not a Component
        // cannot receive component messages and is passed over.
        if (user != nullptr && user->IsDerivedFromClassID(Component::kClassID))
            SendMessageToComponent(static_cast<Component&>(*user), message, data);
    });
}

void Mesh::BoundsChanged()
{
    SendToUsers(kDidModifyMeshBounds);
    m_IntermediateUsers.Notify(1);
}

// Takes a mask of changed channels, one bit per channel, and marks the matching device buffers
// dirty. The kDidModifyMesh message goes out even when the mask is zero and the indices are
// unchanged.
void Mesh::SetChanged(uint32_t channels, bool indicesChanged)
{
    if (channels != 0)
        m_MeshFlags |= kVerticesDirty;
    if (indicesChanged)
        m_MeshFlags |= kIndicesDirty;
    // Only positions and indices shape the surface, so a change to normals, colours or texture
    // coordinates alone leaves the collision mesh and the particle emit cache in place.
    if ((channels & (1u << kShaderChannelVertex)) != 0 || indicesChanged)
    {
        m_CollisionMesh.GeometryChanged();
        m_ParticleEmitCache.clear();
    }
    SendToUsers(kDidModifyMesh);
}

// Drops what is computed from the skin and geometry, so that it is rebuilt on demand. It writes to
// the shared data without unsharing it; Clear, SetSkin and CopyTransformed each call
// UnshareMeshData beforehand.
void Mesh::ClearDerivedData()
{
    m_ParticleEmitCache.clear();
    m_SharedMeshData->m_Skin2.clear();
    m_SharedMeshData->m_Skin1.clear();
    m_MaxBoneIndex = -1;
    DeleteSkinBuffers();
}

void Mesh::SetBufferHint(bool hint)
{
    m_MeshFlags = static_cast<uint8_t>(hint ? (m_MeshFlags | kBufferHint) : (m_MeshFlags & ~kBufferHint));
}

// ---- Vertices ----------------------------------------------------------------------------------

VertexStreamsLayout Mesh::GetStreamLayout() const
{
    // Skinned meshes and meshes with blend shapes use the fixed split layout, whatever streams the
    // vertex data has at present.
    if (!m_SharedMeshData->m_Skin.empty() || !m_Shapes.channels.empty())
        return kVertexStreamsSkinSplit;
    VertexStreamsLayout layout = m_SharedMeshData->m_VertexData.GetStreamsLayout();
    // Stream 0 takes each channel that streams 1 to 3 do not claim. A channel that the mesh does
    // not have yet therefore has a stream to go to when it is added.
    layout.channelMasks[0] = kAllChannelsMask & ~(layout.channelMasks[1] | layout.channelMasks[2] | layout.channelMasks[3]);
    return layout;
}

// The channels mask is the full set wanted after the call, while addChannels names channels to
// pass to the resize as additions even if they exist, for a change of format. With the same count
// and mask and no addChannels, nothing is touched and the data stays shared.
void Mesh::ResizeVertices(uint32_t count, uint32_t channels, uint32_t addChannels, const ChannelFormatDimension* formats,
    const VertexStreamsLayout& streams)
{
    VertexData& vertices = m_SharedMeshData->m_VertexData;
    const uint32_t current = vertices.GetChannelMask();
    if (count == vertices.GetVertexCount() && addChannels == 0 && channels == current)
        return;
    UnshareMeshData();
    // Fetched again because UnshareMeshData may have swapped in a clone; the earlier reference
    // would then point into data that other meshes use.
    VertexData& data = m_SharedMeshData->m_VertexData;
    const uint32_t colorBit = 1u << kShaderChannelColor;
    if ((current & colorBit) != 0 && (addChannels & colorBit) != 0 && formats[kShaderChannelColor].format != kChannelFormatColor)
        ClearColorsDeviceOrder(true);
    // The two masks are the differences between the present and the wanted set. With current
    // 0b011, channels 0b101 and no addChannels, the call adds 0b100 and removes 0b010, and bit 0
    // is kept.
    data.Resize(count, addChannels | (channels & ~current), current & ~channels, streams, formats);
    // The skin holds one entry per vertex and has to follow the new count. An unskinned mesh keeps
    // its empty array, since an empty skin is what marks it as unskinned.
    if (!m_SharedMeshData->m_Skin.empty())
        m_SharedMeshData->m_Skin.resize(count);
    m_MeshFlags |= kVerticesDirty;
}

void Mesh::ResizeVerticesWithFormats(uint32_t count, uint32_t channels, uint32_t addChannels, const ChannelFormatDimension* formats)
{
    ResizeVertices(count, channels, addChannels, formats, GetStreamLayout());
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channels)
{
    ResizeVerticesWithFormats(count, channels, 0, kDefaultChannelFormats);
}

void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    // The limit keeps vertex numbers within the 16 bits that the index buffer stores: with 65000
    // vertices the highest index is 64999.
    if (count > kMaxMeshVertexCount)
    {
        ErrorStringObject("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return;
    }
    const uint32_t oldCount = GetVertexCount();
    // A smaller vertex array is accepted only if the existing indices stay inside it. With index 3
    // in use, a call with three vertices is refused and the mesh is unchanged; to shrink further,
    // clear or replace the triangles first.
    if (count < oldCount)
    {
        const SharedMeshData& shared = *m_SharedMeshData;
        for (uint32_t i = 0; i < shared.GetIndexCount(); ++i)
        {
            if (shared.GetIndex(i) >= count)
            {
                ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.",
                    GetInstanceID());
                return;
            }
        }
    }
    UnshareMeshData();
    const uint32_t vertexBit = 1u << kShaderChannelVertex;
    if (count != oldCount)
    {
        const uint32_t channels = GetAvailableChannels() | vertexBit;
        ResizeVertices(count, channels, 0, kDefaultChannelFormats, GetStreamLayout());
        // Growing a mesh leaves the other channels without data for the new vertices. Going from 4
        // to 6 vertices, entries 4 and 5 of each remaining channel are given default values;
        // positions are left out because they are written below.
        const uint32_t others = GetAvailableChannels() & ~vertexBit;
        if (oldCount != 0 && oldCount < count && others != 0)
            m_SharedMeshData->m_VertexData.SetDefaultChannelValues(oldCount, count - oldCount, others);
    }
    VertexData& data = m_SharedMeshData->m_VertexData;
    // Positions are always three floats; another format is converted in place.
    data.Resize(count, vertexBit, 0, GetStreamLayout(), kDefaultChannelFormats);
    uint32_t stride = 0;
    uint8_t* destination = data.GetChannelStrideIterator(kShaderChannelVertex, 0, stride);
    if (destination != nullptr && positions != nullptr)
    {
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(destination + size_t(i) * stride, &positions[i], 12);
    }
    SetChanged(vertexBit, false);
    // Bounds are recomputed only when the vertex count changes. After moving points with the same
    // count, the old boxes stand until RecalculateBounds is called.
    if (count != oldCount)
    {
        ComputeBounds();
        BoundsChanged();
    }
}

// The common path for normals, tangents, texture coordinates and colours. Null or empty data
// removes the channel and counts as success; otherwise the count must equal the vertex count, so
// positions have to be set first. The name is used only in the error text.
bool Mesh::SetChannel(int32_t channel, uint32_t format, uint32_t dimension, const void* data, uint32_t count, const char* name)
{
    const uint32_t bit = 1u << channel;
    if (data == nullptr || count == 0)
    {
        UnshareMeshData();
        VertexData& vertices = m_SharedMeshData->m_VertexData;
        vertices.Resize(vertices.GetVertexCount(), 0, bit, GetStreamLayout(), kDefaultChannelFormats);
        if (channel == kShaderChannelColor)
            m_MeshFlags &= ~kColorsInDeviceOrder;
        m_MeshFlags |= kVerticesDirty;
        SendToUsers(kDidModifyMesh);
        return true;
    }
    if (count != GetVertexCount())
    {
        ErrorStringObject(Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name),
            GetInstanceID());
        return false;
    }
    UnshareMeshData();
    VertexData& vertices = m_SharedMeshData->m_VertexData;
    // The default table is copied so that one entry can be replaced by the caller's format and
    // dimension for this resize.
    ChannelFormatDimension formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    formats[channel] = { static_cast<uint8_t>(format), static_cast<uint8_t>(dimension) };
    vertices.Resize(count, bit, 0, GetStreamLayout(), formats);
    uint32_t stride = 0;
    uint8_t* destination = vertices.GetChannelStrideIterator(channel, 0, stride);
    // The source is tightly packed while the destination steps by the stride of its stream, which
    // may interleave other channels. Two-float texture coordinates, for example, are read 8 bytes
    // apart whatever the stride is.
    const uint32_t size = GetChannelFormatSize(format) * dimension;
    if (destination != nullptr)
    {
        const uint8_t* source = static_cast<const uint8_t*>(data);
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(destination + size_t(i) * stride, source + size_t(i) * size, size);
    }
    // Set directly instead of through SetChanged, as the channels handled here do not affect the
    // collision mesh or the emit cache.
    m_MeshFlags |= kVerticesDirty;
    SendToUsers(kDidModifyMesh);
    return true;
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    SetChannel(kShaderChannelNormal, kChannelFormatFloat, 3, normals, count, "normals");
}

void Mesh::SetTangents(const float* tangents, uint32_t count)
{
    SetChannel(kShaderChannelTangent, kChannelFormatFloat, 4, tangents, count, "tangents");
}

void Mesh::SetUV(int32_t uvChannel, const float* uvs, int32_t dimension, uint32_t count)
{
    if (uvChannel < 0 || uvChannel > 3 || dimension < 1 || dimension > 4)
        return;
    SetChannel(kShaderChannelTexCoord0 + uvChannel, kChannelFormatFloat, static_cast<uint32_t>(dimension), uvs, count,
        uvChannel == 1 ? "uv2" : "uv");
}

void Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    // SetChannel also returns true when it removes the channel, so the data and count are tested
    // again to act only on a real write.
    if (SetChannel(kShaderChannelColor, kChannelFormatColor, 4, colors, count, "colors") && colors != nullptr && count != 0)
    {
        // The device on this platform reads colours in their stored byte order.
        m_MeshFlags &= ~kColorsInDeviceOrder;
    }
}

// Wraps the caller's memory as a vertex buffer with one channel and lets CopyChannelsTo fill it in
// the requested format. The destination needs room for one element per vertex. If the channel is
// absent the destination is left as it was, so the caller must check for that beforehand.
void Mesh::GetChannel(int32_t channel, uint32_t format, uint32_t dimension, void* destination) const
{
    const VertexData& vertices = m_SharedMeshData->m_VertexData;
    if (!vertices.HasChannel(channel) || destination == nullptr)
        return;
    VertexData view;
    view.WrapSingleChannel(destination, vertices.GetVertexCount(), channel, format, dimension);
    vertices.CopyChannelsTo(vertices.GetVertexCount(), 1u << channel, view);
}

void Mesh::GetVertices(Vector3f* destination) const
{
    GetChannel(kShaderChannelVertex, kChannelFormatFloat, 3, destination);
}

void Mesh::GetNormals(Vector3f* destination) const
{
    GetChannel(kShaderChannelNormal, kChannelFormatFloat, 3, destination);
}

void Mesh::GetTangents(float* destination) const
{
    GetChannel(kShaderChannelTangent, kChannelFormatFloat, 4, destination);
}

void Mesh::GetColors32(ColorRGBA32* destination) const
{
    GetChannel(kShaderChannelColor, kChannelFormatColor, 4, destination);
}

void Mesh::GetColors(ColorRGBAf* destination) const
{
    // Asks for four floats although SetColors32 stores the packed colour format, so the conversion
    // is left to the channel copy.
    GetChannel(kShaderChannelColor, kChannelFormatFloat, 4, destination);
}

void Mesh::GetUV(int32_t uvChannel, float* destination, int32_t dimension) const
{
    if (uvChannel < 0 || uvChannel > 3 || dimension < 1 || dimension > 4)
        return;
    GetChannel(kShaderChannelTexCoord0 + uvChannel, kChannelFormatFloat, static_cast<uint32_t>(dimension), destination);
}

VertexDataView Mesh::GetVertexDataView() const
{
    // The view borrows pointers into the shared data and takes no reference. A later resize,
    // unshare or destruction of the mesh can invalidate it, so use it at once.
    const VertexData& vertices = m_SharedMeshData->m_VertexData;
    return VertexDataView{ &vertices.GetChannels(), vertices.GetStreams(), vertices.GetData(), vertices.GetDataSize(),
        vertices.GetVertexCount() };
}

// ---- Indices -----------------------------------------------------------------------------------

bool Mesh::SetTriangles(const void* indices, uint32_t count, uint32_t subMesh, int32_t topology, uint32_t flags)
{
    // Runs ahead of the checks below, so even a rejected call may leave the mesh with its own copy
    // of the data. The contents are not altered until the checks have passed.
    UnshareMeshData();
    // Null with a count of zero is allowed and empties the submesh.
    if (indices == nullptr && count != 0)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kMeshTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", GetInstanceID());
        return false;
    }
    const bool sixteenBit = (flags & kIndicesAre16Bit) != 0;
    auto indexAt = [&](uint32_t i) -> uint32_t {
        if (sixteenBit)
            return static_cast<const uint16_t*>(indices)[i];
        return static_cast<const uint32_t*>(indices)[i];
    };
    const uint32_t vertexCount = GetVertexCount();
    // Each index is checked before anything is written, so a bad one leaves the old triangles
    // whole. The check is made on the 32-bit value, before the narrowing to 16 bits could turn a
    // large index into a small, valid-looking one.
    for (uint32_t i = 0; i < count; ++i)
    {
        if (indexAt(i) >= vertexCount)
        {
            ErrorStringObject(Format("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d",
                static_cast<int32_t>(count), static_cast<int32_t>(vertexCount)), GetInstanceID());
            return false;
        }
    }
    SharedMeshData& shared = *m_SharedMeshData;
    SubMesh& target = shared.m_SubMeshes[subMesh];
    std::vector<uint8_t>& buffer = shared.m_IndexBuffer;
    // The old byte range of the submesh, clamped to the buffer. A submesh at byte 6 with 3 indices
    // covers bytes 6 up to 12; an offset past the end becomes an append.
    const size_t begin = std::min<size_t>(target.firstByte, buffer.size());
    const size_t end = std::min<size_t>(begin + size_t(target.indexCount) * 2, buffer.size());
    std::vector<uint8_t> replacement(size_t(count) * 2);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint16_t index = static_cast<uint16_t>(indexAt(i));
        std::memcpy(replacement.data() + size_t(i) * 2, &index, 2);
    }
    buffer.erase(buffer.begin() + static_cast<ptrdiff_t>(begin), buffer.begin() + static_cast<ptrdiff_t>(end));
    buffer.insert(buffer.begin() + static_cast<ptrdiff_t>(begin), replacement.begin(), replacement.end());
    target.firstByte = static_cast<uint32_t>(begin);
    target.indexCount = count;
    target.topology = topology;
    // Submeshes lie back to back in order, so each later start is derived from its predecessor. If
    // submesh 0 grows from 3 to 6 indices, submesh 1 moves from byte 6 to byte 12.
    for (size_t s = subMesh + 1; s < shared.m_SubMeshes.size(); ++s)
        shared.m_SubMeshes[s].firstByte = shared.m_SubMeshes[s - 1].firstByte + shared.m_SubMeshes[s - 1].indexCount * 2;
    // Both recalculations read the submesh's offset and count and the new buffer, so they have to
    // follow the splice above.
    RecalculateSubMeshVertexRange(target);
    RecalculateSubMeshBounds(target);
    BoundsChanged();
    if ((flags & kMarkCollisionStale) != 0)
        m_CollisionMesh.GeometryChanged();
    SetChanged(0, true);
    return true;
}

const uint16_t* Mesh::GetSubMeshIndices(uint32_t subMesh) const
{
    const SharedMeshData& shared = *m_SharedMeshData;
    // An empty submesh at the end of the buffer starts exactly at its size and so gives null. The
    // pointer returned otherwise is borrowed and ends its life with the next change to the index
    // buffer.
    if (subMesh >= shared.m_SubMeshes.size() || shared.m_IndexBuffer.empty() || shared.m_SubMeshes[subMesh].firstByte >= shared.m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(shared.m_IndexBuffer.data() + shared.m_SubMeshes[subMesh].firstByte);
}

void Mesh::GetIndices(std::vector<int32_t>& destination, uint32_t subMesh) const
{
    destination.clear();
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SharedMeshData& shared = *m_SharedMeshData;
    const SubMesh& sub = shared.m_SubMeshes[subMesh];
    const uint32_t total = shared.GetIndexCount();
    // Offsets are stored in bytes and indices take two, so byte 12 is index 6. The loop also stops
    // at the buffer's end in case the submesh claims more indices than are there.
    const uint32_t first = sub.firstByte / 2;
    for (uint32_t i = 0; i < sub.indexCount && first + i < total; ++i)
        destination.push_back(shared.GetIndex(first + i));
}

void Mesh::RecalculateSubMeshVertexRange(SubMesh& subMesh)
{
    const SharedMeshData& shared = *m_SharedMeshData;
    const uint32_t total = shared.GetIndexCount();
    const uint32_t first = subMesh.firstByte / 2;
    uint32_t lowest = UINT32_MAX;
    uint32_t highest = 0;
    for (uint32_t i = 0; i < subMesh.indexCount && first + i < total; ++i)
    {
        const uint32_t index = shared.GetIndex(first + i);
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
    }
    // The start value cannot come from a 16-bit index, so finding it still in place means no index
    // was read.
    if (lowest == UINT32_MAX)
    {
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        return;
    }
    subMesh.firstVertex = lowest;
    // The range spans lowest to highest, including unused vertices between them: indices 4, 5 and
    // 7 give firstVertex 4 and vertexCount 4.
    subMesh.vertexCount = highest - lowest + 1;
}

void Mesh::RecalculateSubMeshBounds(SubMesh& subMesh)
{
    const SharedMeshData& shared = *m_SharedMeshData;
    uint32_t stride = 0;
    const uint8_t* positions = shared.m_VertexData.GetChannelIteratorIfFormat(kShaderChannelVertex, kChannelFormatFloat, 3, stride);
    const uint32_t total = shared.GetIndexCount();
    const uint32_t first = subMesh.firstByte / 2;
    const uint32_t vertexCount = shared.m_VertexData.GetVertexCount();
    Vector3f minimum(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
    Vector3f maximum = -minimum;
    bool any = false;
    for (uint32_t i = 0; positions != nullptr && i < subMesh.indexCount && first + i < total; ++i)
    {
        const uint32_t index = shared.GetIndex(first + i);
        // An index past the vertex array is left out of the box, which keeps the read below inside
        // the position data.
        if (index >= vertexCount)
            continue;
        Vector3f p;
        std::memcpy(&p, positions + size_t(index) * stride, 12);
        minimum = Vector3f(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum = Vector3f(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
        any = true;
    }
    // AABB takes a centre and half extents: a range of 0 to 4 on one axis becomes centre 2 and
    // extent 2. With no usable vertex a zero box is stored, as the infinite start values would
    // make no sense in it.
    subMesh.localAABB = any ? AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    UnshareMeshData();
    SharedMeshData& shared = *m_SharedMeshData;
    const uint32_t current = GetSubMeshCount();
    if (count == 0)
    {
        shared.m_IndexBuffer.clear();
        shared.m_SubMeshes.clear();
        return;
    }
    if (count < current)
    {
        // The buffer is cut where the first removed submesh begins, which relies on submeshes
        // lying in order. With three submeshes of 3 indices each, a count of 2 keeps 12 bytes.
        shared.m_IndexBuffer.resize(std::min<size_t>(shared.m_SubMeshes[count].firstByte, shared.m_IndexBuffer.size()));
        shared.m_SubMeshes.resize(count);
        return;
    }
    if (count > current)
    {
        SubMesh added;
        // Added submeshes are empty and all start at the end of the buffer. SetTriangles then
        // inserts there and shifts the ones after it.
        added.firstByte = static_cast<uint32_t>(shared.m_IndexBuffer.size());
        shared.m_SubMeshes.resize(count, added);
        if (recalculateBounds)
        {
            ComputeBounds();
            BoundsChanged();
        }
    }
}

void Mesh::SwapIndexBufferBytes()
{
    std::vector<uint8_t>& buffer = m_SharedMeshData->m_IndexBuffer;
    // Swaps the two bytes of each index in place, so a second call restores the first state. It
    // does not unshare the data; SwapGeometryByteOrder does that before calling.
    for (size_t i = 0; i + 1 < buffer.size(); i += 2)
        std::swap(buffer[i], buffer[i + 1]);
}

void Mesh::SwapGeometryByteOrder()
{
    UnshareMeshData();
    SwapIndexBufferBytes();
    m_SharedMeshData->m_VertexData.SwapEndianness();
}

// ---- Bounds ------------------------------------------------------------------------------------

void Mesh::ComputeBounds()
{
    const SharedMeshData& shared = *m_SharedMeshData;
    uint32_t stride = 0;
    const uint8_t* positions = shared.m_VertexData.GetChannelIteratorIfFormat(kShaderChannelVertex, kChannelFormatFloat, 3, stride);
    const uint32_t vertexCount = shared.m_VertexData.GetVertexCount();
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f minimum(inf, inf, inf);
    Vector3f maximum(-inf, -inf, -inf);
    auto include = [&](const Vector3f& p) {
        minimum = Vector3f(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum = Vector3f(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
    };
    if (positions != nullptr)
    {
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            Vector3f p;
            std::memcpy(&p, positions + size_t(i) * stride, 12);
            include(p);
        }
        // A blend shape at full weight moves its vertices by their deltas; the box holds both.
        for (const BlendShapeVertex& v : m_Shapes.vertices)
        {
            if (v.index >= vertexCount)
                continue;
            Vector3f p;
            std::memcpy(&p, positions + size_t(v.index) * stride, 12);
            include(p + v.vertex);
        }
    }
    if (positions != nullptr && vertexCount != 0)
        m_LocalAABB = AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
    else
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Submesh boxes are built from the base positions of their indexed vertices and leave blend
    // shape movement out, unlike the mesh box above. No message is sent from here; callers follow
    // up with BoundsChanged.
    for (SubMesh& subMesh : m_SharedMeshData->m_SubMeshes)
        RecalculateSubMeshBounds(subMesh);
}

void Mesh::RecalculateBounds()
{
    ComputeBounds();
    BoundsChanged();
}

// ---- Clear, colours, skin, transformed copies --------------------------------------------------

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    SharedMeshData& shared = *m_SharedMeshData;
    // Read before the vertex data is dropped, because SetChanged at the end needs to report the
    // channels that existed.
    const uint32_t oldChannels = GetAvailableChannels();
    shared.m_SubMeshes.assign(1, SubMesh());
    m_Shapes.Clear();
    shared.m_IndexBuffer.clear();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
        {
            ChannelFormatDimension formats[kShaderChannelCount];
            shared.m_VertexData.GetChannelFormats(formats);
            // Resizes to zero vertices with the old channels, formats and streams, so the next
            // SetVertices finds the same layout. The shared reference stays valid because the data
            // was unshared at the top.
            ResizeVertices(0, oldChannels, 0, formats, shared.m_VertexData.GetStreamsLayout());
        }
        else
        {
            VertexData empty;
            // Swapping with an empty local drops channels and storage together; the old contents
            // are freed when the local leaves scope.
            shared.m_VertexData.Swap(empty);
            m_MeshFlags |= kVerticesDirty;
        }
    }
    shared.m_Skin.clear();
    m_MeshFlags &= ~kColorsInDeviceOrder;
    ClearDerivedData();
    SetChanged(oldChannels, true);
}

void Mesh::SetColorsDeviceOrder(bool)
{
    // This platform's device wants colours as they are stored, so the flag is brought to clear and
    // the conversion would copy every colour onto itself.
    m_MeshFlags &= ~kColorsInDeviceOrder;
}

void Mesh::ClearColorsDeviceOrder(bool)
{
    m_MeshFlags &= ~kColorsInDeviceOrder;
}

void Mesh::SetSkin(const BoneInfluence* skin, uint32_t count)
{
    UnshareMeshData();
    m_SharedMeshData->m_Skin.assign(skin, skin + count);
    // The reduced skin arrays, the cached highest bone index and the skin buffers all describe the
    // old skin and must go with it.
    ClearDerivedData();
    m_MeshFlags |= kVerticesDirty;
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, uint32_t count)
{
    UnshareMeshData();
    m_SharedMeshData->m_BindPose.assign(poses, poses + count);
}

// Returns the skin in the form for one or two bones per vertex, or the full influences for any
// other number. The reduced arrays are built on first request and reused until ClearDerivedData
// empties them. The memory belongs to the shared data, and an unskinned mesh gives null and size
// 0.
const void* Mesh::GetSkinData(int32_t bonesPerVertex, uint32_t& outByteSize)
{
    SharedMeshData& shared = *m_SharedMeshData;
    outByteSize = 0;
    if (shared.m_Skin.empty())
        return nullptr;
    if (bonesPerVertex == 2)
    {
        if (shared.m_Skin2.empty())
        {
            shared.m_Skin2.resize(shared.m_Skin.size());
            for (size_t i = 0; i < shared.m_Skin.size(); ++i)
            {
                const BoneInfluence& in = shared.m_Skin[i];
                BoneInfluence2& out = shared.m_Skin2[i];
                // Dropping the other influences leaves weights that no longer sum to one, so the
                // two are rescaled: 0.6 and 0.2 become 0.75 and 0.25. The first two entries are
                // taken as they stand, without sorting.
                const float sum = in.weight[0] + in.weight[1];
                // Two zero weights have no ratio; the first bone takes the vertex whole.
                out.weight[0] = sum != 0.0f ? in.weight[0] / sum : 1.0f;
                out.weight[1] = sum != 0.0f ? in.weight[1] / sum : 0.0f;
                out.boneIndex[0] = in.boneIndex[0];
                out.boneIndex[1] = in.boneIndex[1];
            }
        }
        outByteSize = static_cast<uint32_t>(shared.m_Skin2.size() * sizeof(BoneInfluence2));
        return shared.m_Skin2.data();
    }
    if (bonesPerVertex == 1)
    {
        if (shared.m_Skin1.empty())
        {
            shared.m_Skin1.resize(shared.m_Skin.size());
            for (size_t i = 0; i < shared.m_Skin.size(); ++i)
                shared.m_Skin1[i] = shared.m_Skin[i].boneIndex[0];
        }
        outByteSize = static_cast<uint32_t>(shared.m_Skin1.size() * sizeof(int32_t));
        return shared.m_Skin1.data();
    }
    outByteSize = static_cast<uint32_t>(shared.m_Skin.size() * sizeof(BoneInfluence));
    return shared.m_Skin.data();
}

bool Mesh::IsMaxBoneIndexBelow(int32_t n)
{
    // The field caches the scan: -1 means not scanned yet, -2 means a negative bone index was
    // found, and other values are the highest index. With highest index 3, n = 4 passes and n = 3
    // fails; an empty skin counts as highest index 0.
    if (m_MaxBoneIndex == -1)
    {
        int32_t highest = 0;
        for (const BoneInfluence& influence : m_SharedMeshData->m_Skin)
        {
            for (int32_t bone : influence.boneIndex)
            {
                if (bone < 0)
                {
                    m_MaxBoneIndex = -2;
                    return false;
                }
                highest = std::max(highest, bone);
            }
        }
        m_MaxBoneIndex = highest;
    }
    return m_MaxBoneIndex >= 0 && m_MaxBoneIndex < n;
}

void Mesh::CopyTransformed(Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    // After the unshare above, the two pointers are equal only if source is this very mesh. The
    // work is then done in place, and resizing and copying are skipped.
    const bool shared = source.m_SharedMeshData == m_SharedMeshData;
    const VertexData& from = source.m_SharedMeshData->m_VertexData;
    VertexData& to = m_SharedMeshData->m_VertexData;
    const uint32_t count = from.GetVertexCount();
    ChannelFormatDimension formats[kShaderChannelCount];
    from.GetChannelFormats(formats);
    if (!shared)
        to.Resize(count, from.GetChannelMask(), kAllChannelsMask & ~from.GetChannelMask(), from.GetStreamsLayout(), formats);

    // Directions use the inverse transpose so that normals stay perpendicular under uneven scale.
    // A matrix that doubles x halves the x part of a normal before it is made unit length again.
    Matrix3x3f normalMatrix(matrix);
    normalMatrix.InvertTranspose();
    auto transformDirection = [&](const float* in, float* out) {
        Vector3f v = normalMatrix.MultiplyVector3(Vector3f(in[0], in[1], in[2]));
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // Vectors shorter than 1e-5 become zero, which avoids dividing by a length close to zero.
        v = length < 1e-5f ? Vector3f(0, 0, 0) : v * (1.0f / length);
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    };
    uint32_t sourceStride = 0;
    uint32_t destinationStride = 0;
    const uint8_t* sp = from.GetChannelIteratorIfFormat(kShaderChannelVertex, kChannelFormatFloat, 3, sourceStride);
    uint8_t* dp = to.GetChannelIteratorIfFormat(kShaderChannelVertex, kChannelFormatFloat, 3, destinationStride);
    for (uint32_t i = 0; sp != nullptr && dp != nullptr && i < count; ++i)
    {
        Vector3f p;
        // Each point is read into a local before it is written, so the loop also works when source
        // and destination are the same memory. The strides are kept apart because the two meshes
        // may lay out their streams differently.
        std::memcpy(&p, sp + size_t(i) * sourceStride, 12);
        p = matrix.MultiplyPoint3(p);
        std::memcpy(dp + size_t(i) * destinationStride, &p, 12);
    }
    sp = from.GetChannelIteratorIfFormat(kShaderChannelNormal, kChannelFormatFloat, 3, sourceStride);
    dp = to.GetChannelIteratorIfFormat(kShaderChannelNormal, kChannelFormatFloat, 3, destinationStride);
    for (uint32_t i = 0; sp != nullptr && dp != nullptr && i < count; ++i)
    {
        float n[3];
        std::memcpy(n, sp + size_t(i) * sourceStride, 12);
        transformDirection(n, n);
        std::memcpy(dp + size_t(i) * destinationStride, n, 12);
    }
    sp = from.GetChannelIteratorIfFormat(kShaderChannelTangent, kChannelFormatFloat, 4, sourceStride);
    dp = to.GetChannelIteratorIfFormat(kShaderChannelTangent, kChannelFormatFloat, 4, destinationStride);
    for (uint32_t i = 0; sp != nullptr && dp != nullptr && i < count; ++i)
    {
        float t[4];
        std::memcpy(t, sp + size_t(i) * sourceStride, 16);
        // Only the first three floats are transformed, and the fourth is carried over unchanged.
        // Input and output may be the same array, as the vector is read in full before the first
        // write.
        transformDirection(t, t);
        std::memcpy(dp + size_t(i) * destinationStride, t, 16);
    }
    if (!shared)
    {
        m_SharedMeshData->m_IndexBuffer = source.m_SharedMeshData->m_IndexBuffer;
        m_SharedMeshData->m_SubMeshes = source.m_SharedMeshData->m_SubMeshes;
        m_SharedMeshData->m_Skin = source.m_SharedMeshData->m_Skin;
        // Positions, normals and tangents were written by the loops above, so a plain copy is
        // limited to colours and texture coordinates, and to those the source has.
        const uint32_t copied = (1u << kShaderChannelColor) | kTexCoordChannelsMask;
        from.CopyChannelsTo(count, copied & from.GetChannelMask(), to);
    }
    // The colour order flag describes the colour bytes, so it is taken from the source while the
    // other flags stay this mesh's own.
    m_MeshFlags = static_cast<uint8_t>((m_MeshFlags & ~kColorsInDeviceOrder) | (source.m_MeshFlags & kColorsInDeviceOrder));
    m_LocalAABB = source.m_LocalAABB;
    m_CollisionMesh.GeometryChanged();
    SetChanged(kAllChannelsMask, true);
    ClearDerivedData();
}

void RegisterMeshClasses(ClassRegistry& registry)
{
    registry.RegisterClassCallback(Mesh::kClassID, &RegisterObjectClass<Mesh>, nullptr, nullptr, nullptr);
    // The tree wind manager starts from its own static entry, which a static library link drops
    // unless something names that file.
    KeepTreeWindStartupEntry();
}
