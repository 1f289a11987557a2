// The calling thread's temporary allocator slot, apart from TLSAllocator so the inline
// temporary-label path in MemoryMacros.h reaches it without the registry's headers.
#pragma once

namespace TLSAllocatorSlot
{
    // A plain inline variable with a constant initialiser, so every user reaches it directly
    // rather than through a thread-local initialisation wrapper (which a static member of the
    // explicitly instantiated class would need).
    inline thread_local void* t_Current = nullptr;
}
