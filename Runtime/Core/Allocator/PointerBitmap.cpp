// The lock-free pointer set behind the plain malloc allocator's and the job allocator's Contains.
#include "Runtime/Core/Allocator/PointerBitmap.h"

#include <cstdlib>
#include <sys/mman.h>

using namespace PointerBitmapLayout;

// Sets up and tears down the set's storage and builds tree tables on demand, while the per-pointer
// reads and writes sit inline in the header. When the reserve call succeeds the flat table serves
// them and the tree stays empty. Otherwise Set calls CreateLeaf on a missing leaf, which descends
// from m_Root through LoadOrCreateTable. Installed tables stay until the destructor, so look-ups
// can follow them without a lock.
PointerBitmap::PointerBitmap(AllocateZeroedFunction allocateZeroed, FreeFunction free)
    : m_AllocateZeroed(allocateZeroed)
    , m_Free(free)
    , m_Release(nullptr)
    , m_Flat(nullptr)
    , m_Root(nullptr)
    , m_TableBytes(0)
{
}

PointerBitmap::PointerBitmap(AllocateZeroedFunction allocateZeroed, FreeFunction free, ReserveFunction reserve, ReleaseFunction release)
    : PointerBitmap(allocateZeroed, free)
{
    if (kFlatTableAvailable && reserve != nullptr && release != nullptr)
    {
        // A null result is no error: m_Flat stays null, which sends every later call to the tree.
        m_Flat = static_cast<uint8_t*>(reserve(size_t(kFlatTableBytes)));
        m_Release = release;
    }
}

void* PointerBitmap::ReserveAddressSpace(size_t size)
{
    void* ptr = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (ptr == MAP_FAILED)
        return nullptr;
    // A huge page would make 2 MB resident for one entry, and a core dump need not hold the table.
    madvise(ptr, size, MADV_NOHUGEPAGE);
    madvise(ptr, size, MADV_DONTDUMP);
    return ptr;
}

void PointerBitmap::ReleaseAddressSpace(void* ptr, size_t size)
{
    munmap(ptr, size);
}

void* PointerBitmap::AllocateLazilyZeroed(size_t size)
{
    return calloc(1, size);
}

PointerBitmap::~PointerBitmap()
{
    if (m_Flat != nullptr)
        m_Release(m_Flat, size_t(kFlatTableBytes));
    if (m_Root != nullptr)
        FreeTable(static_cast<void**>(m_Root), 0);
}

void PointerBitmap::FreeTable(void** table, int level)
{
    size_t entries = size_t(1) << kInnerLevelBits[level];
    for (size_t i = 0; i < entries; ++i)
    {
        if (table[i] == nullptr)
            continue;
        // Entries of the last inner level point to leaves, which hold marks rather than pointers
        // and must not be walked.
        if (level + 1 < kInnerLevelCount)
            FreeTable(static_cast<void**>(table[i]), level + 1);
        else
            m_Free(table[i]);
    }
    m_Free(table);
}

void* PointerBitmap::LoadOrCreateTable(void** slot, size_t bytes)
{
    void* table = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (table != nullptr)
        return table;
    void* made = m_AllocateZeroed(bytes);
    if (made == nullptr)
        return nullptr;
    void* expected = nullptr;
    // Release ordering makes the zeroed contents visible to FindLeaf's acquire loads. On failure,
    // expected receives the winner's table, and only the winner counts the bytes.
    if (__atomic_compare_exchange_n(slot, &expected, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    {
        m_TableBytes.fetch_add(bytes, std::memory_order_relaxed);
        return made;
    }
    m_Free(made);
    return expected;
}

uint8_t* PointerBitmap::CreateLeaf(uintptr_t address)
{
    if (!InRange(address))
        return nullptr;
    void** table = static_cast<void**>(LoadOrCreateTable(&m_Root, InnerTableBytes(0)));
    for (int level = 0; table != nullptr && level < kInnerLevelCount; ++level)
    {
        bool leaf = level + 1 == kInnerLevelCount;
        size_t bytes = leaf ? LeafTableBytes() : InnerTableBytes(level + 1);
        // On 64-bit hosts level 0 indexes by bits 47..34 and makes a table of 8,192 pointers (64
        // KB); level 1 indexes by bits 33..21 and makes a 128 KB leaf.
        table = static_cast<void**>(LoadOrCreateTable(&table[InnerIndex(address, level)], bytes));
    }
    return reinterpret_cast<uint8_t*>(table);
}
