// The blob size and blob write transfers of the per-animator memories: a record and everything it
// points to laid out as one contiguous block for the blob writer's target (offset width, pointer
// word, byte order). The controller playable copies a memory into one allocation with them and
// the recorder writes memories into its frames.
#pragma once

#include <cstddef>
#include <cstdint>

class BlobWriter;

namespace kinetra
{
namespace memory
{
    class Allocator;
}
    struct AvatarMemory;
    struct ControllerMemory;
    struct StateMachineMemory;
    struct ValueArray;

    // How a target lays out an offset pointer: its offset field (4, or 8 for 64-bit targets and the
    // padded target), then the pointer word the records keep (4, or 8 for 64-bit targets), aligned
    // to the pointer word. A blob array is its 32-bit count padded to that alignment, then the
    // offset pointer.
    struct MemoryBlobLayout
    {
        size_t offsetFieldSize;
        size_t pointerWordSize;

        size_t OffsetPtrSize() const { return offsetFieldSize + pointerWordSize; }
        size_t OffsetPtrAlignment() const { return pointerWordSize; }
    };

    MemoryBlobLayout GetMemoryBlobLayout(const BlobWriter& writer);
    // The layout of this process's own records; derived from the pointer size, like every blob
    // building block.
    MemoryBlobLayout GetNativeMemoryBlobLayout();
    // The writer target whose layout is this process's own.
    int32_t GetNativeBlobTarget();

    // The bytes a record's own block takes (padding included, rounded up to the record alignment),
    // without the blocks it points to.
    size_t GetBlobSize(const ControllerMemory& record, const MemoryBlobLayout& layout);
    size_t GetBlobSize(const StateMachineMemory& record, const MemoryBlobLayout& layout);
    size_t GetBlobSize(const ValueArray& record, const MemoryBlobLayout& layout);
    size_t GetBlobSize(const AvatarMemory& record, const MemoryBlobLayout& layout);

    // Writes the record as the root block (4-byte aligned, 16 for the avatar memory) and every record
    // and array it points to after it.
    void WriteBlob(const ControllerMemory& record, BlobWriter& writer);
    void WriteBlob(const StateMachineMemory& record, BlobWriter& writer);
    void WriteBlob(const ValueArray& record, BlobWriter& writer);
    void WriteBlob(const AvatarMemory& record, BlobWriter& writer);

    // The memory copied into one 16-byte aligned block of the allocator, freed with a single
    // Deallocate; null when the allocator refuses. outSize, when given, receives the block's length.
    ControllerMemory* CopyControllerMemoryToBlock(const ControllerMemory& memory, memory::Allocator& allocator, size_t* outSize = nullptr);
    AvatarMemory* CopyAvatarMemoryToBlock(const AvatarMemory& memory, memory::Allocator& allocator, size_t* outSize = nullptr);
}
