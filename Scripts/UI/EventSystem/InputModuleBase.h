// The base of the input modules an event system chooses among each frame. The event system reaches
// them only through these overridable operations; the modules share the records and the hover
// tracking here.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/EventSystem/UIRaycastHit.h"

namespace OrvixEngine::UI
{
    struct AxisEvent;
    struct EventSystem;
    struct PointerEvent;
    struct UIEvent;
    enum class NavDirection : int32_t;

    struct InputModuleBase : UIComponent
    {
        using HitList = System::Collections::Generic::List<UIRaycastHit>;

        // Axis values whose length is below this give no direction.
        static constexpr float kDefaultDeadZone = 0.6f;

        // The records are declared as the object base: their classes take this one's.
        TARMIC_CLASS(InputModuleBase, UIComponent, "OrvixEngine.UI.Events", "InputModuleBase", Tarmic::kTypeAbstract)
        TARMIC_FIELD(HitList*, m_HitCache, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicObject*, m_AxisEvent, Tarmic::kFieldPrivate)
        TARMIC_FIELD(UIComponent*, m_EventSystem, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicObject*, m_BaseEvent, Tarmic::kFieldPrivate)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_ABSTRACT_METHOD(Process, void())
        TARMIC_METHOD(GetAxisEvent, Tarmic::kVirtual)
        TARMIC_METHOD(GetBaseEvent, Tarmic::kVirtual)
        TARMIC_METHOD(IsPointerOverObject, Tarmic::kVirtual)
        TARMIC_METHOD(ShouldActivate, Tarmic::kVirtual)
        TARMIC_METHOD(Deactivate, Tarmic::kVirtual)
        TARMIC_METHOD(Activate, Tarmic::kVirtual)
        TARMIC_METHOD(Tick, Tarmic::kVirtual)
        TARMIC_METHOD(IsSupported, Tarmic::kVirtual)
        TARMIC_METHOD(FirstValidHit)
        TARMIC_METHOD_OVERLOAD(DirectionFromAxes, Tarmic::kMethodPublic, NavDirection (*)(float, float))
        TARMIC_METHOD_OVERLOAD(DirectionFromAxes, Tarmic::kMethodPublic, NavDirection (*)(float, float, float))
        TARMIC_METHOD(CommonAncestor)
        TARMIC_METHOD(UpdateHover)

        // Both remember the event system on the same object and tell it to list its modules again.
        void OnEnable();
        void OnDisable();
        // The one axis record, its used flag cleared, holding the values and their direction.
        AxisEvent* GetAxisEvent(float x, float y, float deadZone);
        // The one base record, its used flag cleared.
        UIEvent* GetBaseEvent();
        bool IsPointerOverObject(int32_t) { return false; }
        bool ShouldActivate() { return GetIsActiveAndEnabled(); }
        void Deactivate() {}
        void Activate() {}
        void Tick() {}
        bool IsSupported() { return true; }

        // The first hit with an object; an all-zero hit when there is none.
        static UIRaycastHit FirstValidHit(HitList* hits);
        static NavDirection DirectionFromAxes(float x, float y) { return DirectionFromAxes(x, y, kDefaultDeadZone); }
        // None inside the dead zone; else the larger axis decides, the vertical one on a tie.
        static NavDirection DirectionFromAxes(float x, float y, float deadZone);
        // The nearest object that is a or one of its parents and also b or one of b's parents.
        static GameObject* CommonAncestor(GameObject* a, GameObject* b);
        // Exits what the pointer left and enters what it reached, leaves first; objects both above
        // the old and the new target hear nothing.
        void UpdateHover(PointerEvent* pointer, GameObject* newTarget);

        EventSystem* eventSystem() const { return reinterpret_cast<EventSystem*>(m_EventSystem); }
        // The reused list raycasts fill; empty between uses.
        HitList* HitCache();

        // The operations as the module's class answers them.
        static void CallProcess(InputModuleBase* module);
        static bool CallIsPointerOverObject(InputModuleBase* module, int32_t pointerId);
        static bool CallShouldActivate(InputModuleBase* module);
        static void CallDeactivate(InputModuleBase* module);
        static void CallActivate(InputModuleBase* module);
        static void CallTick(InputModuleBase* module);
        static bool CallIsSupported(InputModuleBase* module);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::InputModuleBase)
