// Components beside a graphic that rewrite its freshly built geometry: a shadow copy, a four-way
// outline, and the position written into the second texture channel.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/Graphics/Graphic.h"
#include "Scripts/UI/Graphics/VertexHelper.h"

namespace OrvixEngine::UI
{
    struct BaseMeshEffect : UIComponent
    {
        TARMIC_CLASS(BaseMeshEffect, UIComponent, "OrvixEngine.UI", "BaseMeshEffect", Tarmic::kTypeAbstract)
        TARMIC_IMPLEMENTS(IMeshModifier)
        TARMIC_FIELD(Graphic*, m_Graphic, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_graphic)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(OnDidApplyAnimationProperties, Tarmic::kOverride)
        TARMIC_METHOD_OVERLOAD(ModifyMesh, Tarmic::kVirtual, void (BaseMeshEffect::*)(Mesh*))
        TARMIC_ABSTRACT_METHOD(ModifyMesh, void(VertexHelper*))

        // Looked up again while the cached one is gone.
        Graphic* get_graphic();
        void OnEnable() { MarkGraphic(); }
        void OnDisable() { MarkGraphic(); }
        void OnDidApplyAnimationProperties() { MarkGraphic(); }
        // Through a builder made from the mesh, released even when the modification raises.
        void ModifyMesh(Mesh* mesh);

    protected:
        void MarkGraphic();
    };

    struct Shadow : BaseMeshEffect
    {
        using VertexList = System::Collections::Generic::List<UIVertex>;

        static constexpr float kMaxOffset = 600.0f;

        TARMIC_CLASS(Shadow, BaseMeshEffect, "OrvixEngine.UI", "Shadow")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &Shadow::ComponentMenu)
        TARMIC_FIELD(Color, m_EffectColor, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Vector2, m_EffectDistance, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_UseGraphicAlpha, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_shadowColor)
        TARMIC_METHOD(set_shadowColor)
        TARMIC_METHOD(get_shadowOffset)
        TARMIC_METHOD(set_shadowOffset)
        TARMIC_METHOD(get_multiplyGraphicAlpha)
        TARMIC_METHOD(set_multiplyGraphicAlpha)
        TARMIC_METHOD(ApplyShadowCopy)
        TARMIC_METHOD(ApplyShadow)
        TARMIC_METHOD_OVERLOAD(ModifyMesh, Tarmic::kVirtual, void (Shadow::*)(VertexHelper*))

        void Construct();
        Color get_shadowColor() { return m_EffectColor; }
        void set_shadowColor(Color value);
        Vector2 get_shadowOffset() { return m_EffectDistance; }
        // Each component kept within ±600.
        void set_shadowOffset(Vector2 value);
        bool get_multiplyGraphicAlpha() { return m_UseGraphicAlpha; }
        void set_multiplyGraphicAlpha(bool value);
        // The shifted copies take the range's places, the sources move to the end.
        void ApplyShadowCopy(VertexList* verts, Color32 color, int32_t start, int32_t end, float x, float y);
        void ApplyShadow(VertexList* verts, Color32 color, int32_t start, int32_t end, float x, float y);
        void ModifyMesh(VertexHelper* builder);

        static void ComponentMenu(TarmicObject* attribute);
    };

    struct Outline : Shadow
    {
        TARMIC_CLASS(Outline, Shadow, "OrvixEngine.UI", "Outline")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &Outline::ComponentMenu)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD_OVERLOAD(ModifyMesh, Tarmic::kOverride, void (Outline::*)(VertexHelper*))

        void Construct() { Shadow::Construct(); }

        // Four copies, offset to the four diagonals, before the sources.
        void ModifyMesh(VertexHelper* builder);

        static void ComponentMenu(TarmicObject* attribute);
    };

    struct PositionAsUV1 : BaseMeshEffect
    {
        TARMIC_CLASS(PositionAsUV1, BaseMeshEffect, "OrvixEngine.UI", "PositionAsUV1")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &PositionAsUV1::ComponentMenu)
        TARMIC_METHOD_OVERLOAD(ModifyMesh, Tarmic::kVirtual, void (PositionAsUV1::*)(VertexHelper*))

        // Whether the component is enabled or not: the graphic applies it while it exists.
        void ModifyMesh(VertexHelper* builder);

        static void ComponentMenu(TarmicObject* attribute);
    };

    // The older vertex-list effects' base; nothing uses it.
    struct BaseVertexEffect : UIComponent
    {
        TARMIC_CLASS(BaseVertexEffect, UIComponent, "OrvixEngine.UI", "BaseVertexEffect", Tarmic::kTypeAbstract)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &BaseVertexEffect::Obsolete)

        static void Obsolete(TarmicObject* attribute);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::BaseMeshEffect)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Shadow)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Outline)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::PositionAsUV1)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::BaseVertexEffect)
