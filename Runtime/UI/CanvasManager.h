// The canvas manager: the root canvases in drawing order, each canvas's pending canvas renderers,
// and the frame steps that update, batch and draw the canvases.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class Camera;

namespace UI
{
class Canvas;
class CanvasRenderer;

class CanvasManager
{
public:
    CanvasManager();
    ~CanvasManager();
    CanvasManager(const CanvasManager&) = delete;
    CanvasManager& operator=(const CanvasManager&) = delete;

    void AddRootCanvas(Canvas& canvas);
    void RemoveRootCanvas(Canvas& canvas);
    void SortRootCanvases();
    void MarkAllRootsForRebuild();
    int32_t GetRenderOrder(const Canvas& canvas) const;
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer);
    void SyncDirtyRenderers(Canvas& canvas);
    size_t GetPendingRendererCount(Canvas& canvas) const;

    const std::vector<Canvas*>& GetRootCanvases() const { return m_RootCanvases; }

    // The canvases' work in a frame, called by name from the player loop in this order; each does
    // nothing while there is no manager. UpdateRectTransforms runs twice: before the input and
    // again after the LateUpdate behaviours.
    static void UpdateRectTransforms();
    static void PlaceCanvasesInFrontOfCameras();
    static void WillRenderCanvases();
    static void AddWorldCanvases();
    static void AddCameraCanvases();
    // After the cameras have rendered the rendering library draws the overlay canvases on top
    // (RenderOverlayCanvases).

private:
    std::vector<Canvas*> m_RootCanvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_PendingRenderers;
};

// Null before the canvas class's post-registration and after its clean-up.
CanvasManager* GetCanvasManagerPtr();
CanvasManager& GetCanvasManager();
// Creates the manager and registers the standalone-render and device-reset hooks; destroying
// removes them again.
void CreateCanvasManager();
void DestroyCanvasManager();

// The frame steps behind the manager's loop entries.
void AddWorldCanvasesToRender();
void AddCameraCanvasesToRender();
void UpdateCanvasRectTransforms();
void PlaceCameraCanvases();
void SendWillRenderCanvasesHook();
// The camera's world canvases and the camera canvases that name it, handed over even when the
// camera is disabled.
void AddCanvasesForCamera(Camera& camera);
// The standalone (single-camera) render's hook: the camera canvases placed and the canvases batched, then AddCanvasesForCamera.
void PrepareCanvasesForStandaloneRender(Camera* camera);
// The device-reset handler: every canvas releases its batch data and rebuilds next frame.
void ResetCanvasesAfterDeviceReload();
} // namespace UI
