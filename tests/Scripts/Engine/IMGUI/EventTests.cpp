// The script event over the engine's internal calls: the key-name parser, the modifier properties,
// equality and hash, the current and master events, its text, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/MarshallingTable.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using OrvixEngine::Event;
    using OrvixEngine::EventModifiers;
    using OrvixEngine::EventType;
    using OrvixEngine::KeyCode;
    using OrvixEngine::Vector2;

    // A plain integer lets the tests compare modifiers with sums of bits such as 1 | 32 and print
    // them on a failure.
    int32_t Bits(EventModifiers modifiers) { return static_cast<int32_t>(modifiers); }

    // The modifiers come in as an integer so that a test can pass a combination like 1 | 32
    // without a cast at each call.
    Event* KeyEvent(KeyCode key, int32_t modifiers)
    {
        Event* event = Event::New();
        event->set_type(EventType::KeyDown);
        event->set_keyCode(key);
        event->set_modifiers(static_cast<EventModifiers>(modifiers));
        return event;
    }

    // Outside a GUI pass no clip holds the pointer: presses and releases read Ignore, drags and
    // moves keep their type.
    Event* MouseEvent(EventType type, float x, float y)
    {
        Event* event = Event::New();
        event->set_type(type);
        event->set_mousePosition(Vector2::Make(x, y));
        return event;
    }

    // Gives a std::string, which compares by content with a literal; two TarmicString pointers
    // would compare by address.
    std::string Text(TarmicString* string) { return Tarmic::StringToUTF8(string); }

    // In a description '#' stands for bit 1, '^' for 2, '&' for 4 and '%' for 8; the parser adds
    // 64 by itself for function keys such as home, up or f15.
    TEST(ScriptEvent, KeyDescriptionsGiveTheirKeyCharacterAndModifiers)
    {
        struct Case
        {
            const char16_t* description;
            int32_t modifiers;
            int32_t keyCode;
            // Zero means that the event carries no character.
            char16_t character;
        };
        // "#^&%x" reads four prefixes, 1 | 2 | 4 | 8 = 15, and then x, code 120. Letters ignore
        // case, so "A" gives 97 like "a". A letter loses its character under a modifier, while
        // "#keypad5" keeps its '5'. The empty text is no error: it gives a KeyDown with no key and
        // no character.
        const Case cases[] = {
            { u"#a", 1, 97, 0 },
            { u"a", 0, 97, u'a' },
            { u"A", 0, 97, u'a' },
            { u"#^&%x", 1 | 2 | 4 | 8, 120, 0 },
            { u"^home", 2 | 64, 278, 0 },
            { u"^HOME", 2 | 64, 278, 0 },
            { u"^hOmE", 2 | 64, 278, 0 },
            { u"keypad5", 0, 261, u'5' },
            { u"#keypad5", 1, 261, u'5' },
            { u"keypadenter", 0, 271, 10 },
            { u"keypad=", 0, 272, u'=' },
            { u"keypadequals", 0, 272, u'=' },
            { u"%up", 8 | 64, 273, 0 },
            { u"right", 64, 275, 0 },
            { u"pgup", 64, 280, 0 },
            { u"pgdn", 64, 281, 0 },
            { u"backspace", 64, 8, 0 },
            { u"tab", 0, 9, 0 },
            { u"f15", 64, 296, 0 },
            { u"escape", 0, 27, 0 },
            { u"&return", 4, 13, 10 },
            { u"space", 0, 32, u' ' },
            { u"Mouse0", 0, 323, 0 },
            { u"#joystickbutton2", 1, 332, 0 },
            { u"", 0, 0, 0 },
        };
        for (const Case& item : cases)
        {
            // The UTF-8 copy is there for the failure messages, which tell which row of the table
            // failed.
            const std::string what = Tarmic::StringToUTF8(Tarmic::StringNew(item.description));
            Event* event = Event::ParseKeyEvent(Tarmic::StringNew(item.description));
            EXPECT_EQ(event->get_type(), EventType::KeyDown) << what;
            EXPECT_EQ(Bits(event->get_modifiers()), item.modifiers) << what;
            EXPECT_EQ(static_cast<int32_t>(event->get_keyCode()), item.keyCode) << what;
            EXPECT_EQ(event->get_character(), item.character) << what;
        }
        // A null description still gives an event, with no key, instead of raising.
        EXPECT_EQ(Event::ParseKeyEvent(nullptr)->get_keyCode(), KeyCode::None);
    }

    // An unknown name is reported in the log and not raised, so the caller gets a usable event
    // either way.
    TEST(ScriptEvent, ANameThatIsNoKeyIsLoggedAndGivesAKeyDownWithoutKeyCode)
    {
        // A prefix character after the first name character is part of the name.
        for (const char16_t* description : { u"a#", u"#", u"puck", u"f16" })
        {
            const std::string what = Tarmic::StringToUTF8(Tarmic::StringNew(description));
            // Made anew for each name, so the count of 1 below belongs to this name alone and not
            // to those before it.
            LogCapture log;
            Event* event = Event::ParseKeyEvent(Tarmic::StringNew(description));
            EXPECT_EQ(event->get_type(), EventType::KeyDown) << what;
            EXPECT_EQ(event->get_keyCode(), KeyCode::None) << what;
            EXPECT_EQ(event->get_character(), 0) << what;
            EXPECT_EQ(log.Count("No key is named"), 1) << what;
        }
    }

    // Ties the constant kKeyNameCount to the names really added: a name added without changing the
    // constant fails here.
    TEST(ScriptEvent, TheKeyNameTableIsBuiltOnceWithRoomForItsNames)
    {
        // This parse makes sure that the table exists, whichever tests ran before or if this one
        // runs alone.
        Event::ParseKeyEvent(Tarmic::StringNew(u"home"));
        Event::KeyNameTable* table = Event::keyNameTable;
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->get_Count(), Event::kKeyNameCount);
        // Count and capacity both equal the constant. One name too many would have made the table
        // grow past it.
        EXPECT_EQ(table->GetCapacity(), Event::kKeyNameCount) << "the table never grew";
        Event::ParseKeyEvent(Tarmic::StringNew(u"end"));
        // The same pointer after another parse shows that the table was kept and not built again.
        EXPECT_EQ(Event::keyNameTable, table);
    }

    // Every property is tried against a background where the other modifier bits are set, so a
    // setter that overwrites the whole field, or touches a neighbour, is caught.
    TEST(ScriptEvent, EachModifierPropertyReadsAndWritesOnlyItsOwnBit)
    {
        struct Property
        {
            const char* name;
            int32_t bit;
            // Member pointers let one loop drive all six getter and setter pairs.
            bool (Event::*get)();
            void (Event::*set)(bool);
        };
        const Property properties[] = {
            { "shift", 1, &Event::get_shift, &Event::set_shift },
            { "control", 2, &Event::get_control, &Event::set_control },
            { "alt", 4, &Event::get_alt, &Event::set_alt },
            { "command", 8, &Event::get_command, &Event::set_command },
            { "numeric", 16, &Event::get_numeric, &Event::set_numeric },
            { "capsLock", 32, &Event::get_capsLock, &Event::set_capsLock },
        };
        for (const Property& property : properties)
        {
            Event* event = Event::New();
            // All seven modifier bits except Shift and the property's own. For control that is
            // 0x7F & ~2 & ~1 = 124; Shift is added back on the next line, giving 125, every bit
            // but control's.
            const int32_t others = 0x7F & ~property.bit & ~1;
            event->set_modifiers(static_cast<EventModifiers>(1 | others));
            // Only the shift row starts with its own bit on, because of the 1 ORed in above; the
            // other rows must read false.
            EXPECT_EQ((event->*property.get)(), property.bit == 1) << property.name;
            (event->*property.set)(true);
            // For control 125 becomes 127, and after clearing it 125 again. For shift the value is
            // 127 from the start, so setting it changes nothing and clearing it leaves 126.
            EXPECT_EQ(Bits(event->get_modifiers()), 1 | others | property.bit) << property.name;
            EXPECT_TRUE((event->*property.get)()) << property.name;
            (event->*property.set)(false);
            EXPECT_EQ(Bits(event->get_modifiers()), (1 | others) & ~property.bit) << property.name;
        }
        Event* event = Event::New();
        event->set_modifiers(EventModifiers::FunctionKey);
        // FunctionKey is checked for reading alone, hence its place outside the table.
        EXPECT_TRUE(event->get_functionKey());
        EXPECT_FALSE(event->get_shift());
    }

    // Key events compare by key code, pointer events by position, and both by type and modifiers,
    // with CapsLock masked out. Other kinds, such as two repaints, are never equal unless they are
    // the same object.
    TEST(ScriptEvent, EventsAreEqualByTypeKeyOrPositionAndModifiersButCapsLock)
    {
        struct Case
        {
            const char* what;
            Event* a;
            Event* b;
            bool equal;
        };
        // 1 against 1 | 32 differs in CapsLock only and stays equal. 3.000001f is a different
        // float from 3, so that row passes only because positions are compared with a tolerance.
        const Case cases[] = {
            { "only CapsLock differs", KeyEvent(KeyCode::Space, 1), KeyEvent(KeyCode::Space, 1 | 32), true },
            { "Shift differs", KeyEvent(KeyCode::Space, 0), KeyEvent(KeyCode::Space, 1), false },
            { "other key", KeyEvent(KeyCode::Space, 0), KeyEvent(KeyCode::Tab, 0), false },
            { "same pointer position", MouseEvent(EventType::MouseMove, 3, 4), MouseEvent(EventType::MouseMove, 3, 4), true },
            { "pointer within the vector tolerance", MouseEvent(EventType::MouseDrag, 3, 4), MouseEvent(EventType::MouseDrag, 3.000001f, 4), true },
            { "other pointer position", MouseEvent(EventType::MouseMove, 3, 4), MouseEvent(EventType::MouseMove, 3, 5), false },
            { "other type", MouseEvent(EventType::MouseMove, 3, 4), MouseEvent(EventType::MouseDrag, 3, 4), false },
            { "two repaints", MouseEvent(EventType::Repaint, 0, 0), MouseEvent(EventType::Repaint, 0, 0), false },
        };
        for (const Case& item : cases)
        {
            // Asked both ways round, since equality has to be symmetric.
            EXPECT_EQ(item.a->Equals(item.b), item.equal) << item.what;
            EXPECT_EQ(item.b->Equals(item.a), item.equal) << item.what;
        }
        Event* repaint = MouseEvent(EventType::Repaint, 0, 0);
        // Identity is the one way in which a repaint equals something: two separate repaints with
        // the same position were unequal above.
        EXPECT_TRUE(repaint->Equals(repaint)) << "an event is itself";
        EXPECT_FALSE(repaint->Equals(nullptr));
        // An object of another class compares unequal and does not raise.
        EXPECT_FALSE(repaint->Equals(Tarmic::StringNew(u"Repaint")));

        // The hash: key code or pointer hash, times 37, with the modifiers ORed in.
        EXPECT_EQ(KeyEvent(KeyCode::Tab, 2)->GetHashCode(), (9 * 37) | 2);
        // This event has no modifiers, so the OR adds nothing and the hash is the position's hash
        // times 37.
        Event* mouse = MouseEvent(EventType::MouseDrag, 7, 8);
        // The product is taken unsigned because it may pass the int32 range: unsigned arithmetic
        // wraps, while signed overflow is undefined in C++.
        EXPECT_EQ(mouse->GetHashCode(), int32_t(uint32_t(Vector2::Make(7, 8).GetHashCode()) * 37u));
        // A repaint has neither key nor pointer to hash, and its result is 1 * 37.
        EXPECT_EQ(repaint->GetHashCode(), 37);
    }

    // The current event is held twice, by the script class and by the native GUI state, and each
    // step checks that both sides moved together.
    TEST(ScriptEvent, TheMasterEventIsMadeOnceAndCurrentFallsBackToIt)
    {
        IMGUIState& state = GetIMGUIState();
        Event::Internal_MakeMasterEventCurrent();
        Event* master = Event::masterEvent;
        ASSERT_NE(master, nullptr);
        EXPECT_EQ(Event::get_current(), master);
        // The native state points at the very event that the script object wraps, not at a copy.
        EXPECT_EQ(&state.GetCurrentEvent(), master->m_Ptr);
        Event::Internal_MakeMasterEventCurrent();
        // A second call finds the master already made and keeps it; other code may therefore hold
        // on to the pointer.
        EXPECT_EQ(Event::masterEvent, master);

        Event* other = Event::New();
        Event::set_current(other);
        EXPECT_EQ(Event::get_current(), other);
        EXPECT_EQ(&state.GetCurrentEvent(), other->m_Ptr);
        // Null does not leave the GUI without an event: both sides go back to the master.
        Event::set_current(nullptr);
        EXPECT_EQ(Event::get_current(), master);
        EXPECT_EQ(&state.GetCurrentEvent(), master->m_Ptr);
    }

    TEST(ScriptEvent, ConstructionCopyingCommandNameRayAndTheKindsOfEvent)
    {
        Event* source = KeyEvent(KeyCode::Escape, 4);
        // ObjectNew is followed by a constructor called by hand, which lets the test choose the
        // copying one.
        Event* copy = static_cast<Event*>(Tarmic::ObjectNew(Event::Class()));
        copy->ConstructCopy(source);
        // The copy has a native event of its own, so finalizing it at the end of the test leaves
        // the source's alone.
        EXPECT_NE(copy->m_Ptr, source->m_Ptr);
        EXPECT_EQ(copy->get_keyCode(), KeyCode::Escape);
        EXPECT_TRUE(copy->get_isKeyEvent());
        EXPECT_FALSE(copy->get_isMouseEvent());

        // An adopted native event belongs to the adopter, which frees it.
        Event* donor = KeyEvent(KeyCode::Tab, 0);
        void* native = donor->m_Ptr;
        // The donor gives up its pointer before the adoption. With both objects holding it, both
        // finalizers would free the same native event.
        donor->m_Ptr = nullptr;
        Event* adopted = static_cast<Event*>(Tarmic::ObjectNew(Event::Class()));
        adopted->ConstructFromPointer(native);
        EXPECT_EQ(adopted->m_Ptr, native);
        EXPECT_EQ(adopted->get_keyCode(), KeyCode::Tab);

        Event* empty = static_cast<Event*>(Tarmic::ObjectNew(Event::Class()));
        // CatchAtBoundary hands back the script exception raised inside the lambda, or null if
        // there was none.
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { empty->ConstructCopy(nullptr); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::ArgumentException::Class());
        // A failed copy leaves no native event behind, so the half-made object has nothing to
        // free.
        EXPECT_EQ(empty->m_Ptr, nullptr);

        source->set_commandName(Tarmic::StringNew(u"Copy"));
        // The source is a KeyDown event, and a command name set on it reads back as empty text.
        EXPECT_EQ(Text(source->get_commandName()), "");

        // The ray does not follow the pointer: y is 1 in both origin and direction, and the
        // remaining parts add up to 0.
        const OrvixEngine::Ray ray = source->get_mouseRay();
        EXPECT_EQ(ray.m_Origin.y, 1.0f);
        EXPECT_EQ(ray.m_Direction.y, 1.0f);
        EXPECT_EQ(ray.m_Origin.x + ray.m_Origin.z + ray.m_Direction.x + ray.m_Direction.z, 0.0f);

        EXPECT_TRUE(MouseEvent(EventType::MouseMove, 0, 0)->get_isMouseEvent());
        // The scroll wheel does not count as a mouse event, though it comes from the same device.
        EXPECT_FALSE(MouseEvent(EventType::ScrollWheel, 0, 0)->get_isMouseEvent());

        // The finalizer frees the native event.
        copy->Finalize();
        // The cleared pointer marks the native event as gone.
        EXPECT_EQ(copy->m_Ptr, nullptr);
    }

    // The text depends on the kind: key events list character, modifiers and key, pointer events
    // their position, commands their name, and the rest just the type.
    TEST(ScriptEvent, TheTextNamesTheKindTheKeyAndTheModifiers)
    {
        Event* withCharacter = Event::ParseKeyEvent(Tarmic::StringNew(u"a"));
        Event* command = Event::New();
        // No command name is set, so the expected text ends right after "command " with its
        // trailing space.
        command->set_type(EventType::ExecuteCommand);
        // The character is printed as its code and left out when it is zero: "#^space" shows
        // character 32, "%up" shows none. Modifier names are joined with '+', and "None" stands
        // for no modifier. Positions have one decimal.
        const std::pair<Event*, const char*> cases[] = {
            { Event::ParseKeyEvent(Tarmic::StringNew(u"#^space")), "KeyDown event: character 32, modifiers Shift+Control, key Space" },
            { Event::ParseKeyEvent(Tarmic::StringNew(u"%up")), "KeyDown event: key UpArrow, modifiers Command+FunctionKey" },
            { withCharacter, "KeyDown event: character 97, modifiers None, key A" },
            // A code the enumeration has no name for (a "world" key) shows as its number.
            { Event::ParseKeyEvent(Tarmic::StringNew(u"\u00e9")), "KeyDown event: character 233, modifiers None, key 233" },
            { MouseEvent(EventType::MouseDrag, 1, 2), "MouseDrag event at (1.0, 2.0), modifiers None" },
            { command, "ExecuteCommand event: command " },
            { MouseEvent(EventType::Layout, 0, 0), "Layout" },
        };
        for (const auto& [event, expected] : cases)
            EXPECT_EQ(Text(event->ToString()), expected);
    }

    // The marshalling table has an entry for the class, but both of its directions refuse to run.
    TEST(ScriptEvent, NativeCodeNeverReceivesAnEvent)
    {
        const OrvixEngine::MarshalRecord* record = OrvixEngine::FindMarshalRecord(Event::Class());
        ASSERT_NE(record, nullptr);
        Event* event = Event::New();
        char native[16] = {};
        // Both directions are tried, because each has its own function in the record.
        for (bool toNative : { true, false })
        {
            TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
                if (toNative)
                    record->toNative(event, native);
                else
                    record->fromNative(event, native);
            });
            ASSERT_NE(raised, nullptr);
            EXPECT_EQ(raised->m_Class, System::NotSupportedException::Class());
            // The whole text is compared: it blames the field s_Current, whose reference type is
            // the reason for the refusal.
            EXPECT_EQ(Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(raised)),
                "Cannot marshal field 's_Current' of type 'Event': Reference type field marshaling is not supported.");
        }
    }
}
