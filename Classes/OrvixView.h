// The engine view: the one view the engine draws into. Its layer is a GL layer under OpenGL ES and a
// Metal layer under Metal, the kind chosen once for the process; the display manager builds the
// rendering surface on it. The view keeps the last surface size in points, the orientation its
// content is shown in, and whether the main display's surface must be rebuilt.
#pragma once

#include <cstdint>
#include <memory>

#include "Classes/Orvix/DisplayManager.h"

class HostMetalLayer;

enum ViewLayerKind
{
    kViewLayerNone = 0,
    kViewLayerGL = 1,
    kViewLayerMetal = 2,
};

class OrvixRenderingView
{
public:
    // The layer kind of every view made afterwards: a GL layer for 2 and 3, a Metal layer for 4,
    // none otherwise.
    static void InitializeForAPI(int api);
    static ViewLayerKind LayerClass();

    OrvixRenderingView(float widthPoints, float heightPoints, float contentScaleFactor);
    virtual ~OrvixRenderingView();
    OrvixRenderingView(const OrvixRenderingView&) = delete;
    OrvixRenderingView& operator=(const OrvixRenderingView&) = delete;

    void SetBounds(float widthPoints, float heightPoints);
    float BoundsWidth() const { return m_BoundsWidth; }
    float BoundsHeight() const { return m_BoundsHeight; }
    float ContentScaleFactor() const { return m_View.contentScaleFactor; }
    DisplayView& GetDisplayView() { return m_View; }
    HostEAGLLayer* GLLayer() const { return m_GLLayer.get(); }
    HostMetalLayer* MetalLayer() const { return m_MetalLayer.get(); }

private:
    std::unique_ptr<HostEAGLLayer> m_GLLayer;
    std::unique_ptr<HostMetalLayer> m_MetalLayer;
    DisplayView m_View;
    float m_BoundsWidth;
    float m_BoundsHeight;
};

// A subview of the engine view that follows its layout: the engine view's layout calls it.
class OrvixViewLayoutListener
{
public:
    virtual void OnOrvixUpdateViewLayout() = 0;

protected:
    ~OrvixViewLayoutListener() = default;
};

// What the view reaches of the shell and the engine.
struct OrvixViewHooks
{
    // The graphics device is up (a rebuild before it only clears the flag).
    bool (*graphicsInited)() = nullptr;
    // After the main display's surface was rebuilt: the device takes its buffers, the screen its size.
    void (*surfaceRecreated)(DisplayConnection& main) = nullptr;
    // The pixel size and content orientation reach the screen state, which answers the orientation.
    int32_t (*updateScreenFromSurface)(int32_t width, int32_t height, int32_t orientation) = nullptr;
    // Around the rebuild: the render delegate's calls (the first may change the parameters) and the
    // frame drawn into the new surface without being presented.
    void (*beforeRecreate)(RenderingSurfaceParams* params) = nullptr;
    void (*afterRecreate)() = nullptr;
    void (*redrawUnpresented)() = nullptr;
};

class OrvixView : public OrvixRenderingView
{
public:
    OrvixView(float widthPoints, float heightPoints, float contentScaleFactor, const OrvixViewHooks& hooks);

    // Stores the size; the pixel size is the size times the scale, truncated.
    void OnUpdateSurfaceSize(float widthPoints, float heightPoints);
    // A bounds size that differs from the stored one marks the rebuild; the size is taken either way.
    void LayoutSubviews();
    // Rebuilds when marked, or when the wanted parameters differ from the main display's surface.
    bool RecreateGLESSurfaceIfNeeded();
    bool RecreateGLESSurface();
    // The requested rendering size (-1: the layer's), the quality level's anti-aliasing, sRGB under
    // a linear colour space, and the player's depth setting.
    RenderingSurfaceParams WantedParams() const;

    // The content orientation follows the turn the interface makes (from 0: it is `to`).
    void WillRotateToOrientation(int32_t to, int32_t from);
    // A size change the turn brought rebuilds the surface (the rebuild draws the new frame).
    void DidRotate();

    int32_t ContentOrientation() const { return m_CurOrientation; }
    bool NeedsRecreate() const { return m_RecreateView; }
    uint32_t PixelWidth() const { return m_PixelWidth; }
    uint32_t PixelHeight() const { return m_PixelHeight; }

private:
    OrvixViewHooks m_Hooks;
    float m_SurfaceWidth = 0;
    float m_SurfaceHeight = 0;
    uint32_t m_PixelWidth = 0;
    uint32_t m_PixelHeight = 0;
    int32_t m_CurOrientation = 0;
    bool m_RecreateView = false;
};
