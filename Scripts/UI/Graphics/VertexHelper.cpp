/*
 * Gathers a graphic's geometry in seven lists, six with one entry per vertex and one of triangle
 * indices, and passes it on to a mesh or a flat vertex stream. A helper borrows its lists from
 * shared pools when it is made, is filled vertex by vertex or from whole streams, and can have its
 * vertices read and rewritten in place. The six vertex lists have to stay equally long, since a
 * single index reads them all. Release gives the lists back and nulls the fields, after which the
 * public instance methods raise through CheckUsable.
 */
#include "Scripts/UI/Graphics/VertexHelper.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/UI/Core/ListPool.h"

namespace OrvixEngine::UI
{
    namespace
    {
        template<class T>
        void AppendArray(System::Collections::Generic::List<T>* list, Tarmic::Array<T>* values)
        {
            // A null array adds nothing, just like an empty one.
            if (values == nullptr)
                return;
            for (uint32_t i = 0; i < values->m_Length; ++i)
                list->Add((*values)[i]);
        }
    }

    // The caller owns the result and has to call Release, or the seven lists do not return to
    // their pools.
    VertexHelper* VertexHelper::New()
    {
        VertexHelper* helper = static_cast<VertexHelper*>(Tarmic::ObjectNew(Class()));
        helper->m_Positions = ListPool<Vector3>::Get();
        helper->m_Colors = ListPool<Color32>::Get();
        helper->m_Uv0S = ListPool<Vector2>::Get();
        helper->m_Uv1S = ListPool<Vector2>::Get();
        helper->m_Normals = ListPool<Vector3>::Get();
        helper->m_Tangents = ListPool<Vector4>::Get();
        helper->m_Indices = ListPool<int32_t>::Get();
        return helper;
    }

    VertexHelper* VertexHelper::FromMesh(Mesh* mesh)
    {
        // Tested before New, so a null mesh raises without any list having been taken from the
        // pools.
        if (mesh == nullptr)
            Tarmic::RaiseNullReference();
        VertexHelper* helper = New();
        AppendArray(helper->m_Positions, mesh->get_vertices());
        AppendArray(helper->m_Colors, mesh->get_colors32());
        AppendArray(helper->m_Uv0S, mesh->get_uv());
        AppendArray(helper->m_Uv1S, mesh->get_uv2());
        AppendArray(helper->m_Normals, mesh->get_normals());
        AppendArray(helper->m_Tangents, mesh->get_tangents());
        AppendArray(helper->m_Indices, mesh->GetIndices(0));
        return helper;
    }

    void VertexHelper::CheckUsable()
    {
        // One field stands for all seven, because New sets them together and Release nulls them
        // together.
        if (m_Positions == nullptr)
            Tarmic::RaiseNullReference();
    }

    void VertexHelper::Clear()
    {
        CheckUsable();
        // The lists are emptied but stay with the helper, so it can be filled again at once.
        m_Positions->Clear();
        m_Colors->Clear();
        m_Uv0S->Clear();
        m_Uv1S->Clear();
        m_Normals->Clear();
        m_Tangents->Clear();
        m_Indices->Clear();
    }

    int32_t VertexHelper::VertexCount()
    {
        CheckUsable();
        return m_Positions->get_Count();
    }

    int32_t VertexHelper::IndexCount()
    {
        CheckUsable();
        // Counts indices, not triangles: one quad gives 6.
        return m_Indices->get_Count();
    }

    void VertexHelper::GetVertex(UIVertex& vertex, int32_t i)
    {
        CheckUsable();
        // Valid positions run from 0 to VertexCount() - 1; the list raises outside that range.
        vertex.position = m_Positions->get_Item(i);
        vertex.color = m_Colors->get_Item(i);
        vertex.uv0 = m_Uv0S->get_Item(i);
        vertex.uv1 = m_Uv1S->get_Item(i);
        vertex.normal = m_Normals->get_Item(i);
        vertex.tangent = m_Tangents->get_Item(i);
    }

    // Overwrites an existing vertex in all six lists; it cannot append one.
    void VertexHelper::SetVertex(UIVertex vertex, int32_t i)
    {
        CheckUsable();
        m_Positions->set_Item(i, vertex.position);
        m_Colors->set_Item(i, vertex.color);
        m_Uv0S->set_Item(i, vertex.uv0);
        m_Uv1S->set_Item(i, vertex.uv1);
        m_Normals->set_Item(i, vertex.normal);
        m_Tangents->set_Item(i, vertex.tangent);
    }

    void VertexHelper::WriteToMesh(Mesh* mesh)
    {
        CheckUsable();
        if (mesh == nullptr)
            Tarmic::RaiseNullReference();
        mesh->Clear();
        // 64999 vertices pass and 65000 raise.
        if (m_Positions->get_Count() >= kVertexLimit)
            Tarmic::RaiseArgument("Mesh can not have more than 65000 vertices");
        // Positions go first because they set the mesh's vertex count, which the other channels
        // must match and the triangles index into. The bounds come last, as they are computed from
        // the positions.
        mesh->SetVertices(m_Positions);
        mesh->SetColors(m_Colors);
        mesh->SetUVs(0, m_Uv0S);
        mesh->SetUVs(1, m_Uv1S);
        mesh->SetNormals(m_Normals);
        mesh->SetTangents(m_Tangents);
        mesh->SetTriangles(m_Indices, 0);
        mesh->RecalculateBounds();
    }

    void VertexHelper::Release()
    {
        CheckUsable();
        ListPool<Vector3>::Release(m_Positions);
        ListPool<Color32>::Release(m_Colors);
        ListPool<Vector2>::Release(m_Uv0S);
        ListPool<Vector2>::Release(m_Uv1S);
        ListPool<Vector3>::Release(m_Normals);
        ListPool<Vector4>::Release(m_Tangents);
        ListPool<int32_t>::Release(m_Indices);
        // A pooled list can be handed to another helper next, so a pointer kept here would let two
        // helpers write to the same list. The nulls also are what CheckUsable detects.
        m_Positions = nullptr;
        m_Colors = nullptr;
        m_Uv0S = nullptr;
        m_Uv1S = nullptr;
        m_Normals = nullptr;
        m_Tangents = nullptr;
        m_Indices = nullptr;
    }

    void VertexHelper::AddVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
    {
        // The other AddVertex forms end here, so a vertex always extends all six lists together.
        CheckUsable();
        m_Positions->Add(position);
        m_Colors->Add(color);
        m_Uv0S->Add(uv0);
        m_Uv1S->Add(uv1);
        m_Normals->Add(normal);
        m_Tangents->Add(tangent);
    }

    void VertexHelper::AddVertex(Vector3 position, Color32 color, Vector2 uv0)
    {
        // The second UV is zero, the normal faces negative z and the tangent runs along positive
        // x.
        AddVertex(position, color, uv0, Vector2::get_zero(), DefaultNormal(), DefaultTangent());
    }

    void VertexHelper::AddVertex(UIVertex vertex)
    {
        AddVertex(vertex.position, vertex.color, vertex.uv0, vertex.uv1, vertex.normal, vertex.tangent);
    }

    void VertexHelper::AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2)
    {
        CheckUsable();
        m_Indices->Add(idx0);
        m_Indices->Add(idx1);
        m_Indices->Add(idx2);
    }

    void VertexHelper::AddQuad(Tarmic::Array<UIVertex>* verts)
    {
        // Read before the vertices are added, so the indices start at the quad's own first vertex:
        // with 8 vertices present the triangles are (8, 9, 10) and (10, 11, 8).
        const int32_t start = VertexCount();
        if (verts == nullptr)
            Tarmic::RaiseNullReference();
        // Exactly four entries are read; further ones in a longer array are ignored.
        for (uint32_t i = 0; i < 4; ++i)
            AddVertex((*verts)[i]);
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }

    void VertexHelper::AddVertexStream(List<UIVertex>* verts, List<int32_t>* indices)
    {
        CheckUsable();
        if (verts != nullptr)
        {
            // The split also counts out an index list, which this form does not keep.
            List<int32_t>* unused = ListPool<int32_t>::Get();
            CanvasRenderer::SplitUIVertexStreams(verts, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents, unused);
            ListPool<int32_t>::Release(unused);
        }
        // The indices are added without an offset, so they have to count from the start of the
        // vertex lists as they now stand.
        if (indices != nullptr)
            for (int32_t i = 0; i < indices->get_Count(); ++i)
                m_Indices->Add(indices->get_Item(i));
    }

    void VertexHelper::AddTriangleStream(List<UIVertex>* verts)
    {
        CheckUsable();
        if (verts == nullptr)
            return;
        // Unlike in AddVertexStream, the split writes its index list straight into m_Indices.
        CanvasRenderer::SplitUIVertexStreams(verts, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents, m_Indices);
    }

    void VertexHelper::GetVertexStream(List<UIVertex>* stream)
    {
        CheckUsable();
        if (stream == nullptr)
            return;
        // A quad with 4 vertices and 6 indices becomes 6 stream entries, the two shared corners
        // appearing twice.
        CanvasRenderer::CreateUIVertexStream(stream, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents, m_Indices);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::VertexHelper)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::IMeshModifier)
