// What the canvas rebuild registry queues and what its pass culls: canvas elements, rebuilt in five
// stages, and rectangular clippers.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Transform.h"

namespace OrvixEngine::UI
{
    // The first three run over the layout queue, the last two over the graphic queue.
    enum class RebuildStage : int32_t
    {
        BeforeLayout = 0,
        Layout = 1,
        AfterLayout = 2,
        BeforeRender = 3,
        LateBeforeRender = 4,
    };
    TARMIC_ENUM(RebuildStage, "OrvixEngine.UI", "RebuildStage", { "BeforeLayout", 0 }, { "Layout", 1 }, { "AfterLayout", 2 }, { "BeforeRender", 3 },
        { "LateBeforeRender", 4 })

    struct CanvasElement : TarmicObject
    {
        TARMIC_INTERFACE(CanvasElement, "OrvixEngine.UI", "CanvasElement")
        TARMIC_ABSTRACT_METHOD(RebuildForStage, void(RebuildStage))
        TARMIC_ABSTRACT_METHOD(GetElementTransform, Transform*())
        TARMIC_ABSTRACT_METHOD(OnLayoutRebuilt, void())
        TARMIC_ABSTRACT_METHOD(OnGraphicRebuilt, void())
        TARMIC_ABSTRACT_METHOD(IsElementDestroyed, bool())

        // The operations through the element's interface map.
        static void CallRebuildForStage(CanvasElement* element, RebuildStage stage);
        static Transform* CallGetElementTransform(CanvasElement* element);
        static void CallOnLayoutRebuilt(CanvasElement* element);
        static void CallOnGraphicRebuilt(CanvasElement* element);
        static bool CallIsElementDestroyed(CanvasElement* element);
    };

    struct RectClipper : TarmicObject
    {
        TARMIC_INTERFACE(RectClipper, "OrvixEngine.UI", "RectClipper")
        TARMIC_ABSTRACT_METHOD(ApplyClipping, void())

        static void CallApplyClipping(RectClipper* clipper);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::CanvasElement)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::RectClipper)
