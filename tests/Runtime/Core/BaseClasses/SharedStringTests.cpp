// Tests of shared name texts: built-in and heap forms, counting, saturation and self-assignment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Core/BaseClasses/SharedString.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

TEST(SharedStringTests, CommonNamesPointIntoTheBlockWithoutCounting)
{
    SharedString name;
    EXPECT_EQ(name.c_str(), SharedString::Empty);
    std::string text = "m_Name";
    name.AssignChars(text.c_str(), kMemString);
    EXPECT_TRUE(name.IsBuiltIn());
    EXPECT_EQ(name.c_str(), CommonString::Find("m_Name"));
    EXPECT_EQ(name.GetRefCount(), 0u);
    SharedString copy(name);
    EXPECT_EQ(copy.c_str(), name.c_str());
    EXPECT_EQ(copy.GetRefCount(), 0u);
}

TEST(SharedStringTests, CopiesShareOneCountedBlock)
{
    SharedString first;
    first.AssignChars("Player Character", kMemString);
    EXPECT_FALSE(first.IsBuiltIn());
    EXPECT_STREQ(first.c_str(), "Player Character");
    EXPECT_EQ(first.GetRefCount(), 1u);
    {
        SharedString second(first);
        SharedString third;
        third = second;
        EXPECT_EQ(first.GetRefCount(), 3u);
        EXPECT_EQ(third.c_str(), first.c_str());
    }
    EXPECT_EQ(first.GetRefCount(), 1u);
    first.Release();
    EXPECT_EQ(first.GetRefCount(), 0u);
    EXPECT_STREQ(first.c_str(), "");
    first.Clear();
    EXPECT_EQ(first.c_str(), SharedString::Empty);
}

TEST(SharedStringTests, AssigningFromItselfKeepsTheText)
{
    SharedString name;
    name.AssignChars("Only Reference", kMemString);
    SharedString& alias = name; // an alias, as a container's self-assignment would be
    name = alias;
    EXPECT_STREQ(name.c_str(), "Only Reference");
    EXPECT_EQ(name.GetRefCount(), 1u);
    // The old value is still readable while the new one is built from it.
    name.AssignChars(name.c_str() + 5, kMemString);
    EXPECT_STREQ(name.c_str(), "Reference");
    EXPECT_EQ(name.GetRefCount(), 1u);
    name.AssignChars(nullptr, kMemString);
    EXPECT_EQ(name.c_str(), SharedString::Empty);
}

TEST(SharedStringTests, TheCountSaturatesInsteadOfWrapping)
{
    SharedString original;
    original.AssignChars("Shared By Very Many Objects", kMemString);
    const char* chars = original.c_str();
    std::vector<SharedString> copies(SharedString::kMaxRefCount + 10, original);
    EXPECT_EQ(original.GetRefCount(), SharedString::kMaxRefCount);
    // A wrapped count would read 10 here, and the block would be freed while thousands share it.
    copies.resize(100);
    EXPECT_EQ(original.GetRefCount(), SharedString::kMaxRefCount);
    EXPECT_STREQ(copies.back().c_str(), "Shared By Very Many Objects");
    copies.clear();
    original.Release();
    // A saturated block is never freed by the strings; hand it back here so leak checks stay clean.
    FreeLabeled(const_cast<char*>(chars) - sizeof(uint32_t), kMemString);
}
