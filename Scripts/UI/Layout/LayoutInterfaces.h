// The two sides of automatic layout: components that report sizes for their rect transform, and
// components that set rect-transform sizes and positions (their children's, or their own).
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"

// Inside a class that implements the size provider: its nine operations, overridable by scripts.
#define UI_LAYOUT_SIZE_PROVIDER_METHODS \
    TARMIC_METHOD(CalculateInputHorizontal, Tarmic::kVirtual) \
    TARMIC_METHOD(CalculateInputVertical, Tarmic::kVirtual) \
    TARMIC_METHOD(get_minWidth, Tarmic::kVirtual) \
    TARMIC_METHOD(get_preferredWidth, Tarmic::kVirtual) \
    TARMIC_METHOD(get_flexibleWidth, Tarmic::kVirtual) \
    TARMIC_METHOD(get_minHeight, Tarmic::kVirtual) \
    TARMIC_METHOD(get_preferredHeight, Tarmic::kVirtual) \
    TARMIC_METHOD(get_flexibleHeight, Tarmic::kVirtual) \
    TARMIC_METHOD(get_layoutPriority, Tarmic::kVirtual)

namespace OrvixEngine::UI
{
    // A negative size means no opinion; the higher priority wins.
    struct LayoutSizeProvider : TarmicObject
    {
        TARMIC_INTERFACE(LayoutSizeProvider, "OrvixEngine.UI", "LayoutSizeProvider")
        TARMIC_ABSTRACT_METHOD(CalculateInputHorizontal, void())
        TARMIC_ABSTRACT_METHOD(CalculateInputVertical, void())
        TARMIC_ABSTRACT_METHOD(get_minWidth, float())
        TARMIC_ABSTRACT_METHOD(get_preferredWidth, float())
        TARMIC_ABSTRACT_METHOD(get_flexibleWidth, float())
        TARMIC_ABSTRACT_METHOD(get_minHeight, float())
        TARMIC_ABSTRACT_METHOD(get_preferredHeight, float())
        TARMIC_ABSTRACT_METHOD(get_flexibleHeight, float())
        TARMIC_ABSTRACT_METHOD(get_layoutPriority, int32_t())

        static void CallCalculateInputHorizontal(LayoutSizeProvider* provider);
        static void CallCalculateInputVertical(LayoutSizeProvider* provider);
        static float CallMinWidth(LayoutSizeProvider* provider);
        static float CallPreferredWidth(LayoutSizeProvider* provider);
        static float CallFlexibleWidth(LayoutSizeProvider* provider);
        static float CallMinHeight(LayoutSizeProvider* provider);
        static float CallPreferredHeight(LayoutSizeProvider* provider);
        static float CallFlexibleHeight(LayoutSizeProvider* provider);
        static int32_t CallLayoutPriority(LayoutSizeProvider* provider);
    };

    struct LayoutController : TarmicObject
    {
        TARMIC_INTERFACE(LayoutController, "OrvixEngine.UI", "LayoutController")
        TARMIC_ABSTRACT_METHOD(ApplyLayoutHorizontal, void())
        TARMIC_ABSTRACT_METHOD(ApplyLayoutVertical, void())

        static void CallApplyLayoutHorizontal(LayoutController* controller);
        static void CallApplyLayoutVertical(LayoutController* controller);
    };

    // Lays out its children (the layout groups).
    struct ChildLayoutController : TarmicObject
    {
        TARMIC_INTERFACE(ChildLayoutController, "OrvixEngine.UI", "ChildLayoutController")
        TARMIC_IMPLEMENTS(LayoutController)
    };

    // Lays out its own rect transform (the fitters).
    struct SelfLayoutController : TarmicObject
    {
        TARMIC_INTERFACE(SelfLayoutController, "OrvixEngine.UI", "SelfLayoutController")
        TARMIC_IMPLEMENTS(LayoutController)
    };

    // True: the parent's layout group leaves this child out.
    struct LayoutIgnorer : TarmicObject
    {
        TARMIC_INTERFACE(LayoutIgnorer, "OrvixEngine.UI", "LayoutIgnorer")
        TARMIC_ABSTRACT_METHOD(get_ignoreLayout, bool())

        static bool CallIgnoreLayout(LayoutIgnorer* ignorer);
    };

    // One of the six size operations of a size provider, as a callback.
    struct LayoutProperty : Tarmic::TypedDelegate<LayoutProperty, float, LayoutSizeProvider*>
    {
        TARMIC_CLASS(LayoutProperty, System::MulticastDelegate, "OrvixEngine.UI", "LayoutProperty", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::LayoutSizeProvider)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::LayoutController)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::ChildLayoutController)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::SelfLayoutController)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::LayoutIgnorer)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::LayoutProperty)
