// The transfer option word given to every transfer at set-up, and the per-field meta flags.
#pragma once

#include <cstdint>

// Option bits. Bits not listed here are carried for the class transfer functions that test them.
enum TransferOptions : uint32_t
{
    kNoTransferOptions = 0,
    // Object references are stored as (file ID, path ID) pairs and become instance IDs when read.
    kReadWriteFromSerializedFile = 1u << 0,
    // Fields flagged kDebugPropertyMask get no field index in a generated type tree.
    kIgnoreDebugPropertiesForIndex = 1u << 5,
    // Added to the options of every opened serialized file.
    kSerializedFileOpened = 1u << 8,
    // Multi-byte values in the data are big-endian and are byte-swapped when read.
    kSwapEndianess = 1u << 9,
    // The current layout is being generated for comparison with a stored type tree.
    kGenerateForComparison = 1u << 13,
    // An in-memory copy of an object (component references are left out).
    kInMemoryCopy = 1u << 14,
    // Set while the preload thread loads: references resolve through the loading thread's lookup.
    kThreadedSerialization = 1u << 23,
    // The file's version string is not checked; objects read from it get every hide flag.
    kBuiltinResourcesFile = 1u << 24,
};

// Meta flags of one field, stored in its type tree node.
enum TransferMetaFlagBits : uint32_t
{
    kNoTransferFlags = 0,
    // Carried through; its meaning belongs to the code that tests it (set on references and on the
    // "Array" node of strings).
    kHideInEditorMask = 1u << 0,
    // A "UInt8" that holds a boolean.
    kEditorDisplaysCheckBoxMask = 1u << 8,
    // A reference whose target is collected along with the object that holds it.
    kStrongPPtrMask = 1u << 6,
    // Gets no field index when the option kIgnoreDebugPropertiesForIndex is set.
    kDebugPropertyMask = 1u << 12,
    // The stream is padded to a multiple of 4 after this field's data.
    kAlignBytesFlag = 1u << 14,
    // Some descendant aligns, so the node's byte size cannot be used to skip it.
    kAnyChildUsesAlignBytesFlag = 1u << 15,
};
