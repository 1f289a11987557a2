// The pool of playable graph nodes: five size classes (4, 8, 16, 32 and 64 ports), each with a
// lock-free free list, counters changed atomically, and growth ahead of demand. Nodes may be taken
// and returned from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Director/DirectorIndexStack.h"

class Playable;

struct PlayableInputPort
{
    float weight;
    // Null when the port is empty.
    Playable* source;
};

struct PlayableOutputPort
{
    // Always 0.
    uint32_t reserved;
    // Null when free, or the player marker.
    Playable* target;
};

struct PlayableNode
{
    PlayableInputPort* inputs = nullptr;
    uint32_t inputCount = 0;
    uint32_t inputCapacity = 0;
    PlayableOutputPort* outputs = nullptr;
    uint32_t outputCount = 0;
    uint32_t outputCapacity = 0;
    // 0 to 4: both capacities are 4 << sizeClass (doubled past that in class 4).
    int32_t sizeClass = 0;

    // The pool's link words: the free-list successor and the node's own index.
    std::atomic<uint32_t> next{ 0 };
    uint32_t index = 0;

    ~PlayableNode();
};

class PlayableNodePool
{
public:
    enum
    {
        kSizeClassCount = 5,
        kLargestSizeClass = kSizeClassCount - 1,
    };

    PlayableNodePool();
    ~PlayableNodePool();
    PlayableNodePool(const PlayableNodePool&) = delete;
    PlayableNodePool& operator=(const PlayableNodePool&) = delete;

    // A node of that class with empty port arrays: popped from the free list, or made on demand
    // (which sets the grew flag).
    PlayableNode* Acquire(int32_t sizeClass);
    void Release(PlayableNode* node);
    // The next size class with the ports copied (the old node goes back), or, in the largest class,
    // the same node with both capacities doubled.
    PlayableNode* Grow(PlayableNode* node);
    // After a class ran dry: every class that has nodes and an empty free list gets
    // int(created count x fraction) new free nodes. Clears the grew flag. Main thread.
    void PreGrow();

    int32_t GetCreatedCount(int32_t sizeClass) const { return m_Created[sizeClass].load(std::memory_order_relaxed); }
    int32_t GetInUseCount(int32_t sizeClass) const { return m_InUse[sizeClass].load(std::memory_order_relaxed); }
    bool HasGrown() const { return m_Grew.load(std::memory_order_relaxed) != 0; }
    bool IsFreeListEmpty(int32_t sizeClass) const { return m_FreeLists[sizeClass]->IsEmpty(); }
    float GetPreGrowthFraction() const { return m_PreGrowthFraction; }
    void SetPreGrowthFraction(float fraction) { m_PreGrowthFraction = fraction; }

private:
    uint32_t CreateNode(int32_t sizeClass);

    float m_PreGrowthFraction;
    std::atomic<int32_t> m_Grew;
    std::atomic<int32_t> m_Created[kSizeClassCount];
    std::atomic<int32_t> m_InUse[kSizeClassCount];
    DirectorCellTable<PlayableNode> m_Nodes;
    DirectorIndexStack<PlayableNode>* m_FreeLists[kSizeClassCount];
};

// The pool of the process's director; exists from the director manager's creation to its end.
PlayableNodePool& GetPlayableNodePool();
