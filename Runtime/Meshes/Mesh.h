// The geometry asset: vertex channels, sub-meshes of 16-bit indices, bounds, blend shapes and skin,
// kept in a reference-counted SharedMeshData the graphics device may hold while it reads, plus the
// device buffers made from it. Every change goes through copy on write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Containers/HandleAllocator.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/SkinVertices.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Mesh/CollisionMeshData.h"
#include "Runtime/Core/Mesh/CollisionMeshSource.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Vertex/VertexData.h"

class ClassRegistry;
class GfxDevice;
class IndexBuffer;
class VertexBuffer;
class VertexFormat;
struct ColorRGBA32;
struct ColorRGBAf;
struct MessageIdentifier;
struct VertexDeclaration;

enum MeshTopology : int32_t
{
    kMeshTriangles = 0,
    kMeshTriangleStrip = 1,
    kMeshQuads = 2,
    kMeshLines = 3,
    kMeshLineStrip = 4,
    kMeshPoints = 5,
};

// The largest vertex count 16-bit indices can address.
enum { kMaxMeshVertexCount = 65535 };

struct SubMesh
{
    int32_t topology = kMeshTriangles;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
    // Where the triangle-list copy of a strip or quad sub-mesh lies in the uploaded index buffer.
    uint32_t triangulatedFirstByte = 0;
    uint32_t triangulatedIndexCount = 0;
    AABB localAABB;

    // Version 2; version 1 stored "isTriStrip" instead of "topology".
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SubMesh"; }
};

struct BoneInfluence
{
    float weight[4] = { 0, 0, 0, 0 };
    int32_t boneIndex[4] = { 0, 0, 0, 0 };

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "BoneInfluence"; }
};
static_assert(sizeof(BoneInfluence) == 32, "a skin entry is 32 bytes");

// The two-bone form of a skin entry is the skinning kernels' BoneInfluence2.
struct BlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "BlendShapeVertex"; }
};
static_assert(sizeof(BlendShapeVertex) == 40, "a blend-shape vertex is 40 bytes");

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "MeshBlendShape"; }
};

struct MeshBlendShapeChannel
{
    std::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
};

struct BlendShapeData
{
    std::vector<BlendShapeVertex> vertices;
    std::vector<MeshBlendShape> shapes;
    std::vector<MeshBlendShapeChannel> channels;
    std::vector<float> fullWeights;

    void Clear();
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "BlendShapeData"; }
};

// The CPU data of a mesh, shared with whoever draws or batches it.
class SharedMeshData : public ThreadSharedObject
{
public:
    SharedMeshData();
    // A deep copy of every field.
    SharedMeshData* Clone() const;

    VertexData m_VertexData;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<Matrix4x4f> m_BindPose;
    std::vector<BoneInfluence> m_Skin;
    std::vector<BoneInfluence2> m_Skin2;
    std::vector<int32_t> m_Skin1;

    uint32_t GetIndexCount() const { return static_cast<uint32_t>(m_IndexBuffer.size() / 2); }
    uint16_t GetIndex(uint32_t i) const;
};

// What a user of a mesh or sprite is told.
class UserListObserver
{
public:
    virtual void OnOwnerDeleted() = 0;
    virtual void OnOwnerChanged() = 0;

protected:
    ~UserListObserver() = default;
};

// An intrusive circular list; the head is a node of the owner, each user links and unlinks its own
// node. A node carries its user object (told by engine message) and, for users that are not
// components, an observer.
class UserListNode
{
public:
    UserListNode(Object* user = nullptr, UserListObserver* observer = nullptr);
    ~UserListNode();
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    void InsertAfter(UserListNode& head);
    void Unlink();
    bool IsLinked() const { return m_Next != nullptr; }
    Object* GetUser() const { return m_User; }
    UserListObserver* GetObserver() const { return m_Observer; }

private:
    friend class UserList;
    UserListNode* m_Previous = nullptr;
    UserListNode* m_Next = nullptr;
    Object* m_User;
    UserListObserver* m_Observer;
};

class UserList
{
public:
    UserList();
    ~UserList();
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    void Add(UserListNode& node) { node.InsertAfter(m_Head); }
    // Kind 1: OnOwnerChanged on every observer; kind 0: OnOwnerDeleted, in list order.
    void Notify(int32_t kind);
    // Notifies kind 0, then unlinks every node.
    void Clear();
    // Unlinks every node without telling anyone.
    void UnlinkAll();
    bool IsEmpty() const { return m_Head.m_Next == &m_Head; }
    // Each linked node's user, in list order.
    template<class F>
    void ForEach(F function) const
    {
        for (UserListNode* node = m_Head.m_Next; node != &m_Head;)
        {
            UserListNode* next = node->m_Next;
            function(*node);
            node = next;
        }
    }

private:
    UserListNode m_Head;
};

// The process-wide pool of mesh handles (index in the low 24 bits).
HandleAllocator& GetMeshHandlePool();

// What a draw of one sub-mesh needs: the first seven fields of a sub-mesh.
struct MeshDrawRange
{
    int32_t topology;
    uint32_t firstByte;
    uint32_t indexCount;
    uint32_t baseVertex;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t instanceCount;
};

struct MeshVertexBuffer
{
    VertexBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

// The buffers a draw binds: at most four streams over mesh, additional and default streams.
struct MeshBuffers
{
    enum { kMaxStreams = 4 };
    IndexBuffer* indexBuffer = nullptr;
    int32_t streamCount = 0;
    MeshVertexBuffer streams[kMaxStreams];
    VertexDeclaration* declaration = nullptr;

    void Reset() { *this = MeshBuffers(); }
};

// The batcher's view of a mesh's vertices.
struct VertexDataView
{
    const VertexChannelsLayout* channels;
    const VertexStreamInfo* streams;
    const uint8_t* data;
    uint32_t dataSize;
    uint32_t vertexCount;
};

class Mesh : public NamedObject, public CollisionMeshSource
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 43;
    static constexpr const char* kClassName = "Mesh";
    static constexpr bool kIsAbstract = false;

    enum MeshFlags : uint8_t
    {
        kVerticesDirty = 1 << 0,
        kIndicesDirty = 1 << 1,
        kBufferHint = 1 << 3,
        kColorsInDeviceOrder = 1 << 4,
    };

    explicit Mesh(MemLabelId label);
    ~Mesh() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    // On the loading thread: cooks the collision meshes the usage flags ask for.
    void AwakeFromLoadThreaded();
    int32_t GetMeshUsageFlags() const override { return m_MeshUsageFlags; }

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Geometry behind the script API. The setters refuse (logged, nothing changed) what the checks
    // below name.
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const float* tangents, uint32_t count);
    void SetUV(int32_t uvChannel, const float* uvs, int32_t dimension, uint32_t count);
    void SetColors32(const ColorRGBA32* colors, uint32_t count);
    void GetVertices(Vector3f* destination) const;
    void GetNormals(Vector3f* destination) const;
    void GetTangents(float* destination) const;
    void GetColors32(ColorRGBA32* destination) const;
    void GetColors(ColorRGBAf* destination) const;
    void GetUV(int32_t uvChannel, float* destination, int32_t dimension) const;
    // Flags: 1 the indices are 16-bit (else 32-bit), 4 mark the collision meshes stale.
    enum { kIndicesAre16Bit = 1, kMarkCollisionStale = 4 };
    bool SetTriangles(const void* indices, uint32_t count, uint32_t subMesh, int32_t topology, uint32_t flags);
    void GetIndices(std::vector<int32_t>& destination, uint32_t subMesh) const;
    void RecalculateBounds();
    void Clear(bool keepVertexLayout);

    uint32_t GetSubMeshCount() const { return static_cast<uint32_t>(m_SharedMeshData->m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SharedMeshData->m_SubMeshes[index]; }
    const uint16_t* GetSubMeshIndices(uint32_t subMesh) const;
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    uint32_t GetVertexCount() const { return m_SharedMeshData->m_VertexData.GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return m_SharedMeshData->m_VertexData.GetChannelMask(); }
    const VertexData& GetVertexData() const { return m_SharedMeshData->m_VertexData; }
    const std::vector<uint8_t>& GetIndexBuffer() const { return m_SharedMeshData->m_IndexBuffer; }
    const std::vector<BoneInfluence>& GetSkin() const { return m_SharedMeshData->m_Skin; }
    const std::vector<Matrix4x4f>& GetBindPose() const { return m_SharedMeshData->m_BindPose; }
    VertexDataView GetVertexDataView() const;

    void ResizeVertices(uint32_t count, uint32_t channels, uint32_t addChannels, const ChannelFormatDimension* formats,
        const VertexStreamsLayout& streams);
    void ResizeVerticesWithFormats(uint32_t count, uint32_t channels, uint32_t addChannels, const ChannelFormatDimension* formats);
    void ResizeVertices(uint32_t count, uint32_t channels);
    VertexStreamsLayout GetStreamLayout() const;
    void SetColorsDeviceOrder(bool convert);
    void ClearColorsDeviceOrder(bool convert);

    // Skin and blend shapes (the engine fills them for skinning; loading reads them).
    void SetSkin(const BoneInfluence* skin, uint32_t count);
    void SetBindPoses(const Matrix4x4f* poses, uint32_t count);
    BlendShapeData& GetBlendShapeDataForEditing() { return m_Shapes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    // 4, 2 or 1 bones per vertex: (data, byte size); null for an empty skin.
    const void* GetSkinData(int32_t bonesPerVertex, uint32_t& outByteSize);
    // The skin data in a vertex buffer made on the device on first use; null without a skin.
    VertexBuffer* GetSkinVertexBuffer(GfxDevice& device, int32_t bonesPerVertex);
    bool IsMaxBoneIndexBelow(int32_t n);
    // Positions as points, normals and tangents through the inverse transpose, the rest copied.
    void CopyTransformed(Mesh& source, const Matrix4x4f& matrix);

    // Device buffers.
    void UploadMeshData(bool markNoLongerReadable);
    // The buffers a draw on the device binds (made on the device first when the mesh changed).
    bool GetVertexBufferData(GfxDevice& device, MeshBuffers& buffers, uint32_t channels, Mesh* additionalStreams, bool append);
    MeshDrawRange GetSubMeshDrawRange(uint32_t subMesh, bool expandStrips) const;
    IndexBuffer* GetIndexBufferObject() const { return m_IndexBufferObject; }
    const MeshVertexBuffer& GetVertexBufferSlot(int32_t stream) const { return m_VertexBuffers[stream]; }
    const VertexFormat* GetVertexFormat() const { return m_VertexFormat; }

    // Shared data.
    SharedMeshData* AcquireSharedData();
    void UnshareMeshData();
    const SharedMeshData& GetSharedMeshData() const { return *m_SharedMeshData; }

    void SetChanged(uint32_t channels, bool indicesChanged);
    void ClearDerivedData();
    void ComputeBounds();
    void SwapIndexBufferBytes();
    // Reverses the byte order of the index and vertex bytes, as a machine of the other byte order holds them.
    void SwapGeometryByteOrder();

    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& bounds) { m_LocalAABB = bounds; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    // Levels above 3 are stored as 3.
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level > 3 ? 3 : level; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint8_t GetMeshFlags() const { return m_MeshFlags; }
    void SetBufferHint(bool hint);
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }
    uint32_t GetMeshHandle() const { return m_MeshHandle; }
    CollisionMeshData& GetCollisionMeshData() { return m_CollisionMesh; }
    std::vector<uint32_t>& GetBoneNameHashes() { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    std::vector<uint8_t>& GetParticleEmitCache() { return m_ParticleEmitCache; }
    // The writer's layout of stored Mesh version 5, for fixtures of the converting read.
    void SetWritesVersion5Layout(bool version5) { m_WritesVersion5 = version5; }

    UserList& GetUsers() { return m_Users; }
    UserList& GetIntermediateUsers() { return m_IntermediateUsers; }

private:
    friend class CompressedMesh;

    void SendToUsers(const MessageIdentifier& message);
    void BoundsChanged();
    void RecalculateSubMeshVertexRange(SubMesh& subMesh);
    void RecalculateSubMeshBounds(SubMesh& subMesh);
    void FormatVerticesForDevice();
    void CreateDeviceBuffers(GfxDevice& device);
    void BuildTriangulatedIndices(const SubMesh& subMesh, std::vector<uint16_t>& out) const;
    void DeleteDeviceBuffers();
    void DeleteSkinBuffers();
    bool SetChannel(int32_t channel, uint32_t format, uint32_t dimension, const void* data, uint32_t count, const char* name);
    void GetChannel(int32_t channel, uint32_t format, uint32_t dimension, void* destination) const;
    // After a read: refuses geometry that indexes outside its arrays, logged with the mesh's name.
    void CheckLoadedGeometry();
    void DropGeometry();
    template<class TransferFunction>
    void TransferVersion5Channels(TransferFunction& transfer);

    IndexBuffer* m_IndexBufferObject;
    MeshVertexBuffer m_VertexBuffers[kMaxVertexStreams];
    SharedMeshData* m_SharedMeshData;
    VertexFormat* m_VertexFormat;
    uint8_t m_MeshCompression;
    bool m_IsReadable;
    bool m_KeepVertices;
    bool m_KeepIndices;
    uint8_t m_MeshFlags;
    bool m_WritesVersion5;
    AABB m_LocalAABB;
    BlendShapeData m_Shapes;
    std::vector<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash;
    std::vector<uint8_t> m_ParticleEmitCache;
    int32_t m_MaxBoneIndex;
    VertexBuffer* m_SkinBuffers[3];
    CollisionMeshData m_CollisionMesh;
    int32_t m_MeshUsageFlags;
    uint32_t m_MeshHandle;
    UserList m_Users;
    UserList m_IntermediateUsers;
};

// Registers Mesh (43) with its base classes.
void RegisterMeshClasses(ClassRegistry& registry);
