// Delegates: lambdas with captures, reflection-bound methods, multicast combine and remove.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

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
        // Captured by value as 5 when the lambda is made. Invoke(1) therefore yields 1 + 5 = 6 and
        // "captured6", whatever is assigned to `bonus` afterwards.
        int32_t bonus = 5;
        auto* describe = Func2<int32_t, TarmicString*>::FromLambda([player, bonus](int32_t value) -> TarmicString* {
            return StringConcat(player->m_Name, StringNewUTF8(std::to_string(value + bonus).c_str()));
        });
        const uint32_t handle = GCHandleNew(describe, kGCHandleStrong);
        bonus = 100;
        // Clearing the local leaves the player to the closure's copy of the pointer. The
        // collection that follows would break the Invoke if the collector did not see captures.
        player = nullptr;
        Collect();
        auto* kept = static_cast<Func2<int32_t, TarmicString*>*>(GCHandleGetTarget(handle));
        EXPECT_TRUE(StringEqualsASCII(kept->Invoke(1), "captured6"));
        EXPECT_NE(kept->get_Target(), nullptr) << "the closure is the target";
        GCHandleFree(handle);
    }

    // One log is shared by the recording delegates, so a test clears it before the Invoke whose
    // output it checks.
    struct Recorder
    {
        static std::string s_Log;
    };
    std::string Recorder::s_Log;

    // Each call makes a new delegate, so two made with the same tag are still different ones. The
    // lambda keeps the tag as a bare pointer, so it must outlive the delegate, as string literals
    // do.
    Action1<int32_t>* Recording(const char* tag)
    {
        return Action1<int32_t>::FromLambda([tag](int32_t value) { Recorder::s_Log += std::string(tag) + std::to_string(value) + " "; });
    }

    TEST(TarmicDelegates, CombineAndRemoveFollowInvocationOrder)
    {
        Action1<int32_t>* a = Recording("a");
        Action1<int32_t>* b = Recording("b");
        Action1<int32_t>* c = Recording("c");
        // Null stands for an empty chain: combining with it returns the other delegate itself and
        // not a copy, and removing from it gives null.
        EXPECT_EQ(Action1<int32_t>::Combine(nullptr, a), a);
        EXPECT_EQ(Action1<int32_t>::Combine(a, nullptr), a);
        EXPECT_EQ(Action1<int32_t>::Remove(nullptr, a), nullptr);

        // An event starts out as null, and the first EventAdd turns it into `a`. The fourth adds
        // `a` a second time, which is allowed and makes it run twice.
        Action1<int32_t>* chain = nullptr;
        EventAdd(chain, a);
        EventAdd(chain, b);
        EventAdd(chain, c);
        EventAdd(chain, a);
        Recorder::s_Log.clear();
        chain->Invoke(1);
        EXPECT_EQ(Recorder::s_Log, "a1 b1 c1 a1 ");

        // With a, b, c, a in the chain, the final `a` is taken out and the first stays, which
        // leaves a, b, c.
        EventRemove(chain, a);
        Recorder::s_Log.clear();
        chain->Invoke(2);
        EXPECT_EQ(Recorder::s_Log, "a2 b2 c2 ") << "the last occurrence goes";

        // Removing a combined delegate takes out its targets as one run. The b, c sequence sits in
        // the chain in that order, so a alone is left.
        Action1<int32_t>* bc = Action1<int32_t>::Combine(b, c);
        EventRemove(chain, bc);
        EXPECT_EQ(chain, a) << "one target left: the delegate itself";
        EventRemove(chain, Recording("a"));
        EXPECT_EQ(chain, a) << "an equal-looking lambda is a different delegate";
        EventRemove(chain, a);
        EXPECT_EQ(chain, nullptr) << "nothing left";

        System::Action* other = System::Action::FromLambda([]() {});
        // Both are delegates but of different classes, so they cannot share a chain. The untyped
        // Delegate::Combine has to find this out at run time, where the typed one would not
        // compile.
        EXPECT_EQ(CatchAtBoundary([&]() { System::Delegate::Combine(a, other); })->m_Class, System::ArgumentException::Class());
    }

    TEST(TarmicDelegates, AnExceptionStopsTheChain)
    {
        Action1<int32_t>* chain = Action1<int32_t>::Combine(Recording("x"),
            Action1<int32_t>::FromLambda([](int32_t) { RaiseInvalidOperation("stop"); }));
        // The raising delegate sits between two recording ones, so the log shows both sides: "x9 "
        // was written before it, and nothing from "never" after it.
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
        // Looked up on Player although the target is a Boss, so FromMethod has to pick the
        // override itself. GetMethod then reports Boss's method and not the one passed in.
        const TarmicMethod* describe = ClassGetMethodFromName(TarmicTest::Player::Class(), "Describe", 0);
        auto* bound = System::Func1<TarmicString*>::FromMethod(boss, describe);
        EXPECT_TRUE(StringEqualsASCII(bound->Invoke(), "boss")) << "virtual methods bind to the target's override";
        EXPECT_EQ(bound->get_Target(), boss);
        EXPECT_EQ(bound->GetMethod(), ClassGetMethodFromName(TarmicTest::Boss::Class(), "Describe", 0));
        // Two delegates bound separately to the same target and method are equal by EqualsObject,
        // although they are different objects.
        EXPECT_TRUE(bound->EqualsObject(System::Func1<TarmicString*>::FromMethod(boss, describe)));

        const TarmicMethod* add = ClassGetMethodFromName(TarmicTest::Player::Class(), "Add", 2);
        using Adder = System::Func2<int32_t, int32_t>;
        // Add takes two parameters, while Adder takes one int32_t and returns one, so binding must
        // be refused here and not fail at the first Invoke.
        EXPECT_EQ(CatchAtBoundary([&]() { Adder::FromMethod(nullptr, add); })->m_Class, System::ArgumentException::Class())
            << "the signature must match";
        EXPECT_EQ(CatchAtBoundary([&]() { System::Func1<TarmicString*>::FromMethod(nullptr, describe); })->m_Class,
            System::ArgumentException::Class()) << "instance methods need a target";
    }

    // The callback fills in the plain fields first and stores `ran` last. The test reads them
    // after it has seen `ran` as true, and that order is what makes the unlocked fields readable
    // from another thread.
    struct CallbackSeen
    {
        std::atomic<bool> ran{false};
        System::AsyncResult* result = nullptr;
        TarmicObject* state = nullptr;
        bool completedInside = false;
    };

    TEST(TarmicDelegates, BeginInvokeRunsTheChainOnAnAttachedWorkerAndEndInvokeReturnsItsResult)
    {
        using Describe = Func2<int32_t, TarmicString*>;
        std::thread::id caller = std::this_thread::get_id();
        // This points into the test's own frame, which is fine because the worker is done with it
        // before EndInvoke returns.
        std::thread::id* callerPtr = &caller;
        bool* ranElsewhere = new bool(false);
        // Its result is dropped: a chain with results runs all targets and hands back the last
        // one's, so "first" must not appear in the answer.
        Describe* first = Describe::FromLambda([](int32_t) -> TarmicString* { return StringNew(u"first"); });
        Describe* last = Describe::FromLambda([callerPtr, ranElsewhere](int32_t value) -> TarmicString* {
            *ranElsewhere = std::this_thread::get_id() != *callerPtr && ThreadCurrent() != nullptr;
            // The argument words live only in the call's closure while the worker runs.
            TarmicString* text = StringNewUTF8(std::to_string(value).c_str());
            // `text` has to survive a collection started on the worker itself, so this also shows
            // that the worker's stack is scanned.
            Collect();
            return StringConcat(text, StringNew(u" done"));
        });
        Describe* chain = Describe::Combine(first, last);

        CallbackSeen* seen = new CallbackSeen();
        auto* callback = System::AsyncCallback::FromLambda([seen](System::AsyncResult* result) {
            seen->result = result;
            seen->state = result->get_AsyncState();
            seen->completedInside = result->get_IsCompleted();
            seen->ran.store(true);
        });
        TarmicObject* state = StringNew(u"state");
        System::AsyncResult* pending = chain->BeginInvoke(41, callback, state);
        ASSERT_NE(pending, nullptr);
        EXPECT_EQ(pending->get_AsyncDelegate(), chain);
        // EndInvoke waits for the call, so the flag the worker wrote and the completed state can
        // be read right after it.
        TarmicString* answer = chain->EndInvoke(pending);
        EXPECT_TRUE(StringEqualsASCII(answer, "41 done")) << "the last target's result, as a plain invoke";
        EXPECT_TRUE(*ranElsewhere) << "the call runs on another thread attached to the collector";
        EXPECT_TRUE(pending->get_IsCompleted());
        // EndInvoke waits for the call and not for the callback, which may still be running.
        // Reading or deleting `seen` before this loop ends would race with it.
        while (!seen->ran.load())
            std::this_thread::yield();
        EXPECT_EQ(seen->result, pending);
        EXPECT_EQ(seen->state, state);
        EXPECT_TRUE(seen->completedInside) << "the callback runs once the call has completed";
        delete seen;
        delete ranElsewhere;
    }

    TEST(TarmicDelegates, EndInvokeRethrowsWhatTheCallRaisedAndRefusesMisuse)
    {
        using Step = Action1<int32_t>;
        int32_t* reached = new int32_t(0);
        // Acts as a gate in front of `after`: a negative step raises, and other values pass
        // through to the next target.
        Step* failing = Step::FromLambda([](int32_t value) {
            if (value < 0)
                RaiseArgumentOutOfRange("value", "negative step");
        });
        Step* after = Step::FromLambda([reached](int32_t value) { *reached = value; });
        Step* chain = Step::Combine(failing, after);

        System::AsyncResult* pending = chain->BeginInvoke(-3, nullptr, nullptr);
        // The call raised on the worker, but the exception is kept until EndInvoke and comes out
        // on the thread that asks for the result.
        TarmicObject* raised = CatchAtBoundary([&]() { chain->EndInvoke(pending); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::ArgumentOutOfRangeException::Class());
        EXPECT_NE(StringToUTF8(ExceptionGetMessage(raised)).find("negative step"), std::string::npos);
        EXPECT_EQ(*reached, 0) << "an exception ends the chain on the worker too";

        System::AsyncResult* done = chain->BeginInvoke(7, nullptr, nullptr);
        chain->EndInvoke(done);
        EXPECT_EQ(*reached, 7);

        struct Misuse
        {
            const char* what;
            Step* owner;
            System::AsyncResult* result;
            TarmicClass* expected;
        };
        // Row one reuses `done`, which was already ended above. Row two starts a real call while
        // the table is built; it belongs to `chain`, and `after` must refuse it although it is one
        // of the chain's targets.
        const Misuse cases[] = {
            {"ending twice", chain, done, System::InvalidOperationException::Class()},
            {"another delegate's call", after, chain->BeginInvoke(1, nullptr, nullptr), System::ArgumentException::Class()},
            {"no call", chain, nullptr, System::ArgumentNullException::Class()},
        };
        for (const Misuse& misuse : cases)
        {
            TarmicObject* refused = CatchAtBoundary([&]() { misuse.owner->EndInvoke(misuse.result); });
            ASSERT_NE(refused, nullptr) << misuse.what;
            EXPECT_EQ(refused->m_Class, misuse.expected) << misuse.what;
        }
        // The call from row two is still open, since the refusal did not use it up. Ending it
        // through its owner also waits for the worker, which writes through `reached`, so this
        // must come before the delete.
        chain->EndInvoke(cases[1].result);
        delete reached;
    }

    TEST(TarmicDelegates, RefusingToMarshalNamesTheClass)
    {
        TarmicObject* refused = CatchAtBoundary([]() { RaiseCannotMarshal(TarmicTest::Player::Class()); });
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->m_Class, System::NotSupportedException::Class());
        // The message is built from the class's full name, so the expected text follows the class
        // if it is ever renamed.
        EXPECT_EQ(StringToUTF8(ExceptionGetMessage(refused)), "Cannot marshal type '" + ClassGetFullName(TarmicTest::Player::Class()) + "'.");
    }

    // Begins a call that is never ended and hands back only a weak handle to its result.
    [[gnu::noinline]] uint32_t BeginUnendedCall(std::atomic<bool>* ran)
    {
        auto* step = System::Action::FromLambda([ran]() { ran->store(true); });
        // The result object is not returned or kept in a local of the caller, so after this frame
        // the worker's hold is what keeps it alive.
        return GCHandleNew(step->BeginInvoke(nullptr, nullptr), kGCHandleWeak);
    }

    TEST(TarmicDelegates, ACallNeverEndedIsLetGoOnceItCompletes)
    {
        std::atomic<bool>* ran = new std::atomic<bool>(false);
        const uint32_t weak = BeginUnendedCall(ran);
        // `ran` is set inside the body, so it says the call was reached but not that the worker
        // has let go of the result yet.
        while (!ran->load())
            std::this_thread::yield();
        // The worker drops its hold right after the call; the result is then collected and
        // finalized like any unreachable object.
        bool collected = false;
        // That gap is why the test tries repeatedly. Up to 1000 rounds collect, run finalizers and
        // look again, yielding in between so the worker gets time to finish; the loop stops at the
        // first round that finds the target gone.
        for (int attempt = 0; attempt < 1000 && !collected; ++attempt)
        {
            Collect();
            RunPendingFinalizers();
            collected = GCHandleGetTarget(weak) == nullptr;
            if (!collected)
                std::this_thread::yield();
        }
        EXPECT_TRUE(collected) << "the worker keeps the result of a call nobody ends alive";
        GCHandleFree(weak);
        delete ran;
    }
}
