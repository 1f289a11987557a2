// The render manager singleton: its camera lists with pending changes, the current camera, the
// render-queue callbacks, the "OnRenderObject" behaviours, and the queue of device objects waiting
// to be released.
#include "Runtime/Camera/RenderManager.h"

#include <algorithm>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/IParticleSystem.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"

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

    void Erase(RenderManager::CameraArray& cameras, RenderCamera* camera)
    {
        cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
    }

}

RenderCamera::~RenderCamera()
{
}

void RenderCamera::ClearIntermediateRenderers(size_t)
{
}

bool RenderCamera::UsesTargetSurface(RenderSurfaceHandle) const
{
    return false;
}

void RenderCamera::ResetTargetToBackBuffer()
{
}

RenderManager::RenderManager()
    : m_CurrentCamera(nullptr)
    , m_InCameraLoop(false)
{
}

RenderManager::~RenderManager()
{
}

void RenderManager::AddRenderable(int32_t queue, Renderable* renderable)
{
    if (renderable == nullptr)
        return;
    // A multimap inserts equal keys after the existing ones.
    m_Renderables.insert(std::make_pair(queue, renderable));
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

void RenderManager::InsertByDepth(RenderCamera* camera)
{
    CameraArray& cameras = camera->IsOffscreen() ? m_OffscreenCameras : m_OnscreenCameras;
    // Before the first camera of a greater depth, so equal depths keep the order of adding.
    const float depth = camera->GetDepth();
    CameraArray::iterator at = std::find_if(cameras.begin(), cameras.end(), [depth](const RenderCamera* other) { return other->GetDepth() > depth; });
    cameras.insert(at, camera);
}

void RenderManager::AddCamera(RenderCamera* camera)
{
    if (camera == nullptr)
        return;
    if (m_InCameraLoop)
    {
        Erase(m_PendingRemoves, camera);
        Erase(m_PendingAdds, camera);
        m_PendingAdds.push_back(camera);
        return;
    }
    Erase(m_PendingAdds, camera);
    Erase(m_PendingRemoves, camera);
    Erase(m_OnscreenCameras, camera);
    Erase(m_OffscreenCameras, camera);
    InsertByDepth(camera);
}

void RenderManager::RemoveCamera(RenderCamera* camera)
{
    if (camera == nullptr)
        return;
    Erase(m_PendingAdds, camera);
    Erase(m_PendingRemoves, camera);
    if (m_InCameraLoop)
    {
        m_PendingRemoves.push_back(camera);
    }
    else
    {
        Erase(m_OnscreenCameras, camera);
        Erase(m_OffscreenCameras, camera);
    }
    if (m_CurrentCamera == camera)
    {
        // While the loop still lists the camera, the first other on-screen camera takes over.
        m_CurrentCamera = nullptr;
        for (RenderCamera* other : m_OnscreenCameras)
        {
            if (other != camera)
            {
                m_CurrentCamera = other;
                break;
            }
        }
    }
}

void RenderManager::ApplyPendingCameraChanges()
{
    CameraArray removes;
    removes.swap(m_PendingRemoves);
    for (RenderCamera* camera : removes)
        RemoveCamera(camera);
    CameraArray adds;
    adds.swap(m_PendingAdds);
    for (RenderCamera* camera : adds)
        AddCamera(camera);
}

bool RenderManager::IsPendingRemove(const RenderCamera* camera) const
{
    // A camera removed during the walk may already be destroyed: it is never touched again.
    return std::find(m_PendingRemoves.begin(), m_PendingRemoves.end(), camera) != m_PendingRemoves.end();
}

RenderCamera* RenderManager::GetCamera(size_t index) const
{
    if (index < m_OnscreenCameras.size())
        return m_OnscreenCameras[index];
    index -= m_OnscreenCameras.size();
    return index < m_OffscreenCameras.size() ? m_OffscreenCameras[index] : nullptr;
}

void RenderManager::EndCameraLoop()
{
    m_InCameraLoop = false;
    ApplyPendingCameraChanges();
}

void RenderManager::SkipCameraRendering()
{
    RendererScene& scene = GetRendererScene();
    scene.UpdateDirtyBounds();
    for (CameraArray* cameras : { &m_OffscreenCameras, &m_OnscreenCameras })
    {
        for (RenderCamera* camera : *cameras)
            camera->ClearIntermediateRenderers(0);
    }
    scene.ClearIntermediateRenderers();
}

void RenderManager::UpdateAllRenderers()
{
    // Particle renderers take their bounds from the frame's particle update, which must be finished.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
    GetRendererScene().UpdateQueuedRenderers(RendererScene::kQueuedRenderersWithPending);
}

void RenderManager::WindowSizeHasChanged()
{
    const bool wasInLoop = m_InCameraLoop;
    // A camera told of the change may leave or join the lists: its changes wait for the walk.
    m_InCameraLoop = true;
    for (CameraArray* cameras : { &m_OnscreenCameras, &m_OffscreenCameras })
    {
        for (size_t i = 0; i < cameras->size(); ++i)
        {
            RenderCamera* camera = (*cameras)[i];
            if (!IsPendingRemove(camera))
                camera->WindowSizeHasChanged();
        }
    }
    m_InCameraLoop = wasInLoop;
    if (!wasInLoop)
        ApplyPendingCameraChanges();
}

void RenderManager::ReleasingRenderTexture(RenderSurfaceHandle surface)
{
    if (surface == nullptr)
        return;
    const CameraArray cameras(m_OffscreenCameras);
    for (RenderCamera* camera : cameras)
    {
        if (!camera->UsesTargetSurface(surface))
            continue;
        ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", camera->GetCameraInstanceID());
        camera->ResetTargetToBackBuffer();
    }
}

void RenderManager::InvokeOnRenderObject()
{
    // Walked from a detached list: each behaviour goes back before its call, so one that leaves
    // during a call (or makes another leave) unlinks from wherever it is.
    List<Behaviour> pending;
    pending.SpliceBack(m_RenderObjectBehaviours);
    while (!pending.IsEmpty())
    {
        ListNode<Behaviour>* node = pending.Front();
        m_RenderObjectBehaviours.PushBack(*node);
        if (TarmicBehaviour* behaviour = dynamic_cast<TarmicBehaviour*>(node->GetData()))
            RenderObjectCallback(*behaviour);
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
