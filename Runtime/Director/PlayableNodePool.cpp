// The playable node pool.
#include "Runtime/Director/PlayableNodePool.h"

#include <cstring>

namespace
{
    uint32_t CapacityOf(int32_t sizeClass)
    {
        return 4u << sizeClass;
    }

    template<class Port>
    Port* AllocatePorts(uint32_t capacity)
    {
        return static_cast<Port*>(ORVIX_MALLOC(kMemDirector, sizeof(Port) * capacity));
    }
}

PlayableNode::~PlayableNode()
{
    if (inputs != nullptr)
        ORVIX_FREE(kMemDirector, inputs);
    if (outputs != nullptr)
        ORVIX_FREE(kMemDirector, outputs);
}

PlayableNodePool::PlayableNodePool()
    : m_PreGrowthFraction(1.0f)
    , m_Grew(0)
{
    for (int32_t i = 0; i < kSizeClassCount; ++i)
    {
        m_Created[i].store(0, std::memory_order_relaxed);
        m_InUse[i].store(0, std::memory_order_relaxed);
        m_FreeLists[i] = ORVIX_NEW(DirectorIndexStack<PlayableNode>, kMemDirector)(m_Nodes);
    }
}

PlayableNodePool::~PlayableNodePool()
{
    for (int32_t i = 0; i < kSizeClassCount; ++i)
        ORVIX_DELETE(m_FreeLists[i], kMemDirector);
    // Frees every node made, on a free list or not: the ports of nodes still in use go with them.
    m_Nodes.Destroy();
}

uint32_t PlayableNodePool::CreateNode(int32_t sizeClass)
{
    uint32_t index = m_Nodes.Allocate();
    PlayableNode& node = m_Nodes.Get(index);
    node.index = index;
    node.sizeClass = sizeClass;
    node.inputCapacity = CapacityOf(sizeClass);
    node.outputCapacity = CapacityOf(sizeClass);
    node.inputs = AllocatePorts<PlayableInputPort>(node.inputCapacity);
    node.outputs = AllocatePorts<PlayableOutputPort>(node.outputCapacity);
    m_Created[sizeClass].fetch_add(1, std::memory_order_acq_rel);
    return index;
}

PlayableNode* PlayableNodePool::Acquire(int32_t sizeClass)
{
    if (sizeClass < 0 || sizeClass > kLargestSizeClass)
    {
        ErrorString(Format("Playable node size class %d does not exist", sizeClass));
        sizeClass = sizeClass < 0 ? 0 : kLargestSizeClass;
    }
    uint32_t index = m_FreeLists[sizeClass]->Pop();
    if (index == DirectorCellTable<PlayableNode>::kNull)
    {
        index = CreateNode(sizeClass);
        int32_t grew = m_Grew.load(std::memory_order_relaxed);
        while (grew == 0 && !m_Grew.compare_exchange_weak(grew, 1, std::memory_order_acq_rel))
        {
        }
    }
    m_InUse[sizeClass].fetch_add(1, std::memory_order_acq_rel);
    PlayableNode* node = &m_Nodes.Get(index);
    node->inputCount = 0;
    node->outputCount = 0;
    return node;
}

void PlayableNodePool::Release(PlayableNode* node)
{
    if (node == nullptr)
        return;
    m_InUse[node->sizeClass].fetch_sub(1, std::memory_order_acq_rel);
    m_FreeLists[node->sizeClass]->Push(node->index);
}

PlayableNode* PlayableNodePool::Grow(PlayableNode* node)
{
    if (node->sizeClass < kLargestSizeClass)
    {
        PlayableNode* larger = Acquire(node->sizeClass + 1);
        std::memcpy(larger->inputs, node->inputs, sizeof(PlayableInputPort) * node->inputCount);
        std::memcpy(larger->outputs, node->outputs, sizeof(PlayableOutputPort) * node->outputCount);
        larger->inputCount = node->inputCount;
        larger->outputCount = node->outputCount;
        Release(node);
        return larger;
    }
    node->inputCapacity *= 2;
    node->outputCapacity *= 2;
    node->inputs = static_cast<PlayableInputPort*>(ORVIX_REALLOC(kMemDirector, node->inputs, sizeof(PlayableInputPort) * node->inputCapacity));
    node->outputs = static_cast<PlayableOutputPort*>(ORVIX_REALLOC(kMemDirector, node->outputs, sizeof(PlayableOutputPort) * node->outputCapacity));
    return node;
}

void PlayableNodePool::PreGrow()
{
    if (m_Grew.load(std::memory_order_acquire) == 0)
        return;
    for (int32_t sizeClass = 0; sizeClass < kSizeClassCount; ++sizeClass)
    {
        int32_t created = m_Created[sizeClass].load(std::memory_order_acquire);
        if (created < 1 || !m_FreeLists[sizeClass]->IsEmpty())
            continue;
        int32_t extra = int32_t(float(created) * m_PreGrowthFraction);
        for (int32_t i = 0; i < extra; ++i)
            m_FreeLists[sizeClass]->Push(CreateNode(sizeClass));
    }
    m_Grew.store(0, std::memory_order_release);
}
