// Compression of a mesh into packed bit vectors and its decompression.
#include "Runtime/Meshes/CompressedMesh.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Rows run from level 0 to level 3, and the bit counts shrink or stay level from row 1 down:
    // the first column goes 20, 16, 10. Row 0 holds -1, which is no bit count, and Compress hands
    // the row it gets straight to Pack.
    const MeshCompressionBits kCompressionBits[4] = {
        { -1, -1, -1, -1 },
        { 20, 8, 16, 8 },
        { 16, 8, 10, 6 },
        { 10, 6, 8, 4 },
    };

    // (x, y) and the sign of z give a unit vector; outside the unit circle z is 0 and (x, y) normalised.
    void DecodeDirection(float x, float y, bool positiveZ, float* out)
    {
        // What is left of the unit length after x and y is the square of z, so (0.6, 0) gives z =
        // 0.8. Rounding in the packed values can push the pair past length 1: (0.8, 0.61) leaves
        // -0.0121, whose square root would be NaN, so that case is scaled back to about (0.795,
        // 0.606) with z = 0.
        const float zz = 1.0f - x * x - y * y;
        float z = 0.0f;
        if (zz >= 0.0f)
        {
            z = std::sqrt(zz);
        }
        else
        {
            const float length = std::sqrt(x * x + y * y);
            // A negative remainder already means a length above 1, so this test fails only for NaN
            // input, which passes through undivided.
            if (length > 0.0f)
            {
                x /= length;
                y /= length;
            }
        }
        out[0] = x;
        out[1] = y;
        out[2] = positiveZ ? z : -z;
    }

    // 16777216 indices, or 32 MiB at two bytes each. This caps the index buffer that Decompress
    // allocates from a stored count.
    const uint32_t kMaxCompressedIndexCount = 1u << 24;
}

const MeshCompressionBits& GetMeshCompressionBits(uint32_t level)
{
    // Levels above 3 get the strongest row instead of reading past the table.
    return kCompressionBits[level > 3 ? 3 : level];
}

// Checks item counts only, not the values. Decompress calls it first because its buffers are sized
// from the vertex count, while the unpacking follows each vector's own count.
bool CompressedMesh::IsConsistent() const
{
    const uint32_t n = m_Vertices.GetItemCount();
    if (n % 3 != 0)
        return false;
    const uint32_t v = n / 3;
    // Two stored components and one z sign per vertex: 100 vertices need 200 and 100 items. With
    // no normals the signs are not checked, as Decompress then requests no normal channel.
    if (!m_Normals.IsEmpty() && (m_Normals.GetItemCount() != 2 * v || m_NormalSigns.GetItemCount() != v))
        return false;
    // Tangents carry two signs per vertex, one for z and one for w.
    if (!m_Tangents.IsEmpty() && (m_Tangents.GetItemCount() != 2 * v || m_TangentSigns.GetItemCount() != 2 * v))
        return false;
    if (!m_FloatColors.IsEmpty() && m_FloatColors.GetItemCount() != 4 * v)
        return false;
    // A vector packed at 0 bits a value holds any item count in no bytes, so the counts are held to
    // what a mesh can have: at most four bone influences a vertex, and an index count far above
    // what a 16-bit mesh draws (a damaged file asks for gigabytes).
    if (uint64_t(m_Weights.GetItemCount()) > 4ull * v || uint64_t(m_BoneIndices.GetItemCount()) > 4ull * v)
        return false;
    if (m_Triangles.GetItemCount() > kMaxCompressedIndexCount)
        return false;
    // The texture-coordinate table must describe exactly the stored items.
    if (m_UVInfo != 0)
    {
        // Each set has four bits in the table: bit 2 marks it present and the low two bits hold
        // its dimension less one. With 100 vertices, 0x65 means a 2-component set 0 and a
        // 3-component set 1, so 200 + 300 = 500 items. The sum is 64-bit so that it cannot wrap
        // and match by accident.
        uint64_t items = 0;
        for (uint32_t k = 0; k < 4; ++k)
        {
            const uint32_t group = (m_UVInfo >> (4 * k)) & 0xF;
            if ((group & 4) != 0)
                items += uint64_t((group & 3) + 1) * v;
        }
        if (items != m_UV.GetItemCount())
            return false;
    }
    return true;
}

// Starts from an empty object, so whatever the mesh lacks, or holds in a format other than the one
// asked for below, stays empty and is absent after Decompress.
void CompressedMesh::Compress(const Mesh& mesh, const MeshCompressionBits& bits)
{
    *this = CompressedMesh();
    const VertexData& vertices = mesh.GetVertexData();
    const uint32_t v = vertices.GetVertexCount();
    uint32_t stride = 0;
    if (const uint8_t* positions = vertices.GetChannelIteratorIfFormat(kShaderChannelVertex, kChannelFormatFloat, 3, stride))
        m_Vertices.Pack(reinterpret_cast<const float*>(positions), 3, stride, v, bits.positions, false);

    const std::vector<uint8_t>& indexBytes = mesh.GetIndexBuffer();
    // Indices are 16-bit and copied out of the byte buffer. The copy is skipped when there are
    // none, since the vectors may then have null data pointers.
    std::vector<uint16_t> indices(indexBytes.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), indexBytes.data(), indices.size() * 2);
    m_Triangles.Pack(indices.data(), static_cast<uint32_t>(indices.size()));

    std::vector<float> uvs;
    for (uint32_t k = 0; k < 4; ++k)
    {
        const ChannelInfo& channel = vertices.GetChannel(kShaderChannelTexCoord0 + static_cast<int32_t>(k));
        if (channel.dimension == 0)
            continue;
        // Dimension 2 gives 1 | 4 = 5 and dimension 3 gives 6. The 4 keeps a present one-component
        // set apart from an absent one, whose bits are all zero.
        m_UVInfo |= ((channel.dimension - 1u) | 4u) << (4 * k);
        // Sets are appended whole, one after another, not interleaved by vertex. Decompress steps
        // through them in the same order, so the two loops must change together.
        const size_t at = uvs.size();
        uvs.resize(at + size_t(v) * channel.dimension);
        mesh.GetUV(static_cast<int32_t>(k), uvs.data() + at, channel.dimension);
    }
    if (!uvs.empty())
        m_UV.Pack(uvs.data(), static_cast<uint32_t>(uvs.size()), 4, 1, bits.uvs, true);

    if (const uint8_t* normals = vertices.GetChannelIteratorIfFormat(kShaderChannelNormal, kChannelFormatFloat, 3, stride))
    {
        std::vector<float> xy(size_t(v) * 2);
        std::vector<uint32_t> signs(v);
        for (uint32_t i = 0; i < v; ++i)
        {
            float n[3];
            std::memcpy(n, normals + size_t(i) * stride, 12);
            xy[i * 2] = n[0];
            xy[i * 2 + 1] = n[1];
            // Only x and y are packed, and z is rebuilt from unit length, so a normal that is not
            // unit length does not come back as it was. A z of exactly 0 counts as negative.
            signs[i] = n[2] > 0.0f ? 1 : 0;
        }
        m_Normals.Pack(xy.data(), 2, 8, v, bits.normals, false);
        m_NormalSigns.Pack(signs.data(), v);
    }
    if (const uint8_t* tangents = vertices.GetChannelIteratorIfFormat(kShaderChannelTangent, kChannelFormatFloat, 4, stride))
    {
        std::vector<float> xy(size_t(v) * 2);
        std::vector<uint32_t> signs(size_t(v) * 2);
        for (uint32_t i = 0; i < v; ++i)
        {
            float t[4];
            std::memcpy(t, tangents + size_t(i) * stride, 16);
            xy[i * 2] = t[0];
            xy[i * 2 + 1] = t[1];
            // The z and w signs alternate, at 2i and 2i + 1, and Decompress reads them by the same
            // positions.
            signs[i * 2] = t[2] > 0.0f ? 1 : 0;
            signs[i * 2 + 1] = t[3] > 0.0f ? 1 : 0;
        }
        m_Tangents.Pack(xy.data(), 2, 8, v, bits.normals, false);
        m_TangentSigns.Pack(signs.data(), v * 2);
    }
    if (vertices.HasChannel(kShaderChannelColor))
    {
        std::vector<ColorRGBAf> colors(v);
        mesh.GetColors(colors.data());
        m_FloatColors.Pack(reinterpret_cast<const float*>(colors.data()), 4, 16, v, bits.colors, false);
    }

    const std::vector<BoneInfluence>& skin = mesh.GetSkin();
    if (!skin.empty())
    {
        std::vector<uint32_t> weights;
        std::vector<uint32_t> bones;
        for (const BoneInfluence& influence : skin)
        {
            // One past the last non-zero influence, and at least 1. A vertex whose weights are all
            // zero therefore still writes an entry, which the top-up below raises to 31, full
            // weight on its first bone.
            uint32_t last = 1;
            for (uint32_t k = 0; k < 4; ++k)
            {
                if (influence.weight[k] != 0.0f)
                    last = k + 1;
            }
            uint32_t sum = 0;
            // Weights are stored in 31sts with no count per vertex; the reader finds the end of a
            // vertex by the running sum reaching 31 or by the third weight. This loop must stop at
            // the same points, or every later vertex would be read out of step.
            for (uint32_t k = 0; k < 3 && k < last && sum <= 30; ++k)
            {
                const uint32_t w = static_cast<uint32_t>(std::max(0.0f, influence.weight[k]) * 31.0f);
                weights.push_back(w);
                bones.push_back(static_cast<uint32_t>(influence.boneIndex[k]));
                sum += w;
            }
            // The fourth weight is implied, so only its bone is stored: 0.4, 0.3, 0.2, 0.1 become
            // 12, 9, 6, and the reader gives the last bone 31 - 27 = 4. With fewer influences the
            // part lost to truncation goes to the last weight, so 0.5, 0.5 become 15, 16 and the
            // sum closes at 31.
            if (last == 4 && sum <= 30)
                bones.push_back(static_cast<uint32_t>(influence.boneIndex[3]));
            else if (last <= 3 && sum <= 30)
                weights.back() += 31 - sum;
        }
        m_Weights.Pack(weights.data(), static_cast<uint32_t>(weights.size()));
        m_BoneIndices.Pack(bones.data(), static_cast<uint32_t>(bones.size()));
    }
}

// Both refusals come before the first change to the mesh, so a false return leaves its data as it
// was. After that the indices, vertices and skin are all replaced.
bool CompressedMesh::Decompress(Mesh& mesh) const
{
    if (!IsConsistent())
    {
        ErrorStringObject("Corrupt compressed mesh", mesh.GetInstanceID());
        return false;
    }
    const uint32_t n = m_Vertices.GetItemCount();
    const uint32_t v = n / 3;
    if (v > kMaxMeshVertexCount)
    {
        ErrorStringObject(Format("Compressed mesh '%s' holds %u vertices; a mesh may not have more than %d", mesh.GetName(), v,
            static_cast<int32_t>(kMaxMeshVertexCount)), mesh.GetInstanceID());
        return false;
    }
    ChannelFormatDimension formats[kShaderChannelCount];
    // Starts from the default formats; only the texture-coordinate dimensions and the colour
    // format are overridden below.
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    uint32_t channels = 0;
    if (n != 0)
        channels |= 1u << kShaderChannelVertex;
    if (!m_Normals.IsEmpty())
        channels |= 1u << kShaderChannelNormal;
    // Without a table the item count decides: any items give set 0, and exactly four per vertex,
    // such as 400 for 100 vertices, add set 1.
    if (m_UVInfo == 0)
    {
        if (!m_UV.IsEmpty())
            channels |= 1u << kShaderChannelTexCoord0;
        if (v != 0 && m_UV.GetItemCount() == 4 * v)
            channels |= 1u << kShaderChannelTexCoord1;
    }
    else
    {
        for (uint32_t k = 0; k < 4; ++k)
        {
            const uint32_t group = (m_UVInfo >> (4 * k)) & 0xF;
            if ((group & 4) == 0)
                continue;
            channels |= 1u << (kShaderChannelTexCoord0 + k);
            formats[kShaderChannelTexCoord0 + k].dimension = static_cast<uint8_t>((group & 3) + 1);
        }
    }
    if (!m_Tangents.IsEmpty())
        channels |= 1u << kShaderChannelTangent;
    // Bytes are chosen only if the whole packed range lies within 0 to 1. A range reaching 1.5
    // keeps float colours, which a byte could not hold.
    const bool byteColors = m_FloatColors.GetStart() >= 0.0f && m_FloatColors.GetStart() + m_FloatColors.GetRange() <= 1.0f;
    if (!m_FloatColors.IsEmpty())
    {
        channels |= 1u << kShaderChannelColor;
        formats[kShaderChannelColor] = { static_cast<uint8_t>(byteColors ? kChannelFormatColor : kChannelFormatFloat), 4 };
    }

    // The reference below is taken after this call, so the writes go to the data the mesh holds
    // once unshared.
    mesh.UnshareMeshData();
    SharedMeshData& shared = *mesh.m_SharedMeshData;
    shared.m_IndexBuffer.assign(size_t(m_Triangles.GetItemCount()) * 2, 0);
    if (!shared.m_IndexBuffer.empty())
        m_Triangles.Unpack(reinterpret_cast<uint16_t*>(shared.m_IndexBuffer.data()));

    // Decided from the packed weights because the skin itself is filled last. Blend shapes are
    // read from the mesh, so they must be in place before this call for the split layout to be
    // chosen.
    const VertexStreamsLayout streams = (!m_Weights.IsEmpty() || !mesh.m_Shapes.channels.empty()) ? kVertexStreamsSkinSplit : kVertexStreamsSingle;
    shared.m_Skin.clear();
    mesh.ResizeVertices(v, channels, channels, formats, streams);
    mesh.m_MeshFlags &= ~Mesh::kColorsInDeviceOrder;
    VertexData& vertices = shared.m_VertexData;

    uint32_t stride = 0;
    if (uint8_t* positions = vertices.GetChannelStrideIterator(kShaderChannelVertex, 0, stride))
        m_Vertices.Unpack(reinterpret_cast<float*>(positions), 3, stride, 0, -1);
    // First item of the next set in the packed run. With 100 vertices, a 2-component set moves it
    // to 200, where the following set begins.
    uint32_t uvItem = 0;
    for (uint32_t k = 0; k < 4; ++k)
    {
        const int32_t channel = kShaderChannelTexCoord0 + static_cast<int32_t>(k);
        if (uint8_t* uv = vertices.GetChannelStrideIterator(channel, 0, stride))
        {
            const uint32_t dimension = vertices.GetChannel(channel).dimension;
            m_UV.Unpack(reinterpret_cast<float*>(uv), dimension, stride, uvItem, static_cast<int32_t>(v));
            uvItem += dimension * v;
        }
    }
    if (uint8_t* normals = vertices.GetChannelStrideIterator(kShaderChannelNormal, 0, stride))
    {
        std::vector<float> xy(size_t(v) * 2, 0.0f);
        std::vector<uint32_t> signs(v, 0);
        m_Normals.Unpack(xy.data(), 2, 8, 0, -1);
        m_NormalSigns.Unpack(signs.data());
        for (uint32_t i = 0; i < v; ++i)
        {
            float out[3];
            DecodeDirection(xy[i * 2], xy[i * 2 + 1], signs[i] != 0, out);
            std::memcpy(normals + size_t(i) * stride, out, 12);
        }
    }
    if (uint8_t* tangents = vertices.GetChannelStrideIterator(kShaderChannelTangent, 0, stride))
    {
        std::vector<float> xy(size_t(v) * 2, 0.0f);
        std::vector<uint32_t> signs(size_t(v) * 2, 0);
        m_Tangents.Unpack(xy.data(), 2, 8, 0, -1);
        m_TangentSigns.Unpack(signs.data());
        for (uint32_t i = 0; i < v; ++i)
        {
            float out[4];
            DecodeDirection(xy[i * 2], xy[i * 2 + 1], signs[i * 2] != 0, out);
            // Only the sign of w survives packing, so it always comes back as 1 or -1.
            out[3] = signs[i * 2 + 1] != 0 ? 1.0f : -1.0f;
            std::memcpy(tangents + size_t(i) * stride, out, 16);
        }
    }
    if (uint8_t* colors = vertices.GetChannelStrideIterator(kShaderChannelColor, 0, stride))
    {
        std::vector<float> rgba(size_t(v) * 4, 0.0f);
        m_FloatColors.Unpack(rgba.data(), 4, 16, 0, -1);
        for (uint32_t i = 0; i < v; ++i)
        {
            if (byteColors)
            {
                for (uint32_t c = 0; c < 4; ++c)
                    colors[size_t(i) * stride + c] = FloatToColorByte(rgba[i * 4 + c]);
            }
            else
            {
                std::memcpy(colors + size_t(i) * stride, &rgba[i * 4], 16);
            }
        }
        mesh.SetColorsDeviceOrder(false);
    }
    if (!m_Weights.IsEmpty())
    {
        std::vector<uint32_t> weights(m_Weights.GetItemCount());
        std::vector<uint32_t> bones(m_BoneIndices.GetItemCount());
        m_Weights.Unpack(weights.data());
        m_BoneIndices.Unpack(bones.data());
        // Entries the stored weights do not reach keep zero weights; the walk ends with either array.
        shared.m_Skin.assign(v, BoneInfluence());
        // Both arrays advance together, except that a fourth influence takes a bone and no weight.
        // Weights 15, 16, 12, 9, 6 fill two vertices: the first closes at 31, the second after its
        // third weight with 27.
        size_t w = 0;
        size_t b = 0;
        uint32_t vertex = 0;
        uint32_t k = 0;
        uint32_t sum = 0;
        while (vertex < v && w < weights.size() && b < bones.size())
        {
            BoneInfluence& entry = shared.m_Skin[vertex];
            const uint32_t weight = weights[w++];
            entry.weight[k] = static_cast<float>(weight / 31.0);
            entry.boneIndex[k] = static_cast<int32_t>(bones[b++]);
            sum += weight;
            // Testing for 31 or more also closes a vertex whose stored weights overshoot, and it
            // keeps 31 - sum below from wrapping, since sum is at most 30 there.
            if (sum >= 31)
            {
                ++vertex;
                k = 0;
                sum = 0;
            }
            else if (k + 1 == 3)
            {
                // If the bones run out here, the fourth influence keeps its zero weight.
                if (b < bones.size())
                {
                    entry.weight[3] = static_cast<float>((31 - sum) / 31.0);
                    entry.boneIndex[3] = static_cast<int32_t>(bones[b++]);
                }
                ++vertex;
                k = 0;
                sum = 0;
            }
            else
            {
                ++k;
            }
        }
    }
    mesh.SetChanged(channels, true);
    return true;
}

// One body serves reading, writing and the type tree, so the order and names of these calls define
// the stored layout.
template<class TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_FloatColors, "m_FloatColors");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_UVInfo, "m_UVInfo");
}

// The template body is visible only in this source file, so each transfer type used elsewhere
// needs its instantiation here or linking fails.
template void CompressedMesh::Transfer(BinaryWriteTransfer&);
template void CompressedMesh::Transfer(BinaryReadTransfer&);
template void CompressedMesh::Transfer(SwappedBinaryReadTransfer&);
template void CompressedMesh::Transfer(ConvertingReadTransfer&);
template void CompressedMesh::Transfer(TypeTreeTransfer&);
template void CompressedMesh::Transfer(RemapPPtrsTransfer&);
