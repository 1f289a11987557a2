// The event system: the one running system owns the input modules on its object, picks and runs
// one of them each frame, casts through every raycaster and keeps the selected object.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/EventSystem/InputModuleBase.h"
#include "Scripts/UI/EventSystem/UIEvent.h"
#include "Scripts/UI/EventSystem/UIRaycastHit.h"

namespace OrvixEngine::UI
{
    struct EventSystem : UIComponent
    {
        using ModuleList = System::Collections::Generic::List<InputModuleBase*>;
        using HitList = System::Collections::Generic::List<UIRaycastHit>;
        using HitComparison = System::Comparison<UIRaycastHit>;

        TARMIC_CLASS(EventSystem, UIComponent, "OrvixEngine.UI.Events", "EventSystem")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &EventSystem::ComponentMenu)
        TARMIC_STATIC_FIELD(EventSystem*, s_ActiveSystem, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(HitComparison*, s_HitComparison, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ModuleList*, m_InputModules, Tarmic::kFieldPrivate)
        TARMIC_FIELD(InputModuleBase*, m_ActiveModule, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameObject*, m_InitialSelection, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &EventSystem::FormerInitialSelection)
        TARMIC_FIELD(bool, m_NavigationEventsEnabled, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(int32_t, m_DragThreshold, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(GameObject*, m_SelectedObject, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_IsSelecting, Tarmic::kFieldPrivate)
        TARMIC_FIELD(UIEvent*, m_DefaultEvent, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_activeSystem)
        TARMIC_METHOD(set_activeSystem)
        TARMIC_METHOD(get_navigationEventsEnabled)
        TARMIC_METHOD(set_navigationEventsEnabled)
        TARMIC_METHOD(get_dragThreshold)
        TARMIC_METHOD(set_dragThreshold)
        TARMIC_METHOD(get_initialSelection)
        TARMIC_METHOD(set_initialSelection)
        TARMIC_METHOD(get_activeModule)
        TARMIC_METHOD(get_selectedObject)
        TARMIC_METHOD(get_isSelecting)
        TARMIC_METHOD(get_lastSelectedObject)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &EventSystem::LastSelectedObsolete)
        TARMIC_METHOD(RefreshModules)
        TARMIC_METHOD_OVERLOAD(SetSelectedObject, Tarmic::kMethodPublic, void (EventSystem::*)(GameObject*, UIEvent*))
        TARMIC_METHOD_OVERLOAD(SetSelectedObject, Tarmic::kMethodPublic, void (EventSystem::*)(GameObject*))
        TARMIC_METHOD(RaycastAll)
        TARMIC_METHOD(CompareHits)
        TARMIC_METHOD_OVERLOAD(IsPointerOverObject, Tarmic::kMethodPublic, bool (EventSystem::*)())
        TARMIC_METHOD_OVERLOAD(IsPointerOverObject, Tarmic::kMethodPublic, bool (EventSystem::*)(int32_t))
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        void Construct();

        static EventSystem* get_activeSystem() { return s_ActiveSystem; }
        static void set_activeSystem(EventSystem* value) { s_ActiveSystem = value; }
        bool get_navigationEventsEnabled() { return m_NavigationEventsEnabled; }
        void set_navigationEventsEnabled(bool value) { m_NavigationEventsEnabled = value; }
        // Screen pixels a pointer moves from its press before a drag starts.
        int32_t get_dragThreshold() { return m_DragThreshold; }
        void set_dragThreshold(int32_t value) { m_DragThreshold = value; }
        GameObject* get_initialSelection() { return m_InitialSelection; }
        void set_initialSelection(GameObject* value) { m_InitialSelection = value; }
        InputModuleBase* get_activeModule() { return m_ActiveModule; }
        GameObject* get_selectedObject() { return m_SelectedObject; }
        bool get_isSelecting() { return m_IsSelecting; }
        GameObject* get_lastSelectedObject() { return nullptr; }

        // The enabled, active input modules on this object, in component order.
        void RefreshModules();
        // Deselect to the old object, then Select to the new one; refused with an error while a
        // selection change is under way.
        void SetSelectedObject(GameObject* selected, UIEvent* data);
        void SetSelectedObject(GameObject* selected);
        // Every active raycaster's hits, ranked.
        void RaycastAll(PointerEvent* pointer, HitList* hits);
        // Negative when a ranks first.
        static int32_t CompareHits(UIRaycastHit a, UIRaycastHit b);
        // -1 is the left mouse button's pointer.
        bool IsPointerOverObject() { return IsPointerOverObject(-1); }
        bool IsPointerOverObject(int32_t pointerId);
        void OnEnable();
        void OnDisable();
        // Ticks the modules, picks one and lets it process; a frame that switches processes nothing.
        void Update();
        TarmicString* ToString();

        static void ComponentMenu(TarmicObject* attribute);
        static void FormerInitialSelection(TarmicObject* attribute);
        static void LastSelectedObsolete(TarmicObject* attribute);

    private:
        UIEvent* DefaultEvent();
        void SwitchModule(InputModuleBase* module);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::EventSystem)
