// The built-in block of names that nearly every serialized type tree uses, and its lookup table.
// Names that match an entry are kept as pointers into the block: shared, never counted or freed.
#pragma once

#include <cstddef>

namespace CommonString
{
    // The block: 99 zero-terminated names back to back and, last, the empty text. Serialized type
    // trees refer to entries by their offset in this block, so its contents never change order.
    extern const char kBlock[];
    extern const size_t kBlockSize;
    extern const size_t kEntryCount;

    // Start and end (one past the last byte) of the block.
    extern const char* const BufferBegin;
    extern const char* const BufferEnd;

    // Entries the transfer code names directly as type names.
    extern const char* const kLiteral_bool;
    extern const char* const kLiteral_char;
    extern const char* const kLiteral_ColorRGBA;
    extern const char* const kLiteral_double;
    extern const char* const kLiteral_first;
    extern const char* const kLiteral_float;
    extern const char* const kLiteral_int;
    extern const char* const kLiteral_map;
    extern const char* const kLiteral_pair;
    extern const char* const kLiteral_PPtr_Object;
    extern const char* const kLiteral_Quaternionf;
    extern const char* const kLiteral_Rectf;
    extern const char* const kLiteral_second;
    extern const char* const kLiteral_set;
    extern const char* const kLiteral_SInt16;
    extern const char* const kLiteral_SInt32;
    extern const char* const kLiteral_SInt64;
    extern const char* const kLiteral_SInt8;
    extern const char* const kLiteral_staticvector;
    extern const char* const kLiteral_string;
    extern const char* const kLiteral_UInt16;
    extern const char* const kLiteral_UInt32;
    extern const char* const kLiteral_UInt64;
    extern const char* const kLiteral_UInt8;
    extern const char* const kLiteral_unsigned_int;
    extern const char* const kLiteral_vector;
    extern const char* const kLiteral_Vector2f;
    extern const char* const kLiteral_Vector3f;
    extern const char* const kLiteral_Vector4f;
    extern const char* const kLiteral_Empty;

    bool IsInBlock(const char* text);
    // The built-in copy of text, or null. A pointer that already lies inside the block is returned
    // as it is, even when it points into the middle of an entry.
    const char* Find(const char* text);
    // Hash used to pick one of the lookup table's buckets.
    unsigned int ElfHash(const char* text);

    struct Table;
    const Table& GetTable();
    // Fills the lookup table; the static-initialiser registry runs it at start-up. Before that,
    // Find falls back to a scan of the block.
    void BuildTable();
}
