// The engine's integer-keyed hash map: a dense hash map with a fixed 32-bit integer mix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Memory/MemoryMacros.h"

// Mixes every bit of the key into the low bits, which the table's power-of-two masking keeps;
// instance IDs step by 2, so an identity hash would leave every odd bucket empty.
inline uint32_t HashInt32Key(uint32_t a)
{
    a = (a + 0x7ED55D16u) + (a << 12);
    a = (a ^ 0xC761C23Cu) ^ (a >> 19);
    a = (a + 0x165667B1u) + (a << 5);
    a = (a + 0xD3A2646Cu) ^ (a << 9);
    a = (a + 0xFD7046C5u) + (a << 3);
    a = (a ^ 0xB55A4F09u) ^ (a >> 16);
    return a;
}

struct IntHashFunction
{
    size_t operator()(int32_t key) const { return HashInt32Key(static_cast<uint32_t>(key)); }
};

// The hash table's own allocator: it needs the classic allocator typedefs that the standard
// library's allocators no longer have to provide.
template<class T, MemLabelId Label>
class IntHashMapAllocator
{
public:
    typedef T value_type;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;

    template<class U>
    struct rebind
    {
        typedef IntHashMapAllocator<U, Label> other;
    };

    IntHashMapAllocator() noexcept {}
    template<class U>
    IntHashMapAllocator(const IntHashMapAllocator<U, Label>&) noexcept {}

    pointer allocate(size_type count)
    {
        size_t align = alignof(T) > 16 ? alignof(T) : 16;
        return static_cast<pointer>(AllocateLabeled(count * sizeof(T), align, Label, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(pointer ptr, size_type) noexcept { FreeLabeled(ptr, Label); }
    size_type max_size() const noexcept { return std::numeric_limits<size_type>::max() / sizeof(T); }
    void construct(pointer ptr, const value_type& value) { new (ptr) value_type(value); }
    void destroy(pointer ptr) { ptr->~value_type(); }

    template<class U>
    bool operator==(const IntHashMapAllocator<U, Label>&) const noexcept { return true; }
    template<class U>
    bool operator!=(const IntHashMapAllocator<U, Label>&) const noexcept { return false; }
};

// Each owner sets its own empty and deleted keys (set_empty_key / set_deleted_key) before use;
// those two values can never be stored.
template<class T, MemLabelId Label = kMemSTL>
using IntHashMap = google::dense_hash_map<int32_t, T, IntHashFunction, std::equal_to<int32_t>,
    IntHashMapAllocator<std::pair<const int32_t, T>, Label>>;

// Rebuilds the table in place: same hash settings and empty and deleted keys, every live entry
// moved into fresh buckets, no deleted slots left. A table without buckets is left alone.
template<class T, MemLabelId Label>
void RehashIntHashMap(IntHashMap<T, Label>& map)
{
    if (map.bucket_count() == 0)
        return;
    IntHashMap<T, Label> fresh(map);
    map.swap(fresh);
}
