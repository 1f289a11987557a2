#include "Scripts/UI/Layout/LayoutQuery.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/UI/Core/ListPool.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/Layout/LayoutFitters.h"
#include "Scripts/UI/Layout/LayoutGroups.h"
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
            // The count of component additions when the list was gathered: once it moves, a
            // component may have joined and the list is gathered again.
            uint64_t additions = 0;
            // Which gathering made the list (the cache's count of gatherings then).
            uint64_t gathering = 0;
            // Where the components of `all` and their kinds start in the cache's native copies of
            // them, and where those implementing LayoutSizeProvider start in its providers.
            size_t firstKind = 0;
            size_t firstProvider = 0;
            int32_t providerCount = 0;
            // Every provider is a behaviour (the usual case): none needs the class test.
            bool providersAreBehaviours = false;
            // Every provider answers its sizes natively (kLayoutNativeSizes), and there are few
            // enough of them for a mask of which were live.
            bool providersNative = false;
            // Per axis: the generation the sizes were kept at (0: none), which providers were
            // live then (bit i for provider i), and the sizes.
            uint64_t sizesAt[2] = { 0, 0 };
            uint64_t liveAt[2] = { 0, 0 };
            LayoutAxisSizes sizes[2] = {};
        };

        // The gathered lists in the order their rect transforms were first asked for, found
        // through an open-addressed table of their indices (a rebuild asks thousands of times).
        struct ComponentsCache
        {
            int32_t depth = 0;
            std::vector<GatheredComponents> entries;
            std::vector<RectTransform*> keys;
            // Index + 1 per slot, 0 for an empty one; a power of two at least twice the entries.
            std::vector<uint32_t> slots;
            // The last rect transform asked for: a group asks for one child's sizes several
            // times in a row.
            RectTransform* lastRect = nullptr;
            size_t lastIndex = 0;
            size_t walkCursor = 0;
            System::Collections::Generic::List<TarmicObject*>* held = nullptr;
            // Each gathered component and its LayoutComponentKind bits, and the size providers
            // among them, the lists' runs one after another: read natively, a walk or query does
            // not go through the script lists. The lists hold the components for the collector.
            std::vector<uint8_t> kinds;
            std::vector<Component*> items;
            std::vector<Component*> providers;
            uint64_t gatherings = 0;
            // Lists gathered again replace these, which a caller may still be reading: they go
            // back to the pool when the scope closes.
            std::vector<ComponentList*> retired;
            // Moves whenever kept sizes may no longer hold; never 0.
            uint64_t sizesGeneration = 1;
            // Emptied lists of earlier scopes, taken again before the list pool (giving each back
            // through the pool's callback cost more than the rest of its use); held for the
            // collector in spareHeld.
            std::vector<ComponentList*> spare;
            System::Collections::Generic::List<TarmicObject*>* spareHeld = nullptr;
        };

        ComponentsCache s_Cache;

        ComponentsCache& GetComponentsCache() { return s_Cache; }

        size_t SlotOf(const RectTransform* rect, size_t mask)
        {
            return size_t((uint64_t(reinterpret_cast<uintptr_t>(rect)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        }

        void Rehash(ComponentsCache& cache, size_t slotCount)
        {
            cache.slots.assign(slotCount, 0);
            const size_t mask = slotCount - 1;
            for (size_t i = 0; i < cache.keys.size(); ++i)
            {
                size_t slot = SlotOf(cache.keys[i], mask);
                while (cache.slots[slot] != 0)
                    slot = (slot + 1) & mask;
                cache.slots[slot] = uint32_t(i + 1);
            }
        }

        // The layout interfaces' operations, looked up once.
        struct InterfaceOperations
        {
            const TarmicMethod* sizes[7];
            const TarmicMethod* input[2];
            const TarmicMethod* placement[2];
            const TarmicMethod* ignorer[1];

            InterfaceOperations()
            {
                const char* const sizeNames[] = { "get_layoutPriority", "get_minWidth", "get_preferredWidth", "get_flexibleWidth",
                    "get_minHeight", "get_preferredHeight", "get_flexibleHeight" };
                for (size_t i = 0; i < std::size(sizes); ++i)
                    sizes[i] = UIMethod(LayoutSizeProvider::Class(), sizeNames[i], 0);
                input[0] = UIMethod(LayoutSizeProvider::Class(), "CalculateInputHorizontal", 0);
                input[1] = UIMethod(LayoutSizeProvider::Class(), "CalculateInputVertical", 0);
                placement[0] = UIMethod(LayoutController::Class(), "ApplyLayoutHorizontal", 0);
                placement[1] = UIMethod(LayoutController::Class(), "ApplyLayoutVertical", 0);
                ignorer[0] = UIMethod(LayoutIgnorer::Class(), "get_ignoreLayout", 0);
            }
        };

        const InterfaceOperations& GetInterfaceOperations()
        {
            static const InterfaceOperations s_Operations;
            return s_Operations;
        }

        // Whether the class answers each of the operations with the library's own method, not a
        // script's override.
        template<size_t N>
        bool AnswersNatively(const TarmicClass* klass, const TarmicMethod* const (&operations)[N])
        {
            const TarmicImage* library = LayoutQuery::Class()->m_Image;
            for (const TarmicMethod* operation : operations)
            {
                const TarmicMethod* target = Tarmic::ResolveVirtual(klass, operation);
                if (target == nullptr || target->m_Class == nullptr || target->m_Class->m_Image != library)
                    return false;
            }
            return true;
        }

        uint8_t KindOfClass(Component* component)
        {
            uint8_t kind = 0;
            if (Tarmic::ObjectIsInstanceOf(component, Behaviour::Class()))
                kind |= kLayoutBehaviour;
            if (Tarmic::ObjectIsInstanceOf(component, LayoutSizeProvider::Class()))
                kind |= kLayoutSizeProvider;
            if (Tarmic::ObjectIsInstanceOf(component, LayoutController::Class()))
                kind |= kLayoutController;
            if (Tarmic::ObjectIsInstanceOf(component, ChildLayoutController::Class()))
                kind |= kLayoutChildController;
            if (Tarmic::ObjectIsInstanceOf(component, SelfLayoutController::Class()))
                kind |= kLayoutSelfController;
            if (Tarmic::ObjectIsInstanceOf(component, LayoutIgnorer::Class()))
                kind |= kLayoutIgnorer;
            const TarmicClass* klass = component->GetClass();
            const InterfaceOperations& operations = GetInterfaceOperations();
            const bool nativeSizes = (kind & kLayoutSizeProvider) != 0 && AnswersNatively(klass, operations.sizes);
            if (nativeSizes)
                kind |= kLayoutNativeSizes;
            if (((kind & kLayoutSizeProvider) == 0 || (nativeSizes && AnswersNatively(klass, operations.input))) &&
                ((kind & kLayoutController) == 0 || AnswersNatively(klass, operations.placement)) &&
                ((kind & kLayoutIgnorer) == 0 || AnswersNatively(klass, operations.ignorer)))
                kind |= kLayoutNativeCalls;
            return kind;
        }

        // A component's kinds follow from its class alone: within a rebuild, the last classes
        // seen answer again (forgotten when the outermost scope opens, so no class outlives them).
        struct RememberedKind
        {
            const TarmicClass* klass = nullptr;
            uint8_t kind = 0;
        };
        RememberedKind s_Remembered[8];

        uint8_t KindOf(Component* component)
        {
            if (component == nullptr)
                return 0;
            const TarmicClass* klass = component->GetClass();
            RememberedKind& slot = s_Remembered[(reinterpret_cast<uintptr_t>(klass) >> 4) & 7];
            if (slot.klass != klass)
            {
                slot.kind = KindOfClass(component);
                slot.klass = klass;
            }
            return slot.kind;
        }

        ComponentList* TakeList(ComponentsCache& cache)
        {
            if (cache.spare.empty())
            {
                ComponentList* list = ListPool<Component*>::Get();
                cache.spareHeld->Add(list);
                return list;
            }
            ComponentList* list = cache.spare.back();
            cache.spare.pop_back();
            return list;
        }

        void GiveBack(ComponentsCache& cache, ComponentList* list)
        {
            list->Clear();
            cache.spare.push_back(list);
        }

        // The rect transform's components as GetComponents gives them now, their kinds and the
        // size providers among them.
        void Gather(ComponentsCache& cache, RectTransform* rect, GatheredComponents& gathered)
        {
            ComponentList* list = TakeList(cache);
            gathered.additions = GameObject::GetComponentAdditions();
            rect->GetComponents<Component>(list);
            gathered.all = list;
            gathered.gathering = ++cache.gatherings;
            gathered.sizesAt[0] = gathered.sizesAt[1] = 0;
            gathered.firstKind = cache.kinds.size();
            gathered.firstProvider = cache.providers.size();
            bool behaviours = true;
            bool native = true;
            for (int32_t i = 0; i < list->get_Count(); ++i)
            {
                Component* component = list->get_Item(i);
                const uint8_t kind = KindOf(component);
                cache.kinds.push_back(kind);
                cache.items.push_back(component);
                if ((kind & kLayoutSizeProvider) == 0)
                    continue;
                cache.providers.push_back(component);
                behaviours = behaviours && (kind & kLayoutBehaviour) != 0;
                native = native && (kind & kLayoutNativeSizes) != 0;
            }
            gathered.providerCount = int32_t(cache.providers.size() - gathered.firstProvider);
            gathered.providersAreBehaviours = behaviours;
            gathered.providersNative = native && gathered.providerCount <= 64;
        }
    }

    LayoutComponentsScope::LayoutComponentsScope()
    {
        ComponentsCache& cache = GetComponentsCache();
        if (cache.held == nullptr)
            cache.held = System::Collections::Generic::List<TarmicObject*>::New();
        if (cache.spareHeld == nullptr)
            cache.spareHeld = System::Collections::Generic::List<TarmicObject*>::New();
        if (cache.depth++ == 0)
            std::fill(std::begin(s_Remembered), std::end(s_Remembered), RememberedKind{});
    }

    LayoutComponentsScope::~LayoutComponentsScope()
    {
        ComponentsCache& cache = GetComponentsCache();
        if (--cache.depth != 0)
            return;
        for (GatheredComponents& lists : cache.entries)
            GiveBack(cache, lists.all);
        for (ComponentList* list : cache.retired)
            GiveBack(cache, list);
        cache.retired.clear();
        cache.entries.clear();
        cache.keys.clear();
        std::fill(cache.slots.begin(), cache.slots.end(), 0u);
        cache.kinds.clear();
        cache.items.clear();
        cache.providers.clear();
        cache.lastRect = nullptr;
        cache.lastIndex = 0;
        cache.walkCursor = 0;
        cache.held->Clear();
    }

    namespace
    {
        // The walk cursor is the entry a walk last asked for; walks visit the rect transforms in the
        // order the first walk gathered them, so the next one a walk or a group asks for is mostly
        // the entry after the cursor or after the last one asked for.
        GatheredComponents* GatheredFor(RectTransform* rect, bool walk = false)
        {
            ComponentsCache& cache = GetComponentsCache();
            if (cache.depth == 0)
                return nullptr;
            size_t index = cache.lastIndex;
            if (rect != cache.lastRect && cache.lastIndex + 1 < cache.keys.size() && cache.keys[cache.lastIndex + 1] == rect)
                index = cache.lastIndex + 1;
            else if (rect != cache.lastRect && cache.walkCursor + 1 < cache.keys.size() && cache.keys[cache.walkCursor + 1] == rect)
                index = cache.walkCursor + 1;
            else if (rect != cache.lastRect)
            {
                if (cache.slots.size() < 2 * (cache.keys.size() + 1))
                    Rehash(cache, std::max<size_t>(64, 2 * cache.slots.size()));
                const size_t mask = cache.slots.size() - 1;
                size_t slot = SlotOf(rect, mask);
                while (cache.slots[slot] != 0 && cache.keys[cache.slots[slot] - 1] != rect)
                    slot = (slot + 1) & mask;
                if (cache.slots[slot] == 0)
                {
                    index = cache.keys.size();
                    cache.held->Add(rect);
                    cache.keys.push_back(rect);
                    cache.entries.emplace_back();
                    cache.slots[slot] = uint32_t(index + 1);
                    Gather(cache, rect, cache.entries[index]);
                    cache.lastRect = rect;
                    cache.lastIndex = index;
                    if (walk)
                        cache.walkCursor = index;
                    return &cache.entries[index];
                }
                index = cache.slots[slot] - 1;
            }
            cache.lastRect = rect;
            cache.lastIndex = index;
            if (walk)
                cache.walkCursor = index;
            GatheredComponents* gathered = &cache.entries[index];
            if (gathered->additions != GameObject::GetComponentAdditions())
            {
                // A component was added somewhere since: this rebuild sees it as a fresh search would.
                cache.retired.push_back(gathered->all);
                Gather(cache, rect, *gathered);
            }
            return gathered;
        }

        // A few providers in place, more in a heap block.
        class ProviderCopy
        {
        public:
            void Assign(Component* const* items, int32_t count)
            {
                if (count > int32_t(std::size(m_InPlace)))
                    m_More.assign(items, items + count);
                else
                    std::copy(items, items + count, m_InPlace);
            }
            Component* operator[](int32_t i) const { return m_More.empty() ? m_InPlace[i] : m_More[size_t(i)]; }

        private:
            Component* m_InPlace[8];
            std::vector<Component*> m_More;
        };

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

    ComponentList* LayoutComponentsScope::ComponentsOf(RectTransform* rect, const uint8_t** kinds)
    {
        GatheredComponents* gathered = GatheredFor(rect);
        if (gathered == nullptr)
            return nullptr;
        if (kinds != nullptr)
            *kinds = GetComponentsCache().kinds.data() + gathered->firstKind;
        return gathered->all;
    }

    int32_t LayoutComponentsScope::GatheredOf(RectTransform* rect, Component* const** components, const uint8_t** kinds)
    {
        GatheredComponents* gathered = GatheredFor(rect, true);
        if (gathered == nullptr)
            return -1;
        const ComponentsCache& cache = GetComponentsCache();
        *components = cache.items.data() + gathered->firstKind;
        *kinds = cache.kinds.data() + gathered->firstKind;
        return gathered->all->get_Count();
    }

    void LayoutComponentsScope::ForgetSizes() { ++GetComponentsCache().sizesGeneration; }

    void LayoutComponentsScope::ForgetSizesOf(RectTransform* rect)
    {
        ComponentsCache& cache = GetComponentsCache();
        if (cache.depth == 0 || cache.slots.empty())
            return;
        const size_t mask = cache.slots.size() - 1;
        for (size_t slot = SlotOf(rect, mask); cache.slots[slot] != 0; slot = (slot + 1) & mask)
            if (cache.keys[cache.slots[slot] - 1] == rect)
            {
                GatheredComponents& gathered = cache.entries[cache.slots[slot] - 1];
                gathered.sizesAt[0] = gathered.sizesAt[1] = 0;
                return;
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

    namespace
    {
        // One property's merge as QueryLayoutValue makes it, a provider at a time.
        struct Merged
        {
            float best = 0.0f;
            int32_t bestPriority = std::numeric_limits<int32_t>::min();

            void Offer(int32_t priority, float value)
            {
                if (priority < bestPriority || value < 0.0f)
                    return;
                if (priority > bestPriority || value > best)
                {
                    best = value;
                    bestPriority = priority;
                }
            }
        };

        // A provider's operations through its class's dispatch, named as the classes name them.
        struct DispatchedSizes
        {
            LayoutSizeProvider* provider;

            int32_t get_layoutPriority() const { return LayoutSizeProvider::CallLayoutPriority(provider); }
            float get_minWidth() const { return LayoutSizeProvider::CallMinWidth(provider); }
            float get_preferredWidth() const { return LayoutSizeProvider::CallPreferredWidth(provider); }
            float get_flexibleWidth() const { return LayoutSizeProvider::CallFlexibleWidth(provider); }
            float get_minHeight() const { return LayoutSizeProvider::CallMinHeight(provider); }
            float get_preferredHeight() const { return LayoutSizeProvider::CallPreferredHeight(provider); }
            float get_flexibleHeight() const { return LayoutSizeProvider::CallFlexibleHeight(provider); }
        };

        // One axis's three merges, each provider asked for its priority and then each size. A
        // provider of exactly the library's element or row or column class (no script can override
        // their operations there) is asked through its own methods, which the dispatch would reach.
        struct AxisMerge
        {
            Merged min, preferred, flexible;

            template<class Provider>
            void Offer(Provider&& provider, int32_t axis)
            {
                const int32_t priority = provider.get_layoutPriority();
                if (axis == 0)
                {
                    min.Offer(priority, provider.get_minWidth());
                    preferred.Offer(priority, provider.get_preferredWidth());
                    flexible.Offer(priority, provider.get_flexibleWidth());
                }
                else
                {
                    min.Offer(priority, provider.get_minHeight());
                    preferred.Offer(priority, provider.get_preferredHeight());
                    flexible.Offer(priority, provider.get_flexibleHeight());
                }
            }
        };
    }

    LayoutAxisSizes LayoutQuery::AxisSizesOf(RectTransform* rect, int32_t axis)
    {
        const size_t a = axis == 0 ? 0 : 1;
        GatheredComponents* gathered = IsAliveObject(rect) ? GatheredFor(rect) : nullptr;
        if (gathered == nullptr || !gathered->providersNative)
            return { MinSizeOf(rect, axis), PreferredSizeOf(rect, axis), FlexibleSizeOf(rect, axis) };
        const bool allBehaviours = gathered->providersAreBehaviours;
        // Copied, as a query copies them: the run moves if anything gathers on the way.
        ProviderCopy providers;
        providers.Assign(GetComponentsCache().providers.data() + gathered->firstProvider, gathered->providerCount);
        const uint64_t gathering = gathered->gathering;
        // Which providers are live now: a provider disabled or destroyed since the sizes were kept
        // (or one enabled) asks again.
        uint64_t live = 0;
        const int32_t count = gathered->providerCount;
        for (int32_t i = 0; i < count; ++i)
        {
            Component* component = providers[i];
            if (allBehaviours ? IsAliveObject(component) && static_cast<Behaviour*>(component)->GetIsActiveAndEnabled()
                              : IsAliveObject(component) && IsLive(component))
                live |= uint64_t(1) << i;
        }
        ComponentsCache& cache = GetComponentsCache();
        if (gathered->sizesAt[a] == cache.sizesGeneration && gathered->liveAt[a] == live)
            return gathered->sizes[a];
        // The providers' own operations read their state and change nothing, so one pass asks each
        // live provider once for its priority and each size.
        const uint64_t generation = cache.sizesGeneration;
        const size_t index = size_t(gathered - cache.entries.data());
        AxisMerge merge;
        for (int32_t i = 0; i < count; ++i)
        {
            if ((live & (uint64_t(1) << i)) == 0)
                continue;
            Component* component = providers[i];
            const TarmicClass* klass = component->m_Class;
            if (klass == LayoutElement::Class())
                merge.Offer(*static_cast<LayoutElement*>(component), axis);
            else if (klass == VerticalLayoutGroup::Class() || klass == HorizontalLayoutGroup::Class())
                merge.Offer(*static_cast<LayoutGroup*>(component), axis);
            else
                merge.Offer(DispatchedSizes{ reinterpret_cast<LayoutSizeProvider*>(component) }, axis);
        }
        const Merged& min = merge.min;
        const Merged& preferred = merge.preferred;
        const Merged& flexible = merge.flexible;
        const LayoutAxisSizes sizes{ min.best, std::max(min.best, preferred.best), flexible.best };
        if (cache.sizesGeneration == generation && index < cache.entries.size() && cache.entries[index].gathering == gathering)
        {
            GatheredComponents& kept = cache.entries[index];
            kept.sizesAt[a] = generation;
            kept.liveAt[a] = live;
            kept.sizes[a] = sizes;
        }
        return sizes;
    }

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
        // A provider's operation may run a script that gathers lists again, so the gathered
        // providers are copied first; the retired lists keep holding them.
        GatheredComponents* gathered = GatheredFor(rect);
        const bool allBehaviours = gathered != nullptr && gathered->providersAreBehaviours;
        ComponentList* components = nullptr;
        ProviderCopy copy;
        int32_t count = 0;
        if (gathered != nullptr)
        {
            const ComponentsCache& cache = GetComponentsCache();
            count = gathered->providerCount;
            copy.Assign(cache.providers.data() + gathered->firstProvider, count);
        }
        else
        {
            components = ListPool<Component*>::Get();
            rect->GetComponents<Component>(components);
            count = components->get_Count();
        }
        for (int32_t i = 0; i < count; ++i)
        {
            Component* component = gathered != nullptr ? copy[i] : components->get_Item(i);
            // The gathered providers implement the interface; a destroyed one is skipped.
            const bool live = gathered == nullptr ? IsLiveProvider(component)
                : allBehaviours ? IsAliveObject(component) && static_cast<Behaviour*>(component)->GetIsActiveAndEnabled()
                                : IsAliveObject(component) && IsLive(component);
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
        if (components != nullptr)
            ListPool<Component*>::Release(components);
        return best;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::LayoutQuery)
