// The mesh class's script members (plain wrappers; the lists cross whole, the engine reads their
// count) and BoneWeight's hash and equalities.
#include "Scripts/Engine/Mesh.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Creates script meshes, passes their vertex and index data between scripts and the engine,
    // and gives BoneWeight its hash and comparisons. New allocates the script object and then runs
    // Construct, which hands that object to the engine's create call. Reads come back as arrays
    // while writes take lists, so data read from a mesh has to be put in a list before it can be
    // set again. BoneWeight works on its own fields and makes no internal calls.
    Mesh* Mesh::New()
    {
        Mesh* mesh = static_cast<Mesh*>(Tarmic::ObjectNew(Class()));
        mesh->Construct();
        return mesh;
    }

    void Mesh::Construct() { CallInternal<InternalCalls::Mesh_Internal_Create>(this); }
    void Mesh::Clear(bool keepVertexLayout) { CallInternal<InternalCalls::Mesh_Clear>(this, keepVertexLayout); }
    Tarmic::Array<Vector3>* Mesh::get_vertices() { return CallInternal<InternalCalls::Mesh_get_vertices>(this); }
    void Mesh::SetVertices(System::Collections::Generic::List<Vector3>* inVertices) { CallInternal<InternalCalls::Mesh_SetVerticesInternal>(this, inVertices); }
    Tarmic::Array<Vector3>* Mesh::get_normals() { return CallInternal<InternalCalls::Mesh_get_normals>(this); }
    void Mesh::SetNormals(System::Collections::Generic::List<Vector3>* inNormals) { CallInternal<InternalCalls::Mesh_SetNormalsInternal>(this, inNormals); }
    Tarmic::Array<Vector4>* Mesh::get_tangents() { return CallInternal<InternalCalls::Mesh_get_tangents>(this); }
    void Mesh::SetTangents(System::Collections::Generic::List<Vector4>* inTangents) { CallInternal<InternalCalls::Mesh_SetTangentsInternal>(this, inTangents); }
    Tarmic::Array<Vector2>* Mesh::get_uv() { return CallInternal<InternalCalls::Mesh_get_uv>(this); }
    Tarmic::Array<Vector2>* Mesh::get_uv2() { return CallInternal<InternalCalls::Mesh_get_uv2>(this); }

    void Mesh::SetUVs(int32_t channel, System::Collections::Generic::List<Vector2>* uvs)
    {
        // The internal call takes the list before the channel, the reverse of this method's order.
        CallInternal<InternalCalls::Mesh_SetUVInternal>(this, uvs, channel, 2);
    }

    Tarmic::Array<Color32>* Mesh::get_colors32() { return CallInternal<InternalCalls::Mesh_get_colors32>(this); }
    void Mesh::SetColors(System::Collections::Generic::List<Color32>* inColors) { CallInternal<InternalCalls::Mesh_SetColors32Internal>(this, inColors); }
    void Mesh::RecalculateBounds() { CallInternal<InternalCalls::Mesh_RecalculateBounds>(this); }

    void Mesh::SetTriangles(System::Collections::Generic::List<int32_t>* triangles, int32_t submesh)
    {
        CallInternal<InternalCalls::Mesh_SetTrianglesInternal>(this, triangles, submesh);
    }

    Tarmic::Array<int32_t>* Mesh::GetIndices(int32_t submesh) { return CallInternal<InternalCalls::Mesh_GetIndices>(this, submesh); }

    // ---- BoneWeight ----

    int32_t BoneWeight::GetHashCode()
    {
        using ValueMath::FloatHash;
        // The differing shifts make position count: indices 1, 2, 8, 6 contribute 1 ^ 8 ^ 2 ^ 3 =
        // 8, and swapping the first two changes that. Left shifts work on unsigned values so that
        // high bits drop off without signed overflow. Right shifts lose low bits, so indices 0 to
        // 3 in the third place all add nothing, and equal hashes do not prove equal values.
        const uint32_t hash = static_cast<uint32_t>(m_BoneIndex0) ^ (static_cast<uint32_t>(m_BoneIndex1) << 2) ^ static_cast<uint32_t>(m_BoneIndex2 >> 2) ^
            static_cast<uint32_t>(m_BoneIndex3 >> 1) ^ (static_cast<uint32_t>(FloatHash(m_Weight0)) << 5) ^ (static_cast<uint32_t>(FloatHash(m_Weight1)) << 4) ^
            static_cast<uint32_t>(FloatHash(m_Weight2) >> 4) ^ static_cast<uint32_t>(FloatHash(m_Weight3) >> 3);
        return static_cast<int32_t>(hash);
    }

    bool BoneWeight::Equals(TarmicObject* other)
    {
        // Must come before the unboxing, because the pointer it yields is read as a BoneWeight.
        // Only that exact class passes.
        if (other == nullptr || other->m_Class != Class())
            return false;
        const BoneWeight* value = static_cast<const BoneWeight*>(Tarmic::ObjectUnbox(other));
        // Comparing the indices first avoids boxing a Vector4 when they already differ.
        if (m_BoneIndex0 != value->m_BoneIndex0 || m_BoneIndex1 != value->m_BoneIndex1 || m_BoneIndex2 != value->m_BoneIndex2 || m_BoneIndex3 != value->m_BoneIndex3)
            return false;
        Vector4 theirs = Vector4::Make(value->m_Weight0, value->m_Weight1, value->m_Weight2, value->m_Weight3);
        // Vector4's Equals takes an object, so the other weights are boxed from a local whose
        // address can be passed. OpEquality uses Vector4's == instead, so any difference between
        // those two comparisons shows up here as well.
        return Vector4::Make(m_Weight0, m_Weight1, m_Weight2, m_Weight3).Equals(Tarmic::ValueBox(Vector4::Class(), &theirs));
    }

    bool BoneWeight::OpEquality(BoneWeight a, BoneWeight b)
    {
        // Compared place by place: bones 1, 2, 0, 0 and 2, 1, 0, 0 are unequal even if their
        // weights are swapped to match.
        if (a.m_BoneIndex0 != b.m_BoneIndex0 || a.m_BoneIndex1 != b.m_BoneIndex1 || a.m_BoneIndex2 != b.m_BoneIndex2 || a.m_BoneIndex3 != b.m_BoneIndex3)
            return false;
        return Vector4::Make(a.m_Weight0, a.m_Weight1, a.m_Weight2, a.m_Weight3) == Vector4::Make(b.m_Weight0, b.m_Weight1, b.m_Weight2, b.m_Weight3);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Mesh)
TARMIC_DEFINE_TABLE(OrvixEngine::BoneWeight)
