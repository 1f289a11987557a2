// Cutting UI elements to a region. Stencil masks: a Mask turns its graphic into a stencil writer,
// graphics below it draw with a shared material copy that tests one stencil bit per nesting level
// (at most eight), and a pop instruction with the unmask copy restores the buffer after the mask's
// children. Rect clipping: a RectMask2D clips the graphics below it to the overlap of its rectangle
// with those of the rect masks above it up to the canvas, and culls those wholly outside.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RaycastFilter.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/UI/Core/CanvasElement.h"
#include "Scripts/UI/Core/RectClipperRegistry.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/Graphics/Graphic.h"

namespace OrvixEngine::UI
{
    struct RectMask2D;

    // The rendering enumerations' values the stencil copies use.
    enum StencilValue : int32_t
    {
        kStencilKeep = 0,
        kStencilZero = 1,
        kStencilReplace = 2,
        kCompareEqual = 3,
        kCompareAlways = 8,
        kColorWriteAll = 15,
        kColorWriteNone = 0,
    };

    // At most this many masks nest: one bit of the 8-bit stencil value each.
    inline constexpr int32_t kMaxStencilDepth = 8;

    // What a rect mask clips.
    struct RectClippable : TarmicObject
    {
        TARMIC_INTERFACE(RectClippable, "OrvixEngine.UI", "RectClippable")
        TARMIC_ABSTRACT_METHOD(OnRectMaskChanged, void())
        TARMIC_ABSTRACT_METHOD(get_clipTransform, RectTransform*())
        TARMIC_ABSTRACT_METHOD(UpdateCulling, void(Rect, bool))
        TARMIC_ABSTRACT_METHOD(ApplyClipRect, void(Rect, bool))
        // Culling against a clip rectangle that changed, whether the element moved or not.
        TARMIC_ABSTRACT_METHOD(CullAgainst, void(Rect, bool))

        static void CallOnRectMaskChanged(RectClippable* clippable);
        static RectTransform* CallClipTransform(RectClippable* clippable);
        static void CallUpdateCulling(RectClippable* clippable, Rect rect, bool valid);
        static void CallApplyClipRect(RectClippable* clippable, Rect rect, bool valid);
        static void CallCullAgainst(RectClippable* clippable, Rect rect, bool valid);
    };

    // What a stencil mask tells when it comes or goes above the element.
    struct StencilMaskable : TarmicObject
    {
        TARMIC_INTERFACE(StencilMaskable, "OrvixEngine.UI", "StencilMaskable")
        TARMIC_ABSTRACT_METHOD(OnStencilMaskChanged, void())

        static void CallOnStencilMaskChanged(StencilMaskable* maskable);
    };

    // Engine objects the UI made for itself, destroyed as the play state allows.
    struct ObjectDisposal : TarmicObject
    {
        TARMIC_CLASS(ObjectDisposal, TarmicObject, "OrvixEngine.UI", "ObjectDisposal", Tarmic::kTypeAbstract | Tarmic::kTypeSealed)
        TARMIC_METHOD(Destroy)
        TARMIC_METHOD(DestroyNow)

        static void Destroy(Object* object);
        static void DestroyNow(Object* object);
    };

    struct StencilEntry : TarmicObject
    {
        TARMIC_CLASS(StencilEntry, TarmicObject, "OrvixEngine.UI", "StencilEntry", Tarmic::kTypeSealed)
        TARMIC_FIELD(Material*, baseMaterial, Tarmic::kFieldPublic)
        TARMIC_FIELD(Material*, copyMaterial, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, useCount, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, stencilRef, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, stencilOp, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, stencilCompare, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, readMask, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, writeMask, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, alphaClip, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, colorMask, Tarmic::kFieldPublic)
    };

    // Stencil copies of materials, shared by their settings and counted by their holders.
    struct StencilMaterialCache : TarmicObject
    {
        using EntryList = System::Collections::Generic::List<StencilEntry*>;

        // The stencil properties of the UI shaders, in the order they are required.
        static constexpr const char* kStencilRef = "_MaskRef";
        static constexpr const char* kStencilOp = "_MaskOp";
        static constexpr const char* kStencilCompare = "_MaskCompare";
        static constexpr const char* kReadMask = "_MaskReadBits";
        static constexpr const char* kWriteMask = "_MaskWriteBits";
        static constexpr const char* kColorMask = "_ColorWriteMask";
        static constexpr const char* kAlphaClip = "_AlphaClipOn";

        TARMIC_CLASS(StencilMaterialCache, TarmicObject, "OrvixEngine.UI", "StencilMaterialCache", Tarmic::kTypeAbstract | Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(EntryList*, s_Entries, Tarmic::kFieldPrivate)
        TARMIC_METHOD_OVERLOAD(Acquire, Tarmic::kMethodPublic, Material* (*)(Material*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t))
        TARMIC_METHOD_OVERLOAD(Acquire, Tarmic::kMethodPublic, Material* (*)(Material*, int32_t, int32_t, int32_t, int32_t))
        TARMIC_METHOD_OVERLOAD(Acquire, Tarmic::kMethodPublic, Material* (*)(Material*, int32_t))
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &StencilMaterialCache::AcquireObsolete)
        TARMIC_METHOD(Release)
        TARMIC_METHOD(ReleaseAll)
        TARMIC_METHOD(get_Count)

        // The base itself for no stencil with all colours, for none, and for a material without the
        // stencil properties (with a warning naming it).
        static Material* Acquire(Material* baseMaterial, int32_t stencilRef, int32_t op, int32_t compare, int32_t colorMask, int32_t readMask,
            int32_t writeMask);
        static Material* Acquire(Material* baseMaterial, int32_t stencilRef, int32_t op, int32_t compare, int32_t colorMask)
        {
            return Acquire(baseMaterial, stencilRef, op, compare, colorMask, 255, 255);
        }
        static Material* Acquire(Material*, int32_t) { return nullptr; }
        // The copy is destroyed with its last holder; unknown materials are ignored.
        static void Release(Material* material);
        static void ReleaseAll();
        static int32_t get_Count() { return Entries()->get_Count(); }

        static void AcquireObsolete(TarmicObject* attribute);

    private:
        static EntryList* Entries();
    };

    // The hierarchy walks of masking and clipping.
    struct MaskQueries : TarmicObject
    {
        using RectMaskList = System::Collections::Generic::List<RectMask2D*>;

        TARMIC_CLASS(MaskQueries, TarmicObject, "OrvixEngine.UI", "MaskQueries", Tarmic::kTypeAbstract | Tarmic::kTypeSealed)
        TARMIC_METHOD(NotifyStencilChange)
        TARMIC_METHOD(NotifyRectMaskChange)
        TARMIC_METHOD(StencilRootFor)
        TARMIC_METHOD(StencilDepth)
        TARMIC_METHOD(NearestRectMask)
        TARMIC_METHOD(CollectRectMasks)

        // Every maskable (clippable) on the active objects below the component's own.
        static void NotifyStencilChange(Component* component);
        static void NotifyRectMaskChange(Component* component);
        // The nearest canvas that overrides sorting, else the highest canvas; none without one.
        static Transform* StencilRootFor(Transform* start);
        // Active masks with active graphics above the transform, one per level, up to and with stop.
        static int32_t StencilDepth(Transform* transform, Transform* stop);
        // The first active rect mask above, up to and with the first canvas object.
        static RectMask2D* NearestRectMask(RectClippable* clippable);
        // The mask itself and every active rect mask above it up to the first canvas object.
        static void CollectRectMasks(RectMask2D* rectMask, RectMaskList* masks);
    };

    struct ClippableGraphic : Graphic
    {
        using CullEvent = Events::ScriptEvent1<bool>;

        TARMIC_CLASS(ClippableGraphic, Graphic, "OrvixEngine.UI", "ClippableGraphic", Tarmic::kTypeAbstract)
        TARMIC_IMPLEMENTS(MaterialModifier)
        TARMIC_IMPLEMENTS(RectClippable)
        TARMIC_IMPLEMENTS(StencilMaskable)
        TARMIC_FIELD(bool, m_StencilDirty, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Material*, m_StencilMaterial, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectMask2D*, m_ParentRectMask, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_MaskingEnabled, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(CullEvent*, m_CullStateChanged, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(int32_t, m_StencilDepth, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<Vector3>*, m_CornerScratch, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_cullStateChanged)
        TARMIC_METHOD(set_cullStateChanged)
        TARMIC_METHOD(get_maskingEnabled)
        TARMIC_METHOD(set_maskingEnabled)
        TARMIC_METHOD(GetModifiedMaterial, Tarmic::kVirtual)
        TARMIC_METHOD(UpdateCulling, Tarmic::kVirtual)
        TARMIC_METHOD(ApplyClipRect, Tarmic::kVirtual)
        TARMIC_METHOD(CullAgainst, Tarmic::kVirtual)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(OnTransformParentChanged, Tarmic::kOverride)
        TARMIC_METHOD(ParentMaskStateChanged)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &ClippableGraphic::ParentMaskObsolete)
        TARMIC_METHOD(OnCanvasHierarchyChanged, Tarmic::kOverride)
        TARMIC_METHOD(get_canvasRect)
        TARMIC_METHOD(OnRectMaskChanged, Tarmic::kVirtual)
        TARMIC_METHOD(OnStencilMaskChanged, Tarmic::kVirtual)
        TARMIC_METHOD(get_clipTransform, Tarmic::kVirtual)

        void Construct();

        CullEvent* get_cullStateChanged() { return m_CullStateChanged; }
        void set_cullStateChanged(CullEvent* value) { m_CullStateChanged = value; }
        bool get_maskingEnabled() { return m_MaskingEnabled; }
        void set_maskingEnabled(bool value);
        // The stencil-testing copy for a graphic under masks without a mask of its own.
        Material* GetModifiedMaterial(Material* baseMaterial);
        // Only for a renderer that moved.
        void UpdateCulling(Rect clipRect, bool valid);
        void ApplyClipRect(Rect clipRect, bool valid);
        // Culled when the clip is invalid or the rectangles do not overlap (touching edges do not).
        void CullAgainst(Rect clipRect, bool valid);
        void OnEnable();
        void OnDisable();
        void OnTransformParentChanged();
        void ParentMaskStateChanged() {}
        void OnCanvasHierarchyChanged();
        // The rect in the canvas's local space.
        Rect get_canvasRect();
        void OnRectMaskChanged() { FindParentRectMask(); }
        void OnStencilMaskChanged();
        RectTransform* get_clipTransform() { return get_rectTransform(); }

        int32_t StencilDepthValue() const { return m_StencilDepth; }
        RectMask2D* ParentRectMask() const { return m_ParentRectMask; }

        static void ParentMaskObsolete(TarmicObject* attribute);

    private:
        void FindParentRectMask();
        void ForgetStencil();
    };

    struct Mask : UIComponent
    {
        TARMIC_CLASS(Mask, UIComponent, "OrvixEngine.UI", "Mask")
        TARMIC_IMPLEMENTS(RaycastFilter)
        TARMIC_IMPLEMENTS(MaterialModifier)
        TARMIC_FIELD(RectTransform*, m_RectTransform, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_ShowGraphic, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &Mask::FormerShowGraphic)
        TARMIC_FIELD(Graphic*, m_Graphic, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Material*, m_MaskMaterial, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Material*, m_UnmaskMaterial, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_rectTransform)
        TARMIC_METHOD(get_showGraphic)
        TARMIC_METHOD(set_showGraphic)
        TARMIC_METHOD(get_graphic)
        TARMIC_METHOD(MaskEnabled, Tarmic::kVirtual)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &Mask::MaskEnabledObsolete)
        TARMIC_METHOD(OnSiblingGraphicEnabledDisabled, Tarmic::kVirtual)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(IsLocationValid, Tarmic::kVirtual)
        TARMIC_METHOD(GetModifiedMaterial, Tarmic::kVirtual)

        void Construct() { m_ShowGraphic = true; }
        RectTransform* get_rectTransform();
        bool get_showGraphic() { return m_ShowGraphic; }
        void set_showGraphic(bool value);
        Graphic* get_graphic();
        bool MaskEnabled();
        void OnSiblingGraphicEnabledDisabled() {}
        void OnEnable();
        void OnDisable();
        // Inside the rect, while active.
        bool IsLocationValid(Vector2 screenPoint, Camera* eventCamera);
        Material* GetModifiedMaterial(Material* baseMaterial);

        Material* MaskMaterial() const { return m_MaskMaterial; }
        Material* UnmaskMaterial() const { return m_UnmaskMaterial; }

        static void FormerShowGraphic(TarmicObject* attribute);
        static void MaskEnabledObsolete(TarmicObject* attribute);
    };

    struct RectMask2D : UIComponent
    {
        using TargetList = System::Collections::Generic::List<RectClippable*>;
        using MaskList = System::Collections::Generic::List<RectMask2D*>;

        TARMIC_CLASS(RectMask2D, UIComponent, "OrvixEngine.UI", "RectMask2D")
        TARMIC_IMPLEMENTS(RectClipper)
        TARMIC_IMPLEMENTS(RaycastFilter)
        TARMIC_FIELD(CanvasRectProjector*, m_Projector, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectTransform*, m_RectTransform, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TargetList*, m_ClipTargets, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_ClippersDirty, Tarmic::kFieldPrivate)
        TARMIC_FIELD(MaskList*, m_Clippers, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Rect, m_LastClipRect, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_LastClipValid, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_canvasRect)
        TARMIC_METHOD(get_rectTransform)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(IsLocationValid, Tarmic::kVirtual)
        TARMIC_METHOD(ApplyClipping, Tarmic::kVirtual)
        TARMIC_METHOD(AddClipTarget)
        TARMIC_METHOD(RemoveClipTarget)
        TARMIC_METHOD(OnTransformParentChanged, Tarmic::kOverride)
        TARMIC_METHOD(OnCanvasHierarchyChanged, Tarmic::kOverride)

        void Construct();
        Rect get_canvasRect();
        RectTransform* get_rectTransform();
        void OnEnable();
        void OnDisable();
        bool IsLocationValid(Vector2 screenPoint, Camera* eventCamera);
        // Re-clips the targets when the rectangle changed, then culls them.
        void ApplyClipping();
        void AddClipTarget(RectClippable* target);
        void RemoveClipTarget(RectClippable* target);
        void OnTransformParentChanged() { m_ClippersDirty = true; }
        void OnCanvasHierarchyChanged() { m_ClippersDirty = true; }

        TargetList* ClipTargets() const { return m_ClipTargets; }
        static RectClipper* AsClipper(RectMask2D* mask) { return reinterpret_cast<RectClipper*>(mask); }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::RectClippable)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::StencilMaskable)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::ObjectDisposal)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::StencilEntry)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::StencilMaterialCache)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::MaskQueries)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::ClippableGraphic)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Mask)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::RectMask2D)
