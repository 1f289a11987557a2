// The input module of touches: one pointer per finger from the frame it is first seen to the frame
// it ends, pressed, moved, dragged and released; on a device without touch support the left mouse
// button stands in for a finger.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/UI/EventSystem/PointerInputModuleBase.h"

namespace OrvixEngine::UI
{
    struct TouchInputModule : PointerInputModuleBase
    {
        TARMIC_CLASS(TouchInputModule, PointerInputModuleBase, "OrvixEngine.UI.Events", "TouchInputModule")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &TouchInputModule::ComponentMenu)
        TARMIC_FIELD(Vector2, m_LastMousePosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_MousePosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_ForceModuleActive, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &TouchInputModule::FormerForceModuleActive)
        TARMIC_METHOD(get_forceModuleActive)
        TARMIC_METHOD(set_forceModuleActive)
        TARMIC_METHOD(get_allowActivationOnStandalone)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &TouchInputModule::AllowActivationObsolete)
        TARMIC_METHOD(set_allowActivationOnStandalone)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &TouchInputModule::AllowActivationObsolete)
        TARMIC_METHOD(Tick, Tarmic::kOverride)
        TARMIC_METHOD(IsSupported, Tarmic::kOverride)
        TARMIC_METHOD(ShouldActivate, Tarmic::kOverride)
        TARMIC_METHOD(Deactivate, Tarmic::kOverride)
        TARMIC_METHOD(Process, Tarmic::kOverride)
        TARMIC_METHOD(ToString, Tarmic::kOverride)
        TARMIC_METHOD(UsesMouseAsTouch)
        TARMIC_METHOD(ProcessMouseAsTouch)
        TARMIC_METHOD(ProcessTouchEvents)
        TARMIC_METHOD(ProcessTouchPress)

        bool get_forceModuleActive() { return m_ForceModuleActive; }
        void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
        bool get_allowActivationOnStandalone() { return m_ForceModuleActive; }
        void set_allowActivationOnStandalone(bool value) { m_ForceModuleActive = value; }

        void Tick();
        bool IsSupported();
        // Forced, or a finger is down (with the mouse standing in: a press or a movement).
        bool ShouldActivate();
        void Deactivate() { ClearSelection(); }
        void Process();
        TarmicString* ToString();

        bool UsesMouseAsTouch();
        void ProcessMouseAsTouch();
        void ProcessTouchEvents();
        void ProcessTouchPress(PointerEvent* pointer, bool pressed, bool released);

        static void ComponentMenu(TarmicObject* attribute);
        static void FormerForceModuleActive(TarmicObject* attribute);
        static void AllowActivationObsolete(TarmicObject* attribute);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::TouchInputModule)
