// Two-Level Segregated Fit pools: constant-time allocation inside one caller-provided memory
// block whose start holds the control structure. Used by DynamicHeapAllocator.
#pragma once

#include <cstddef>

typedef void* tlsf_t;
// Called per block in address order: user pointer, block size, whether it is in use.
typedef void (*tlsf_walker)(void* ptr, size_t size, int used, void* user);

// Formats a pool; null (after a console message) when the size is out of bounds.
tlsf_t tlsf_create(void* memory, size_t bytes);
void* tlsf_malloc(tlsf_t tlsf, size_t size);
void* tlsf_memalign(tlsf_t tlsf, size_t align, size_t size);
// Grows or shrinks in place when it can, else moves inside the pool; null leaves ptr untouched.
void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t size, size_t align);
void tlsf_free(tlsf_t tlsf, void* ptr);
size_t tlsf_block_size(const void* ptr);
// A null walker prints every block on the console.
void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user);
// 0 when the free lists and bitmaps agree, else the negative number of failed checks.
int tlsf_check(tlsf_t tlsf);
// Physical-chain check of the pool; the number of used blocks goes to outUsedBlocks.
int tlsf_check_pool(tlsf_t tlsf, size_t* outUsedBlocks);

size_t tlsf_size();
size_t tlsf_pool_overhead();
size_t tlsf_block_size_min();
size_t tlsf_block_size_max();
// Bounds of tlsf_create's size argument.
size_t tlsf_create_size_min();
size_t tlsf_create_size_max();
