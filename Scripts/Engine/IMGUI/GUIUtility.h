// The GUI code's link to the frame's native GUI state: control IDs, the hot and keyboard controls,
// the copy buffer, the guard against GUI calls outside a GUI pass, the early way out of a pass, and
// the clip stack's push and pop.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/GUIStyleState.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // Raised to leave a GUI pass early: the engine counts it as no error.
    TARMIC_PLAIN_EXCEPTION(ExitGUIException, System::Exception, "OrvixEngine")

    struct GUIUtility : TarmicObject
    {
        TARMIC_CLASS(GUIUtility, TarmicObject, "OrvixEngine", "GUIUtility")
        TARMIC_STATIC_FIELD(int32_t, skinMode, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(int32_t, ownerInstanceId, Tarmic::kFieldPrivate)
        TARMIC_METHOD_OVERLOAD(GetControlID, Tarmic::kMethodPublic, int32_t (*)(FocusType))
        TARMIC_METHOD_OVERLOAD(GetControlID, Tarmic::kMethodPublic, int32_t (*)(int32_t, FocusType))
        TARMIC_METHOD_OVERLOAD(GetControlID, Tarmic::kMethodPublic, int32_t (*)(int32_t, FocusType, Rect))
        TARMIC_METHOD(get_hotControl)
        TARMIC_METHOD(set_hotControl)
        TARMIC_METHOD(get_keyboardControl)
        TARMIC_METHOD(set_keyboardControl)
        TARMIC_METHOD(get_systemCopyBuffer)
        TARMIC_METHOD(set_systemCopyBuffer)
        TARMIC_METHOD(get_pixelsPerPoint)
        TARMIC_METHOD(set_mouseUsed)
        TARMIC_METHOD(set_textFieldInput)
        TARMIC_METHOD(GetDefaultSkin)
        TARMIC_METHOD(RequireGUIPass)
        TARMIC_METHOD(GetStateObject)
        TARMIC_METHOD(EndGUIFromException)
        TARMIC_METHOD(BeginGUI)
        TARMIC_METHOD(EndGUI)

        static int32_t GetControlID(FocusType focus) { return GetControlID(0, focus); }
        static int32_t GetControlID(int32_t hint, FocusType focus);
        static int32_t GetControlID(int32_t hint, FocusType focus, Rect position);
        static int32_t get_hotControl();
        static void set_hotControl(int32_t controlID);
        static int32_t get_keyboardControl();
        static void set_keyboardControl(int32_t controlID);
        static TarmicString* get_systemCopyBuffer();
        static void set_systemCopyBuffer(TarmicString* text);
        static float get_pixelsPerPoint();
        static void set_mouseUsed(bool used);
        static void set_textFieldInput(bool focused);
        // The engine's one default skin, whatever the skin mode.
        static GUISkin* GetDefaultSkin();
        // Raises an argument exception outside a GUI pass.
        static void RequireGUIPass();
        // The object of that type kept for the control; a new one when none is or it has another type.
        static TarmicObject* GetStateObject(System::Type* type, int32_t controlID);
        // The same for a state class of the engine's own.
        template<class T>
        static T* StateObjectOf(int32_t controlID)
        {
            return static_cast<T*>(GetStateObject(static_cast<System::Type*>(Tarmic::ClassGetSystemType(T::Class())), controlID));
        }
        // True, after the end-of-pass call, for an exit-GUI exception or one wrapping it (that class
        // exactly); false for anything else, null included.
        static bool EndGUIFromException(System::Exception* exception);
        // Before a script's GUI function: the skin mode and owner, the default skin, the owner's
        // layout pass when it lays out, and the changed flag cleared.
        static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useLayout);
        // After it returned: on Layout events the screen (kind 1) or full-screen (kind 2) layout,
        // the owner's layout selected again, the scratch contents emptied, and always the end-of-pass
        // call, before an exception of the steps before it is raised again.
        static void EndGUI(int32_t layoutKind);
    };

    struct GUIClip : TarmicObject
    {
        TARMIC_CLASS(GUIClip, TarmicObject, "OrvixEngine", "GUIClip")
        TARMIC_METHOD(Push)
        TARMIC_METHOD(Pop)

        static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
        // Unchecked: GUI.EndClip checks for a GUI pass first.
        static void Pop();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::GUIUtility)
TARMIC_EXTERN_TABLE(OrvixEngine::GUIClip)
