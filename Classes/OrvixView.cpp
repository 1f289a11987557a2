// The engine view and its layer.
#include "Classes/OrvixView.h"

#include "Classes/Orvix/GlesHelper.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/Host/Metal/HostMetalLayer.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

namespace
{
    ViewLayerKind s_LayerKind = kViewLayerNone;
}

void OrvixRenderingView::InitializeForAPI(int api)
{
    // Clearing the lowest bit turns both 2 and 3 into 2, so one comparison covers both GL values,
    // while 4 stays 4 and reaches the Metal test.
    s_LayerKind = (api & ~1) == 2 ? kViewLayerGL : api == apiMetal ? kViewLayerMetal : kViewLayerNone;
}

ViewLayerKind OrvixRenderingView::LayerClass()
{
    return s_LayerKind;
}

OrvixRenderingView::OrvixRenderingView(float widthPoints, float heightPoints, float contentScaleFactor)
    : m_BoundsWidth(widthPoints), m_BoundsHeight(heightPoints)
{
    m_View.contentScaleFactor = contentScaleFactor;
    // The kind is read once, here: InitializeForAPI must have run before a view is made, and a
    // later call does not change an existing view. At most one layer is created, and m_View only
    // borrows the pointers, with null for the other kind.
    if (s_LayerKind == kViewLayerGL)
        m_GLLayer.reset(new HostEAGLLayer(widthPoints, heightPoints, contentScaleFactor));
    else if (s_LayerKind == kViewLayerMetal)
        m_MetalLayer.reset(new HostMetalLayer(uint32_t(widthPoints * contentScaleFactor), uint32_t(heightPoints * contentScaleFactor)));
    m_View.layer = m_GLLayer.get();
    m_View.metalLayer = m_MetalLayer.get();
}

OrvixRenderingView::~OrvixRenderingView()
{
}

void OrvixRenderingView::SetBounds(float widthPoints, float heightPoints)
{
    m_BoundsWidth = widthPoints;
    m_BoundsHeight = heightPoints;
    // Only the GL layer follows the bounds at once; the Metal layer gets its pixel size from
    // OnUpdateSurfaceSize at the next layout.
    if (m_GLLayer != nullptr)
        m_GLLayer->SetBounds(widthPoints, heightPoints);
}

OrvixView::OrvixView(float widthPoints, float heightPoints, float contentScaleFactor, const OrvixViewHooks& hooks)
    : OrvixRenderingView(widthPoints, heightPoints, contentScaleFactor), m_Hooks(hooks)
{
    // Storing the initial size here means a first layout with unchanged bounds does not mark a
    // rebuild.
    OnUpdateSurfaceSize(widthPoints, heightPoints);
}

void OrvixView::OnUpdateSurfaceSize(float widthPoints, float heightPoints)
{
    m_SurfaceWidth = widthPoints;
    m_SurfaceHeight = heightPoints;
    const float width = widthPoints * ContentScaleFactor(), height = heightPoints * ContentScaleFactor();
    // 100.5 points at scale 1.5 are 150.75, stored as 150. Zero and negative sizes become 0,
    // because converting a negative float to an unsigned integer is undefined.
    m_PixelWidth = width > 0 ? uint32_t(width) : 0;
    m_PixelHeight = height > 0 ? uint32_t(height) : 0;
    if (m_Hooks.updateScreenFromSurface != nullptr)
        m_CurOrientation = m_Hooks.updateScreenFromSurface(int32_t(m_PixelWidth), int32_t(m_PixelHeight), m_CurOrientation);
    if (HostMetalLayer* metal = MetalLayer())
        metal->SetSize(m_PixelWidth, m_PixelHeight);
}

void OrvixView::LayoutSubviews()
{
    // The comparison has to come before OnUpdateSurfaceSize, which overwrites the stored size.
    // Layout only sets the mark; the rebuild itself is left to DidRotate or
    // RecreateGLESSurfaceIfNeeded.
    if (m_SurfaceWidth != BoundsWidth() || m_SurfaceHeight != BoundsHeight())
        m_RecreateView = true;
    OnUpdateSurfaceSize(BoundsWidth(), BoundsHeight());
}

RenderingSurfaceParams OrvixView::WantedParams() const
{
    const ScreenState& state = GetScreenState();
    // A request counts only when both sides are positive: 1280 x 0 gives -1 x -1, not a
    // half-filled size.
    const bool requested = state.requestedWidth > 0 && state.requestedHeight > 0;
    RenderingSurfaceParams params = {GetQualityAntiAliasing(0), requested ? state.requestedWidth : -1, requested ? state.requestedHeight : -1,
        IsLinearColorSpace() ? 1 : 0, GetDisableDepthAndStencilBuffers() ? 1 : 0, 0};
    return params;
}

bool OrvixView::RecreateGLESSurfaceIfNeeded()
{
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* main = manager != nullptr ? manager->MainDisplay() : nullptr;
    OrvixDisplaySurfaceBase* surface = main != nullptr ? main->Surface() : nullptr;
    // With no surface there are no parameters to compare, so only the mark can ask for a rebuild.
    if (surface == nullptr)
        return m_RecreateView && RecreateGLESSurface();
    const RenderingSurfaceParams wanted = WantedParams();
    // A wanted size of -1 is replaced by the surface's system size, so dropping a custom
    // resolution also shows up as a difference from the target size.
    const uint32_t wantedWidth = wanted.renderW > 0 ? uint32_t(wanted.renderW) : surface->systemWidth;
    const uint32_t wantedHeight = wanted.renderH > 0 ? uint32_t(wanted.renderH) : surface->systemHeight;
    // The sample count is compared only where MSAA is supported; elsewhere a count the surface
    // cannot take could otherwise ask for a rebuild on every check.
    const bool differs = surface->targetWidth != wantedWidth || surface->targetHeight != wantedHeight ||
        surface->noDepthAndStencil != wanted.noDepthAndStencil || (IsMSAASupportedGLES() && surface->msaaSampleCount != wanted.msaaSampleCount) ||
        surface->srgb != wanted.srgb;
    return (m_RecreateView || differs) && RecreateGLESSurface();
}

bool OrvixView::RecreateGLESSurface()
{
    // Cleared before any hook runs, so a layout change made during the rebuild sets a fresh mark
    // that survives this call.
    m_RecreateView = false;
    if (m_Hooks.graphicsInited == nullptr || !m_Hooks.graphicsInited())
        return false;
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* main = manager != nullptr ? manager->MainDisplay() : nullptr;
    if (main == nullptr)
        return false;
    RenderingSurfaceParams params = WantedParams();
    if (m_Hooks.beforeRecreate != nullptr)
        m_Hooks.beforeRecreate(&params);
    // RecreateSurface may leave the engine's surface as it was, so the counter before and after
    // decides whether a rebuild took place.
    const DisplayConnection::Rebuilds before = main->GetRebuilds();
    main->RecreateSurface(params);
    const bool rebuilt = main->GetRebuilds().engine != before.engine;
    // This comes before the redraw below, because the device must hold the new buffers before a
    // frame is drawn into them.
    if (rebuilt && m_Hooks.surfaceRecreated != nullptr)
        m_Hooks.surfaceRecreated(*main);
    // Runs even when nothing was rebuilt, so each beforeRecreate call is matched.
    if (m_Hooks.afterRecreate != nullptr)
        m_Hooks.afterRecreate();
    // Without a new surface there is nothing new to draw into.
    if (rebuilt && m_Hooks.redrawUnpresented != nullptr)
        m_Hooks.redrawUnpresented();
    return rebuilt;
}

void OrvixView::WillRotateToOrientation(int32_t to, int32_t from)
{
    // Both arguments arrive as interface orientations and are converted first, so the zero test
    // and the transform work on engine values.
    to = InterfaceToEngineOrientation(to);
    from = InterfaceToEngineOrientation(from);
    if (from == 0)
        m_CurOrientation = to;
    else
        m_CurOrientation = OrientationAfterTransform(m_CurOrientation, TransformBetweenOrientations(from, to));
}

void OrvixView::DidRotate()
{
    // A half turn keeps width and height, so layout sets no mark and the existing surface stays in
    // use.
    if (m_RecreateView)
        RecreateGLESSurface();
}
