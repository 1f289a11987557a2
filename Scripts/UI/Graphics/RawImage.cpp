// The raw image's texture choice, native size and rectangle.
#include "Scripts/UI/Graphics/RawImage.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/UI/Core/PropertySetters.h"

namespace OrvixEngine::UI
{
    void RawImage::ComponentMenu(TarmicObject* attribute)
    {
        SetComponentMenuPath(attribute, "UI/Raw Image");
    }

    void RawImage::FormerTexture(TarmicObject* attribute)
    {
        // Data saved under the key m_Tex still loads into m_Texture; without this name such data
        // would lose its texture reference.
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8("m_Tex");
    }

    void RawImage::Construct()
    {
        m_UVRect = Rect::Make(0.0f, 0.0f, 1.0f, 1.0f);
        ClippableGraphic::Construct();
        // Set after the base constructor, so nothing that constructor stores in the flag can
        // replace the false.
        set_useLegacyMeshBuild(false);
    }

    Texture* RawImage::get_mainTexture()
    {
        if (Object::OpImplicit(m_Texture))
            return m_Texture;
        Material* material = CallMaterial(this);
        if (Object::OpImplicit(material))
        {
            Texture* texture = material->get_mainTexture();
            if (Object::OpImplicit(texture))
                return texture;
        }
        return get_sharedWhiteTexture();
    }

    void RawImage::set_texture(Texture* value)
    {
        // Setting the same texture again costs no rebuild.
        if (Object::CompareBaseObjects(m_Texture, value))
            return;
        m_Texture = value;
        CallMarkVerticesDirty(this);
        CallMarkMaterialDirty(this);
    }

    void RawImage::set_uvRect(Rect value)
    {
        // The four parts are compared exactly, so the smallest change counts. The material is not
        // marked, because the rectangle affects just the UV coordinates made in OnPopulateMesh.
        if (m_UVRect.get_x() == value.get_x() && m_UVRect.get_y() == value.get_y() && m_UVRect.get_width() == value.get_width() &&
            m_UVRect.get_height() == value.get_height())
            return;
        m_UVRect = value;
        CallMarkVerticesDirty(this);
    }

    void RawImage::SizeToNative()
    {
        // This measures the texture that is drawn, so a fallback from the material counts too, not
        // just m_Texture.
        Texture* texture = CallMainTexture(this);
        if (!Object::OpImplicit(texture))
            return;
        // A texture 256 pixels wide with a UV width of 0.5 gives 128; a UV width of 2 gives 512.
        const int32_t width = Mathf::RoundToInt(static_cast<float>(texture->get_width()) * m_UVRect.get_width());
        const int32_t height = Mathf::RoundToInt(static_cast<float>(texture->get_height()) * m_UVRect.get_height());
        RectTransform* rect = get_rectTransform();
        // With both anchors at one point the size delta is the absolute size; with stretched
        // anchors it would be added to the parent's span.
        rect->SetAnchorMax(rect->GetAnchorMin());
        rect->SetSizeDelta(Vector2::Make(static_cast<float>(width), static_cast<float>(height)));
    }

    void RawImage::OnPopulateMesh(VertexHelper* builder)
    {
        Texture* texture = CallMainTexture(this);
        // Cleared before the texture test, so a missing texture leaves an empty mesh instead of
        // the previous content.
        builder->Clear();
        if (!Object::OpImplicit(texture))
            return;
        const Rect r = GetPixelSnappedRect();
        const Color32 color = VertexColor();
        const float uLeft = m_UVRect.get_x();
        const float vBottom = m_UVRect.get_y();
        // The far edge is start plus size: x 0.25 with width 0.5 runs from 0.25 to 0.75.
        const float uRight = m_UVRect.get_xMax();
        const float vTop = m_UVRect.get_yMax();
        // The corners go bottom left, top left, top right, bottom right; the fixed indices below
        // rely on this order and on the earlier Clear.
        builder->AddVertex(Vector3::Make(r.get_xMin(), r.get_yMin()), color, Vector2::Make(uLeft, vBottom));
        builder->AddVertex(Vector3::Make(r.get_xMin(), r.get_yMax()), color, Vector2::Make(uLeft, vTop));
        builder->AddVertex(Vector3::Make(r.get_xMax(), r.get_yMax()), color, Vector2::Make(uRight, vTop));
        builder->AddVertex(Vector3::Make(r.get_xMax(), r.get_yMin()), color, Vector2::Make(uRight, vBottom));
        builder->AddTriangle(0, 1, 2);
        builder->AddTriangle(2, 3, 0);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::RawImage)
