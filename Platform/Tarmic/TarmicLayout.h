// Byte offsets of script memory that engine code reads directly, all derived from the pointer size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tarmic
{
    // Every offset the engine relies on, for a given pointer size. The offsets were first laid out
    // for 32-bit pointers (object link at 8/12, array elements at 16); keeping them as functions of
    // the pointer size lets tests check both widths while the build uses the native one.
    struct Layout
    {
        size_t pointerSize;
        // Object header: class pointer, then monitor word.
        size_t objectHeaderSize;
        // Bound engine objects: signed 32-bit instance ID, then the cached native pointer.
        size_t instanceIDOffset;
        size_t cachedPtrOffset;
        size_t boundObjectSize;
        // Strings: signed 32-bit length in UTF-16 units, then the units.
        size_t stringLengthOffset;
        size_t stringCharsOffset;
        // One-dimensional arrays: bounds pointer (null), unsigned 32-bit length, elements.
        size_t arrayBoundsOffset;
        size_t arrayLengthOffset;
        size_t arrayElementsOffset;
        // A boxed value starts right after the header.
        size_t boxedValueOffset;
        // Size of a reference inside an array or a field.
        size_t referenceSize;
        // A generic list's element count: the 32-bit word right after its backing-array reference,
        // counted from that reference's offset.
        size_t listSizeAfterItems;
    };

    constexpr Layout LayoutForPointerSize(size_t p)
    {
        return Layout{
            p,
            2 * p,
            2 * p,
            3 * p,
            4 * p,
            2 * p,
            2 * p + 4,
            2 * p,
            3 * p,
            4 * p,
            2 * p,
            p,
            p,
        };
    }

    constexpr Layout kLayout = LayoutForPointerSize(sizeof(void*));

    constexpr size_t kPointerSize = kLayout.pointerSize;
    constexpr size_t kObjectHeaderSize = kLayout.objectHeaderSize;
    constexpr size_t kInstanceIDOffset = kLayout.instanceIDOffset;
    constexpr size_t kCachedPtrOffset = kLayout.cachedPtrOffset;
    constexpr size_t kBoundObjectSize = kLayout.boundObjectSize;
    constexpr size_t kStringLengthOffset = kLayout.stringLengthOffset;
    constexpr size_t kStringCharsOffset = kLayout.stringCharsOffset;
    constexpr size_t kArrayBoundsOffset = kLayout.arrayBoundsOffset;
    constexpr size_t kArrayLengthOffset = kLayout.arrayLengthOffset;
    constexpr size_t kArrayElementsOffset = kLayout.arrayElementsOffset;
    constexpr size_t kBoxedValueOffset = kLayout.boxedValueOffset;
    constexpr size_t kReferenceSize = kLayout.referenceSize;
    constexpr size_t kListSizeAfterItems = kLayout.listSizeAfterItems;
}
