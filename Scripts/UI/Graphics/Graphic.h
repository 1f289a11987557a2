// The base of every drawable UI element: its colour, material and raycast-target setting, the three
// dirty markings that queue it in the rebuild registry, the mesh it rebuilds in the graphic pass
// through the one shared mesh builder and work mesh, its registration with its canvas, the hit test
// through the raycast filters above it, and the cross-fades of its canvas renderer's colour.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/Core/CanvasElement.h"
#include "Scripts/UI/Core/TweenRunner.h"
#include "Scripts/UI/Core/Tweens.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/Graphics/VertexHelper.h"

namespace OrvixEngine::UI
{
    // What replaces the material a graphic draws with (masks, clippers).
    struct MaterialModifier : TarmicObject
    {
        TARMIC_INTERFACE(MaterialModifier, "OrvixEngine.UI", "MaterialModifier")
        TARMIC_ABSTRACT_METHOD(GetModifiedMaterial, Material*(Material*))

        static Material* CallGetModifiedMaterial(MaterialModifier* modifier, Material* baseMaterial);
    };

    struct Graphic : UIComponent
    {
        using Runner = TweenRunner<ColorTweenValue>;
        using Listener = Events::EventAction;

        // The hide flags of the objects the UI makes for itself: never saved, never shown.
        static constexpr int32_t kInternalHideFlags = 61;
        static constexpr const char* kWorkMeshName = "Shared UI Work Mesh";

        TARMIC_CLASS(Graphic, UIComponent, "OrvixEngine.UI", "Graphic", Tarmic::kTypeAbstract)
        TARMIC_IMPLEMENTS(CanvasElement)
        TARMIC_STATIC_FIELD(Material*, s_SharedDefaultMaterial, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Texture2D*, s_SharedWhiteTexture, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(VertexHelper*, s_SharedVertexHelper, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Mesh*, s_SharedWorkMesh, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Material*, m_Material, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &Graphic::FormerMaterial)
        TARMIC_FIELD(Color, m_Color, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_RaycastTarget, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(RectTransform*, m_RectTransform, Tarmic::kFieldPrivate)
        TARMIC_FIELD(CanvasRenderer*, m_CanvasRenderer, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Canvas*, m_Canvas, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_VerticesDirty, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_MaterialDirty, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Listener*, m_LayoutDirtyListeners, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Listener*, m_VerticesDirtyListeners, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Listener*, m_MaterialDirtyListeners, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Runner*, m_ColorTweenRunner, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_UseLegacyMeshBuild, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_color, Tarmic::kVirtual)
        TARMIC_METHOD(set_color, Tarmic::kVirtual)
        TARMIC_METHOD(get_raycastTarget, Tarmic::kVirtual)
        TARMIC_METHOD(set_raycastTarget, Tarmic::kVirtual)
        TARMIC_METHOD(MarkAllDirty, Tarmic::kVirtual)
        TARMIC_METHOD(MarkLayoutDirty, Tarmic::kVirtual)
        TARMIC_METHOD(MarkVerticesDirty, Tarmic::kVirtual)
        TARMIC_METHOD(MarkMaterialDirty, Tarmic::kVirtual)
        TARMIC_METHOD(get_defaultMaterial, Tarmic::kVirtual)
        TARMIC_METHOD(get_material, Tarmic::kVirtual)
        TARMIC_METHOD(set_material, Tarmic::kVirtual)
        TARMIC_METHOD(get_materialForRendering, Tarmic::kVirtual)
        TARMIC_METHOD(get_mainTexture, Tarmic::kVirtual)
        TARMIC_METHOD(RebuildForStage, Tarmic::kVirtual)
        TARMIC_METHOD(OnLayoutRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(OnGraphicRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(ApplyMaterial, Tarmic::kVirtual)
        TARMIC_METHOD(ApplyGeometry, Tarmic::kVirtual)
        TARMIC_METHOD(OnFillVertexList, Tarmic::kVirtual)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &Graphic::FillObsolete)
        TARMIC_METHOD_OVERLOAD(OnPopulateMesh, Tarmic::kVirtual, void (Graphic::*)(Mesh*))
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &Graphic::PopulateMeshObsolete)
        TARMIC_METHOD_OVERLOAD(OnPopulateMesh, Tarmic::kVirtual, void (Graphic::*)(VertexHelper*))
        TARMIC_METHOD(SizeToNative, Tarmic::kVirtual)
        TARMIC_METHOD(IsRaycastHit, Tarmic::kVirtual)
        TARMIC_METHOD_OVERLOAD(FadeToColor, Tarmic::kVirtual, void (Graphic::*)(Color, float, bool, bool))
        TARMIC_METHOD_OVERLOAD(FadeToColor, Tarmic::kVirtual, void (Graphic::*)(Color, float, bool, bool, bool))
        TARMIC_METHOD(FadeToAlpha, Tarmic::kVirtual)
        TARMIC_METHOD(GetElementTransform, Tarmic::kVirtual)
        TARMIC_METHOD(IsElementDestroyed, Tarmic::kVirtual)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(OnRectTransformDimensionsChange, Tarmic::kOverride)
        TARMIC_METHOD(OnBeforeTransformParentChanged, Tarmic::kOverride)
        TARMIC_METHOD(OnTransformParentChanged, Tarmic::kOverride)
        TARMIC_METHOD(OnDidApplyAnimationProperties, Tarmic::kOverride)
        TARMIC_METHOD(OnCanvasHierarchyChanged, Tarmic::kOverride)
        TARMIC_METHOD(get_depth)
        TARMIC_METHOD(get_rectTransform)
        TARMIC_METHOD(get_canvas)
        TARMIC_METHOD(get_canvasRenderer)
        TARMIC_METHOD(get_useLegacyMeshBuild)
        TARMIC_METHOD(set_useLegacyMeshBuild)
        TARMIC_METHOD(GetPixelSnappedRect)
        TARMIC_METHOD(SnapPointToPixels)
        TARMIC_METHOD(AddLayoutDirtyListener)
        TARMIC_METHOD(RemoveLayoutDirtyListener)
        TARMIC_METHOD(AddVerticesDirtyListener)
        TARMIC_METHOD(RemoveVerticesDirtyListener)
        TARMIC_METHOD(AddMaterialDirtyListener)
        TARMIC_METHOD(RemoveMaterialDirtyListener)
        TARMIC_METHOD(get_sharedWorkMesh)
        TARMIC_METHOD(get_sharedDefaultMaterial)
        TARMIC_METHOD(get_sharedVertexHelper)
        TARMIC_METHOD(get_sharedWhiteTexture)

        void Construct();

        // ---- overridable --------------------------------------------------------------------
        Color get_color() { return m_Color; }
        // Exact comparison of the four channels; a change marks the vertices.
        void set_color(Color value);
        bool get_raycastTarget() { return m_RaycastTarget; }
        void set_raycastTarget(bool value) { m_RaycastTarget = value; }
        void MarkAllDirty();
        void MarkLayoutDirty();
        void MarkVerticesDirty();
        void MarkMaterialDirty();
        Material* get_defaultMaterial();
        // The chosen material while it lives, else the default one.
        Material* get_material();
        void set_material(Material* value);
        // The material through every material modifier on the object, in component order.
        Material* get_materialForRendering();
        Texture* get_mainTexture() { return s_SharedWhiteTexture; }
        // Only at BeforeRender and only while not culled; a culled graphic keeps its dirty flags.
        void RebuildForStage(RebuildStage stage);
        void OnLayoutRebuilt() {}
        void OnGraphicRebuilt() {}
        void ApplyMaterial();
        void ApplyGeometry();
        void OnFillVertexList(System::Collections::Generic::List<UIVertex>*) {}
        void OnPopulateMesh(Mesh* mesh);
        // The plain rectangle of the pixel-adjusted rect in the colour.
        void OnPopulateMesh(VertexHelper* builder);
        void SizeToNative() {}
        // Every raycast filter from the object up, canvas groups above one that ignores its
        // parents left out.
        bool IsRaycastHit(Vector2 screenPoint, Camera* eventCamera);
        void FadeToColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) { FadeToColor(target, duration, ignoreTimeScale, useAlpha, true); }
        // Fades the canvas renderer's colour only: the colour field and the mesh stay.
        void FadeToColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb);
        void FadeToAlpha(float alpha, float duration, bool ignoreTimeScale);
        Transform* GetElementTransform() { return transform(); }
        bool IsElementDestroyed() { return IsDestroyed(); }
        void OnEnable();
        void OnDisable();
        void OnRectTransformDimensionsChange();
        void OnBeforeTransformParentChanged();
        void OnTransformParentChanged();
        void OnDidApplyAnimationProperties();
        void OnCanvasHierarchyChanged();

        // ---- plain --------------------------------------------------------------------------
        // -1 while the canvas has not drawn it.
        // -1, not drawn, without a canvas renderer.
        int32_t get_depth();
        RectTransform* get_rectTransform();
        Canvas* get_canvas();
        CanvasRenderer* get_canvasRenderer();
        bool get_useLegacyMeshBuild() { return m_UseLegacyMeshBuild; }
        void set_useLegacyMeshBuild(bool value) { m_UseLegacyMeshBuild = value; }
        // The rect, adjusted to whole pixels under a pixel-perfect canvas.
        Rect GetPixelSnappedRect();
        Vector2 SnapPointToPixels(Vector2 point);
        void AddLayoutDirtyListener(Listener* action) { Tarmic::EventAdd(m_LayoutDirtyListeners, action); }
        void RemoveLayoutDirtyListener(Listener* action) { Tarmic::EventRemove(m_LayoutDirtyListeners, action); }
        void AddVerticesDirtyListener(Listener* action) { Tarmic::EventAdd(m_VerticesDirtyListeners, action); }
        void RemoveVerticesDirtyListener(Listener* action) { Tarmic::EventRemove(m_VerticesDirtyListeners, action); }
        void AddMaterialDirtyListener(Listener* action) { Tarmic::EventAdd(m_MaterialDirtyListeners, action); }
        void RemoveMaterialDirtyListener(Listener* action) { Tarmic::EventRemove(m_MaterialDirtyListeners, action); }
        // Made again whenever the held one was destroyed.
        static Mesh* get_sharedWorkMesh();
        static Material* get_sharedDefaultMaterial();
        static VertexHelper* get_sharedVertexHelper();
        // None until the first graphic was enabled.
        static Texture2D* get_sharedWhiteTexture() { return s_SharedWhiteTexture; }

        bool IsVerticesDirty() const { return m_VerticesDirty; }
        Runner* ColorTweens() const { return m_ColorTweenRunner; }
        bool IsMaterialDirty() const { return m_MaterialDirty; }
        static CanvasElement* AsElement(Graphic* graphic) { return reinterpret_cast<CanvasElement*>(graphic); }
        // The vertex colour: the colour field as bytes.
        Color32 VertexColor() { return Color32::FromColor(m_Color); }

        // ---- the overridable operations as the graphic's class answers them -------------------
        static void CallMarkAllDirty(Graphic* graphic);
        static void CallMarkLayoutDirty(Graphic* graphic);
        static void CallMarkVerticesDirty(Graphic* graphic);
        static void CallMarkMaterialDirty(Graphic* graphic);
        static Material* CallMaterial(Graphic* graphic);
        static Material* CallMaterialForRendering(Graphic* graphic);
        static Texture* CallMainTexture(Graphic* graphic);
        static Color CallColor(Graphic* graphic);
        static void CallSetColor(Graphic* graphic, Color color);
        static void CallRebuildForStage(Graphic* graphic, RebuildStage stage);
        static void CallPopulateMesh(Graphic* graphic, VertexHelper* builder);
        static void CallSizeToNative(Graphic* graphic);
        static bool CallIsRaycastHit(Graphic* graphic, Vector2 screenPoint, Camera* eventCamera);

        static void FormerMaterial(TarmicObject* attribute);
        static void FillObsolete(TarmicObject* attribute);
        static void PopulateMeshObsolete(TarmicObject* attribute);

    private:
        void FindCanvas();
        void BuildMeshWithBuilder();
        void BuildMeshLegacy();
        // The layout root of the rect transform is queued for a layout rebuild.
        void MarkLayoutRoot();
        static void RunListeners(Listener* listeners);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::MaterialModifier)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Graphic)
