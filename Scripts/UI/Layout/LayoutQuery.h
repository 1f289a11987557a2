// The size several components report for one rect transform, merged: the highest priority that
// offers a non-negative value decides, the largest value among equal priorities.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"

namespace OrvixEngine::UI
{
    // Object's implicit truth test (a live native object behind it), inline for the rebuild's
    // walks and queries, which ask it thousands of times a rebuild.
    inline bool IsAliveObject(Object* object) { return object != nullptr && object->GetCachedPtr() != nullptr; }

    // One axis's minimum, preferred and flexible size, as MinSizeOf, PreferredSizeOf and
    // FlexibleSizeOf give them.
    struct LayoutAxisSizes
    {
        float min;
        float preferred;
        float flexible;
    };

    struct LayoutQuery : TarmicObject
    {
        TARMIC_CLASS(LayoutQuery, TarmicObject, "OrvixEngine.UI", "LayoutQuery", Tarmic::kTypeAbstract | Tarmic::kTypeSealed)
        TARMIC_METHOD(MinSizeOf)
        TARMIC_METHOD(PreferredSizeOf)
        TARMIC_METHOD(FlexibleSizeOf)
        TARMIC_METHOD(MinWidthOf)
        TARMIC_METHOD(PreferredWidthOf)
        TARMIC_METHOD(FlexibleWidthOf)
        TARMIC_METHOD(MinHeightOf)
        TARMIC_METHOD(PreferredHeightOf)
        TARMIC_METHOD(FlexibleHeightOf)
        TARMIC_METHOD_OVERLOAD(QueryLayoutValue, Tarmic::kMethodPublic, float (*)(RectTransform*, LayoutProperty*, float))
        TARMIC_METHOD_OVERLOAD(QueryLayoutValue, Tarmic::kMethodPublic, float (*)(RectTransform*, LayoutProperty*, float, LayoutSizeProvider*&))

        // Axis 0 horizontal, else vertical.
        static float MinSizeOf(RectTransform* rect, int32_t axis);
        static float PreferredSizeOf(RectTransform* rect, int32_t axis);
        static float FlexibleSizeOf(RectTransform* rect, int32_t axis);
        static float MinWidthOf(RectTransform* rect);
        // Never below the minimum.
        static float PreferredWidthOf(RectTransform* rect);
        static float FlexibleWidthOf(RectTransform* rect);
        static float MinHeightOf(RectTransform* rect);
        static float PreferredHeightOf(RectTransform* rect);
        static float FlexibleHeightOf(RectTransform* rect);
        // The three sizes of one axis. Inside a rebuild, a rect transform whose live providers all
        // answer with the library's own operations (no script override) is asked once per axis and
        // keeps its answer until its providers' inputs change, a provider stops being live or the
        // next input pass starts; any other is asked as the three queries above ask it.
        static LayoutAxisSizes AxisSizesOf(RectTransform* rect, int32_t axis);

        // 0 for a null rect; the default when no enabled provider offers a value.
        static float QueryLayoutValue(RectTransform* rect, LayoutProperty* property, float defaultValue);
        static float QueryLayoutValue(RectTransform* rect, LayoutProperty* property, float defaultValue, LayoutSizeProvider*& source);

        // The six size operations as callbacks, made once.
        static LayoutProperty* MinWidth();
        static LayoutProperty* PreferredWidth();
        static LayoutProperty* FlexibleWidth();
        static LayoutProperty* MinHeight();
        static LayoutProperty* PreferredHeight();
        static LayoutProperty* FlexibleHeight();
    };

    // What a gathered component is, as bits: its class decides them once per gathering.
    enum LayoutComponentKind : uint8_t
    {
        kLayoutBehaviour = 1,
        kLayoutSizeProvider = 2,
        kLayoutController = 4,
        kLayoutChildController = 8,
        kLayoutSelfController = 16,
        kLayoutIgnorer = 32,
        // A size provider whose priority and six sizes are the library's own operations, which
        // read the component's state and change nothing.
        kLayoutNativeSizes = 64,
        // Every layout operation the class implements (the input passes, the placement passes,
        // the ignore flag) is the library's own: calling it runs no script.
        kLayoutNativeCalls = 128,
    };

    // While a layout rebuild runs, a rect transform's components are gathered once and every query
    // and walk of that rebuild reads the same list (a component destroyed on the way is skipped as
    // a fresh gathering would skip it; after a component was added anywhere, a list is gathered
    // again when next asked for, so the same rebuild sees the new one). Scopes nest; the outermost
    // one gives the lists back.
    class LayoutComponentsScope
    {
    public:
        LayoutComponentsScope();
        ~LayoutComponentsScope();
        LayoutComponentsScope(const LayoutComponentsScope&) = delete;
        LayoutComponentsScope& operator=(const LayoutComponentsScope&) = delete;

        // The rect transform's components in component order while a scope is open (read only:
        // callers copy before filtering); null outside one. The kinds, one LayoutComponentKind set
        // per component, stay valid only until the next gathering: read them before calling a script.
        static System::Collections::Generic::List<Component*>* ComponentsOf(RectTransform* rect, const uint8_t** kinds = nullptr);
        // The same components as a native array beside their kinds, and their count; -1 outside a
        // scope. Both arrays stay valid only until the next gathering.
        static int32_t GatheredOf(RectTransform* rect, Component* const** components, const uint8_t** kinds);

        // The sizes AxisSizesOf kept are dropped: every rect transform's (a layout input changed
        // somewhere, or a new input pass starts), or one rect transform's (its group stored new totals).
        static void ForgetSizes();
        static void ForgetSizesOf(RectTransform* rect);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::LayoutQuery)
