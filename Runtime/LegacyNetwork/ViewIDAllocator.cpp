// View-ID batch bookkeeping.
#include "Runtime/LegacyNetwork/ViewIDAllocator.h"

#include <algorithm>

#include "Runtime/LegacyNetwork/NetworkViewID.h"

namespace
{
    constexpr int32_t kInitialBatchSize = 50;
    constexpr int32_t kInitialMinimumAvailable = 100;
}

ViewIDAllocator::ViewIDAllocator()
    : m_BatchSize(kInitialBatchSize)
    , m_MinimumAvailable(kInitialMinimumAvailable)
    , m_RequestedBatches(0)
    , m_OwnPlayerIndex(-1)
    , m_ServerPlayerIndex(0)
{
}

void ViewIDAllocator::Reset(int32_t batchSize, int32_t minimumAvailable, int32_t serverPlayerIndex, int32_t ownPlayerIndex)
{
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayerIndex = serverPlayerIndex;
    m_OwnPlayerIndex = ownPlayerIndex;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_RequestedBatches = 0;
}

void ViewIDAllocator::AddBatch(uint32_t batchIndex)
{
    m_OwnBatches.push_back(batchIndex);
    m_FreeRanges.emplace_back(batchIndex * uint32_t(m_BatchSize), uint32_t(m_BatchSize));
}

uint32_t ViewIDAllocator::AppendBatchOwner(int32_t playerIndex)
{
    m_BatchOwners.push_back(playerIndex);
    return uint32_t(m_BatchOwners.size() - 1);
}

int32_t ViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.m_IsSceneID)
        return m_ServerPlayerIndex;
    // Batch sizes come from the server's reply, which is refused when the size is not positive;
    // this stays safe for an allocator that was never reset.
    if (m_BatchSize <= 0)
        return -1;
    const uint32_t batch = id.m_ID / uint32_t(m_BatchSize);
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    if (std::find(m_OwnBatches.begin(), m_OwnBatches.end(), batch) != m_OwnBatches.end())
        return m_OwnPlayerIndex;
    return m_ServerPlayerIndex;
}

bool ViewIDAllocator::IsOwnedByThisPeer(const NetworkViewID& id) const
{
    return FindOwner(id) == m_OwnPlayerIndex;
}
