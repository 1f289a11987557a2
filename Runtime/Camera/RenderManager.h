// The render manager: every active camera in depth order on the on-screen and off-screen lists,
// the camera being rendered, the render-queue callbacks the render loops draw between queues, and
// the behaviours that receive "OnRenderObject". It exists from the end of engine initialisation
// (the graphics settings' class hook) to shut-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Behaviour;
class Camera;
class Renderable;

// What the render manager needs of a camera. Cameras render in ascending depth; equal depths keep
// the order they were added in.
class RenderCamera
{
public:
    virtual ~RenderCamera();
    virtual float GetDepth() const = 0;
    // True for a camera that draws into a texture rather than onto the screen.
    virtual bool IsOffscreen() const = 0;
    // The window's size changed: recompute the aspect and the pixel rectangle.
    virtual void WindowSizeHasChanged() = 0;

    virtual bool IsCameraEnabled() const { return true; }
    virtual uint32_t GetTargetDisplayIndex() const { return 0; }
    virtual void ClearIntermediateRenderers(size_t keepCount);
    // An off-screen camera drawing into the surface (colour 0 or depth) falls back to the back
    // buffer when the surface's texture is released.
    virtual bool UsesTargetSurface(RenderSurfaceHandle surface) const;
    virtual void ResetTargetToBackBuffer();
    virtual int32_t GetCameraInstanceID() const { return 0; }
    // The camera component behind the interface (null for other kinds).
    virtual Camera* AsCamera() { return nullptr; }
};

class RenderManager
{
public:
    typedef std::multimap<int32_t, Renderable*, std::less<int32_t>, LabelAllocator<std::pair<const int32_t, Renderable*>, kMemRenderer>> Renderables;
    typedef std::vector<RenderCamera*, LabelAllocator<RenderCamera*, kMemRenderer>> CameraArray;

    RenderManager();
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    // Render-queue callbacks by ascending queue; equal queues keep the order they were added in.
    void AddRenderable(int32_t queue, Renderable* renderable);
    // Removes every entry of the renderable; one that was never added changes nothing.
    void RemoveRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    // While the lists are walked, adds and removes wait in the pending lists until the walk ends
    // (removals first). A camera goes to the off-screen list when it draws into a texture;
    // adding a listed camera moves it to its place again. Null changes nothing.
    void AddCamera(RenderCamera* camera);
    void RemoveCamera(RenderCamera* camera);
    void ApplyPendingCameraChanges();
    // In render order (depth, then order of adding).
    const CameraArray& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const CameraArray& GetOffscreenCameras() const { return m_OffscreenCameras; }
    size_t GetCameraCount() const { return m_OnscreenCameras.size() + m_OffscreenCameras.size(); }
    // On-screen cameras first, then off-screen ones.
    RenderCamera* GetCamera(size_t index) const;
    bool IsInCameraLoop() const { return m_InCameraLoop; }

    RenderCamera* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(RenderCamera* camera) { m_CurrentCamera = camera; }

    // A walk over the lists (the rendering library's RenderCameras): from Begin to End adds and
    // removes wait; End applies them. A camera removed during the walk may already be destroyed:
    // the walk skips every camera IsPendingRemove reports.
    void BeginCameraLoop() { m_InCameraLoop = true; }
    void EndCameraLoop();
    bool IsPendingRemove(const RenderCamera* camera) const;
    // Batch mode draws nothing, but the scene's bounds are kept current for culling queries; the
    // intermediate renderers queued for the frame and for each camera, which nothing will draw,
    // are dropped.
    void SkipCameraRendering();
    // The frame's renderer updates: the queued renderers join, leave or refresh their scene nodes,
    // with those that waited from an earlier pass.
    void UpdateAllRenderers();
    // Tells every camera, on- and off-screen, that the window's size changed.
    void WindowSizeHasChanged();
    // Logs "Releasing render texture that is set as Camera.targetTexture!" for every off-screen
    // camera drawing into the surface and points it at the back buffer.
    void ReleasingRenderTexture(RenderSurfaceHandle surface);

    // Script behaviours with "OnRenderObject", linked by the script bridge; a behaviour leaves by
    // unlinking its node. Behaviours may leave (or make others leave) during the calls.
    void AddRenderObjectBehaviour(ListNode<Behaviour>& node) { m_RenderObjectBehaviours.PushBack(node); }
    const List<Behaviour>& GetRenderObjectBehaviours() const { return m_RenderObjectBehaviours; }
    void InvokeOnRenderObject();

    // The singleton's life: made by the graphics settings' post-registration hook, destroyed by its
    // shut-down hook. Creating it twice keeps the first one.
    static void CreateRenderManager();
    static void DestroyRenderManager();

private:
    void InsertByDepth(RenderCamera* camera);

    RenderCamera* m_CurrentCamera;
    CameraArray m_OnscreenCameras;
    CameraArray m_OffscreenCameras;
    CameraArray m_PendingAdds;
    CameraArray m_PendingRemoves;
    bool m_InCameraLoop;
    Renderables m_Renderables;
    List<Behaviour> m_RenderObjectBehaviours;
};

// Null before CreateRenderManager and after DestroyRenderManager.
RenderManager* GetRenderManagerPtr();
RenderManager& GetRenderManager();

// Device objects (surfaces, buffers) whose release had to wait until the device no longer used
// them. The release function is called with the object once, at ReleasePendingDeviceObjects.
typedef void (*DeviceObjectRelease)(void* object);
void QueueDeviceObjectRelease(DeviceObjectRelease release, void* object);
size_t GetPendingDeviceObjectCount();
// Clean-up: releases every queued object, in the order queued, and empties the queue.
void ReleasePendingDeviceObjects();
