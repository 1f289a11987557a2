// Two-Level Segregated Fit allocator over one memory block.
#include "Runtime/Core/Allocator/Tlsf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    // The granule is the pointer size (4 bytes on 32-bit hosts, 8 on 64-bit), so free-list links
    // stay aligned; every other bound below follows from it.
    const int kAlignSizeLog2 = sizeof(void*) == 8 ? 3 : 2;
    // Sizes are multiples of this, which leaves the low two bits of a size word free for flags.
    const size_t kAlignSize = size_t(1) << kAlignSizeLog2;
    const int kSlIndexCountLog2 = 5;
    const int kSlIndexCount = 1 << kSlIndexCountLog2;
    const int kFlIndexMax = 30;
    // On a 64-bit host this is 8, which gives 23 first-level classes and a small-block bound of
    // 256 bytes. Below that bound the 32 lists of class 0 are 8 bytes apart; above it, each power
    // of two is split into 32 equal ranges.
    const int kFlIndexShift = kSlIndexCountLog2 + kAlignSizeLog2;
    const int kFlIndexCount = kFlIndexMax - kFlIndexShift + 1;
    const size_t kSmallBlockSize = size_t(1) << kFlIndexShift;
    // Requests aligned to this keep block footprints multiples of it, so neighbouring blocks stay
    // aligned and later aligned requests need no leading gap.
    const size_t kFootprintAlignment = 16;

    // Headers overlap their neighbours: the first field lies in the previous block's user area and
    // the two links lie in this block's own. A used block therefore costs only its size word.
    struct BlockHeader
    {
        // Valid only while the previous block is free (it lives in that block's last word).
        BlockHeader* prevPhysical;
        // Size of the user area | free bit | previous-free bit.
        size_t size;
        // Valid only while this block is free.
        BlockHeader* nextFree;
        BlockHeader* prevFree;
    };

    const size_t kBlockFreeBit = 1;
    const size_t kBlockPrevFreeBit = 2;
    const size_t kBlockOverhead = sizeof(size_t);
    const size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
    // A freed block has to hold both links and, in its last word, the next block's prevPhysical:
    // 24 bytes on a 64-bit host.
    const size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
    const size_t kBlockSizeMax = size_t(1) << kFlIndexMax;

    struct Control
    {
        // Ends every free list in place of a null pointer, so linking and unlinking can write
        // through both neighbours without a test. Its own links get overwritten along the way, so
        // lists must be ended by comparing its address.
        BlockHeader nullBlock;
        // A bit is set here exactly when that class's word in slBitmap is nonzero, and a bit there
        // exactly when its list is not empty. The search relies on both.
        uint32_t flBitmap;
        uint32_t slBitmap[kFlIndexCount];
        BlockHeader* blocks[kFlIndexCount][kSlIndexCount];
    };

    // Index of the highest set bit: 300 gives 8. Zero is handled apart because the builtin is
    // undefined for it.
    int Fls(size_t value)
    {
        return value == 0 ? -1 : int(sizeof(unsigned long long) * 8) - 1 - __builtin_clzll(static_cast<unsigned long long>(value));
    }

    int Ffs(uint32_t value)
    {
        return value == 0 ? -1 : __builtin_ctz(value);
    }

    size_t BlockSize(const BlockHeader* block) { return block->size & ~(kBlockFreeBit | kBlockPrevFreeBit); }
    // Keeps whatever flag bits the word already holds, so a fresh header needs its word cleared or
    // both flags set explicitly.
    void SetBlockSize(BlockHeader* block, size_t size) { block->size = size | (block->size & (kBlockFreeBit | kBlockPrevFreeBit)); }
    // The sentinel that closes the pool is the only block of size 0.
    bool IsLast(const BlockHeader* block) { return BlockSize(block) == 0; }
    bool IsFree(const BlockHeader* block) { return (block->size & kBlockFreeBit) != 0; }
    void SetFree(BlockHeader* block) { block->size |= kBlockFreeBit; }
    void SetUsed(BlockHeader* block) { block->size &= ~kBlockFreeBit; }
    bool IsPrevFree(const BlockHeader* block) { return (block->size & kBlockPrevFreeBit) != 0; }
    void SetPrevFree(BlockHeader* block) { block->size |= kBlockPrevFreeBit; }
    void SetPrevUsed(BlockHeader* block) { block->size &= ~kBlockPrevFreeBit; }

    BlockHeader* BlockFromPtr(const void* ptr)
    {
        return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) - kBlockStartOffset);
    }

    void* BlockToPtr(const BlockHeader* block)
    {
        return const_cast<char*>(reinterpret_cast<const char*>(block)) + kBlockStartOffset;
    }

    BlockHeader* OffsetToBlock(const void* ptr, ptrdiff_t offset)
    {
        return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) + offset);
    }

    // The next header starts one word before this user area ends. On a 64-bit host, a block at
    // 0x1000 has its user area at 0x1010; with size 0x40 the next header is at 0x1048 and its size
    // word at 0x1050.
    BlockHeader* BlockNext(const BlockHeader* block)
    {
        return OffsetToBlock(BlockToPtr(block), ptrdiff_t(BlockSize(block)) - ptrdiff_t(kBlockOverhead));
    }

    // Writes into the last word of this block's area, so that word must not hold live user data.
    BlockHeader* BlockLinkNext(BlockHeader* block)
    {
        BlockHeader* next = BlockNext(block);
        next->prevPhysical = block;
        return next;
    }

    // A block's state is kept twice, in its own free bit and in the next block's previous-free
    // bit. This and BlockMarkAsUsed change both together; merging relies on their agreement.
    void BlockMarkAsFree(BlockHeader* block)
    {
        BlockHeader* next = BlockLinkNext(block);
        SetPrevFree(next);
        SetFree(block);
    }

    void BlockMarkAsUsed(BlockHeader* block)
    {
        BlockHeader* next = BlockNext(block);
        SetPrevUsed(next);
        SetUsed(block);
    }

    // These helpers work by masking, so align must be a power of two.
    size_t AlignUp(size_t x, size_t align) { return (x + (align - 1)) & ~(align - 1); }
    size_t AlignDown(size_t x, size_t align) { return x - (x & (align - 1)); }
    char* AlignPtr(const void* ptr, size_t align)
    {
        return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(ptr) + (align - 1)) & ~(uintptr_t(align) - 1));
    }

    // 0 for a request that is empty or too large for any pool.
    size_t AdjustRequestSize(size_t size, size_t align)
    {
        // Testing the raw size first also keeps the rounding below from wrapping around on a huge
        // request.
        if (size == 0 || size >= kBlockSizeMax)
            return 0;
        size_t aligned = AlignUp(size, align);
        if (aligned >= kBlockSizeMax)
            return 0;
        return std::max(aligned, kBlockSizeMin);
    }

    // Picks the list a block of this size belongs to. On a 64-bit host, 40 goes to class 0, list
    // 5. For 300 the top bit is 8, 300 >> 3 is 37, and dropping its leading bit gives 5, so it
    // goes to class 1, list 5, which holds sizes 296 to 303.
    void MappingInsert(size_t size, int& fl, int& sl)
    {
        if (size < kSmallBlockSize)
        {
            fl = 0;
            sl = int(size / (kSmallBlockSize / kSlIndexCount));
        }
        else
        {
            fl = Fls(size);
            sl = int(size >> (fl - kSlIndexCountLog2)) ^ (1 << kSlIndexCountLog2);
            fl -= (kFlIndexShift - 1);
        }
    }

    // Rounds up to the next list so any block found there is big enough.
    void MappingSearch(size_t size, int& fl, int& sl)
    {
        // A list holds a range of sizes, so its blocks may be smaller than the request. On a
        // 64-bit host 600 falls in the list for 592 to 607; adding 15 moves the search to the one
        // for 608 to 623. Small lists hold a single size each and need no rounding.
        if (size >= kSmallBlockSize)
            size += (size_t(1) << (Fls(size) - kSlIndexCountLog2)) - 1;
        MappingInsert(size, fl, sl);
    }

    // Takes a list at or above the requested one in the same class, else the first nonempty list
    // of a higher class, whose blocks are all larger. fl and sl are updated to the list found,
    // which the caller needs to unlink the block.
    BlockHeader* SearchSuitableBlock(Control* control, int& fl, int& sl)
    {
        uint32_t slMap = control->slBitmap[fl] & (~0u << sl);
        if (slMap == 0)
        {
            // Shifting a 32-bit value by 32 is undefined, hence the guard.
            uint32_t flMap = fl + 1 < 32 ? control->flBitmap & (~0u << (fl + 1)) : 0;
            if (flMap == 0)
                return nullptr;
            fl = Ffs(flMap);
            slMap = control->slBitmap[fl];
        }
        sl = Ffs(slMap);
        return control->blocks[fl][sl];
    }

    // fl and sl must name the list the block is actually in, or the head and the bitmaps would not
    // be updated when it is the first entry.
    void RemoveFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
    {
        BlockHeader* prev = block->prevFree;
        BlockHeader* next = block->nextFree;
        next->prevFree = prev;
        prev->nextFree = next;
        if (control->blocks[fl][sl] == block)
        {
            control->blocks[fl][sl] = next;
            if (next == &control->nullBlock)
            {
                // The list is now empty, so its bit goes, and the class bit too if this was the
                // class's last list. A stale bit would lead the search to nullBlock.
                control->slBitmap[fl] &= ~(1u << sl);
                if (control->slBitmap[fl] == 0)
                    control->flBitmap &= ~(1u << fl);
            }
        }
    }

    // New blocks go to the front, so the most recently freed block of a list is reused first.
    void InsertFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
    {
        BlockHeader* current = control->blocks[fl][sl];
        block->nextFree = current;
        block->prevFree = &control->nullBlock;
        current->prevFree = block;
        control->blocks[fl][sl] = block;
        control->flBitmap |= (1u << fl);
        control->slBitmap[fl] |= (1u << sl);
    }

    // The list is derived from the current size, so a block has to be removed before its size
    // changes.
    void BlockRemove(Control* control, BlockHeader* block)
    {
        int fl, sl;
        MappingInsert(BlockSize(block), fl, sl);
        RemoveFreeBlock(control, block, fl, sl);
    }

    void BlockInsert(Control* control, BlockHeader* block)
    {
        int fl, sl;
        MappingInsert(BlockSize(block), fl, sl);
        InsertFreeBlock(control, block, fl, sl);
    }

    // The rest must be a valid block of its own. On a 64-bit host, a 96-byte block cut to 64
    // leaves 24 after the new size word, just the minimum; an 88-byte block is handed out whole.
    bool BlockCanSplit(const BlockHeader* block, size_t size)
    {
        return BlockSize(block) >= sizeof(BlockHeader) + size;
    }

    // The rest comes back marked free but in no list. Its size word lies in old user data, so the
    // previous-free bit is arbitrary until the caller sets it, as all three trim functions do.
    BlockHeader* BlockSplit(BlockHeader* block, size_t size)
    {
        BlockHeader* remaining = OffsetToBlock(BlockToPtr(block), ptrdiff_t(size) - ptrdiff_t(kBlockOverhead));
        // Must be computed before the block's own size is overwritten below.
        size_t remainSize = BlockSize(block) - (size + kBlockOverhead);
        SetBlockSize(remaining, remainSize);
        SetBlockSize(block, size);
        BlockMarkAsFree(remaining);
        return remaining;
    }

    // The size word of the absorbed block becomes usable space: 64 and 96 merge to 168 on a 64-bit
    // host. The flags of prev survive because the added amount is a multiple of the granule. The
    // following block gets a new back pointer, but its previous-free bit is left to the caller.
    BlockHeader* BlockAbsorb(BlockHeader* prev, BlockHeader* block)
    {
        prev->size += BlockSize(block) + kBlockOverhead;
        BlockLinkNext(prev);
        return prev;
    }

    BlockHeader* BlockMergePrev(Control* control, BlockHeader* block)
    {
        if (IsPrevFree(block))
        {
            // Only readable because the flag says the previous block is free; otherwise this word
            // is that block's user data.
            BlockHeader* prev = block->prevPhysical;
            BlockRemove(control, prev);
            block = BlockAbsorb(prev, block);
        }
        return block;
    }

    BlockHeader* BlockMergeNext(Control* control, BlockHeader* block)
    {
        // There is always a next block to look at: the sentinel closes the pool and is marked
        // used, so merging stops there.
        BlockHeader* next = BlockNext(block);
        if (IsFree(next))
        {
            BlockRemove(control, next);
            block = BlockAbsorb(block, next);
        }
        return block;
    }

    // For a block that is unlisted but still marked free. The rest is therefore flagged as having
    // a free predecessor, which BlockMarkAsUsed corrects afterwards. It needs no merge, since the
    // neighbour of a free block is never free.
    void BlockTrimFree(Control* control, BlockHeader* block, size_t size)
    {
        if (BlockCanSplit(block, size))
        {
            BlockHeader* remaining = BlockSplit(block, size);
            BlockLinkNext(block);
            SetPrevFree(remaining);
            BlockInsert(control, remaining);
        }
    }

    void BlockTrimUsed(Control* control, BlockHeader* block, size_t size)
    {
        if (BlockCanSplit(block, size))
        {
            BlockHeader* remaining = BlockSplit(block, size);
            SetPrevUsed(remaining);
            // Unlike in BlockTrimFree, the block being cut was in use, so the block after it may
            // be free and has to be joined to the rest.
            remaining = BlockMergeNext(control, remaining);
            BlockInsert(control, remaining);
        }
    }

    BlockHeader* BlockTrimFreeLeading(Control* control, BlockHeader* block, size_t size)
    {
        BlockHeader* remaining = block;
        if (BlockCanSplit(block, size))
        {
            // One word of the gap becomes the size word of the aligned block, so that its user
            // area starts exactly at the gap's end. On a 64-bit host a 32-byte gap leaves a
            // leading block of 24, the minimum.
            remaining = BlockSplit(block, size - kBlockOverhead);
            SetPrevFree(remaining);
            BlockLinkNext(block);
            BlockInsert(control, block);
        }
        return remaining;
    }

    BlockHeader* BlockLocateFree(Control* control, size_t size)
    {
        int fl = 0, sl = 0;
        BlockHeader* block = nullptr;
        if (size != 0)
        {
            MappingSearch(size, fl, sl);
            // Rounding up in MappingSearch can carry a size just below the maximum into a class
            // that does not exist.
            if (fl < kFlIndexCount)
                block = SearchSuitableBlock(control, fl, sl);
        }
        if (block != nullptr && block != &control->nullBlock)
        {
            RemoveFreeBlock(control, block, fl, sl);
            return block;
        }
        return nullptr;
    }

    // Passes a failed search on as null. The surplus is cut off while the block is still free, and
    // only then is it marked used.
    void* BlockPrepareUsed(Control* control, BlockHeader* block, size_t size)
    {
        if (block == nullptr)
            return nullptr;
        BlockTrimFree(control, block, size);
        BlockMarkAsUsed(block);
        return BlockToPtr(block);
    }

    // Rounds size plus header word to 16, so the next user area keeps the same alignment. On a
    // 64-bit host 64 becomes 72, an 80-byte footprint.
    size_t AdjustForAlignment(size_t adjust, size_t align)
    {
        if (align >= kFootprintAlignment)
            adjust = AlignUp(adjust + kBlockOverhead, kFootprintAlignment) - kBlockOverhead;
        return adjust;
    }

    BlockHeader* FirstBlock(tlsf_t tlsf)
    {
        char* pool = static_cast<char*>(tlsf) + sizeof(Control);
        return OffsetToBlock(pool, -ptrdiff_t(kBlockOverhead));
    }

    void PrintBlockWalker(void* ptr, size_t size, int used, void*)
    {
        PrintConsole("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free", unsigned(size), static_cast<void*>(BlockFromPtr(ptr)));
    }
}

size_t tlsf_size() { return sizeof(Control); }
// One size word for the first block and one for the sentinel.
size_t tlsf_pool_overhead() { return 2 * kBlockOverhead; }
size_t tlsf_block_size_min() { return kBlockSizeMin; }
size_t tlsf_block_size_max() { return kBlockSizeMax; }
size_t tlsf_create_size_min() { return tlsf_size() + tlsf_pool_overhead() + kBlockSizeMin; }
size_t tlsf_create_size_max() { return tlsf_size() + tlsf_pool_overhead() + kBlockSizeMax; }

// The control structure sits at the start of the memory and the pool fills the rest, so the
// caller's memory must outlive the handle. Returns null for null, misaligned or wrongly sized
// memory.
tlsf_t tlsf_create(void* memory, size_t bytes)
{
    if (memory == nullptr || (reinterpret_cast<uintptr_t>(memory) & (kAlignSize - 1)) != 0)
        return nullptr;
    size_t rounded = AlignDown(bytes, kAlignSize);
    if (rounded < tlsf_create_size_min() || rounded > tlsf_create_size_max())
    {
        PrintConsole("tlsf_create: Pool size must be between %u and %u bytes.\n", unsigned(tlsf_create_size_min()), unsigned(tlsf_create_size_max()));
        return nullptr;
    }

    Control* control = static_cast<Control*>(memory);
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.prevFree = &control->nullBlock;
    control->flBitmap = 0;
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (int j = 0; j < kSlIndexCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }

    // The first block's size word is the pool's first word; its previous-physical field would fall
    // inside the control structure but is never read because nothing precedes it.
    size_t poolBytes = rounded - tlsf_size() - tlsf_pool_overhead();
    BlockHeader* block = FirstBlock(control);
    // Cleared first because SetBlockSize would keep flag bits left in the raw memory.
    block->size = 0;
    SetBlockSize(block, poolBytes);
    SetFree(block);
    // Keeps BlockMergePrev from ever following the first block's previous-physical field.
    SetPrevUsed(block);
    BlockInsert(control, block);

    // The sentinel's size word is the last word of the pool. Marked used with size 0, it stops
    // both merging and walking, and its previous-free bit records that the first block starts out
    // free.
    BlockHeader* sentinel = BlockLinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return control;
}

void* tlsf_malloc(tlsf_t tlsf, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr;
    return BlockPrepareUsed(control, BlockLocateFree(control, adjust), adjust);
}

void* tlsf_memalign(tlsf_t tlsf, size_t align, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr;
    adjust = AdjustForAlignment(adjust, align);

    // A misaligned block needs room to split off a leading free block of at least a header.
    const size_t gapMinimum = sizeof(BlockHeader);
    // Leaves room for the worst shift. On a 64-bit host, size 100 at alignment 64 is adjusted to
    // 104, and 104 + 64 + 32 rounds up to a search for 256.
    size_t sizeWithGap = AdjustRequestSize(adjust + align + gapMinimum, align);
    size_t alignedSize = align <= kAlignSize ? adjust : sizeWithGap;
    if (alignedSize == 0)
        return nullptr;

    BlockHeader* block = BlockLocateFree(control, alignedSize);
    if (block != nullptr)
    {
        char* ptr = static_cast<char*>(BlockToPtr(block));
        char* aligned = AlignPtr(ptr, align);
        size_t gap = size_t(aligned - ptr);
        // A gap too small to be a free block is pushed to a later boundary. At alignment 64, a
        // block at 0x1028 has a gap of 24 to 0x1040, so 0x1080 is used instead, with a gap of 88.
        if (gap != 0 && gap < gapMinimum)
        {
            size_t gapRemain = gapMinimum - gap;
            size_t offset = std::max(gapRemain, align);
            aligned = AlignPtr(aligned + offset, align);
            gap = size_t(aligned - ptr);
        }
        if (gap != 0)
            block = BlockTrimFreeLeading(control, block, gap);
    }
    // The room searched for in excess of adjust goes back to the free lists here.
    return BlockPrepareUsed(control, block, adjust);
}

// Resizes in place where it can, growing only forwards so the contents stay put. A null result for
// a nonzero size leaves the old block valid.
void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t size, size_t align)
{
    Control* control = static_cast<Control*>(tlsf);
    if (ptr == nullptr)
        return tlsf_memalign(tlsf, align, size);
    if (size == 0)
    {
        tlsf_free(tlsf, ptr);
        return nullptr;
    }

    BlockHeader* block = BlockFromPtr(ptr);
    BlockHeader* next = BlockNext(block);
    size_t currentSize = BlockSize(block);
    // What the block would have after absorbing its neighbour, including the neighbour's size
    // word. With 64 and a free 96 on a 64-bit host that is 168; a request for 120 fits, and 40 is
    // split off again.
    size_t combined = currentSize + BlockSize(next) + kBlockOverhead;
    size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr;
    adjust = AdjustForAlignment(adjust, align);

    bool aligned = (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0;
    if (!aligned || (adjust > currentSize && (!IsFree(next) || adjust > combined)))
    {
        void* moved = tlsf_memalign(tlsf, align, size);
        if (moved != nullptr)
        {
            memcpy(moved, ptr, std::min(currentSize, size));
            tlsf_free(tlsf, ptr);
        }
        return moved;
    }

    if (adjust > currentSize)
    {
        BlockMergeNext(control, block);
        // The block after the absorbed one still has its previous-free bit set, and this clears
        // it.
        BlockMarkAsUsed(block);
    }
    BlockTrimUsed(control, block, adjust);
    return ptr;
}

void tlsf_free(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* block = BlockFromPtr(ptr);
    // Marking comes first, so the next block's flag and back pointer are right before any merge.
    // Insertion comes last, because the merges can change both the block's address and its size,
    // and so its list.
    BlockMarkAsFree(block);
    block = BlockMergePrev(control, block);
    block = BlockMergeNext(control, block);
    BlockInsert(control, block);
}

// The usable size, which can exceed the request: on a 64-bit host a 1-byte allocation reports at
// least 24.
size_t tlsf_block_size(const void* ptr)
{
    return ptr != nullptr ? BlockSize(BlockFromPtr(ptr)) : 0;
}

void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = PrintBlockWalker;
    BlockHeader* block = FirstBlock(tlsf);
    while (block != nullptr && !IsLast(block))
    {
        walker(BlockToPtr(block), BlockSize(block), !IsFree(block), user);
        // Read after the callback, so a walker must not free or resize the block it is given.
        block = BlockNext(block);
    }
}

// Returns 0 if the free lists, the bitmaps and the neighbours' flags agree, and one less for each
// failed test.
int tlsf_check(tlsf_t tlsf)
{
    Control* control = static_cast<Control*>(tlsf);
    int status = 0;
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        for (int j = 0; j < kSlIndexCount; ++j)
        {
            uint32_t flMap = control->flBitmap & (1u << i);
            uint32_t slList = control->slBitmap[i];
            uint32_t slMap = slList & (1u << j);
            const BlockHeader* block = control->blocks[i][j];

            if (flMap == 0 && slMap != 0)
                --status;
            if (slMap == 0)
            {
                if (block != &control->nullBlock)
                    --status;
                continue;
            }
            if (slList == 0 || block == &control->nullBlock)
            {
                --status;
                continue;
            }
            while (block != &control->nullBlock)
            {
                // A listed block must be free, lie between two used neighbours, be known as free
                // to the next one and be large enough for its links.
                if (!IsFree(block) || IsPrevFree(block) || IsFree(BlockNext(block)) || !IsPrevFree(BlockNext(block))
                    || BlockSize(block) < kBlockSizeMin)
                    --status;
                int fli, sli;
                MappingInsert(BlockSize(block), fli, sli);
                // A block in the wrong list would later be unlinked from the list its size maps
                // to, leaving the real one's head and bits stale.
                if (fli != i || sli != j)
                    --status;
                block = block->nextFree;
            }
        }
    }
    return status;
}

// Complements tlsf_check by walking the blocks in address order, used ones included, and comparing
// each previous-free bit with the state of the block before it.
int tlsf_check_pool(tlsf_t tlsf, size_t* outUsedBlocks)
{
    int status = 0;
    size_t used = 0;
    bool previousFree = false;
    BlockHeader* block = FirstBlock(tlsf);
    while (!IsLast(block))
    {
        if (IsPrevFree(block) != previousFree)
            --status;
        if (IsFree(block) && previousFree)
            --status; // two free neighbours should have merged
        if (BlockSize(block) < kBlockSizeMin)
            --status;
        if (!IsFree(block))
            ++used;
        previousFree = IsFree(block);
        block = BlockNext(block);
    }
    // The loop stops at the sentinel, so its flag is compared with the last real block here.
    if (IsPrevFree(block) != previousFree)
        --status;
    if (outUsedBlocks != nullptr)
        *outUsedBlocks = used;
    return status;
}
