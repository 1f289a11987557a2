#include "Scripts/UI/Layout/LayoutQuery.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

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
        bool IsLive(Component* component)
        {
            return !Tarmic::ObjectIsInstanceOf(component, Behaviour::Class()) || static_cast<Behaviour*>(component)->GetIsActiveAndEnabled();
        }

        bool IsLiveProvider(Component* component)
        {
            if (component == nullptr || !Tarmic::ObjectIsInstanceOf(component, LayoutSizeProvider::Class()))
                return false;
            return IsLive(component);
        }
    }

    namespace
    {
        using ComponentList = System::Collections::Generic::List<Component*>;

        // The open scopes' lists by rect transform. The rect transforms and the lists are also
        // held in a script list in static storage, which the collector scans: neither goes while
        // a scope is open, so no other object can take a key's address.
        struct GatheredComponents
        {
            ComponentList* all = nullptr;
            // Those implementing LayoutSizeProvider, made on the first query.
            ComponentList* providers = nullptr;
        };

        struct ComponentsCache
        {
            int32_t depth = 0;
            std::unordered_map<RectTransform*, GatheredComponents> lists;
            // The last rect transform asked for: a group asks for one child's sizes several
            // times in a row. The map's entries stay where they are until the scope closes.
            RectTransform* lastRect = nullptr;
            GatheredComponents* lastGathered = nullptr;
            System::Collections::Generic::List<TarmicObject*>* held = nullptr;
        };

        ComponentsCache& GetComponentsCache()
        {
            static ComponentsCache s_Cache;
            return s_Cache;
        }
    }

    LayoutComponentsScope::LayoutComponentsScope()
    {
        ComponentsCache& cache = GetComponentsCache();
        if (cache.held == nullptr)
            cache.held = System::Collections::Generic::List<TarmicObject*>::New();
        ++cache.depth;
    }

    LayoutComponentsScope::~LayoutComponentsScope()
    {
        ComponentsCache& cache = GetComponentsCache();
        if (--cache.depth != 0)
            return;
        for (auto& [rect, lists] : cache.lists)
        {
            ListPool<Component*>::Release(lists.all);
            if (lists.providers != nullptr)
                ListPool<Component*>::Release(lists.providers);
        }
        cache.lists.clear();
        cache.lastRect = nullptr;
        cache.lastGathered = nullptr;
        cache.held->Clear();
    }

    namespace
    {
        GatheredComponents* GatheredFor(RectTransform* rect)
        {
            ComponentsCache& cache = GetComponentsCache();
            if (cache.depth == 0)
                return nullptr;
            if (rect == cache.lastRect)
                return cache.lastGathered;
            auto found = cache.lists.find(rect);
            GatheredComponents* gathered;
            if (found != cache.lists.end())
            {
                gathered = &found->second;
            }
            else
            {
                ComponentList* list = ListPool<Component*>::Get();
                cache.held->Add(rect);
                cache.held->Add(list);
                rect->GetComponents<Component>(list);
                gathered = &cache.lists.emplace(rect, GatheredComponents{ list, nullptr }).first->second;
            }
            cache.lastRect = rect;
            cache.lastGathered = gathered;
            return gathered;
        }

        ComponentList* ProvidersOf(RectTransform* rect)
        {
            GatheredComponents* gathered = GatheredFor(rect);
            if (gathered == nullptr)
                return nullptr;
            if (gathered->providers == nullptr)
            {
                ComponentList* providers = ListPool<Component*>::Get();
                GetComponentsCache().held->Add(providers);
                for (int32_t i = 0; i < gathered->all->get_Count(); ++i)
                {
                    Component* component = gathered->all->get_Item(i);
                    if (component != nullptr && Tarmic::ObjectIsInstanceOf(component, LayoutSizeProvider::Class()))
                        providers->Add(component);
                }
                gathered->providers = providers;
            }
            return gathered->providers;
        }

        // The six size operations called directly when the property is one of their shared
        // callbacks (lambdas without a target, so the call is the same); any other through itself.
        float PropertyOf(LayoutProperty* property, LayoutSizeProvider* provider)
        {
            if (property == nullptr)
                return property->Invoke(provider);
            if (property == PropertyCallbacks::s_MinWidth)
                return LayoutSizeProvider::CallMinWidth(provider);
            if (property == PropertyCallbacks::s_PreferredWidth)
                return LayoutSizeProvider::CallPreferredWidth(provider);
            if (property == PropertyCallbacks::s_FlexibleWidth)
                return LayoutSizeProvider::CallFlexibleWidth(provider);
            if (property == PropertyCallbacks::s_MinHeight)
                return LayoutSizeProvider::CallMinHeight(provider);
            if (property == PropertyCallbacks::s_PreferredHeight)
                return LayoutSizeProvider::CallPreferredHeight(provider);
            if (property == PropertyCallbacks::s_FlexibleHeight)
                return LayoutSizeProvider::CallFlexibleHeight(provider);
            return property->Invoke(provider);
        }
    }

    ComponentList* LayoutComponentsScope::ComponentsOf(RectTransform* rect)
    {
        GatheredComponents* gathered = GatheredFor(rect);
        return gathered != nullptr ? gathered->all : nullptr;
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
        ComponentList* gathered = ProvidersOf(rect);
        ComponentList* components = gathered;
        if (components == nullptr)
        {
            components = ListPool<Component*>::Get();
            rect->GetComponents<Component>(components);
        }
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Component* component = components->get_Item(i);
            // The gathered providers implement the interface; a destroyed one is skipped.
            const bool live = gathered != nullptr ? Object::OpImplicit(component) && IsLive(component) : IsLiveProvider(component);
            if (!live)
                continue;
            LayoutSizeProvider* provider = reinterpret_cast<LayoutSizeProvider*>(component);
            const int32_t priority = LayoutSizeProvider::CallLayoutPriority(provider);
            if (priority < bestPriority)
                continue;
            const float value = PropertyOf(property, provider);
            if (value < 0.0f)
                continue;
            if (priority > bestPriority || value > best)
            {
                best = value;
                bestPriority = priority;
                source = provider;
            }
        }
        if (gathered == nullptr)
            ListPool<Component*>::Release(components);
        return best;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::LayoutQuery)
