// Depths from an overlap grid of 120-unit cells, the sort on (depth, material, texture, sequence),
// and the merge of sorted batch entries into draw commands and batches of at most 65535 vertices.
#pragma once

#include <cstdint>

#include "Runtime/UI/CanvasBatchBuild.h"

namespace UI
{
// Side of an overlap-grid cell in canvas units.
constexpr float kBatchGridCellSize = 120.0f;
// An entry that would cover more cells than this (or has bounds that are not finite) is ordered as
// non-flat entries are: one depth after another.
constexpr int64_t kMaxGridCellsPerEntry = 4096;
// 16-bit indices relative to a batch's first vertex reach this many vertices.
constexpr int32_t kMaxBatchVertices = 65535;

// The shader properties of a batch, interned on the main thread before the first build.
void InitializeCanvasBatchPropertyNames();

// Writes the sequences of the entries (given in sequence order) to order in drawing order. Also
// returns each entry's depth in depths when it is given (indexed by sequence), for tests.
void SortBatchEntryOrder(const BatchEntry* entries, int32_t count, int32_t* order, int32_t* depths = nullptr);

// The same, with the entries themselves written to out in drawing order.
void SortBatchEntries(const BatchEntry* entries, int32_t count, BatchEntry* out, int32_t* depths = nullptr);

// Commands and batches of the batch data from the entries taken in the sorted order; fills one
// record per entry. Entries that fit no batch release their mesh reference and are counted in
// skippedEntries (the first one's entry index in firstSkippedEntry). Returns how many records it
// wrote: one per entry, from the first record on, whose fields it sets whatever they held.
int32_t BuildDrawCommands(CanvasBatchData& batchData, const BatchEntry* entries, const int32_t* order, GeometryRecord* records,
    int32_t count, const float tint[4], int32_t& firstSkippedEntry);

// Whether e may share a batch with the placed entry p.
bool CanShareBatch(const BatchEntry& p, const BatchEntry& e);
} // namespace UI
