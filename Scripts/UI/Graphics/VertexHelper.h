// The mesh builder a graphic fills each time its vertices are dirty: one pooled list per vertex
// attribute and one of triangle indices, written into a mesh for the canvas renderer. Modifiers
// on the graphic's object change the content in between.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine::UI
{
    struct VertexHelper : TarmicObject
    {
        template<class T>
        using List = System::Collections::Generic::List<T>;

        // A mesh holds at most this many vertices less one.
        static constexpr int32_t kVertexLimit = 65000;

        TARMIC_CLASS(VertexHelper, TarmicObject, "OrvixEngine.UI", "VertexHelper", Tarmic::kTypeSealed)
        TARMIC_FIELD(List<Vector3>*, m_Positions, Tarmic::kFieldPrivate)
        TARMIC_FIELD(List<Color32>*, m_Colors, Tarmic::kFieldPrivate)
        TARMIC_FIELD(List<Vector2>*, m_Uv0S, Tarmic::kFieldPrivate)
        TARMIC_FIELD(List<Vector2>*, m_Uv1S, Tarmic::kFieldPrivate)
        TARMIC_FIELD(List<Vector3>*, m_Normals, Tarmic::kFieldPrivate)
        TARMIC_FIELD(List<Vector4>*, m_Tangents, Tarmic::kFieldPrivate)
        TARMIC_FIELD(List<int32_t>*, m_Indices, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Clear)
        TARMIC_METHOD(VertexCount)
        TARMIC_METHOD(IndexCount)
        TARMIC_METHOD(GetVertex)
        TARMIC_METHOD(SetVertex)
        TARMIC_METHOD(WriteToMesh)
        TARMIC_METHOD(Release)
        TARMIC_METHOD_OVERLOAD(AddVertex, Tarmic::kMethodPublic, void (VertexHelper::*)(Vector3, Color32, Vector2, Vector2, Vector3, Vector4))
        TARMIC_METHOD_OVERLOAD(AddVertex, Tarmic::kMethodPublic, void (VertexHelper::*)(Vector3, Color32, Vector2))
        TARMIC_METHOD_OVERLOAD(AddVertex, Tarmic::kMethodPublic, void (VertexHelper::*)(UIVertex))
        TARMIC_METHOD(AddTriangle)
        TARMIC_METHOD(AddQuad)
        TARMIC_METHOD(AddVertexStream)
        TARMIC_METHOD(AddTriangleStream)
        TARMIC_METHOD(GetVertexStream)

        static Vector3 DefaultNormal() { return Vector3::Make(0.0f, 0.0f, -1.0f); }
        static Vector4 DefaultTangent() { return Vector4::Make(1.0f, 0.0f, 0.0f, -1.0f); }

        // Seven lists from their pools.
        static VertexHelper* New();
        // As New, then the mesh's vertices, colours, both texture channels, normals, tangents and the
        // indices of its first sub-mesh.
        static VertexHelper* FromMesh(Mesh* mesh);

        void Clear();
        int32_t VertexCount();
        int32_t IndexCount();
        void GetVertex(UIVertex& vertex, int32_t i);
        void SetVertex(UIVertex vertex, int32_t i);
        // Clears the mesh, then fills it; from kVertexLimit vertices on it raises and the mesh stays
        // empty.
        void WriteToMesh(Mesh* mesh);
        // The lists go back to their pools; the builder is unusable afterwards.
        void Release();

        void AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
        void AddVertex(Vector3 position, Color32 color, Vector2 uv0);
        void AddVertex(UIVertex vertex);
        void AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2);
        // Four vertices around the quad, triangles (0, 1, 2) and (2, 3, 0); a shorter array raises
        // at the missing vertex, after the ones before it were added.
        void AddQuad(Tarmic::Array<UIVertex>* verts);
        // The vertices replace the content (when given); the indices are appended (when given).
        void AddVertexStream(List<UIVertex>* verts, List<int32_t>* indices);
        // The vertices replace the content, read as consecutive triangles.
        void AddTriangleStream(List<UIVertex>* verts);
        // One vertex per index: the content as a flat triangle list.
        void GetVertexStream(List<UIVertex>* stream);

    private:
        void CheckUsable();
    };

    // What changes a graphic's geometry between its build and its mesh.
    struct IMeshModifier : TarmicObject
    {
        TARMIC_INTERFACE(IMeshModifier, "OrvixEngine.UI", "IMeshModifier")
        TARMIC_ABSTRACT_METHOD(ModifyMesh, void(Mesh*))
        TARMIC_ABSTRACT_METHOD(ModifyMesh, void(VertexHelper*))
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::VertexHelper)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::IMeshModifier)
