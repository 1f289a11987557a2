// Input modules tell their event system when they come and go; the event system calls them
// through their virtual operations. The shared records and the hover walk.
#include "Scripts/UI/EventSystem/InputModuleBase.h"

#include <cmath>

#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"
#include "Scripts/UI/EventSystem/UIEvent.h"

namespace OrvixEngine::UI
{
    // Keeps an event system informed of its input modules and gives those modules shared tools.
    // Enabling finds the EventSystem on the same object, stores it and asks it to refresh its
    // module list; disabling asks again. Event records and the hit list are created on first use
    // and then reused, so their contents last only until the next request. UpdateHover turns a
    // change of target into exit and enter events, using CommonAncestor to spare the parents both
    // targets share.
    void InputModuleBase::OnEnable()
    {
        EventSystem* system = GetComponent<EventSystem>();
        m_EventSystem = system;
        if (Object::OpImplicit(system))
            system->RefreshModules();
    }

    // The refresh gathers only enabled modules, so this one drops out of the list. Without an
    // event system there is nothing to tell.
    void InputModuleBase::OnDisable()
    {
        if (Object::OpImplicit(eventSystem()))
            eventSystem()->RefreshModules();
    }

    InputModuleBase::HitList* InputModuleBase::HitCache()
    {
        if (m_HitCache == nullptr)
            m_HitCache = HitList::New();
        // Returned with whatever it last held; the caller clears it before collecting.
        return m_HitCache;
    }

    AxisEvent* InputModuleBase::GetAxisEvent(float x, float y, float deadZone)
    {
        if (m_AxisEvent == nullptr)
            m_AxisEvent = AxisEvent::New(eventSystem());
        AxisEvent* record = static_cast<AxisEvent*>(m_AxisEvent);
        // The record is shared between calls, so state left by the previous event has to go before
        // the new values are set.
        record->Reset();
        record->set_axisValue(Vector2::Make(x, y));
        record->set_direction(DirectionFromAxes(x, y, deadZone));
        return record;
    }

    UIEvent* InputModuleBase::GetBaseEvent()
    {
        if (m_BaseEvent == nullptr)
            m_BaseEvent = UIEvent::New(eventSystem());
        UIEvent* record = static_cast<UIEvent*>(m_BaseEvent);
        record->Reset();
        return record;
    }

    UIRaycastHit InputModuleBase::FirstValidHit(HitList* hits)
    {
        for (int32_t i = 0; i < hits->get_Count(); ++i)
        {
            const UIRaycastHit hit = hits->get_Item(i);
            if (Object::OpImplicit(hit.hitObject))
                return hit;
        }
        // An empty record means no hit; callers test hitObject to tell.
        UIRaycastHit none{};
        return none;
    }

    NavDirection InputModuleBase::DirectionFromAxes(float x, float y, float deadZone)
    {
        // Comparing squares avoids a square root. With a dead zone of 0.6, (0.3, 0.4) gives 0.25 <
        // 0.36 and no direction, while (0.8, 0.5) passes and gives Right. Equal magnitudes fall to
        // the vertical axis.
        if (x * x + y * y < deadZone * deadZone)
            return NavDirection::None;
        if (std::fabs(x) > std::fabs(y))
            return x > 0.0f ? NavDirection::Right : NavDirection::Left;
        return y > 0.0f ? NavDirection::Up : NavDirection::Down;
    }

    GameObject* InputModuleBase::CommonAncestor(GameObject* a, GameObject* b)
    {
        if (!Object::OpImplicit(a) || !Object::OpImplicit(b))
            return nullptr;
        // Climbing from a in the outer loop makes the first match the nearest shared ancestor. An
        // object counts as its own ancestor, so when b lies under a the result is a.
        for (Transform* fromA = a->GetTransform(); Object::OpImplicit(fromA); fromA = fromA->GetParent())
            for (Transform* fromB = b->GetTransform(); Object::OpImplicit(fromB); fromB = fromB->GetParent())
                if (Object::OpEquality(fromA, fromB))
                    return fromA->gameObject();
        return nullptr;
    }

    void InputModuleBase::UpdateHover(PointerEvent* pointer, GameObject* newTarget)
    {
        const bool hasNew = Object::OpImplicit(newTarget);
        GameObject* old = pointer->get_hoverTarget();
        // Without a usable old target there is no hierarchy to climb, so the stored chain tells
        // which objects still need an exit event.
        if (!hasNew || !Object::OpImplicit(old))
        {
            PointerEvent::ObjectList* chain = pointer->hoverChain;
            for (int32_t i = 0; i < chain->get_Count(); ++i)
                UIDispatch::Send<PointerExitHandler>(chain->get_Item(i), pointer, UIDispatch::Handler<PointerExitHandler>());
            chain->Clear();
            if (!hasNew)
            {
                pointer->set_hoverTarget(nullptr);
                return;
            }
            old = nullptr;
        }
        if (Object::OpEquality(old, newTarget))
            return;
        GameObject* common = CommonAncestor(old, newTarget);
        // A null stop lets both walks run up to the root, as for targets in separate hierarchies.
        Transform* stop = Object::OpImplicit(common) ? common->GetTransform() : nullptr;
        // Moving from A to B under the same Panel sends an exit to A and an enter to B; Panel and
        // its parents get neither and stay in the chain.
        if (old != nullptr)
            for (Transform* t = old->GetTransform(); Object::OpImplicit(t) && !Object::OpEquality(t, stop); t = t->GetParent())
            {
                GameObject* left = t->gameObject();
                UIDispatch::Send<PointerExitHandler>(left, pointer, UIDispatch::Handler<PointerExitHandler>());
                pointer->hoverChain->Remove(left);
            }
        // Set after the exits and before the enters, so enter handlers already see the new target.
        pointer->set_hoverTarget(newTarget);
        for (Transform* t = newTarget->GetTransform(); Object::OpImplicit(t) && !Object::OpEquality(t, stop); t = t->GetParent())
        {
            GameObject* reached = t->gameObject();
            UIDispatch::Send<PointerEnterHandler>(reached, pointer, UIDispatch::Handler<PointerEnterHandler>());
            pointer->hoverChain->Add(reached);
        }
    }

// Each expansion sits in its own function, so each gets its own static method, looked up once. The
// name is a string the compiler can't check against the method.
#define ORVIX_MODULE_CALL(Result, Name) \
    static const TarmicMethod* const s_Method = UIMethod(Class(), Name, 0); \
    return CallUIVirtual<Result>(module, s_Method);

    void InputModuleBase::CallProcess(InputModuleBase* module) { ORVIX_MODULE_CALL(void, "Process") }
    bool InputModuleBase::CallShouldActivate(InputModuleBase* module) { ORVIX_MODULE_CALL(bool, "ShouldActivate") }
    void InputModuleBase::CallDeactivate(InputModuleBase* module) { ORVIX_MODULE_CALL(void, "Deactivate") }
    void InputModuleBase::CallActivate(InputModuleBase* module) { ORVIX_MODULE_CALL(void, "Activate") }
    void InputModuleBase::CallTick(InputModuleBase* module) { ORVIX_MODULE_CALL(void, "Tick") }
    bool InputModuleBase::CallIsSupported(InputModuleBase* module) { ORVIX_MODULE_CALL(bool, "IsSupported") }
#undef ORVIX_MODULE_CALL

    bool InputModuleBase::CallIsPointerOverObject(InputModuleBase* module, int32_t pointerId)
    {
        // Written out because the macro looks up methods without parameters, and this one takes
        // the pointer id.
        static const TarmicMethod* const s_Method = UIMethod(Class(), "IsPointerOverObject", 1);
        return CallUIVirtual<bool, int32_t>(module, s_Method, pointerId);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::InputModuleBase)
