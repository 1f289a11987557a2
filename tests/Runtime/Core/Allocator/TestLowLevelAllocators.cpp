// Instantiations of the allocator templates over the test low-level allocators.
#include "tests/Runtime/Core/Allocator/TestLowLevelAllocators.h"

#include <cstdint>

#include "Runtime/Core/Allocator/DynamicHeapAllocatorImpl.h"
#include "Runtime/Core/Allocator/OrvixDefaultAllocatorImpl.h"

size_t OffsetLowLevelAllocator::s_Offset = 0;
size_t FailingLowLevelAllocator::s_FailAbove = SIZE_MAX;
int FailingLowLevelAllocator::s_Refusals = 0;

template class OrvixDefaultAllocator<OffsetLowLevelAllocator>;
template class DynamicHeapAllocator<FailingLowLevelAllocator>;
