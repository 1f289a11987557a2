/*
 * Sends family and style wishes through FindSystemFont and reads back the whole result of
 * ListSystemFonts, both against the faces that an InstalledTestFonts object provides for the
 * length of one test. Each lookup row names the file that has to answer, and a null file name
 * stands for a family that must yield an empty result. The list test checks names, styles and the
 * number of faces for each file.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Text/iOS/SystemFonts.h"
#include "tests/Runtime/Text/TextTestSupport.h"

namespace
{
struct FindCase
{
    const char* family;
    bool bold;
    bool italic;
    const char* fileName;
    // Weight of the face that answers, kept apart from the wish in bold: WenQuanYi Micro Hei asked
    // for in bold comes back with false.
    bool foundBold;
};

class SystemFontLookup : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(SystemFontLookup, BestMatchKeepsTheFamilyAndPrefersTheTraits)
{
    InstalledTestFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    const FindCase& c = GetParam();
    const SystemFontInfo info = FindSystemFont(c.family, c.bold, c.italic);
    if (c.fileName == nullptr)
    {
        EXPECT_TRUE(info.filePath.empty()) << info.filePath;
        EXPECT_TRUE(info.familyName.empty());
        EXPECT_FALSE(info.bold || info.italic);
        return;
    }
    EXPECT_EQ(info.filePath, fonts.Folder() + "/" + c.fileName);
    EXPECT_EQ(info.familyName, c.family);
    EXPECT_EQ(info.bold, c.foundBold);
    EXPECT_FALSE(info.italic);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemFontLookup,
    ::testing::Values(FindCase{"DejaVu Sans", false, false, "DejaVuSans.ttf", false},
        FindCase{"DejaVu Sans", true, false, "DejaVuSans-Bold.ttf", true},
        // No italic face is installed: the family still answers, upright.
        FindCase{"DejaVu Sans", false, true, "DejaVuSans.ttf", false},
        // The collection has no bold face; the wish is a preference.
        FindCase{"WenQuanYi Micro Hei", true, false, "wqy-microhei.ttc", false},
        FindCase{"No Such Family", false, false, nullptr, false}));

TEST(SystemFontList, ListsEveryInstalledFaceWithItsFileAndStyle)
{
    InstalledTestFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    const std::vector<SystemFontInfo> list = ListSystemFonts();
    auto find = [&](const char* fontName) {
        return std::find_if(list.begin(), list.end(), [&](const SystemFontInfo& info) { return info.fontName == fontName; });
    };
    ASSERT_NE(find("DejaVuSans-Bold"), list.end());
    EXPECT_TRUE(find("DejaVuSans-Bold")->bold);
    EXPECT_EQ(find("DejaVuSans-Bold")->styleName, "Bold");
    ASSERT_NE(find("DejaVuSans"), list.end());
    EXPECT_FALSE(find("DejaVuSans")->bold);
    // Both faces of the collection are listed against the one file.
    const auto microHei = std::count_if(list.begin(), list.end(), [&](const SystemFontInfo& info) {
        return info.filePath == fonts.Folder() + "/wqy-microhei.ttc";
    });
    EXPECT_EQ(microHei, 2);
    // The two DejaVu Sans faces and the two collection faces make four, so a repeated face or one
    // from outside the test folder fails here.
    EXPECT_EQ(list.size(), 4u);
}
} // namespace
