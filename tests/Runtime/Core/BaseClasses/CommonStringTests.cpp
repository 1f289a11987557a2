// Tests of the common-string block: its exact layout, the lookup table and the named entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Core/BaseClasses/SharedString.h"

namespace
{
    // Meaningful only for pointers into the common-string block; the distance to any other address
    // says nothing.
    size_t OffsetOf(const char* pointer)
    {
        return static_cast<size_t>(pointer - CommonString::BufferBegin);
    }
}

TEST(CommonStringTests, BlockLayoutIsFixed)
{
    // The entries and their offsets are part of the serialized format.
    EXPECT_EQ(CommonString::kBlockSize, 1053u);
    size_t entries = 0;
    // Entries lie back to back, each with its terminator. "AABB" at offset 0 takes 4 + 1 bytes, so
    // "AnimationClip" starts at 5, as the table below expects.
    for (const char* entry = CommonString::BufferBegin; entry < CommonString::BufferEnd; entry += strlen(entry) + 1)
        ++entries;
    EXPECT_EQ(entries, CommonString::kEntryCount);

    struct Case
    {
        const char* text;
        size_t offset;
    };
    // A sample of offsets across the block. Inserting, removing or resizing an entry shifts all
    // those behind it, so a change near the front breaks many of these rows.
    const Case cases[] = {
        { "AABB", 0 },
        { "AnimationClip", 5 },
        { "Array", 49 },
        { "Generic Tarmic", 183 },
        { "TarmicBehaviour", 265 },
        { "m_Name", 433 },
        { "PPtr<TarmicScript>", 624 },
        { "Vector4f", 1016 },
        { "m_ScriptingClassIdentifier", 1025 },
        { "", 1052 },
    };
    for (const Case& c : cases)
    {
        // The std::string copy puts the text outside the block, so Find has to search by content.
        // A pointer into the block would simply be returned.
        const char* found = CommonString::Find(std::string(c.text).c_str());
        ASSERT_NE(found, nullptr) << c.text;
        EXPECT_EQ(OffsetOf(found), c.offset) << c.text;
    }
    EXPECT_EQ(CommonString::kLiteral_Empty, CommonString::BufferEnd - 1);
    EXPECT_EQ(SharedString::Empty, CommonString::kLiteral_Empty);
}

TEST(CommonStringTests, FindReturnsTheBuiltInCopyOrNull)
{
    std::string name = "m_Name";
    const char* fromHeap = CommonString::Find(name.c_str());
    const char* fromLiteral = CommonString::Find("m_Name");
    // Equal text must give the same address wherever the caller's copy lives, which lets callers
    // compare common strings by pointer.
    EXPECT_EQ(fromHeap, fromLiteral);
    EXPECT_TRUE(CommonString::IsInBlock(fromHeap));
    EXPECT_NE(fromHeap, name.c_str());

    // Inside the block, even mid-entry, the pointer is its own answer.
    const char* inner = fromHeap + 2;
    EXPECT_STREQ(inner, "Name");
    EXPECT_EQ(CommonString::Find(inner), inner);

    EXPECT_EQ(CommonString::Find("m_name"), nullptr);
    // A prefix of an entry is no match; the whole text has to agree.
    EXPECT_EQ(CommonString::Find("m_Nam"), nullptr);
    EXPECT_EQ(CommonString::Find("NotACommonName"), nullptr);
    EXPECT_EQ(CommonString::Find(nullptr), nullptr);
    EXPECT_EQ(CommonString::Find(std::string().c_str()), CommonString::kLiteral_Empty);
}

TEST(CommonStringTests, EveryEntryIsFoundThroughTheTable)
{
    // Built explicitly here, while the other tests call Find without this step. Tables from
    // earlier lookups in the same process must not get in the way.
    CommonString::BuildTable();
    for (const char* entry = CommonString::BufferBegin; entry < CommonString::BufferEnd; entry += strlen(entry) + 1)
    {
        std::string copy = entry;
        // Comparing addresses also catches duplicate entries: Find can return only one of two
        // equal texts, so the other would fail here.
        EXPECT_EQ(CommonString::Find(copy.c_str()), entry) << copy;
    }
}

TEST(CommonStringTests, ElfHashTreatsCharactersAsSigned)
{
    struct Case
    {
        const char* text;
        unsigned int hash;
    };
    // The last row is the one that depends on the sign. Its byte 0xe9 counts as -23 and is added
    // as 0xffffffe9, which leads to 0xfff2fd9; read as unsigned, the ELF hash of the same three
    // bytes would be 0xf129.
    const Case cases[] = {
        { "", 0x0u },
        { "m_Name", 0x7344835u },
        { "AnimationClip", 0x812bbe0u },
        { "unsigned long long", 0x7e33c87u },
        { "m_ScriptingClassIdentifier", 0x3761a22u },
        { "\xe9t\xe9", 0xfff2fd9u },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonString::ElfHash(c.text), c.hash) << c.text;
}

TEST(CommonStringTests, NamedEntriesPointAtTheirText)
{
    struct Case
    {
        const char* pointer;
        const char* text;
    };
    // Pairs each named constant with the text it must point at. A constant aimed at the wrong
    // entry compiles without complaint, so a new one needs a row here to be covered.
    const Case cases[] = {
        { CommonString::kLiteral_bool, "bool" },
        { CommonString::kLiteral_char, "char" },
        { CommonString::kLiteral_ColorRGBA, "ColorRGBA" },
        { CommonString::kLiteral_double, "double" },
        { CommonString::kLiteral_first, "first" },
        { CommonString::kLiteral_float, "float" },
        { CommonString::kLiteral_int, "int" },
        { CommonString::kLiteral_map, "map" },
        { CommonString::kLiteral_pair, "pair" },
        { CommonString::kLiteral_PPtr_Object, "PPtr<Object>" },
        { CommonString::kLiteral_Quaternionf, "Quaternionf" },
        { CommonString::kLiteral_Rectf, "Rectf" },
        { CommonString::kLiteral_second, "second" },
        { CommonString::kLiteral_set, "set" },
        { CommonString::kLiteral_SInt16, "SInt16" },
        { CommonString::kLiteral_SInt32, "SInt32" },
        { CommonString::kLiteral_SInt64, "SInt64" },
        { CommonString::kLiteral_SInt8, "SInt8" },
        { CommonString::kLiteral_staticvector, "staticvector" },
        { CommonString::kLiteral_string, "string" },
        { CommonString::kLiteral_UInt16, "UInt16" },
        { CommonString::kLiteral_UInt32, "UInt32" },
        { CommonString::kLiteral_UInt64, "UInt64" },
        { CommonString::kLiteral_UInt8, "UInt8" },
        { CommonString::kLiteral_unsigned_int, "unsigned int" },
        { CommonString::kLiteral_vector, "vector" },
        { CommonString::kLiteral_Vector2f, "Vector2f" },
        { CommonString::kLiteral_Vector3f, "Vector3f" },
        { CommonString::kLiteral_Vector4f, "Vector4f" },
    };
    for (const Case& c : cases)
    {
        // Find returns null for unknown text, so a null constant could equal a failed lookup in
        // the last check; null is ruled out first.
        ASSERT_NE(c.pointer, nullptr) << c.text;
        EXPECT_STREQ(c.pointer, c.text);
        // The whole entry, not the tail of a longer one ("int" is also the end of "unsigned int").
        EXPECT_EQ(c.pointer, CommonString::Find(std::string(c.text).c_str())) << c.text;
    }
}
