// The canvas component: effective settings, nesting, sorting, rect-transform driving, camera
// placement, bounds, lifecycle, and the per-frame batch update with the entry rebuild.
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasBatchBuild.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace
{
    // The setter's floor is lower than the one in CheckConsistency: a factor of 0.0005 passes
    // SetScaleFactor but is raised to 0.001 at the next consistency check.
    constexpr float kMinScaleFactorSetter = 0.0001f;
    constexpr float kMinScaleFactorConsistency = 0.001f;
    constexpr float kMinReferencePixelsPerUnit = 0.0001f;

    // The change mask travels as a signed int, matching kMessageParameterInt in InitializeClass,
    // and is turned back into bits here. The cast of the receiver relies on the handler being
    // registered for the Canvas class ID.
    void HandleCanvasTransformChanged(Component* receiver, int32_t, MessageData& data)
    {
        static_cast<Canvas*>(receiver)->OnTransformChanged(uint32_t(data.GetData<int32_t>()));
    }

    void HandleCanvasHierarchyMessage(Component* receiver, int32_t, MessageData&)
    {
        static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
    }

    Transform* CanvasTransformOf(const Component& component)
    {
        GameObject* owner = component.GetGameObjectPtr();
        return owner != nullptr ? static_cast<Transform*>(owner->GetTransformPtr()) : nullptr;
    }

    Canvas* CanvasOnGameObject(GameObject& gameObject)
    {
        return static_cast<Canvas*>(gameObject.FindComponentExact(Canvas::kClassID));
    }

    void EraseCanvasFromList(std::vector<Canvas*>& list, Canvas* canvas)
    {
        list.erase(std::remove(list.begin(), list.end(), canvas), list.end());
    }
}

Canvas::Canvas(MemLabelId label)
    : Super(label)
    , m_RenderMode(kWorldSpace)
    , m_ParentCanvas(nullptr)
    , m_OrderInParent(-1.0f)
    , m_ScaleFactor(1.0f)
    , m_ReferencePixelsPerUnit(100.0f)
    , m_PixelPerfect(false)
    , m_OverridePixelPerfect(false)
    , m_ReceivesEvents(true)
    , m_PlaneDistance(100.0f)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_OverrideSorting(false)
    , m_BoundsMin(kEmptyBoundsMin)
    , m_BoundsMax(kEmptyBoundsMax)
    , m_BoundsDirty(true)
    , m_SortingLayerValue(0)
{
    // ScheduleBatchBuild hands out a raw pointer into m_RenderData.entries. This link lets code
    // that gets just the render data find the batch data of the build reading it. It points into
    // this same object, so it holds for the canvas's whole life.
    m_RenderData.jobsReading = &m_BatchData;
}

Canvas::~Canvas()
{
    ReleaseBatchData(m_BatchData);
    DestroyRenderData(m_RenderData);
}

// The scale factor, the reference pixels per unit and the sorting layer value are not transferred.
// The first two keep their constructor values on load, and the last is looked up again from the
// layer ID in AwakeFromLoad.
template<class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    // A remap pass is concerned with object references alone, and the camera is the one reference
    // this class adds.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Camera, "m_Camera");
    }
    else
    {
        transfer.Transfer(m_RenderMode, "m_RenderMode");
        transfer.Transfer(m_Camera, "m_Camera");
        transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
        transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
        transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
        transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
        transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
        transfer.Align();
        transfer.Transfer(m_SortingLayerID, "m_SortingLayerID");
        transfer.Transfer(m_SortingOrder, "m_SortingOrder");
    }
    // Stored data may name a mode this engine does not have: it draws as a world canvas.
    if (m_RenderMode < kScreenSpaceOverlay || m_RenderMode > kWorldSpace)
        m_RenderMode = kWorldSpace;
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Canvas)

// ---- Effective settings

Canvas& Canvas::GetRootCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr)
        c = c->m_ParentCanvas;
    return *c;
}

const Canvas& Canvas::GetRootCanvas() const
{
    return const_cast<Canvas*>(this)->GetRootCanvas();
}

// The nearest canvas, starting with this one, that overrides sorting, or else the root. It decides
// the sorting order and is where absolute depths start counting.
Canvas& Canvas::GetSortingRoot()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr && !c->m_OverrideSorting)
        c = c->m_ParentCanvas;
    return *c;
}

const Canvas& Canvas::GetSortingRoot() const
{
    return const_cast<Canvas*>(this)->GetSortingRoot();
}

// Camera mode without a live camera falls back to overlay. Callers depend on this: GetPixelRect
// and UpdateCanvasRectTransform use the camera without a null test once the mode is known to be
// kScreenSpaceCamera.
RenderMode Canvas::GetRenderMode() const
{
    const Canvas& root = GetRootCanvas();
    if (root.m_RenderMode == kScreenSpaceCamera && root.m_Camera.Dereference() == nullptr)
        return kScreenSpaceOverlay;
    return RenderMode(root.m_RenderMode);
}

Camera* Canvas::GetWorldCamera() const
{
    return GetRootCanvas().m_Camera.Dereference();
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = PPtr<Camera>(camera);
}

Rectf Canvas::GetPixelRect() const
{
    if (GetRenderMode() == kScreenSpaceCamera)
        return GetWorldCamera()->GetScreenViewportRect();
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return Rectf(0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight()));
}

// Acts on the root even when called on a nested canvas. The rect transform is updated before the
// broadcast, so that receivers see the new size.
void Canvas::SetScaleFactor(float value)
{
    Canvas& root = GetRootCanvas();
    // NaN has to go before the clamp: std::max(NaN, floor) returns NaN, which also differs from
    // every stored value and would be kept.
    if (std::isnan(value))
        return;
    // The floor matters because UpdateCanvasRectTransform divides the screen size by this factor;
    // 0 becomes 0.0001.
    value = std::max(value, kMinScaleFactorSetter);
    if (value == root.m_ScaleFactor)
        return;
    root.m_ScaleFactor = value;
    root.UpdateCanvasRectTransform(true);
    root.BroadcastDimensionsChanged();
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas& root = GetRootCanvas();
    value = std::max(value, kMinReferencePixelsPerUnit);
    if (value == root.m_ReferencePixelsPerUnit)
        return;
    root.m_ReferencePixelsPerUnit = value;
    root.BroadcastDimensionsChanged();
}

// The nearest canvas that overrides the setting decides, or the root when none does. This is a
// separate walk from GetSortingRoot, as the two overrides are independent.
bool Canvas::GetPixelPerfect() const
{
    const Canvas* c = this;
    while (c->m_ParentCanvas != nullptr && !c->m_OverridePixelPerfect)
        c = c->m_ParentCanvas;
    return c->m_PixelPerfect;
}

int32_t Canvas::GetRenderOrder() const
{
    CanvasManager* manager = GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetRenderOrder(*this) : 0;
}

// Moves the canvas between two lists. A nested canvas that sorts with its parent is in the
// parent's m_NestedCanvases; one that overrides sorting is in the manager's root list, though
// m_ParentCanvas stays set. A root canvas ignores the call.
void Canvas::SetOverrideSorting(bool value)
{
    if (m_ParentCanvas == nullptr || value == m_OverrideSorting)
        return;
    m_OverrideSorting = value;
    CanvasManager& manager = GetCanvasManager();
    if (value)
    {
        EraseCanvasFromList(m_ParentCanvas->m_NestedCanvases, this);
        // The parent's entries hold a placeholder for this canvas, so the parent has to rebuild
        // them whenever the canvas enters or leaves its list.
        m_ParentCanvas->SetRenderDataFlags(kRenderDataRebuildEntries);
        manager.AddRootCanvas(*this);
    }
    else
    {
        m_ParentCanvas->m_NestedCanvases.push_back(this);
        m_ParentCanvas->SetRenderDataFlags(kRenderDataRebuildEntries);
        manager.RemoveRootCanvas(*this);
    }
    BroadcastHierarchyChanged();
    RefreshRenderDataMatrix();
}

// Ignored on a nested canvas that does not override sorting, since GetSortingRoot takes the order
// from further up. Overlay canvases are sorted in the manager's list, which is therefore put in
// order at once.
void Canvas::SetSortingOrder(int32_t value)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = int16_t(value);
    if (GetRenderMode() == kScreenSpaceOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortRootCanvases();
}

// Does nothing in overlay mode, where NestedCanvasLess skips layers too. An ID the tag manager
// does not know falls back to layer 0 before the comparison, so repeated unknown IDs cause no
// second lookup.
void Canvas::SetSortingLayerID(int32_t id)
{
    if (GetRenderMode() == kScreenSpaceOverlay || (m_ParentCanvas != nullptr && !m_OverrideSorting))
        return;
    TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(uint32_t(id)))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    RecomputeSortingLayerValue();
}

// Caches the layer's place in the sorting order, which is what comparisons use; the ID itself says
// nothing about order. It must run again whenever m_SortingLayerID changes.
void Canvas::RecomputeSortingLayerValue()
{
    TagManager* tags = GetTagManagerPtr();
    m_SortingLayerValue = tags != nullptr ? int16_t(tags->GetSortingLayerValueFromUniqueID(uint32_t(m_SortingLayerID))) : 0;
}

float Canvas::GetInheritedAlpha() const
{
    // A nested canvas starts from its parent's alpha and walks to the parent's transform; a root
    // walks to the top. A group that ignores its parents drops the starting value too.
    const float start = m_ParentCanvas != nullptr ? m_ParentCanvas->GetInheritedAlpha() : 1.0f;
    const Transform* stop = m_ParentCanvas != nullptr ? CanvasTransformOf(*m_ParentCanvas) : nullptr;
    bool ignoredParents = false;
    const float product = MultiplyCanvasGroupAlphas(CanvasTransformOf(*this), stop, &ignoredParents);
    // With a parent alpha of 0.5 and own groups multiplying to 0.4 the result is 0.2. If a group
    // on the way ignores its parents, the result is 0.4.
    return ignoredParents ? product : start * product;
}

// Joins the last build's bounds with those of the nested canvases and caches the result until a
// dirty mark. Canvases that override sorting are not in m_NestedCanvases and so do not count.
void Canvas::GetCanvasBounds(Vector3f& outMin, Vector3f& outMax)
{
    if (m_BoundsDirty)
    {
        // The bounds come out of the batch build, so it must have finished before they are read.
        WaitForBatchJobs();
        Vector3f minimum = m_BatchData.boundsMin;
        Vector3f maximum = m_BatchData.boundsMax;
        for (Canvas* nested : m_NestedCanvases)
        {
            Vector3f a, b;
            nested->GetCanvasBounds(a, b);
            for (int i = 0; i < 3; ++i)
            {
                minimum[i] = std::min(minimum[i], a[i]);
                maximum[i] = std::max(maximum[i], b[i]);
            }
        }
        m_BoundsMin = minimum;
        m_BoundsMax = maximum;
        m_BoundsDirty = false;
    }
    outMin = m_BoundsMin;
    outMax = m_BoundsMax;
}

Matrix4x4f Canvas::GetRootCanvasTransformMatrix() const
{
    Transform* transform = CanvasTransformOf(GetRootCanvas());
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
}

RectTransform* Canvas::GetRectTransform() const
{
    GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? IsRectTransform(owner->GetTransformPtr()) : nullptr;
}

// Stores the world-to-root matrix, by which CollectElements brings nested canvases into the root
// canvas's space. It depends on the root, so it must be refreshed after a change of parent as well
// as after a move. Without a transform the old matrix stays.
void Canvas::RefreshRenderDataMatrix()
{
    if (Transform* transform = CanvasTransformOf(GetRootCanvas()))
        m_RenderData.rootMatrix = transform->GetWorldToLocalMatrix();
}

// Each ancestor caches a union that includes this canvas, so the whole chain has to be marked.
// Call it while m_ParentCanvas still names the chain that is affected.
void Canvas::MarkBoundsDirtyUpwards()
{
    for (Canvas* c = this; c != nullptr; c = c->m_ParentCanvas)
        c->m_BoundsDirty = true;
}

void Canvas::BroadcastHierarchyChanged()
{
    MessageData none;
    if (Transform* transform = CanvasTransformOf(*this))
        transform->BroadcastMessageToHierarchy(kCanvasHierarchyChanged, none);
}

void Canvas::BroadcastDimensionsChanged()
{
    MessageData none;
    if (Transform* transform = CanvasTransformOf(*this))
        transform->BroadcastMessageToHierarchy(kRectTransformDimensionsChange, none);
}

// Order of nested canvases: sorting layer outside overlay mode, then the sorting root's order,
// then the place found by CollectElements. Siblings that do not override share a sorting root, so
// their orders tie and the place decides. A place of -1 means no element was found and goes last:
// 3 comes before -1, and two -1 compare as equal, as std::sort needs.
bool Canvas::NestedCanvasLess(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != kScreenSpaceOverlay && a->m_SortingLayerValue != b->m_SortingLayerValue)
        return a->m_SortingLayerValue < b->m_SortingLayerValue;
    const int16_t orderA = a->GetSortingRoot().m_SortingOrder;
    const int16_t orderB = b->GetSortingRoot().m_SortingOrder;
    if (orderA != orderB)
        return orderA < orderB;
    return a->m_OrderInParent != -1.0f && (b->m_OrderInParent == -1.0f || a->m_OrderInParent < b->m_OrderInParent);
}

// ---- Nesting

void Canvas::UpdateParentCanvas()
{
    Transform* own = CanvasTransformOf(*this);
    Canvas* found = nullptr;
    for (Transform* t = own != nullptr ? own->GetParent() : nullptr; t != nullptr; t = t->GetParent())
    {
        Canvas* candidate = CanvasOnGameObject(t->GetGameObject());
        // A canvas that is not added to the manager is passed over and the search goes on above
        // it, so elements can nest under a more distant canvas.
        if (candidate != nullptr && candidate->IsAddedToManager())
        {
            found = candidate;
            break;
        }
    }
    if (found == m_ParentCanvas)
        return;
    // Both the old and the new chain lose their cached bounds. The old one is marked through this
    // canvas, so this has to happen before m_ParentCanvas is replaced.
    if (m_ParentCanvas != nullptr)
        MarkBoundsDirtyUpwards();
    if (found != nullptr)
        found->MarkBoundsDirtyUpwards();
    CanvasManager& manager = GetCanvasManager();
    // Leaves the old list while m_ParentCanvas still has the old value; the matching test below
    // picks the new list from the new value. Swapping the assignment earlier would search the
    // wrong list and leave a stale entry behind.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
        manager.RemoveRootCanvas(*this);
    else
    {
        EraseCanvasFromList(m_ParentCanvas->m_NestedCanvases, this);
        m_ParentCanvas->SetRenderDataFlags(kRenderDataRebuildEntries);
    }
    Canvas* old = m_ParentCanvas;
    m_ParentCanvas = found;
    if (found == nullptr || m_OverrideSorting)
        manager.AddRootCanvas(*this);
    else
    {
        found->m_NestedCanvases.push_back(this);
        found->SetRenderDataFlags(kRenderDataRebuildEntries);
    }
    (void)old;
    RefreshRenderDataMatrix();
}

// ---- Rect transform driving and camera placement

void Canvas::UpdateCanvasRectTransform(bool placeInFrontOfCamera)
{
    RectTransform* rt = GetRectTransform();
    if (rt != nullptr)
    {
        if (m_RenderMode == kWorldSpace || m_ParentCanvas != nullptr)
        {
            // Gives the transform back when the canvas stops being a screen root, but just if this
            // canvas is the one driving it.
            if (rt->GetDrivenByObject() == GetInstanceID())
                rt->ReleaseDrive();
        }
        else
        {
            rt->SetDrivenBy(GetInstanceID(), RectTransform::kDriveAllProperties);
            // With both anchors at the origin and the pivot in the middle, an anchored position of
            // half the screen size puts the lower left corner at (0, 0).
            rt->SetAnchorMin(Vector2f(0.0f, 0.0f));
            rt->SetAnchorMax(Vector2f(0.0f, 0.0f));
            rt->SetPivot(Vector2f(0.5f, 0.5f));
            const RenderMode mode = GetRenderMode();
            float w = 0.0f, h = 0.0f, s = m_ScaleFactor;
            if (mode == kScreenSpaceOverlay)
            {
                ScreenManager* screen = GetScreenManagerPtr();
                w = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
                h = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
            }
            else
            {
                Camera* camera = GetWorldCamera();
                const Rectf pixels = camera->GetScreenViewportRect();
                w = pixels.width;
                h = pixels.height;
                float ratio = 1.0f;
                // A zero or NaN viewport height keeps the ratio at 1 and avoids dividing by it.
                if (h != 0.0f && !std::isnan(h))
                {
                    // Height of the camera's view at the canvas plane. For perspective the
                    // expression is half the field of view in radians: 60 degrees at distance 100
                    // gives 2 * 100 * tan(30 degrees), about 115.5 units.
                    const float worldHeight = camera->GetOrthographic()
                        ? 2.0f * camera->GetOrthographicSize()
                        : 2.0f * m_PlaneDistance * std::tan(camera->GetFieldOfView() * 0.5f / 360.0f * 2.0f * float(kPI));
                    ratio = worldHeight / h;
                }
                // The scale makes the rectangle fill the view. With an orthographic size of 5, a
                // viewport 1000 pixels high and a scale factor of 2, the ratio is 0.01, the scale
                // 0.02 and the height 500, which gives 10 world units.
                s = ratio * m_ScaleFactor;
            }
            // Size in canvas units: a 1920 x 1080 screen with scale factor 2 gives 960 x 540, and
            // in overlay mode the local scale of 2 brings it back to full size.
            const Vector2f size(w / m_ScaleFactor, h / m_ScaleFactor);
            if (rt->GetSizeDelta().x != size.x || rt->GetSizeDelta().y != size.y)
                rt->SetSizeDelta(size);
            uint32_t mask = 0;
            const Vector3f& scale = rt->GetLocalScale();
            if (scale.x != s || scale.y != s || scale.z != s)
            {
                // Scale, rotation and camera placement are changed quietly and collected in mask,
                // so that one message at the end reports them together.
                rt->SetLocalScaleWithoutNotification(Vector3f(s, s, s));
                mask |= kScaleChanged;
            }
            if (mode == kScreenSpaceOverlay)
            {
                rt->SetAnchoredPosition(Vector2f(w * 0.5f, h * 0.5f));
                const Quaternionf& q = rt->GetLocalRotation();
                if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f)
                {
                    rt->SetLocalRotationWithoutNotification(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
                    mask |= kRotationChanged;
                }
            }
            else if (placeInFrontOfCamera)
            {
                PlaceInFrontOfCamera(mask);
            }
            if (mask != 0)
                rt->SendTransformChanged(mask);
        }
    }
    // Runs over a copy, because the calls can send messages whose handlers change
    // m_NestedCanvases.
    for (Canvas* nested : std::vector<Canvas*>(m_NestedCanvases))
        nested->UpdateCanvasRectTransform(true);
}

// Puts a root camera canvas at m_PlaneDistance along the camera's forward axis, with the camera's
// rotation. It sends no message itself: it adds the changed parts to mask, and the caller
// notifies.
void Canvas::PlaceInFrontOfCamera(uint32_t& mask)
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kScreenSpaceCamera)
        return;
    Transform* own = CanvasTransformOf(*this);
    Camera* camera = GetWorldCamera();
    Transform* cameraTransform = camera != nullptr ? CanvasTransformOf(*camera) : nullptr;
    if (own == nullptr || cameraTransform == nullptr)
        return;
    // A canvas never moves a camera it carries.
    if (cameraTransform->IsChildOf(*own))
        return;
    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
    // The offset is turned by the camera's rotation first. A camera at the origin without rotation
    // and a plane distance of 100 gives (0, 0, 100).
    const Vector3f target = cameraPosition + RotateVectorByQuat(cameraRotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));
    // Position and rotation are written just when they differ, so a camera at rest leaves mask at
    // 0 and no message goes out.
    if (own->GetPosition() != target)
    {
        own->SetPositionWithoutNotification(target);
        mask |= kPositionChanged;
    }
    const Quaternionf rotation = own->GetRotation();
    if (rotation.x != cameraRotation.x || rotation.y != cameraRotation.y || rotation.z != cameraRotation.z || rotation.w != cameraRotation.w)
    {
        own->SetRotationWithoutNotification(cameraRotation);
        mask |= kRotationChanged;
    }
}

void Canvas::PlaceInFrontOfCamera()
{
    uint32_t mask = 0;
    PlaceInFrontOfCamera(mask);
    if (mask != 0)
        if (Transform* own = CanvasTransformOf(*this))
            own->SendTransformChanged(mask);
}

// ---- Lifecycle

void Canvas::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetRenderDataFlags(kRenderDataRebatch | kRenderDataRebuildEntries);
    if ((int32_t(mode) & ~int32_t(kInstantiateOrCreateFromCodeAwakeFromLoad)) == 0 && IsAddedToManager())
    {
        // The rectangle is set before the dimensions message, so that the receivers lay out
        // against the new size.
        UpdateCanvasRectTransform(true);
        BroadcastDimensionsChanged();
    }
    if ((int32_t(mode) & 0xd) != 0)
        RecomputeSortingLayerValue();
}

// Transfer can change m_OverrideSorting and the mode directly, past the setters. This brings the
// lists, the scale factor and the rect transform back in line with the fields.
void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    m_ScaleFactor = std::max(m_ScaleFactor, kMinScaleFactorConsistency);
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_ParentCanvas != nullptr && manager != nullptr)
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_NestedCanvases;
        const bool listed = std::find(siblings.begin(), siblings.end(), this) != siblings.end();
        if (m_OverrideSorting)
        {
            if (listed)
                EraseCanvasFromList(siblings, this);
            // A render order equal to the number of root canvases is taken to mean that this
            // canvas is not listed yet, so it is added.
            if (manager->GetRenderOrder(*this) == int32_t(manager->GetRootCanvases().size()))
                manager->AddRootCanvas(*this);
        }
        else
        {
            if (!listed)
                siblings.push_back(this);
            manager->RemoveRootCanvas(*this);
        }
    }
    if (GetGameObjectPtr() != nullptr && GetRenderMode() == kScreenSpaceOverlay && manager != nullptr)
        manager->SortRootCanvases();
    if (GetGameObjectPtr() != nullptr && GetRectTransform() == nullptr)
        AddComponent(GetGameObject(), RectTransform::kClassID, nullptr, nullptr);
    BroadcastHierarchyChanged();
    SetRenderDataFlags(kRenderDataRebatch | kRenderDataRebuildEntries);
}

// Starts the canvas as a root. The broadcast can then reach OnCanvasHierarchyChanged, where
// UpdateParentCanvas moves it below its real parent.
void Canvas::AddToManager()
{
    GetCanvasManager().AddRootCanvas(*this);
    BroadcastHierarchyChanged();
    RefreshRenderDataMatrix();
    SetRenderDataFlags(kRenderDataRebatch | kRenderDataRebuildEntries);
    // Tested after the broadcast, since that is what may have set m_ParentCanvas.
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetRenderDataFlags(kRenderDataRebatch | kRenderDataRebuildEntries);
}

// Takes the canvas out of whichever list holds it, by the same rule as UpdateParentCanvas.
// m_ParentCanvas is left set, because RemoveFromManager still needs it.
void Canvas::RemoveFromPlace()
{
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveRootCanvas(*this);
    }
    else
    {
        EraseCanvasFromList(m_ParentCanvas->m_NestedCanvases, this);
        m_ParentCanvas->SetRenderDataFlags(kRenderDataRebuildEntries);
    }
}

// The order matters: the canvas leaves its list and the old parents' bounds are marked while
// m_ParentCanvas is still known, and then the link is cleared.
void Canvas::RemoveFromManager()
{
    RemoveFromPlace();
    BroadcastHierarchyChanged();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkBoundsDirtyUpwards();
    m_ParentCanvas = nullptr;
    DestroyRenderData(m_RenderData);
}

void Canvas::CleanupBeforeDestroy()
{
    ClearRenderData(m_RenderData);
    ReleaseBatchData(m_BatchData);
    // A canvas destroyed while listed leaves the manager's lists with its last reference.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveRootCanvas(*this);
    // The links between canvases are raw pointers, so the ones in both directions have to be cut
    // here; a nested canvas would otherwise keep the address of a destroyed parent.
    for (Canvas* nested : m_NestedCanvases)
        if (nested->m_ParentCanvas == this)
            nested->m_ParentCanvas = nullptr;
    m_NestedCanvases.clear();
    if (m_ParentCanvas != nullptr)
        EraseCanvasFromList(m_ParentCanvas->m_NestedCanvases, this);
    m_ParentCanvas = nullptr;
    Super::CleanupBeforeDestroy();
}

// Drops the batch data and asks for both a rebuild and a new batch build, which the next
// UpdateBatches carries out.
void Canvas::OnDeviceReset()
{
    ReleaseBatchData(m_BatchData);
    SetRenderDataFlags(kRenderDataRebatch | kRenderDataRebuildEntries);
}

// ---- Messages

void Canvas::OnTransformChanged(uint32_t mask)
{
    if (!IsAddedToManager())
        return;
    // The parent is settled first, so that the sibling-order flag below reaches the new parent and
    // the matrix at the end comes from the new root.
    if ((mask & kParentChanged) != 0)
        UpdateParentCanvas();
    // A changed sibling order alters the order of drawing in the parent, whose entries are
    // therefore collected again.
    if ((mask & kSiblingOrderChanged) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->SetRenderDataFlags(kRenderDataRebuildEntries);
    struct Walk
    {
        static void Visit(Transform& t, Canvas& self)
        {
            GameObject& go = t.GetGameObject();
            // An object that carries another canvas ends this branch, its own renderer included:
            // what lies below belongs to that canvas.
            if (Canvas* other = CanvasOnGameObject(go); other != nullptr && other != &self)
                return;
            if (CanvasRenderer* renderer = static_cast<CanvasRenderer*>(go.FindComponentExact(CanvasRenderer::kClassID)))
                renderer->MarkTransformCheckPending();
            for (Transform* child : t.GetChildren())
                Visit(*child, self);
        }
    };
    if (Transform* own = CanvasTransformOf(*this))
        Walk::Visit(*own, *this);
    RefreshRenderDataMatrix();
}

void Canvas::OnCanvasHierarchyChanged()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->MarkAllRootsForRebuild();
    if (IsAddedToManager())
        UpdateParentCanvas();
}

// ---- Batching

void Canvas::WaitForBatchJobs()
{
    UI::WaitForBatchJobs(m_BatchData);
    ReportSkippedEntries();
}

// Warns once and stays quiet until skipReported is cleared. The one warning names the first
// skipped element and gives the total.
void Canvas::ReportSkippedEntries()
{
    if (m_BatchData.skippedEntries == 0 || m_BatchData.skipReported)
        return;
    m_BatchData.skipReported = true;
    std::string name = "an element";
    int32_t context = 0;
    // The index comes from the build, so it is checked against the current entries. An owner that
    // no longer exists leaves the general wording "an element" and no context object.
    if (m_BatchData.firstSkippedEntry >= 0 && size_t(m_BatchData.firstSkippedEntry) < m_RenderData.entries.size())
    {
        const InstructionEntry& entry = m_RenderData.entries[size_t(m_BatchData.firstSkippedEntry)];
        if (Object* owner = Object::IDToPointer(entry.ownerInstanceID))
        {
            name = std::string("\"") + owner->GetName() + "\"";
            context = owner->GetInstanceID();
        }
    }
    WarningStringObject("The UI element " + name + " has more than 65535 vertices and is not drawn ("
            + std::to_string(m_BatchData.skippedEntries) + " such element" + (m_BatchData.skippedEntries == 1 ? "" : "s")
            + " on canvas \"" + GetGameObject().GetName() + "\").",
        context);
}

// Sets bit k when materials[k] still names a live material: with draws 0 and 2 alive,
// liveMaterials is 5. It writes to the entries, so it has to run before ScheduleBatchBuild hands
// them to the jobs.
void Canvas::MarkLiveMaterials()
{
    for (InstructionEntry& entry : m_RenderData.entries)
    {
        entry.liveMaterials = 0;
        for (int32_t k = 0; k < entry.drawCount && k < kMaxInstructionDraws; ++k)
            if (entry.materials[k] != 0 && dynamic_cast<Orvix::Material*>(Object::IDToPointer(entry.materials[k])) != nullptr)
                entry.liveMaterials |= uint8_t(1u << k);
    }
}

// The steps depend on their order: wait for the last build, rebuild the entries, sync the changed
// renderers, then schedule a new build. The nested canvases follow, each with its own batch data.
void Canvas::UpdateBatches()
{
    // Nothing of the last build may still read the entries the rebuild and the sync write.
    WaitForBatchJobs();
    const float alpha = GetInheritedAlpha();
    if ((m_RenderData.flags & kRenderDataRebuildEntries) != 0)
        RebuildEntries();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SyncDirtyRenderers(*this);
    // Tested after the rebuild and the sync, so a flag raised by either is served in this same
    // update. RebuildEntries leaves it set, so new entries get a build at once.
    if ((m_RenderData.flags & kRenderDataRebatch) != 0)
    {
        MarkLiveMaterials();
        // With an inherited alpha of 0 the build gets zero entries, which empties the batches
        // while the entries themselves stay for later.
        ScheduleBatchBuild(m_BatchData, alpha > 0.0f ? int32_t(m_RenderData.entries.size()) : 0, m_RenderData.entries.data(), alpha,
            m_RenderData.vertexCount, m_RenderData.indexCount);
        m_RenderData.flags &= uint16_t(~kRenderDataRebatch);
        MarkBoundsDirtyUpwards();
    }
    for (Canvas* nested : std::vector<Canvas*>(m_NestedCanvases))
        nested->UpdateBatches();
}

void Canvas::RebuildEntries()
{
    ClearRenderData(m_RenderData);
    // -1 marks a nested canvas as not met yet. CollectElements needs this to add one placeholder
    // for each, and the sort uses it to put canvases without elements last.
    for (Canvas* nested : m_NestedCanvases)
        nested->m_OrderInParent = -1.0f;
    int32_t counter = 0;
    if (Transform* own = CanvasTransformOf(*this))
        CollectElements(*own, counter);
    // The sort needs the places CollectElements has just given out, and AssignDepths in turn walks
    // the list in this order.
    std::sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &Canvas::NestedCanvasLess);
    AssignAbsoluteDepths();
    m_RenderData.flags = uint16_t((m_RenderData.flags & ~(kRenderDataRebatch | kRenderDataRebuildEntries)) | kRenderDataRebatch);
}

// Walks the tree parent first, so entries are in drawing order. Elements of this canvas are
// attached; the first element met below a nested canvas adds a placeholder for that canvas
// instead.
void Canvas::CollectElements(Transform& transform, int32_t& counter)
{
    GameObject& go = transform.GetGameObject();
    CanvasRenderer* renderer = static_cast<CanvasRenderer*>(go.FindComponentExact(CanvasRenderer::kClassID));
    Canvas* owner = renderer != nullptr ? FindCanvasInParents(go) : nullptr;
    if (renderer != nullptr && owner == this)
    {
        renderer->AttachInstruction(this, false);
        // AttachInstruction appends its entry, so the last one belongs to this element and gets
        // the owner ID that ReportSkippedEntries looks up.
        m_RenderData.entries.back().ownerInstanceID = go.GetInstanceID();
    }
    else if (renderer != nullptr && owner != nullptr)
    {
        Canvas* n = owner;
        // Climbs from the element's canvas to the one directly below this canvas. For an element
        // two canvases down, the placeholder stands for the upper of the two.
        while (n->m_ParentCanvas != nullptr && n->m_ParentCanvas != this)
            n = n->m_ParentCanvas;
        if (n->m_ParentCanvas == this && n->m_OrderInParent == -1.0f)
        {
            m_RenderData.entries.emplace_back();
            InstructionEntry& entry = m_RenderData.entries.back();
            entry.ownIndex = int32_t(m_RenderData.entries.size()) - 1;
            entry.nestedCanvas = true;
            if (RectTransform* rect = n->GetRectTransform())
            {
                // The placeholder takes the nested canvas's rectangle, brought into root canvas
                // space, as its bounds, so it covers an area although it draws nothing of its own.
                MultiplyMatrices3x4(m_RenderData.rootMatrix, rect->GetLocalToWorldMatrix(), entry.matrix);
                const Rectf r = rect->GetRect();
                entry.localBoundsMin = Vector3f(r.x, r.y, 0.0f);
                entry.localBoundsMax = Vector3f(r.x + r.width, r.y + r.height, 0.0f);
                UpdateEntryWorldBounds(entry);
            }
            n->m_OrderInParent = float(counter++);
        }
    }
    for (Transform* child : std::vector<Transform*>(transform.GetChildren()))
        CollectElements(*child, counter);
    // The pop entry goes in after all children, so it closes what the first entry opened: an
    // element with two children gives element, child, child, pop.
    if (renderer != nullptr && owner == this && renderer->GetHasPopInstruction())
    {
        renderer->AttachInstruction(this, true);
        m_RenderData.entries.back().ownerInstanceID = go.GetInstanceID();
    }
}

// Counts from the sorting root and not from this canvas, because canvases before this one shift
// its numbers. A rebuild in one nested canvas therefore renumbers the whole group.
void Canvas::AssignAbsoluteDepths()
{
    int32_t counter = 0;
    GetSortingRoot().AssignDepths(counter);
}

// Numbers this canvas's instructions and puts each nested canvas where its placeholder stands. p
// follows the entry index, and a gap between p and entryIndex means placeholders were passed. With
// entries A, a nested canvas of two elements, and B, B has index 2 while p is 1, so the depths are
// A 0, nested 1 and 2, B 3.
void Canvas::AssignDepths(int32_t& counter)
{
    int32_t p = 0;
    size_t next = 0;
    for (InstructionRef* ref : m_RenderData.instructions)
    {
        if (ref != nullptr)
        {
            while (ref->entryIndex > p && next < m_NestedCanvases.size())
            {
                m_NestedCanvases[next++]->AssignDepths(counter);
                ++p;
            }
            ref->absoluteDepth = counter++;
        }
        ++p;
    }
    // Canvases whose placeholders come after the last instruction, or that have none, are numbered
    // at the end.
    while (next < m_NestedCanvases.size())
        m_NestedCanvases[next++]->AssignDepths(counter);
}

// ---- Class

void Canvas::RegisterClass(ClassRegistry& registry)
{
    // The base class has to be known before Canvas is registered; the test avoids registering it
    // twice when another class already did so.
    if (registry.GetClassInfo(Behaviour::kClassID) == nullptr)
        RegisterObjectClass<Behaviour>(registry);
    RegisterObjectClass<Canvas>(registry);
}

// Connects the two messages that keep nesting and matrices current and creates the manager.
// CleanupClass destroys it again, and code that may run without one asks GetCanvasManagerPtr and
// tests for null.
void Canvas::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, HandleCanvasTransformChanged, kMessageParameterInt);
    GameObject::RegisterMessageHandler(kClassID, kCanvasHierarchyChanged, HandleCanvasHierarchyMessage, kMessageParameterNone);
    CreateCanvasManager();
}

void Canvas::CleanupClass()
{
    DestroyCanvasManager();
}
} // namespace UI
