// The render manager singleton, its cameras and ordered renderables, and the queue of device
// objects waiting to be released.
#include "Runtime/Camera/RenderManager.h"

#include <algorithm>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    RenderManager* s_RenderManager = nullptr;

    struct PendingDeviceObject
    {
        DeviceObjectRelease release;
        void* object;
    };
    typedef std::vector<PendingDeviceObject, LabelAllocator<PendingDeviceObject, kMemGfxDevice>> PendingDeviceObjectArray;

    // Made on first use and freed once emptied, so no static destructor touches the memory manager.
    PendingDeviceObjectArray* s_PendingDeviceObjects = nullptr;
}

RenderCamera::~RenderCamera()
{
}

RenderManager::RenderManager()
    : m_CameraListVersion(0)
{
}

RenderManager::~RenderManager()
{
}

void RenderManager::AddRenderable(int32_t orderKey, Renderable* renderable)
{
    if (renderable == nullptr)
        return;
    m_Renderables.insert(std::make_pair(orderKey, renderable));
}

void RenderManager::RemoveRenderable(Renderable* renderable)
{
    for (Renderables::iterator it = m_Renderables.begin(); it != m_Renderables.end();)
    {
        if (it->second == renderable)
            it = m_Renderables.erase(it);
        else
            ++it;
    }
}

void RenderManager::AddCamera(RenderCamera* camera)
{
    if (camera == nullptr)
        return;
    if (std::find(m_OnscreenCameras.begin(), m_OnscreenCameras.end(), camera) != m_OnscreenCameras.end()
        || std::find(m_OffscreenCameras.begin(), m_OffscreenCameras.end(), camera) != m_OffscreenCameras.end())
        return;
    CameraArray& cameras = camera->IsOffscreen() ? m_OffscreenCameras : m_OnscreenCameras;
    // After every camera of the same or a lower depth, so equal depths keep the order of adding.
    const float depth = camera->GetDepth();
    CameraArray::iterator at = std::find_if(cameras.begin(), cameras.end(), [depth](const RenderCamera* other) { return other->GetDepth() > depth; });
    cameras.insert(at, camera);
}

void RenderManager::RemoveCamera(RenderCamera* camera)
{
    for (CameraArray* cameras : { &m_OnscreenCameras, &m_OffscreenCameras })
    {
        CameraArray::iterator found = std::find(cameras->begin(), cameras->end(), camera);
        if (found != cameras->end())
        {
            cameras->erase(found);
            ++m_CameraListVersion;
        }
    }
}

void RenderManager::RenderCameraList(CameraArray& cameras, int32_t renderFlags)
{
    GetRendererScene().UpdateDirtyBounds();
    // A copy, because a camera's render may remove cameras (its own included); after a removal
    // each remaining copy is checked against the live list before it renders.
    CameraArray order(cameras);
    const uint32_t version = m_CameraListVersion;
    for (RenderCamera* camera : order)
    {
        if (m_CameraListVersion != version && std::find(cameras.begin(), cameras.end(), camera) == cameras.end())
            continue;
        camera->Render(renderFlags);
        // Removals deferred while the camera's cull held the scene are completed between cameras,
        // so the next camera culls the scene without them.
        GetRendererScene().ProcessDeferredRemovals();
    }
}

void RenderManager::RenderOffscreenCameras()
{
    RenderCameraList(m_OffscreenCameras, 0);
}

void RenderManager::RenderCameras(int32_t renderFlags)
{
    RenderCameraList(m_OnscreenCameras, renderFlags);
}

void RenderManager::SkipCameraRendering()
{
    RendererScene& scene = GetRendererScene();
    scene.UpdateDirtyBounds();
    scene.ClearIntermediateRenderers();
}

void RenderManager::UpdateAllRenderers()
{
    GetRendererScene().UpdateQueuedRenderers(1);
}

void RenderManager::WindowSizeHasChanged()
{
    for (CameraArray* cameras : { &m_OnscreenCameras, &m_OffscreenCameras })
    {
        // Over a copy: a camera told of the change may leave the list.
        CameraArray order(*cameras);
        const uint32_t version = m_CameraListVersion;
        for (RenderCamera* camera : order)
        {
            if (m_CameraListVersion != version && std::find(cameras->begin(), cameras->end(), camera) == cameras->end())
                continue;
            camera->WindowSizeHasChanged();
        }
    }
}

void RenderManager::CreateRenderManager()
{
    if (s_RenderManager != nullptr)
    {
        ErrorString("The render manager already exists");
        return;
    }
    s_RenderManager = ORVIX_NEW(RenderManager, kMemRenderer)();
}

void RenderManager::DestroyRenderManager()
{
    ORVIX_DELETE(s_RenderManager, kMemRenderer);
    s_RenderManager = nullptr;
}

RenderManager* GetRenderManagerPtr()
{
    return s_RenderManager;
}

RenderManager& GetRenderManager()
{
    return *s_RenderManager;
}

void QueueDeviceObjectRelease(DeviceObjectRelease release, void* object)
{
    if (release == nullptr)
        return;
    if (s_PendingDeviceObjects == nullptr)
        s_PendingDeviceObjects = ORVIX_NEW(PendingDeviceObjectArray, kMemGfxDevice)();
    PendingDeviceObject entry;
    entry.release = release;
    entry.object = object;
    s_PendingDeviceObjects->push_back(entry);
}

size_t GetPendingDeviceObjectCount()
{
    return s_PendingDeviceObjects != nullptr ? s_PendingDeviceObjects->size() : 0;
}

void ReleasePendingDeviceObjects()
{
    // Releasing may queue further objects (a surface freeing its buffers); those are released in
    // the same call.
    while (s_PendingDeviceObjects != nullptr)
    {
        PendingDeviceObjectArray* pending = s_PendingDeviceObjects;
        s_PendingDeviceObjects = nullptr;
        for (const PendingDeviceObject& entry : *pending)
            entry.release(entry.object);
        ORVIX_DELETE(pending, kMemGfxDevice);
    }
}
