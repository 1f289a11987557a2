// Delegates: lambdas with captures, reflection-bound methods, multicast combine and remove.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "tests/Platform/Tarmic/TarmicTestClasses.h"

namespace
{
    using namespace Tarmic;
    using System::Action1;
    using System::Func2;

    TEST(TarmicDelegates, LambdaCapturesLiveOnTheCollectorsHeap)
    {
        TarmicTest::Player* player = static_cast<TarmicTest::Player*>(ObjectNew(TarmicTest::Player::Class()));
        player->m_Name = StringNew(u"captured");
        int32_t bonus = 5;
        auto* describe = Func2<int32_t, TarmicString*>::FromLambda([player, bonus](int32_t value) -> TarmicString* {
            return StringConcat(player->m_Name, StringNewUTF8(std::to_string(value + bonus).c_str()));
        });
        const uint32_t handle = GCHandleNew(describe, kGCHandleStrong);
        bonus = 100;
        player = nullptr;
        Collect();
        auto* kept = static_cast<Func2<int32_t, TarmicString*>*>(GCHandleGetTarget(handle));
        EXPECT_TRUE(StringEqualsASCII(kept->Invoke(1), "captured6"));
        EXPECT_NE(kept->get_Target(), nullptr) << "the closure is the target";
        GCHandleFree(handle);
    }

    struct Recorder
    {
        static std::string s_Log;
    };
    std::string Recorder::s_Log;

    Action1<int32_t>* Recording(const char* tag)
    {
        return Action1<int32_t>::FromLambda([tag](int32_t value) { Recorder::s_Log += std::string(tag) + std::to_string(value) + " "; });
    }

    TEST(TarmicDelegates, CombineAndRemoveFollowInvocationOrder)
    {
        Action1<int32_t>* a = Recording("a");
        Action1<int32_t>* b = Recording("b");
        Action1<int32_t>* c = Recording("c");
        EXPECT_EQ(Action1<int32_t>::Combine(nullptr, a), a);
        EXPECT_EQ(Action1<int32_t>::Combine(a, nullptr), a);
        EXPECT_EQ(Action1<int32_t>::Remove(nullptr, a), nullptr);

        Action1<int32_t>* chain = nullptr;
        EventAdd(chain, a);
        EventAdd(chain, b);
        EventAdd(chain, c);
        EventAdd(chain, a);
        Recorder::s_Log.clear();
        chain->Invoke(1);
        EXPECT_EQ(Recorder::s_Log, "a1 b1 c1 a1 ");

        EventRemove(chain, a);
        Recorder::s_Log.clear();
        chain->Invoke(2);
        EXPECT_EQ(Recorder::s_Log, "a2 b2 c2 ") << "the last occurrence goes";

        Action1<int32_t>* bc = Action1<int32_t>::Combine(b, c);
        EventRemove(chain, bc);
        EXPECT_EQ(chain, a) << "one target left: the delegate itself";
        EventRemove(chain, Recording("a"));
        EXPECT_EQ(chain, a) << "an equal-looking lambda is a different delegate";
        EventRemove(chain, a);
        EXPECT_EQ(chain, nullptr) << "nothing left";

        System::Action* other = System::Action::FromLambda([]() {});
        EXPECT_EQ(CatchAtBoundary([&]() { System::Delegate::Combine(a, other); })->m_Class, System::ArgumentException::Class());
    }

    TEST(TarmicDelegates, AnExceptionStopsTheChain)
    {
        Action1<int32_t>* chain = Action1<int32_t>::Combine(Recording("x"),
            Action1<int32_t>::FromLambda([](int32_t) { RaiseInvalidOperation("stop"); }));
        chain = Action1<int32_t>::Combine(chain, Recording("never"));
        Recorder::s_Log.clear();
        TarmicObject* exception = CatchAtBoundary([&]() { chain->Invoke(9); });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::InvalidOperationException::Class());
        EXPECT_EQ(Recorder::s_Log, "x9 ");
    }

    TEST(TarmicDelegates, BoundByReflectionToMethods)
    {
        TarmicTest::Boss* boss = static_cast<TarmicTest::Boss*>(ObjectNew(TarmicTest::Boss::Class()));
        const TarmicMethod* describe = ClassGetMethodFromName(TarmicTest::Player::Class(), "Describe", 0);
        auto* bound = System::Func1<TarmicString*>::FromMethod(boss, describe);
        EXPECT_TRUE(StringEqualsASCII(bound->Invoke(), "boss")) << "virtual methods bind to the target's override";
        EXPECT_EQ(bound->get_Target(), boss);
        EXPECT_EQ(bound->GetMethod(), ClassGetMethodFromName(TarmicTest::Boss::Class(), "Describe", 0));
        EXPECT_TRUE(bound->EqualsObject(System::Func1<TarmicString*>::FromMethod(boss, describe)));

        const TarmicMethod* add = ClassGetMethodFromName(TarmicTest::Player::Class(), "Add", 2);
        using Adder = System::Func2<int32_t, int32_t>;
        EXPECT_EQ(CatchAtBoundary([&]() { Adder::FromMethod(nullptr, add); })->m_Class, System::ArgumentException::Class())
            << "the signature must match";
        EXPECT_EQ(CatchAtBoundary([&]() { System::Func1<TarmicString*>::FromMethod(nullptr, describe); })->m_Class,
            System::ArgumentException::Class()) << "instance methods need a target";
    }
}
