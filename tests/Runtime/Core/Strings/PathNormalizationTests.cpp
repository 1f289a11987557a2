// Tests of root stripping and normalisation of paths from other platforms.
#include <gtest/gtest.h>

#include "Runtime/Core/Strings/PathNormalization.h"

namespace
{
    struct StripCase
    {
        const char* path;
        const char* expected;
    };

    TEST(PathNormalization, StripPathRoot)
    {
        const StripCase cases[] = {
            {"//?/C:/dir/x", "/dir/x"}, // long-path prefix with a drive
            {"//?/UNC/srv/share/dir", "/dir"}, // long-path UNC: server and share go
            {"//./C:/dir", "/dir"}, // device prefix
            {"//srv/share/dir", "/dir"}, // network path
            {"C:\\dir\\x", "/dir/x"},
            {"C:dir", "dir"},
            {"\\\\srv\\share\\dir\\f", "/dir/f"},
            {"//?/Volume{1}/x/rest", "/rest"}, // no drive colon: two components go
            {"//srv/share", "share"}, // nothing after the share: everything before it goes
            {"/already/plain", "/already/plain"},
            {"relative/path", "relative/path"},
            {"", ""},
        };
        for (const StripCase& c : cases)
            EXPECT_EQ(StripPathRoot(c.path), c.expected) << c.path;
    }

    struct NormalizeCase
    {
        const char* path;
        bool relative;
        const char* expected;
    };

    TEST(PathNormalization, NormalizePathName)
    {
        const NormalizeCase cases[] = {
            {"a/./b/../c", false, "a/c"},
            {"/a//b/", false, "/a/b/"},
            {"../a", false, "../a"},
            {"../a", true, "a"},
            {"/", false, ""},
            {"/a/b", true, "a/b"},
            {"a/b/../../..", false, ".."},
            {"a/../../b", false, "../b"},
            {"../../a", false, "../../a"}, // a kept ".." is not folded into another
            {"../../a", true, "a"},
            {"C:\\x\\.\\y\\", false, "/x/y/"},
            {"//srv/share/dir/../f", false, "/f"},
            {"./.", false, ""},
            {"a////b", false, "a/b"},
        };
        for (const NormalizeCase& c : cases)
            EXPECT_EQ(NormalizePathName(c.path, c.relative), c.expected) << c.path << (c.relative ? " relative" : "");
    }
}
