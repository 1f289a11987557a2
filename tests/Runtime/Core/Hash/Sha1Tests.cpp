// SHA-1 digests against the standard's test vectors, and one input longer than a block.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Hash/Sha1.h"

TEST(Sha1, DigestsMatchTheStandardVectors)
{
    struct Case
    {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        { "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
        { std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f" },
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.digest, Sha1HexDigest(test.input)) << test.input.size();
}
