// The effects grow their pooled vertex lists to the final size before copying into them.
#include "Scripts/UI/Graphics/MeshEffects.h"

#include <algorithm>

#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/UI/Core/ListPool.h"
#include "Scripts/UI/Core/PropertySetters.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Builds the vertex changes that effect components make to a graphic's mesh before it is
        // drawn. Setters and enable or disable events only mark the graphic's vertices dirty; the
        // geometry changes later, when ModifyMesh runs with a vertex builder. Shadow and outline
        // read the builder out as a flat triangle stream in a pooled list, put tinted copies ahead
        // of the untouched sources, and load the list back. The UV1 effect instead edits the
        // builder's vertices in place.
        void EnsureCapacity(Shadow::VertexList* verts, int32_t capacity)
        {
            if (verts->get_Capacity() < capacity)
                verts->set_Capacity(capacity);
        }
    }

    // Can still return null when the object has no graphic, so callers test the result.
    Graphic* BaseMeshEffect::get_graphic()
    {
        if (!Object::OpImplicit(m_Graphic))
            m_Graphic = GetComponent<Graphic>();
        return m_Graphic;
    }

    void BaseMeshEffect::MarkGraphic()
    {
        Graphic* graphic = get_graphic();
        if (Object::OpImplicit(graphic))
            Graphic::CallMarkVerticesDirty(graphic);
    }

    // The mesh is written back only if the modification succeeds; a failure leaves it as it was
    // and is raised again after the builder is released.
    void BaseMeshEffect::ModifyMesh(Mesh* mesh)
    {
        VertexHelper* builder = VertexHelper::FromMesh(mesh);
        static const TarmicMethod* const s_Modify = [] {
            // ModifyMesh is overloaded, so the interface method is picked by its signature, not
            // its name. The search runs once and its result is kept for later calls.
            for (const TarmicMethod* method : IMeshModifier::Class()->m_Methods)
                if (method->m_Signature == &Tarmic::g_SignatureTag<void(VertexHelper*)>)
                    return method;
            Tarmic::RaiseMissingMethod("ModifyMesh");
        }();
        TarmicObject* failure = Tarmic::CatchAtBoundary([&] {
            CallUIVirtual<void, VertexHelper*>(this, s_Modify, builder);
            builder->WriteToMesh(mesh);
        });
        builder->Release();
        if (failure != nullptr)
            Tarmic::Raise(failure);
    }

    void Shadow::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "UI/Effects/Shadow"); }
    void Outline::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "UI/Effects/Outline"); }
    void PositionAsUV1::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "UI/Effects/Position As UV1"); }

    void BaseVertexEffect::Obsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message = Tarmic::StringNewUTF8("Use BaseMeshEffect instead");
    }

    void Shadow::Construct()
    {
        m_EffectColor = Color::Make(0.0f, 0.0f, 0.0f, 0.5f);
        m_EffectDistance = Vector2::Make(1.0f, -1.0f);
        m_UseGraphicAlpha = true;
    }

    void Shadow::set_shadowColor(Color value)
    {
        m_EffectColor = value;
        MarkGraphic();
    }

    void Shadow::set_shadowOffset(Vector2 value)
    {
        const Vector2 limited = Vector2::Make(std::clamp(value.x, -kMaxOffset, kMaxOffset), std::clamp(value.y, -kMaxOffset, kMaxOffset));
        const float dx = limited.x - m_EffectDistance.x;
        const float dy = limited.y - m_EffectDistance.y;
        // Compares squared lengths, so moves shorter than about 0.00001 cause no rebuild. The test
        // uses the clamped value: with x already at 600, a request for 900 changes nothing.
        if (dx * dx + dy * dy < 9.99999944e-11f)
            return;
        m_EffectDistance = limited;
        MarkGraphic();
    }

    void Shadow::set_multiplyGraphicAlpha(bool value)
    {
        m_UseGraphicAlpha = value;
        MarkGraphic();
    }

    // Needs start and end to lie within the list. The end is fixed before the loop, so the sources
    // appended during it are not visited again.
    void Shadow::ApplyShadowCopy(VertexList* verts, Color32 color, int32_t start, int32_t end, float x, float y)
    {
        EnsureCapacity(verts, verts->get_Count() * 2);
        for (int32_t i = start; i < end; ++i)
        {
            UIVertex v = verts->get_Item(i);
            // The unshifted vertex must be appended before the edits below, as it is the source
            // that draws over the copy.
            verts->Add(v);
            v.position.x += x;
            v.position.y += y;
            const uint8_t sourceAlpha = v.color.a;
            v.color = color;
            if (m_UseGraphicAlpha)
                v.color.a = static_cast<uint8_t>(static_cast<int32_t>(color.a) * static_cast<int32_t>(sourceAlpha) / 255);
            verts->set_Item(i, v);
        }
    }

    void Shadow::ApplyShadow(VertexList* verts, Color32 color, int32_t start, int32_t end, float x, float y)
    {
        EnsureCapacity(verts, verts->get_Count() * 2);
        ApplyShadowCopy(verts, color, start, end, x, y);
    }

    void Shadow::ModifyMesh(VertexHelper* builder)
    {
        if (!IsComponentActive(this))
            return;
        VertexList* verts = ListPool<UIVertex>::Get();
        builder->GetVertexStream(verts);
        ApplyShadow(verts, Color32::FromColor(m_EffectColor), 0, verts->get_Count(), m_EffectDistance.x, m_EffectDistance.y);
        // Without this the original vertices would remain next to the stream, which already
        // contains them.
        builder->Clear();
        builder->AddTriangleStream(verts);
        ListPool<UIVertex>::Release(verts);
    }

    void Outline::ModifyMesh(VertexHelper* builder)
    {
        if (!IsComponentActive(this))
            return;
        VertexList* verts = ListPool<UIVertex>::Get();
        builder->GetVertexStream(verts);
        const int32_t n = verts->get_Count();
        EnsureCapacity(verts, n * 5);
        const Color32 color = Color32::FromColor(get_shadowColor());
        const Vector2 d = get_shadowOffset();
        // Each pass leaves the sources in the next block of n, where the following pass picks them
        // up. With n = 6, copies fill 0 to 5 and sources move to 6 to 11, then to 12 to 17, ending
        // at 24 to 29. Every copy is thus made from unshifted, untinted vertices.
        ApplyShadowCopy(verts, color, 0, n, d.x, d.y);
        ApplyShadowCopy(verts, color, n, n * 2, d.x, -d.y);
        ApplyShadowCopy(verts, color, n * 2, n * 3, -d.x, d.y);
        ApplyShadowCopy(verts, color, n * 3, n * 4, -d.x, -d.y);
        builder->Clear();
        builder->AddTriangleStream(verts);
        ListPool<UIVertex>::Release(verts);
    }

    void PositionAsUV1::ModifyMesh(VertexHelper* builder)
    {
        UIVertex vertex = {};
        for (int32_t i = 0; i < builder->VertexCount(); ++i)
        {
            // Reading the whole vertex first lets the write below keep its other channels.
            builder->GetVertex(vertex, i);
            vertex.uv1 = Vector2::Make(vertex.position.x, vertex.position.y);
            builder->SetVertex(vertex, i);
        }
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::BaseMeshEffect)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::Shadow)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::Outline)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::PositionAsUV1)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::BaseVertexEffect)
