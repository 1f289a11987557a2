// The quantised stored form of a mesh's geometry: positions, texture coordinates, normals, tangents,
// colours, skin and triangles in packed bit vectors, with bit counts by compression level.
#pragma once

#include <cstdint>

#include "Runtime/Vertex/PackedBitVector.h"

class Mesh;

// Bits per level 1 to 3; level 0 (no compression) holds -1 everywhere.
struct MeshCompressionBits
{
    int32_t positions;
    int32_t normals;
    int32_t uvs;
    int32_t colors;
};
const MeshCompressionBits& GetMeshCompressionBits(uint32_t level);

class CompressedMesh
{
public:
    void Compress(const Mesh& mesh, const MeshCompressionBits& bits);
    // Rebuilds the mesh's vertex data, index buffer and skin; false (logged "Corrupt compressed mesh")
    // when the item counts disagree, and the mesh is left untouched.
    bool Decompress(Mesh& mesh) const;
    bool IsConsistent() const;
    bool IsEmpty() const { return m_Vertices.IsEmpty() && m_Triangles.IsEmpty(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "CompressedMesh"; }

    PackedBitVectorFloat m_Vertices;
    PackedBitVectorFloat m_UV;
    PackedBitVectorFloat m_Normals;
    PackedBitVectorInt m_NormalSigns;
    PackedBitVectorFloat m_Tangents;
    PackedBitVectorInt m_TangentSigns;
    PackedBitVectorFloat m_FloatColors;
    PackedBitVectorInt m_Weights;
    PackedBitVectorInt m_BoneIndices;
    PackedBitVectorInt m_Triangles;
    uint32_t m_UVInfo = 0;
};
