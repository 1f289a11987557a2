// OrvixEngine.Canvas: a UI surface's settings as scripts read and change them, and the will-render
// event through which the UI library rebuilds its graphics once a frame before canvases batch.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    enum class RenderMode : int32_t
    {
        ScreenSpaceOverlay = 0,
        ScreenSpaceCamera = 1,
        WorldSpace = 2,
    };
    TARMIC_ENUM(RenderMode, "OrvixEngine", "RenderMode", { "ScreenSpaceOverlay", 0 }, { "ScreenSpaceCamera", 1 }, { "WorldSpace", 2 })

    struct CanvasWillRenderHandler : Tarmic::TypedDelegate<CanvasWillRenderHandler, void>
    {
        TARMIC_CLASS(CanvasWillRenderHandler, System::MulticastDelegate, "OrvixEngine", "CanvasWillRenderHandler", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    struct Canvas : Behaviour
    {
        TARMIC_CLASS(Canvas, Behaviour, "OrvixEngine", "Canvas", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(CanvasWillRenderHandler*, willRenderCanvases, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_renderMode)
        TARMIC_METHOD(get_isRootCanvas)
        TARMIC_METHOD(get_worldCamera)
        TARMIC_METHOD(get_pixelRect)
        TARMIC_METHOD(get_scaleFactor)
        TARMIC_METHOD(set_scaleFactor)
        TARMIC_METHOD(get_referencePixelsPerUnit)
        TARMIC_METHOD(set_referencePixelsPerUnit)
        TARMIC_METHOD(get_pixelPerfect)
        TARMIC_METHOD(get_renderOrder)
        TARMIC_METHOD(get_overrideSorting)
        TARMIC_METHOD(set_overrideSorting)
        TARMIC_METHOD(get_sortingOrder)
        TARMIC_METHOD(set_sortingOrder)
        TARMIC_METHOD(get_sortingLayerID)
        TARMIC_METHOD(set_sortingLayerID)
        TARMIC_METHOD(GetDefaultCanvasMaterial)
        TARMIC_METHOD(add_willRenderCanvases)
        TARMIC_METHOD(remove_willRenderCanvases)
        TARMIC_METHOD(SendWillRenderCanvases)
        TARMIC_METHOD(ForceUpdateCanvases)

        RenderMode get_renderMode();
        bool get_isRootCanvas();
        Camera* get_worldCamera();
        Rect get_pixelRect();
        // The root canvas's values, whichever canvas of the tree is asked.
        float get_scaleFactor();
        void set_scaleFactor(float value);
        float get_referencePixelsPerUnit();
        void set_referencePixelsPerUnit(float value);
        bool get_pixelPerfect();
        int32_t get_renderOrder();
        bool get_overrideSorting();
        void set_overrideSorting(bool value);
        // The nearest canvas at or above this one that is a root or overrides sorting.
        int32_t get_sortingOrder();
        void set_sortingOrder(int32_t value);
        int32_t get_sortingLayerID();
        void set_sortingLayerID(int32_t value);
        static Material* GetDefaultCanvasMaterial();

        // The slot is null again once its last subscriber leaves.
        static void add_willRenderCanvases(CanvasWillRenderHandler* handler);
        static void remove_willRenderCanvases(CanvasWillRenderHandler* handler);
        // A subscriber's exception leaves here; later subscribers of that call do not run.
        static void SendWillRenderCanvases();
        static void ForceUpdateCanvases();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::CanvasWillRenderHandler)
TARMIC_EXTERN_TABLE(OrvixEngine::Canvas)
