// The event's properties over its internal calls, the current and master events, the key-name
// parser, equality, hash and text.
#include "Scripts/Engine/IMGUI/Event.h"

#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/FinalizerRule.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    namespace
    {
        constexpr int32_t kFunctionKeyBit = static_cast<int32_t>(EventModifiers::FunctionKey);
        constexpr int32_t kCapsLockBit = static_cast<int32_t>(EventModifiers::CapsLock);
        constexpr char16_t kLineFeed = 10;

        enum class FunctionKey : uint8_t
        {
            Unchanged,
            Set,
            Cleared,
        };

        struct KeyRow
        {
            const char16_t* name;
            // -1 leaves the character alone.
            int32_t character;
            int32_t keyCode;
            FunctionKey functionKey;
        };

        // In the order the rows are numbered: keypad keys, arrows, the navigation and editing keys,
        // F1 to F15, escape, return and space.
        const KeyRow kKeyRows[Event::kKeyNameCount] = {
            { u"keypad0", u'0', 256, FunctionKey::Unchanged },
            { u"keypad1", u'1', 257, FunctionKey::Unchanged },
            { u"keypad2", u'2', 258, FunctionKey::Unchanged },
            { u"keypad3", u'3', 259, FunctionKey::Unchanged },
            { u"keypad4", u'4', 260, FunctionKey::Unchanged },
            { u"keypad5", u'5', 261, FunctionKey::Unchanged },
            { u"keypad6", u'6', 262, FunctionKey::Unchanged },
            { u"keypad7", u'7', 263, FunctionKey::Unchanged },
            { u"keypad8", u'8', 264, FunctionKey::Unchanged },
            { u"keypad9", u'9', 265, FunctionKey::Unchanged },
            { u"keypad.", u'.', 266, FunctionKey::Unchanged },
            { u"keypad/", u'/', 267, FunctionKey::Unchanged },
            { u"keypad-", u'-', 269, FunctionKey::Unchanged },
            { u"keypad+", u'+', 270, FunctionKey::Unchanged },
            { u"keypad=", u'=', 272, FunctionKey::Unchanged },
            { u"keypadequals", u'=', 272, FunctionKey::Unchanged },
            { u"keypadenter", kLineFeed, 271, FunctionKey::Unchanged },
            { u"up", -1, 273, FunctionKey::Set },
            { u"down", -1, 274, FunctionKey::Set },
            { u"left", -1, 276, FunctionKey::Set },
            { u"right", -1, 275, FunctionKey::Set },
            { u"insert", -1, 277, FunctionKey::Set },
            { u"home", -1, 278, FunctionKey::Set },
            { u"end", -1, 279, FunctionKey::Set },
            { u"pagedown", -1, 281, FunctionKey::Set },
            { u"pageup", -1, 280, FunctionKey::Set },
            { u"pgup", -1, 280, FunctionKey::Set },
            { u"pgdn", -1, 281, FunctionKey::Set },
            { u"backspace", -1, 8, FunctionKey::Set },
            { u"delete", -1, 127, FunctionKey::Set },
            { u"tab", -1, 9, FunctionKey::Unchanged },
            { u"f1", -1, 282, FunctionKey::Set },
            { u"f2", -1, 283, FunctionKey::Set },
            { u"f3", -1, 284, FunctionKey::Set },
            { u"f4", -1, 285, FunctionKey::Set },
            { u"f5", -1, 286, FunctionKey::Set },
            { u"f6", -1, 287, FunctionKey::Set },
            { u"f7", -1, 288, FunctionKey::Set },
            { u"f8", -1, 289, FunctionKey::Set },
            { u"f9", -1, 290, FunctionKey::Set },
            { u"f10", -1, 291, FunctionKey::Set },
            { u"f11", -1, 292, FunctionKey::Set },
            { u"f12", -1, 293, FunctionKey::Set },
            { u"f13", -1, 294, FunctionKey::Set },
            { u"f14", -1, 295, FunctionKey::Set },
            { u"f15", -1, 296, FunctionKey::Set },
            { u"escape", -1, 27, FunctionKey::Unchanged },
            { u"return", kLineFeed, 13, FunctionKey::Cleared },
            { u"space", u' ', 32, FunctionKey::Cleared },
        };

        int32_t ModifierBit(char16_t prefix)
        {
            switch (prefix)
            {
                case u'#': return static_cast<int32_t>(EventModifiers::Shift);
                case u'%': return static_cast<int32_t>(EventModifiers::Command);
                case u'&': return static_cast<int32_t>(EventModifiers::Alt);
                case u'^': return static_cast<int32_t>(EventModifiers::Control);
                default: return 0;
            }
        }

        template<class T>
        const Tarmic::EnumTable& EnumTableOf()
        {
            static const Tarmic::EnumTable table = TarmicEnumTable(static_cast<T*>(nullptr));
            return table;
        }

        // The enumerator's name, or the number when no enumerator has the value.
        template<class T>
        std::string EnumName(T value)
        {
            const Tarmic::EnumTable& table = EnumTableOf<T>();
            for (size_t i = 0; i < table.m_Count; ++i)
                if (table.m_Values[i].m_Value == static_cast<int64_t>(value))
                    return table.m_Values[i].m_Name;
            return std::to_string(static_cast<int64_t>(value));
        }

        // The set bits by name, "None" for none.
        std::string ModifierNames(EventModifiers modifiers)
        {
            const int32_t bits = static_cast<int32_t>(modifiers);
            if (bits == 0)
                return "None";
            std::string names;
            for (int32_t bit = 1; bit != 0 && bit <= bits; bit <<= 1)
            {
                if ((bits & bit) == 0)
                    continue;
                if (!names.empty())
                    names += "+";
                names += EnumName(static_cast<EventModifiers>(bit));
            }
            return names;
        }

        bool EqualsIgnoringCase(const char* a, const std::string& b)
        {
            size_t i = 0;
            for (; a[i] != '\0' && i < b.size(); ++i)
            {
                const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                if (lower(a[i]) != lower(b[i]))
                    return false;
            }
            return a[i] == '\0' && i == b.size();
        }

        // The KeyCode enumerator named so, in any case.
        bool TryParseKeyCode(const std::string& name, KeyCode& keyCode)
        {
            const Tarmic::EnumTable& table = EnumTableOf<KeyCode>();
            for (size_t i = 0; i < table.m_Count; ++i)
            {
                if (EqualsIgnoringCase(table.m_Values[i].m_Name, name))
                {
                    keyCode = static_cast<KeyCode>(table.m_Values[i].m_Value);
                    return true;
                }
            }
            return false;
        }

        bool IsKeyType(EventType type) { return type == EventType::KeyDown || type == EventType::KeyUp; }
        bool IsMouseType(EventType type) { return type >= EventType::MouseDown && type <= EventType::MouseDrag; }
    }

    Event* Event::New()
    {
        Event* event = static_cast<Event*>(Tarmic::ObjectNew(Class()));
        event->Construct();
        return event;
    }

    void Event::Construct()
    {
        CallInternal<InternalCalls::Event_Init>(this);
    }

    void Event::ConstructCopy(Event* other)
    {
        if (other == nullptr)
            Tarmic::RaiseArgument("An event cannot be copied from null", "other");
        CallInternal<InternalCalls::Event_InitCopy>(this, other);
    }

    void Event::ConstructFromPointer(void* native)
    {
        CallInternal<InternalCalls::Event_InitPtr>(this, native);
    }

    void Event::Finalize()
    {
        FinalizeNativeOwner([this] { CallInternal<InternalCalls::Event_Cleanup>(this); }, [] {});
    }

    EventType Event::get_rawType() { return CallInternal<InternalCalls::Event_get_rawType>(this); }
    EventType Event::get_type() { return CallInternal<InternalCalls::Event_get_type>(this); }
    void Event::set_type(EventType type) { CallInternal<InternalCalls::Event_set_type>(this, type); }
    EventType Event::GetTypeForControl(int32_t controlID) { return CallInternal<InternalCalls::Event_GetTypeForControl>(this, controlID); }

    Vector2 Event::get_mousePosition()
    {
        Vector2 position = Vector2::Make(0.0f, 0.0f);
        CallInternal<InternalCalls::Event_Internal_GetMousePosition>(this, position);
        return position;
    }

    void Event::set_mousePosition(Vector2 position)
    {
        CallInternal<InternalCalls::Event_INTERNAL_CALL_Internal_SetMousePosition>(this, position);
    }

    Vector2 Event::get_mouseDelta()
    {
        Vector2 delta = Vector2::Make(0.0f, 0.0f);
        CallInternal<InternalCalls::Event_Internal_GetMouseDelta>(this, delta);
        return delta;
    }

    void Event::set_mouseDelta(Vector2 delta)
    {
        CallInternal<InternalCalls::Event_INTERNAL_CALL_Internal_SetMouseDelta>(this, delta);
    }

    Ray Event::get_mouseRay()
    {
        const Vector3 up = Vector3::Make(0.0f, 1.0f, 0.0f);
        return Ray::Make(up, up);
    }

    void Event::set_mouseRay(Ray)
    {
    }

    int32_t Event::get_button() { return CallInternal<InternalCalls::Event_get_button>(this); }
    void Event::set_button(int32_t button) { CallInternal<InternalCalls::Event_set_button>(this, button); }
    EventModifiers Event::get_modifiers() { return CallInternal<InternalCalls::Event_get_modifiers>(this); }
    void Event::set_modifiers(EventModifiers modifiers) { CallInternal<InternalCalls::Event_set_modifiers>(this, modifiers); }
    float Event::get_pressure() { return CallInternal<InternalCalls::Event_get_pressure>(this); }
    void Event::set_pressure(float pressure) { CallInternal<InternalCalls::Event_set_pressure>(this, pressure); }
    int32_t Event::get_clickCount() { return CallInternal<InternalCalls::Event_get_clickCount>(this); }
    void Event::set_clickCount(int32_t count) { CallInternal<InternalCalls::Event_set_clickCount>(this, count); }
    char16_t Event::get_character() { return CallInternal<InternalCalls::Event_get_character>(this); }
    void Event::set_character(char16_t character) { CallInternal<InternalCalls::Event_set_character>(this, character); }
    TarmicString* Event::get_commandName() { return CallInternal<InternalCalls::Event_get_commandName>(this); }
    void Event::set_commandName(TarmicString* name) { CallInternal<InternalCalls::Event_set_commandName>(this, name); }
    KeyCode Event::get_keyCode() { return CallInternal<InternalCalls::Event_get_keyCode>(this); }
    void Event::set_keyCode(KeyCode keyCode) { CallInternal<InternalCalls::Event_set_keyCode>(this, keyCode); }

    bool Event::HasModifier(EventModifiers bit)
    {
        return (static_cast<int32_t>(get_modifiers()) & static_cast<int32_t>(bit)) != 0;
    }

    void Event::SetModifier(EventModifiers bit, bool value)
    {
        const int32_t bits = static_cast<int32_t>(get_modifiers());
        const int32_t mask = static_cast<int32_t>(bit);
        set_modifiers(static_cast<EventModifiers>(value ? bits | mask : bits & ~mask));
    }

    void Event::OrModifiers(int32_t bits)
    {
        set_modifiers(static_cast<EventModifiers>(static_cast<int32_t>(get_modifiers()) | bits));
    }

    bool Event::get_isKeyEvent() { return IsKeyType(get_type()); }
    bool Event::get_isMouseEvent() { return IsMouseType(get_type()); }
    void Event::Use() { CallInternal<InternalCalls::Event_Use>(this); }
    bool Event::PopEvent(Event* outEvent) { return CallInternal<InternalCalls::Event_PopEvent>(outEvent); }
    int32_t Event::GetEventCount() { return CallInternal<InternalCalls::Event_GetEventCount>(); }

    void Event::MakeCurrent(Event* event)
    {
        if (event == nullptr)
            Tarmic::RaiseNullReference();
        s_Current = event;
        CallInternal<InternalCalls::Event_Internal_SetNativeEvent>(event->m_Ptr);
    }

    void Event::set_current(Event* value)
    {
        MakeCurrent(value != nullptr ? value : masterEvent);
    }

    void Event::Internal_MakeMasterEventCurrent()
    {
        if (masterEvent == nullptr)
            masterEvent = New();
        MakeCurrent(masterEvent);
    }

    Event::KeyNameTable* Event::GetKeyNameTable()
    {
        if (keyNameTable == nullptr)
        {
            KeyNameTable* table = KeyNameTable::NewWithCapacity(kKeyNameCount);
            for (int32_t row = 0; row < kKeyNameCount; ++row)
                table->Add(Tarmic::StringNew(kKeyRows[row].name), row);
            keyNameTable = table;
        }
        return keyNameTable;
    }

    Event* Event::ParseKeyEvent(TarmicString* key)
    {
        Event* event = New();
        event->set_type(EventType::KeyDown);
        if (System::StringIsNullOrEmpty(key))
            return event;

        const int32_t length = System::StringGetLength(key);
        int32_t start = 0;
        int32_t modifiers = 0;
        for (; start < length; ++start)
        {
            const int32_t bit = ModifierBit(System::StringGetChar(key, start));
            if (bit == 0)
                break;
            event->OrModifiers(bit);
            modifiers |= bit;
        }
        TarmicString* name = System::StringToLowerInvariant(System::StringSubstring(key, start));

        int32_t row = -1;
        if (GetKeyNameTable()->TryGetValue(name, row))
        {
            const KeyRow& entry = kKeyRows[row];
            if (entry.character >= 0)
                event->set_character(static_cast<char16_t>(entry.character));
            event->set_keyCode(static_cast<KeyCode>(entry.keyCode));
            if (entry.functionKey == FunctionKey::Set)
                event->OrModifiers(kFunctionKeyBit);
            else if (entry.functionKey == FunctionKey::Cleared)
                event->set_modifiers(static_cast<EventModifiers>(static_cast<int32_t>(event->get_modifiers()) & ~kFunctionKeyBit));
            return event;
        }
        if (System::StringGetLength(name) == 1)
        {
            const char16_t character = System::StringGetChar(name, 0);
            event->set_character(character);
            event->set_keyCode(static_cast<KeyCode>(character));
            if (modifiers != 0)
                event->set_character(0);
            return event;
        }
        const std::string text = Tarmic::StringToUTF8(name);
        KeyCode keyCode = KeyCode::None;
        if (TryParseKeyCode(text, keyCode))
            event->set_keyCode(keyCode);
        else
            Debug::LogError(Tarmic::StringNewUTF8(("No key is named \"" + text + "\" in a key description").c_str()), nullptr);
        return event;
    }

    bool Event::Equals(TarmicObject* other)
    {
        if (other == nullptr)
            return false;
        if (other == this)
            return true;
        if (other->m_Class != m_Class)
            return false;
        Event* event = static_cast<Event*>(other);
        const EventType type = get_type();
        if (event->get_type() != type)
            return false;
        if (((static_cast<int32_t>(get_modifiers()) ^ static_cast<int32_t>(event->get_modifiers())) & ~kCapsLockBit) != 0)
            return false;
        if (IsKeyType(type))
            return get_keyCode() == event->get_keyCode();
        if (IsMouseType(type))
            return get_mousePosition() == event->get_mousePosition();
        return false;
    }

    int32_t Event::GetHashCode()
    {
        int32_t hash = 1;
        const EventType type = get_type();
        if (IsKeyType(type))
            hash = static_cast<int32_t>(get_keyCode());
        else if (IsMouseType(type))
            hash = get_mousePosition().GetHashCode();
        return static_cast<int32_t>(static_cast<uint32_t>(hash) * 37u) | static_cast<int32_t>(get_modifiers());
    }

    TarmicString* Event::ToString()
    {
        const EventType type = get_type();
        const std::string typeName = EnumName(type);
        std::string text;
        if (IsKeyType(type))
        {
            const char16_t character = get_character();
            if (character == 0)
                text = typeName + " event: key " + EnumName(get_keyCode()) + ", modifiers " + ModifierNames(get_modifiers());
            else
                text = typeName + " event: character " + std::to_string(int32_t(character)) + ", modifiers " +
                    ModifierNames(get_modifiers()) + ", key " + EnumName(get_keyCode());
        }
        else if (IsMouseType(type))
            text = typeName + " event at " + Tarmic::StringToUTF8(get_mousePosition().ToString()) + ", modifiers " +
                ModifierNames(get_modifiers());
        else if (type == EventType::ValidateCommand || type == EventType::ExecuteCommand)
            text = typeName + " event: command " + Tarmic::StringToUTF8(get_commandName());
        else
            text = typeName;
        return Tarmic::StringNewUTF8(text.c_str());
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Event)
