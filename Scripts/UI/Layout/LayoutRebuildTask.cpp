// The layout rebuild task and the walks of its passes. Component lists come from the list pool and
// are filtered in place; the pass actions are plain functions, so a rebuild allocates nothing.
#include "Scripts/UI/Layout/LayoutRebuildTask.h"

#include <iterator>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/ListPool.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"
#include "Scripts/UI/Layout/LayoutQuery.h"

namespace OrvixEngine::UI
{
    namespace
    {
        using ComponentList = System::Collections::Generic::List<Component*>;
        using PassAction = void (*)(TarmicObject* component);

        // Behaviours count only while active and enabled; other components always.
        bool IsLive(Component* component)
        {
            return !Tarmic::ObjectIsInstanceOf(component, Behaviour::Class()) || static_cast<Behaviour*>(component)->GetIsActiveAndEnabled();
        }

        // The object's live components that implement an interface, in component order, with
        // their LayoutComponentKind bits. Inside a rebuild they are read off the gathered list,
        // which holds them for the collector, into a native array; outside one they stay in a
        // pooled list that this gives back.
        class LiveComponents
        {
        public:
            LiveComponents(RectTransform* rect, const TarmicClass* interfaceClass, uint8_t interfaceKind)
            {
                const uint8_t* kinds = nullptr;
                Component* const* gathered = nullptr;
                const int32_t count = LayoutComponentsScope::GatheredOf(rect, &gathered, &kinds);
                if (count >= 0)
                {
                    // Liveness is read through internal calls, which gather nothing.
                    for (int32_t i = 0; i < count; ++i)
                    {
                        const uint8_t kind = kinds[i];
                        if ((kind & interfaceKind) == 0)
                            continue;
                        Component* component = gathered[i];
                        if (IsAliveObject(component) &&
                            ((kind & kLayoutBehaviour) == 0 || static_cast<Behaviour*>(component)->GetIsActiveAndEnabled()))
                            m_Found.push_back(Found{ component, kind });
                    }
                    return;
                }
                m_Pooled = ListPool<Component*>::Get();
                rect->GetComponents<Component>(m_Pooled);
                for (int32_t i = m_Pooled->get_Count() - 1; i >= 0; --i)
                {
                    Component* component = m_Pooled->get_Item(i);
                    if (component == nullptr || !Tarmic::ObjectIsInstanceOf(component, interfaceClass) || !IsLive(component))
                        m_Pooled->RemoveAt(i);
                }
            }
            ~LiveComponents()
            {
                if (m_Pooled != nullptr)
                    ListPool<Component*>::Release(m_Pooled);
            }
            LiveComponents(const LiveComponents&) = delete;
            LiveComponents& operator=(const LiveComponents&) = delete;

            int32_t Count() const { return m_Pooled != nullptr ? m_Pooled->get_Count() : int32_t(m_Found.size()); }
            Component* At(int32_t i) const { return m_Pooled != nullptr ? m_Pooled->get_Item(i) : m_Found[size_t(i)].component; }
            // Whether calling the component's layout operations runs only the library's code.
            bool CallsNatively(int32_t i) const { return m_Pooled == nullptr && (m_Found[size_t(i)].kind & kLayoutNativeCalls) != 0; }
            bool IsSelfController(int32_t i) const
            {
                if (m_Pooled != nullptr)
                    return Tarmic::ObjectIsInstanceOf(m_Pooled->get_Item(i), SelfLayoutController::Class());
                return (m_Found[size_t(i)].kind & kLayoutSelfController) != 0;
            }

        private:
            struct Found
            {
                Component* component;
                uint8_t kind;
            };
            // Room for the usual few without a heap block.
            struct FoundArray
            {
                Found items[8];
                std::vector<Found> more;
                size_t count = 0;
                void push_back(const Found& found)
                {
                    if (count < std::size(items))
                        items[count] = found;
                    else
                        more.push_back(found);
                    ++count;
                }
                size_t size() const { return count; }
                const Found& operator[](size_t i) const { return i < std::size(items) ? items[i] : more[i - std::size(items)]; }
            };
            FoundArray m_Found;
            ComponentList* m_Pooled = nullptr;
        };

        bool HasLive(RectTransform* rect, const TarmicClass* interfaceClass, uint8_t interfaceKind)
        {
            if (!Object::OpImplicit(rect))
                return false;
            return LiveComponents(rect, interfaceClass, interfaceKind).Count() != 0;
        }

        // The child as a rect transform; a plain transform counts as null.
        RectTransform* RectChild(RectTransform* rect, int32_t index)
        {
            Transform* child = rect->GetChild(index);
            // Nearly every child is a plain rect transform: its class answers without the walk.
            if (child != nullptr && child->GetClass() == RectTransform::Class())
                return static_cast<RectTransform*>(child);
            return Tarmic::ObjectIsInstanceOf(child, RectTransform::Class()) ? static_cast<RectTransform*>(child) : nullptr;
        }

        RectTransform* RectParent(RectTransform* rect)
        {
            Transform* parent = rect->GetParent();
            return Tarmic::ObjectIsInstanceOf(parent, RectTransform::Class()) ? static_cast<RectTransform*>(parent) : nullptr;
        }

        void CalculateHorizontal(TarmicObject* c) { LayoutSizeProvider::CallCalculateInputHorizontal(reinterpret_cast<LayoutSizeProvider*>(c)); }
        void CalculateVertical(TarmicObject* c) { LayoutSizeProvider::CallCalculateInputVertical(reinterpret_cast<LayoutSizeProvider*>(c)); }
        void ApplyHorizontal(TarmicObject* c) { LayoutController::CallApplyLayoutHorizontal(reinterpret_cast<LayoutController*>(c)); }
        void ApplyVertical(TarmicObject* c) { LayoutController::CallApplyLayoutVertical(reinterpret_cast<LayoutController*>(c)); }

        // A script's operation may change what any provider answers in ways the library does not
        // see, so the sizes kept so far are dropped after it.
        void Run(const LiveComponents& components, int32_t i, PassAction action)
        {
            const bool native = components.CallsNatively(i);
            action(components.At(i));
            if (!native)
                LayoutComponentsScope::ForgetSizes();
        }

        // Children before parents; an object without size providers ends the descent.
        void GatherLayoutInput(RectTransform* rect, PassAction action)
        {
            if (!IsAliveObject(rect))
                return;
            const LiveComponents providers(rect, LayoutSizeProvider::Class(), kLayoutSizeProvider);
            if (providers.Count() != 0)
            {
                for (int32_t i = 0; i < rect->GetChildCount(); ++i)
                    GatherLayoutInput(RectChild(rect, i), action);
                for (int32_t i = 0; i < providers.Count(); ++i)
                    Run(providers, i, action);
            }
        }

        // Parents before children, and on one object the self controllers before the others; an
        // object without controllers ends the descent.
        void ApplyLayout(RectTransform* rect, PassAction action)
        {
            if (!IsAliveObject(rect))
                return;
            const LiveComponents controllers(rect, LayoutController::Class(), kLayoutController);
            if (controllers.Count() != 0)
            {
                for (bool selfControllers : { true, false })
                    for (int32_t i = 0; i < controllers.Count(); ++i)
                        if (controllers.IsSelfController(i) == selfControllers)
                            Run(controllers, i, action);
                for (int32_t i = 0; i < rect->GetChildCount(); ++i)
                    ApplyLayout(RectChild(rect, i), action);
            }
        }

        constexpr const char* kCaption = "Layout rebuild task for ";
    }

    LayoutRebuildTask* LayoutRebuildTask::New() { return static_cast<LayoutRebuildTask*>(Tarmic::ObjectNew(Class())); }

    void LayoutRebuildTask::StaticConstruct()
    {
        if (s_Pool != nullptr)
            return;
        s_Pool = Pool::New(nullptr, Pool::Action::FromLambda([](LayoutRebuildTask* task) { task->Clear(); }));
        RectTransform::AddReapplyDrivenProperties(ReapplyDrivenProperties::FromLambda([](RectTransform* driven) { OnReapplyDrivenProperties(driven); }));
    }

    LayoutRebuildTask::Pool* LayoutRebuildTask::GetPool()
    {
        // A compiled caller's direct call does not pass the runtime's static-constructor check.
        if (s_Pool == nullptr)
            StaticConstruct();
        return s_Pool;
    }

    void LayoutRebuildTask::Initialize(RectTransform* controller)
    {
        m_Target = controller;
        m_CachedHash = controller != nullptr ? Tarmic::ObjectCallGetHashCode(controller) : 0;
    }

    bool LayoutRebuildTask::HasLayoutGroup(RectTransform* rect) { return HasLive(rect, ChildLayoutController::Class(), kLayoutChildController); }
    bool LayoutRebuildTask::HasLayoutController(RectTransform* rect) { return HasLive(rect, LayoutController::Class(), kLayoutController); }

    void LayoutRebuildTask::MarkForRebuild(RectTransform* rect)
    {
        // A layout input changed: a rebuild under way asks every provider again.
        LayoutComponentsScope::ForgetSizes();
        if (!Object::OpImplicit(rect))
            return;
        RectTransform* root = rect;
        for (RectTransform* parent = RectParent(root); HasLayoutGroup(parent); parent = RectParent(root))
            root = parent;
        if (root == rect && !HasLayoutController(rect))
            return;
        MarkRootForRebuild(root);
    }

    void LayoutRebuildTask::MarkRootForRebuild(RectTransform* root)
    {
        if (!Object::OpImplicit(root))
            return;
        Pool* pool = GetPool();
        LayoutRebuildTask* task = pool->Get();
        task->Initialize(root);
        if (!CanvasRebuildRegistry::TryQueueForLayoutRebuild(task->AsElement()))
            pool->Release(task);
    }

    void LayoutRebuildTask::RebuildNow(RectTransform* root)
    {
        if (root == nullptr)
            Tarmic::RaiseNullReference();
        Pool* pool = GetPool();
        LayoutRebuildTask* task = pool->Get();
        task->Initialize(root);
        TarmicObject* exception = Tarmic::CatchAtBoundary([&] { task->RebuildForStage(RebuildStage::Layout); });
        // Back to the pool even when a component failed, so the task does not keep the root alive.
        pool->Release(task);
        if (exception != nullptr)
            Tarmic::Raise(exception);
    }

    void LayoutRebuildTask::OnReapplyDrivenProperties(RectTransform* driven) { MarkForRebuild(driven); }

    void LayoutRebuildTask::RebuildForStage(RebuildStage stage)
    {
        if (stage != RebuildStage::Layout)
            return;
        const LayoutComponentsScope components;
        // Sizes are kept from an input pass to the placement pass of the same axis only: the
        // horizontal placement changes the widths a text's preferred height follows.
        LayoutComponentsScope::ForgetSizes();
        GatherLayoutInput(m_Target, &CalculateHorizontal);
        ApplyLayout(m_Target, &ApplyHorizontal);
        LayoutComponentsScope::ForgetSizes();
        GatherLayoutInput(m_Target, &CalculateVertical);
        ApplyLayout(m_Target, &ApplyVertical);
    }

    void LayoutRebuildTask::OnLayoutRebuilt() { GetPool()->Release(this); }

    bool LayoutRebuildTask::Equals(TarmicObject* other)
    {
        if (!Tarmic::ObjectIsInstanceOf(other, Class()))
            return false;
        return static_cast<LayoutRebuildTask*>(other)->m_Target == m_Target;
    }

    TarmicString* LayoutRebuildTask::ToString()
    {
        const std::string target = m_Target != nullptr ? Tarmic::StringToUTF8(Tarmic::ObjectCallToString(m_Target)) : std::string("null");
        return Tarmic::StringNewUTF8((kCaption + target).c_str());
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::LayoutRebuildTask)
