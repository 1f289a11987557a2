// Depth assignment over the overlap grid, the key sort and the merge into commands and batches.
#include "Runtime/UI/CanvasBatchSorting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Vertex/VertexData.h"

namespace UI
{
namespace
{
    // The texture dimension of "_MainTex".
    constexpr int32_t kTextureDimension2D = 2;
    // Clip rectangles this close count as one.
    constexpr float kClipRectTolerance = 1e-6f;

    FastPropertyName s_MainTex;
    FastPropertyName s_TextureSampleAdd;
    FastPropertyName s_UseClipRect;
    FastPropertyName s_ClipRect;

    struct SortKey
    {
        int32_t sequence;
        int32_t depth;
        int32_t material;
        uint32_t texture;
    };

    // A key's fields in its order as two unsigned words (the signed ones offset by 2^31, which keeps
    // their order): depth and material, then texture and sequence. Comparing the words compares
    // the fields one after another, with two branches instead of four.
    struct PackedKey
    {
        uint64_t high;
        uint64_t low;
    };

    uint64_t Biased(int32_t value)
    {
        return uint64_t(uint32_t(value) ^ 0x80000000u);
    }

    PackedKey Pack(const SortKey& key)
    {
        return PackedKey{(Biased(key.depth) << 32) | Biased(key.material), (uint64_t(key.texture) << 32) | Biased(key.sequence)};
    }

    int32_t SequenceOf(const PackedKey& key)
    {
        return int32_t(uint32_t(key.low) ^ 0x80000000u);
    }

    int32_t DepthOf(const PackedKey& key)
    {
        return int32_t(uint32_t(key.high >> 32) ^ 0x80000000u);
    }

    bool PackedLess(const PackedKey& a, const PackedKey& b)
    {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    }

    typedef std::vector<PackedKey, LabelAllocator<PackedKey, kMemTempJobAlloc>> KeyArray;

    // Below this many keys a comparison sort is as quick as the radix passes' counting.
    constexpr int32_t kMinRadixKeys = 64;
    // More varying bytes than this and the comparison sort is quicker.
    constexpr int32_t kMaxRadixPasses = 6;

    // The keys in ascending order; the result is the given array or the scratch array. The sequence
    // makes every key distinct, so the order is the same whichever sort finds it. Keys made in
    // rising sequence (as a build makes them) need only a stable sort by the fields before the
    // sequence: a radix sort over just the bytes of those fields that differ between keys.
    const PackedKey* SortKeys(PackedKey* keys, int32_t count, KeyArray& scratch)
    {
        struct Pass
        {
            bool high;
            uint32_t shift;
        };
        Pass passes[12];
        int32_t passCount = 0;
        bool rising = count >= kMinRadixKeys;
        uint64_t highBits = 0, textureBits = 0;
        for (int32_t i = 1; rising && i < count; ++i)
        {
            rising = SequenceOf(keys[i - 1]) < SequenceOf(keys[i]);
            highBits |= keys[i].high ^ keys[0].high;
            textureBits |= (keys[i].low ^ keys[0].low) >> 32;
        }
        if (rising)
        {
            // Least significant first: the texture's bytes, then the material's and the depth's.
            for (uint32_t b = 0; b < 4; ++b)
                if (((textureBits >> (8 * b)) & 0xFF) != 0)
                    passes[passCount++] = Pass{false, 32 + 8 * b};
            for (uint32_t b = 0; b < 8; ++b)
                if (((highBits >> (8 * b)) & 0xFF) != 0)
                    passes[passCount++] = Pass{true, 8 * b};
        }
        if (!rising || passCount > kMaxRadixPasses)
        {
            // Through a lambda the comparison is inlined rather than called through a pointer.
            std::sort(keys, keys + count, [](const PackedKey& a, const PackedKey& b) { return PackedLess(a, b); });
            return keys;
        }
        if (passCount == 0)
            return keys;
        scratch.resize(size_t(count));
        PackedKey* from = keys;
        PackedKey* to = scratch.data();
        for (int32_t p = 0; p < passCount; ++p)
        {
            const Pass pass = passes[p];
            auto digit = [pass](const PackedKey& key) { return uint32_t(((pass.high ? key.high : key.low) >> pass.shift) & 0xFF); };
            uint32_t starts[256] = {};
            for (int32_t i = 0; i < count; ++i)
                ++starts[digit(from[i])];
            uint32_t total = 0;
            for (uint32_t& start : starts)
            {
                const uint32_t n = start;
                start = total;
                total += n;
            }
            for (int32_t i = 0; i < count; ++i)
                to[starts[digit(from[i])]++] = from[i];
            std::swap(from, to);
        }
        return from;
    }

    // A placed entry's rectangle as the overlap test reads it, its depth and its sequence.
    struct PlacedItem
    {
        float minX, minY, maxX, maxY;
        int32_t sequence;
        int32_t depth;
    };

    typedef std::pair<int32_t, int32_t> Cell;

    // A cell's placed items in the order placed, four to a block with each field's four values side
    // by side, so one test checks four items. The lanes past the last item hold an empty rectangle
    // (minimum +inf, maximum -inf), which overlaps nothing.
    typedef float Lanes __attribute__((vector_size(16)));
    typedef int32_t LaneMask __attribute__((vector_size(16)));
    constexpr int kLanes = 4;

    struct ItemBlock
    {
        Lanes minX, minY, maxX, maxY;
        int32_t sequence[kLanes];
        int32_t depth[kLanes];
    };

    struct CellItems
    {
        std::vector<ItemBlock, LabelAllocator<ItemBlock, kMemTempAlloc>> blocks;
        uint32_t count = 0;

        void clear()
        {
            blocks.clear();
            count = 0;
        }

        void push_back(const PlacedItem& item)
        {
            const uint32_t lane = count % kLanes;
            if (lane == 0)
            {
                const float inf = std::numeric_limits<float>::infinity();
                ItemBlock empty;
                empty.minX = empty.minY = Lanes{inf, inf, inf, inf};
                empty.maxX = empty.maxY = Lanes{-inf, -inf, -inf, -inf};
                for (int i = 0; i < kLanes; ++i)
                    empty.sequence[i] = empty.depth[i] = 0;
                blocks.push_back(empty);
            }
            ItemBlock& block = blocks.back();
            block.minX[lane] = item.minX;
            block.minY[lane] = item.minY;
            block.maxX[lane] = item.maxX;
            block.maxY[lane] = item.maxY;
            block.sequence[lane] = item.sequence;
            block.depth[lane] = item.depth;
            ++count;
        }
    };

    struct CellRange
    {
        int32_t x0, x1, y0, y1;
    };

    // floor and ceil of a finite value; below 2^52 in magnitude by conversion, without a library call.
    double Floor(double v)
    {
        if (!(std::fabs(v) < 4503599627370496.0))
            return std::floor(v);
        const double t = double(int64_t(v));
        return t > v ? t - 1.0 : t;
    }

    double Ceil(double v)
    {
        if (!(std::fabs(v) < 4503599627370496.0))
            return std::ceil(v);
        const double t = double(int64_t(v));
        return t < v ? t + 1.0 : t;
    }

    // The cells an entry covers; false when its bounds cannot be placed in the grid (not finite, or
    // too many cells), and it is ordered as a non-flat entry instead.
    bool CoveredCells(const BatchEntry& e, CellRange& out)
    {
        const float minX = e.rectA.x, minY = e.rectA.y, maxX = -e.rectA.z, maxY = -e.rectA.w;
        if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
            return false;
        const double x0 = Floor(double(minX) / kBatchGridCellSize), x1 = Ceil(double(maxX) / kBatchGridCellSize) - 1.0;
        const double y0 = Floor(double(minY) / kBatchGridCellSize), y1 = Ceil(double(maxY) / kBatchGridCellSize) - 1.0;
        const double columns = std::max(0.0, x1 - x0 + 1.0), rows = std::max(0.0, y1 - y0 + 1.0);
        auto outside = [](double v) { return v < -2e9 || v > 2e9; };
        if (columns * rows > double(kMaxGridCellsPerEntry) || outside(x0) || outside(x1) || outside(y0) || outside(y1))
            return false;
        out = CellRange{int32_t(x0), int32_t(x1), int32_t(y0), int32_t(y1)};
        return true;
    }

    PlacedItem Placed(const BatchEntry& e, int32_t depth)
    {
        return PlacedItem{e.rectA.x, e.rectA.y, -e.rectA.z, -e.rectA.w, e.sequence, depth};
    }

    // The placed items by cell: each cell's list in the order its items were placed, found
    // through an open-addressed table of cell indices. Lists keep their room across resets.
    class OverlapGrid
    {
    public:
        explicit OverlapGrid(const BatchEntry* entries) : m_Entries(entries) {}

        int32_t Place(const BatchEntry& e, const CellRange& cells)
        {
            // Each covered cell is looked up once; lists are named by index, which stays while
            // other cells are added.
            m_Covered.clear();
            for (int32_t x = cells.x0; x <= cells.x1; ++x)
                for (int32_t y = cells.y0; y <= cells.y1; ++y)
                    m_Covered.push_back(ListFor(Cell(x, y)));
            PlacedItem item = Placed(e, 0);
            int32_t d = 0;
            for (uint32_t cell : m_Covered)
                d = std::max(d, CellDepth(m_Lists[cell], e, item));
            item.depth = d;
            for (uint32_t cell : m_Covered)
                m_Lists[cell].push_back(item);
            return d + m_BaseDepth;
        }

        void Reset(int32_t baseDepth)
        {
            std::fill(m_Slots.begin(), m_Slots.end(), 0u);
            m_UsedLists = 0;
            m_BaseDepth = baseDepth;
        }

    private:
        static size_t SlotOf(const Cell& cell, size_t mask)
        {
            const uint64_t key = (uint64_t(uint32_t(cell.first)) << 32) | uint32_t(cell.second);
            return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        }

        void Rehash(size_t slotCount)
        {
            m_Slots.assign(slotCount, 0u);
            const size_t mask = slotCount - 1;
            for (size_t i = 0; i < m_UsedLists; ++i)
            {
                size_t slot = SlotOf(m_Keys[i], mask);
                while (m_Slots[slot] != 0)
                    slot = (slot + 1) & mask;
                m_Slots[slot] = uint32_t(i + 1);
            }
        }

        uint32_t ListFor(const Cell& cell)
        {
            if (m_Slots.size() < 2 * (m_UsedLists + 1))
                Rehash(std::max<size_t>(64, 2 * m_Slots.size()));
            const size_t mask = m_Slots.size() - 1;
            size_t slot = SlotOf(cell, mask);
            while (m_Slots[slot] != 0)
            {
                const uint32_t index = m_Slots[slot] - 1;
                if (m_Keys[index] == cell)
                    return index;
                slot = (slot + 1) & mask;
            }
            const uint32_t index = uint32_t(m_UsedLists++);
            if (index == m_Lists.size())
            {
                m_Lists.emplace_back();
                m_Keys.push_back(cell);
            }
            else
            {
                m_Lists[index].clear();
                m_Keys[index] = cell;
            }
            m_Slots[slot] = index + 1;
            return index;
        }

        // The first placed of the deepest items the entry overlaps decides.
        int32_t CellDepth(const CellItems& items, const BatchEntry& e, const PlacedItem& placed) const
        {
            const Lanes minX = {placed.minX, placed.minX, placed.minX, placed.minX};
            const Lanes minY = {placed.minY, placed.minY, placed.minY, placed.minY};
            const Lanes maxX = {placed.maxX, placed.maxX, placed.maxX, placed.maxX};
            const Lanes maxY = {placed.maxY, placed.maxY, placed.maxY, placed.maxY};
            int32_t deepestSequence = -1;
            int32_t deepestDepth = 0;
            for (const ItemBlock& block : items.blocks)
            {
                const LaneMask overlaps = (maxX > block.minX) & (maxY > block.minY) & (minX < block.maxX) & (minY < block.maxY);
                if ((overlaps[0] | overlaps[1] | overlaps[2] | overlaps[3]) == 0)
                    continue;
                for (int lane = 0; lane < kLanes; ++lane)
                    if (overlaps[lane] != 0 && (deepestSequence < 0 || block.depth[lane] > deepestDepth))
                    {
                        deepestSequence = block.sequence[lane];
                        deepestDepth = block.depth[lane];
                    }
            }
            if (deepestSequence < 0)
                return 0;
            return deepestDepth + (CanShareBatch(m_Entries[deepestSequence], e) ? 0 : 1);
        }

        const BatchEntry* m_Entries;
        std::vector<CellItems, LabelAllocator<CellItems, kMemTempAlloc>> m_Lists;
        std::vector<Cell, LabelAllocator<Cell, kMemTempAlloc>> m_Keys;
        std::vector<uint32_t, LabelAllocator<uint32_t, kMemTempAlloc>> m_Slots;
        size_t m_UsedLists = 0;
        std::vector<uint32_t, LabelAllocator<uint32_t, kMemTempAlloc>> m_Covered;
        int32_t m_BaseDepth = 0;
    };

    bool SameClipRect(const Rectf& a, const Rectf& b)
    {
        return std::fabs(a.x - b.x) <= kClipRectTolerance && std::fabs(a.y - b.y) <= kClipRectTolerance
            && std::fabs(a.width - b.width) <= kClipRectTolerance && std::fabs(a.height - b.height) <= kClipRectTolerance;
    }

    // Same material, clipping, texture and (when clipping) clip rectangle.
    bool SameBatchState(const BatchEntry& a, const BatchEntry& b)
    {
        return a.material == b.material && a.clippingEnabled == b.clippingEnabled && a.textureID == b.textureID
            && a.textureFlag == b.textureFlag && (!a.clippingEnabled || SameClipRect(a.clipRect, b.clipRect));
    }

    bool Sequential(const BatchEntry& e, CellRange& cells)
    {
        return !e.flat || e.nestedCanvas || !CoveredCells(e, cells);
    }

    // The entries in the sorted order.
    struct SortedEntries
    {
        const BatchEntry* entries;
        const int32_t* order;
        const BatchEntry& operator[](int32_t i) const { return entries[order[i]]; }
    };

    struct BuildCursor
    {
        int32_t vertexCursor = 0;
        int32_t indexCursor = 0;
        int32_t record = 0;
        Vector3f boundsMin = kEmptyBoundsMin;
        Vector3f boundsMax = kEmptyBoundsMax;
        // The tint through the 32-bit colour, as the vertex colour goes: the same for every record.
        ColorRGBAf tint;
    };

    // The cursors are the canvas's 32-bit vertex and index offsets (an index range starts at twice its
    // index offset, in bytes). An entry that would carry them past what they can hold is dropped like
    // one too large for a batch: its counts can only come from a sub-mesh range that passes the end of
    // its mesh data, whose geometry is never written.
    constexpr int64_t kMaxCursorVertices = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMaxCursorIndices = std::numeric_limits<int32_t>::max() / 2;

    bool FitsNoBatch(const BatchEntry& e, const BuildCursor& cursor)
    {
        if (e.nestedCanvas)
            return false;
        return e.subMesh.vertexCount > uint32_t(kMaxBatchVertices)
            || int64_t(cursor.vertexCursor) + int64_t(e.subMesh.vertexCount) > kMaxCursorVertices
            || int64_t(cursor.indexCursor) + int64_t(e.subMesh.indexCount) > kMaxCursorIndices;
    }

    void SkipEntry(const BatchEntry& e, GeometryRecord* records, BuildCursor& cursor, CanvasBatchData& batchData, int32_t& firstSkipped)
    {
        if (e.meshData != nullptr)
            e.meshData->Release(kMemVertexData);
        records[cursor.record] = GeometryRecord();
        ++cursor.record;
        if (batchData.skippedEntries++ == 0)
            firstSkipped = e.entryIndex;
    }

    void FillGeometryRecord(const BatchEntry& e, int32_t batchFirstVertex, GeometryRecord* records, BuildCursor& cursor)
    {
        GeometryRecord& r = records[cursor.record++];
        r.meshData = e.meshData;
        r.firstVertex = e.subMesh.firstVertex;
        r.vertexCount = e.subMesh.vertexCount;
        r.firstIndexByte = e.subMesh.firstByte;
        r.indexCount = e.subMesh.indexCount;
        r.matrix = e.matrix;
        r.batchFirstVertex = batchFirstVertex;
        r.emit = 1;
        cursor.vertexCursor += int32_t(e.subMesh.vertexCount);
        cursor.indexCursor += int32_t(e.subMesh.indexCount);
        const ColorRGBAf& t = cursor.tint;
        r.color = ColorRGBAf(t.r * e.color.r, t.g * e.color.g, t.b * e.color.b, t.a * e.color.a * e.inheritedAlpha);
    }

    CanvasBatch& TakeBatch(CanvasBatchData& batchData)
    {
        if (batchData.usedBatches >= int32_t(batchData.batches.size()))
        {
            CanvasBatch batch;
            batch.properties = ORVIX_NEW(ShaderPropertyBlock, kMemRenderer)();
            batchData.batches.push_back(batch);
        }
        return batchData.batches[size_t(batchData.usedBatches++)];
    }

    // One batch from sorted[first]; returns the index after its last entry.
    int32_t BuildBatch(CanvasBatchData& batchData, const SortedEntries& sorted, int32_t first, int32_t count, GeometryRecord* records,
        BuildCursor& cursor, int32_t& firstSkipped)
    {
        const BatchEntry& f = sorted[first];
        CanvasBatch& batch = TakeBatch(batchData);
        ShaderPropertyBlock& block = *batch.properties;
        block.SetTexture(s_MainTex, kTextureDimension2D, f.textureID);
        const float sampleAdd[4] = {f.textureFlag ? 1.0f : 0.0f, f.textureFlag ? 1.0f : 0.0f, f.textureFlag ? 1.0f : 0.0f, 0.0f};
        block.SetVector(s_TextureSampleAdd, sampleAdd);
        block.SetFloat(s_UseClipRect, f.clippingEnabled ? 1.0f : 0.0f);
        const float clip[4] = {f.clipRect.x, f.clipRect.y, f.clipRect.x + f.clipRect.width, f.clipRect.y + f.clipRect.height};
        block.SetVector(s_ClipRect, clip);
        DrawBuffersRange range;
        range.topology = 0;
        range.firstIndexByte = cursor.indexCursor * 2;
        range.baseVertex = cursor.vertexCursor;
        range.firstVertex = 0;
        const int32_t baseVertex = cursor.vertexCursor;
        int64_t total = 0;
        int32_t i = first;
        while (i < count)
        {
            const BatchEntry& e = sorted[i];
            if (i != first && (e.nestedCanvas || !SameBatchState(f, e)))
                break;
            // An entry no batch can hold is dropped where it stands; the batch goes on past it.
            if (FitsNoBatch(e, cursor))
            {
                SkipEntry(e, records, cursor, batchData, firstSkipped);
                ++i;
                continue;
            }
            if (total + int64_t(e.subMesh.vertexCount) > kMaxBatchVertices)
                break;
            FillGeometryRecord(e, baseVertex, records, cursor);
            for (int axis = 0; axis < 3; ++axis)
            {
                cursor.boundsMin[axis] = std::min(cursor.boundsMin[axis], e.worldBoundsMin[axis]);
                cursor.boundsMax[axis] = std::max(cursor.boundsMax[axis], e.worldBoundsMax[axis]);
            }
            total += e.subMesh.vertexCount;
            ++i;
        }
        range.vertexCount = cursor.vertexCursor - baseVertex;
        range.indexCount = cursor.indexCursor - range.firstIndexByte / 2;
        batch.range = range;
        return i;
    }
}

void InitializeCanvasBatchPropertyNames()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    s_MainTex.Init("_MainTex");
    s_TextureSampleAdd.Init("_TextureSampleAdd");
    s_UseClipRect.Init("_UseClipRect");
    s_ClipRect.Init("_ClipRect");
}

bool CanShareBatch(const BatchEntry& p, const BatchEntry& e)
{
    return e.flat && !e.nestedCanvas && SameBatchState(p, e);
}

void SortBatchEntries(const BatchEntry* entries, int32_t count, BatchEntry* out, int32_t* depths)
{
    if (count <= 0)
        return;
    std::vector<int32_t, LabelAllocator<int32_t, kMemTempJobAlloc>> order(static_cast<size_t>(count));
    SortBatchEntryOrder(entries, count, order.data(), depths);
    for (int32_t j = 0; j < count; ++j)
        out[j] = entries[order[size_t(j)]];
}

void SortBatchEntryOrder(const BatchEntry* entries, int32_t count, int32_t* order, int32_t* depths)
{
    if (count <= 0)
        return;
    KeyArray keys(static_cast<size_t>(count));
    OverlapGrid grid(entries);
    int32_t base = 0;
    int32_t i = 0;
    CellRange cells{};
    while (i < count)
    {
        if (Sequential(entries[i], cells))
        {
            int32_t m = 0;
            while (i < count && Sequential(entries[i], cells))
            {
                ++m;
                keys[size_t(i)] = Pack(SortKey{entries[i].sequence, base + m, 0, 0});
                ++i;
            }
            if (i == count)
                base += m;
            else
            {
                base += m + 1;
                grid.Reset(base);
            }
            continue;
        }
        const BatchEntry& e = entries[i];
        const int32_t d = grid.Place(e, cells);
        keys[size_t(i)] = Pack(SortKey{e.sequence, d, e.material, uint32_t(e.textureID)});
        base = std::max(base, d);
        ++i;
    }
    grid.Reset(0);
    KeyArray scratch;
    const PackedKey* sorted = SortKeys(keys.data(), count, scratch);
    for (int32_t j = 0; j < count; ++j)
    {
        const int32_t sequence = SequenceOf(sorted[j]);
        order[j] = sequence;
        if (depths != nullptr)
            depths[sequence] = DepthOf(sorted[j]);
    }
}

int32_t BuildDrawCommands(CanvasBatchData& batchData, const BatchEntry* entries, const int32_t* order, GeometryRecord* records, int32_t count,
    const float tint[4], int32_t& firstSkippedEntry)
{
    const SortedEntries sorted{entries, order};
    BuildCursor cursor;
    cursor.tint = ColorRGBAf(FloatToColorByte(tint[0]) / 255.0f, FloatToColorByte(tint[1]) / 255.0f, FloatToColorByte(tint[2]) / 255.0f,
        FloatToColorByte(tint[3]) / 255.0f);
    int32_t i = 0;
    while (i < count)
    {
        const BatchEntry& f = sorted[i];
        if (FitsNoBatch(f, cursor))
        {
            SkipEntry(f, records, cursor, batchData, firstSkippedEntry);
            ++i;
            continue;
        }
        batchData.commands.emplace_back();
        DrawCommand& command = batchData.commands.back();
        if (f.nestedCanvas)
        {
            command.nestedCanvas = 1;
            records[cursor.record] = GeometryRecord();
            ++cursor.record;
            ++i;
            continue;
        }
        command.firstBatch = batchData.usedBatches;
        command.material = f.material;
        int32_t batches = 0;
        while (i < count)
        {
            const BatchEntry& e = sorted[i];
            if (e.nestedCanvas || e.material != f.material)
                break;
            if (FitsNoBatch(e, cursor))
            {
                SkipEntry(e, records, cursor, batchData, firstSkippedEntry);
                ++i;
                continue;
            }
            i = BuildBatch(batchData, sorted, i, count, records, cursor, firstSkippedEntry);
            ++batches;
        }
        // Command objects may have moved while batches were appended; the command is the last one.
        batchData.commands.back().batchCount = batches;
    }
    batchData.boundsMin = cursor.boundsMin;
    batchData.boundsMax = cursor.boundsMax;
    return cursor.record;
}
} // namespace UI
