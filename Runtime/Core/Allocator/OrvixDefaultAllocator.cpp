// The default allocator over the C library.
#include "Runtime/Core/Allocator/OrvixDefaultAllocatorImpl.h"

#include "Runtime/Core/Allocator/LowLevelAllocator.h"

template class OrvixDefaultAllocator<LowLevelAllocator>;
