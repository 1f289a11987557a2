// The atomic operations the lock-free code is built from; all with full barriers.
#pragma once

#include <atomic>
#include <cstdint>

inline int32_t AtomicAdd32(volatile int32_t* value, int32_t delta)
{
    return __atomic_add_fetch(value, delta, __ATOMIC_SEQ_CST);
}

inline bool AtomicCompareAndSwap32(volatile int32_t* value, int32_t expected, int32_t desired)
{
    return __atomic_compare_exchange_n(value, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

inline void AtomicMemoryBarrier()
{
#if defined(ORVIX_TSAN)
    // ThreadSanitizer does not model stand-alone fences (g++ warns about them); a sequentially
    // consistent read-modify-write on one shared word gives it the same ordering to see.
    static std::atomic<int> s_Barrier{ 0 };
    s_Barrier.fetch_add(0, std::memory_order_seq_cst);
#else
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
}

// A {32-bit index, 32-bit tag} pair replaced in one 64-bit compare-and-swap. The engine's lock-free
// lists are index based so this stays lock-free on 64-bit hosts (a pointer plus a tag would need
// 16-byte atomics, which go through a lock in libatomic).
struct AtomicTaggedIndex
{
    uint32_t index;
    uint32_t tag;
};

inline uint64_t PackTaggedIndex(AtomicTaggedIndex value)
{
    return (uint64_t(value.tag) << 32) | value.index;
}

inline AtomicTaggedIndex UnpackTaggedIndex(uint64_t packed)
{
    return AtomicTaggedIndex{ uint32_t(packed), uint32_t(packed >> 32) };
}

inline uint64_t AtomicLoad64(const volatile uint64_t* value)
{
    return __atomic_load_n(value, __ATOMIC_SEQ_CST);
}

inline void AtomicStore64(volatile uint64_t* value, uint64_t desired)
{
    __atomic_store_n(value, desired, __ATOMIC_SEQ_CST);
}

inline uint64_t AtomicExchange64(volatile uint64_t* value, uint64_t desired)
{
    return __atomic_exchange_n(value, desired, __ATOMIC_SEQ_CST);
}

inline bool AtomicCompareAndSwap64(volatile uint64_t* value, uint64_t expected, uint64_t desired)
{
    return __atomic_compare_exchange_n(value, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// Processor pause hint for spin loops.
inline void AtomicPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}
