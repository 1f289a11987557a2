// Canvas's script members: the settings through internal calls, the will-render slot here.
#include "Scripts/Engine/Canvas.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Hands the canvas settings straight to the engine: the template argument of CallInternal
    // picks the call, the instance goes first, and nothing is cached on the script side, so each
    // read asks the engine again. The will-render event is the part handled here, in one static
    // slot shared by all canvases. Adding and removing handlers replaces the delegate in that
    // slot, SendWillRenderCanvases invokes it, and ForceUpdateCanvases runs the same path on
    // demand.
    RenderMode Canvas::get_renderMode() { return CallInternal<InternalCalls::Canvas_get_renderMode>(this); }
    bool Canvas::get_isRootCanvas() { return CallInternal<InternalCalls::Canvas_get_isRootCanvas>(this); }
    Camera* Canvas::get_worldCamera() { return CallInternal<InternalCalls::Canvas_get_worldCamera>(this); }

    Rect Canvas::get_pixelRect()
    {
        // The engine fills this rectangle through the argument instead of returning it; starting
        // from zeros means no indeterminate value can be returned.
        Rect value{};
        CallInternal<InternalCalls::Canvas_INTERNAL_get_pixelRect>(this, value);
        return value;
    }

    float Canvas::get_scaleFactor() { return CallInternal<InternalCalls::Canvas_get_scaleFactor>(this); }
    void Canvas::set_scaleFactor(float value) { CallInternal<InternalCalls::Canvas_set_scaleFactor>(this, value); }
    float Canvas::get_referencePixelsPerUnit() { return CallInternal<InternalCalls::Canvas_get_referencePixelsPerUnit>(this); }
    void Canvas::set_referencePixelsPerUnit(float value) { CallInternal<InternalCalls::Canvas_set_referencePixelsPerUnit>(this, value); }
    bool Canvas::get_pixelPerfect() { return CallInternal<InternalCalls::Canvas_get_pixelPerfect>(this); }
    int32_t Canvas::get_renderOrder() { return CallInternal<InternalCalls::Canvas_get_renderOrder>(this); }
    bool Canvas::get_overrideSorting() { return CallInternal<InternalCalls::Canvas_get_overrideSorting>(this); }
    void Canvas::set_overrideSorting(bool value) { CallInternal<InternalCalls::Canvas_set_overrideSorting>(this, value); }
    int32_t Canvas::get_sortingOrder() { return CallInternal<InternalCalls::Canvas_get_sortingOrder>(this); }
    void Canvas::set_sortingOrder(int32_t value) { CallInternal<InternalCalls::Canvas_set_sortingOrder>(this, value); }
    int32_t Canvas::get_sortingLayerID() { return CallInternal<InternalCalls::Canvas_get_sortingLayerID>(this); }
    void Canvas::set_sortingLayerID(int32_t value) { CallInternal<InternalCalls::Canvas_set_sortingLayerID>(this, value); }
    // Static, so no instance is passed: the material does not depend on any particular canvas.
    Material* Canvas::GetDefaultCanvasMaterial() { return CallInternal<InternalCalls::Canvas_GetDefaultCanvasMaterial>(); }

    void Canvas::add_willRenderCanvases(CanvasWillRenderHandler* handler)
    {
        // Combine leaves its operands alone and returns the joined delegate, so the result must be
        // stored back. From an empty slot, adding A gives A; adding B then gives A, B in call
        // order. Adding A twice makes it run twice. The cast is needed because Combine works on
        // the base Delegate type.
        willRenderCanvases = CastTo<CanvasWillRenderHandler>(System::Delegate::Combine(willRenderCanvases, handler));
    }

    void Canvas::remove_willRenderCanvases(CanvasWillRenderHandler* handler)
    {
        // Remove takes out the last matching entry only: A, B, A without A leaves A, B, so a
        // handler added twice has to be removed twice. Removing one that was never added leaves
        // the slot as it was.
        willRenderCanvases = CastTo<CanvasWillRenderHandler>(System::Delegate::Remove(willRenderCanvases, handler));
    }

    void Canvas::SendWillRenderCanvases()
    {
        // With no subscribers the slot is null and there is no object to call Invoke on, so an
        // empty event is simply skipped.
        if (willRenderCanvases != nullptr)
            willRenderCanvases->Invoke();
    }

    void Canvas::ForceUpdateCanvases()
    {
        // Handlers run synchronously, so they have finished by the time the caller continues.
        SendWillRenderCanvases();
    }
}

// Defines the tables that Canvas.h declares extern. Keep these in one source file only; the
// RenderMode enum has no line in either list.
TARMIC_DEFINE_TABLE(OrvixEngine::CanvasWillRenderHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::Canvas)
