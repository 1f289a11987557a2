// The canvas manager: the root canvases in drawing order, each canvas's pending canvas renderers,
// and the frame hooks that update, batch and draw the canvases.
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

private:
    std::vector<Canvas*> m_RootCanvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_PendingRenderers;
};

// Null before the canvas class's post-registration and after its clean-up.
CanvasManager* GetCanvasManagerPtr();
CanvasManager& GetCanvasManager();
// Creates the manager, fills the six player-loop slots and registers the standalone-render hook;
// destroying empties them again.
void CreateCanvasManager();
void DestroyCanvasManager();

// The frame hooks, in the player loop's slot order.
void AddWorldCanvasesToRender();
void AddCameraCanvasesToRender();
void DrawOverlayCanvases();
void UpdateCanvasRectTransforms();
void PlaceCameraCanvases();
void SendWillRenderCanvasesHook();
// The camera's world canvases and the camera canvases that name it, handed over even when the
// camera is disabled.
void AddCanvasesForCamera(Camera& camera);
// The standalone (single-camera) render's hook: slots 5 and 6, then AddCanvasesForCamera.
void PrepareCanvasesForStandaloneRender(Camera* camera);
// The device-reset handler: every canvas releases its batch data and rebuilds next frame.
void ResetCanvasesAfterDeviceReload();
} // namespace UI
