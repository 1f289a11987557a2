// OrvixEngine.Mesh and the BoneWeight value type: meshes built and read by scripts from lists and
// arrays. The mesh's checks and messages are the engine's.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // Gives scripts a mesh object bound to a native mesh, plus the value type that ties a vertex
    // to its bones. Vertex data goes in through lists and comes back as arrays, one stream per
    // pair of methods, while index data is kept per submesh. Clear is overloaded, with the short
    // form delegating to the full one. BoneWeight stands apart from Mesh: it holds plain fields
    // behind accessors and offers two kinds of equality, an exact one for boxed comparison and
    // hashing and a tolerant one for the operators.
    struct Mesh : Object
    {
        // Clear has two overloads, so its name alone does not select a function. Each of its
        // entries therefore spells out the member-pointer type, and another method that gains an
        // overload needs the same form.
        TARMIC_CLASS(Mesh, Object, "OrvixEngine", "Mesh", Tarmic::kTypeSealed)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD_OVERLOAD(Clear, Tarmic::kMethodPublic, void (Mesh::*)())
        TARMIC_METHOD_OVERLOAD(Clear, Tarmic::kMethodPublic, void (Mesh::*)(bool))
        TARMIC_METHOD(get_vertices)
        TARMIC_METHOD(SetVertices)
        TARMIC_METHOD(get_normals)
        TARMIC_METHOD(SetNormals)
        TARMIC_METHOD(get_tangents)
        TARMIC_METHOD(SetTangents)
        TARMIC_METHOD(get_uv)
        TARMIC_METHOD(get_uv2)
        TARMIC_METHOD(SetUVs)
        TARMIC_METHOD(get_colors32)
        TARMIC_METHOD(SetColors)
        TARMIC_METHOD(RecalculateBounds)
        TARMIC_METHOD(SetTriangles)
        TARMIC_METHOD(GetIndices)

        // new Mesh(): the root object constructor, then the native mesh bound to it.
        static Mesh* New();
        void Construct();

        // The form without arguments keeps the vertex layout, since it passes true; a caller that
        // wants otherwise has to pass false to the other overload.
        void Clear() { Clear(true); }
        void Clear(bool keepVertexLayout);
        Tarmic::Array<Vector3>* get_vertices();
        void SetVertices(System::Collections::Generic::List<Vector3>* inVertices);
        Tarmic::Array<Vector3>* get_normals();
        void SetNormals(System::Collections::Generic::List<Vector3>* inNormals);
        Tarmic::Array<Vector4>* get_tangents();
        void SetTangents(System::Collections::Generic::List<Vector4>* inTangents);
        Tarmic::Array<Vector2>* get_uv();
        Tarmic::Array<Vector2>* get_uv2();
        // The channel is chosen by number here, whereas reading goes through a separate getter for
        // each channel. The channel comes before the list, the reverse of SetTriangles, where the
        // list comes first.
        void SetUVs(int32_t channel, System::Collections::Generic::List<Vector2>* uvs);
        Tarmic::Array<Color32>* get_colors32();
        void SetColors(System::Collections::Generic::List<Color32>* inColors);
        void RecalculateBounds();
        void SetTriangles(System::Collections::Generic::List<int32_t>* triangles, int32_t submesh);
        // Takes the same submesh number as SetTriangles, so indices are read back one submesh at a
        // time.
        Tarmic::Array<int32_t>* GetIndices(int32_t submesh);
    };

    // Four weights, then the four bone indices they belong to.
    struct BoneWeight
    {
        // Eight 4-byte fields make 32 bytes, with the weights at bytes 0 to 15 and the indices
        // from byte 16. Reordering the fields changes that layout.
        TARMIC_STRUCT(BoneWeight, "OrvixEngine", "BoneWeight")
        TARMIC_FIELD(float, m_Weight0, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Weight1, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Weight2, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Weight3, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_BoneIndex0, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_BoneIndex1, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_BoneIndex2, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_BoneIndex3, Tarmic::kFieldPrivate)
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(Equals, Tarmic::kOverride)
        TARMIC_METHOD_NAMED("op_Equality", OpEquality)
        TARMIC_METHOD_NAMED("op_Inequality", OpInequality)

        float get_weight0() const { return m_Weight0; }
        // Each setter writes its own field and nothing else: storing 0.7 here leaves the other
        // three weights as they were, with no clamping or rescaling. A caller that needs the
        // weights to add up to one must see to it. Weight 0 belongs to bone index 0, and so on up
        // to 3.
        void set_weight0(float value) { m_Weight0 = value; }
        float get_weight1() const { return m_Weight1; }
        void set_weight1(float value) { m_Weight1 = value; }
        float get_weight2() const { return m_Weight2; }
        void set_weight2(float value) { m_Weight2 = value; }
        float get_weight3() const { return m_Weight3; }
        void set_weight3(float value) { m_Weight3 = value; }
        int32_t get_boneIndex0() const { return m_BoneIndex0; }
        void set_boneIndex0(int32_t value) { m_BoneIndex0 = value; }
        int32_t get_boneIndex1() const { return m_BoneIndex1; }
        void set_boneIndex1(int32_t value) { m_BoneIndex1 = value; }
        int32_t get_boneIndex2() const { return m_BoneIndex2; }
        void set_boneIndex2(int32_t value) { m_BoneIndex2 = value; }
        int32_t get_boneIndex3() const { return m_BoneIndex3; }
        void set_boneIndex3(int32_t value) { m_BoneIndex3 = value; }

        // Has to agree with Equals, not with OpEquality: two values that are equal only within the
        // tolerance may hash differently.
        int32_t GetHashCode();
        // Exact: the bone indices equal and the weights equal as a boxed Vector4 compares them.
        bool Equals(TarmicObject* other);
        // Approximate: the bone indices equal and the weights within the vector == tolerance.
        static bool OpEquality(BoneWeight a, BoneWeight b);
        // The exact negation of OpEquality, so it shares the tolerance: weights that differ by
        // less than it do not count as unequal.
        static bool OpInequality(BoneWeight a, BoneWeight b) { return !OpEquality(a, b); }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Mesh)
TARMIC_EXTERN_TABLE(OrvixEngine::BoneWeight)
