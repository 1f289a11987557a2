// A graphic marks itself dirty, rebuilds in the graphic pass and hands the result to its canvas
// renderer. Every graphic builds in the one shared mesh builder and work mesh; the canvas renderer
// keeps the mesh data it was handed, so the next fill must not change it (the mesh copies its data
// on write while a renderer still shares it).
#include "Scripts/UI/Graphics/Graphic.h"

#include <cstring>

#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RaycastFilter.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/GraphicCanvasRegistry.h"
#include "Scripts/UI/Core/ListPool.h"
#include "Scripts/UI/Layout/LayoutRebuildTask.h"

namespace OrvixEngine::UI
{
    namespace
    {
        using ComponentList = System::Collections::Generic::List<Component*>;

        // The one overload of a method whose C++ signature is Signature.
        template<class Signature>
        const TarmicMethod* OverloadOf(const TarmicClass* klass, const char* name)
        {
            // The walk starts at the class itself and moves to its parents, so a match in a
            // derived class wins over one it inherits. Name alone can't tell overloads apart; each
            // signature has its own tag variable, and comparing the tags' addresses picks the
            // right one.
            for (const TarmicClass* level = klass; level != nullptr; level = level->m_Parent)
                for (const TarmicMethod* method : level->m_Methods)
                    if (std::strcmp(method->m_Name, name) == 0 && method->m_Signature == &Tarmic::g_SignatureTag<Signature>)
                        return method;
            Tarmic::RaiseMissingMethod(name);
            return nullptr;
        }

        // The live components of the object that implement the interface, in component order.
        template<class TInterface>
        ComponentList* ComponentsImplementing(Component* owner)
        {
            // The list is borrowed from the pool, and the caller must release it when its loop is
            // done.
            ComponentList* components = ListPool<Component*>::Get();
            owner->GetComponents<Component>(components);
            // Runs from the back because RemoveAt shifts the later entries down. With entries 0 to
            // 3 and number 2 removed, old entry 3 moves to 2, which this loop has already passed;
            // a forward loop would skip it.
            for (int32_t i = components->get_Count() - 1; i >= 0; --i)
            {
                Component* component = components->get_Item(i);
                if (component == nullptr || !Tarmic::ObjectIsInstanceOf(component, TInterface::Class()))
                    components->RemoveAt(i);
            }
            return components;
        }
    }

    // Looks the interface method up once, on the first call, then dispatches on the modifier's own
    // class.
    Material* MaterialModifier::CallGetModifiedMaterial(MaterialModifier* modifier, Material* baseMaterial)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "GetModifiedMaterial", 1);
        return CallUIVirtual<Material*, Material*>(modifier, s_Method, baseMaterial);
    }

    void Graphic::Construct()
    {
        m_Color = Color::Make(1.0f, 1.0f, 1.0f, 1.0f);
        m_RaycastTarget = true;
        // A runner that is already there is kept and only bound to this graphic again.
        if (m_ColorTweenRunner == nullptr)
            m_ColorTweenRunner = Runner::New();
        m_ColorTweenRunner->Init(this);
        // New graphics take the legacy mesh path in ApplyGeometry until set_useLegacyMeshBuild
        // turns it off.
        m_UseLegacyMeshBuild = true;
    }

    // Fills the attribute attached to m_Material, giving m_Mat as the name the field was
    // serialized under before.
    void Graphic::FormerMaterial(TarmicObject* attribute)
    {
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8("m_Mat");
    }

    void Graphic::FillObsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message = Tarmic::StringNewUTF8("Use OnPopulateMesh instead.");
    }

    // This message belongs to the Mesh overload of OnPopulateMesh. The legacy path still calls
    // that overload, so it has to keep working.
    void Graphic::PopulateMeshObsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message = Tarmic::StringNewUTF8("Use OnPopulateMesh(VertexHelper vh) instead.");
    }

    // ---- settings ---------------------------------------------------------------------------

    void Graphic::set_color(Color value)
    {
        // Setting an equal colour queues no rebuild. A NaN channel is unequal even to itself, so
        // such a colour marks the vertices on every set.
        if (m_Color.r == value.r && m_Color.g == value.g && m_Color.b == value.b && m_Color.a == value.a)
            return;
        // Stored before the marking, because the marking runs the listeners and they may read the
        // new colour.
        m_Color = value;
        CallMarkVerticesDirty(this);
    }

    // The virtual face of the static shared material: a subclass that overrides it changes what
    // get_material falls back to.
    Material* Graphic::get_defaultMaterial() { return get_sharedDefaultMaterial(); }

    Material* Graphic::get_material()
    {
        if (Object::OpImplicit(m_Material))
            return m_Material;
        // Goes through the virtual lookup rather than a direct call, so that a subclass's own
        // default material is found.
        static const TarmicMethod* const s_Default = UIMethod(Class(), "get_defaultMaterial", 0);
        return CallUIVirtual<Material*>(this, s_Default);
    }

    void Graphic::set_material(Material* value)
    {
        if (Object::CompareBaseObjects(m_Material, value))
            return;
        m_Material = value;
        CallMarkMaterialDirty(this);
    }

    Material* Graphic::get_materialForRendering()
    {
        // The modifiers are collected anew on each call, so one added or removed since the last
        // rebuild needs no extra bookkeeping here.
        ComponentList* modifiers = ComponentsImplementing<MaterialModifier>(this);
        Material* current = CallMaterial(this);
        // Each modifier receives the result of the one before: with modifiers A and B on the
        // object, the outcome is B(A(material)). The cast relies on the list holding only
        // components that implement MaterialModifier.
        for (int32_t i = 0; i < modifiers->get_Count(); ++i)
            current = MaterialModifier::CallGetModifiedMaterial(reinterpret_cast<MaterialModifier*>(modifiers->get_Item(i)), current);
        ListPool<Component*>::Release(modifiers);
        return current;
    }

    // ---- dirty marking ----------------------------------------------------------------------

    void Graphic::RunListeners(Listener* listeners)
    {
        // The event field is null while nobody listens.
        if (listeners != nullptr)
            listeners->Invoke();
    }

    // Each marking is dispatched virtually and makes its own activity test, so overrides are
    // reached and an inactive graphic queues nothing.
    void Graphic::MarkAllDirty()
    {
        CallMarkLayoutDirty(this);
        CallMarkVerticesDirty(this);
        CallMarkMaterialDirty(this);
    }

    void Graphic::MarkLayoutDirty()
    {
        // A marking on an inactive graphic is dropped, not remembered. OnEnable makes up for it by
        // marking everything.
        if (!IsComponentActive(this))
            return;
        MarkLayoutRoot();
        RunListeners(m_LayoutDirtyListeners);
    }

    void Graphic::MarkVerticesDirty()
    {
        if (!IsComponentActive(this))
            return;
        // The flag goes up before queueing because RebuildForStage does work only for flags that
        // are set; a queued graphic with no flag would be passed over. Listeners run last and so
        // see the graphic already marked.
        m_VerticesDirty = true;
        CanvasRebuildRegistry::QueueForGraphicRebuild(AsElement(this));
        RunListeners(m_VerticesDirtyListeners);
    }

    void Graphic::MarkMaterialDirty()
    {
        if (!IsComponentActive(this))
            return;
        // Shares the queue with the vertices but has its own flag, so a change of material alone
        // doesn't refill the mesh.
        m_MaterialDirty = true;
        CanvasRebuildRegistry::QueueForGraphicRebuild(AsElement(this));
        RunListeners(m_MaterialDirtyListeners);
    }

    // Holds neither an activity test nor a listener call, which lets OnDisable and
    // OnBeforeTransformParentChanged use it where MarkLayoutDirty might return early.
    void Graphic::MarkLayoutRoot()
    {
        LayoutRebuildTask::MarkForRebuild(get_rectTransform());
    }

    // ---- rebuilding -------------------------------------------------------------------------

    void Graphic::RebuildForStage(RebuildStage stage)
    {
        // A graphic draws through the canvas renderer beside it. Without one the rebuild fails with
        // the null-reference error, which the rebuild registry logs against the graphic's transform,
        // so a graphic that nothing can draw is named rather than left blank in silence.
        CanvasRenderer* renderer = get_canvasRenderer();
        if (!Object::OpImplicit(renderer))
            Tarmic::RaiseNullReference();
        // Placed after the renderer test, so a missing renderer raises at whichever stage is run,
        // not just at BeforeRender.
        if (stage != RebuildStage::BeforeRender || renderer->get_cull())
            return;
        if (m_VerticesDirty)
        {
            static const TarmicMethod* const s_Geometry = UIMethod(Class(), "ApplyGeometry", 0);
            CallUIVirtual<void>(this, s_Geometry);
            // Lowered only once ApplyGeometry has returned: if the fill raises, the vertices stay
            // marked for a later rebuild.
            m_VerticesDirty = false;
        }
        if (m_MaterialDirty)
        {
            static const TarmicMethod* const s_Material = UIMethod(Class(), "ApplyMaterial", 0);
            CallUIVirtual<void>(this, s_Material);
            m_MaterialDirty = false;
        }
    }

    void Graphic::ApplyMaterial()
    {
        if (!IsComponentActive(this))
            return;
        CanvasRenderer* renderer = get_canvasRenderer();
        if (!Object::OpImplicit(renderer))
            return;
        // The slot count is set first so that slot 0 exists when the material is put into it.
        renderer->set_materialCount(1);
        // Uses the material after the modifiers, not the plain one, so that masks and clippers
        // take effect.
        renderer->SetMaterial(CallMaterialForRendering(this), 0);
        renderer->SetTexture(CallMainTexture(this));
    }

    void Graphic::ApplyGeometry()
    {
        if (m_UseLegacyMeshBuild)
            BuildMeshLegacy();
        else
            BuildMeshWithBuilder();
    }

    // Fills the shared builder, lets the mesh modifiers edit it, and only then writes it to the
    // shared mesh. The steps must keep this order: a modifier run after WriteToMesh would change a
    // builder nobody reads until the next fill clears it.
    void Graphic::BuildMeshWithBuilder()
    {
        VertexHelper* builder = get_sharedVertexHelper();
        RectTransform* rect = get_rectTransform();
        // A missing rect transform gives an empty rect here, and the test below checks the
        // transform again, so it ends in a cleared builder and not in a fill of size zero.
        Rect r = Object::OpImplicit(rect) ? rect->GetRect() : Rect{};
        // Zero sizes pass, negative ones don't: a rect of 100 by 0 is filled, one of 100 by -5 is
        // cleared. The clear matters because the shared builder may still hold the vertices of the
        // graphic built before.
        if (Object::OpImplicit(rect) && r.get_width() >= 0.0f && r.get_height() >= 0.0f)
            CallPopulateMesh(this, builder);
        else
            builder->Clear();
        // ModifyMesh has a builder and a mesh overload, each with one parameter, so a lookup by
        // name and parameter count could not tell them apart.
        static const TarmicMethod* const s_Modify = OverloadOf<void(VertexHelper*)>(IMeshModifier::Class(), "ModifyMesh");
        ComponentList* modifiers = ComponentsImplementing<IMeshModifier>(this);
        for (int32_t i = 0; i < modifiers->get_Count(); ++i)
            CallUIVirtual<void, VertexHelper*>(modifiers->get_Item(i), s_Modify, builder);
        ListPool<Component*>::Release(modifiers);
        Mesh* mesh = get_sharedWorkMesh();
        builder->WriteToMesh(mesh);
        // The mesh is written either way; without a live renderer it is just not handed on.
        if (CanvasRenderer* renderer = get_canvasRenderer(); Object::OpImplicit(renderer))
            renderer->SetMesh(mesh);
    }

    // Same order as BuildMeshWithBuilder, but the modifiers edit the mesh itself through their
    // Mesh overload, after the fill has already been written to it.
    void Graphic::BuildMeshLegacy()
    {
        Mesh* mesh = get_sharedWorkMesh();
        RectTransform* rect = get_rectTransform();
        Rect r = Object::OpImplicit(rect) ? rect->GetRect() : Rect{};
        static const TarmicMethod* const s_Populate = OverloadOf<void(Mesh*)>(Class(), "OnPopulateMesh");
        if (Object::OpImplicit(rect) && r.get_width() >= 0.0f && r.get_height() >= 0.0f)
            CallUIVirtual<void, Mesh*>(this, s_Populate, mesh);
        else
            mesh->Clear();
        static const TarmicMethod* const s_Modify = OverloadOf<void(Mesh*)>(IMeshModifier::Class(), "ModifyMesh");
        ComponentList* modifiers = ComponentsImplementing<IMeshModifier>(this);
        for (int32_t i = 0; i < modifiers->get_Count(); ++i)
            CallUIVirtual<void, Mesh*>(modifiers->get_Item(i), s_Modify, mesh);
        ListPool<Component*>::Release(modifiers);
        if (CanvasRenderer* renderer = get_canvasRenderer(); Object::OpImplicit(renderer))
            renderer->SetMesh(mesh);
    }

    // Bridges the legacy path to the builder overload, so a subclass that overrides only the
    // builder overload is drawn the same on both paths.
    void Graphic::OnPopulateMesh(Mesh* mesh)
    {
        VertexHelper* builder = get_sharedVertexHelper();
        CallPopulateMesh(this, builder);
        builder->WriteToMesh(mesh);
    }

    void Graphic::OnPopulateMesh(VertexHelper* builder)
    {
        const Rect r = GetPixelSnappedRect();
        const Color32 color = VertexColor();
        // The builder is shared, so vertices left by another graphic must go first; the indices 0
        // to 3 used below also count on starting from empty.
        builder->Clear();
        // Corners go from bottom left up and round. For a rect from (0, 0) to (100, 50) they are
        // (0, 0), (0, 50), (100, 50) and (100, 0), with texture coordinates running from 0 to 1
        // across it.
        builder->AddVertex(Vector3::Make(r.get_xMin(), r.get_yMin()), color, Vector2::Make(0.0f, 0.0f));
        builder->AddVertex(Vector3::Make(r.get_xMin(), r.get_yMax()), color, Vector2::Make(0.0f, 1.0f));
        builder->AddVertex(Vector3::Make(r.get_xMax(), r.get_yMax()), color, Vector2::Make(1.0f, 1.0f));
        builder->AddVertex(Vector3::Make(r.get_xMax(), r.get_yMin()), color, Vector2::Make(1.0f, 0.0f));
        // The two triangles share the diagonal between corners 0 and 2 and run in the same
        // direction, so both face the same way.
        builder->AddTriangle(0, 1, 2);
        builder->AddTriangle(2, 3, 0);
    }

    // ---- shared state -----------------------------------------------------------------------

    Mesh* Graphic::get_sharedWorkMesh()
    {
        // The engine's own test is used instead of a null comparison, since a destroyed mesh can
        // leave a pointer that isn't null.
        if (!Object::OpImplicit(s_SharedWorkMesh))
        {
            s_SharedWorkMesh = Mesh::New();
            s_SharedWorkMesh->SetName(Tarmic::StringNewUTF8(kWorkMeshName));
            s_SharedWorkMesh->SetHideFlags(kInternalHideFlags);
        }
        return s_SharedWorkMesh;
    }

    // Fetched from the canvas on first use and again if the held material was destroyed.
    Material* Graphic::get_sharedDefaultMaterial()
    {
        if (!Object::OpImplicit(s_SharedDefaultMaterial))
            s_SharedDefaultMaterial = Canvas::GetDefaultCanvasMaterial();
        return s_SharedDefaultMaterial;
    }

    // One builder serves every graphic and nothing locks it, so fills must run one after another.
    // Code called during a fill must not start another graphic's fill, or the half-built vertices
    // are lost.
    VertexHelper* Graphic::get_sharedVertexHelper()
    {
        if (s_SharedVertexHelper == nullptr)
            s_SharedVertexHelper = VertexHelper::New();
        return s_SharedVertexHelper;
    }

    // ---- the object's parts -----------------------------------------------------------------

    RectTransform* Graphic::get_rectTransform()
    {
        // Looked up once and then kept; only a null pointer triggers a new search, so callers that
        // may meet a destroyed transform test it themselves.
        if (m_RectTransform == nullptr)
            m_RectTransform = GetComponent<RectTransform>();
        return m_RectTransform;
    }

    Canvas* Graphic::get_canvas()
    {
        // Searches only while no live canvas is held. A change of canvas is picked up by the
        // lifecycle methods that call FindCanvas, not here.
        if (!Object::OpImplicit(m_Canvas))
            FindCanvas();
        return m_Canvas;
    }

    int32_t Graphic::get_depth()
    {
        CanvasRenderer* renderer = get_canvasRenderer();
        return Object::OpImplicit(renderer) ? renderer->get_absoluteDepth() : -1;
    }

    CanvasRenderer* Graphic::get_canvasRenderer()
    {
        if (!Object::OpImplicit(m_CanvasRenderer))
            m_CanvasRenderer = GetComponent<CanvasRenderer>();
        return m_CanvasRenderer;
    }

    // Takes the first canvas the parent search reports and returns the borrowed list to the pool.
    void Graphic::FindCanvas()
    {
        System::Collections::Generic::List<Canvas*>* canvases = ListPool<Canvas*>::Get();
        gameObject()->GetComponentsInParent<Canvas>(false, canvases);
        if (canvases->get_Count() > 0)
            m_Canvas = canvases->get_Item(0);
        ListPool<Canvas*>::Release(canvases);
    }

    Rect Graphic::GetPixelSnappedRect()
    {
        Canvas* canvas = get_canvas();
        // Without a live canvas, or under one that isn't pixel perfect, the rect is returned
        // unadjusted.
        if (Object::OpImplicit(canvas) && canvas->get_pixelPerfect())
            return RectTransformUtility::PixelAdjustRect(get_rectTransform(), canvas);
        return get_rectTransform()->GetRect();
    }

    Vector2 Graphic::SnapPointToPixels(Vector2 point)
    {
        Canvas* canvas = get_canvas();
        if (Object::OpImplicit(canvas) && canvas->get_pixelPerfect())
            return RectTransformUtility::PixelAdjustPoint(point, transform(), canvas);
        return point;
    }

    // ---- hits and fades ---------------------------------------------------------------------

    bool Graphic::IsRaycastHit(Vector2 screenPoint, Camera* eventCamera)
    {
        if (!GetIsActiveAndEnabled())
            return false;
        static const TarmicMethod* const s_IsLocationValid = UIMethod(RaycastFilter::Class(), "IsLocationValid", 2);
        ComponentList* components = ListPool<Component*>::Get();
        // Once a group that ignores its parents has been met, this stays true for the rest of the
        // climb.
        bool ignoreParents = false;
        // Climbs from the graphic's own transform to the root, reusing one pooled list for every
        // level. The first filter that refuses the point ends the search.
        for (Transform* level = transform(); Object::OpImplicit(level); level = level->GetParent())
        {
            level->GetComponents<Component>(components);
            for (int32_t i = 0; i < components->get_Count(); ++i)
            {
                Component* component = components->get_Item(i);
                if (component == nullptr || !Tarmic::ObjectIsInstanceOf(component, RaycastFilter::Class()))
                    continue;
                bool valid = true;
                // Filters that aren't canvas groups are asked at every level, even above a group
                // that ignores its parents.
                if (!Tarmic::ObjectIsInstanceOf(component, CanvasGroup::Class()))
                    valid = CallUIVirtual<bool, Vector2, Camera*>(component, s_IsLocationValid, screenPoint, eventCamera);
                else if (!ignoreParents)
                {
                    // The flag is read first, but the group is still asked itself; only later
                    // groups are skipped. If a group on the object ignores its parents, it decides
                    // for itself, and a group on the parent is passed over with valid left true.
                    ignoreParents = static_cast<CanvasGroup*>(component)->get_ignoreParentGroups();
                    valid = static_cast<CanvasGroup*>(component)->IsLocationValid(screenPoint, eventCamera);
                }
                if (!valid)
                {
                    // The early exit has to give the list back too.
                    ListPool<Component*>::Release(components);
                    return false;
                }
            }
        }
        ListPool<Component*>::Release(components);
        return true;
    }

    void Graphic::FadeToColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb)
    {
        CanvasRenderer* renderer = get_canvasRenderer();
        // With neither channel set chosen there is nothing to fade, which also lets the mode
        // choice below treat "not rgb" as "alpha only".
        if (!Object::OpImplicit(renderer) || (!useRgb && !useAlpha))
            return;
        // The fade starts from the colour the renderer shows now, so one begun in the middle of
        // another carries on from there without a jump.
        const Color current = renderer->GetColor();
        if (current.r == target.r && current.g == target.g && current.b == target.b && current.a == target.a)
            return;
        ColorTweenValue tween = {};
        // Both flags give TweenAll, rgb alone gives TweenRgb, and what is left is alpha alone.
        tween.set_tweenMode(useRgb && useAlpha ? ColorTweenMode::TweenAll : (useRgb ? ColorTweenMode::TweenRgb : ColorTweenMode::TweenAlpha));
        tween.set_duration(duration);
        tween.set_startColor(current);
        tween.set_targetColor(target);
        // Bound to the renderer's SetColor, so each step changes the renderer directly and marks
        // nothing dirty.
        tween.AddOnChangedCallback(Events::EventAction1<Color>::FromMethod(renderer, UIMethod(CanvasRenderer::Class(), "SetColor", 1)));
        tween.set_ignoreTimeScale(ignoreTimeScale);
        m_ColorTweenRunner->StartTween(tween);
    }

    // The black in the target is a placeholder: with useRgb false the mode is TweenAlpha, so the
    // fade is about alpha only.
    void Graphic::FadeToAlpha(float alpha, float duration, bool ignoreTimeScale)
    {
        FadeToColor(Color::Make(0.0f, 0.0f, 0.0f, alpha), duration, ignoreTimeScale, true, false);
    }

    // ---- lifecycle --------------------------------------------------------------------------

    void Graphic::OnEnable()
    {
        // The canvas has to be found before registering, because the registry files the graphic
        // under m_Canvas.
        FindCanvas();
        GraphicCanvasRegistry::Register(m_Canvas, this);
        // This is the texture the base get_mainTexture returns, so it is fetched before the
        // marking below can lead to a rebuild.
        if (s_SharedWhiteTexture == nullptr)
            s_SharedWhiteTexture = Texture2D::get_whiteTexture();
        CallMarkAllDirty(this);
    }

    void Graphic::OnDisable()
    {
        GraphicCanvasRegistry::Unregister(m_Canvas, this);
        // Taken out of the queue so that a pending pass doesn't rebuild a disabled graphic.
        CanvasRebuildRegistry::UnqueueElement(AsElement(this));
        CanvasRenderer* renderer = get_canvasRenderer();
        if (Object::OpImplicit(renderer))
            renderer->Clear();
        // Called directly so that the layout is redone without this graphic, whatever the activity
        // test in MarkLayoutDirty would say.
        MarkLayoutRoot();
    }

    void Graphic::OnRectTransformDimensionsChange()
    {
        if (!gameObject()->GetActiveInHierarchy())
            return;
        CallMarkVerticesDirty(this);
        // While the layout pass runs, the size change may come from that pass itself; marking the
        // layout again would queue more layout work in the middle of it. The vertices are marked
        // either way, as the mesh depends on the rect.
        if (!CanvasRebuildRegistry::IsLayoutPassRunning())
            CallMarkLayoutDirty(this);
    }

    void Graphic::OnBeforeTransformParentChanged()
    {
        // Done while the old parent is still in place: the registration is under the old canvas,
        // and the layout root found now is the one losing this graphic.
        GraphicCanvasRegistry::Unregister(m_Canvas, this);
        MarkLayoutRoot();
    }

    void Graphic::OnTransformParentChanged()
    {
        // An inactive graphic isn't registered here; OnEnable finds its canvas and registers it.
        if (!IsComponentActive(this))
            return;
        FindCanvas();
        GraphicCanvasRegistry::Register(m_Canvas, this);
        CallMarkAllDirty(this);
    }

    // Nothing says which property was animated, so everything is marked.
    void Graphic::OnDidApplyAnimationProperties() { CallMarkAllDirty(this); }

    void Graphic::OnCanvasHierarchyChanged()
    {
        // FindCanvas overwrites m_Canvas, and the old one is needed to take the graphic out of its
        // registration.
        Canvas* previous = m_Canvas;
        FindCanvas();
        // The same canvas as before keeps its registration untouched.
        if (Object::CompareBaseObjects(previous, m_Canvas))
            return;
        GraphicCanvasRegistry::Unregister(previous, this);
        GraphicCanvasRegistry::Register(m_Canvas, this);
    }

    // ---- virtual calls ----------------------------------------------------------------------

    void Graphic::CallMarkAllDirty(Graphic* graphic)
    {
        // Resolved once, on the first call, against Graphic's own table; CallUIVirtual then picks
        // the override of the graphic's class. The other Call methods here work the same way.
        static const TarmicMethod* const s_Method = UIMethod(Class(), "MarkAllDirty", 0);
        CallUIVirtual<void>(graphic, s_Method);
    }

    void Graphic::CallMarkLayoutDirty(Graphic* graphic)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "MarkLayoutDirty", 0);
        CallUIVirtual<void>(graphic, s_Method);
    }

    void Graphic::CallMarkVerticesDirty(Graphic* graphic)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "MarkVerticesDirty", 0);
        CallUIVirtual<void>(graphic, s_Method);
    }

    void Graphic::CallMarkMaterialDirty(Graphic* graphic)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "MarkMaterialDirty", 0);
        CallUIVirtual<void>(graphic, s_Method);
    }

    Material* Graphic::CallMaterial(Graphic* graphic)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "get_material", 0);
        return CallUIVirtual<Material*>(graphic, s_Method);
    }

    Material* Graphic::CallMaterialForRendering(Graphic* graphic)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "get_materialForRendering", 0);
        return CallUIVirtual<Material*>(graphic, s_Method);
    }

    Texture* Graphic::CallMainTexture(Graphic* graphic)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "get_mainTexture", 0);
        return CallUIVirtual<Texture*>(graphic, s_Method);
    }

    Color Graphic::CallColor(Graphic* graphic)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "get_color", 0);
        return CallUIVirtual<Color>(graphic, s_Method);
    }

    void Graphic::CallSetColor(Graphic* graphic, Color color)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "set_color", 1);
        CallUIVirtual<void, Color>(graphic, s_Method, color);
    }

    void Graphic::CallRebuildForStage(Graphic* graphic, RebuildStage stage)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "RebuildForStage", 1);
        CallUIVirtual<void, RebuildStage>(graphic, s_Method, stage);
    }

    void Graphic::CallPopulateMesh(Graphic* graphic, VertexHelper* builder)
    {
        // OnPopulateMesh also has a Mesh overload with one parameter, so the signature has to
        // choose.
        static const TarmicMethod* const s_Method = OverloadOf<void(VertexHelper*)>(Class(), "OnPopulateMesh");
        CallUIVirtual<void, VertexHelper*>(graphic, s_Method, builder);
    }

    void Graphic::CallSizeToNative(Graphic* graphic)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "SizeToNative", 0);
        CallUIVirtual<void>(graphic, s_Method);
    }

    bool Graphic::CallIsRaycastHit(Graphic* graphic, Vector2 screenPoint, Camera* eventCamera)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "IsRaycastHit", 2);
        return CallUIVirtual<bool, Vector2, Camera*>(graphic, s_Method, screenPoint, eventCamera);
    }
}

// Each definition here pairs with the extern declaration at the end of the header; a type declared
// there needs exactly one definition in the program.
TARMIC_DEFINE_TABLE(OrvixEngine::UI::MaterialModifier)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::Graphic)
