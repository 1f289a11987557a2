// The canvas manager's lists and the UI's frame hooks.
#include "Runtime/UI/CanvasManager.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGeometry.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace
{
    // Null before CreateCanvasManager and after DestroyCanvasManager. The static frame hooks below
    // test it and do nothing while it is null.
    CanvasManager* s_CanvasManager = nullptr;

    void StandaloneRenderHook(Camera* camera)
    {
        PrepareCanvasesForStandaloneRender(camera);
    }

    // The order of SortRootCanvases: overlays by their sorting root's order, then camera canvases
    // farther first; world canvases keep their places among themselves. A total key, so the
    // stable sort is well defined (a relation that orders only within a mode is not).
    bool RootLess(const Canvas* a, const Canvas* b)
    {
        // The mode decides first, by its enum value, so canvases of one mode end up together.
        const RenderMode ma = a->GetRenderMode(), mb = b->GetRenderMode();
        if (ma != mb)
            return ma < mb;
        if (ma == kScreenSpaceOverlay)
            return a->GetSortingRoot().GetStoredSortingOrder() < b->GetSortingRoot().GetStoredSortingOrder();
        if (ma == kScreenSpaceCamera)
            return a->GetPlaneDistance() > b->GetPlaneDistance();
        // Equal both ways, which lets the stable sort keep world canvases in their present order.
        return false;
    }

    // A copy: a hook's work may add or remove root canvases.
    std::vector<Canvas*> RootsCopy()
    {
        return s_CanvasManager != nullptr ? s_CanvasManager->GetRootCanvases() : std::vector<Canvas*>();
    }
}

CanvasManager::CanvasManager() = default;
CanvasManager::~CanvasManager() = default;

// Adding a listed canvas again changes nothing. An overlay goes before the first canvas with a
// higher order and so after those of equal order: a 5 added to 0, 5, 9 lands between 5 and 9.
// Other modes go to the end.
void CanvasManager::AddRootCanvas(Canvas& canvas)
{
    if (std::find(m_RootCanvases.begin(), m_RootCanvases.end(), &canvas) != m_RootCanvases.end())
        return;
    if (canvas.GetRenderMode() == kScreenSpaceOverlay)
    {
        const int16_t order = int16_t(canvas.GetSortingRoot().GetStoredSortingOrder());
        auto place = std::find_if(m_RootCanvases.begin(), m_RootCanvases.end(),
            [order](const Canvas* listed) { return listed->GetSortingRoot().GetStoredSortingOrder() > order; });
        m_RootCanvases.insert(place, &canvas);
    }
    else
    {
        m_RootCanvases.push_back(&canvas);
    }
}

void CanvasManager::RemoveRootCanvas(Canvas& canvas)
{
    m_RootCanvases.erase(std::remove(m_RootCanvases.begin(), m_RootCanvases.end(), &canvas), m_RootCanvases.end());
    // The pending set is keyed by the canvas's address, so it is dropped too and no entry is left
    // behind for a canvas that may be gone.
    m_PendingRenderers.erase(&canvas);
}

void CanvasManager::SortRootCanvases()
{
    std::stable_sort(m_RootCanvases.begin(), m_RootCanvases.end(), &RootLess);
}

void CanvasManager::MarkAllRootsForRebuild()
{
    // Just raises the flag; no batches are rebuilt in this call.
    for (Canvas* canvas : m_RootCanvases)
        canvas->GetRenderData().flags |= kRenderDataRebuildEntries;
}

// The canvas's place in the root list, counted from 0. A canvas that is not listed gives the
// list's size.
int32_t CanvasManager::GetRenderOrder(const Canvas& canvas) const
{
    auto it = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), &canvas);
    return int32_t(it - m_RootCanvases.begin());
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer)
{
    // A set, so a renderer marked dirty several times is synced once.
    if (canvas != nullptr)
        m_PendingRenderers[canvas].insert(&renderer);
}

// The pending set holds bare pointers, so a renderer that goes away or changes its canvas has to
// be taken out here, under the canvas it was added with, before the next sync.
void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer)
{
    if (canvas != nullptr)
        m_PendingRenderers[canvas].erase(&renderer);
}

void CanvasManager::SyncDirtyRenderers(Canvas& canvas)
{
    auto it = m_PendingRenderers.find(&canvas);
    if (it == m_PendingRenderers.end())
        return;
    // A sync may not add renderers of this canvas: they are taken out before it runs.
    std::set<CanvasRenderer*> pending;
    // Leaves an empty set in the map, so a renderer that marks itself dirty again during the loop
    // is listed for the next sync and does not disturb this iteration.
    pending.swap(it->second);
    for (CanvasRenderer* renderer : pending)
        renderer->SyncDirtyState();
}

size_t CanvasManager::GetPendingRendererCount(Canvas& canvas) const
{
    auto it = m_PendingRenderers.find(&canvas);
    return it != m_PendingRenderers.end() ? it->second.size() : 0;
}

CanvasManager* GetCanvasManagerPtr()
{
    return s_CanvasManager;
}

// Creates the manager when there is none, whereas GetCanvasManagerPtr may return null.
CanvasManager& GetCanvasManager()
{
    if (s_CanvasManager == nullptr)
        CreateCanvasManager();
    return *s_CanvasManager;
}

void CreateCanvasManager()
{
    // A second call must not register the render hook twice or lose the existing manager.
    if (s_CanvasManager != nullptr)
        return;
    s_CanvasManager = ORVIX_NEW(CanvasManager, kMemRenderer)();
    GetBeforeStandaloneRenderCallbacks().Register(&StandaloneRenderHook);
}

void DestroyCanvasManager()
{
    // Taken off first, so that no standalone render can call into the UI while the manager is
    // being deleted.
    GetBeforeStandaloneRenderCallbacks().Unregister(&StandaloneRenderHook);
    ORVIX_DELETE(s_CanvasManager, kMemRenderer);
    s_CanvasManager = nullptr;
}

// Like the four hooks after it, a static entry point for the frame loop that has no effect without
// a manager.
void CanvasManager::UpdateRectTransforms()
{
    if (s_CanvasManager != nullptr)
        UpdateCanvasRectTransforms();
}

void CanvasManager::PlaceCanvasesInFrontOfCameras()
{
    if (s_CanvasManager != nullptr)
        PlaceCameraCanvases();
}

void CanvasManager::WillRenderCanvases()
{
    if (s_CanvasManager != nullptr)
        SendWillRenderCanvasesHook();
}

void CanvasManager::AddWorldCanvases()
{
    if (s_CanvasManager != nullptr)
        AddWorldCanvasesToRender();
}

void CanvasManager::AddCameraCanvases()
{
    if (s_CanvasManager != nullptr)
        AddCameraCanvasesToRender();
}

void AddWorldCanvasesToRender()
{
    SetGUIZTestMode(kGUIZTestLessEqual);
    // One counter for all the roots, so the orders of a later canvas continue after those of an
    // earlier one.
    uint16_t counter = 0;
    for (Canvas* canvas : RootsCopy())
        if (canvas->GetRenderMode() == kWorldSpace)
            AddCanvasIntermediateRenderers(*canvas, nullptr, counter, false);
}

void AddCameraCanvasesToRender()
{
    SetGUIZTestMode(kGUIZTestLessEqual);
    uint16_t counter = 0;
    // The camera comes from the root canvas and may be null; the renderers are then added without
    // a camera's list.
    for (Canvas* canvas : RootsCopy())
        if (canvas->GetRenderMode() == kScreenSpaceCamera)
            AddCanvasIntermediateRenderers(*canvas, canvas->GetRootCanvas().GetWorldCamera(), counter, false);
}

// Adds what one camera shows: the world canvases, and the camera canvases assigned to it. Overlays
// are left out. The renderers go to this camera's own list, and forced is set so that a camera
// outside the manager is served too.
void AddCanvasesForCamera(Camera& camera)
{
    SetGUIZTestMode(kGUIZTestLessEqual);
    uint16_t counter = 0;
    for (Canvas* canvas : RootsCopy())
    {
        const RenderMode mode = canvas->GetRenderMode();
        if (mode == kWorldSpace || (mode == kScreenSpaceCamera && canvas->GetRootCanvas().GetWorldCamera() == &camera))
            AddCanvasIntermediateRenderers(*canvas, &camera, counter, true);
    }
}

void UpdateCanvasRectTransforms()
{
    for (Canvas* canvas : RootsCopy())
        canvas->UpdateCanvasRectTransform(false);
}

void PlaceCameraCanvases()
{
    for (Canvas* canvas : RootsCopy())
        if (canvas->GetRenderMode() == kScreenSpaceCamera)
            canvas->PlaceInFrontOfCamera();
}

void SendWillRenderCanvasesHook()
{
    // Looked up at every call: the script assembly may be loaded or replaced between frames.
    ScriptingInvocationNoArgs invocation("OrvixEngine.dll", "OrvixEngine", "Canvas", "SendWillRenderCanvases");
    // Runs before the batches are updated, so that changes scripts make to the UI in this callback
    // are in the same frame's geometry.
    invocation.InvokeIfValid();
    // The list is copied after the scripts have run, so root canvases they added or removed are
    // taken into account.
    for (Canvas* canvas : RootsCopy())
        canvas->UpdateBatches();
}

// The steps build on each other: canvases are placed, scripts run and batches are updated, and
// only then are the resulting commands handed to the camera. Without a camera the first two steps
// still happen.
void PrepareCanvasesForStandaloneRender(Camera* camera)
{
    PlaceCameraCanvases();
    SendWillRenderCanvasesHook();
    if (camera != nullptr)
        AddCanvasesForCamera(*camera);
}

// Searches by class and not through the manager's list, so canvases that are not roots are reached
// as well, and it works without a manager.
void ResetCanvasesAfterDeviceReload()
{
    std::vector<::Object*> canvases;
    ::Object::FindObjectsOfType(Canvas::kClassID, canvases, false);
    for (::Object* object : canvases)
        static_cast<Canvas*>(object)->OnDeviceReset();
}
} // namespace UI
