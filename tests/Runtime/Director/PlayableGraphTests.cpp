// The playable graph and the director over native playables: connections and their refusals, the
// node pool, weights and the walk, the topology hash, and players driven through the phases, with
// the time advance and the topology checks running as jobs on worker threads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableNodePool.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "tests/Runtime/Director/DirectorTestSupport.h"

namespace
{
    // Counting compares whole messages, so this text must match the logged one to the letter.
    const char* const kOutputTaken = "Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first";

    // Counts its prepare and process calls.
    class CountingPlayable : public Playable
    {
    public:
        void PrepareFrame(const FrameData& data) override
        {
            ++prepared;
            lastUpdateID = data.m_UpdateID;
        }
        void ProcessFrame(int32_t, const FrameData&, DirectorPlayer*, void*) override { ++processed; }
        int prepared = 0;
        int processed = 0;
        // Stays at -1 until the first prepare, which keeps a playable that was never prepared
        // apart from one prepared with update 0.
        int32_t lastUpdateID = -1;
    };

    // Runs an action when it processes its frame: scripts stop, start and destroy players there.
    class ActingPlayable : public CountingPlayable
    {
    public:
        void ProcessFrame(int32_t outputIndex, const FrameData& data, DirectorPlayer* player, void* reserved) override
        {
            // The base call comes first, so the frame that runs the action is counted as processed
            // too.
            CountingPlayable::ProcessFrame(outputIndex, data, player, reserved);
            if (action)
            {
                // The action is moved into a local before it is called. It therefore runs once
                // only, and the function object being executed stays alive even if the call
                // assigns a new action.
                std::function<void()> once;
                once.swap(action);
                once();
            }
        }
        std::function<void()> action;
    };

    // Asks for a phase-2 callback of its own, so that registering it adds an entry to the table.
    int s_OwnCallbackRecords = 0;
    // Adds the number of records handed over, not the number of calls: one call with three records
    // counts as 3.
    void CountOwnRecords(PhaseRecordArray& records)
    {
        s_OwnCallbackRecords += int(records.size());
    }
    class OwnCallbackPlayer : public TestDirectorPlayer
    {
    public:
        void GetFrameCallbacks(std::vector<DirectorFrameCallbackRequest>& requests) override
        {
            // The base requests are kept, so this player is still processed like the others, with
            // one more callback on top.
            TestDirectorPlayer::GetFrameCallbacks(requests);
            requests.push_back(DirectorFrameCallbackRequest{ &CountOwnRecords, 2 });
        }
    };

    // Shared by the visitor and the tests; each hash run clears it first, so it holds the visits
    // of the latest walk only, in visiting order.
    std::vector<Playable*> s_Visited;
    void RecordVisit(FrameData&, Playable* playable, Playable*, void*, int32_t, void*)
    {
        s_Visited.push_back(playable);
    }

    // Walks the graph from the root and returns its topology hash, leaving the visited playables
    // in the shared list. Read that list before the next call, which overwrites it.
    uint64_t HashOf(Playable& root, bool visitPlaying = false)
    {
        FrameData frame;
        PlayableTraversal traversal;
        traversal.visitor = &RecordVisit;
        traversal.visitPlayingInputs = visitPlaying ? 1 : 0;
        s_Visited.clear();
        TraversePlayables(traversal, frame, &root, nullptr, 0, nullptr);
        return traversal.topologyHash;
    }

    TEST(PlayableGraph, TheFourthInputMovesTheNodeToTheNextSizeClassKeepingEveryPort)
    {
        Playable root;
        Playable inputs[4];
        // Passing -1 as the port adds a new one. Three inputs still fit size class 0; the fourth
        // moves the node to class 1, which has room for 8.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(root.SetInputConnection(&inputs[i], -1));
        EXPECT_EQ(root.GetNode()->sizeClass, 0);
        ASSERT_TRUE(root.SetInputConnection(&inputs[3], -1));
        EXPECT_EQ(root.GetNode()->sizeClass, 1);
        EXPECT_EQ(root.GetNode()->inputCapacity, 8u);
        ASSERT_EQ(root.GetInputCount(), 4);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(root.GetInput(i), &inputs[i]);
            EXPECT_EQ(root.GetInputWeight(i), 1.0f);
        }
        // The root's output port has to survive the move to the larger node as well as its inputs.
        EXPECT_EQ(root.GetOutputCount(), 1);
    }

    TEST(PlayableGraph, ConnectingATakenOutputFailsAndLeavesBothSidesUnchanged)
    {
        Playable source, first, second;
        ASSERT_TRUE(Playable::Connect(&source, &first, -1, -1));
        // The capture starts after the connection that succeeds, so the count covers the refused
        // one alone.
        DirectorLogCapture log;
        EXPECT_FALSE(Playable::Connect(&source, &second, -1, -1));
        EXPECT_EQ(log.Count(kOutputTaken), 1);
        EXPECT_EQ(second.GetInputCount(), 0);
        EXPECT_EQ(source.GetOutput(0), &first);

        // The player marker counts as free and is replaced.
        Playable root, target;
        ASSERT_TRUE(Playable::Connect(&root, PlayerOutputMarker(), -1, -1));
        EXPECT_EQ(root.GetOutput(0), PlayerOutputMarker());
        EXPECT_TRUE(Playable::Connect(&root, &target, -1, -1));
        EXPECT_EQ(root.GetOutput(0), &target);
        EXPECT_EQ(target.GetInput(0), &root);
    }

    TEST(PlayableGraph, AConnectionThatWouldCloseACycleIsRefused)
    {
        // Here b feeds a and c feeds b, so letting a feed c would close the loop a, c, b, a.
        // Connecting a to itself is the shortest such loop and logs the same message, which makes
        // the count 2.
        Playable a, b, c;
        ASSERT_TRUE(Playable::Connect(&b, &a, -1, -1));
        ASSERT_TRUE(Playable::Connect(&c, &b, -1, -1));
        DirectorLogCapture log;
        EXPECT_FALSE(Playable::Connect(&a, &c, -1, -1));
        EXPECT_FALSE(a.SetInputConnection(&a, -1));
        EXPECT_EQ(log.Count("Cannot connect a playable to one of its own inputs: the graph would have a cycle"), 2);
        EXPECT_EQ(c.GetInputCount(), 0);
        // A refusal must come before either side is written: a gains no output and keeps b as its
        // single input.
        EXPECT_EQ(a.GetOutput(0), nullptr);
        EXPECT_EQ(a.GetInputCount(), 1);
    }

    TEST(PlayableGraph, BadIndicesAreRefusedOrLogged)
    {
        Playable root, a, b;
        ASSERT_TRUE(Playable::Connect(&a, &root, -1, -1));
        ASSERT_TRUE(Playable::Connect(&b, &root, -1, -1));
        DirectorLogCapture log;
        Playable::DisconnectInput(&root, 5);
        Playable::DisconnectInput(&root, -1);
        // The null playable must be turned away before its node is looked at; the two counts below
        // concern the root only.
        Playable::DisconnectInput(nullptr, 0);
        EXPECT_EQ(log.Count("Attempt to disconnect invalid input (5)"), 1);
        EXPECT_EQ(log.Count("Attempt to disconnect invalid input (-1)"), 1);
        EXPECT_EQ(root.GetInputCount(), 2);

        // The root has ports 0 and 1, so 2 is one past the end, and -2 must not be taken for the
        // -1 that asks for a new port.
        EXPECT_FALSE(root.SetInputConnection(&a, 2));
        EXPECT_FALSE(root.SetInputConnection(&a, -2));
        EXPECT_FALSE(a.SetOutputConnection(&b, 1));
        EXPECT_EQ(log.Count("attempting to explicitely set an output connection to a non-existing port"), 1);

        // A port that does not exist reports -1, which cannot be mistaken for a stored weight
        // because negative weights are refused.
        EXPECT_EQ(root.GetInputWeight(2), -1.0f);
        root.SetInputWeight(0, 0.25f);
        // Both the negative weight and the write to missing port 2 are ignored, so port 0 still
        // holds 0.25 afterwards.
        root.SetInputWeight(0, -0.5f);
        root.SetInputWeight(2, 0.75f);
        EXPECT_EQ(root.GetInputWeight(0), 0.25f);

        // Disconnecting clears both sides and keeps the weight.
        Playable::DisconnectInput(&root, 0);
        EXPECT_EQ(root.GetInput(0), nullptr);
        EXPECT_EQ(a.GetOutput(0), nullptr);
        EXPECT_EQ(root.GetInputWeight(0), 0.25f);
    }

    TEST(PlayableGraph, TheWalkSkipsUnweightedInputsUnlessTheyArePlaying)
    {
        Playable root, quiet, half, leaf;
        ASSERT_TRUE(Playable::Connect(&quiet, &root, -1, -1));
        ASSERT_TRUE(Playable::Connect(&half, &root, -1, -1));
        ASSERT_TRUE(Playable::Connect(&leaf, &quiet, -1, -1));
        // The leaf hangs below the quiet input with weight 1, but the product along its path is 1
        // * 0 = 0, so the visitor never gets it.
        root.SetInputWeight(0, 0.0f);
        root.SetInputWeight(1, 0.5f);

        const uint64_t plain = HashOf(root);
        EXPECT_EQ(s_Visited, (std::vector<Playable*>{ &root, &half }));
        // Walked for playing, so its own input enters the hash; but its weight product is 0.
        const uint64_t playing = HashOf(root, true);
        EXPECT_EQ(s_Visited, (std::vector<Playable*>{ &root, &half }));
        // Terms are combined with XOR, so those common to both hashes cancel and exactly the term
        // of the leaf remains.
        EXPECT_EQ(playing, plain ^ PlayableTopologyTerm(&leaf, 1));

        // Once paused, the unweighted input is no longer entered, so the leaf's term drops out and
        // the hash is the plain one again.
        quiet.SetPlayState(Playable::kPlayStatePaused);
        EXPECT_EQ(HashOf(root, true), plain);
        EXPECT_EQ(leaf.GetPlayState(), Playable::kPlayStatePaused);
    }

    TEST(PlayableGraph, TheTopologyHashTellsPortsAndWholeAddressesApart)
    {
        Playable rootA, rootB, x, y;
        // Both roots have the same two inputs in swapped ports. XOR ignores order, so the hashes
        // can differ only if the port is part of each term. The inputs are set from the root's
        // side because Connect would refuse to give an output to a second root.
        ASSERT_TRUE(rootA.SetInputConnection(&x, -1));
        ASSERT_TRUE(rootA.SetInputConnection(&y, -1));
        ASSERT_TRUE(rootB.SetInputConnection(&y, -1));
        ASSERT_TRUE(rootB.SetInputConnection(&x, -1));
        EXPECT_NE(HashOf(rootA), HashOf(rootB));

        // Shifting by 40 needs a 64-bit address. Both values share the low half 0x12345678, so a
        // term built from 32 bits alone would come out the same for them. They point at no real
        // playable and must only be used as numbers.
        if (sizeof(void*) == 8)
        {
            // Two addresses that differ only above bit 31 contribute differently.
            const uintptr_t low = 0x12345678u;
            const uintptr_t high = low | (uintptr_t(1) << 40);
            EXPECT_NE(PlayableTopologyTerm(reinterpret_cast<Playable*>(low), 1), PlayableTopologyTerm(reinterpret_cast<Playable*>(high), 1));
        }
    }

    TEST(PlayableNodePool, AClassThatRanDryDoublesAtTheNextFrame)
    {
        PlayableNodePool pool;
        // The pool starts empty, so each of these calls has to create a node and the pool is
        // marked as grown. PreGrow then doubles the class from 2 to 4 and clears the mark, while
        // class 1, which nobody asked for, stays at 0.
        PlayableNode* a = pool.Acquire(2);
        PlayableNode* b = pool.Acquire(2);
        EXPECT_EQ(pool.GetCreatedCount(2), 2);
        EXPECT_EQ(pool.GetInUseCount(2), 2);
        EXPECT_TRUE(pool.HasGrown());
        pool.PreGrow();
        EXPECT_FALSE(pool.HasGrown());
        EXPECT_EQ(pool.GetCreatedCount(2), 4);
        EXPECT_EQ(pool.GetCreatedCount(1), 0);
        pool.Release(a);
        EXPECT_EQ(pool.GetInUseCount(2), 1);
        // The node returned last is handed out first, even though the growth left other free nodes
        // in the class.
        EXPECT_EQ(pool.Acquire(2), a);
        pool.Release(a);
        pool.Release(b);

        // The largest class doubles the node itself.
        PlayableNode* big = pool.Acquire(PlayableNodePool::kLargestSizeClass);
        // With no larger class to move to, the node keeps its address and its capacity goes from
        // 64 to 128, so pointers to the node itself stay valid.
        EXPECT_EQ(pool.Grow(big), big);
        EXPECT_EQ(big->inputCapacity, 128u);
        pool.Release(big);
    }

    // Worker threads take and return nodes at once: a node is never held twice, none is lost, and the
    // counters add up.
    void TakeAndReturnNodes(void* userData, uint32_t item)
    {
        PlayableNodePool& pool = *static_cast<PlayableNodePool*>(userData);
        for (uint32_t round = 0; round < 200; ++round)
        {
            // Each item cycles through classes 0 to 2 from its own start: item 5 takes class 2,
            // then 0, then 1. Neighbouring items thus compete for the same free lists.
            PlayableNode* node = pool.Acquire(int32_t((item + round) % 3));
            // Whoever else held this node now would overwrite the mark; growing carries it over.
            node->inputs[0] = PlayableInputPort{ float(item), nullptr };
            // The count has to cover the marked port for a growth to see it as in use and carry it
            // over.
            node->inputCount = 1;
            // Rounds 0, 16 and so on up to 192 grow the node, 13 times per item. A class 2 node
            // grows into class 3, which is why the test finds that class filled though no item
            // asks for it. The node must be reassigned, since growing can return another one.
            if (round % 16 == 0)
                node = pool.Grow(node);
            EXPECT_EQ(node->inputs[0].weight, float(item));
            pool.Release(node);
        }
    }

    TEST(PlayableNodePool, NodesTakenAndReturnedOnWorkerThreadsAreNeverSharedOrLost)
    {
        CreateJobScheduler(3);
        PlayableNodePool pool;
        JobFence fence;
        ScheduleJobParallelFor(fence, &TakeAndReturnNodes, &pool, 64, nullptr);
        // The fence must be waited for before the scheduler goes away and before the counters are
        // read; until then workers may still hold nodes.
        SyncFence(fence);
        DestroyJobScheduler();
        // Refills the classes that ran dry and clears the growth mark, so that any growth seen at
        // the end comes from the loop below.
        pool.PreGrow();
        for (int32_t sizeClass = 0; sizeClass < PlayableNodePool::kSizeClassCount; ++sizeClass)
        {
            EXPECT_EQ(pool.GetInUseCount(sizeClass), 0);
            const int32_t created = pool.GetCreatedCount(sizeClass);
            std::set<PlayableNode*> distinct;
            std::vector<PlayableNode*> taken;
            // Takes out as many nodes as were ever created. A node listed twice would make the set
            // smaller than the count, and a lost one would force the pool to create another and
            // raise the count.
            for (int32_t i = 0; i < created; ++i)
            {
                taken.push_back(pool.Acquire(sizeClass));
                distinct.insert(taken.back());
            }
            EXPECT_EQ(int32_t(distinct.size()), created) << "size class " << sizeClass;
            EXPECT_EQ(pool.GetCreatedCount(sizeClass), created) << "every node made came back to its free list";
            for (PlayableNode* node : taken)
                pool.Release(node);
        }
        EXPECT_FALSE(pool.HasGrown());
        EXPECT_GE(pool.GetCreatedCount(3), 1) << "the first three classes grew into the fourth";
    }

    // Players driven through the phases; the job system runs with two workers.
    class DirectorTest : public testing::Test
    {
    protected:
        void SetUp() override { CreateJobScheduler(2); }
        void TearDown() override
        {
            // The manager is shared by all tests, so a last run lets it drop the data of stopped
            // or destroyed players before the next test. It comes before the scheduler is
            // destroyed because the phase work can use jobs.
            GetDirectorManager().RunPhase(2);
            DestroyJobScheduler();
        }
        DirectorManager& manager = GetDirectorManager();
    };

    TEST_F(DirectorTest, APlayedGraphIsPreparedAndProcessedInPhaseTwoAndToldOfTopologyChangesOnce)
    {
        CountingPlayable root, input;
        TestDirectorPlayer player;
        player.Play(&root, nullptr);
        // Play prepares the root once by itself, before any frame has advanced, and puts the
        // player marker on its free output.
        EXPECT_EQ(root.prepared, 1);
        EXPECT_EQ(root.GetOutput(0), PlayerOutputMarker());
        ASSERT_EQ(manager.GetParallelList(2).size(), 1u);

        for (int frame = 1; frame <= 3; ++frame)
        {
            manager.AdvanceFrameTimes();
            manager.RunPhase(2);
            EXPECT_EQ(root.lastUpdateID, frame);
            EXPECT_EQ(root.processed, frame);
        }
        // The graph as it was when played is the baseline, so three frames without a new
        // connection report nothing.
        EXPECT_EQ(player.m_TopologyChanges, 0);

        ASSERT_TRUE(Playable::Connect(&input, &root, -1, -1));
        manager.AdvanceFrameTimes();
        manager.RunPhase(2);
        EXPECT_EQ(player.m_TopologyChanges, 1);
        EXPECT_EQ(player.m_FlagsSeen & FrameData::kTopologyChanged, FrameData::kTopologyChanged);
        EXPECT_EQ(input.processed, 1);
        manager.AdvanceFrameTimes();
        // Advancing the time clears the flags, so the topology flag lasts for a single frame and
        // the count stays at 1 on the next run.
        EXPECT_EQ(player.GetPlayerData()->m_FrameData.m_Flags, 0u);
        manager.RunPhase(2);
        EXPECT_EQ(player.m_TopologyChanges, 1);
        player.Stop();
    }

    TEST_F(DirectorTest, APhaseZeroPlayerAdvancesOncePerFixedStepOnly)
    {
        Playable root;
        TestDirectorPlayer player(0);
        player.Play(&root, nullptr);
        ASSERT_EQ(manager.GetFixedTimePlayers().size(), 1u);
        // The ordinary advance must leave a phase 0 player at update 0; only the two fixed steps
        // move it, to 2.
        manager.AdvanceFrameTimes();
        EXPECT_EQ(player.GetPlayerData()->m_FrameData.m_UpdateID, 0);
        manager.AdvanceFixedFrameTimes();
        manager.AdvanceFixedFrameTimes();
        EXPECT_EQ(player.GetPlayerData()->m_FrameData.m_UpdateID, 2);
        player.Stop();
    }

    TEST_F(DirectorTest, ANullRootLeavesRegisteredEmptyDataAndADestroyedPlayerIsForgotten)
    {
        DirectorLogCapture log;
        auto player = std::make_unique<TestDirectorPlayer>();
        player->Play(nullptr, nullptr);
        EXPECT_EQ(log.Count("The playable you are trying to bind is null."), 1);
        ASSERT_NE(player->GetPlayerData(), nullptr);
        // With a null root the player still gets data and is registered for time, but it has no
        // graph, so nothing enters the list of phase 2.
        EXPECT_EQ(manager.GetFrameTimePlayers().size(), 1u);
        EXPECT_TRUE(manager.GetParallelList(2).empty());

        // Destroyed between two phases: the data is unregistered at once and freed by the next run.
        Playable root;
        auto other = std::make_unique<TestDirectorPlayer>();
        other->Play(&root, nullptr);
        manager.RunPhase(2);
        // Cleanup must run before the object is destroyed: it takes the player out of the
        // manager's lists, which leaves only the empty data of the first player registered.
        other->CleanupBeforeDestroy();
        other.reset();
        EXPECT_EQ(manager.GetFrameTimePlayers().size(), 1u);
        EXPECT_TRUE(manager.GetParallelList(2).empty());
        // The empty data holds no player, so it leaves at the start of the next run.
        player->CleanupBeforeDestroy();
        player.reset();
        manager.RunPhase(2);
        EXPECT_TRUE(manager.GetFrameTimePlayers().empty());
        // The callback entry may remain in the table once its records are gone, so both outcomes
        // are accepted. The empty test comes first so that element 0 is read only if it exists.
        EXPECT_TRUE(manager.GetCallbackTable(2).empty() || manager.GetCallbackTable(2)[0].records.empty());
    }

    TEST_F(DirectorTest, PlayingARootThatFeedsAnotherPlayableLogsAndPlaysIt)
    {
        CountingPlayable root;
        Playable mixer;
        // The mixer already holds the root's output, so Play cannot place its marker there. It
        // logs that, leaves the connection alone and still runs the root.
        ASSERT_TRUE(Playable::Connect(&root, &mixer, -1, -1));
        TestDirectorPlayer player;
        DirectorLogCapture log;
        player.Play(&root, nullptr);
        EXPECT_EQ(log.Count(kOutputTaken), 1);
        EXPECT_EQ(root.GetOutput(0), &mixer);
        manager.AdvanceFrameTimes();
        manager.RunPhase(2);
        EXPECT_EQ(root.processed, 1);
        player.Stop();
    }

    // Players stopped, destroyed or started by a playable's frame, in the middle of a phase run:
    // the other players of the run are all processed, the destroyed one no more, and the new one
    // joins from the next run.
    TEST_F(DirectorTest, PlayersChangedInTheMiddleOfAPhaseRunTakeEffectAfterIt)
    {
        ActingPlayable first, second, third, late;
        auto doomed = std::make_unique<TestDirectorPlayer>();
        TestDirectorPlayer keeper, last;
        OwnCallbackPlayer newcomer;
        doomed->Play(&first, nullptr);
        keeper.Play(&second, nullptr);
        last.Play(&third, nullptr);
        manager.AdvanceFrameTimes();
        manager.RunPhase(2);
        ASSERT_EQ(third.processed, 1);

        // The second graph's frame destroys the first player (already processed in this run) and
        // starts a player whose callback is new to the phase's table.
        second.action = [&] {
            // This runs while the manager is going through the players of the phase, so removal
            // and registration must not disturb the entries still to be processed.
            doomed->CleanupBeforeDestroy();
            doomed.reset();
            newcomer.Play(&late, nullptr);
        };
        // The counter is file-wide and keeps its value between tests, so it is cleared before the
        // run that is measured.
        s_OwnCallbackRecords = 0;
        manager.AdvanceFrameTimes();
        manager.RunPhase(2);
        // One run before and this one make 2: the first graph was processed before its player was
        // destroyed.
        EXPECT_EQ(first.processed, 2);
        EXPECT_EQ(third.processed, 2) << "a removal during the run skipped the last player";
        EXPECT_EQ(late.processed, 0);
        EXPECT_EQ(s_OwnCallbackRecords, 0);
        // The keeper, the last player and the newcomer are listed; the newcomer is registered
        // already, though its first frame is still to come.
        EXPECT_EQ(manager.GetParallelList(2).size(), 3u);

        manager.AdvanceFrameTimes();
        manager.RunPhase(2);
        EXPECT_EQ(first.processed, 2);
        EXPECT_EQ(second.processed, 3);
        EXPECT_EQ(third.processed, 3);
        EXPECT_EQ(late.processed, 1);
        // The newcomer is the only player that asked for this callback, so its first full run
        // hands over one record.
        EXPECT_EQ(s_OwnCallbackRecords, 1);

        // A player stopped during the run is not processed for the rest of it: whichever of the two
        // graphs comes first stops the other player.
        second.action = [&] { last.Stop(); };
        third.action = [&] { keeper.Stop(); };
        manager.AdvanceFrameTimes();
        manager.RunPhase(2);
        // Both graphs stood at 3. Whichever runs first stops the other, so only one gains a frame:
        // 3 + 3 + 1 = 7, where 8 would mean that a stopped player was still processed.
        EXPECT_EQ(second.processed + third.processed, 7);
        // One of these two was already stopped by the actions above, so Stop has to accept a
        // second call.
        keeper.Stop();
        last.Stop();
        newcomer.Stop();
    }

    TEST(DirectorPlayerTransfer, TheTypeTreeHoldsTheBehaviourPartUnderItsOwnName)
    {
        TestDirectorPlayer player;
        TypeTree tree;
        GenerateTypeTree(player, tree, 0);
        std::vector<std::string> topLevel;
        for (size_t i = 0; i < tree.Nodes().size(); ++i)
        {
            TypeTreeIterator node(&tree, i);
            // Depth 0 is the root and depth 1 its direct fields; the parts inside the object
            // pointer lie deeper and are left out. The root carries the type name DirectorPlayer,
            // not that of the test class.
            if (node.GetNode().m_Depth <= 1)
                topLevel.push_back(std::string(node.Name()) + " " + node.Type());
        }
        EXPECT_EQ(topLevel, (std::vector<std::string>{ "Base DirectorPlayer", "m_GameObject PPtr<GameObject>", "m_Enabled UInt8" }));
        EXPECT_EQ(player.GetEnabled(), true);
    }

    // A few players advance on the calling thread, more on the workers: whichever way, every one
    // of them advances once a frame, with the delta of its own update mode.
    TEST_F(DirectorTest, EveryPlayerOfAFewOrOfManyAdvancesOnceAFrame)
    {
        for (int count : { 2, 3, 16, 17, 40 })
        {
            SCOPED_TRACE(count);
            // Players keep plain pointers to their roots. Holding each root by unique_ptr keeps
            // its address fixed while the vector grows, and declaring the roots first makes them
            // outlive the players.
            std::vector<std::unique_ptr<CountingPlayable>> roots;
            std::vector<std::unique_ptr<TestDirectorPlayer>> players;
            for (int i = 0; i < count; ++i)
            {
                roots.push_back(std::make_unique<CountingPlayable>());
                players.push_back(std::make_unique<TestDirectorPlayer>());
                players.back()->Play(roots.back().get(), nullptr);
            }
            ASSERT_EQ(manager.GetParallelList(2).size(), size_t(count));
            for (int frame = 1; frame <= 3; ++frame)
            {
                manager.AdvanceFrameTimes();
                // Checked before the phase runs, so a player that was skipped or advanced twice by
                // the time step is caught at that step.
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(players[i]->GetPlayerData()->m_FrameData.m_UpdateID, frame) << "player " << i;
                manager.RunPhase(2);
            }
            for (int i = 0; i < count; ++i)
            {
                EXPECT_EQ(roots[i]->lastUpdateID, 3) << "player " << i;
                players[i]->Stop();
            }
            // Clears out the stopped players, so the next count starts from an empty list and the
            // size check above holds.
            manager.RunPhase(2);
        }
    }

    TEST_F(DirectorTest, ManyPlayersAdvanceAndAreCheckedOnWorkerThreads)
    {
        const int kPlayers = 64;
        std::vector<std::unique_ptr<CountingPlayable>> roots;
        std::vector<std::unique_ptr<TestDirectorPlayer>> players;
        for (int i = 0; i < kPlayers; ++i)
        {
            roots.push_back(std::make_unique<CountingPlayable>());
            players.push_back(std::make_unique<TestDirectorPlayer>());
            players.back()->Play(roots.back().get(), nullptr);
        }
        for (int frame = 0; frame < 3; ++frame)
        {
            manager.AdvanceFrameTimes();
            manager.RunPhase(2);
        }
        for (int i = 0; i < kPlayers; ++i)
        {
            // One prepare comes from Play and three from the frames, which makes 4, while the
            // update number counts the frames alone and ends at 3.
            EXPECT_EQ(roots[i]->prepared, 4);
            EXPECT_EQ(roots[i]->lastUpdateID, 3);
            players[i]->Stop();
        }
    }
}
