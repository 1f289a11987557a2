// Animation events calling fixture scripts compiled ahead of time: which events an advance fires,
// the argument each parameter class receives, the failure message, component order, inactive
// objects, the deferred destruction during the call and enumerator results run as coroutines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/AnimationClips/AnimationEventFiring.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/AnimationEvent.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace EventFixtures
{
    // "<Class><tag> <method> <argument>", in the order the engine called.
    std::vector<std::string>& Trace()
    {
        // Built on first use and kept for the whole run, so lines from one test would leak into
        // the next; SetUp empties it, and tests that fire in several rounds empty it again between
        // rounds.
        static std::vector<std::string> s_Trace;
        return s_Trace;
    }

    // The fixed int32_t base makes any 32-bit number a legal value, which the tests use: they send
    // 7, which matches neither enumerator.
    enum class Stance : int32_t
    {
        Glide = 0,
        Stride = 1,
    };
    // Repeats the enumerators by hand, so a change to a name or value above has to be made here as
    // well.
    TARMIC_ENUM(Stance, "EventTests", "Stance", {"Glide", 0}, {"Stride", 1})

    std::string Number(double value)
    {
        // %g drops trailing zeros, so 1.0f is traced as "1" and 2.5f as "2.5"; the expected
        // strings are written in that form.
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }

    // By the native object's name: the script API's internal calls are not registered here.
    std::string NameOf(OrvixEngine::Object* object)
    {
        // Gives "null" both for an empty reference and for a script object whose native pointer is
        // empty, so a trace line cannot tell the two apart. The leading :: picks the native Object
        // instead of the script one.
        return object != nullptr && object->m_CachedPtr != nullptr ? static_cast<::Object*>(object->m_CachedPtr)->GetName() : std::string("null");
    }

    // The quotes keep an empty string ('') distinct from a null reference (null).
    std::string Text(TarmicString* text)
    {
        return text != nullptr ? "'" + Tarmic::StringToUTF8(text) + "'" : std::string("null");
    }

    // Takes the name by value because a coroutine copies its parameters into its own frame. Skate
    // passes a temporary, and a reference to it would dangle once the body resumes after the first
    // yield.
    Tarmic::Coroutine SkateBody(std::string who)
    {
        Trace().push_back(who + " Skate began");
        // Suspends here; the line after it is traced only if something steps the enumerator a
        // second time.
        co_yield nullptr;
        Trace().push_back(who + " Skate resumed");
    }

    // The receiving script. Each method traces what it was given, so a test compares text instead
    // of inspecting objects, and each argument kind has its own method. The tag tells several
    // scripts on one game object apart.
    struct Skater : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Skater, OrvixEngine::TarmicBehaviour, "EventTests", "Skater")
        TARMIC_FIELD(int32_t, m_Tag, Tarmic::kFieldPublic)
        TARMIC_METHOD(Step)
        TARMIC_METHOD(TakeFloat)
        TARMIC_METHOD(TakeInt)
        TARMIC_METHOD(TakeText)
        TARMIC_METHOD(TakeStance)
        TARMIC_METHOD(TakeComponent)
        TARMIC_METHOD(TakeObject)
        TARMIC_METHOD(TakeEvent)
        TARMIC_METHOD(TakeTwo)
        TARMIC_METHOD(TakeVector)
        TARMIC_METHOD(CheckDestruction)
        TARMIC_METHOD(Skate)
        TARMIC_METHOD(Fall)

        std::string Who() const { return std::string(GetClass()->m_Name) + std::to_string(m_Tag); }
        // The space after the method name is written even when the argument is empty, so a call to
        // Step reads "Skater1 Step " with a trailing space in the expected strings.
        void Record(const char* method, const std::string& argument) { Trace().push_back(Who() + " " + method + " " + argument); }

        void Step() { Record("Step", ""); }
        void TakeFloat(float value) { Record("TakeFloat", Number(value)); }
        void TakeInt(int32_t value) { Record("TakeInt", std::to_string(value)); }
        void TakeText(TarmicString* text) { Record("TakeText", Text(text)); }
        // Traced as a number, so a value without an enumerator still shows up exactly as it
        // arrived.
        void TakeStance(Stance stance) { Record("TakeStance", std::to_string(static_cast<int32_t>(stance))); }
        void TakeComponent(OrvixEngine::Component* component) { Record("TakeComponent", NameOf(component)); }
        void TakeObject(OrvixEngine::Object* object) { Record("TakeObject", NameOf(object)); }
        // Flattens the whole event into one line in a fixed order: time, function, string, object,
        // float, int, options, source, sender, animator state, clip. Changing the order or adding
        // a part means updating the expected strings of the event test.
        void TakeEvent(OrvixEngine::AnimationEvent* event)
        {
            if (event == nullptr)
            {
                Record("TakeEvent", "null");
                return;
            }
            Record("TakeEvent", Number(event->m_Time) + " " + Text(event->m_FunctionName) + " " + Text(event->m_StringParameter) + " " + NameOf(event->m_ObjectReferenceParameter)
                + " " + Number(event->m_FloatParameter) + " " + std::to_string(event->m_IntParameter) + " " + std::to_string(event->m_MessageOptions)
                + " source " + std::to_string(event->m_Source) + " sender " + NameOf(static_cast<OrvixEngine::Object*>(event->m_StateSender))
                + " state " + std::to_string(event->m_AnimatorStateInfo.m_FullPath) + " " + Number(event->m_AnimatorStateInfo.m_NormalizedTime)
                + " " + std::to_string(event->m_AnimatorStateInfo.m_Loop) + " clip " + std::to_string(event->m_AnimatorClipInfo.m_ClipInstanceID)
                + " " + Number(event->m_AnimatorClipInfo.m_Weight));
        }
        // Has one parameter too many for an event, so its body must not run; if it did, the trace
        // would no longer be empty and the test would fail.
        void TakeTwo(int32_t, int32_t) { Record("TakeTwo", ""); }
        void TakeVector(OrvixEngine::Vector3 v) { Record("TakeVector", Number(v.x)); }
        // Reads the setting from inside the call, the one moment at which the deferral can be
        // observed; the test checks separately what is left afterwards.
        void CheckDestruction() { Record("CheckDestruction", GetDisableImmediateDestruction() ? "deferred" : "immediate"); }
        System::Collections::IEnumerator* Skate()
        {
            // The call runs SkateBody's coroutine object through TarmicObject* to the enumerator
            // interface, the declared return type by which the result can be recognised as a
            // coroutine.
            return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(SkateBody(Who())));
        }
        void Fall()
        {
            // Recorded before the raise, so the trace proves the method was entered even though it
            // never returns normally.
            Record("Fall", "");
            Tarmic::RaiseInvalidOperation("the fixture's skater falls");
        }
    };

    // Finds every method in its base class.
    struct Follower : Skater
    {
        // Adds no members, yet traces as "Follower2" and not "Skater2", because Who() asks the
        // object for its actual class.
        TARMIC_CLASS(Follower, Skater, "EventTests", "Follower")
    };

    // Has none of the methods.
    struct Bystander : OrvixEngine::TarmicBehaviour
    {
        // Derives straight from the behaviour base and therefore has no m_Tag, which AddScript has
        // to respect.
        TARMIC_CLASS(Bystander, OrvixEngine::TarmicBehaviour, "EventTests", "Bystander")
    };
}

// The assembly name here must equal the one SetUpTestSuite gives the manager.
TARMIC_REGISTER_CLASS("AnimationEventTests.dll", EventFixtures::Skater)
TARMIC_REGISTER_CLASS("AnimationEventTests.dll", EventFixtures::Follower)
TARMIC_REGISTER_CLASS("AnimationEventTests.dll", EventFixtures::Bystander)

namespace
{
    using EventFixtures::Trace;

    // The real script behaviour takes class ID 114 before the game-object support would put its
    // stand-in there; the clip class joins the same tables.
    const bool s_ClassesRegistered = [] {
        ClassRegistry::Get().RegisterClassCallback(TarmicBehaviour::kClassID, &RegisterObjectClass<TarmicBehaviour>, nullptr, nullptr, nullptr);
        RegisterAnimationClipClass(ClassRegistry::Get());
        // The value carries no information; it gives the constant an initializer, whose side
        // effect is the registration.
        return true;
    }();

    // One scripting manager serves the whole suite, while the Rink object and the clip are made
    // anew for each test. Tests hang further objects below Rink and leave their removal to
    // TearDown.
    class AnimationEventFiringTest : public testing::Test
    {
    protected:
        // The runtime is started for the whole binary; the scripting manager here knows the common
        // classes the argument rules compare with.
        static void SetUpTestSuite()
        {
            (void)s_ClassesRegistered;
            EnsureGameObjectTestEnvironment();
            s_Manager = new TarmicManager(kMemBaseObject);
            // Named before AwakeFromLoad, so the list is complete when the manager loads.
            s_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "AnimationEventTests.dll" };
            LogCapture quiet;
            s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            SetManagerInContext(kTarmicManagerSlot, s_Manager);
        }
        static void TearDownTestSuite()
        {
            // The slot is emptied before the delete, so the context never holds a pointer to a
            // destroyed manager.
            SetManagerInContext(kTarmicManagerSlot, nullptr);
            delete s_Manager;
            s_Manager = nullptr;
        }

        void SetUp() override
        {
            Trace().clear();
            m_Rink = &MakeGameObject("Rink");
            // Owned by the test, as it hangs on no game object; TearDown destroys it separately.
            m_Clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateNormal));
            m_Clip->SetName("Stride");
        }
        void TearDown() override
        {
            DestroyGameObjectForTests(m_Rink);
            DestroyObjectImmediately(m_Clip);
        }

        // Attaches a script of one of the three fixture classes. The class is set before the
        // instance is read, since the instance belongs to that class, and the tag is then written
        // directly into the script object.
        TarmicBehaviour& AddScript(GameObject& gameObject, ScriptingClassPtr klass, int32_t tag)
        {
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(gameObject, TarmicBehaviour::kClassID, nullptr, nullptr));
            behaviour->SetScriptClass(klass, nullptr);
            EXPECT_NE(behaviour->GetInstance(), nullptr);
            // A Bystander has no m_Tag, so the cast to Skater would write outside its own fields;
            // its tag argument is ignored.
            if (klass != EventFixtures::Bystander::Class())
                static_cast<EventFixtures::Skater*>(static_cast<TarmicObject*>(behaviour->GetInstance()))->m_Tag = tag;
            return *behaviour;
        }

        // Fills in just the time and the function name. The caller sets any further parameter the
        // test depends on.
        static AnimationEvent Event(const char* functionName, float time = 0.0f)
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = functionName;
            return event;
        }

        // Created and deleted by the suite functions, not by the single tests, so it has to be
        // static.
        static TarmicManager* s_Manager;
        GameObject* m_Rink = nullptr;
        AnimationClip* m_Clip = nullptr;
    };
    TarmicManager* AnimationEventFiringTest::s_Manager = nullptr;

    TEST_F(AnimationEventFiringTest, AnAdvanceCallsTheEventsItPassesAndAnEventAtItsEndOnlyWhenItDoesNotWrap)
    {
        TarmicBehaviour& skater = AddScript(*m_Rink, EventFixtures::Skater::Class(), 1);
        // Each event carries its own time as the float argument, so the trace shows which of the
        // two fired. They are added in ascending time order.
        for (float time : {0.5f, 1.0f})
        {
            AnimationEvent event = Event("TakeFloat", time);
            event.floatParameter = time;
            m_Clip->m_Events.push_back(event);
        }
        struct Case
        {
            float from;
            float to;
            bool reverse;
            std::vector<std::string> calls;
        };
        // The start of an advance is excluded and its end included: 0.5 to 1 fires only the event
        // at 1. Going forward to a smaller time wraps: 0.9 to 0.5 passes 1, but the event at 0.5
        // stays out because the advance wrapped. The same kind of step with reverse set does not
        // wrap, so 1 to 0.5 backwards fires 0.5 and leaves out its start at 1. Equal times fire
        // nothing.
        const Case cases[] = {
            {0.5f, 1.0f, false, {"Skater1 TakeFloat 1"}},
            {0.9f, 0.1f, false, {"Skater1 TakeFloat 1"}},
            {0.9f, 0.5f, false, {"Skater1 TakeFloat 1"}},
            {1.0f, 0.5f, true, {"Skater1 TakeFloat 0.5"}},
            {0.0f, 1.0f, false, {"Skater1 TakeFloat 0.5", "Skater1 TakeFloat 1"}},
            {0.7f, 0.7f, false, {}},
        };
        for (const Case& c : cases)
        {
            Trace().clear();
            FireEvents(*m_Clip, c.from, c.to, skater, nullptr, nullptr, c.reverse);
            EXPECT_EQ(Trace(), c.calls) << c.from << " to " << c.to << (c.reverse ? " reversed" : "");
        }
    }

    TEST_F(AnimationEventFiringTest, EachParameterClassReceivesItsPartOfTheEvent)
    {
        TarmicBehaviour& skater = AddScript(*m_Rink, EventFixtures::Skater::Class(), 1);
        GameObject& puck = MakeGameObject("Puck", m_Rink);
        // A component is traced under its game object's name, hence "Puck" in the TakeComponent
        // row.
        Transform& puckTransform = TransformOf(puck);
        struct Case
        {
            const char* method;
            Object* reference;
            std::string call;
        };
        // Every row sends the same string, float and int, so a method that received the wrong part
        // would trace a different value: TakeInt must show 7 and not 2.5.
        const Case cases[] = {
            {"Step", &puck, "Skater1 Step "},
            {"TakeFloat", &puck, "Skater1 TakeFloat 2.5"},
            {"TakeInt", &puck, "Skater1 TakeInt 7"},
            {"TakeText", &puck, "Skater1 TakeText 'left'"},
            // The enum takes the int parameter with an empty reference and with one of another class.
            {"TakeStance", nullptr, "Skater1 TakeStance 7"},
            {"TakeStance", &puck, "Skater1 TakeStance 7"},
            {"TakeComponent", nullptr, "Skater1 TakeComponent null"},
            {"TakeComponent", &puckTransform, "Skater1 TakeComponent Puck"},
            {"TakeObject", &puck, "Skater1 TakeObject Puck"},
        };
        for (const Case& c : cases)
        {
            Trace().clear();
            AnimationEvent event = Event(c.method, 0.25f);
            event.data = "left";
            event.floatParameter = 2.5f;
            event.intParameter = 7;
            event.objectReferenceParameter = PPtr<Object>(c.reference);
            // A fresh capture for each row, so a message is blamed on the method that caused it.
            LogCapture log;
            EXPECT_TRUE(FireEvent(event, skater, nullptr, nullptr, nullptr));
            EXPECT_EQ(Trace(), std::vector<std::string>{c.call}) << c.method;
            EXPECT_TRUE(log.Messages().empty()) << c.method << ": " << (log.Messages().empty() ? "" : log.Messages()[0]);
        }
    }

    TEST_F(AnimationEventFiringTest, AnEventParameterHoldsTheEventValueWithItsSourceAndAnimatorRecords)
    {
        TarmicBehaviour& skater = AddScript(*m_Rink, EventFixtures::Skater::Class(), 1);
        GameObject& stick = MakeGameObject("Stick", m_Rink);
        AnimationEvent event = Event("TakeEvent", 0.75f);
        event.data = "shot";
        event.objectReferenceParameter = PPtr<Object>(&stick);
        event.floatParameter = 1.5f;
        event.intParameter = -3;
        event.messageOptions = 1;
        AnimatorStateInfo state;
        state.fullPathHash = 4242;
        state.normalizedTime = 0.25f;
        state.loop = 1;
        AnimatorClipInfo clipInfo;
        clipInfo.clip = PPtr<AnimationClip>(m_Clip);
        clipInfo.weight = 0.5f;
        // Instance IDs are assigned at run time, so the expected line is put together from the
        // clip's real one.
        const std::string clipID = std::to_string(m_Clip->GetInstanceID());

        // The same event is fired three ways. With an animator state the source is 2, with just a
        // sender it is 1, with neither it is 0. The zeros in the later lines also show that
        // nothing of the first call's state or clip is left over.
        EXPECT_TRUE(FireEvent(event, skater, nullptr, &state, &clipInfo));
        EXPECT_TRUE(FireEvent(event, skater, &stick, nullptr, nullptr));
        EXPECT_TRUE(FireEvent(event, skater, nullptr, nullptr, nullptr));
        EXPECT_EQ(Trace(), (std::vector<std::string>{
            "Skater1 TakeEvent 0.75 'TakeEvent' 'shot' Stick 1.5 -3 1 source 2 sender null state 4242 0.25 1 clip " + clipID + " 0.5",
            "Skater1 TakeEvent 0.75 'TakeEvent' 'shot' Stick 1.5 -3 1 source 1 sender Stick state 0 0 0 clip 0 0",
            "Skater1 TakeEvent 0.75 'TakeEvent' 'shot' Stick 1.5 -3 1 source 0 sender null state 0 0 0 clip 0 0",
        }));
        // The caller's event outlives the call, whereas the state and clip records are locals of
        // the caller; pointers left in the event could dangle.
        EXPECT_EQ(event.stateSender, nullptr) << "the transient fields hold only during the call";
        EXPECT_EQ(event.animatorStateInfo, nullptr);
        EXPECT_EQ(event.animatorClipInfo, nullptr);

        // A clip that is gone is no longer named.
        Object* other = Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateNormal);
        AnimatorClipInfo gone;
        gone.clip = PPtr<AnimationClip>(static_cast<AnimationClip*>(other));
        gone.weight = 0.25f;
        // Converted directly, without firing, to compare the same record before and after the clip
        // is destroyed.
        EXPECT_EQ(ToScriptAnimatorClipInfo(gone).clipInstanceID, other->GetInstanceID());
        DestroyObjectImmediately(other);
        EXPECT_EQ(ToScriptAnimatorClipInfo(gone).clipInstanceID, 0);
        // Only the ID falls back to 0; the weight is copied whether or not the clip still exists.
        EXPECT_EQ(ToScriptAnimatorClipInfo(gone).weight, 0.25f);
    }

    TEST_F(AnimationEventFiringTest, TheScriptClassLaysItsFieldsOutAsTheEventValue)
    {
        ScriptingClassPtr klass = OrvixEngine::AnimationEvent::Class();
        std::vector<ScriptingFieldPtr> fields;
        ScriptingClassGetFields(klass, fields);
        // An assertion that stops the test, because the lines below index up to field 10.
        ASSERT_EQ(fields.size(), 11u);
        // Script offsets count from the start of the object, native ones from the start of the
        // value, so the header size is added. Fields 1, 8 and 10 are sampled; a field inserted or
        // resized before them on one side alone would show as a mismatch.
        EXPECT_EQ(ScriptingFieldGetOffset(fields[1]), static_cast<int32_t>(Tarmic::kObjectHeaderSize + offsetof(AnimationEventScriptValue, functionName)));
        EXPECT_EQ(ScriptingFieldGetOffset(fields[8]), static_cast<int32_t>(Tarmic::kObjectHeaderSize + offsetof(AnimationEventScriptValue, stateSender)));
        EXPECT_EQ(ScriptingFieldGetOffset(fields[10]), static_cast<int32_t>(Tarmic::kObjectHeaderSize + offsetof(AnimationEventScriptValue, animatorClipInfo)));
        // The instance may be larger than header plus value, for instance through padding, but
        // never smaller.
        EXPECT_GE(ScriptingClassInstanceSize(klass), static_cast<int32_t>(Tarmic::kObjectHeaderSize + sizeof(AnimationEventScriptValue)));
        EXPECT_EQ(s_Manager->GetCommonClasses().animationEvent, klass);
    }

    TEST_F(AnimationEventFiringTest, UnsupportedParametersLogTheFailureOncePerBehaviourAndTheOthersStillReceive)
    {
        TarmicBehaviour& skater = AddScript(*m_Rink, EventFixtures::Skater::Class(), 1);
        // Follower inherits the same methods and so fails in the same way, which yields a second
        // message under its own class name, not under that of the class declaring the method.
        AddScript(*m_Rink, EventFixtures::Follower::Class(), 2);
        GameObject& puck = MakeGameObject("Puck", m_Rink);
        const std::string tail = ".\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent.";
        struct Case
        {
            const char* method;
            Object* reference;
        };
        const Case cases[] = {
            {"TakeTwo", nullptr},
            // A game object is no component.
            {"TakeComponent", &puck},
            // A value type cannot take the object reference, not even an empty one.
            {"TakeVector", nullptr},
        };
        for (const Case& c : cases)
        {
            Trace().clear();
            AnimationEvent event = Event(c.method);
            event.objectReferenceParameter = PPtr<Object>(c.reference);
            LogCapture log;
            // The result is true although no method ran: a rejected parameter is reported through
            // the log and not through the return value.
            EXPECT_TRUE(FireEvent(event, skater, nullptr, nullptr, nullptr));
            EXPECT_TRUE(Trace().empty()) << c.method;
            const std::vector<std::string> expected = {
                std::string("Failed to call AnimationEvent ") + c.method + " of class EventTests.Skater" + tail,
                std::string("Failed to call AnimationEvent ") + c.method + " of class EventTests.Follower" + tail,
            };
            EXPECT_EQ(log.Messages(), expected);
            // Stops the test before Types()[0] is read if the messages are missing.
            ASSERT_EQ(log.Types().size(), 2u);
            EXPECT_EQ(log.Types()[0], LogTypeFromModeFlags(kError));
        }
    }

    TEST_F(AnimationEventFiringTest, EveryBehaviourWithTheMethodIsCalledInComponentOrderEvenAfterAnotherThrows)
    {
        TarmicBehaviour& first = AddScript(*m_Rink, EventFixtures::Follower::Class(), 1);
        // Placed between the two receivers, so the test also shows that a behaviour without the
        // method is passed over and does not end the search.
        AddScript(*m_Rink, EventFixtures::Bystander::Class(), 0);
        AddScript(*m_Rink, EventFixtures::Skater::Class(), 2);
        AnimationEvent step = Event("Step");
        EXPECT_TRUE(FireEvent(step, first, nullptr, nullptr, nullptr));
        EXPECT_EQ(Trace(), (std::vector<std::string>{"Follower1 Step ", "Skater2 Step "}));

        Trace().clear();
        LogCapture log;
        AnimationEvent fall = Event("Fall");
        EXPECT_TRUE(FireEvent(fall, first, nullptr, nullptr, nullptr));
        EXPECT_EQ(Trace(), (std::vector<std::string>{"Follower1 Fall ", "Skater2 Fall "}));
        size_t logged = 0;
        // Looks for the exception's text inside each message, because the log may add more around
        // it.
        for (const std::string& message : log.Messages())
            logged += message.find("the fixture's skater falls") != std::string::npos ? 1 : 0;
        // One entry per throwing behaviour: the first exception is logged and does not stop the
        // second call.
        EXPECT_EQ(logged, 2u);

        // No behaviour has the method: nothing happens, whatever the options say.
        Trace().clear();
        log.Clear();
        // Glide is a Stance enumerator and no method of any script here.
        AnimationEvent missing = Event("Glide");
        missing.messageOptions = 1;
        EXPECT_TRUE(FireEvent(missing, first, nullptr, nullptr, nullptr));
        EXPECT_TRUE(Trace().empty());
        EXPECT_TRUE(log.Messages().empty());
    }

    TEST_F(AnimationEventFiringTest, AnInactiveObjectIsNotCalled)
    {
        GameObject& bench = MakeGameObject("Bench", m_Rink);
        TarmicBehaviour& skater = AddScript(bench, EventFixtures::Skater::Class(), 1);
        // Only the parent is switched off; Bench itself keeps its own active flag, so the check
        // has to consider the whole chain of parents.
        m_Rink->SetActive(false);
        AnimationEvent step = Event("Step", 0.5f);
        EXPECT_FALSE(FireEvent(step, skater, nullptr, nullptr, nullptr)) << "inactive through its parent";
        // Repeats the check through the clip: 0.5 lies between 0 and 1, so the event is due and
        // only the inactive object holds it back.
        m_Clip->m_Events.push_back(step);
        FireEvents(*m_Clip, 0.0f, 1.0f, skater, nullptr, nullptr, false);
        EXPECT_TRUE(Trace().empty());
        m_Rink->SetActive(true);
        // The same event now arrives, which shows that inactivity alone blocked it before.
        EXPECT_TRUE(FireEvent(step, skater, nullptr, nullptr, nullptr));
        EXPECT_EQ(Trace(), std::vector<std::string>{"Skater1 Step "});
    }

    TEST_F(AnimationEventFiringTest, TheCallDefersDestructionAndAnEnumeratorResultRunsAsACoroutine)
    {
        TarmicBehaviour& skater = AddScript(*m_Rink, EventFixtures::Skater::Class(), 1);
        // The rest of the test compares against this starting value, so it stops here if the
        // setting is already on.
        ASSERT_FALSE(GetDisableImmediateDestruction());
        AnimationEvent check = Event("CheckDestruction");
        EXPECT_TRUE(FireEvent(check, skater, nullptr, nullptr, nullptr));
        EXPECT_FALSE(GetDisableImmediateDestruction()) << "the setting is restored";
        // With the setting already on, a call that simply switched it off at the end would pass
        // the first check but fail this one.
        SetDisableImmediateDestruction(true);
        EXPECT_TRUE(FireEvent(check, skater, nullptr, nullptr, nullptr));
        EXPECT_TRUE(GetDisableImmediateDestruction()) << "a caller's own setting stays";
        // The setting is global, so it is put back by hand for the tests that follow.
        SetDisableImmediateDestruction(false);
        EXPECT_EQ(Trace(), (std::vector<std::string>{"Skater1 CheckDestruction deferred", "Skater1 CheckDestruction deferred"}));

        Trace().clear();
        AnimationEvent skate = Event("Skate");
        EXPECT_TRUE(FireEvent(skate, skater, nullptr, nullptr, nullptr));
        // "Skate resumed" is absent because nothing steps the coroutine again; it is still waiting
        // at its yield when the test ends.
        EXPECT_EQ(Trace(), std::vector<std::string>{"Skater1 Skate began"}) << "the enumerator's first step runs at once";
    }
}
