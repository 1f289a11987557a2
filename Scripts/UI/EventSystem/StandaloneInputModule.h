// The input module of mouse, keyboard and controller: pointer events for the three mouse buttons
// and the wheel, and navigation (selected update, moves with a held-key repeat, submit and cancel)
// to the selected object from the input manager's axes and buttons.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/UI/EventSystem/PointerInputModuleBase.h"

namespace OrvixEngine::UI
{
    struct StandaloneInputModule : PointerInputModuleBase
    {
        TARMIC_CLASS(StandaloneInputModule, PointerInputModuleBase, "OrvixEngine.UI.Events", "StandaloneInputModule")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &StandaloneInputModule::ComponentMenu)
        TARMIC_FIELD(float, m_LastActionTime, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_LastMoveVector, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_RepeatCount, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_LastMousePosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_MousePosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_HorizontalAxis, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(TarmicString*, m_VerticalAxis, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(TarmicString*, m_SubmitButton, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(TarmicString*, m_CancelButton, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_InputActionsPerSecond, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_RepeatDelay, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_ForceModuleActive, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &StandaloneInputModule::FormerForceModuleActive)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_horizontalAxis)
        TARMIC_METHOD(set_horizontalAxis)
        TARMIC_METHOD(get_verticalAxis)
        TARMIC_METHOD(set_verticalAxis)
        TARMIC_METHOD(get_submitButton)
        TARMIC_METHOD(set_submitButton)
        TARMIC_METHOD(get_cancelButton)
        TARMIC_METHOD(set_cancelButton)
        TARMIC_METHOD(get_inputActionsPerSecond)
        TARMIC_METHOD(set_inputActionsPerSecond)
        TARMIC_METHOD(get_repeatDelay)
        TARMIC_METHOD(set_repeatDelay)
        TARMIC_METHOD(get_forceModuleActive)
        TARMIC_METHOD(set_forceModuleActive)
        TARMIC_METHOD(get_allowActivationOnMobileDevice)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &StandaloneInputModule::AllowActivationObsolete)
        TARMIC_METHOD(set_allowActivationOnMobileDevice)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &StandaloneInputModule::AllowActivationObsolete)
        TARMIC_METHOD(get_inputMode)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &StandaloneInputModule::InputModeObsolete)
        TARMIC_METHOD(Tick, Tarmic::kOverride)
        TARMIC_METHOD(IsSupported, Tarmic::kOverride)
        TARMIC_METHOD(ShouldActivate, Tarmic::kOverride)
        TARMIC_METHOD(Activate, Tarmic::kOverride)
        TARMIC_METHOD(Deactivate, Tarmic::kOverride)
        TARMIC_METHOD(Process, Tarmic::kOverride)
        TARMIC_METHOD(SendSelectedUpdate)
        TARMIC_METHOD(SendMove)
        TARMIC_METHOD(SendSubmit)
        TARMIC_METHOD(RawMoveVector)
        TARMIC_METHOD(ProcessMouse)
        TARMIC_METHOD(ProcessMousePress)

        void Construct();

        TarmicString* get_horizontalAxis() { return m_HorizontalAxis; }
        void set_horizontalAxis(TarmicString* value) { m_HorizontalAxis = value; }
        TarmicString* get_verticalAxis() { return m_VerticalAxis; }
        void set_verticalAxis(TarmicString* value) { m_VerticalAxis = value; }
        TarmicString* get_submitButton() { return m_SubmitButton; }
        void set_submitButton(TarmicString* value) { m_SubmitButton = value; }
        TarmicString* get_cancelButton() { return m_CancelButton; }
        void set_cancelButton(TarmicString* value) { m_CancelButton = value; }
        float get_inputActionsPerSecond() { return m_InputActionsPerSecond; }
        void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
        float get_repeatDelay() { return m_RepeatDelay; }
        void set_repeatDelay(float value) { m_RepeatDelay = value; }
        bool get_forceModuleActive() { return m_ForceModuleActive; }
        void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
        bool get_allowActivationOnMobileDevice() { return m_ForceModuleActive; }
        void set_allowActivationOnMobileDevice(bool value) { m_ForceModuleActive = value; }
        // Always the mouse: the module handles mouse and keys together.
        int32_t get_inputMode() { return 0; }

        // The mouse position of this tick and the one before.
        void Tick();
        bool IsSupported();
        // Asked for by any navigation or mouse input this frame, or forced.
        bool ShouldActivate();
        // Selects what is selected, or the initial selection.
        void Activate();
        void Deactivate() { ClearSelection(); }
        void Process();

        // Each answers whether the record was used.
        bool SendSelectedUpdate();
        // The held direction repeats after the delay, then at the action rate; a frame without a
        // direction starts over.
        bool SendMove();
        // Submit, then cancel, both in one frame when both were pressed.
        bool SendSubmit();
        // The raw axes; a fresh button press of an axis gives its full length.
        Vector2 RawMoveVector();
        void ProcessMouse(int32_t pointerId);
        void ProcessMousePress(MouseButtonRecord* record);

        static void ComponentMenu(TarmicObject* attribute);
        static void FormerForceModuleActive(TarmicObject* attribute);
        static void AllowActivationObsolete(TarmicObject* attribute);
        static void InputModeObsolete(TarmicObject* attribute);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::StandaloneInputModule)
