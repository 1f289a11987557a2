// Grow-only tables of cells addressed by 32-bit index, and lock-free stacks linked through the cells'
// next index. The head is {index, tag} in one 64-bit word and every replacement advances the tag, so
// a cell popped and pushed back in between does not pass for the old head. Cells are freed only with
// their table, so a stale reader in a pop always reads valid memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/CurrentThread.h"

// T needs a `std::atomic<uint32_t> next` member. Index 0 is never handed out: it is the null link.
template<class T>
class DirectorCellTable
{
public:
    enum : uint32_t
    {
        kNull = 0,
        kChunkShift = 10,
        kChunkSize = 1u << kChunkShift,
        kMaxChunks = 1024,
    };

    DirectorCellTable() : m_Count(1)
    {
        for (uint32_t i = 0; i < kMaxChunks; ++i)
            m_Chunks[i].store(nullptr, std::memory_order_relaxed);
    }
    ~DirectorCellTable() { Destroy(); }
    DirectorCellTable(const DirectorCellTable&) = delete;
    DirectorCellTable& operator=(const DirectorCellTable&) = delete;

    // A fresh cell, default-constructed. Safe from any thread; running out of indices is fatal.
    uint32_t Allocate()
    {
        uint32_t index = m_Count.fetch_add(1, std::memory_order_acq_rel);
        uint32_t chunkIndex = index >> kChunkShift;
        if (chunkIndex >= kMaxChunks)
        {
            ErrorString(Format("The director ran out of cells (%u in use)", index));
            FatalErrorStop();
        }
        EnsureChunk(chunkIndex);
        return index;
    }

    T& Get(uint32_t index) const
    {
        T* chunk = m_Chunks[index >> kChunkShift].load(std::memory_order_acquire);
        return chunk[index & (kChunkSize - 1)];
    }

    // Destroys every cell and frees the chunks. No other thread may use the table any more.
    void Destroy()
    {
        for (uint32_t i = 0; i < kMaxChunks; ++i)
        {
            T* chunk = m_Chunks[i].exchange(nullptr, std::memory_order_acq_rel);
            if (chunk == nullptr)
                continue;
            for (uint32_t j = 0; j < kChunkSize; ++j)
                chunk[j].~T();
            ORVIX_FREE(kMemDirector, chunk);
        }
        m_Count.store(1, std::memory_order_release);
    }

private:
    void EnsureChunk(uint32_t chunkIndex)
    {
        if (m_Chunks[chunkIndex].load(std::memory_order_acquire) != nullptr)
            return;
        // Several threads may reach a new chunk at once; the first to publish wins.
        T* fresh = static_cast<T*>(ORVIX_MALLOC_ALIGNED(kMemDirector, sizeof(T) * kChunkSize, 64));
        for (uint32_t i = 0; i < kChunkSize; ++i)
            new (fresh + i) T();
        T* expected = nullptr;
        if (m_Chunks[chunkIndex].compare_exchange_strong(expected, fresh, std::memory_order_acq_rel))
            return;
        for (uint32_t i = 0; i < kChunkSize; ++i)
            fresh[i].~T();
        ORVIX_FREE(kMemDirector, fresh);
    }

    std::atomic<T*> m_Chunks[kMaxChunks];
    std::atomic<uint32_t> m_Count;
};

template<class T>
class alignas(64) DirectorIndexStack
{
public:
    explicit DirectorIndexStack(DirectorCellTable<T>& cells) : m_Cells(cells), m_Head(0) {}
    DirectorIndexStack(const DirectorIndexStack&) = delete;
    DirectorIndexStack& operator=(const DirectorIndexStack&) = delete;

    void Push(uint32_t index)
    {
        T& cell = m_Cells.Get(index);
        for (;;)
        {
            uint64_t head = AtomicLoad64(&m_Head);
            AtomicTaggedIndex old = UnpackTaggedIndex(head);
            cell.next.store(old.index, std::memory_order_relaxed);
            if (AtomicCompareAndSwap64(&m_Head, head, PackTaggedIndex(AtomicTaggedIndex{ index, old.tag + 1 })))
                return;
        }
    }

    // The old head, or kNull when empty.
    uint32_t Pop()
    {
        for (;;)
        {
            uint64_t head = AtomicLoad64(&m_Head);
            AtomicTaggedIndex old = UnpackTaggedIndex(head);
            if (old.index == DirectorCellTable<T>::kNull)
                return DirectorCellTable<T>::kNull;
            // May be stale when another thread popped this cell meanwhile; the tag then fails the swap.
            uint32_t next = m_Cells.Get(old.index).next.load(std::memory_order_relaxed);
            if (AtomicCompareAndSwap64(&m_Head, head, PackTaggedIndex(AtomicTaggedIndex{ next, old.tag + 1 })))
                return old.index;
        }
    }

    bool IsEmpty() const { return UnpackTaggedIndex(AtomicLoad64(&m_Head)).index == DirectorCellTable<T>::kNull; }

private:
    DirectorCellTable<T>& m_Cells;
    alignas(64) volatile uint64_t m_Head;
};
