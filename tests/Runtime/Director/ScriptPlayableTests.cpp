// Script playables: callbacks found once per class by name, called with the frame data through the
// player loop's director slots, and destroyed through the manager's queues.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Scripts/Engine/Director/FrameData.h"
#include "Scripts/Engine/Director/Playable.h"
#include "tests/Runtime/Director/DirectorTestSupport.h"

namespace DirectorScriptTest
{
    using OrvixEngine::Experimental::Director::FrameData;

    // One list shared by all the script classes and tests here, kept in call order. Entries
    // outlive a test, so a test that compares the list clears it first.
    std::vector<std::string>& Calls()
    {
        static std::vector<std::string> s_Calls;
        return s_Calls;
    }

    // Gets one thread id per Mixer prepare, in step with the "Prepare" entries of Calls(). Neither
    // list has a lock; the callbacks are expected on the main thread, which the last test checks
    // by id.
    std::vector<std::thread::id>& PrepareThreads()
    {
        static std::vector<std::thread::id> s_Threads;
        return s_Threads;
    }

    // Has both frame callbacks, so a playable of this class gets a callback index and is prepared
    // on the main thread. Each callback writes the update id, which lets a test read both order
    // and frame from the text.
    struct Mixer : OrvixEngine::Experimental::Director::Playable
    {
        TARMIC_CLASS(Mixer, OrvixEngine::Experimental::Director::Playable, "DirectorTests", "Mixer")
        TARMIC_METHOD(PrepareFrame)
        TARMIC_METHOD(ProcessFrame)

        void PrepareFrame(FrameData data)
        {
            // The prepare made by Play itself, before a frame has begun, shows up as "Prepare 0";
            // the first frame after it gives "Prepare 1".
            Calls().push_back("Prepare " + std::to_string(data.get_updateId()));
            PrepareThreads().push_back(std::this_thread::get_id());
        }
        void ProcessFrame(FrameData data, TarmicObject*) { Calls().push_back("Process " + std::to_string(data.get_updateId())); }
    };

    // Declares no callback at all. Its playables get index -1 and add nothing to the callback
    // cache, but the manager still tracks and destroys them like the others.
    struct Silent : OrvixEngine::Experimental::Director::Playable
    {
        TARMIC_CLASS(Silent, OrvixEngine::Experimental::Director::Playable, "DirectorTests", "Silent")
    };

    // Hears play states but not times.
    struct StateListener : OrvixEngine::Experimental::Director::Playable
    {
        TARMIC_CLASS(StateListener, OrvixEngine::Experimental::Director::Playable, "DirectorTests", "StateListener")
        TARMIC_METHOD(OnSetPlayState)

        void OnSetPlayState(int32_t state) { Calls().push_back("State " + std::to_string(state)); }
    };

    // A native input that records the broadcasts reaching it.
    class RecordingInput : public ::Playable
    {
    public:
        // Records before calling the base class, so the entry stands ahead of whatever the base
        // call leads to. The cast to int keeps the text short: 2.0 becomes "Input time 2", not
        // "Input time 2.000000".
        void SetTime(double seconds) override
        {
            Calls().push_back("Input time " + std::to_string(int(seconds)));
            ::Playable::SetTime(seconds);
        }
        // The state is written as its number, so kPlayStatePaused is expected as "Input state 0".
        void SetPlayState(int32_t state) override
        {
            Calls().push_back("Input state " + std::to_string(state));
            ::Playable::SetPlayState(state);
        }
    };

    // Runs once around the whole test program, not around each test. The scripting runtime starts
    // before the job scheduler and is shut down after it.
    class ScriptEnvironment : public testing::Environment
    {
    public:
        void SetUp() override
        {
            // A fatal failure here leaves SetUp before the scheduler exists, and GoogleTest then
            // runs none of the tests.
            ASSERT_TRUE(ScriptingRuntimeStart("Data/Managed"));
            CreateJobScheduler(0);
        }
        void TearDown() override
        {
            DestroyJobScheduler();
            ScriptingRuntimeShutdown();
        }
    };
    // GoogleTest takes ownership of the environment, so nothing here may delete it. The variable
    // exists to make the registration run during static initialization, ahead of the test run.
    testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ScriptEnvironment());

    TARMIC_REGISTER_CLASS("DirectorTests.dll", Mixer)
    TARMIC_REGISTER_CLASS("DirectorTests.dll", Silent)
    TARMIC_REGISTER_CLASS("DirectorTests.dll", StateListener)

    TEST(ScriptPlayable, ABoundScriptPlayableIsPreparedAndProcessedInPhaseTwoEachFrame)
    {
        DirectorManager& manager = GetDirectorManager();
        Calls().clear();

        Playable* first = ORVIX_NEW(Playable, kMemDirector)(Mixer::Class());
        Playable* second = ORVIX_NEW(Playable, kMemDirector)(Mixer::Class());
        Playable* silent = ORVIX_NEW(Playable, kMemDirector)(Silent::Class());
        // The exact index is left open; what counts is that both Mixers share it and that a class
        // without callbacks gets -1.
        EXPECT_GE(first->GetCallbackIndex(), 1);
        EXPECT_EQ(first->GetCallbackIndex(), second->GetCallbackIndex());
        EXPECT_EQ(silent->GetCallbackIndex(), -1);
        // Three playables of two classes leave a single entry: the second Mixer reuses the first
        // one's, and Silent adds none.
        EXPECT_EQ(manager.GetCallbackCacheSize(), 1u);
        EXPECT_FALSE(first->CanPrepareOnWorkerThread());
        // Kept for the end of the test: once the native playable is destroyed, its script object
        // can no longer be reached through it.
        auto* script = reinterpret_cast<Mixer*>(first->GetScriptObject());
        EXPECT_EQ(script->m_Ptr, first);

        TestDirectorPlayer player;
        player.Play(first, nullptr);
        EXPECT_EQ(Calls(), std::vector<std::string>{ "Prepare 0" });
        // The root cannot be prepared on a worker, so the player is entered in the serial list of
        // phase 2, not the parallel one.
        EXPECT_EQ(manager.GetSerialList(2).size(), 1u);
        Calls().clear();
        // Every phase from 0 to 3 runs, yet each frame must give exactly one prepare and one
        // process. A callback made from a second phase would show up as an extra entry.
        for (int frame = 1; frame <= 2; ++frame)
        {
            DirectorManager::BeginFrame();
            DirectorManager::UpdatePhase(0);
            DirectorManager::UpdatePhase(1);
            DirectorManager::UpdatePhase(2);
            DirectorManager::UpdatePhase(3);
        }
        EXPECT_EQ(Calls(), (std::vector<std::string>{ "Prepare 1", "Process 1", "Prepare 2", "Process 2" }));
        // The manager tracks all three, although only the first was ever played.
        EXPECT_EQ(manager.GetScriptPlayables().size(), 3u);

        // Destruction: the script side sees it at once, the native playable goes at the next run.
        player.Stop();
        manager.QueuePlayableDestroy(second);
        // The native playable may still be read here because the queue has not been run yet; only
        // the script object's pointer to it is already cleared.
        EXPECT_EQ(reinterpret_cast<Mixer*>(second->GetScriptObject())->m_Ptr, nullptr);
        // This run empties the destroy queue, taking the count from 3 to 2.
        DirectorManager::UpdatePhase(2);
        EXPECT_EQ(manager.GetScriptPlayables().size(), 2u);
        manager.ResetScriptPlayables();
        EXPECT_TRUE(manager.GetScriptPlayables().empty());
        EXPECT_EQ(manager.GetCallbackCacheSize(), 0u);
        // Goes through the saved script pointer, since the native playable it belonged to was
        // destroyed by the reset.
        EXPECT_FALSE(script->IsValid());
    }
}

namespace DirectorScriptTest
{
    // A script class without "OnSetTime" stops the time broadcast at itself; the play state reaches
    // its script and then its inputs.
    TEST(ScriptPlayable, AMissingCallbackStopsItsBroadcastAtTheScriptPlayable)
    {
        DirectorManager& manager = GetDirectorManager();
        Calls().clear();
        Playable* listener = ORVIX_NEW(Playable, kMemDirector)(StateListener::Class());
        RecordingInput input;
        // The first argument becomes an input of the second. With -1 for both ports the connection
        // lands on port 0, which the disconnect at the end relies on.
        ASSERT_TRUE(Playable::Connect(&input, listener, -1, -1));
        listener->SetTime(3.0);
        EXPECT_TRUE(Calls().empty());
        // Paused is state 0, so both entries end in 0, the script's ahead of its input's.
        listener->SetPlayState(Playable::kPlayStatePaused);
        EXPECT_EQ(Calls(), (std::vector<std::string>{ "State 0", "Input state 0" }));
        EXPECT_EQ(listener->GetPlayState(), Playable::kPlayStatePaused);

        // A native playable passes times on.
        Calls().clear();
        Playable native;
        RecordingInput below;
        ASSERT_TRUE(Playable::Connect(&below, &native, -1, -1));
        native.SetTime(2.0);
        EXPECT_EQ(Calls(), std::vector<std::string>{ "Input time 2" });

        // Takes the input, which lives on the stack, off the listener before the listener is
        // queued for destruction.
        Playable::DisconnectInput(listener, 0);
        manager.QueuePlayableDestroy(listener);
        manager.RunPhase(2);
        EXPECT_TRUE(manager.GetScriptPlayables().empty());
    }

    // Unloading a scene drops every script playable, those already queued for destruction once.
    TEST(ScriptPlayable, UnloadingASceneDestroysEveryScriptPlayableOnce)
    {
        DirectorManager& manager = GetDirectorManager();
        Playable* queued = ORVIX_NEW(Playable, kMemDirector)(Mixer::Class());
        Playable* kept = ORVIX_NEW(Playable, kMemDirector)(Mixer::Class());
        ORVIX_NEW(Playable, kMemDirector)(Silent::Class());
        manager.RunPhase(2);
        ASSERT_EQ(manager.GetScriptPlayables().size(), 3u);
        // Created after the phase run, so the reset also meets a playable that no phase has
        // handled yet, beside one that is queued and one that is simply alive.
        Playable* late = ORVIX_NEW(Playable, kMemDirector)(Silent::Class());
        manager.QueuePlayableDestroy(queued);
        // Both script pointers are taken before the reset, because afterwards the native playables
        // can no longer be asked for them.
        auto* keptScript = reinterpret_cast<Mixer*>(kept->GetScriptObject());
        auto* lateScript = reinterpret_cast<Silent*>(late->GetScriptObject());
        ResetScriptPlayablesAfterUnload();
        EXPECT_TRUE(manager.GetScriptPlayables().empty());
        EXPECT_EQ(manager.GetCallbackCacheSize(), 0u);
        EXPECT_FALSE(keptScript->IsValid());
        EXPECT_FALSE(lateScript->IsValid());
        // If the reset had left the queued playable in the destroy queue, this run would destroy
        // it a second time.
        manager.RunPhase(2);
        EXPECT_TRUE(manager.GetScriptPlayables().empty());
    }
}

namespace DirectorScriptTest
{
    // Script playables destroyed while in graphs leave no port and no player holding their address.
    TEST(ScriptPlayable, ADestroyedScriptPlayableLeavesTheGraphsAndPlayersThatHeldIt)
    {
        DirectorManager& manager = GetDirectorManager();
        ::Playable root;
        // One script playable sits in the middle of a graph, below -> input -> root, and the other
        // is the root of a player. The two cases are held by different owners: ports in the first,
        // a player's root list in the second.
        Playable* input = ORVIX_NEW(Playable, kMemDirector)(Mixer::Class());
        Playable* boundRoot = ORVIX_NEW(Playable, kMemDirector)(Silent::Class());
        ::Playable below;
        ASSERT_TRUE(Playable::Connect(input, &root, -1, -1));
        ASSERT_TRUE(Playable::Connect(&below, input, -1, -1));
        TestDirectorPlayer parentPlayer, rootPlayer;
        parentPlayer.Play(&root, nullptr);
        rootPlayer.Play(boundRoot, nullptr);
        manager.RunPhase(2);

        // Both players are still playing at this point, so the reset itself has to clear every
        // reference to the two script playables.
        manager.ResetScriptPlayables();
        EXPECT_EQ(root.GetInput(0), nullptr);
        EXPECT_EQ(below.GetOutput(0), nullptr);
        EXPECT_EQ(rootPlayer.GetPlayerData()->m_Roots[0], nullptr);
        // Two runs, with one change expected per player: the first run reports the loss and the
        // second must not report it again.
        manager.RunPhase(2);
        manager.RunPhase(2);
        EXPECT_EQ(parentPlayer.m_TopologyChanges, 1);
        EXPECT_EQ(rootPlayer.m_TopologyChanges, 1);
        parentPlayer.Stop();
        rootPlayer.Stop();
        manager.RunPhase(2);
    }
}

namespace DirectorScriptTest
{
    // A graph bound as worker safe that later gains a script playable: the workers leave that node
    // to the main thread, which prepares it once, and the graph is checked there from then on.
    TEST(ScriptPlayable, AScriptPlayableJoiningAWorkerSafeGraphIsPreparedOnTheMainThread)
    {
        // Swaps the environment's scheduler for one with two workers, so that the parallel list
        // has other threads to run on.
        DestroyJobScheduler();
        CreateJobScheduler(2);
        DirectorManager& manager = GetDirectorManager();
        ::Playable root;
        TestDirectorPlayer player;
        player.Play(&root, nullptr);
        // A native playable alone may be prepared on workers, so the player starts in the parallel
        // list.
        ASSERT_EQ(manager.GetParallelList(2).size(), 1u);
        Playable* script = ORVIX_NEW(Playable, kMemDirector)(Mixer::Class());
        // The player is already bound, so its place in the parallel list is out of date until the
        // next phase run notices the new input.
        ASSERT_TRUE(Playable::Connect(script, &root, -1, -1));

        Calls().clear();
        PrepareThreads().clear();
        for (int frame = 1; frame <= 2; ++frame)
        {
            manager.AdvanceFrameTimes();
            manager.RunPhase(2);
        }
        EXPECT_EQ(Calls(), (std::vector<std::string>{ "Prepare 1", "Process 1", "Prepare 2", "Process 2" }));
        // Two prepares, both carrying the id of the thread that runs the test; an id from a worker
        // would differ.
        EXPECT_EQ(PrepareThreads(), std::vector<std::thread::id>(2, std::this_thread::get_id()));
        EXPECT_TRUE(manager.GetParallelList(2).empty());
        // The player has moved to the serial list and its worker-safe flag is cleared, so later
        // frames no longer start on a worker.
        EXPECT_EQ(manager.GetSerialList(2).size(), 1u);
        EXPECT_EQ(player.GetPlayerData()->m_FrameData.m_WorkerSafe, 0);
        EXPECT_EQ(player.m_TopologyChanges, 1);

        player.Stop();
        Playable::DisconnectInput(&root, 0);
        manager.QueuePlayableDestroy(script);
        manager.RunPhase(2);
        // Puts back the scheduler with no workers for the tests that follow and for the
        // environment's TearDown, which destroys whichever one exists.
        DestroyJobScheduler();
        CreateJobScheduler(0);
    }
}
