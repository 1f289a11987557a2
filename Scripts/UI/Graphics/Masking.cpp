// Stencil copies, the hierarchy walks, clippable graphics, masks and rect masks.
#include "Scripts/UI/Graphics/Masking.h"

#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/UI/Core/ListPool.h"

namespace OrvixEngine::UI
{
    namespace
    {
        using ComponentList = System::Collections::Generic::List<Component*>;

        TarmicString* MaskText(const std::string& text) { return Tarmic::StringNewUTF8(text.c_str()); }

        // A null or destroyed object gives an empty string, so the messages and copy names below
        // can be built without a separate check.
        std::string ObjectNameText(Object* object) { return Object::OpImplicit(object) ? Tarmic::StringToUTF8(object->GetName()) : std::string(); }

        // The first live, active component of type T on the level.
        template<class T>
        T* FirstActive(Component* level, ComponentList* scratch)
        {
            // The caller owns the scratch list and passes the same one for each level, so a walk
            // up the hierarchy borrows a single pooled list.
            level->GetComponentsForListInternal(TypeOf<T>(), scratch);
            for (int32_t i = 0; i < scratch->get_Count(); ++i)
            {
                T* candidate = static_cast<T*>(scratch->get_Item(i));
                if (Object::OpImplicit(candidate) && IsComponentActive(candidate))
                    return candidate;
            }
            return nullptr;
        }

        // The upward walks use this as their boundary: a level that carries a canvas is the last
        // one they look at.
        bool HasCanvas(Component* level) { return Object::OpImplicit(level->GetComponent<Canvas>()); }

        // Every component implementing the interface on the active objects below the component's own
        // object, told through the call.
        template<class TInterface>
        void NotifyBelow(Component* component, void (*notice)(TInterface*))
        {
            // The components are gathered before the first notice goes out, so a notice that
            // changes the hierarchy does not disturb the loop. The list is borrowed from the pool
            // and must go back after the last use.
            ComponentList* components = ListPool<Component*>::Get();
            component->gameObject()->GetComponentsInChildren<Component>(false, components);
            GameObject* own = component->gameObject();
            for (int32_t i = 0; i < components->get_Count(); ++i)
            {
                Component* candidate = components->get_Item(i);
                // Components on the caller's own object are skipped, so a mask's change is told to
                // its descendants and not to the graphic beside it. OnEnable and OnDisable in Mask
                // mark that graphic's material dirty themselves.
                if (candidate == nullptr || Object::CompareBaseObjects(candidate->gameObject(), own))
                    continue;
                // The cast is a plain reinterpretation of the pointer and checks nothing itself;
                // the instance test before it is what makes the call valid.
                if (Tarmic::ObjectIsInstanceOf(candidate, TInterface::Class()))
                    notice(reinterpret_cast<TInterface*>(candidate));
            }
            ListPool<Component*>::Release(components);
        }
    }

    // ---- the interfaces' calls --------------------------------------------------------------

    void RectClippable::CallOnRectMaskChanged(RectClippable* clippable)
    {
        // The method is looked up by name and parameter count on the first call and kept for later
        // ones. Both must match the interface's declaration, so renaming the method or changing
        // its parameters means changing this line too. The other Call functions here follow the
        // same pattern.
        static const TarmicMethod* const s_Method = UIMethod(Class(), "OnRectMaskChanged", 0);
        CallUIVirtual<void>(clippable, s_Method);
    }

    RectTransform* RectClippable::CallClipTransform(RectClippable* clippable)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "get_clipTransform", 0);
        return CallUIVirtual<RectTransform*>(clippable, s_Method);
    }

    void RectClippable::CallUpdateCulling(RectClippable* clippable, Rect rect, bool valid)
    {
        // The count 2 stands for the rectangle and its valid flag, which are passed on separately;
        // a target has to test the flag before it trusts the rectangle.
        static const TarmicMethod* const s_Method = UIMethod(Class(), "UpdateCulling", 2);
        CallUIVirtual<void, Rect, bool>(clippable, s_Method, rect, valid);
    }

    void RectClippable::CallApplyClipRect(RectClippable* clippable, Rect rect, bool valid)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "ApplyClipRect", 2);
        CallUIVirtual<void, Rect, bool>(clippable, s_Method, rect, valid);
    }

    void RectClippable::CallCullAgainst(RectClippable* clippable, Rect rect, bool valid)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "CullAgainst", 2);
        CallUIVirtual<void, Rect, bool>(clippable, s_Method, rect, valid);
    }

    void StencilMaskable::CallOnStencilMaskChanged(StencilMaskable* maskable)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "OnStencilMaskChanged", 0);
        CallUIVirtual<void>(maskable, s_Method);
    }

    // ---- disposal ---------------------------------------------------------------------------

    void ObjectDisposal::Destroy(Object* object)
    {
        if (object == nullptr)
            return;
        // Outside play mode the object is destroyed at once; the detaching further down applies in
        // play mode only.
        if (!Application::get_isPlaying())
        {
            Object::DestroyImmediate(object);
            return;
        }
        // A game object leaves its parent first, so the parent stops listing it from this call on,
        // whenever the destruction itself takes place. Other objects, such as materials, have no
        // transform and skip this.
        if (Tarmic::ObjectIsInstanceOf(object, GameObject::Class()))
            static_cast<GameObject*>(object)->GetTransform()->SetParentProperty(nullptr);
        Object::Destroy(object);
    }

    void ObjectDisposal::DestroyNow(Object* object)
    {
        if (object == nullptr)
            return;
        // The test is for the editor and not for play mode, so in the editor the object goes at
        // once even while playing. Destroy above decides by play mode instead.
        if (Application::get_isEditor())
            Object::DestroyImmediate(object);
        else
            Object::Destroy(object);
    }

    // ---- stencil copies ---------------------------------------------------------------------

    void StencilMaterialCache::AcquireObsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message = Tarmic::StringNewUTF8("Use Material.Add instead.");
    }

    StencilMaterialCache::EntryList* StencilMaterialCache::Entries()
    {
        // The list is made on first use, so the cache's functions reach it through here and not
        // through the field, which may still be null.
        if (s_Entries == nullptr)
            s_Entries = EntryList::New();
        return s_Entries;
    }

    // Returns a shared copy of the base material with the given stencil settings, or the base
    // material itself when no copy is needed or possible. Requests with equal settings get the
    // same copy and raise its use count, so each successful call needs one Release, and changing a
    // copy's properties affects every graphic that uses it. The colour mask comes before the read
    // and write masks in the parameters.
    Material* StencilMaterialCache::Acquire(Material* baseMaterial, int32_t stencilRef, int32_t op, int32_t compare, int32_t colorMask,
        int32_t readMask, int32_t writeMask)
    {
        // With no stencil reference and all colour channels written, a copy would change nothing
        // worth having, so the base is returned. A reference of 0 with a reduced colour mask still
        // gets a copy.
        if ((stencilRef <= 0 && colorMask == kColorWriteAll) || !Object::OpImplicit(baseMaterial))
            return baseMaterial;
        // The six required properties in order, then the alpha clip; looked up by name once.
        static const char* const kNames[] = { kStencilRef, kStencilOp, kStencilCompare, kReadMask, kWriteMask, kColorMask, kAlphaClip };
        // The IDs keep the order of the names, and the loops below rely on that: index i means the
        // same property in the names, the IDs and the values.
        static const std::vector<int32_t> s_IDs = [] {
            std::vector<int32_t> ids;
            for (const char* name : kNames)
                ids.push_back(Shader::PropertyToID(Tarmic::StringNewUTF8(name)));
            return ids;
        }();
        // Only the first six are required. The seventh, the alpha clip, is not checked, so a
        // shader without it can still be masked.
        for (size_t i = 0; i < 6; ++i)
        {
            if (baseMaterial->HasProperty(s_IDs[i]))
                continue;
            Debug::LogWarning(MaskText("The material \"" + ObjectNameText(baseMaterial) + "\" cannot be masked: its shader has no " + kNames[i] +
                " property."), baseMaterial);
            // The caller gets the base material and draws unmasked. No entry was made, so handing
            // this material to Release later finds no match and changes nothing.
            return baseMaterial;
        }
        EntryList* entries = Entries();
        for (int32_t i = 0; i < entries->get_Count(); ++i)
        {
            StencilEntry* entry = entries->get_Item(i);
            // All seven parts of the request must agree. The alpha clip is left out of the
            // comparison because it follows from the operation and the write mask.
            if (Object::CompareBaseObjects(entry->baseMaterial, baseMaterial) && entry->stencilRef == stencilRef && entry->stencilOp == op &&
                entry->stencilCompare == compare && entry->readMask == readMask && entry->writeMask == writeMask && entry->colorMask == colorMask)
            {
                ++entry->useCount;
                return entry->copyMaterial;
            }
        }
        StencilEntry* entry = static_cast<StencilEntry*>(Tarmic::ObjectNew(StencilEntry::Class()));
        // The count starts at 1 for the caller that asked for the copy; later matches add to it
        // above.
        entry->useCount = 1;
        entry->baseMaterial = baseMaterial;
        entry->copyMaterial = Material::New(baseMaterial);
        entry->copyMaterial->SetHideFlags(Graphic::kInternalHideFlags);
        entry->stencilRef = stencilRef;
        entry->stencilOp = op;
        entry->stencilCompare = compare;
        entry->readMask = readMask;
        entry->writeMask = writeMask;
        entry->colorMask = colorMask;
        // Alpha clipping is on only for copies that write to the stencil, so transparent pixels of
        // a mask's graphic need not mark the buffer. A copy that only tests, with the keep
        // operation and write mask 0, leaves it off.
        entry->alphaClip = op != kStencilKeep && writeMask > 0;
        // The name spells out the settings, so copies of one base material can be told apart when
        // they are inspected.
        entry->copyMaterial->SetName(MaskText("Masked " + ObjectNameText(baseMaterial) + " (ref " + std::to_string(stencilRef) + ", op " + std::to_string(op) +
            ", compare " + std::to_string(compare) + ", write " + std::to_string(writeMask) + ", read " + std::to_string(readMask) + ", colour " +
            std::to_string(colorMask) + ", alpha clip " + (entry->alphaClip ? "on" : "off") + ")"));
        Material* copy = entry->copyMaterial;
        // The order must match the names at the top, which differs from the parameter order: here
        // the read and write masks come before the colour mask. A swap would still compile and
        // would set the wrong properties.
        const int32_t values[] = { stencilRef, op, compare, readMask, writeMask, colorMask, entry->alphaClip ? 1 : 0 };
        // Integers, stored as the material stores them.
        for (size_t i = 0; i < 7; ++i)
            copy->SetFloat(s_IDs[i], static_cast<float>(values[i]));
        entries->Add(entry);
        return copy;
    }

    // Gives back one use of a copy. Null and materials that match no entry are ignored, which lets
    // callers pass back whatever Acquire returned, including an unchanged base material.
    void StencilMaterialCache::Release(Material* material)
    {
        if (material == nullptr)
            return;
        EntryList* entries = Entries();
        for (int32_t i = 0; i < entries->get_Count(); ++i)
        {
            StencilEntry* entry = entries->get_Item(i);
            if (!Object::CompareBaseObjects(entry->copyMaterial, material))
                continue;
            // The copy is destroyed only when its last user lets go. Removing the entry inside the
            // loop is fine because the function returns straight afterwards.
            if (--entry->useCount == 0)
            {
                ObjectDisposal::DestroyNow(entry->copyMaterial);
                entry->baseMaterial = nullptr;
                entries->RemoveAt(i);
            }
            return;
        }
    }

    // Destroys the copies whatever their use counts say. Holders that call Release afterwards find
    // no entry, so nothing is destroyed twice.
    void StencilMaterialCache::ReleaseAll()
    {
        EntryList* entries = Entries();
        for (int32_t i = 0; i < entries->get_Count(); ++i)
        {
            StencilEntry* entry = entries->get_Item(i);
            ObjectDisposal::DestroyNow(entry->copyMaterial);
            entry->baseMaterial = nullptr;
        }
        entries->Clear();
    }

    // ---- hierarchy walks --------------------------------------------------------------------

    void MaskQueries::NotifyStencilChange(Component* component)
    {
        NotifyBelow<StencilMaskable>(component, &StencilMaskable::CallOnStencilMaskChanged);
    }

    void MaskQueries::NotifyRectMaskChange(Component* component)
    {
        NotifyBelow<RectClippable>(component, &RectClippable::CallOnRectMaskChanged);
    }

    // Finds where stencil counting stops for an object. The nearest canvas that overrides sorting
    // ends the search; otherwise the topmost canvas wins, and without any canvas the result is
    // null. With a plain canvas inside an overriding one inside a plain root, the overriding one
    // is returned.
    Transform* MaskQueries::StencilRootFor(Transform* start)
    {
        Transform* highest = nullptr;
        for (Transform* level = start; Object::OpImplicit(level); level = level->GetParent())
        {
            Canvas* canvas = level->GetComponent<Canvas>();
            if (!Object::OpImplicit(canvas))
                continue;
            if (canvas->get_overrideSorting())
                return level;
            highest = level;
        }
        return highest;
    }

    // Counts the ancestor objects that mask the transform, from its parent up to and including the
    // stop level. The transform's own mask is not counted, so a mask gets its own nesting level: 0
    // for an outermost mask, 1 for one directly inside it. A null stop lets the walk run to the
    // top of the hierarchy.
    int32_t MaskQueries::StencilDepth(Transform* transform, Transform* stop)
    {
        if (Object::CompareBaseObjects(transform, stop))
            return 0;
        int32_t depth = 0;
        ComponentList* masks = ListPool<Component*>::Get();
        for (Transform* level = transform->GetParent(); Object::OpImplicit(level); level = level->GetParent())
        {
            level->GetComponentsForListInternal(TypeOf<Mask>(), masks);
            for (int32_t i = 0; i < masks->get_Count(); ++i)
            {
                Mask* mask = static_cast<Mask*>(masks->get_Item(i));
                if (!Object::OpImplicit(mask) || !IsComponentActive(mask))
                    continue;
                // A mask counts only while its graphic is active too, since it is the graphic's
                // drawing that writes the stencil.
                Graphic* graphic = mask->get_graphic();
                if (Object::OpImplicit(graphic) && IsComponentActive(graphic))
                {
                    ++depth;
                    // One object adds at most one level, even when it holds several masks.
                    break;
                }
            }
            // Tested after the level's masks were counted, so a mask on the stop object itself
            // still counts.
            if (Object::CompareBaseObjects(level, stop))
                break;
        }
        ListPool<Component*>::Release(masks);
        return depth;
    }

    RectMask2D* MaskQueries::NearestRectMask(RectClippable* clippable)
    {
        RectTransform* own = RectClippable::CallClipTransform(clippable);
        if (!Object::OpImplicit(own))
            return nullptr;
        ComponentList* scratch = ListPool<Component*>::Get();
        RectMask2D* found = nullptr;
        // The walk starts at the parent, so a rect mask on the same object does not clip its own
        // graphic.
        for (Transform* level = own->GetParent(); Object::OpImplicit(level); level = level->GetParent())
        {
            found = FirstActive<RectMask2D>(level, scratch);
            // The mask is looked for before the canvas test, so a rect mask sitting on the canvas
            // object is still found. A canvas without one ends the walk with null.
            if (found != nullptr || HasCanvas(level))
                break;
        }
        ListPool<Component*>::Release(scratch);
        return found;
    }

    void MaskQueries::CollectRectMasks(RectMask2D* rectMask, RectMaskList* masks)
    {
        masks->Clear();
        ComponentList* scratch = ListPool<Component*>::Get();
        // Unlike NearestRectMask, this starts at the mask's own object and keeps going after a
        // hit, so the list holds the mask itself and the active ones around it, up to the first
        // canvas. Their common area is what ApplyClipping needs.
        for (Transform* level = rectMask->transform(); Object::OpImplicit(level); level = level->GetParent())
        {
            level->GetComponentsForListInternal(TypeOf<RectMask2D>(), scratch);
            for (int32_t i = 0; i < scratch->get_Count(); ++i)
            {
                RectMask2D* candidate = static_cast<RectMask2D*>(scratch->get_Item(i));
                if (Object::OpImplicit(candidate) && IsComponentActive(candidate))
                    masks->Add(candidate);
            }
            if (HasCanvas(level))
                break;
        }
        ListPool<Component*>::Release(scratch);
    }

    // ---- clippable graphic ------------------------------------------------------------------

    void ClippableGraphic::Construct()
    {
        // The stencil starts out dirty so that the first GetModifiedMaterial works out the depth
        // instead of trusting the zero in the field.
        m_StencilDirty = true;
        m_MaskingEnabled = true;
        m_CullStateChanged = CullEvent::New();
        // Four elements, one for each rectangle corner that get_canvasRect reads and converts.
        m_CornerScratch = Tarmic::Array<Vector3>::New(4);
        Graphic::Construct();
    }

    void ClippableGraphic::ParentMaskObsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message = Tarmic::StringNewUTF8("Not used any more.");
    }

    void ClippableGraphic::set_maskingEnabled(bool value)
    {
        if (m_MaskingEnabled == value)
            return;
        m_MaskingEnabled = value;
        // The flag is set before the material is marked dirty, so the rebuild that follows counts
        // the masks again rather than using the old depth.
        m_StencilDirty = true;
        CallMarkMaterialDirty(this);
    }

    // Gives the graphic a material that draws only where all the masks around it have marked the
    // stencil. The depth is kept between calls and counted again only when something has set the
    // dirty flag.
    Material* ClippableGraphic::GetModifiedMaterial(Material* baseMaterial)
    {
        if (m_StencilDirty)
        {
            Transform* root = MaskQueries::StencilRootFor(transform());
            m_StencilDepth = m_MaskingEnabled ? MaskQueries::StencilDepth(transform(), root) : 0;
            m_StencilDirty = false;
        }
        // Outside any mask the base material will do. An object that carries a Mask is left to
        // Mask::GetModifiedMaterial, which makes the stencil copies for it.
        if (m_StencilDepth <= 0 || Object::OpImplicit(GetComponent<Mask>()))
            return baseMaterial;
        // More than eight levels cannot be told apart in the stencil value.
        const int32_t bits = m_StencilDepth >= kMaxStencilDepth ? 255 : (1 << m_StencilDepth) - 1;
        // Depth 3 gives 7 (binary 111): a pixel is drawn only where all three masks have set their
        // bit. Write mask 0 and the keep operation leave the stencil as it was.
        Material* copy = StencilMaterialCache::Acquire(baseMaterial, bits, kStencilKeep, kCompareEqual, kColorWriteAll, bits, 0);
        // The new copy is acquired before the old one is released. When both are the same entry
        // its count goes up and down again; the other way round it could reach zero and the copy
        // would be destroyed and made anew.
        StencilMaterialCache::Release(m_StencilMaterial);
        m_StencilMaterial = copy;
        return copy;
    }

    void ClippableGraphic::UpdateCulling(Rect clipRect, bool valid)
    {
        // The overlap can change through the graphic's own movement or through the clip rectangle.
        // This call covers the first case; for the second, ApplyClipping calls CullAgainst
        // directly.
        if (!get_canvasRenderer()->get_hasMoved())
            return;
        CullAgainst(clipRect, valid);
    }

    void ClippableGraphic::CullAgainst(Rect clipRect, bool valid)
    {
        const Rect own = get_canvasRect();
        // The comparisons are strict, so rectangles that only touch do not overlap: a graphic
        // spanning x 100 to 150 beside a clip area of 0 to 100 is culled.
        const bool overlaps = clipRect.get_xMin() < own.get_xMax() && own.get_xMin() < clipRect.get_xMax() && clipRect.get_yMin() < own.get_yMax() &&
            own.get_yMin() < clipRect.get_yMax();
        // An invalid clip rectangle culls the graphic whatever its position.
        const bool cull = !valid || !overlaps;
        CanvasRenderer* renderer = get_canvasRenderer();
        const bool previous = renderer->get_cull();
        renderer->set_cull(cull);
        // The event and the vertex rebuild follow only a real change of state, so repeated calls
        // with the same result cost little.
        if (previous == cull)
            return;
        if (m_CullStateChanged != nullptr)
            m_CullStateChanged->Invoke(cull);
        CallMarkVerticesDirty(this);
    }

    // Sets the renderer's clip rectangle, or turns clipping off when the rectangle is invalid.
    // Culling is separate and is left to CullAgainst.
    void ClippableGraphic::ApplyClipRect(Rect clipRect, bool valid)
    {
        if (valid)
            get_canvasRenderer()->EnableRectClipping(clipRect);
        else
            get_canvasRenderer()->DisableRectClipping();
    }

    void ClippableGraphic::OnEnable()
    {
        Graphic::OnEnable();
        m_StencilDirty = true;
        FindParentRectMask();
        CallMarkMaterialDirty(this);
    }

    void ClippableGraphic::OnDisable()
    {
        Graphic::OnDisable();
        m_StencilDirty = true;
        CallMarkMaterialDirty(this);
        FindParentRectMask();
        // The stencil copy is given back here, so a disabled graphic does not keep a cache entry
        // alive.
        ForgetStencil();
    }

    void ClippableGraphic::ForgetStencil()
    {
        StencilMaterialCache::Release(m_StencilMaterial);
        // Cleared so that a second call passes null to Release and does not take away a use that
        // belongs to someone else.
        m_StencilMaterial = nullptr;
    }

    void ClippableGraphic::OnTransformParentChanged()
    {
        Graphic::OnTransformParentChanged();
        // A new parent can mean other masks and another canvas, so both the stencil depth and the
        // rect mask are looked up again.
        m_StencilDirty = true;
        FindParentRectMask();
        CallMarkMaterialDirty(this);
    }

    void ClippableGraphic::OnCanvasHierarchyChanged()
    {
        Graphic::OnCanvasHierarchyChanged();
        m_StencilDirty = true;
        FindParentRectMask();
        CallMarkMaterialDirty(this);
    }

    // The graphic's rectangle in its canvas's space, or in world space when it has no canvas. The
    // scratch array is overwritten on each call, so its contents must not be kept.
    Rect ClippableGraphic::get_canvasRect()
    {
        get_rectTransform()->GetWorldCorners(m_CornerScratch);
        Canvas* canvas = get_canvas();
        if (Object::OpImplicit(canvas))
        {
            Transform* space = canvas->transform();
            for (uint32_t i = 0; i < 4; ++i)
                (*m_CornerScratch)[i] = space->InverseTransformPoint((*m_CornerScratch)[i]);
        }
        // Corners 0 and 2 are taken as the lower-left and upper-right ones. With (10, 20) and
        // (110, 70) the result starts at (10, 20) and is 100 wide and 50 high.
        const Vector3 low = (*m_CornerScratch)[0];
        const Vector3 high = (*m_CornerScratch)[2];
        return Rect::Make(low.x, low.y, high.x - low.x, high.y - low.y);
    }

    void ClippableGraphic::OnStencilMaskChanged()
    {
        m_StencilDirty = true;
        CallMarkMaterialDirty(this);
    }

    void ClippableGraphic::FindParentRectMask()
    {
        RectClippable* self = reinterpret_cast<RectClippable*>(this);
        // With masking off or the component inactive the result is null, which makes the code
        // below sign off from the old mask without joining another.
        RectMask2D* found = m_MaskingEnabled && IsComponentActive(this) ? MaskQueries::NearestRectMask(self) : nullptr;
        // The old mask is told only if it is a different one and still exists; a destroyed one is
        // just forgotten.
        if (!Object::CompareBaseObjects(found, m_ParentRectMask) && Object::OpImplicit(m_ParentRectMask))
            m_ParentRectMask->RemoveClipTarget(self);
        // This also runs when the mask has not changed. AddClipTarget does not add a target twice,
        // and the call sends the graphic the current clip rectangle again.
        if (Object::OpImplicit(found))
            found->AddClipTarget(self);
        m_ParentRectMask = found;
    }

    // ---- mask -------------------------------------------------------------------------------

    void Mask::FormerShowGraphic(TarmicObject* attribute)
    {
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8("m_ShowGraphic");
    }

    void Mask::MaskEnabledObsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message = Tarmic::StringNewUTF8("use Mask.enabled instead");
    }

    bool Mask::MaskEnabled()
    {
        Tarmic::RaiseNotSupported("use Mask.enabled instead");
        return false;
    }

    RectTransform* Mask::get_rectTransform()
    {
        // The result is kept after the first successful lookup; a null one is not, so the lookup
        // is repeated until a component is found.
        if (m_RectTransform == nullptr)
            m_RectTransform = GetComponent<RectTransform>();
        return m_RectTransform;
    }

    Graphic* Mask::get_graphic()
    {
        if (m_Graphic == nullptr)
            m_Graphic = GetComponent<Graphic>();
        return m_Graphic;
    }

    void Mask::set_showGraphic(bool value)
    {
        if (m_ShowGraphic == value)
            return;
        m_ShowGraphic = value;
        // Showing or hiding the graphic changes only the colour mask of its stencil copy, so a
        // material rebuild is enough.
        Graphic* graphic = get_graphic();
        if (Object::OpImplicit(graphic))
            Graphic::CallMarkMaterialDirty(graphic);
    }

    void Mask::OnEnable()
    {
        Graphic* graphic = get_graphic();
        if (Object::OpImplicit(graphic))
        {
            // The renderer can be gone before the mask, as when the object is torn down.
            if (CanvasRenderer* renderer = graphic->get_canvasRenderer(); Object::OpImplicit(renderer))
                renderer->set_hasPopInstruction(true);
            Graphic::CallMarkMaterialDirty(graphic);
        }
        // Descendants have to count their stencil depth again, because this mask adds a level
        // above them.
        MaskQueries::NotifyStencilChange(this);
    }

    void Mask::OnDisable()
    {
        Graphic* graphic = get_graphic();
        if (Object::OpImplicit(graphic))
        {
            Graphic::CallMarkMaterialDirty(graphic);
            if (CanvasRenderer* renderer = graphic->get_canvasRenderer(); Object::OpImplicit(renderer))
            {
                // The pop instruction and its material slot are cleared before the copies are
                // released below, so the renderer is not left pointing at a destroyed unmask
                // material.
                renderer->set_hasPopInstruction(false);
                renderer->set_popMaterialCount(0);
            }
        }
        StencilMaterialCache::Release(m_MaskMaterial);
        m_MaskMaterial = nullptr;
        StencilMaterialCache::Release(m_UnmaskMaterial);
        m_UnmaskMaterial = nullptr;
        MaskQueries::NotifyStencilChange(this);
    }

    bool Mask::IsLocationValid(Vector2 screenPoint, Camera* eventCamera)
    {
        // A disabled mask does not restrict hits; an active one allows them only inside its
        // rectangle.
        if (!GetIsActiveAndEnabled())
            return true;
        return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), screenPoint, eventCamera);
    }

    // Makes two materials: one draws the graphic and marks this mask's bit in the stencil, the
    // other is drawn after the children and takes the bit away again. The first is returned, the
    // second goes to the renderer as its pop material.
    Material* Mask::GetModifiedMaterial(Material* baseMaterial)
    {
        Graphic* graphic = get_graphic();
        if (!Object::OpImplicit(graphic))
            return baseMaterial;
        Transform* root = MaskQueries::StencilRootFor(transform());
        const int32_t depth = MaskQueries::StencilDepth(transform(), root);
        // Each nesting level uses one bit of the eight-bit stencil, so depths 0 to 7 take the bits
        // 1 to 128 and depth 8 has none left.
        if (depth >= kMaxStencilDepth)
        {
            Debug::LogError(MaskText("A mask nested more than eight deep draws unmasked: the stencil buffer has no bit left for it."), gameObject());
            return baseMaterial;
        }
        const int32_t bit = 1 << depth;
        // A hidden graphic still has to be drawn, because its pixels mark the stencil; only its
        // colour output is switched off.
        const int32_t color = m_ShowGraphic ? kColorWriteAll : kColorWriteNone;
        Material* mask = nullptr;
        Material* unmask = nullptr;
        // An outermost mask has no outer bits to respect: it writes 1 wherever it draws, and its
        // unmask material sets those pixels back to zero.
        if (depth == 0)
        {
            mask = StencilMaterialCache::Acquire(baseMaterial, 1, kStencilReplace, kCompareAlways, color);
            unmask = StencilMaterialCache::Acquire(baseMaterial, 1, kStencilZero, kCompareAlways, kColorWriteNone);
        }
        else
        {
            // At depth 2 the bit is 4 and the reference 7. Read mask 3 lets it draw only where
            // both outer masks have set their bits, and write mask 7 then stores 7 there, the
            // value a child at depth 3 tests for.
            mask = StencilMaterialCache::Acquire(baseMaterial, bit | (bit - 1), kStencilReplace, kCompareEqual, color, bit - 1, bit | (bit - 1));
            graphic->get_canvasRenderer()->set_hasPopInstruction(true);
            // Undoes the step above: at depth 2 it writes 3 through write mask 7, which clears bit
            // 4 and keeps the outer masks' bits for whatever is drawn next.
            unmask = StencilMaterialCache::Acquire(baseMaterial, bit - 1, kStencilReplace, kCompareEqual, kColorWriteNone, bit - 1, bit | (bit - 1));
        }
        // Released only after both new copies were acquired, so entries that are still wanted keep
        // a use count above zero.
        StencilMaterialCache::Release(m_MaskMaterial);
        m_MaskMaterial = mask;
        StencilMaterialCache::Release(m_UnmaskMaterial);
        m_UnmaskMaterial = unmask;
        CanvasRenderer* renderer = graphic->get_canvasRenderer();
        renderer->set_popMaterialCount(1);
        renderer->SetPopMaterial(m_UnmaskMaterial, 0);
        return m_MaskMaterial;
    }

    // ---- rect mask --------------------------------------------------------------------------

    void RectMask2D::Construct()
    {
        // OnDisable and ApplyClipping use these objects without a null test, so they have to exist
        // before either runs.
        m_Projector = CanvasRectProjector::New();
        m_ClipTargets = TargetList::New();
        m_Clippers = MaskList::New();
    }

    RectTransform* RectMask2D::get_rectTransform()
    {
        if (m_RectTransform == nullptr)
            m_RectTransform = GetComponent<RectTransform>();
        return m_RectTransform;
    }

    Rect RectMask2D::get_canvasRect()
    {
        System::Collections::Generic::List<Canvas*>* canvases = ListPool<Canvas*>::Get();
        gameObject()->GetComponentsInParent<Canvas>(false, canvases);
        // Takes the first canvas that the parent search reports, or null when there is none. The
        // pointer is read out before the list goes back to the pool.
        Canvas* canvas = canvases->get_Count() > 0 ? canvases->get_Item(0) : nullptr;
        ListPool<Canvas*>::Release(canvases);
        return m_Projector->GetCanvasRect(get_rectTransform(), canvas);
    }

    void RectMask2D::OnEnable()
    {
        // OnDisable empties the list of clippers, so it has to be collected again before the next
        // clipping pass.
        m_ClippersDirty = true;
        RectClipperRegistry::Register(AsClipper(this));
        MaskQueries::NotifyRectMaskChange(this);
    }

    void RectMask2D::OnDisable()
    {
        m_ClipTargets->Clear();
        m_Clippers->Clear();
        RectClipperRegistry::Unregister(AsClipper(this));
        MaskQueries::NotifyRectMaskChange(this);
    }

    bool RectMask2D::IsLocationValid(Vector2 screenPoint, Camera* eventCamera)
    {
        if (!GetIsActiveAndEnabled())
            return true;
        return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), screenPoint, eventCamera);
    }

    // Intersects this mask's rectangle with those of the rect masks around it, hands the result to
    // the targets if it changed, then updates their culling. The clippers are collected only when
    // marked dirty, but their rectangles are read on every call, so a moved or resized mask is
    // noticed.
    void RectMask2D::ApplyClipping()
    {
        if (m_ClippersDirty)
        {
            MaskQueries::CollectRectMasks(this, m_Clippers);
            m_ClippersDirty = false;
        }
        System::Collections::Generic::List<Rect>* rects = ListPool<Rect>::Get();
        for (int32_t i = 0; i < m_Clippers->get_Count(); ++i)
            rects->Add(m_Clippers->get_Item(i)->get_canvasRect());
        bool valid = false;
        const Rect clip = ClipRectMath::ComputeClipRect(rects, valid);
        ListPool<Rect>::Release(rects);
        // The comparison is exact, with no tolerance, so even a tiny movement passes the new
        // rectangle on.
        const bool changed = clip.get_x() != m_LastClipRect.get_x() || clip.get_y() != m_LastClipRect.get_y() ||
            clip.get_width() != m_LastClipRect.get_width() || clip.get_height() != m_LastClipRect.get_height();
        if (changed)
        {
            for (int32_t i = 0; i < m_ClipTargets->get_Count(); ++i)
                RectClippable::CallApplyClipRect(m_ClipTargets->get_Item(i), clip, valid);
            m_LastClipRect = clip;
            m_LastClipValid = valid;
        }
        // A changed rectangle culls every target afresh: children that did not move may still have
        // crossed the new edge.
        for (int32_t i = 0; i < m_ClipTargets->get_Count(); ++i)
        {
            // CullAgainst does the overlap test unconditionally, while UpdateCulling skips targets
            // that have not moved. With an unchanged rectangle the cheaper call is enough.
            if (changed)
                RectClippable::CallCullAgainst(m_ClipTargets->get_Item(i), m_LastClipRect, m_LastClipValid);
            else
                RectClippable::CallUpdateCulling(m_ClipTargets->get_Item(i), m_LastClipRect, m_LastClipValid);
        }
    }

    void RectMask2D::AddClipTarget(RectClippable* target)
    {
        if (target == nullptr)
            return;
        // ClippableGraphic::FindParentRectMask may add the same target repeatedly; a second entry
        // would make each pass handle it twice and would survive a single removal.
        if (!m_ClipTargets->Contains(target))
            m_ClipTargets->Add(target);
        // The target gets the last computed rectangle straight away, because ApplyClipping sends
        // it only when it changes and a newcomer could otherwise wait without one.
        RectClippable::CallApplyClipRect(target, m_LastClipRect, m_LastClipValid);
        RectClippable::CallUpdateCulling(target, m_LastClipRect, m_LastClipValid);
    }

    void RectMask2D::RemoveClipTarget(RectClippable* target)
    {
        if (target == nullptr)
            return;
        // The invalid flag turns off clipping on the target's renderer. It is sent without
        // checking the list, so a target also gets it after OnDisable has emptied the list.
        RectClippable::CallApplyClipRect(target, Rect::Make(0.0f, 0.0f, 0.0f, 0.0f), false);
        m_ClipTargets->Remove(target);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::RectClippable)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::StencilMaskable)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ObjectDisposal)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::StencilEntry)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::StencilMaterialCache)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::MaskQueries)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ClippableGraphic)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::Mask)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::RectMask2D)
