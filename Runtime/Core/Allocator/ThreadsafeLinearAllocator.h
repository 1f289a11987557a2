// Temporary memory handed between job threads (label "TempJobAlloc"): lock-free bump allocation in
// a ring of fixed-size blocks; a block is recycled once its live count returns to 0. Requests that
// do not fit a block go to label "TempOverflow". Small requests come from a piece of a block that
// the calling thread claimed for itself, so they touch no word another thread allocates from.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/AllocationSize.h"
#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerBitmap.h"
#include "Runtime/Core/Threads/Mutex.h"

class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    // Pointer-sized header words below each user pointer.
    struct Header
    {
        uintptr_t size;
        // (user pointer - slice start) << 9 | (block index << 1, bits 1..8) | 1 for an overflow block.
        uintptr_t position;
        uintptr_t marker;
    };
    static constexpr uintptr_t kLiveMarker = 0xcacef00d;
    static constexpr uintptr_t kFreedMarker = 0xcdcdcdcd;
    // The block index has 8 bits in the position word.
    enum { kMaxBlockCountLimit = 256 };

    ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t align) override
    {
        align = align > alignof(Header) ? align : alignof(Header);
        size_t total;
        if (!CheckedSizeSum(size, align, sizeof(Header) - 1, total))
            return nullptr;

        // The common case, kept free of calls: bump the cursor of the thread's own piece.
        ThreadPiece& thread = s_ThreadPiece;
        if (total <= m_PieceLimit && thread.serial == m_Serial)
        {
            Piece* piece = thread.piece;
            uint32_t allocations = thread.allocations;
            char* slice = thread.cursor;
            bool empty = kOwnedBias - piece->remaining.load(std::memory_order_acquire) + thread.frees == allocations;
            if (!empty && size_t(thread.end - slice) >= total)
            {
                thread.cursor = slice + total;
                thread.allocations = allocations + 1;
                piece->allocations.store(allocations + 1, std::memory_order_relaxed);
                piece->used.store(uint32_t(slice + total - thread.start), std::memory_order_relaxed);
                return WriteHeader(slice, size, align, thread.tag);
            }
        }
        return AllocateSlow(size, align, total);
    }
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override
    {
        if (ptr == nullptr || TryDeallocateOwned(ptr))
            return;
        DeallocateShared(ptr);
    }
    bool TryDeallocate(void* ptr) override
    {
        return TryDeallocateOwned(ptr) || TryDeallocateShared(ptr);
    }
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetNumberOfAllocations() const override;

    int GetBlockCount() const { return m_NumBlocks.load(std::memory_order_acquire); }
    int GetCurrentBlockIndex() const { return m_CurrentBlock.load(std::memory_order_acquire); }
    int GetOverflowCount() const { return m_OverflowCount.load(std::memory_order_acquire); }
    size_t GetBlockSize() const { return m_BlockSize; }

private:
    friend struct ThreadPieceReleaser;

    // A piece's count while its thread owns it: the bias less the frees so far. Giving the piece
    // up subtracts the bias less its allocations, which leaves the live count, so whoever takes
    // it to 0 (the owner or the last free) knows the piece is done.
    static constexpr uint32_t kOwnedBias = uint32_t(1) << 31;

    struct Piece
    {
        // A piece claim: kOwnedBias - frees by other threads while owned, live allocations
        // afterwards. A large allocation's claim starts at 1.
        std::atomic<uint32_t> remaining;
        // Written only by the owner (the owner counts its own frees without an atomic add); read
        // by the statistics.
        std::atomic<uint32_t> allocations;
        std::atomic<uint32_t> ownerFrees;
        std::atomic<uint32_t> used;
        // Keeps one thread's piece record 64 bytes from the next.
        char padding[48];
    };

    // The calling thread's piece (one allocator at a time); plain thread-local data with a
    // constant initialiser, so reaching it costs no initialisation check.
    struct ThreadPiece
    {
        ThreadsafeLinearAllocator* allocator;
        uint64_t serial;
        Piece* piece;
        int32_t block;
        // The block index as the header's position word carries it.
        uintptr_t tag;
        char* start;
        char* cursor;
        char* end;
        uint32_t allocations;
        uint32_t frees;
    };

    // Used bytes (low 32 bits) and live allocations (high 32 bits) of a block share one atomic
    // word, so a reset can require "no live allocation" and clear the used bytes in one
    // compare-and-swap: an allocation that already added itself makes the reset fail, and one that
    // adds itself afterwards is given a slice of the reset block.
    // Block claims are either one large allocation or one thread's piece, which carries its own
    // count of live allocations; a claim is released when its last allocation is freed. Each state
    // word is 64 bytes from the next, away from the block addresses every free reads (padded,
    // not over-aligned: the records come from the plain low-level heap).
    struct Block
    {
        std::atomic<uint64_t> state;
        char padding[56];
    };
    static constexpr uint64_t kLiveOne = uint64_t(1) << 32;
    static uint32_t Live(uint64_t state) { return uint32_t(state >> 32); }
    static uint32_t Used(uint64_t state) { return uint32_t(state); }
    static Header* HeaderOf(const void* ptr)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) - sizeof(Header));
    }

    static char* WriteHeader(char* slice, size_t size, size_t align, uintptr_t tag)
    {
        char* user = AlignPointerUp(slice + sizeof(Header), align);
        Header* header = HeaderOf(user);
        header->size = size;
        header->position = (uintptr_t(user - slice) << 9) | tag;
        header->marker = kLiveMarker;
        return user;
    }
    // Reserves `claim` bytes of the current block, switching blocks as they run full; null when
    // every block is live.
    char* ClaimBlockSpace(size_t claim, int32_t& index);
    void ReleaseClaim(int32_t index);
    Piece& PieceAt(int32_t index, const char* slice) const;
    void* AllocateSlow(size_t size, size_t align, size_t total);
    void* AllocateFromNewPiece(ThreadPiece& thread, size_t size, size_t align, size_t total);
    void* AllocateDirect(size_t size, size_t align, size_t total);
    // Gives up the calling thread's piece; its claim goes once its allocations are freed.
    void ReleasePiece(ThreadPiece& thread);
    static void ReleaseThreadPiece(ThreadPiece& thread);
    // Live allocations of a piece and the bytes handed out from it.
    static uint32_t PieceLive(const Piece& piece);
    void* AllocateOverflow(size_t size, size_t align, size_t total);
    // Inside the calling thread's own piece: counted there, with no atomic and nothing released.
    bool TryDeallocateOwned(void* ptr)
    {
        ThreadPiece& thread = s_ThreadPiece;
        uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        if (thread.serial != m_Serial || address <= uintptr_t(thread.start) || address >= uintptr_t(thread.end))
            return false;
        HeaderOf(ptr)->marker = kFreedMarker;
        ++thread.frees;
        thread.piece->ownerFrees.store(thread.frees, std::memory_order_relaxed);
        return true;
    }
    // Any other block of this allocator; false for a foreign pointer (and null).
    bool TryDeallocateShared(void* ptr);
    void DeallocateShared(void* ptr);
    // Called by whoever took a block's live count to 0.
    void OnBlockIdle(int32_t index);
    // Makes another block current after `index` ran full.
    void SwitchBlock(int32_t index);
    bool TryResetBlock(int32_t index);

    std::atomic<int32_t> m_CurrentBlock;
    std::atomic<int32_t> m_NumBlocks;
    std::atomic<int32_t> m_OverflowCount;
    size_t m_BlockSize;
    int32_t m_MaxBlocks;
    // Pieces are a power of two in size; requests up to a quarter of one are served from pieces.
    uint32_t m_PieceShift;
    uint32_t m_PiecesPerBlock;
    size_t m_PieceLimit;
    // Tells this allocator from an earlier one at the same address in a thread's cached piece.
    uint64_t m_Serial;
    // The other live allocators, so a thread that ends or moves on can release its piece.
    ThreadsafeLinearAllocator* m_NextLive;
    mutable Mutex m_Mutex;
    Block* m_Blocks;
    char** m_BlockMemory;
    Piece* m_Pieces;
    static inline thread_local ThreadPiece s_ThreadPiece{};
    // Live overflow user pointers (guarded by m_Mutex), so Contains can answer exactly.
    PointerBitmap m_OverflowPointers;
};
