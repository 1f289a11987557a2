// Calls of the canvas element and clipper operations through the implementer's interface map.
#include "Scripts/UI/Core/CanvasElement.h"

#include "Scripts/UI/Core/UIComponent.h"

namespace OrvixEngine::UI
{
    void CanvasElement::CallRebuildForStage(CanvasElement* element, RebuildStage stage)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "RebuildForStage", 1);
        CallUIVirtual<void, RebuildStage>(element, s_Method, stage);
    }

    Transform* CanvasElement::CallGetElementTransform(CanvasElement* element)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "GetElementTransform", 0);
        return CallUIVirtual<Transform*>(element, s_Method);
    }

    void CanvasElement::CallOnLayoutRebuilt(CanvasElement* element)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "OnLayoutRebuilt", 0);
        CallUIVirtual<void>(element, s_Method);
    }

    void CanvasElement::CallOnGraphicRebuilt(CanvasElement* element)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "OnGraphicRebuilt", 0);
        CallUIVirtual<void>(element, s_Method);
    }

    bool CanvasElement::CallIsElementDestroyed(CanvasElement* element)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "IsElementDestroyed", 0);
        return CallUIVirtual<bool>(element, s_Method);
    }

    void RectClipper::CallApplyClipping(RectClipper* clipper)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "ApplyClipping", 0);
        CallUIVirtual<void>(clipper, s_Method);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::CanvasElement)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::RectClipper)
