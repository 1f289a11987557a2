// The collector behind script objects: handles, precise scan maps, finalizers on the main thread,
// attached threads and the liveness walk. Objects meant to die are made and dropped in separate
// non-inlined frames, so no stale pointer in this frame keeps them alive under conservative
// stack scanning; the weak handles then observe the collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#if ORVIX_ASAN
#include <sanitizer/lsan_interface.h>
#endif

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicLiveness.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRoot.h"
#include "Platform/Tarmic/TarmicString.h"
#include "tests/Platform/Tarmic/TarmicTestClasses.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using namespace Tarmic;
    using TarmicTest::Node;
    using TarmicTest::Player;

    // Two handles to one object: the strong one decides whether it lives, and the weak one tells
    // whether it does.
    struct Handles
    {
        uint32_t strong;
        uint32_t weak;
    };

    __attribute__((noinline)) Handles MakeHeldObject()
    {
        TarmicObject* object = ObjectNew(Player::Class());
        // The name is referenced by the player alone, so reading it back later shows that the
        // collector follows what a held object refers to.
        static_cast<Player*>(object)->m_Name = StringNew(u"kept");
        return Handles{GCHandleNew(object, kGCHandleStrong), GCHandleNew(object, kGCHandleWeak)};
    }

    __attribute__((noinline)) bool IsAlive(uint32_t weak)
    {
        return GCHandleGetTarget(weak) != nullptr;
    }

    // A cleared handle gives false instead of a read through null, so the caller can use one check
    // for both "alive" and "unchanged".
    __attribute__((noinline)) bool NameIs(uint32_t handle, const char* expected)
    {
        Player* player = static_cast<Player*>(GCHandleGetTarget(handle));
        return player != nullptr && StringEqualsASCII(player->m_Name, expected);
    }

    TEST(TarmicGC, AStrongHandleKeepsItsObjectAliveUntilFreed)
    {
        const Handles handles = MakeHeldObject();
        ASSERT_NE(handles.strong, 0u);
        ASSERT_NE(handles.weak, 0u);
        // Several rounds are run, because memory that was wrongly released might still look intact
        // after the first one.
        for (int i = 0; i < 3; ++i)
        {
            Collect();
            EXPECT_TRUE(IsAlive(handles.weak)) << "collection " << i;
            EXPECT_TRUE(NameIs(handles.strong, "kept")) << "what it holds survives too";
        }
        GCHandleFree(handles.strong);
        // The strong handle loses its target at once, on being freed, while the weak one has to
        // wait for the next collection to notice.
        EXPECT_FALSE(IsAlive(handles.strong)) << "a freed handle has no target";
        Collect();
        EXPECT_FALSE(IsAlive(handles.weak)) << "nothing holds the object any more";
        GCHandleFree(handles.weak);
    }

    TEST(TarmicGC, HandlesRejectInvalidNumbersAndAreReused)
    {
        // 0 means "no handle", and the large number lies far beyond what has been issued. Looking
        // either up gives null, and freeing either must do nothing.
        EXPECT_EQ(GCHandleGetTarget(0), nullptr);
        EXPECT_EQ(GCHandleGetTarget(0xFFFFFFF2u), nullptr);
        GCHandleFree(0);
        GCHandleFree(0xFFFFFFF2u);
        const uint32_t empty = GCHandleNew(nullptr, kGCHandleStrong);
        // A handle with no target is still a valid handle, so its number must differ from 0 even
        // though its lookup also gives null.
        EXPECT_NE(empty, 0u);
        EXPECT_EQ(GCHandleGetTarget(empty), nullptr);
        GCHandleFree(empty);
        // Freeing the same number again is tolerated as long as the slot has not been issued anew.
        // After that, the number belongs to a new owner.
        GCHandleFree(empty);
        const uint32_t again = GCHandleNew(nullptr, kGCHandleStrong);
        EXPECT_EQ(again, empty) << "freed slots are issued again";
        GCHandleFree(again);
    }

    // A native object on the C++ heap, which the collector does not scan by itself.
    struct NativeHolder
    {
        // A bare pointer that the collector knows nothing of until its address range is registered
        // with AddRoots.
        TarmicObject* player = nullptr;
        std::vector<ScriptRoot<TarmicString>> names;
    };

    // Fills the holder in a frame of its own and hands back weak handles to what it made.
    __attribute__((noinline)) std::vector<uint32_t> FillNativeHolder(NativeHolder& holder, int nameCount)
    {
        // Index 0 is the player and name i is at i + 1, so the callers check weak[0] apart and
        // count the names from 1.
        std::vector<uint32_t> weak;
        holder.player = ObjectNew(Player::Class());
        static_cast<Player*>(holder.player)->m_Name = StringNew(u"held natively");
        weak.push_back(GCHandleNew(holder.player, kGCHandleWeak));
        for (int i = 0; i < nameCount; ++i)
        {
            TarmicString* name = StringNewUTF8(("name " + std::to_string(i)).c_str());
            // As the vector grows it relocates its elements, so a root must go on holding its
            // string when it is moved or copied to a new address.
            holder.names.emplace_back(name);
            weak.push_back(GCHandleNew(name, kGCHandleWeak));
        }
        return weak;
    }

    // Loads targets in frames other than the test's, since a pointer left behind there could
    // itself keep a name alive and spoil the count.
    __attribute__((noinline)) int CountAlive(const std::vector<uint32_t>& weak, size_t from)
    {
        int alive = 0;
        for (size_t i = from; i < weak.size(); ++i)
            alive += IsAlive(weak[i]) ? 1 : 0;
        return alive;
    }

    // Reads the holder in a frame of its own, so no pointer it loads stays in the test's frame.
    __attribute__((noinline)) bool HolderReadsBack(const NativeHolder& holder)
    {
        bool same = StringEqualsASCII(static_cast<Player*>(holder.player)->m_Name, "held natively");
        for (size_t i = 0; i < holder.names.size(); ++i)
            same = same && StringEqualsASCII(holder.names[i].Get(), ("name " + std::to_string(i)).c_str());
        return same;
    }

    // Script references held only by a C++ heap object: a registered range and rooted elements keep
    // their objects through collections, and nothing else does once they let go.
    TEST(TarmicGC, ReferencesHeldByNativeHeapObjectsKeepTheirObjects)
    {
        constexpr int kNames = 200;
        NativeHolder* holder = new NativeHolder();
        // The range is half open: from the field's address to one past it, which covers exactly
        // one reference. It is registered before the holder is filled, so the player is covered
        // from the moment it is stored.
        AddRoots(&holder->player, &holder->player + 1);
        const std::vector<uint32_t> weak = FillNativeHolder(*holder, kNames);
        for (int i = 0; i < 3; ++i)
        {
            Collect();
            // Stops the test if the player is gone, because HolderReadsBack dereferences it
            // without a check.
            ASSERT_TRUE(IsAlive(weak[0])) << "collection " << i;
            EXPECT_EQ(CountAlive(weak, 1), kNames) << "collection " << i;
        }
        EXPECT_TRUE(HolderReadsBack(*holder)) << "what the objects hold survives too";

        // A copy holds on its own; a moved-from root holds nothing.
        ScriptRoot<TarmicString> copy = holder->names[0];
        // The string's hold passes to `moved`, and the element left in the vector must test as
        // empty. The copy above leaves its source holding as before.
        ScriptRoot<TarmicString> moved = std::move(holder->names[1]);
        EXPECT_FALSE(holder->names[1]);
        // Destroying the elements lets go of 198 strings; "name 0" and "name 1" stay held by the
        // two locals.
        holder->names.clear();
        // Same bounds as in AddRoots. This must come before the holder is deleted, or the
        // collector would go on scanning freed memory.
        RemoveRoots(&holder->player, &holder->player + 1);
        Collect();
        EXPECT_FALSE(IsAlive(weak[0])) << "the range let go";
        // The collector scans stacks conservatively: a stale word may keep one or two more of the
        // 200 alive, never the rest.
        const int alive = CountAlive(weak, 1);
        // Two names are surely held, so the lower bound is exact; the upper bound of 4 leaves room
        // for two stale stack words.
        EXPECT_GE(alive, 2) << "the copy and the moved root hold on";
        EXPECT_LE(alive, 4) << "only the copy and the moved root hold on";
        EXPECT_TRUE(StringEqualsASCII(copy.Get(), "name 0"));
        EXPECT_TRUE(StringEqualsASCII(moved.Get(), "name 1"));
        delete holder;
        for (uint32_t handle : weak)
            GCHandleFree(handle);
    }

    // Reaches the holder through its handle and makes both players here, so the two fields are the
    // places that still have their addresses once this returns.
    __attribute__((noinline)) void FillHolder(uint32_t holderHandle, uint32_t* rawWeak, uint32_t* keptWeak)
    {
        TarmicTest::RawHolder* holder = static_cast<TarmicTest::RawHolder*>(GCHandleGetTarget(holderHandle));
        TarmicObject* raw = ObjectNew(Player::Class());
        TarmicObject* kept = ObjectNew(Player::Class());
        // Both fields get a real object address; they differ just in how the class declares them,
        // and that alone must decide which object survives.
        holder->m_Raw = raw;
        holder->m_Kept = kept;
        *rawWeak = GCHandleNew(raw, kGCHandleWeak);
        *keptWeak = GCHandleNew(kept, kGCHandleWeak);
    }

    TEST(TarmicGC, ObjectsAreScannedByTheirDeclaredReferencesOnly)
    {
        // The holder itself is kept by a strong handle, so any loss below comes from how its
        // fields are scanned and not from the holder dying.
        const uint32_t holder = GCHandleNew(ObjectNew(TarmicTest::RawHolder::Class()), kGCHandleStrong);
        uint32_t rawWeak = 0, keptWeak = 0;
        FillHolder(holder, &rawWeak, &keptWeak);
        Collect();
        EXPECT_TRUE(IsAlive(keptWeak)) << "a reference field keeps its object";
        EXPECT_FALSE(IsAlive(rawWeak)) << "a native-pointer field does not, even though it holds the address";
        GCHandleFree(holder);
        GCHandleFree(rawWeak);
        GCHandleFree(keptWeak);
    }

    // Builds two ways to bury a reference in a value, an array of structs and a boxed struct, with
    // weak handles to the strings at the far ends.
    __attribute__((noinline)) uint32_t MakeValueHolders(uint32_t* boxWeakName, uint32_t* arrayWeakName)
    {
        Node* node = static_cast<Node*>(ObjectNew(Node::Class()));
        // The last of four elements is the one filled below, so the scan must step through the
        // array by the element's full size to find the name in it.
        node->m_Values = Array<TarmicTest::NamedValue>::New(4);
        (*node->m_Values)[3] = TarmicTest::NamedValue{7, StringNew(u"in array")};
        *arrayWeakName = GCHandleNew((*node->m_Values)[3].name, kGCHandleWeak);
        TarmicTest::NamedValue value{8, StringNew(u"in box")};
        // `value` disappears with this frame, so the box must carry the reference to the name
        // itself.
        node->m_Payload = ValueBox(TarmicTest::NamedValue::Class(), &value);
        *boxWeakName = GCHandleNew(value.name, kGCHandleWeak);
        return GCHandleNew(node, kGCHandleStrong);
    }

    TEST(TarmicGC, ReferencesInsideValuesAreScanned)
    {
        uint32_t boxName = 0, arrayName = 0;
        const uint32_t node = MakeValueHolders(&boxName, &arrayName);
        Collect();
        EXPECT_TRUE(IsAlive(boxName));
        EXPECT_TRUE(IsAlive(arrayName));
        // The node was the one thing held, so freeing it has to release both chains down to the
        // strings. This shows that they were alive because of the node and not by accident.
        GCHandleFree(node);
        Collect();
        EXPECT_FALSE(IsAlive(boxName));
        EXPECT_FALSE(IsAlive(arrayName));
        GCHandleFree(boxName);
        GCHandleFree(arrayName);
    }

    // Returns a weak handle alone, so the object is unreachable as soon as this frame is gone.
    __attribute__((noinline)) uint32_t DropFinalizable()
    {
        TarmicObject* object = ObjectNew(TarmicTest::Finalizable::Class());
        return GCHandleNew(object, kGCHandleWeak);
    }

    TEST(TarmicGC, FinalizersRunOnTheMainThreadWhenAsked)
    {
        // Runs whatever earlier tests left waiting, so their finalizers do not fall between
        // reading `before` and the checks on it.
        RunPendingFinalizers();
        const int before = TarmicTest::Finalizable::s_Finalized;
        const uint32_t weak = DropFinalizable();
        // The object now goes through two separate stages: the collection finds it dead and queues
        // its finalizer, and a later call on the main thread runs it. The checks below look at the
        // state between the two.
        Collect();
        EXPECT_FALSE(IsAlive(weak)) << "weak handles clear before the finalizer runs";
        EXPECT_EQ(TarmicTest::Finalizable::s_Finalized, before) << "finalizers wait for the defined point";
        EXPECT_TRUE(HasPendingFinalizers());

        {
            LogCapture log;
            // Starts at 99 so that the expected 0 must come from the call itself and not from an
            // untouched variable.
            size_t ranElsewhere = 99;
            // On a thread other than the main one the call must run nothing, return 0 and log the
            // reason, leaving the finalizer queued for the main thread.
            std::thread other([&]() { ranElsewhere = RunPendingFinalizers(); });
            other.join();
            EXPECT_EQ(ranElsewhere, 0u);
            EXPECT_TRUE(log.Contains("main thread"));
        }
        EXPECT_EQ(TarmicTest::Finalizable::s_Finalized, before);

        // The return value counts everything that was pending, which may include objects of other
        // classes, hence "at least one". The class's own counter can be checked exactly.
        EXPECT_GE(RunPendingFinalizers(), 1u);
        EXPECT_EQ(TarmicTest::Finalizable::s_Finalized, before + 1);
        EXPECT_EQ(TarmicTest::Finalizable::s_FinalizedOffMainThread, 0);
        EXPECT_FALSE(HasPendingFinalizers());
        GCHandleFree(weak);
    }

    TEST(TarmicGC, AttachedThreadsAreScannedWhileTheyHoldObjects)
    {
        // The handshake between the threads: the worker sets 1 once it holds its string, the main
        // thread collects and then sets 2, and the worker goes on to check the string.
        std::atomic<int> step{0};
        uint32_t weak = 0;
        bool attachedOk = false, detachedOk = false, contentOk = false;
        std::thread worker([&]() {
            // A new thread must start out unattached; the result is then combined with the check
            // that ThreadAttach makes its own return value the current thread.
            attachedOk = ThreadCurrent() == nullptr;
            TarmicThread* thread = ThreadAttach();
            attachedOk = attachedOk && thread != nullptr && ThreadCurrent() == thread;
            // Held only by this thread's stack while the main thread collects.
            TarmicString* volatile text = StringNew(u"worker text");
            weak = GCHandleNew(text, kGCHandleWeak);
            step = 1;
            while (step != 2)
                std::this_thread::yield();
            // Checked before detaching, because the stack of a detached thread is no longer
            // scanned and the string would lose its protection.
            contentOk = StringEqualsASCII(text, "worker text") && IsAlive(weak);
            ThreadDetach(thread);
            detachedOk = ThreadCurrent() == nullptr;
        });
        while (step != 1)
            std::this_thread::yield();
        for (int i = 0; i < 3; ++i)
        {
            StringNew(u"pressure");
            Collect();
        }
        step = 2;
        // The flags are plain bools written by the worker, so they may be read just after the
        // join.
        worker.join();
        EXPECT_TRUE(attachedOk);
        EXPECT_TRUE(contentOk);
        EXPECT_TRUE(detachedOk);
        GCHandleFree(weak);

        // Attaching is counted. The main thread was attached already, so this adds one and the
        // ThreadDetach below takes one back, which leaves it attached for the tests that follow.
        TarmicThread* main = ThreadAttach();
        EXPECT_EQ(main, ThreadCurrent()) << "attaching the attached main thread again counts";
        ThreadDetach(main);
        EXPECT_NE(ThreadCurrent(), nullptr);
    }

    // The hook lambda captures nothing, so it leaves the exception in this variable for the test
    // to pick up after the join.
    TarmicObject* s_ThreadUnhandled = nullptr;

    TEST(TarmicGC, AThreadEntryBoundaryReportsWhatLeavesTheBody)
    {
        SetUnhandledExceptionHook([](TarmicObject* exception) { s_ThreadUnhandled = exception; });
        bool attachedInside = false;
        std::thread worker([&]() {
            // The body gets its data through a void pointer. It notes that the thread is attached
            // and then raises, and the exception must end at this boundary and reach the hook
            // instead of escaping the thread.
            RunOnAttachedThread(
                [](void* data) {
                    *static_cast<bool*>(data) = ThreadCurrent() != nullptr;
                    RaiseInvalidOperation("thread body failed");
                },
                &attachedInside);
        });
        worker.join();
        // Taken out before the checks, since a failing ASSERT returns at once and would leave the
        // hook in place for other tests.
        SetUnhandledExceptionHook(nullptr);
        EXPECT_TRUE(attachedInside);
        ASSERT_NE(s_ThreadUnhandled, nullptr);
        EXPECT_EQ(StringToUTF8(ExceptionGetMessage(s_ThreadUnhandled)), "thread body failed");
        s_ThreadUnhandled = nullptr;
    }

    // Passed to the walk as its user pointer; the callbacks cast it back and add to it.
    struct Reported
    {
        std::vector<TarmicObject*> objects;
        int batches = 0;
        int started = 0;
        int ended = 0;
    };

    TEST(TarmicGC, LivenessWalkReportsReachableObjectsOfTheFilterClass)
    {
        Node* root = static_cast<Node*>(ObjectNew(Node::Class()));
        Node* next = static_cast<Node*>(ObjectNew(Node::Class()));
        Player* payload = static_cast<Player*>(ObjectNew(Player::Class()));
        TarmicObject* boss = ObjectNew(TarmicTest::Boss::Class());
        Player* viaValue = static_cast<Player*>(ObjectNew(Player::Class()));
        // The two nodes point at each other, so the walk must remember what it has visited, or it
        // would never end.
        root->m_Next = next;
        next->m_Next = root;
        next->m_Payload = payload;
        // The third slot is left null, so the walk also has to step over empty elements.
        root->m_Items = Array<TarmicObject*>::New(3);
        (*root->m_Items)[0] = boss;
        (*root->m_Items)[1] = StringNew(u"not an engine object");
        payload->m_Target = viaValue;
        // A player that nothing refers to. It has the right class but cannot be reached from the
        // root, so it must not be in the report.
        ObjectNew(Player::Class());

        Reported reported;
        auto onBatch = [](TarmicObject** objects, int count, void* user) {
            Reported* r = static_cast<Reported*>(user);
            r->objects.insert(r->objects.end(), objects, objects + count);
            ++r->batches;
        };
        // The filter is EngineObject and a batch holds 2 objects. The five matches arrive as 2, 2
        // and 1, so the callback runs three times, and the last batch is delivered although it is
        // not full.
        LivenessState* state = LivenessBegin(TarmicTest::EngineObject::Class(), 2, onBatch, &reported,
            [](void* user) { ++static_cast<Reported*>(user)->started; }, [](void* user) { ++static_cast<Reported*>(user)->ended; });
        LivenessFromRoot(root, state);
        LivenessEnd(state);
        LivenessFree(state);

        std::vector<TarmicObject*> expected = {root, next, payload, boss, viaValue};
        // Both lists are sorted by address because the order of the walk is not part of what is
        // tested. A duplicate would still show, as the lists would differ in length.
        std::sort(expected.begin(), expected.end());
        std::sort(reported.objects.begin(), reported.objects.end());
        EXPECT_EQ(reported.objects, expected) << "each once, cycles included, strings filtered out";
        EXPECT_EQ(reported.batches, 3) << "batches of two";
        EXPECT_EQ(reported.started, 1);
        EXPECT_EQ(reported.ended, 1);
    }

    TEST(TarmicGC, LivenessWalkFollowsStaticFields)
    {
        Node* root = static_cast<Node*>(ObjectNew(Node::Class()));
        Player* favourite = static_cast<Player*>(ObjectNew(Player::Class()));
        // A Boss, reached from a static through a node. It must pass the Player filter as a
        // derived class, while the node on the way is followed but not reported.
        root->m_Payload = ObjectNew(TarmicTest::Boss::Class());
        Node::s_Root = root;
        Player::s_Favourite = favourite;

        Reported reported;
        // The start and end callbacks are null here, so the walk has to accept being without them.
        LivenessState* state = LivenessBegin(Player::Class(), 16,
            [](TarmicObject** objects, int count, void* user) {
                Reported* r = static_cast<Reported*>(user);
                r->objects.insert(r->objects.end(), objects, objects + count);
            },
            &reported, nullptr, nullptr);
        LivenessFromStatics(state);
        LivenessEnd(state);
        LivenessFree(state);
        // Reset before the checks, so these objects do not stay rooted and show up in later tests.
        Node::s_Root = nullptr;
        Player::s_Favourite = nullptr;

        // Searched for one by one instead of comparing whole lists, since the walk covers the
        // statics of other classes too and may report more.
        EXPECT_NE(std::find(reported.objects.begin(), reported.objects.end(), favourite), reported.objects.end());
        EXPECT_NE(std::find(reported.objects.begin(), reported.objects.end(), root->m_Payload), reported.objects.end());
        EXPECT_EQ(std::find(reported.objects.begin(), reported.objects.end(), root), reported.objects.end()) << "nodes are not players";
    }

    // Leaves the static field as the one place that refers to the player, with the weak handle to
    // watch it.
    __attribute__((noinline)) uint32_t StaticHeldObject()
    {
        TarmicObject* object = ObjectNew(Player::Class());
        Player::s_Favourite = object;
        return GCHandleNew(object, kGCHandleWeak);
    }

    TEST(TarmicGC, StaticFieldsAreRoots)
    {
        const uint32_t weak = StaticHeldObject();
        Collect();
        EXPECT_TRUE(IsAlive(weak));
        // The same object is collected once the field is cleared, which shows that the static
        // field was what kept it in the first collection.
        Player::s_Favourite = nullptr;
        Collect();
        EXPECT_FALSE(IsAlive(weak));
        GCHandleFree(weak);
    }

#if ORVIX_ASAN
    // Native blocks are written into script objects and remembered only as disguised addresses, so
    // nothing but the script objects points at them.
    const uintptr_t kDisguise = 0xa5a5a5a5a5a5a5a5u;

    __attribute__((noinline)) uintptr_t NewRecord()
    {
        // The XOR turns the address into a number that the leak checker will not take for a
        // pointer. Applying the same XOR again gives the address back, as the helpers below do.
        return reinterpret_cast<uintptr_t>(std::malloc(48)) ^ kDisguise;
    }

    void FreeRecord(uintptr_t disguised)
    {
        std::free(reinterpret_cast<void*>(disguised ^ kDisguise));
    }

    // Writes the true address into the object's field and nowhere that lasts, so the record's fate
    // in the leak check follows that of the object.
    __attribute__((noinline)) uint32_t HoldRecord(uintptr_t disguised)
    {
        TarmicObject* object = ObjectNew(Player::Class());
        static_cast<Player*>(object)->m_CachedPtr = reinterpret_cast<void*>(disguised ^ kDisguise);
        return GCHandleNew(object, kGCHandleStrong);
    }

    __attribute__((noinline)) void ForgetRecord(uint32_t handle)
    {
        // Cleared while the handle is still valid; after GCHandleFree the object could no longer
        // be reached through it.
        static_cast<Player*>(GCHandleGetTarget(handle))->m_CachedPtr = nullptr;
        GCHandleFree(handle);
    }

    TEST(TarmicGC, TheLeakCheckerCountsWhatLiveScriptObjectsHoldAndStillFindsWhatNoneHolds)
    {
        const uintptr_t kept = NewRecord();
        const uint32_t keeper = HoldRecord(kept);
        const uintptr_t dropped = NewRecord();
        // The handle is freed as soon as it is made, so this player is unreachable and its record
        // is left with no owner.
        GCHandleFree(HoldRecord(dropped));
        // Must come before the first check: the leak checker does not know the collector's heap,
        // so without this the kept record would be reported as well.
        ShowScriptObjectsToTheLeakChecker();
        // The recoverable form returns nonzero when it finds leaks and lets the process go on, so
        // the test can expect one here and check again afterwards.
        EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << "the record of an object the collection reclaimed is a leak";
        // With this record gone, the second check can find nothing unless it wrongly counts the
        // one the live player still holds.
        FreeRecord(dropped);
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the record a live script object holds is none";
        ForgetRecord(keeper);
        FreeRecord(kept);
    }
#endif
}
