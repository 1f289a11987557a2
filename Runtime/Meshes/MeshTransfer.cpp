// The stored form of a mesh: one field list for every transfer kind, with the plain or compressed
// geometry, the older layouts the converting read accepts, the cooked collision bytes, and the checks
// a read runs before the geometry is kept.
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Mesh transfers with this option keep the plain geometry whatever the compression level.
    const uint32_t kPlainGeometryOption = 0x4000;

    // Being constexpr, this lets TransferRecordArray discard its resource-image branch at compile
    // time, so the other transfer kinds need no cached reader.
    template<class TransferFunction>
    constexpr bool IsStreamedRead()
    {
        return TransferFunction::IsReading() && !TransferFunction::IsConvertingRead();
    }

    // Reverses the bytes of each 4-byte word in place, so 12 34 56 78 becomes 78 56 34 12. It
    // works on single bytes and needs no alignment. Callers pass a count of words, not of bytes or
    // elements.
    void SwapWords(void* data, size_t words)
    {
        uint8_t* bytes = static_cast<uint8_t*>(data);
        for (size_t i = 0; i < words; ++i)
            std::swap(bytes[i * 4], bytes[i * 4 + 3]), std::swap(bytes[i * 4 + 1], bytes[i * 4 + 2]);
    }

// One overload exists for each element type kept in a resource image, and TransferRecordArray
// picks it through the type of the output vector. This record is eight words, four weights and
// four bone indices, copied straight over the struct; a change to its members has to be matched by
// the 8 in the swap.
bool DecodeResourceImageElements(const uint8_t* bytes, uint32_t count, bool swap, std::vector<BoneInfluence>& out)
{
    out.resize(count);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count != 0)
        std::memcpy(out.data(), bytes, size_t(count) * sizeof(BoneInfluence));
    if (swap)
        SwapWords(out.data(), size_t(count) * 8);
    return true;
}

// Ten words per record: three vectors of three components and the vertex index. As with bone
// influences, the in-memory layout has to equal the stored one.
bool DecodeResourceImageElements(const uint8_t* bytes, uint32_t count, bool swap, std::vector<BlendShapeVertex>& out)
{
    out.resize(count);
    if (count != 0)
        std::memcpy(static_cast<void*>(out.data()), bytes, size_t(count) * sizeof(BlendShapeVertex));
    if (swap)
        SwapWords(out.data(), size_t(count) * 10);
    return true;
}

// Decoded field by field from a 12-byte record: two words, two flag bytes at offsets 8 and 9, and
// two bytes of padding that are skipped. The flags are compared with zero instead of copied, since
// a bool may not hold arbitrary byte values, and single bytes need no swapping.
bool DecodeResourceImageElements(const uint8_t* bytes, uint32_t count, bool swap, std::vector<MeshBlendShape>& out)
{
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* element = bytes + size_t(i) * 12;
        std::memcpy(&out[i].firstVertex, element, 4);
        std::memcpy(&out[i].vertexCount, element + 4, 4);
        if (swap)
            SwapWords(&out[i].firstVertex, 1), SwapWords(&out[i].vertexCount, 1);
        out[i].hasNormals = element[8] != 0;
        out[i].hasTangents = element[9] != 0;
    }
    return true;
}

bool DecodeResourceImageElements(const uint8_t* bytes, uint32_t count, bool swap, std::vector<Matrix4x4f>& out)
{
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // The swap has to happen on a copy because the source bytes are const, and it has to come
        // before the transpose reads the floats. The value at row 0, column 1 is streamed[1] and
        // lands in m_Data[4].
        float streamed[16];
        std::memcpy(streamed, bytes + size_t(i) * 64, 64);
        if (swap)
            SwapWords(streamed, 16);
        // Streamed row by row; held column-major.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                out[i].m_Data[row + column * 4] = streamed[row * 4 + column];
    }
    return true;
}

}

// An array of plain records, or in resource-image mode its (count, offset) with the records in the image.
template<class TransferFunction, class Element>
void TransferRecordArray(TransferFunction& transfer, std::vector<Element>& data, const char* name)
{
    // Only a streamed read can find the records in a resource image; all other cases reach the
    // ordinary transfer at the end, where each element's own Transfer lists its fields.
    if constexpr (IsStreamedRead<TransferFunction>())
    {
        CachedReader& reader = transfer.GetCachedReader();
        if (reader.IsResourceImageModeActive())
        {
            uint32_t count = 0;
            uint32_t offset = 0;
            // The count comes before the offset in the stream. Both are read as raw bytes, so they
            // need their own swap before use.
            reader.Read(&count, 4);
            reader.Read(&offset, 4);
            if (transfer.ConvertEndianess())
                SwapWords(&count, 1), SwapWords(&offset, 1);
            // The blend shape record is 12 bytes in the image whatever the compiler makes of the
            // struct; the other types are stored at their in-memory size. The product is taken in
            // 64 bits: 268435456 bone influences of 32 bytes are 8589934592 bytes, which would
            // wrap to 0 in 32 bits.
            const uint64_t elementSize = std::is_same<Element, MeshBlendShape>::value ? 12 : sizeof(Element);
            const void* bytes = reader.FetchResourceImageData(offset, uint64_t(count) * elementSize);
            reader.ClearActiveResourceImage();
            // A failed fetch leaves the array empty instead of keeping old records. For the skin,
            // CheckLoadedGeometry then sees a mesh without one.
            if (bytes == nullptr)
                data.clear();
            else
                DecodeResourceImageElements(static_cast<const uint8_t*>(bytes), count, transfer.ConvertEndianess(), data);
            return;
        }
    }
    transfer.Transfer(data, name);
}

// ---- Nested records ----------------------------------------------------------------------------

template<class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // Version 1 stored a strip flag, so the topology is derived from it here, after the
        // ordinary fields, and replaces whatever the topology field left behind. Any non-zero flag
        // means a strip.
        if (transfer.IsStoredVersion(1))
        {
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            topology = isTriStrip != 0 ? kMeshTriangleStrip : kMeshTriangles;
        }
    }
}

// The image decoder takes these same eight values as one block of words, weights before bones, so
// a field added or reordered here has to be carried over there.
template<class TransferFunction>
void BoneInfluence::Transfer(TransferFunction& transfer)
{
    static const char* const kWeights[4] = { "weight[0]", "weight[1]", "weight[2]", "weight[3]" };
    static const char* const kBones[4] = { "boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]" };
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(weight[i], kWeights[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(boneIndex[i], kBones[i]);
}

template<class TransferFunction>
void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
}

// The fields take 4 + 4 + 1 + 1 = 10 bytes and the alignment pads them to 12, the record size that
// TransferRecordArray and the image decoder count on.
template<class TransferFunction>
void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    transfer.Align();
}

template<class TransferFunction>
void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

// The vertices and shapes are flat records that may sit in a resource image. The channels carry a
// name and always go through the ordinary transfer.
template<class TransferFunction>
void BlendShapeData::Transfer(TransferFunction& transfer)
{
    TransferRecordArray(transfer, vertices, "vertices");
    TransferRecordArray(transfer, shapes, "shapes");
    transfer.Transfer(channels, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
}

// ---- The mesh ----------------------------------------------------------------------------------

template<class TransferFunction>
void Mesh::TransferVersion5Channels(TransferFunction& transfer)
{
    // In the version 5 form each channel is an array of its own, and these locals stand between
    // that form and the vertex data. A write fills them from the mesh before the transfer; a read
    // transfers them first and then rebuilds the vertex data from them.
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uv;
    std::vector<Vector2f> uv1;
    std::vector<Vector4f> tangents;
    std::vector<Vector3f> normals;
    std::vector<ColorRGBA32> colors;
    const VertexData& vertices = m_SharedMeshData->m_VertexData;
    const uint32_t count = vertices.GetVertexCount();
    if constexpr (!TransferFunction::IsReading())
    {
        // A channel the mesh lacks leaves its array empty, and an empty array is how the reading
        // side recognises a missing channel. The array is sized first because the getters write
        // through a bare pointer.
        auto fill = [&](auto& array, int32_t channel, auto getter) {
            if (vertices.HasChannel(channel))
            {
                array.resize(count);
                getter(array.data());
            }
        };
        fill(positions, kShaderChannelVertex, [&](Vector3f* d) { GetVertices(d); });
        fill(uv, kShaderChannelTexCoord0, [&](Vector2f* d) { GetUV(0, &d->x, 2); });
        fill(uv1, kShaderChannelTexCoord1, [&](Vector2f* d) { GetUV(1, &d->x, 2); });
        fill(tangents, kShaderChannelTangent, [&](Vector4f* d) { GetTangents(&d->x); });
        fill(normals, kShaderChannelNormal, [&](Vector3f* d) { GetNormals(d); });
        fill(colors, kShaderChannelColor, [&](ColorRGBA32* d) { GetColors32(d); });
    }
    transfer.Transfer(positions, "m_Vertices");
    transfer.Transfer(uv, "m_UV");
    transfer.Transfer(uv1, "m_UV1");
    transfer.Transfer(tangents, "m_Tangents");
    transfer.Transfer(normals, "m_Normals");
    transfer.Transfer(colors, "m_Colors");
    if constexpr (TransferFunction::IsReading())
    {
        const uint32_t newCount = static_cast<uint32_t>(positions.size());
        // The positions decide the vertex count. All six arrays have been consumed by now, so
        // returning early leaves the vertex data alone while the fields that follow are still read
        // from the right place.
        if (newCount > kMaxMeshVertexCount)
        {
            ErrorStringObject(Format("Mesh '%s' stores %u vertices; a mesh may not have more than %d", GetName(), newCount,
                static_cast<int32_t>(kMaxMeshVertexCount)), GetInstanceID());
            return;
        }
        uint32_t channels = 0;
        auto want = [&](bool present, int32_t channel) {
            if (present)
                channels |= 1u << channel;
        };
        want(!positions.empty(), kShaderChannelVertex);
        want(!normals.empty(), kShaderChannelNormal);
        want(!colors.empty(), kShaderChannelColor);
        want(!uv.empty(), kShaderChannelTexCoord0);
        want(!uv1.empty(), kShaderChannelTexCoord1);
        want(!tangents.empty(), kShaderChannelTangent);
        // When the count and channel set already match, the existing storage is kept and
        // overwritten in place.
        if (newCount != count || channels != vertices.GetChannelMask())
            ResizeVertices(newCount, channels, 0, kDefaultChannelFormats, GetStreamLayout());
        // Fetched again so that the copies go to the storage as it stands after the resize.
        const VertexData& data = m_SharedMeshData->m_VertexData;
        auto copy = [&](const auto& array, int32_t channel, uint32_t format, uint32_t components, uint32_t bytes) {
            uint32_t stride = 0;
            // Null means the channel is not held in exactly this format, and it is then skipped; a
            // raw copy into another format would write wrong bytes.
            uint8_t* destination = data.GetChannelIteratorIfFormat(channel, format, components, stride);
            if (destination == nullptr)
                return;
            // An array may be shorter or longer than the positions. With 4 positions, 3 normals
            // fill the first three vertices only, and of 6 colours the last two are dropped.
            const size_t n = std::min<size_t>(array.size(), newCount);
            for (size_t i = 0; i < n; ++i)
                std::memcpy(destination + i * stride, &array[i], bytes);
        };
        copy(positions, kShaderChannelVertex, kChannelFormatFloat, 3, 12);
        copy(normals, kShaderChannelNormal, kChannelFormatFloat, 3, 12);
        copy(uv, kShaderChannelTexCoord0, kChannelFormatFloat, 2, 8);
        copy(uv1, kShaderChannelTexCoord1, kChannelFormatFloat, 2, 8);
        copy(tangents, kShaderChannelTangent, kChannelFormatFloat, 4, 16);
        copy(colors, kShaderChannelColor, kChannelFormatColor, 4, 4);
    }
}

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    // Set before anything else is read so that the error messages further down can name the mesh.
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    // A read never takes this path; stored version 5 data is recognised further down through the
    // converting read.
    const bool version5 = m_WritesVersion5 && !TransferFunction::IsReading();
    transfer.SetVersion(version5 ? 5 : 8);
    UnshareMeshData();
    const uint8_t rememberedFlags = m_MeshFlags;
    if ((rememberedFlags & kColorsInDeviceOrder) != 0)
        ClearColorsDeviceOrder(true);

    // This reference has to be taken after UnshareMeshData, so that it names the data the mesh
    // holds from then on.
    SharedMeshData& shared = *m_SharedMeshData;
    transfer.Transfer(shared.m_SubMeshes, "m_SubMeshes");
    transfer.Transfer(m_Shapes, "m_Shapes");
    TransferRecordArray(transfer, shared.m_BindPose, "m_BindPose");
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    // Has to precede the geometry, since its value chooses the form in which the geometry is
    // stored.
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();

    bool refused = false;
    if constexpr (TransferFunction::IsReading())
    {
        if (m_MeshCompression > 3)
        {
            ErrorStringObject(Format("Mesh '%s' has the unknown compression level %u; its geometry is not loaded", GetName(),
                static_cast<uint32_t>(m_MeshCompression)), GetInstanceID());
            // Only remembered here. The remaining fields must still be consumed to keep the stream
            // in step, so the geometry is dropped at the end.
            refused = true;
        }
    }
    // Level 2 with the option set is stored plain, yet the level itself is still stored as 2. The
    // reading side therefore needs the same option to choose the same branch.
    const bool plain = !version5 && (m_MeshCompression == 0 || (transfer.GetFlags() & kPlainGeometryOption) != 0);
    if (version5)
    {
        transfer.Transfer(shared.m_IndexBuffer, "m_IndexBuffer");
        transfer.Align();
        TransferRecordArray(transfer, shared.m_Skin, "m_Skin");
        TransferVersion5Channels(transfer);
        transfer.Align();
        CompressedMesh empty;
        transfer.Transfer(empty, "m_CompressedMesh");
    }
    else if (plain)
    {
        transfer.Transfer(shared.m_IndexBuffer, "m_IndexBuffer");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            // The index buffer travels as bytes, so the transfer cannot swap its 16-bit values
            // itself. This must be done before CheckLoadedGeometry compares the indices with the
            // vertex count.
            if (transfer.ConvertEndianess())
                SwapIndexBufferBytes();
        }
        TransferRecordArray(transfer, shared.m_Skin, "m_Skin");
        // Stored versions up to 5 have the separate channel arrays in place of m_VertexData. Only
        // a converting read can ask for the stored version, so the flag stays false for the other
        // kinds.
        bool oldChannels = false;
        if constexpr (TransferFunction::IsConvertingRead())
            oldChannels = transfer.IsStoredVersionAtMost(5);
        if (oldChannels)
        {
            if constexpr (TransferFunction::IsReading())
                TransferVersion5Channels(transfer);
        }
        else
        {
            transfer.Transfer(shared.m_VertexData, "m_VertexData");
        }
        transfer.Align();
        // Goes out empty on a write; on a read its content is consumed and discarded.
        CompressedMesh ignored;
        transfer.Transfer(ignored, "m_CompressedMesh");
    }
    else
    {
        // With compression the real geometry lives in m_CompressedMesh. These three hold the
        // places of the plain fields: empty on a write, thrown away on a read.
        std::vector<uint8_t> indexBuffer;
        std::vector<BoneInfluence> skin;
        VertexData vertexData;
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Align();
        TransferRecordArray(transfer, skin, "m_Skin");
        transfer.Transfer(vertexData, "m_VertexData");
        transfer.Align();
        CompressedMesh compressed;
        if constexpr (TransferFunction::IsWriting())
            compressed.Compress(*this, GetMeshCompressionBits(m_MeshCompression));
        transfer.Transfer(compressed, "m_CompressedMesh");
        if constexpr (TransferFunction::IsReading())
        {
            // A converting read may find no compressed field in the data. Decompressing the
            // default object would then replace the geometry with nothing stored, so it is
            // skipped, as it is for an unknown level.
            bool stored = true;
            if constexpr (TransferFunction::IsConvertingRead())
                stored = transfer.DidReadLastField();
            if (stored && !refused)
                compressed.Decompress(*this);
        }
    }
    if ((rememberedFlags & kColorsInDeviceOrder) != 0)
        m_MeshFlags |= kColorsInDeviceOrder;

    transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    std::vector<uint8_t> convex;
    std::vector<uint8_t> triangles;
    transfer.Transfer(convex, "m_BakedConvexCollisionMesh");
    transfer.Align();
    transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // The first argument tells the two kinds apart: 1 for the convex mesh, 0 for the triangle
        // mesh.
        m_CollisionMesh.CreateFromCookedData(1, convex.data(), convex.size());
        m_CollisionMesh.CreateFromCookedData(0, triangles.data(), triangles.size());
        // Waits until all fields are through, because DropGeometry also clears the blend shapes
        // read earlier. The level goes back to 0 so that the unknown value is not written out
        // again.
        if (refused)
        {
            DropGeometry();
            m_MeshCompression = 0;
        }
        // Runs after byte swapping and decompression, so one set of checks covers all the stored
        // forms.
        CheckLoadedGeometry();
        m_MeshFlags |= kVerticesDirty | kIndicesDirty;
    }
}

// Leaves a mesh with no vertices, indices, skin or blend shapes but still one default sub-mesh.
// The bind pose, the bone name hashes and the bounds are not touched here. The old vertex data is
// swapped into a local and goes away with it.
void Mesh::DropGeometry()
{
    UnshareMeshData();
    SharedMeshData& shared = *m_SharedMeshData;
    VertexData empty;
    shared.m_VertexData.Swap(empty);
    shared.m_IndexBuffer.clear();
    shared.m_SubMeshes.assign(1, SubMesh());
    shared.m_Skin.clear();
    m_Shapes.Clear();
    ClearDerivedData();
}

// Checks that the ranges and references tested below stay inside the arrays they point into. The
// fault text doubles as the stop signal: once it is set, the later loops do not run, so the first
// fault is the one reported. One fault costs the mesh its whole geometry, not just the part at
// fault.
void Mesh::CheckLoadedGeometry()
{
    const SharedMeshData& shared = *m_SharedMeshData;
    const uint64_t vertexCount = shared.m_VertexData.GetVertexCount();
    const uint64_t indexBytes = shared.m_IndexBuffer.size();
    std::string fault;
    for (size_t s = 0; s < shared.m_SubMeshes.size() && fault.empty(); ++s)
    {
        const SubMesh& sub = shared.m_SubMeshes[s];
        // Indices are two bytes wide, so the start must be even. With 12 index bytes, start 6 and
        // count 3 end exactly at 12 and pass, while start 8 ends at 14 and is refused. The sums
        // here are made in 64 bits, because in 32 bits a first vertex of 4294967295 plus a count
        // of 2 would wrap to 1 and pass.
        if ((sub.firstByte & 1) != 0 || uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * 2 > indexBytes)
            fault = Format("sub-mesh %zu lies outside the index buffer", s);
        else if (uint64_t(sub.firstVertex) + sub.vertexCount > vertexCount)
            fault = Format("sub-mesh %zu names vertices outside the mesh", s);
    }
    // Goes through the index buffer as a whole, so an index that no sub-mesh uses can also refuse
    // the mesh.
    for (uint32_t i = 0; i < shared.GetIndexCount() && fault.empty(); ++i)
    {
        if (shared.GetIndex(i) >= vertexCount)
            fault = Format("index %u refers to vertex %u of %llu", i, shared.GetIndex(i), static_cast<unsigned long long>(vertexCount));
    }
    // No skin at all is fine; otherwise there must be one entry per vertex.
    if (fault.empty() && !shared.m_Skin.empty() && shared.m_Skin.size() != vertexCount)
        fault = Format("the skin has %zu entries for %llu vertices", shared.m_Skin.size(), static_cast<unsigned long long>(vertexCount));
    for (size_t i = 0; i < shared.m_Skin.size() && fault.empty(); ++i)
    {
        for (int32_t bone : shared.m_Skin[i].boneIndex)
        {
            if (bone < 0)
                fault = Format("skin entry %zu has a negative bone index", i);
        }
    }
    for (size_t i = 0; i < m_Shapes.vertices.size() && fault.empty(); ++i)
    {
        // This index names a mesh vertex, whereas the shape ranges checked next count within the
        // blend-shape vertices.
        if (m_Shapes.vertices[i].index >= vertexCount)
            fault = Format("blend-shape vertex %zu refers to vertex %u", i, m_Shapes.vertices[i].index);
    }
    for (size_t i = 0; i < m_Shapes.shapes.size() && fault.empty(); ++i)
    {
        const MeshBlendShape& shape = m_Shapes.shapes[i];
        if (uint64_t(shape.firstVertex) + shape.vertexCount > m_Shapes.vertices.size())
            fault = Format("blend shape %zu lies outside the blend-shape vertices", i);
    }
    for (size_t i = 0; i < m_Shapes.channels.size() && fault.empty(); ++i)
    {
        const MeshBlendShapeChannel& channel = m_Shapes.channels[i];
        // Frames index both the shapes and the full weights, so the range must fit in each: index
        // 2 with 3 frames ends at 5 and needs five of both. The signed 64-bit sum cannot overflow,
        // and negative values are refused separately.
        const int64_t end = int64_t(channel.frameIndex) + channel.frameCount;
        if (channel.frameIndex < 0 || channel.frameCount < 0 || end > int64_t(m_Shapes.shapes.size()) || end > int64_t(m_Shapes.fullWeights.size()))
            fault = Format("blend-shape channel %zu lies outside the blend shapes", i);
    }
    if (fault.empty())
        return;
    ErrorStringObject(Format("Mesh '%s' is refused: %s", GetName(), fault.c_str()), GetInstanceID());
    DropGeometry();
}

// Stays below the templates, whose bodies are visible only in this source file.
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Mesh)
