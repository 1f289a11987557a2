// Tests of building and splitting path names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Strings/PathName.h"

namespace
{
    // Checks joining paths, taking them apart and converting their separators, mostly from tables
    // of input and expected text. The functions work on the text alone, so none of the paths has
    // to exist.
    struct TwoArgCase
    {
        const char* a;
        const char* b;
        const char* expected;
    };

    TEST(PathName, AppendPathNameKeepsExactlyOneSlash)
    {
        // An empty side adds no slash, and slashes on both sides merge into one, so "/" and "/"
        // give "/".
        const TwoArgCase cases[] = {
            {"a/", "/b", "a/b"},
            {"", "b", "b"},
            {"a", "", "a"},
            {"a", "b", "a/b"},
            {"a/", "b", "a/b"},
            {"a", "/b", "a/b"},
            {"/", "/", "/"},
        };
        for (const TwoArgCase& c : cases)
            EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;
    }

    TEST(PathName, AppendPathNameExtension)
    {
        // An empty extension adds no dot, while an empty path still gets one.
        EXPECT_EQ(AppendPathNameExtension("file", ""), "file");
        EXPECT_EQ(AppendPathNameExtension("file", "txt"), "file.txt");
        EXPECT_EQ(AppendPathNameExtension("", "txt"), ".txt");
    }

    struct OneArgCase
    {
        const char* path;
        const char* expected;
    };

    TEST(PathName, Extensions)
    {
        // Only the last component is searched, so the dot in "dir.old/file" does not count. A
        // leading dot does: ".hidden" has the extension "hidden".
        const OneArgCase extensions[] = {
            {"dir.old/file", ""},
            {"a.tar.gz", "gz"},
            {".hidden", "hidden"},
            {"a.", ""},
            {"dir/a.txt", "txt"},
            {"", ""},
        };
        for (const OneArgCase& c : extensions)
            EXPECT_EQ(GetPathNameExtension(c.path), c.expected) << c.path;

        // Only the last extension goes, together with its dot, so ".hidden" becomes empty.
        const OneArgCase deleted[] = {
            {"dir.old/file", "dir.old/file"},
            {"a.tar.gz", "a.tar"},
            {"dir/a.txt", "dir/a"},
            {".hidden", ""},
            {"plain", "plain"},
        };
        for (const OneArgCase& c : deleted)
            EXPECT_EQ(DeletePathNameExtension(c.path), c.expected) << c.path;
    }

    TEST(PathName, LastComponent)
    {
        // A trailing slash means an empty last component; it is not skipped.
        const OneArgCase last[] = {
            {"a/b/", ""},
            {"a/b", "b"},
            {"b", "b"},
            {"/", ""},
        };
        for (const OneArgCase& c : last)
            EXPECT_EQ(GetLastPathNameComponent(c.path), c.expected) << c.path;

        // Here a trailing slash is skipped: "a/b/c/" loses c and gives "a/b", just as "a/b/c"
        // does. Runs of slashes before the removed name go too. The root survives as the parent of
        // "/a", but a path of slashes alone has no parent.
        const OneArgCase parent[] = {
            {"a/b/c", "a/b"},
            {"a/b/c/", "a/b"},
            {"a//b", "a"},
            {"/a", "/"},
            {"//a", "/"},
            {"a", ""},
            {"a/", ""},
            {"/", ""},
            {"///", ""},
            {"", ""},
        };
        for (const OneArgCase& c : parent)
            EXPECT_EQ(DeleteLastPathNameComponent(c.path), c.expected) << c.path;
    }

    TEST(PathName, FindSeparatedPathComponentsDropsEmptyPieces)
    {
        const std::string text = "a//b/";
        std::vector<std::string> pieces;
        FindSeparatedPathComponents(text.c_str(), text.size(), '/', pieces);
        EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));

        // The length bounds the scan, and other separators work the same.
        pieces.clear();
        // The first 5 characters are ":x::y", so z is never reached.
        FindSeparatedPathComponents(":x::y:z", 5, ':', pieces);
        EXPECT_EQ(pieces, (std::vector<std::string>{"x", "y"}));
    }

    TEST(PathName, RemoveLeadingSlashAndConvertSeparators)
    {
        EXPECT_EQ(RemoveLeadingSlash("/a/b"), "a/b");
        // A lone slash stays, since removing it would leave nothing, and a double slash stays as
        // the start of a network path.
        EXPECT_EQ(RemoveLeadingSlash("/"), "/");
        EXPECT_EQ(RemoveLeadingSlash("//srv"), "//srv");
        EXPECT_EQ(RemoveLeadingSlash("a"), "a");

        // Needs a writable array, as the conversion works in place. The text is a\b\\c, and each
        // backslash becomes one slash, so the length stays the same and the double one is not
        // merged.
        char text[] = "a\\b\\\\c";
        ConvertSeparatorsToSlashes(text);
        EXPECT_STREQ(text, "a/b//c");
        std::string path = "\\x\\y";
        ConvertSeparatorsToSlashes(path);
        EXPECT_EQ(path, "/x/y");
    }
}
