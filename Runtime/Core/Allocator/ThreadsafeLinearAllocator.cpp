// The lock-free job temporary allocator.
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "Runtime/Core/Allocator/AllocationSize.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // The heap block only has to be 16-aligned. A stricter request is met by sliding the user
    // pointer inside the slack that total already includes.
    const size_t kOverflowAlignment = 16;
    // Used bytes are 32-bit; failed adds may push them past the block end, so keep headroom.
    const size_t kMaxBlockSize = size_t(1) << 30;
    // At least this many pieces make a block, so threads rarely meet on a block word.
    const size_t kMinPiecesPerBlock = 8;
    // Live allocators, so a piece cached by a thread is released only into an allocator that
    // still exists. Constant-initialised: allocators are made during static initialisation.
    std::mutex s_LiveMutex;
    // Head of the list threaded through m_NextLive. Both the head and the links are guarded by
    // s_LiveMutex.
    ThreadsafeLinearAllocator* s_FirstLive = nullptr;
    // Serials start at 1, so the 0 in a cleared ThreadPiece matches no allocator and can stand for
    // "no piece".
    std::atomic<uint64_t> s_NextSerial{ 1 };
}

// Releases the thread's piece as the thread ends; armed when the thread first claims one.
struct ThreadPieceReleaser
{
    // Writing this flag is also what makes the thread touch its releaser, so the destructor is
    // registered for that thread.
    bool armed = false;
    ~ThreadPieceReleaser()
    {
        if (armed)
            ThreadsafeLinearAllocator::ReleaseThreadPiece(ThreadsafeLinearAllocator::s_ThreadPiece);
    }
};

namespace
{
    thread_local ThreadPieceReleaser s_ThreadPieceReleaser;
}

// The constructor leaves m_CurrentBlock at -1 until a block exists, and -1 sends requests to
// AllocateOverflow. maxBlocks is clamped to 1..256 because a block index has to fit the 8 bits of
// the position word.
ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, const char* name)
    : BaseAllocator(name)
    , m_CurrentBlock(-1)
    , m_NumBlocks(0)
    , m_OverflowCount(0)
    , m_BlockSize(std::min(blockSize, kMaxBlockSize))
    , m_MaxBlocks(std::max(1, std::min(maxBlocks, int(kMaxBlockCountLimit))))
    , m_PieceShift(0)
    , m_PiecesPerBlock(1)
    , m_PieceLimit(0)
    , m_Serial(s_NextSerial.fetch_add(1, std::memory_order_relaxed))
    , m_NextLive(nullptr)
    , m_Blocks(static_cast<Block*>(LowLevelAllocator::MallocZeroed(sizeof(Block) * size_t(m_MaxBlocks))))
    , m_BlockMemory(static_cast<char**>(LowLevelAllocator::MallocZeroed(sizeof(char*) * size_t(m_MaxBlocks))))
    , m_Pieces(nullptr)
    , m_OverflowPointers(PointerBitmap::AllocateLazilyZeroed, LowLevelAllocator::Free)
{
    // Finds the largest power of two that fits kMinPiecesPerBlock times into a block. A 1 MB block
    // gives shift 17: 128 KB pieces, 8 per block, and a piece limit of 32 KB. A 3 MB block gives
    // 256 KB pieces, 12 per block.
    while ((size_t(2) << m_PieceShift) * kMinPiecesPerBlock <= m_BlockSize)
        ++m_PieceShift;
    m_PiecesPerBlock = std::max(uint32_t(1), uint32_t(m_BlockSize >> m_PieceShift));
    m_PieceLimit = (size_t(1) << m_PieceShift) / 4;
    m_Pieces = static_cast<Piece*>(LowLevelAllocator::MallocZeroed(sizeof(Piece) * m_PiecesPerBlock * size_t(m_MaxBlocks)));
    // Without its records the allocator still works, but purely through overflow. Zeroing
    // m_MaxBlocks keeps the destructor's loops away from the missing arrays, and the early return
    // leaves the allocator out of the live list, which is fine since it can never hand out a
    // piece.
    if (m_Blocks == nullptr || m_BlockMemory == nullptr || m_Pieces == nullptr)
    {
        m_MaxBlocks = 0;
        return;
    }
    // The arrays are raw memory, so the atomics in them are constructed in place here and
    // destroyed by hand in the destructor.
    for (int32_t i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block{ { 0 }, {} };
    for (size_t i = 0; i < m_PiecesPerBlock * size_t(m_MaxBlocks); ++i)
        new (&m_Pieces[i]) Piece{ { 0 }, { 0 }, { 0 }, { 0 }, {} };

    m_BlockMemory[0] = static_cast<char*>(LowLevelAllocator::Malloc(m_BlockSize));
    if (m_BlockMemory[0] != nullptr)
    {
        // The count and the block's memory pointer are published before the index, so a thread
        // that reads index 0 with acquire also sees the memory behind it.
        m_NumBlocks.store(1, std::memory_order_release);
        m_CurrentBlock.store(0, std::memory_order_release);
    }

    std::lock_guard<std::mutex> lock(s_LiveMutex);
    m_NextLive = s_FirstLive;
    s_FirstLive = this;
}

// No other thread may still be allocating or freeing here when this runs. The order matters:
// leaving the live list first means a thread that ends from now on cannot find this allocator in
// ReleaseThreadPiece, and one already releasing holds s_LiveMutex, so the unlink waits for it to
// finish.
ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    {
        std::lock_guard<std::mutex> lock(s_LiveMutex);
        for (ThreadsafeLinearAllocator** link = &s_FirstLive; *link != nullptr; link = &(*link)->m_NextLive)
        {
            if (*link == this)
            {
                *link = m_NextLive;
                break;
            }
        }
    }
    // A piece still cached by the destroying thread would otherwise be released into freed memory;
    // other threads see the serial change.
    if (s_ThreadPiece.serial == m_Serial)
        s_ThreadPiece = ThreadPiece{};

    // Only the first m_NumBlocks entries ever received memory.
    int32_t count = m_NumBlocks.load();
    for (int32_t i = 0; i < count; ++i)
        LowLevelAllocator::Free(m_BlockMemory[i]);
    if (m_Pieces != nullptr)
    {
        for (size_t i = 0; i < m_PiecesPerBlock * size_t(m_MaxBlocks); ++i)
            m_Pieces[i].~Piece();
    }
    for (int32_t i = 0; i < m_MaxBlocks; ++i)
        m_Blocks[i].~Block();
    LowLevelAllocator::Free(m_Pieces);
    LowLevelAllocator::Free(m_BlockMemory);
    LowLevelAllocator::Free(m_Blocks);
}

// Finds the record of the piece a slice lies in: the shift drops the offset inside the piece. With
// 128 KB pieces and 8 per block, offset 327680 of block 1 is slot 2, hence record 10. The clamp
// keeps the slot among this block's own records.
inline ThreadsafeLinearAllocator::Piece& ThreadsafeLinearAllocator::PieceAt(int32_t index, const char* slice) const
{
    size_t slot = size_t(slice - m_BlockMemory[index]) >> m_PieceShift;
    return m_Pieces[size_t(index) * m_PiecesPerBlock + std::min(slot, size_t(m_PiecesPerBlock - 1))];
}

// Reached when the inline path cannot bump the cursor. total is the worst case of size, alignment
// padding and header. Above the piece limit the request gets its own claim, or goes to overflow if
// it would not be smaller than a block.
__attribute__((noinline)) void* ThreadsafeLinearAllocator::AllocateSlow(size_t size, size_t align, size_t total)
{
    if (total > m_PieceLimit)
        return total < m_BlockSize ? AllocateDirect(size, align, total) : AllocateOverflow(size, align, total);

    ThreadPiece& thread = s_ThreadPiece;
    if (thread.serial == m_Serial)
    {
        // The bias less remaining is the number of frees by other threads, and thread.frees holds
        // the owner's. With 5 allocations, 2 freed elsewhere and 3 here, 2 + 3 == 5 and the piece
        // is empty. The acquire load orders this reuse after the other threads' last use of their
        // slices.
        Piece& piece = *thread.piece;
        // Every allocation of the piece is freed: start it over, unless its block is no longer
        // current and should be let go so it can be reset.
        if (kOwnedBias - piece.remaining.load(std::memory_order_acquire) + thread.frees == thread.allocations
            && thread.block == m_CurrentBlock.load(std::memory_order_relaxed))
        {
            // Plain stores are enough for the restart: with every allocation freed, no other
            // thread has a pointer left through which it could change this count.
            piece.remaining.store(kOwnedBias, std::memory_order_relaxed);
            piece.ownerFrees.store(0, std::memory_order_relaxed);
            thread.allocations = 1;
            thread.frees = 0;
            // The new slice needs no bounds check, since total is at most a quarter of a piece.
            thread.cursor = thread.start + total;
            piece.allocations.store(1, std::memory_order_relaxed);
            piece.used.store(uint32_t(total), std::memory_order_relaxed);
            return WriteHeader(thread.start, size, align, thread.tag);
        }
    }
    return AllocateFromNewPiece(thread, size, align, total);
}

__attribute__((noinline)) void* ThreadsafeLinearAllocator::AllocateFromNewPiece(ThreadPiece& thread, size_t size, size_t align, size_t total)
{
    // A thread holds one piece at a time, so the old one is given up before another is claimed. A
    // piece of a different allocator goes through ReleaseThreadPiece, because that allocator may
    // already be destroyed. Either way the thread's record is cleared, so a failed claim below
    // leaves it without a piece.
    if (thread.serial == m_Serial)
        ReleasePiece(thread);
    else if (thread.serial != 0)
        ReleaseThreadPiece(thread);

    int32_t index;
    size_t pieceSize = size_t(1) << m_PieceShift;
    char* start = ClaimBlockSpace(pieceSize, index);
    if (start == nullptr)
        return AllocateOverflow(size, align, total);

    Piece& piece = PieceAt(index, start);
    // The claim belongs to this thread alone until a pointer is returned, so the record can be
    // filled with relaxed stores.
    piece.remaining.store(kOwnedBias, std::memory_order_relaxed);
    piece.allocations.store(1, std::memory_order_relaxed);
    piece.ownerFrees.store(0, std::memory_order_relaxed);
    piece.used.store(uint32_t(total), std::memory_order_relaxed);
    // The block index sits in bits 1 to 8 with bit 0 clear, which marks a block slice: index 5
    // gives 0xA.
    uintptr_t tag = (uintptr_t(index) << 1) & 0x1FE;
    thread = ThreadPiece{ this, m_Serial, &piece, index, tag, start, start + total, start + pieceSize, 1, 0 };
    s_ThreadPieceReleaser.armed = true;
    return WriteHeader(start, size, align, (uintptr_t(index) << 1) & 0x1FE);
}

__attribute__((noinline)) void* ThreadsafeLinearAllocator::AllocateDirect(size_t size, size_t align, size_t total)
{
    // Claims start on piece boundaries so a pointer finds its piece record by its offset.
    size_t pieceMask = (size_t(1) << m_PieceShift) - 1;
    // Claims are whole pieces, except one cut down to the full block size, which can only fit at
    // offset 0. That keeps each later claim on a piece boundary. With 128 KB pieces, 200 KB claims
    // 256 KB; only the first of its two records is used, and the other stays at count 0.
    size_t claim = std::min((total + pieceMask) & ~pieceMask, m_BlockSize);
    int32_t index;
    char* start = ClaimBlockSpace(claim, index);
    if (start == nullptr)
        return AllocateOverflow(size, align, total);
    Piece& piece = PieceAt(index, start);
    piece.allocations.store(1, std::memory_order_relaxed);
    piece.used.store(uint32_t(total), std::memory_order_relaxed);
    // There is no owner and no bias here, so the single free takes the count from 1 to 0 and
    // releases the claim.
    piece.remaining.store(1, std::memory_order_relaxed);
    return WriteHeader(start, size, align, (uintptr_t(index) << 1) & 0x1FE);
}

// May be called by many threads at once. The loop ends with a slice that fits, or with null once
// no block is current.
char* ThreadsafeLinearAllocator::ClaimBlockSpace(size_t claim, int32_t& index)
{
    for (;;)
    {
        index = m_CurrentBlock.load(std::memory_order_acquire);
        if (index < 0)
            return nullptr;
        Block& block = m_Blocks[index];
        // One add both raises the live count and reserves the bytes. Being counted before knowing
        // whether the claim fits stops the block from being reset underneath this thread. The old
        // used value is the slice's offset, so no two claims overlap.
        uint64_t before = block.state.fetch_add(kLiveOne + claim, std::memory_order_acq_rel);
        size_t usedEnd = size_t(Used(before)) + claim;
        if (usedEnd <= m_BlockSize)
            return m_BlockMemory[index] + (usedEnd - claim);

        // Full: only the live count is undone. The used bytes stay past the end, so no slice
        // below them can be handed out twice.
        uint64_t after = block.state.fetch_sub(kLiveOne, std::memory_order_acq_rel) - kLiveOne;
        // The other claims may have ended while this one was briefly counted. Then this thread is
        // the one that took the count to 0 and has to report the block idle.
        if (Live(after) == 0)
            OnBlockIdle(index);
        SwitchBlock(index);
    }
}

// Called once per claim, by whoever took the piece's count to 0.
void ThreadsafeLinearAllocator::ReleaseClaim(int32_t index)
{
    uint64_t after = m_Blocks[index].state.fetch_sub(kLiveOne, std::memory_order_acq_rel) - kLiveOne;
    if (Live(after) == 0)
        OnBlockIdle(index);
}

// Turns the biased count into a plain live count in one step. With 5 allocations, 1 freed by the
// owner and 2 elsewhere, the count is the bias less 2 and handBack is the bias less 4, which
// leaves 2. If nothing is left, the claim is released here; otherwise the last DeallocateShared
// does it.
void ThreadsafeLinearAllocator::ReleasePiece(ThreadPiece& thread)
{
    Piece& piece = *thread.piece;
    // Taken before the thread's record is cleared, and needed after the subtraction, when the
    // piece itself may no longer be touched.
    int32_t block = thread.block;
    uint32_t handBack = kOwnedBias - (thread.allocations - thread.frees);
    thread = ThreadPiece{};
    if (piece.remaining.fetch_sub(handBack, std::memory_order_acq_rel) == handBack)
        ReleaseClaim(block);
}

// The cached allocator pointer may dangle, so it is only compared with the live list and never
// followed. The serial rules out a newer allocator at the same address. Holding s_LiveMutex keeps
// the match alive during the release, which may take m_Mutex inside it, so the two must not be
// nested the other way round.
void ThreadsafeLinearAllocator::ReleaseThreadPiece(ThreadPiece& thread)
{
    std::lock_guard<std::mutex> lock(s_LiveMutex);
    for (ThreadsafeLinearAllocator* live = s_FirstLive; live != nullptr; live = live->m_NextLive)
    {
        if (live == thread.allocator && live->m_Serial == thread.serial)
        {
            live->ReleasePiece(thread);
            return;
        }
    }
    // The allocator is gone and its piece records with it, so the thread just forgets the piece.
    thread = ThreadPiece{};
}

uint32_t ThreadsafeLinearAllocator::PieceLive(const Piece& piece)
{
    // Owned counts stay above half the bias: a piece never holds 2^30 allocations.
    uint32_t remaining = piece.remaining.load(std::memory_order_acquire);
    // The owner has given the piece up, or it is a single large allocation, so the count is
    // already the live count.
    if (remaining < kOwnedBias / 2)
        return remaining;
    uint32_t frees = kOwnedBias - remaining + piece.ownerFrees.load(std::memory_order_relaxed);
    uint32_t allocations = piece.allocations.load(std::memory_order_relaxed);
    // The three counters are read separately while the owner may be changing them, so frees can
    // briefly appear to exceed allocations. The result then is 0 instead of a wrapped value.
    return allocations > frees ? allocations - frees : 0;
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t size, size_t align, size_t total)
{
    // Null without a report of its own: the caller's label is the one to name in the report.
    char* base = static_cast<char*>(AllocateLabeled(total, kOverflowAlignment, kMemTempOverflow,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (base == nullptr)
        return nullptr;
    char* user = AlignPointerUp(base + sizeof(Header), align);
    Header* header = HeaderOf(user);
    header->size = size;
    // Bit 0 marks an overflow block and the offset leads back to base. For base 0x1000, a 24-byte
    // header and alignment 16, the user pointer is 0x1020 and position is 0x4001.
    header->position = (uintptr_t(user - base) << 9) | 1;
    header->marker = kLiveMarker;
    {
        Mutex::AutoLock lock(m_Mutex);
        // An unrecorded pointer would be denied by Contains and so could not be freed through
        // TryDeallocate, so the request fails instead.
        if (!m_OverflowPointers.Set(user))
        {
            FreeLabeled(base, kMemTempOverflow);
            return nullptr;
        }
        m_OverflowCount.fetch_add(1, std::memory_order_acq_rel);
    }
    return user;
}

// Both callers hold m_Mutex, but claims do not. If a claim lands between the load and the
// exchange, the state differs, the exchange fails and the block is left alone.
bool ThreadsafeLinearAllocator::TryResetBlock(int32_t index)
{
    Block& block = m_Blocks[index];
    uint64_t state = block.state.load(std::memory_order_acquire);
    return Live(state) == 0 && block.state.compare_exchange_strong(state, 0, std::memory_order_acq_rel);
}

void ThreadsafeLinearAllocator::OnBlockIdle(int32_t index)
{
    // While some block is current, an idle one simply waits for the scan in SwitchBlock. Only when
    // none is current does it have to be put back in service here.
    if (m_CurrentBlock.load(std::memory_order_acquire) != -1)
        return;
    Mutex::AutoLock lock(m_Mutex);
    // Checked again under the lock, since another thread may have installed a block or claimed
    // from this one in the meantime.
    if (m_CurrentBlock.load(std::memory_order_acquire) == -1 && TryResetBlock(index))
        m_CurrentBlock.store(index, std::memory_order_release);
}

void ThreadsafeLinearAllocator::SwitchBlock(int32_t index)
{
    Mutex::AutoLock lock(m_Mutex);
    // Several threads can find the same block full. The first one in switches, and the others
    // return and retry on the new block.
    if (m_CurrentBlock.load(std::memory_order_acquire) != index)
        return;

    int32_t count = m_NumBlocks.load(std::memory_order_acquire);
    // The scan includes the block that just ran full, which may have gone idle by now.
    for (int32_t i = 0; i < count; ++i)
    {
        if (TryResetBlock(i))
        {
            m_CurrentBlock.store(i, std::memory_order_release);
            return;
        }
    }
    if (count < m_MaxBlocks)
    {
        char* memory = static_cast<char*>(LowLevelAllocator::Malloc(m_BlockSize));
        if (memory != nullptr)
        {
            // The pointer is stored before the count grows, because Contains reads the pointers
            // below m_NumBlocks without the lock. The index comes last, so no thread claims from a
            // block that is not ready.
            m_BlockMemory[count] = memory;
            m_Blocks[count].state.store(0, std::memory_order_release);
            m_NumBlocks.store(count + 1, std::memory_order_release);
            m_CurrentBlock.store(count, std::memory_order_release);
            return;
        }
    }
    // From here on ClaimBlockSpace returns null and requests overflow, until OnBlockIdle installs
    // a block.
    m_CurrentBlock.store(-1, std::memory_order_release);
}

// The pointer is not validated, so it must be a live one from this allocator. While a piece is
// owned its count stays far above 1, so a free from another thread only lowers it and can never
// release the claim.
void ThreadsafeLinearAllocator::DeallocateShared(void* ptr)
{
    Header* header = HeaderOf(ptr);
    header->marker = kFreedMarker;
    uintptr_t position = header->position;
    if ((position & 1) != 0)
    {
        {
            // The record is dropped before the memory is freed. Otherwise the heap could hand the
            // address to a new overflow allocation whose mark would then be cleared by this call.
            Mutex::AutoLock lock(m_Mutex);
            m_OverflowPointers.Clear(ptr);
            m_OverflowCount.fetch_sub(1, std::memory_order_acq_rel);
        }
        FreeLabeled(static_cast<char*>(ptr) - (position >> 9), kMemTempOverflow);
        return;
    }

    int32_t index = int32_t((position >> 1) & 0xFF);
    Piece& piece = PieceAt(index, static_cast<char*>(ptr) - (position >> 9));
    // Nothing of the piece may be touched after this: once its count is 0 the block can be reset.
    if (piece.remaining.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ReleaseClaim(index);
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    Header* header = HeaderOf(ptr);
    size_t oldSize = header->size;
    // Shrinking only rewrites the recorded size, and growing always moves, even back to an earlier
    // size: 100 to 40 stays in place, then 40 to 80 moves and copies 40 bytes.
    if (oldSize >= size && IsPointerAligned(ptr, align))
    {
        header->size = size;
        return ptr;
    }
    void* moved = Allocate(size, align);
    // On failure the old allocation is untouched and still belongs to the caller.
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, ptr, std::min(oldSize, size));
    Deallocate(ptr);
    return moved;
}

bool ThreadsafeLinearAllocator::TryDeallocateShared(void* ptr)
{
    if (!ThreadsafeLinearAllocator::Contains(ptr))
        return false;
    DeallocateShared(ptr);
    return true;
}

// For blocks this is a plain range test, so any address inside one counts, live or not. Overflow
// pointers must match exactly, and the lock is taken only if some exist.
bool ThreadsafeLinearAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    const char* address = static_cast<const char*>(ptr);
    int32_t count = m_NumBlocks.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        const char* memory = m_BlockMemory[i];
        if (address >= memory && address < memory + m_BlockSize)
            return true;
    }
    if (m_OverflowCount.load(std::memory_order_acquire) > 0)
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_OverflowPointers.Test(ptr);
    }
    return false;
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr) const
{
    return HeaderOf(ptr)->size;
}

// An estimate under concurrent use. It adds up the bytes handed out of each piece that has a live
// allocation, so headers, padding and already freed slices of that piece are included. Overflow
// allocations are not.
size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    int32_t count = m_NumBlocks.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        uint64_t state = m_Blocks[i].state.load(std::memory_order_acquire);
        if (Live(state) == 0)
            continue;
        // Failed claims leave the used count past the block's end, so it is clamped before it
        // bounds the slots to visit.
        size_t claimed = std::min(size_t(Used(state)), m_BlockSize);
        const Piece* pieces = &m_Pieces[size_t(i) * m_PiecesPerBlock];
        for (size_t slot = 0; slot < m_PiecesPerBlock && (slot << m_PieceShift) < claimed; ++slot)
        {
            if (PieceLive(pieces[slot]) > 0)
                total += pieces[slot].used.load(std::memory_order_relaxed);
        }
    }
    return total;
}

// Counts block memory only, neither the record arrays nor overflow allocations.
size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return size_t(m_NumBlocks.load(std::memory_order_acquire)) * m_BlockSize;
}

size_t ThreadsafeLinearAllocator::GetNumberOfAllocations() const
{
    size_t total = size_t(std::max(0, m_OverflowCount.load(std::memory_order_acquire)));
    int32_t count = m_NumBlocks.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        uint64_t state = m_Blocks[i].state.load(std::memory_order_acquire);
        if (Live(state) == 0)
            continue;
        size_t claimed = std::min(size_t(Used(state)), m_BlockSize);
        const Piece* pieces = &m_Pieces[size_t(i) * m_PiecesPerBlock];
        for (size_t slot = 0; slot < m_PiecesPerBlock && (slot << m_PieceShift) < claimed; ++slot)
            total += PieceLive(pieces[slot]);
    }
    return total;
}
