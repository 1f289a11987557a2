// A script call through a null reference: a script behaviour's Update that calls a method on a null
// field raises NullReferenceException where it faults, the frames it leaves run their cleanups, the
// behaviour dispatch logs the exception once per call with the method's name, and the next call
// runs. A fault outside any script call, or off the null page, stays a crash.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Tarmic/BindingTestClasses.h"
#include "tests/Runtime/Tarmic/ScriptFieldTestSupport.h"

namespace NullTrapTest
{
    int32_t s_CleanedUp = 0;

    // Left on the stack by every Update: its destructor runs when the raise unwinds the frame.
    struct Cleanup
    {
        Cleanup() = default;
        Cleanup(const Cleanup&) = delete;
        Cleanup& operator=(const Cleanup&) = delete;
        ~Cleanup() { ++s_CleanedUp; }
    };

    struct Target : TarmicObject
    {
        TARMIC_CLASS(Target, TarmicObject, "Game", "NullTrapTarget")
        TARMIC_FIELD(int32_t, m_Hits, Tarmic::kFieldPublic)
        TARMIC_METHOD(Hit)

        void Hit() { ++m_Hits; }
    };

    struct Caller : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(Caller, BindingTest::TarmicBehaviour, "Game", "NullTrapCaller")
        TARMIC_FIELD(Target*, m_Target, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Updates, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Reached, Tarmic::kFieldPublic)
        TARMIC_METHOD(Update)

        void Update()
        {
            Cleanup cleanup;
            ++m_Updates;
            m_Target->Hit();
            ++m_Reached;
        }
    };

    // A subscriber whose handler needs its native side, as an internal call's converter does.
    struct Subscriber : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(Subscriber, BindingTest::TarmicBehaviour, "Game", "NullTrapSubscriber")
        TARMIC_FIELD(int32_t, m_Heard, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnRaised)

        void OnRaised()
        {
            if (m_CachedPtr == nullptr)
                RaiseNullReferenceExceptionForObject(ToScriptingObject(this));
            ++m_Heard;
        }
    };

    // Raises its event in every Update.
    struct Raiser : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(Raiser, BindingTest::TarmicBehaviour, "Game", "NullTrapRaiser")
        TARMIC_FIELD(System::Action*, m_Raised, Tarmic::kFieldPublic)
        TARMIC_METHOD(Update)

        void Update()
        {
            if (m_Raised != nullptr)
                m_Raised->Invoke();
        }
    };

    TARMIC_REGISTER_CLASS("Game.dll", Target)
    TARMIC_REGISTER_CLASS("Game.dll", Caller)
    TARMIC_REGISTER_CLASS("Game.dll", Subscriber)
    TARMIC_REGISTER_CLASS("Game.dll", Raiser)
}

namespace
{
    struct Logged
    {
        std::string message;
        std::string trace;
        LogType type;
    };
    std::vector<Logged> s_Logged;

    void Keep(const std::string& message, const std::string& trace, LogType type)
    {
        s_Logged.push_back(Logged{ message, trace, type });
    }

    class NullReferenceTrapTest : public ScriptFieldTest
    {
    protected:
        void SetUp() override
        {
            // Set up before a skip: the tear-down runs after a skip too.
            ScriptFieldTest::SetUp();
#if defined(__clang__)
            GTEST_SKIP() << "clang builds keep a fault a crash: their unwind tables do not mark faulting instructions";
#endif
            EnsureGameObjectTestEnvironment();
            NullTrapTest::s_CleanedUp = 0;
            s_Logged.clear();
        }
        void TearDown() override
        {
            SetLogCallback(nullptr, false);
            if (m_Object != nullptr)
                DestroyGameObjectForTests(m_Object);
            ScriptFieldTest::TearDown();
        }

        NullTrapTest::Caller* AddCaller()
        {
            m_Object = &MakeGameObject("Caller");
            m_Behaviour = Behaviour("NullTrapCaller");
            m_Object->AddComponentRaw(m_Behaviour);
            return static_cast<NullTrapTest::Caller*>(static_cast<TarmicObject*>(m_Behaviour->GetInstance()));
        }

        GameObject* m_Object = nullptr;
        TarmicBehaviour* m_Behaviour = nullptr;
    };

    TEST_F(NullReferenceTrapTest, AnUpdateCallingThroughANullReferenceIsLoggedOncePerCallAndTheNextCallRuns)
    {
        NullTrapTest::Caller* caller = AddCaller();
        ASSERT_NE(caller, nullptr);
        ASSERT_EQ(caller->m_Target, nullptr);
        SetLogCallback(&Keep, false);
        for (int32_t frame = 1; frame <= 3; ++frame)
        {
            m_Behaviour->Update();
            ASSERT_EQ(s_Logged.size(), static_cast<size_t>(frame)) << "frame " << frame;
            const Logged& entry = s_Logged.back();
            EXPECT_EQ(entry.type, kLogTypeException);
            EXPECT_EQ(entry.message, "NullReferenceException: Object reference not set to an instance of an object.");
            EXPECT_NE(entry.trace.find("NullTrapCaller.Update"), std::string::npos) << entry.trace;
            // Up to the faulting call and not past it; the frame's cleanup ran.
            EXPECT_EQ(caller->m_Updates, frame);
            EXPECT_EQ(caller->m_Reached, 0);
            EXPECT_EQ(NullTrapTest::s_CleanedUp, frame);
        }

        // The same behaviour with its reference set goes on as if nothing had happened.
        caller->m_Target = static_cast<NullTrapTest::Target*>(static_cast<TarmicObject*>(ScriptingObjectNew(NullTrapTest::Target::Class())));
        m_Behaviour->Update();
        EXPECT_EQ(s_Logged.size(), 3u);
        EXPECT_EQ(caller->m_Reached, 1);
        EXPECT_EQ(caller->m_Target->m_Hits, 1);
        EXPECT_EQ(NullTrapTest::s_CleanedUp, 4);
    }

    // A component destroyed while its handler is still subscribed: the event's next raise logs the
    // handler's exception once; later raises skip that handler and call the others.
    TEST_F(NullReferenceTrapTest, AHandlerOnADestroyedSubscriberIsLoggedOnceThenSkipped)
    {
        GameObject& raiserObject = MakeGameObject("Raiser");
        TarmicBehaviour* raiserBehaviour = Behaviour("NullTrapRaiser");
        raiserObject.AddComponentRaw(raiserBehaviour);
        auto* raiser = static_cast<NullTrapTest::Raiser*>(static_cast<TarmicObject*>(raiserBehaviour->GetInstance()));
        const TarmicMethod* onRaised = Tarmic::ClassGetMethodFromName(NullTrapTest::Subscriber::Class(), "OnRaised", 0);
        ASSERT_NE(onRaised, nullptr);
        std::vector<GameObject*> objects;
        std::vector<NullTrapTest::Subscriber*> subscribers;
        for (const char* name : { "Before", "Doomed", "After" })
        {
            objects.push_back(&MakeGameObject(name));
            TarmicBehaviour* behaviour = Behaviour("NullTrapSubscriber");
            objects.back()->AddComponentRaw(behaviour);
            subscribers.push_back(static_cast<NullTrapTest::Subscriber*>(static_cast<TarmicObject*>(behaviour->GetInstance())));
            Tarmic::EventAdd(raiser->m_Raised, System::Action::FromMethod(subscribers.back(), onRaised));
        }
        SetLogCallback(&Keep, false);
        raiserBehaviour->Update();
        EXPECT_TRUE(s_Logged.empty());
        for (NullTrapTest::Subscriber* subscriber : subscribers)
            EXPECT_EQ(subscriber->m_Heard, 1);

        DestroyGameObjectForTests(objects[1]);
        ASSERT_EQ(subscribers[1]->m_CachedPtr, nullptr);
        // The first raise after the destroy: the exception ends the chain and is logged, naming the
        // handler.
        raiserBehaviour->Update();
        ASSERT_EQ(s_Logged.size(), 1u);
        EXPECT_EQ(s_Logged[0].type, kLogTypeException);
        EXPECT_EQ(s_Logged[0].message.rfind("NullReferenceException", 0), 0u) << s_Logged[0].message;
        EXPECT_NE(s_Logged[0].trace.find("NullTrapSubscriber.OnRaised"), std::string::npos) << s_Logged[0].trace;
        EXPECT_EQ(subscribers[0]->m_Heard, 2);
        EXPECT_EQ(subscribers[2]->m_Heard, 1);
        // From then on the handler is skipped and the ones after it are called.
        for (int32_t frame = 0; frame < 3; ++frame)
            raiserBehaviour->Update();
        EXPECT_EQ(s_Logged.size(), 1u);
        EXPECT_EQ(subscribers[0]->m_Heard, 5);
        EXPECT_EQ(subscribers[1]->m_Heard, 1);
        EXPECT_EQ(subscribers[2]->m_Heard, 4);
        objects.erase(objects.begin() + 1);
        objects.push_back(&raiserObject);
        for (GameObject* object : objects)
            DestroyGameObjectForTests(object);
    }

    // Faults that are not a script's null call keep the process's default: a crash by the signal.
    [[gnu::noinline]] int32_t ReadAt(uintptr_t address)
    {
        return *reinterpret_cast<volatile int32_t*>(address);
    }

    TEST_F(NullReferenceTrapTest, AFaultOutsideAScriptCallOrOffTheNullPageStaysACrash)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Native code on the null page, outside any script call.
        EXPECT_EXIT(ReadAt(16), testing::KilledBySignal(SIGSEGV), "");
        // Inside a script call, an address far beyond the null page (unmapped in a 64-bit process).
        EXPECT_EXIT(
            {
                NullTrapTest::Caller* caller = AddCaller();
                caller->m_Target = reinterpret_cast<NullTrapTest::Target*>(uintptr_t{ 0x100000000000 });
                m_Behaviour->Update();
            },
            testing::KilledBySignal(SIGSEGV), "");
    }
}
