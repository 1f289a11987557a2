#include "Scripts/UI/Layout/LayoutQuery.h"

#include <algorithm>
#include <limits>

#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/UI/Core/ListPool.h"
#include "Scripts/UI/UIScriptImage.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // The callbacks live in static fields, which the collector scans.
        struct PropertyCallbacks : TarmicObject
        {
            TARMIC_CLASS(PropertyCallbacks, TarmicObject, "OrvixEngine.UI", "LayoutPropertyCallbacks", Tarmic::kTypeSealed)
            TARMIC_STATIC_FIELD(LayoutProperty*, s_MinWidth, Tarmic::kFieldPrivate)
            TARMIC_STATIC_FIELD(LayoutProperty*, s_PreferredWidth, Tarmic::kFieldPrivate)
            TARMIC_STATIC_FIELD(LayoutProperty*, s_FlexibleWidth, Tarmic::kFieldPrivate)
            TARMIC_STATIC_FIELD(LayoutProperty*, s_MinHeight, Tarmic::kFieldPrivate)
            TARMIC_STATIC_FIELD(LayoutProperty*, s_PreferredHeight, Tarmic::kFieldPrivate)
            TARMIC_STATIC_FIELD(LayoutProperty*, s_FlexibleHeight, Tarmic::kFieldPrivate)
        };
        TARMIC_REGISTER_CLASS(kUIImageName, PropertyCallbacks)

        template<class F>
        LayoutProperty* Cached(LayoutProperty*& slot, F call)
        {
            if (slot == nullptr)
                slot = LayoutProperty::FromLambda(call);
            return slot;
        }

        // Components that are behaviours count only while active and enabled.
        bool IsLiveProvider(Component* component)
        {
            if (component == nullptr || !Tarmic::ObjectIsInstanceOf(component, LayoutSizeProvider::Class()))
                return false;
            return !Tarmic::ObjectIsInstanceOf(component, Behaviour::Class()) || static_cast<Behaviour*>(component)->GetIsActiveAndEnabled();
        }
    }

    LayoutProperty* LayoutQuery::MinWidth() { return Cached(PropertyCallbacks::s_MinWidth, [](LayoutSizeProvider* e) { return LayoutSizeProvider::CallMinWidth(e); }); }
    LayoutProperty* LayoutQuery::PreferredWidth()
    {
        return Cached(PropertyCallbacks::s_PreferredWidth, [](LayoutSizeProvider* e) { return LayoutSizeProvider::CallPreferredWidth(e); });
    }
    LayoutProperty* LayoutQuery::FlexibleWidth()
    {
        return Cached(PropertyCallbacks::s_FlexibleWidth, [](LayoutSizeProvider* e) { return LayoutSizeProvider::CallFlexibleWidth(e); });
    }
    LayoutProperty* LayoutQuery::MinHeight() { return Cached(PropertyCallbacks::s_MinHeight, [](LayoutSizeProvider* e) { return LayoutSizeProvider::CallMinHeight(e); }); }
    LayoutProperty* LayoutQuery::PreferredHeight()
    {
        return Cached(PropertyCallbacks::s_PreferredHeight, [](LayoutSizeProvider* e) { return LayoutSizeProvider::CallPreferredHeight(e); });
    }
    LayoutProperty* LayoutQuery::FlexibleHeight()
    {
        return Cached(PropertyCallbacks::s_FlexibleHeight, [](LayoutSizeProvider* e) { return LayoutSizeProvider::CallFlexibleHeight(e); });
    }

    float LayoutQuery::MinSizeOf(RectTransform* rect, int32_t axis) { return axis == 0 ? MinWidthOf(rect) : MinHeightOf(rect); }
    float LayoutQuery::PreferredSizeOf(RectTransform* rect, int32_t axis) { return axis == 0 ? PreferredWidthOf(rect) : PreferredHeightOf(rect); }
    float LayoutQuery::FlexibleSizeOf(RectTransform* rect, int32_t axis) { return axis == 0 ? FlexibleWidthOf(rect) : FlexibleHeightOf(rect); }
    float LayoutQuery::MinWidthOf(RectTransform* rect) { return QueryLayoutValue(rect, MinWidth(), 0.0f); }
    float LayoutQuery::PreferredWidthOf(RectTransform* rect)
    {
        return std::max(QueryLayoutValue(rect, MinWidth(), 0.0f), QueryLayoutValue(rect, PreferredWidth(), 0.0f));
    }
    float LayoutQuery::FlexibleWidthOf(RectTransform* rect) { return QueryLayoutValue(rect, FlexibleWidth(), 0.0f); }
    float LayoutQuery::MinHeightOf(RectTransform* rect) { return QueryLayoutValue(rect, MinHeight(), 0.0f); }
    float LayoutQuery::PreferredHeightOf(RectTransform* rect)
    {
        return std::max(QueryLayoutValue(rect, MinHeight(), 0.0f), QueryLayoutValue(rect, PreferredHeight(), 0.0f));
    }
    float LayoutQuery::FlexibleHeightOf(RectTransform* rect) { return QueryLayoutValue(rect, FlexibleHeight(), 0.0f); }

    float LayoutQuery::QueryLayoutValue(RectTransform* rect, LayoutProperty* property, float defaultValue)
    {
        LayoutSizeProvider* source = nullptr;
        return QueryLayoutValue(rect, property, defaultValue, source);
    }

    float LayoutQuery::QueryLayoutValue(RectTransform* rect, LayoutProperty* property, float defaultValue, LayoutSizeProvider*& source)
    {
        source = nullptr;
        if (!Object::OpImplicit(rect))
            return 0.0f;
        float best = defaultValue;
        int32_t bestPriority = std::numeric_limits<int32_t>::min();
        System::Collections::Generic::List<Component*>* components = ListPool<Component*>::Get();
        rect->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Component* component = components->get_Item(i);
            if (!IsLiveProvider(component))
                continue;
            LayoutSizeProvider* provider = reinterpret_cast<LayoutSizeProvider*>(component);
            const int32_t priority = LayoutSizeProvider::CallLayoutPriority(provider);
            if (priority < bestPriority)
                continue;
            const float value = property->Invoke(provider);
            if (value < 0.0f)
                continue;
            if (priority > bestPriority || value > best)
            {
                best = value;
                bestPriority = priority;
                source = provider;
            }
        }
        ListPool<Component*>::Release(components);
        return best;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::LayoutQuery)
