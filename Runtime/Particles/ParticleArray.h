// The particle module's growable array: data, size, capacity and whether the array owns its storage.
// Unlike the standard vector it can point at a block the caller owns, which it then never frees.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Memory/MemoryMacros.h"

template<class T>
class ParticleArray
{
    static_assert(std::is_trivially_copyable<T>::value, "particle arrays hold plain values");

public:
    ParticleArray() = default;
    ~ParticleArray() { FreeOwned(); }
    ParticleArray(const ParticleArray&) = delete;
    ParticleArray& operator=(const ParticleArray&) = delete;

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return m_Owned; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }

    // New elements are not initialised. Growth doubles the capacity (at least to n); storage the
    // array does not own is replaced by an owned copy.
    void resize_uninitialized(size_t n)
    {
        if (n > m_Capacity)
            Grow(std::max(n, m_Capacity * 2));
        m_Size = n;
    }
    void resize_filled(size_t n, const T& value)
    {
        const size_t old = m_Size;
        resize_uninitialized(n);
        for (size_t i = old; i < n; ++i)
            m_Data[i] = value;
    }
    void reserve(size_t n)
    {
        if (n > m_Capacity)
            Grow(n);
    }
    void clear() { m_Size = 0; }
    // Releases owned storage and forgets external storage.
    void free_memory()
    {
        FreeOwned();
        m_Data = nullptr;
        m_Size = m_Capacity = 0;
        m_Owned = true;
    }
    // Points the array at n elements the caller owns.
    void assign_external(T* block, size_t n)
    {
        FreeOwned();
        m_Data = block;
        m_Size = m_Capacity = n;
        m_Owned = false;
    }

private:
    void Grow(size_t capacity)
    {
        T* fresh = static_cast<T*>(ORVIX_MALLOC_ALIGNED(kMemParticles, capacity * sizeof(T), 16));
        if (m_Size > 0)
            std::memcpy(static_cast<void*>(fresh), m_Data, m_Size * sizeof(T));
        FreeOwned();
        m_Data = fresh;
        m_Capacity = capacity;
        m_Owned = true;
    }
    void FreeOwned()
    {
        if (m_Owned && m_Data != nullptr)
            ORVIX_FREE(kMemParticles, m_Data);
    }

    T* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    bool m_Owned = true;
};
