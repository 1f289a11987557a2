// One immediate-mode GUI input event as scripts see it: the object holds only the native event's
// pointer, and every property reads or writes that record through an internal call.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    enum class EventType : int32_t
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        DragUpdated = 9,
        DragPerform = 10,
        Ignore = 11,
        Used = 12,
        ValidateCommand = 13,
        ExecuteCommand = 14,
        DragExited = 15,
        ContextClick = 16,
    };
    TARMIC_ENUM(EventType, "OrvixEngine", "EventType", { "MouseDown", 0 }, { "MouseUp", 1 }, { "MouseMove", 2 }, { "MouseDrag", 3 },
        { "KeyDown", 4 }, { "KeyUp", 5 }, { "ScrollWheel", 6 }, { "Repaint", 7 }, { "Layout", 8 }, { "DragUpdated", 9 },
        { "DragPerform", 10 }, { "Ignore", 11 }, { "Used", 12 }, { "ValidateCommand", 13 }, { "ExecuteCommand", 14 },
        { "DragExited", 15 }, { "ContextClick", 16 })

    // Bits of the modifier keys held with an event.
    enum class EventModifiers : int32_t
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        Numeric = 16,
        CapsLock = 32,
        FunctionKey = 64,
    };
    TARMIC_ENUM(EventModifiers, "OrvixEngine", "EventModifiers", { "None", 0 }, { "Shift", 1 }, { "Control", 2 }, { "Alt", 4 },
        { "Command", 8 }, { "Numeric", 16 }, { "CapsLock", 32 }, { "FunctionKey", 64 })

    // The key descriptions the parser reads: any of the modifier prefixes "#" (Shift), "%" (Command),
    // "&" (Alt) and "^" (Control), then a key name in any case. The names of the table, by row:
    //   "keypad0" to "keypad9", "keypad.", "keypad/", "keypad-", "keypad+", "keypad=", "keypadequals",
    //   "keypadenter", "up", "down", "left", "right", "insert", "home", "end", "pagedown", "pageup",
    //   "pgup", "pgdn", "backspace", "delete", "tab", "f1" to "f15", "escape", "return", "space".
    // Any other single character is that character's key; any other name is a KeyCode name.
    struct Event : TarmicObject
    {
        using KeyNameTable = System::Collections::Generic::Dictionary<TarmicString*, int32_t>;

        TARMIC_CLASS(Event, TarmicObject, "OrvixEngine", "Event", Tarmic::kTypeSealed)
        // The native event; the engine reads it as the first field.
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Event*, s_Current, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Event*, masterEvent, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(KeyNameTable*, keyNameTable, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_CONSTRUCTOR(ConstructCopy)
        TARMIC_CONSTRUCTOR(ConstructFromPointer)
        TARMIC_FINALIZER(Finalize)
        TARMIC_METHOD(get_rawType)
        TARMIC_METHOD(get_type)
        TARMIC_METHOD(set_type)
        TARMIC_METHOD(GetTypeForControl)
        TARMIC_METHOD(get_mousePosition)
        TARMIC_METHOD(set_mousePosition)
        TARMIC_METHOD(get_mouseDelta)
        TARMIC_METHOD(set_mouseDelta)
        TARMIC_METHOD(get_mouseRay)
        TARMIC_METHOD(set_mouseRay)
        TARMIC_METHOD(get_button)
        TARMIC_METHOD(set_button)
        TARMIC_METHOD(get_modifiers)
        TARMIC_METHOD(set_modifiers)
        TARMIC_METHOD(get_pressure)
        TARMIC_METHOD(set_pressure)
        TARMIC_METHOD(get_clickCount)
        TARMIC_METHOD(set_clickCount)
        TARMIC_METHOD(get_character)
        TARMIC_METHOD(set_character)
        TARMIC_METHOD(get_commandName)
        TARMIC_METHOD(set_commandName)
        TARMIC_METHOD(get_keyCode)
        TARMIC_METHOD(set_keyCode)
        TARMIC_METHOD(get_shift)
        TARMIC_METHOD(set_shift)
        TARMIC_METHOD(get_control)
        TARMIC_METHOD(set_control)
        TARMIC_METHOD(get_alt)
        TARMIC_METHOD(set_alt)
        TARMIC_METHOD(get_command)
        TARMIC_METHOD(set_command)
        TARMIC_METHOD(get_numeric)
        TARMIC_METHOD(set_numeric)
        TARMIC_METHOD(get_capsLock)
        TARMIC_METHOD(set_capsLock)
        TARMIC_METHOD(get_functionKey)
        TARMIC_METHOD(get_isKeyEvent)
        TARMIC_METHOD(get_isMouseEvent)
        TARMIC_METHOD(Use)
        TARMIC_METHOD(PopEvent)
        TARMIC_METHOD(GetEventCount)
        TARMIC_METHOD(get_current)
        TARMIC_METHOD(set_current)
        TARMIC_METHOD(Internal_MakeMasterEventCurrent)
        TARMIC_METHOD(ParseKeyEvent)
        TARMIC_METHOD(Equals, Tarmic::kOverride)
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        static constexpr int32_t kKeyNameCount = 49;

        static Event* New();
        void Construct();
        // A null source raises an argument exception.
        void ConstructCopy(Event* other);
        // Adopts the native event without copying it.
        void ConstructFromPointer(void* native);
        void Finalize();

        EventType get_rawType();
        // The stored type as the GUI state filters it: some types read Ignore outside the clip or
        // while the GUI is disabled.
        EventType get_type();
        void set_type(EventType type);
        EventType GetTypeForControl(int32_t controlID);
        Vector2 get_mousePosition();
        void set_mousePosition(Vector2 position);
        Vector2 get_mouseDelta();
        void set_mouseDelta(Vector2 delta);
        // GUI events carry no ray: both origin and direction read (0, 1, 0), and a set is ignored.
        Ray get_mouseRay();
        void set_mouseRay(Ray ray);
        int32_t get_button();
        void set_button(int32_t button);
        EventModifiers get_modifiers();
        void set_modifiers(EventModifiers modifiers);
        float get_pressure();
        void set_pressure(float pressure);
        int32_t get_clickCount();
        void set_clickCount(int32_t count);
        char16_t get_character();
        void set_character(char16_t character);
        TarmicString* get_commandName();
        // Scripts cannot set a command name: the engine ignores it.
        void set_commandName(TarmicString* name);
        KeyCode get_keyCode();
        void set_keyCode(KeyCode keyCode);
        // Each modifier reads its bit of one modifiers read; each set reads once and writes once.
        bool get_shift() { return HasModifier(EventModifiers::Shift); }
        void set_shift(bool value) { SetModifier(EventModifiers::Shift, value); }
        bool get_control() { return HasModifier(EventModifiers::Control); }
        void set_control(bool value) { SetModifier(EventModifiers::Control, value); }
        bool get_alt() { return HasModifier(EventModifiers::Alt); }
        void set_alt(bool value) { SetModifier(EventModifiers::Alt, value); }
        bool get_command() { return HasModifier(EventModifiers::Command); }
        void set_command(bool value) { SetModifier(EventModifiers::Command, value); }
        bool get_numeric() { return HasModifier(EventModifiers::Numeric); }
        void set_numeric(bool value) { SetModifier(EventModifiers::Numeric, value); }
        bool get_capsLock() { return HasModifier(EventModifiers::CapsLock); }
        void set_capsLock(bool value) { SetModifier(EventModifiers::CapsLock, value); }
        bool get_functionKey() { return HasModifier(EventModifiers::FunctionKey); }
        bool get_isKeyEvent();
        bool get_isMouseEvent();
        void Use();
        // Moves the oldest queued GUI event into the given event; false when none was queued.
        static bool PopEvent(Event* outEvent);
        static int32_t GetEventCount();

        static Event* get_current() { return s_Current; }
        // Null makes the master event current; with no master event yet that is a null reference.
        static void set_current(Event* value);
        // Called by the engine by name before every GUI pass.
        static void Internal_MakeMasterEventCurrent();
        // A key-down event from a key description (see above); an unknown name is logged and gives
        // the event without key code.
        static Event* ParseKeyEvent(TarmicString* key);

        // Same type and modifiers (CapsLock aside), then the same key code for key events or the
        // same pointer position for mouse events; no other events are ever equal.
        bool Equals(TarmicObject* other);
        int32_t GetHashCode();
        TarmicString* ToString();

    private:
        bool HasModifier(EventModifiers bit);
        void SetModifier(EventModifiers bit, bool value);
        void OrModifiers(int32_t bits);
        static void MakeCurrent(Event* event);
        static KeyNameTable* GetKeyNameTable();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Event)
