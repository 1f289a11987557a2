// The director's time advance as its parallel job beside a plain loop over the same frame data, and
// the per-frame topology check of a 64-node graph beside a plain walk that computes no hash.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Core/Jobs/Jobs.h"

namespace
{
    // Times two pieces of director work, each beside a hand-written baseline. The first pair
    // advances the frame times of 10 to 1000 players through the manager, then updates a plain
    // vector of FrameData; the second traverses a playable graph with an empty visitor, then
    // counts its nodes by recursion. The manager is shared by the whole process, so players have
    // to be stopped before they are destroyed.
    class BenchPlayer : public DirectorPlayer
    {
    public:
        BenchPlayer() : DirectorPlayer(kMemBaseObject) {}
    };

    struct Players
    {
        explicit Players(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                roots.push_back(std::make_unique<Playable>());
                players.push_back(std::make_unique<BenchPlayer>());
                players.back()->Play(roots.back().get(), nullptr);
            }
        }
        // Stops every player and runs one manager phase while the players and roots still exist;
        // the members are destroyed only after this body ends.
        ~Players()
        {
            for (auto& player : players)
                player->Stop();
            GetDirectorManager().RunPhase(2);
        }
        // Declared before players and so destroyed after them: a player never outlives the
        // playable it was given. The unique_ptr keeps each address fixed while the vector grows.
        std::vector<std::unique_ptr<Playable>> roots;
        std::vector<std::unique_ptr<BenchPlayer>> players;
    };

    void BM_AdvanceFrameTimes_Orvix(benchmark::State& state)
    {
        CreateJobScheduler();
        {
            // The inner braces end the players' lifetime, with the manager phase in their
            // destructor, before the job scheduler is destroyed.
            Players players(int(state.range(0)));
            for (auto _ : state)
                GetDirectorManager().AdvanceFrameTimes();
        }
        DestroyJobScheduler();
    }
    BENCHMARK(BM_AdvanceFrameTimes_Orvix)->Arg(10)->Arg(100)->Arg(1000);

    void BM_AdvanceFrameTimes_PlainLoop(benchmark::State& state)
    {
        std::vector<FrameData> frames(size_t(state.range(0)));
        for (auto _ : state)
        {
            for (FrameData& frame : frames)
            {
                frame.m_Flags = 0;
                frame.m_UpdateID += 1;
                // Must come before the addition, so that the two times end up one step apart: 1.0
                // becomes a last time of 1.0 and a time of 1.016.
                frame.m_LastTime = frame.m_Time;
                frame.m_Time += 0.016f;
            }
            benchmark::DoNotOptimize(frames.data());
        }
    }
    BENCHMARK(BM_AdvanceFrameTimes_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);

    // A root with 7 inputs of 8 leaves each plus itself: 64 nodes.
    struct Graph
    {
        // All nodes are allocated up front and the vector never grows, because Connect is given
        // pointers into it.
        Graph() : nodes(64)
        {
            for (int i = 1; i < 8; ++i)
            {
                Playable::Connect(&nodes[i], &nodes[0], -1, -1);
                for (int j = 0; j < 8; ++j)
                {
                    // Nodes 1 to 7 are the root's inputs and the leaves follow: i = 1, j = 0 gives
                    // 8, and i = 7, j = 7 gives 63.
                    const int leaf = 8 + (i - 1) * 8 + j;
                    if (leaf < 64)
                        Playable::Connect(&nodes[leaf], &nodes[i], -1, -1);
                }
            }
        }
        std::vector<Playable> nodes;
    };

    void NoVisit(FrameData&, Playable*, Playable*, void*, int32_t, void*) {}

    void BM_CheckTopology_Orvix(benchmark::State& state)
    {
        Graph graph;
        FrameData frame;
        for (auto _ : state)
        {
            // A fresh traversal for each pass, so no hash carries over from the one before.
            PlayableTraversal traversal;
            traversal.visitor = &NoVisit;
            traversal.visitPlayingInputs = 1;
            TraversePlayables(traversal, frame, &graph.nodes[0], nullptr, 0, nullptr);
            benchmark::DoNotOptimize(traversal.topologyHash);
        }
    }
    BENCHMARK(BM_CheckTopology_Orvix);

    // Counts the node itself plus all inputs that are connected with a weight above zero. A leaf
    // gives 1, a node with eight counted leaves 9, and a root with seven of those 64.
    int PlainWalk(const Playable* playable)
    {
        int count = 1;
        for (int32_t i = 0; i < playable->GetInputCount(); ++i)
        {
            const Playable* input = playable->GetInput(i);
            if (IsPlayableConnection(input) && playable->GetInputWeight(i) > 0.0f)
                count += PlainWalk(input);
        }
        return count;
    }

    void BM_CheckTopology_PlainWalk(benchmark::State& state)
    {
        Graph graph;
        for (auto _ : state)
            benchmark::DoNotOptimize(PlainWalk(&graph.nodes[0]));
    }
    BENCHMARK(BM_CheckTopology_PlainWalk);
}
