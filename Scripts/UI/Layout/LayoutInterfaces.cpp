// Calls of the layout interfaces' operations through the implementer's interface map.
#include "Scripts/UI/Layout/LayoutInterfaces.h"

#include "Scripts/UI/Core/UIComponent.h"

namespace OrvixEngine::UI
{
// Lets native code call a layout operation on an object whose class may override it, scripts
// included. Each expansion defines one static function that looks up the interface's method by
// name on its first call, then dispatches on the object's class through a cache. That cache is
// separate for each operation and thread, so threads never share an entry.
#define ORVIX_LAYOUT_CALL(Interface, Result, Function, Operation) \
    Result Interface::Function(Interface* object) \
    { \
        static const TarmicMethod* const s_Method = UIMethod(Class(), Operation, 0); \
        static thread_local constinit UIDispatchCache t_Cache; \
        return CallUICachedVirtual<Result>(t_Cache, object, s_Method); \
    }

    // The name is a plain string and the result type is repeated by hand, so both must match the
    // interface's declaration.
    ORVIX_LAYOUT_CALL(LayoutSizeProvider, void, CallCalculateInputHorizontal, "CalculateInputHorizontal")
    ORVIX_LAYOUT_CALL(LayoutSizeProvider, void, CallCalculateInputVertical, "CalculateInputVertical")
    ORVIX_LAYOUT_CALL(LayoutSizeProvider, float, CallMinWidth, "get_minWidth")
    ORVIX_LAYOUT_CALL(LayoutSizeProvider, float, CallPreferredWidth, "get_preferredWidth")
    ORVIX_LAYOUT_CALL(LayoutSizeProvider, float, CallFlexibleWidth, "get_flexibleWidth")
    ORVIX_LAYOUT_CALL(LayoutSizeProvider, float, CallMinHeight, "get_minHeight")
    ORVIX_LAYOUT_CALL(LayoutSizeProvider, float, CallPreferredHeight, "get_preferredHeight")
    ORVIX_LAYOUT_CALL(LayoutSizeProvider, float, CallFlexibleHeight, "get_flexibleHeight")
    ORVIX_LAYOUT_CALL(LayoutSizeProvider, int32_t, CallLayoutPriority, "get_layoutPriority")
    ORVIX_LAYOUT_CALL(LayoutController, void, CallApplyLayoutHorizontal, "ApplyLayoutHorizontal")
    ORVIX_LAYOUT_CALL(LayoutController, void, CallApplyLayoutVertical, "ApplyLayoutVertical")
    ORVIX_LAYOUT_CALL(LayoutIgnorer, bool, CallIgnoreLayout, "get_ignoreLayout")

#undef ORVIX_LAYOUT_CALL
}

// Interfaces without call functions of their own need a table too.
TARMIC_DEFINE_TABLE(OrvixEngine::UI::LayoutSizeProvider)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::LayoutController)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ChildLayoutController)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::SelfLayoutController)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::LayoutIgnorer)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::LayoutProperty)
