// Tests of UTF16String ownership: empty strings, deep copies of owned and borrowed text.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Strings/UTF16String.h"

namespace
{
    const uint16_t kHello[] = {'H', 'e', 'l', 'l', 'o'};

    UTF16String Borrowed(const uint16_t* units, int32_t length)
    {
        UTF16String text;
        text.text = const_cast<uint16_t*>(units);
        text.length = length;
        text.owns = false;
        return text;
    }

    void ExpectHello(const UTF16String& text)
    {
        ASSERT_EQ(text.length, 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(text.text[i], kHello[i]);
    }

    TEST(UTF16String, EmptyStringOwnsNothingAndCopiesToEmpty)
    {
        UTF16String empty;
        EXPECT_EQ(empty.text, nullptr);
        EXPECT_EQ(empty.length, 0);
        EXPECT_FALSE(empty.owns);

        UTF16String copy(empty);
        EXPECT_EQ(copy.text, nullptr);
        EXPECT_FALSE(copy.owns);
    }

    TEST(UTF16String, CopiesAreDeepAndOwned)
    {
        UTF16String source;
        source = Borrowed(kHello, 5);
        ASSERT_TRUE(source.owns); // assignment deep-copied the borrowed text
        ASSERT_NE(source.text, kHello);
        ExpectHello(source);

        UTF16String copy(source);
        EXPECT_TRUE(copy.owns);
        EXPECT_NE(copy.text, source.text);
        ExpectHello(copy);

        // Assigning over an owned buffer replaces it; the source stays intact.
        source.text[0] = 'J';
        copy = source;
        EXPECT_EQ(copy.text[0], 'J');
        EXPECT_NE(copy.text, source.text);

        // Assigning an empty string releases the buffer.
        copy = UTF16String();
        EXPECT_EQ(copy.text, nullptr);
        EXPECT_EQ(copy.length, 0);
        EXPECT_FALSE(copy.owns);
    }

    TEST(UTF16String, SelfAssignmentKeepsTheText)
    {
        UTF16String text;
        text = Borrowed(kHello, 5);
        const UTF16String& alias = text;
        text = alias;
        EXPECT_TRUE(text.owns);
        ExpectHello(text);
    }

    TEST(UTF16String, OwnedBufferWithNoUnitsCopiesToEmpty)
    {
        // What a failed conversion leaves: a buffer that is owned but holds no units.
        UTF16String failed;
        failed = Borrowed(kHello, 5);
        failed.length = 0;
        UTF16String copy(failed);
        EXPECT_EQ(copy.text, nullptr);
        EXPECT_FALSE(copy.owns);
    }
}
