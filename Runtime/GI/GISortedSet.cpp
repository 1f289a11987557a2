/*
 * Chains SpookyHash128 over the keys alone, stepping by the element stride, so the result depends
 * on key order but not on payload.
 */
#include "Runtime/GI/GISortedSet.h"

#include "Runtime/Core/Hash/SpookyHash.h"

void GISortedSetContentHash(const Hash128* keys, size_t count, size_t stride, Hash128& out)
{
    out.Clear();
    if (count == 0)
        return;
    uint64_t a = 0, b = 0;
    const char* bytes = reinterpret_cast<const char*>(keys);
    for (size_t i = 0; i < count; ++i)
        SpookyHash128(bytes + i * stride, sizeof(Hash128), &a, &b);
    out.m_First = a;
    out.m_Second = b;
}
