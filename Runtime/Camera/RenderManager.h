// The render manager: the one engine-wide list of renderables the render loop draws, ordered by key.
// It exists from the end of engine initialisation (the graphics settings' class hook) to shut-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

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
    // Culls and draws the camera; the flags come from the caller (0: the player's frame).
    virtual void Render(int32_t renderFlags) = 0;
    // The window's size changed: recompute the aspect and the pixel rectangle.
    virtual void WindowSizeHasChanged() = 0;
};

class RenderManager
{
public:
    typedef std::multimap<int32_t, Renderable*, std::less<int32_t>, LabelAllocator<std::pair<const int32_t, Renderable*>, kMemRenderer>> Renderables;

    RenderManager();
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    // Renderables are drawn by ascending key; equal keys keep the order they were added in.
    void AddRenderable(int32_t orderKey, Renderable* renderable);
    // Removes every entry of the renderable; one that was never added changes nothing.
    void RemoveRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    typedef std::vector<RenderCamera*, LabelAllocator<RenderCamera*, kMemRenderer>> CameraArray;

    // A camera joins the on-screen or off-screen list as it says at the time it is added; adding
    // it again (or null) changes nothing. Removing a camera that was never added changes nothing.
    void AddCamera(RenderCamera* camera);
    void RemoveCamera(RenderCamera* camera);
    // In render order (depth, then order of adding).
    const CameraArray& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const CameraArray& GetOffscreenCameras() const { return m_OffscreenCameras; }

    // Both refresh the scene's dirty bounds first, then render their list in order. A camera may
    // remove cameras while rendering; a removed camera that has not rendered yet is skipped.
    void RenderOffscreenCameras();
    void RenderCameras(int32_t renderFlags);
    // Batch mode draws nothing, but the scene's bounds are kept current for culling queries; the
    // frame's intermediate renderers, which nothing will draw, are dropped.
    void SkipCameraRendering();
    // The frame's renderer updates: the queued renderers join, leave or refresh their scene nodes,
    // with those that waited from an earlier pass.
    void UpdateAllRenderers();
    // Tells every camera, on- and off-screen, that the window's size changed.
    void WindowSizeHasChanged();

    // The singleton's life: made by the graphics settings' post-registration hook, destroyed by its
    // shut-down hook. Creating it twice keeps the first one.
    static void CreateRenderManager();
    static void DestroyRenderManager();

private:
    void RenderCameraList(CameraArray& cameras, int32_t renderFlags);

    Renderables m_Renderables;
    CameraArray m_OnscreenCameras;
    CameraArray m_OffscreenCameras;
    // Bumped whenever a camera leaves, so a render pass notices that its list changed under it.
    uint32_t m_CameraListVersion;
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
