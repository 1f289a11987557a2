// Tests of script events: the order persistent and runtime listeners run in, changes during an
// invocation, how persistent listeners find their methods in each mode, stored arguments, dead
// targets, argument checks and raising listeners.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Events/ScriptEvent.h"

namespace EventTest
{
    using namespace OrvixEngine::Events;
    using OrvixEngine::Object;

    // The log that listeners write to, shared by all tests of this file. Its order is the order
    // the listeners ran in, and the fixture clears it before each test.
    std::vector<std::string> g_Calls;

    // What an event argument of the object mode can be.
    struct Puck : Object
    {
        TARMIC_CLASS(Puck, Object, "EventTest", "Puck")
    };

    // A listener target whose methods are looked up by name through reflection. Their signatures
    // matter more than their bodies: one parameter of each storable kind, a pair, a static method,
    // one that raises and one that returns a value. Changing a parameter type changes which
    // lookups succeed.
    struct Receiver : Object
    {
        TARMIC_CLASS(Receiver, Object, "EventTest", "Receiver")
        TARMIC_FIELD(int32_t, m_Tag, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Ping)
        TARMIC_METHOD(OnFloat)
        TARMIC_METHOD(OnFloatOnly)
        TARMIC_METHOD(OnInt)
        TARMIC_METHOD(OnBool)
        TARMIC_METHOD(OnText)
        TARMIC_METHOD(OnObject)
        TARMIC_METHOD(OnPuck)
        TARMIC_METHOD(OnPair)
        TARMIC_METHOD(StaticPing)
        TARMIC_METHOD(Fail)
        TARMIC_METHOD(Count)

        void Ping() { Record("Ping"); }
        // to_string prints six decimals, which is why the expected entries read "2.500000" and
        // "0.250000".
        void OnFloat(float value) { Record("OnFloat " + std::to_string(value)); }
        // Takes a float like OnFloat, so the two can tell a match by method from a match by
        // target, and the name has no int handler.
        void OnFloatOnly(float value) { Record("OnFloatOnly " + std::to_string(value)); }
        void OnInt(int32_t value) { Record("OnInt " + std::to_string(value)); }
        void OnBool(bool value) { Record(value ? "OnBool true" : "OnBool false"); }
        void OnText(TarmicString* text) { Record("OnText " + (text != nullptr ? Tarmic::StringToUTF8(text) : std::string("null"))); }
        void OnObject(Object* object) { Record(object != nullptr ? "OnObject set" : "OnObject null"); }
        void OnPuck(Puck* puck) { Record(puck != nullptr ? "OnPuck set" : "OnPuck null"); }
        void OnPair(TarmicObject* a, TarmicObject* b) { Record(std::string("OnPair ") + (a != nullptr ? "a" : "-") + (b != nullptr ? "b" : "-")); }
        // Has no object and therefore no tag to print; the lookup is expected to pass it over.
        static void StaticPing() { g_Calls.push_back("StaticPing"); }
        // Raises without logging, so a failed listener leaves no entry.
        void Fail() { Tarmic::RaiseInvalidOperation("listener failed"); }
        int32_t Count() { Record("Count"); return 1; }

        // Prefixes the receiver's tag, so the log tells equal methods on different targets apart:
        // tag 2 and Ping give "2:Ping".
        void Record(const std::string& what) { g_Calls.push_back(std::to_string(m_Tag) + ":" + what); }
    };

    // A receiver whose own Ping hides nothing: the search walks up to Receiver's.
    struct DerivedReceiver : Receiver
    {
        TARMIC_CLASS(DerivedReceiver, Receiver, "EventTest", "DerivedReceiver")
    };

    // A named event type of its own over a closed one, as components declare their events.
    struct PuckEvent : ScriptEvent1<Puck*>
    {
        TARMIC_CLASS(PuckEvent, ScriptEvent1<Puck*>, "EventTest", "PuckEvent", Tarmic::kTypeSerializable)

        static PuckEvent* New()
        {
            // Creation and construction are two steps; the event has to be constructed before
            // AddPersistent reaches into its listener group.
            PuckEvent* event = static_cast<PuckEvent*>(Tarmic::ObjectNew(Class()));
            event->Construct();
            return event;
        }
    };

    TARMIC_REGISTER_CLASS("EventTest.dll", Puck)
    TARMIC_REGISTER_CLASS("EventTest.dll", PuckEvent)
    TARMIC_REGISTER_CLASS("EventTest.dll", Receiver)
    TARMIC_REGISTER_CLASS("EventTest.dll", DerivedReceiver)

    int s_Native = 0;

    // Makes a script object that reads as alive, without a native object behind it. The instance
    // ID comes from the tag, so tag 1 gives 1001. Objects that must count as different need
    // different tags, because identity goes by this ID.
    template<class T>
    T* NewAlive(int32_t tag)
    {
        T* object = static_cast<T*>(Tarmic::ObjectNew(T::Class()));
        object->m_InstanceID = 1000 + tag;
        object->m_CachedPtr = &s_Native;
        // Puck has no tag field, so the assignment has to be left out at compile time for classes
        // outside Receiver's hierarchy.
        if constexpr (std::is_base_of_v<Receiver, T>)
            object->m_Tag = tag;
        return object;
    }

    // The -1 leaves the number of parameters open, so the name alone selects the method.
    const TarmicMethod* MethodOf(const char* name)
    {
        return Tarmic::ClassFindMethodInHierarchy(Receiver::Class(), name, -1);
    }

    // Adds a listener the way loaded data would: the fields are written directly into the event's
    // records. The listener is returned so that a test can still set its arguments or call state;
    // this has to happen before the next Invoke, which builds the callable entry from them.
    PersistentListener* AddPersistent(ScriptEventBase* event, Object* target, const char* method, ListenerMode mode)
    {
        PersistentListener* listener = PersistentListener::New();
        listener->m_Target = target;
        listener->m_MethodName = Tarmic::StringNewUTF8(method);
        listener->m_Mode = mode;
        event->m_ListenerGroup->m_Records->Add(listener);
        // Tells the event that its records are new. Entries built by an earlier invocation would
        // otherwise stay in use and the added listener would not run.
        event->OnAfterDeserialize();
        return listener;
    }

    // Binds a delegate to a method found from the target's run-time class upwards. Widened means
    // that a reference parameter may be of a narrower class than the delegate's, as when an action
    // over TarmicObject is bound to OnObject. Value types still have to match, or binding raises.
    template<class Action>
    Action* Bound(TarmicObject* target, const char* method)
    {
        return Action::FromMethodWidened(target, Tarmic::ClassFindMethodInHierarchy(target->m_Class, method, -1));
    }

    class ScriptEventTest : public testing::Test
    {
    protected:
        void SetUp() override { g_Calls.clear(); }

        // Turns the literals into strings, so that the whole log is compared in one step and a
        // mismatch prints both lists.
        static std::vector<std::string> Calls(std::initializer_list<const char*> expected)
        {
            return std::vector<std::string>(expected.begin(), expected.end());
        }
    };

    TEST_F(ScriptEventTest, PersistentListenersRunBeforeRuntimeOnesEachInOrder)
    {
        ScriptEvent* event = ScriptEvent::New();
        Receiver* a = NewAlive<Receiver>(1);
        Receiver* b = NewAlive<Receiver>(2);
        Receiver* c = NewAlive<Receiver>(3);
        Receiver* d = NewAlive<Receiver>(4);
        // Runtime and persistent listeners are added alternately, so the expected order cannot
        // come from the order of adding.
        event->AddListener(Bound<EventAction>(c, "Ping"));
        AddPersistent(event, a, "Ping", ListenerMode::NoArgument);
        event->AddListener(Bound<EventAction>(d, "Ping"));
        // This event has no arguments, so the FromEvent mode finds the same method without
        // parameters as NoArgument does.
        AddPersistent(event, b, "Ping", ListenerMode::FromEvent);

        event->Invoke();
        EXPECT_EQ(g_Calls, Calls({"1:Ping", "2:Ping", "3:Ping", "4:Ping"}));
        // The count is of built entries, which exist after the first Invoke.
        EXPECT_EQ(event->m_Calls->PersistentCount(), 2);

        // Built once per load: a second invocation reuses the entries.
        g_Calls.clear();
        event->Invoke();
        EXPECT_EQ(g_Calls.size(), 4u);
        EXPECT_EQ(event->m_Calls->PersistentCount(), 2);
    }

    TEST_F(ScriptEventTest, ListenersAddedOrRemovedDuringAnInvocationTakeEffectAtTheNext)
    {
        typedef ScriptEvent1<TarmicObject*> Event;
        typedef EventAction1<TarmicObject*> Action;
        Event* event = Event::New();
        Receiver* late = NewAlive<Receiver>(9);
        Receiver* removed = NewAlive<Receiver>(8);
        Action* lateAction = Bound<Action>(late, "OnObject");
        Action* removedAction = Bound<Action>(removed, "OnObject");

        // Captured by value into a mutable lambda, so the flag that counts is the lambda's own
        // copy, which lives as long as the delegate. This local stays false.
        bool changed = false;
        Event* captured = event;
        event->AddListener(Action::FromLambda([captured, lateAction, removedAction, changed](TarmicObject*) mutable {
            // On the second invocation the handler returns without logging, so that log shows just
            // the listeners affected by the change.
            if (changed)
                return;
            changed = true;
            g_Calls.push_back("changer");
            captured->AddListener(lateAction);
            captured->RemoveListener(removedAction);
        }));
        event->AddListener(removedAction);

        event->Invoke(nullptr);
        // The removed listener still runs and the added one does not yet, although both changes
        // were made before either had its turn.
        EXPECT_EQ(g_Calls, Calls({"changer", "8:OnObject null"})) << "the running invocation keeps its snapshot";
        g_Calls.clear();
        event->Invoke(nullptr);
        // Now the changes hold: 8 is gone and 9 runs. The event's null argument is logged as
        // "null".
        EXPECT_EQ(g_Calls, Calls({"9:OnObject null"}));
    }

    TEST_F(ScriptEventTest, RemoveListenerMatchesTargetAndMethodNotTheDelegateObject)
    {
        typedef ScriptEvent1<float> Event;
        typedef EventAction1<float> Action;
        Event* event = Event::New();
        Receiver* target = NewAlive<Receiver>(1);
        event->AddListener(Bound<Action>(target, "OnFloat"));
        event->AddListener(Bound<Action>(target, "OnFloatOnly"));
        // A new delegate object, equal to the first listener in target and method. The second
        // listener shares the target but not the method, so it has to stay.
        event->RemoveListener(Bound<Action>(target, "OnFloat"));
        EXPECT_EQ(event->m_Calls->RuntimeCount(), 1);
        event->Invoke(2.5f);
        EXPECT_EQ(g_Calls, Calls({"1:OnFloatOnly 2.500000"}));

        // Null is not taken as "nothing to remove": it raises.
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { event->RemoveListener(nullptr); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());
    }

    // Each row names a method and a mode and says whether a fitting method is found. The mode
    // fixes the parameter type, and the lookup accepts nothing else: OnInt in the mode without
    // arguments finds no method, although the name exists.
    TEST_F(ScriptEventTest, PersistentListenersFindTheirMethodByMode)
    {
        struct Case
        {
            const char* method;
            ListenerMode mode;
            const char* expected; // null: no entry is built
        };
        // Rows with a null expectation cover wrong parameter types, a static method, an unknown
        // and an empty name, and the modes 7 and -1. None of them may raise; they just build no
        // entry.
        const Case cases[] = {
            {"Ping", ListenerMode::NoArgument, "1:Ping"},
            {"OnInt", ListenerMode::IntArgument, "1:OnInt 7"},
            {"OnFloat", ListenerMode::FloatArgument, "1:OnFloat 0.250000"},
            {"OnText", ListenerMode::StringArgument, "1:OnText stored"},
            {"OnBool", ListenerMode::BoolArgument, "1:OnBool true"},
            {"OnObject", ListenerMode::ObjectArgument, "1:OnObject set"},
            // Exact parameter types: no int handler, only a float one.
            {"OnFloatOnly", ListenerMode::IntArgument, nullptr},
            {"OnInt", ListenerMode::NoArgument, nullptr},
            {"StaticPing", ListenerMode::NoArgument, nullptr},
            {"Missing", ListenerMode::NoArgument, nullptr},
            {"Ping", static_cast<ListenerMode>(7), nullptr},
            {"Ping", static_cast<ListenerMode>(-1), nullptr},
            {"", ListenerMode::NoArgument, nullptr},
            // A method that returns a value cannot be bound by a listener's delegate: not found, in
            // every mode that takes no argument, instead of raising at each invocation.
            {"Count", ListenerMode::NoArgument, nullptr},
            {"Count", ListenerMode::FromEvent, nullptr},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.method) + " mode " + std::to_string(static_cast<int>(c.mode)));
            g_Calls.clear();
            ScriptEvent* event = ScriptEvent::New();
            // The target is of the derived class, so each method that is found has been found by
            // walking up to the base.
            PersistentListener* listener = AddPersistent(event, NewAlive<DerivedReceiver>(1), c.method, c.mode);
            // All five stored arguments are filled in for each row, so what the handler receives
            // shows that the mode picked the right one.
            listener->m_Arguments->m_IntArgument = 7;
            listener->m_Arguments->m_FloatArgument = 0.25f;
            listener->m_Arguments->m_StringArgument = Tarmic::StringNewUTF8("stored");
            listener->m_Arguments->m_BoolArgument = true;
            listener->m_Arguments->m_ObjectArgument = NewAlive<Puck>(5);
            event->Invoke();
            if (c.expected == nullptr)
            {
                EXPECT_TRUE(g_Calls.empty());
                // An empty log alone could also mean a skipped entry; the zero count shows that
                // none was built.
                EXPECT_EQ(event->m_Calls->PersistentCount(), 0);
            }
            else
            {
                EXPECT_EQ(g_Calls, Calls({c.expected}));
            }
        }
    }

    // The parameter types come from the closed base, found through the named class. FromEvent
    // passes the value given to Invoke, not a stored one.
    TEST_F(ScriptEventTest, ANamedEventTypeBindsListenersOfTheArgumentItsBaseWasClosedOver)
    {
        g_Calls.clear();
        PuckEvent* event = PuckEvent::New();
        AddPersistent(event, NewAlive<Receiver>(3), "OnPuck", ListenerMode::FromEvent);
        // System.Object handlers do not take a puck event's argument: exact types only.
        AddPersistent(event, NewAlive<Receiver>(4), "OnObject", ListenerMode::FromEvent);
        event->Invoke(NewAlive<Puck>(9));
        // OnObject would accept a puck in a plain call, but its parameter type is not exactly
        // Puck, so receiver 4 is absent from the log.
        EXPECT_EQ(g_Calls, Calls({"3:OnPuck set"}));
    }

    TEST_F(ScriptEventTest, CallStateZeroSwitchesAListenerOffAndAnyOtherLetsItRun)
    {
        for (int32_t state : {0, 1, 2, 5})
        {
            g_Calls.clear();
            ScriptEvent* event = ScriptEvent::New();
            // The state is set after the listener was added and before the entry is built at
            // Invoke.
            AddPersistent(event, NewAlive<Receiver>(1), "Ping", ListenerMode::NoArgument)->m_CallState = state;
            event->Invoke();
            EXPECT_EQ(g_Calls.size(), state == 0 ? 0u : 1u) << "call state " << state;
        }
    }

    TEST_F(ScriptEventTest, ObjectArgumentsFollowTheStoredTypeName)
    {
        struct Case
        {
            const char* typeName;
            const char* method;
            // False stores a Receiver instead of a Puck, an object that does not fit the named
            // type.
            bool argumentIsPuck;
            const char* expected;
        };
        // The type name decides which parameter type the method must have; the stored object's own
        // class does not. In the second row a real Puck is stored, yet without a name the lookup
        // wants the engine object type and OnPuck is not found.
        const Case cases[] = {
            // No type name: the handler takes the engine object type.
            {"", "OnObject", true, "1:OnObject set"},
            {"", "OnPuck", true, nullptr},
            // A name without an assembly, and a fully qualified one whose parts are tidied away.
            {"EventTest.Puck", "OnPuck", true, "1:OnPuck set"},
            {"EventTest.Puck, EventTest, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null", "OnPuck", true, "1:OnPuck set"},
            // A stored object of the wrong class reaches the handler as null.
            {"EventTest.Puck", "OnPuck", false, "1:OnPuck null"},
            // An unknown name falls back to the engine object type.
            {"Nowhere.Thing", "OnObject", true, "1:OnObject set"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.typeName) + " " + c.method);
            g_Calls.clear();
            ScriptEvent* event = ScriptEvent::New();
            PersistentListener* listener = AddPersistent(event, NewAlive<Receiver>(1), c.method, ListenerMode::ObjectArgument);
            listener->m_Arguments->m_ObjectArgumentTypeName = Tarmic::StringNewUTF8(c.typeName);
            // Has to follow the assignment of the name, since it tidies the name stored at that
            // moment.
            listener->m_Arguments->OnAfterDeserialize();
            // The two branches have unrelated pointer types, so one is cast to the common base to
            // give the expression a type.
            listener->m_Arguments->m_ObjectArgument = c.argumentIsPuck ? static_cast<Object*>(NewAlive<Puck>(5)) : NewAlive<Receiver>(6);
            event->Invoke();
            if (c.expected == nullptr)
                EXPECT_TRUE(g_Calls.empty());
            else
                EXPECT_EQ(g_Calls, Calls({c.expected}));
        }

        // The saving side: the name is also shortened before it is written, so version, culture
        // and key token do not end up in stored data. Type and assembly remain.
        ListenerArgumentCache* cache = PersistentListener::New()->m_Arguments;
        cache->m_ObjectArgumentTypeName = Tarmic::StringNewUTF8("EventTest.Puck, EventTest, Version=1.2.3.4, Culture=neutral, PublicKeyToken=abc");
        cache->OnBeforeSerialize();
        EXPECT_EQ(Tarmic::StringToUTF8(cache->m_ObjectArgumentTypeName), "EventTest.Puck, EventTest");
    }

    TEST_F(ScriptEventTest, DeadTargetsAreSkippedAndStayRegistered)
    {
        ScriptEvent* event = ScriptEvent::New();
        Receiver* runtime = NewAlive<Receiver>(1);
        Receiver* persistent = NewAlive<Receiver>(2);
        event->AddListener(Bound<EventAction>(runtime, "Ping"));
        AddPersistent(event, persistent, "Ping", ListenerMode::NoArgument);
        event->Invoke();
        EXPECT_EQ(g_Calls.size(), 2u);

        // Clearing the native pointer is what destruction looks like from the script side; the
        // script objects themselves stay.
        runtime->m_CachedPtr = nullptr;
        persistent->m_CachedPtr = nullptr;
        g_Calls.clear();
        event->Invoke();
        EXPECT_TRUE(g_Calls.empty());
        // Being skipped is not being removed: both listeners are still counted after the silent
        // invocation.
        EXPECT_EQ(event->m_Calls->RuntimeCount(), 1);
        EXPECT_EQ(event->m_Calls->PersistentCount(), 1) << "built entries stay until the event is loaded again";

        // A reload drops them, and a dead target builds none.
        event->OnAfterDeserialize();
        // Entries are rebuilt during Invoke, so the count is checked after it. The target is
        // already dead then, and no entry is made.
        event->Invoke();
        EXPECT_EQ(event->m_Calls->PersistentCount(), 0);
    }

    TEST_F(ScriptEventTest, TypedEntriesCheckTheirArguments)
    {
        typedef ScriptEvent1<float> Event;
        Event* event = Event::New();
        Receiver* target = NewAlive<Receiver>(1);
        event->AddListener(Bound<EventAction1<float>>(target, "OnFloat"));
        // Starts with one null element; the tests below reuse the array and change its content.
        ObjectArray* arguments = ObjectArray::New(1);

        // A null element passes the class check; unboxing it raises.
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { event->InvokeWith(arguments); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());

        // A string is of the wrong class for a float parameter, so this fails the class check and
        // gives another exception than the null did.
        arguments->Data()[0] = Tarmic::StringNewUTF8("not a float");
        raised = Tarmic::CatchAtBoundary([&] { event->InvokeWith(arguments); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::ArgumentException::Class());

        // Two elements for a listener of one parameter: the count has to match exactly.
        raised = Tarmic::CatchAtBoundary([&] { event->InvokeWith(ObjectArray::New(2)); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::ArgumentException::Class()) << "wrong argument count";
        // None of the three refused invocations reached the listener.
        EXPECT_TRUE(g_Calls.empty());

        // With the target destroyed the call is skipped before any unboxing.
        target->m_CachedPtr = nullptr;
        // The same null element raised above, so the missing exception shows that the target is
        // checked before the arguments are unboxed.
        arguments->Data()[0] = nullptr;
        EXPECT_EQ(Tarmic::CatchAtBoundary([&] { event->InvokeWith(arguments); }), nullptr);
    }

    TEST_F(ScriptEventTest, ARaisingListenerEndsTheInvocation)
    {
        ScriptEvent* event = ScriptEvent::New();
        Receiver* target = NewAlive<Receiver>(1);
        // The failing listener stands between two good ones. The first leaves its entry, the
        // exception passes out of Invoke, and the third does not run, so the log holds a single
        // Ping.
        event->AddListener(Bound<EventAction>(target, "Ping"));
        event->AddListener(Bound<EventAction>(target, "Fail"));
        event->AddListener(Bound<EventAction>(target, "Ping"));
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { event->Invoke(); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::InvalidOperationException::Class());
        EXPECT_EQ(g_Calls, Calls({"1:Ping"}));
    }

    TEST_F(ScriptEventTest, NestedInvocationsShareTheInvokeArray)
    {
        typedef ScriptEvent1<int32_t> Event;
        typedef EventAction1<int32_t> Action;
        Event* event = Event::New();
        Event* captured = event;
        // The listener invokes its own event again, but just for the value 1, which ends the
        // recursion after one level.
        event->AddListener(Action::FromLambda([captured](int32_t value) {
            g_Calls.push_back("outer " + std::to_string(value));
            if (value == 1)
                captured->Invoke(2);
        }));
        event->Invoke(1);
        EXPECT_EQ(g_Calls, Calls({"outer 1", "outer 2"}));
        // Both levels pass their argument through the event's one array. The outer listener had
        // already received its 1, but whatever reads the array after the nested call finds 2.
        EXPECT_EQ(*static_cast<int32_t*>(Tarmic::ObjectUnbox(event->m_InvokeArray->Data()[0])), 2) << "the nested value overwrote the outer one";
    }

    TEST_F(ScriptEventTest, MultiArgumentEventsBuildTypedEntriesFromTheirListeners)
    {
        typedef ScriptEvent2<TarmicObject*, TarmicObject*> Event;
        Event* event = Event::New();
        AddPersistent(event, NewAlive<Receiver>(3), "OnPair", ListenerMode::FromEvent);
        // The first element stays null and the second is a puck, so the log entry "-b" shows that
        // the arguments keep their positions and that null is allowed for a reference parameter.
        ObjectArray* arguments = ObjectArray::New(2);
        arguments->Data()[1] = NewAlive<Puck>(1);
        event->InvokeWith(arguments);
        EXPECT_EQ(g_Calls, Calls({"3:OnPair -b"}));
        // The class name carries the number of type arguments, and the stored type name is
        // qualified with its assembly.
        EXPECT_NE(Tarmic::ClassGetFullName(event->m_Class).find("ScriptEvent`2"), std::string::npos);
        EXPECT_NE(Tarmic::StringToUTF8(event->m_TypeName).find(", OrvixEngine, Version=0.0.0.0"), std::string::npos);
    }

    // An entry refuses a missing target or method when it is created, not at its first call.
    TEST_F(ScriptEventTest, EntryConstructorsRefuseNullTargetsAndMethods)
    {
        TarmicObject* raised = Tarmic::CatchAtBoundary([] { EventCall::New(nullptr, MethodOf("Ping")); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::ArgumentNullException::Class());
        raised = Tarmic::CatchAtBoundary([] { EventCall::New(NewAlive<Receiver>(1), nullptr); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::ArgumentNullException::Class());
        // A lookup on a null object raises the null reference exception, not the argument
        // exception of the constructors above.
        raised = Tarmic::CatchAtBoundary([] { ScriptEventBase::FindCompatibleMethod(nullptr, "Ping", nullptr, 0); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());

        // A widened binding still refuses a value parameter of another type.
        raised = Tarmic::CatchAtBoundary([] { Bound<EventAction1<float>>(NewAlive<Receiver>(1), "OnInt"); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::ArgumentException::Class());
    }
}
