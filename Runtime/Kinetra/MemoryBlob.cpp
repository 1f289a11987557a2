// One field walk per memory record drives both blob transfers, so the size a record reports is
// exactly the block its write lays out.
#include "Runtime/Kinetra/MemoryBlob.h"

#include <cstring>

#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/Memory/BlobLayout.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Serialize/BlobWriter.h"

namespace kinetra
{
    namespace
    {
        // A 64-bit target's code when pointers are 8 bytes, else the 32-bit device target's.
        constexpr int32_t kNativeBlobTarget = kPointerWordSize == 8 ? 24 : 9;

        // Turns memory records into relocatable blobs. A Walk overload names a record's fields in
        // layout order and hands each to a visitor: SizeVisitor adds up the bytes, WriteVisitor
        // writes them and descends into arrays and pointees. The writer opens each block with a
        // size computed beforehand, so both visitors must agree on the alignment and width of
        // every field type. CopyToBlock runs the write into a temporary buffer and copies the
        // result into a single allocation that is then used as the record itself.
        size_t RoundUp(size_t value, size_t alignment)
        {
            // Integer division drops the remainder: 13 with alignment 8 gives 20 / 8 * 8 = 16,
            // while 16 stays 16. Alignment must not be zero.
            return (value + alignment - 1) / alignment * alignment;
        }

        // The order of these calls is the blob layout. CopyToBlock casts the written bytes back to
        // the record type, so the order has to follow the struct's members, and a new member needs
        // its line at the matching place.
        template<class V>
        void Walk(V& v, const StateMachineMemory& r)
        {
            v.Array(r.m_MotionSetAutoWeightArray);
            v.Value(r.m_CurrentStateIndex);
            v.Value(r.m_NextStateIndex);
            v.Value(r.m_ExitStateIndex);
            v.Value(r.m_TransitionIndex);
            v.Value(r.m_TransitionSourceStateIndex);
            v.Value(r.m_TransitionType);
            v.Value(r.m_CurrentStatePreviousTime);
            v.Value(r.m_NextStatePreviousTime);
            v.Value(r.m_CurrentStateDuration);
            v.Value(r.m_NextStateDuration);
            v.Value(r.m_ExitStateDuration);
            v.Value(r.m_CurrentStateSpeedModifier);
            v.Value(r.m_NextStateSpeedModifier);
            v.Value(r.m_ExitStateSpeedModifier);
            v.Value(r.m_TransitionStartTime);
            v.Value(r.m_TransitionTime);
            v.Value(r.m_TransitionDuration);
            v.Value(r.m_TransitionOffset);
            v.Value(r.m_InInterruptedTransition);
            v.Value(r.m_InTransition);
            v.Value(r.m_InDynamicTransition);
            v.Value(r.m_ActiveGotoState);
            v.Value(r.m_FixedTransition);
        }

        template<class V>
        void Walk(V& v, const ValueArray& r)
        {
            v.Array(r.m_BoolValues);
            v.Array(r.m_IntValues);
            v.Array(r.m_FloatValues);
            v.Array(r.m_PositionValues);
            v.Array(r.m_QuaternionValues);
            v.Array(r.m_ScaleValues);
        }

        // The state machine array and the values pointer lead to further records, which the write
        // visitor walks in turn; the size visitor counts just the references.
        template<class V>
        void Walk(V& v, const ControllerMemory& r)
        {
            v.Array(r.m_StateMachineMemory);
            v.Array(r.m_LayerWeights);
            v.Pointer(r.m_Values);
            v.Value(r.m_FirstEval);
            v.Value(r.m_InPlayback);
        }

        template<class V>
        void Walk(V& v, const AvatarMemory& r)
        {
            v.Value(r.m_AvatarX);
            v.Value(r.m_LeftFootX);
            v.Value(r.m_RightFootX);
            v.Value(r.m_Pivot);
            v.Value(r.m_PivotWeight);
            v.Value(r.m_FirstEval);
            v.Value(r.m_SkeletonPoseOutputReady);
        }

        // Chosen over the template for this record type. The pointer argument here and in the
        // element helpers below selects an overload and is not dereferenced, so null is fine.
        size_t RecordAlignment(const AvatarMemory*, const MemoryBlobLayout&) { return 16; }
        template<class R>
        size_t RecordAlignment(const R*, const MemoryBlobLayout& layout)
        {
            return layout.OffsetPtrAlignment() > 4 ? layout.OffsetPtrAlignment() : 4;
        }

        // Size and alignment of one element of a blob array in the target.
        size_t ElementSize(const bool*, const MemoryBlobLayout&) { return 1; }
        size_t ElementSize(const float4*, const MemoryBlobLayout&) { return 16; }
        template<class R>
        size_t ElementSize(const OffsetPtr<R>*, const MemoryBlobLayout& layout) { return layout.OffsetPtrSize(); }
        // Catch-all for 4-byte elements. An element type of another size needs its own overload
        // here and in ElementAlignment, or the block pushed for the array would have the wrong
        // size.
        template<class T>
        size_t ElementSize(const T*, const MemoryBlobLayout&) { return 4; }
        size_t ElementAlignment(const bool*, const MemoryBlobLayout&) { return 1; }
        size_t ElementAlignment(const float4*, const MemoryBlobLayout&) { return 16; }
        template<class R>
        size_t ElementAlignment(const OffsetPtr<R>*, const MemoryBlobLayout& layout) { return layout.OffsetPtrAlignment(); }
        template<class T>
        size_t ElementAlignment(const T*, const MemoryBlobLayout&) { return 4; }

        struct SizeVisitor
        {
            const MemoryBlobLayout& layout;
            size_t size = 0;

            // Pads first, then adds: at size 5, a 4-byte value goes to offset 8 and leaves size
            // 12.
            void At(size_t alignment, size_t bytes) { size = RoundUp(size, alignment) + bytes; }
            // Overloads are picked by the field's C++ type. A narrower integer such as uint8_t
            // would promote to int32_t and count as 4 bytes, so a new field type needs an overload
            // in both visitors.
            void Value(uint32_t) { At(4, 4); }
            void Value(int32_t) { At(4, 4); }
            void Value(float) { At(4, 4); }
            void Value(bool) { At(1, 1); }
            void Value(const float4&) { At(16, 16); }
            void Value(const xform&) { At(16, 48); }
            template<class T>
            void Array(const BlobArray<T>&)
            {
                // With a 16-byte offset pointer aligned to 8, the count sits at 0 and the pointer
                // at 8, 24 bytes in all; the six arrays of ValueArray then take 144.
                At(4, 4);
                At(layout.OffsetPtrAlignment(), layout.OffsetPtrSize());
            }
            template<class T>
            void Pointer(const OffsetPtr<T>&) { At(layout.OffsetPtrAlignment(), layout.OffsetPtrSize()); }
        };

        // Measures the record's own block only; elements and pointees get blocks of their own. The
        // final rounding adds the tail padding that a C++ struct has as well.
        template<class R>
        size_t BlobSizeOf(const R& record, const MemoryBlobLayout& layout)
        {
            SizeVisitor visitor{ layout };
            Walk(visitor, record);
            return RoundUp(visitor.size, RecordAlignment(&record, layout));
        }

        // Writes into the writer's last block; pointees are pushed right after their pointer is
        // begun, which is where the writer points it.
        struct WriteVisitor
        {
            BlobWriter& writer;
            MemoryBlobLayout layout;

            void Align(size_t alignment)
            {
                // Looked up on each call, because pushing or popping data changes which block is
                // last.
                BlobBlock& block = writer.GetBlocks().back();
                block.writeOffset = RoundUp(block.writeOffset, alignment);
            }
            void Value(uint32_t v) { Align(4); writer.Write(v); }
            void Value(int32_t v) { Align(4); writer.Write(v); }
            void Value(float v) { Align(4); writer.Write(v); }
            void Value(bool v) { writer.Write(static_cast<uint8_t>(v ? 1 : 0)); }
            void Value(const float4& v)
            {
                Align(16);
                writer.Write(v.x);
                writer.Write(v.y);
                writer.Write(v.z);
                writer.Write(v.w);
            }
            void Value(const xform& v)
            {
                // Three 16-byte writes, matching the 48 bytes the size visitor counts.
                Value(v.t);
                Value(v.q);
                Value(v.s);
            }

            void BeginPointer(bool hasTarget, size_t targetAlignment)
            {
                Align(layout.OffsetPtrAlignment());
                writer.BeginOffsetPointer(hasTarget, nullptr, targetAlignment);
                // The pointer word holds no address: it stays zero.
                writer.GetBlocks().back().writeOffset += layout.pointerWordSize;
            }

            // Recursion runs through here: Walk may reach Pointer or Array, which push deeper
            // blocks and pop them before this record's next field is written.
            template<class R>
            void Record(const R& record)
            {
                writer.PushData(BlobSizeOf(record, layout), &record, RecordAlignment(&record, layout));
                Walk(*this, record);
                writer.PopData();
            }

            template<class R>
            void Pointer(const OffsetPtr<R>& pointer)
            {
                const R* target = pointer.Get();
                BeginPointer(target != nullptr, RecordAlignment(target, layout));
                if (target != nullptr)
                    Record(*target);
            }

            template<class R>
            void Element(const OffsetPtr<R>& pointer) { Pointer(pointer); }
            template<class T>
            void Element(const T& value) { Value(value); }

            template<class T>
            void Array(const BlobArray<T>& array)
            {
                // An array with a count but a null pointer is written as empty, so its missing
                // elements are not read.
                const uint32_t count = CountOf(array);
                Value(count);
                const T* none = nullptr;
                BeginPointer(count != 0, ElementAlignment(none, layout));
                if (count == 0)
                    return;
                writer.PushData(static_cast<size_t>(count) * ElementSize(none, layout), array.begin(), ElementAlignment(none, layout));
                // Elements that are offset pointers go through Pointer and push their targets
                // while the array's block is still open.
                for (uint32_t i = 0; i < count; ++i)
                    Element(array[i]);
                writer.PopData();
            }
        };

        template<class R>
        void WriteRoot(const R& record, BlobWriter& writer)
        {
            WriteVisitor visitor{ writer, GetMemoryBlobLayout(writer) };
            visitor.Record(record);
        }

        template<class R>
        R* CopyToBlock(const R& record, memory::Allocator& allocator, size_t* outSize)
        {
            BlobBuffer buffer;
            BlobWriter writer(buffer, 0, kNativeBlobTarget);
            WriteRoot(record, writer);
            writer.End();
            // One allocation holds the record and everything it refers to. The 16 matches the
            // strictest alignment used by the walks.
            void* block = allocator.Allocate(buffer.size(), 16);
            if (block == nullptr)
                return nullptr;
            // A plain byte copy is enough, since references are stored as distances within the
            // blob.
            std::memcpy(block, buffer.data(), buffer.size());
            // Written only on success; a refused allocation leaves the caller's value untouched.
            if (outSize != nullptr)
                *outSize = buffer.size();
            return static_cast<R*>(block);
        }
    }

    MemoryBlobLayout GetMemoryBlobLayout(const BlobWriter& writer)
    {
        const bool wide = writer.HasWideOffsets();
        // Yields 8 and 8 for wide offsets, 8 and 4 when only padding is needed, and 4 and 4
        // otherwise.
        return MemoryBlobLayout{ wide || writer.NeedsOffsetPadding() ? size_t(8) : size_t(4), wide ? size_t(8) : size_t(4) };
    }

    MemoryBlobLayout GetNativeMemoryBlobLayout()
    {
        static_assert(kPointerWordSize == 4 || kPointerWordSize == 8, "pointer words of 4 or 8 bytes");
        return MemoryBlobLayout{ kPointerWordSize, kPointerWordSize };
    }

    // The same target CopyToBlock writes with.
    int32_t GetNativeBlobTarget()
    {
        return kNativeBlobTarget;
    }

    size_t GetBlobSize(const ControllerMemory& record, const MemoryBlobLayout& layout) { return BlobSizeOf(record, layout); }
    size_t GetBlobSize(const StateMachineMemory& record, const MemoryBlobLayout& layout) { return BlobSizeOf(record, layout); }
    size_t GetBlobSize(const ValueArray& record, const MemoryBlobLayout& layout) { return BlobSizeOf(record, layout); }
    size_t GetBlobSize(const AvatarMemory& record, const MemoryBlobLayout& layout) { return BlobSizeOf(record, layout); }

    // Unlike CopyToBlock, these do not call End on the writer; that stays with the caller.
    void WriteBlob(const ControllerMemory& record, BlobWriter& writer) { WriteRoot(record, writer); }
    void WriteBlob(const StateMachineMemory& record, BlobWriter& writer) { WriteRoot(record, writer); }
    void WriteBlob(const ValueArray& record, BlobWriter& writer) { WriteRoot(record, writer); }
    void WriteBlob(const AvatarMemory& record, BlobWriter& writer) { WriteRoot(record, writer); }

    ControllerMemory* CopyControllerMemoryToBlock(const ControllerMemory& memory, memory::Allocator& allocator, size_t* outSize)
    {
        return CopyToBlock(memory, allocator, outSize);
    }

    // This walk has no arrays or pointers, so the blob consists of a single record block.
    AvatarMemory* CopyAvatarMemoryToBlock(const AvatarMemory& memory, memory::Allocator& allocator, size_t* outSize)
    {
        return CopyToBlock(memory, allocator, outSize);
    }
}
