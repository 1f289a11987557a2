// The view-ID batches: which player owns which batch of allocated IDs (server), which batches this
// peer owns and the IDs of them not yet handed out (client).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct NetworkViewID;

class ViewIDAllocator
{
public:
    ViewIDAllocator();

    void Reset(int32_t batchSize, int32_t minimumAvailable, int32_t serverPlayerIndex, int32_t ownPlayerIndex);
    void AddBatch(uint32_t batchIndex);
    // Records the owner of the next batch; answers that batch's index.
    uint32_t AppendBatchOwner(int32_t playerIndex);
    // The player index that owns the ID; -1 on a server for a batch beyond the owner table.
    int32_t FindOwner(const NetworkViewID& id) const;
    bool IsOwnedByThisPeer(const NetworkViewID& id) const;
    // Batch requests sent and not yet answered.
    int32_t GetRequestedBatches() const { return m_RequestedBatches; }
    void RequestedBatch() { ++m_RequestedBatches; }
    // An answer arrived: one request fewer is open.
    void ReceivedRequestedBatch()
    {
        if (m_RequestedBatches > 0)
            --m_RequestedBatches;
    }

    int32_t GetBatchSize() const { return m_BatchSize; }
    int32_t GetMinimumAvailable() const { return m_MinimumAvailable; }
    int32_t GetOwnPlayerIndex() const { return m_OwnPlayerIndex; }
    int32_t GetServerPlayerIndex() const { return m_ServerPlayerIndex; }
    const std::vector<int32_t>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<uint32_t>& GetOwnBatches() const { return m_OwnBatches; }
    const std::vector<std::pair<uint32_t, uint32_t>>& GetFreeRanges() const { return m_FreeRanges; }

private:
    std::vector<int32_t> m_BatchOwners;
    std::vector<uint32_t> m_OwnBatches;
    // (first ID, count) of own IDs not yet handed out.
    std::vector<std::pair<uint32_t, uint32_t>> m_FreeRanges;
    int32_t m_BatchSize;
    int32_t m_MinimumAvailable;
    int32_t m_RequestedBatches;
    int32_t m_OwnPlayerIndex;
    int32_t m_ServerPlayerIndex;
};
