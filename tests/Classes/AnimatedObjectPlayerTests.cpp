// The default data's animated object in the built player: the headless player runs the default
// level cleanly, and the frames it captures after 3 and after 40 frames differ where the animated
// object swings (left of the cube) and nowhere else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Strings/PathName.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/TempFolder.h"

namespace
{
    // The animated object and its shadow stay left of this column over their whole swing (the
    // shadow reaches column 274 at its far end, and where in the swing frame 40 lands depends on
    // how fast the machine runs the frames); most of the cube and its shadow lie right of it.
    const int kAnimatedObjectColumns = 290;

    struct ChangedPixels
    {
        int left = 0;
        int right = 0;
    };

    ChangedPixels CountChanged(const GoldenImage::Picture& a, const GoldenImage::Picture& b)
    {
        ChangedPixels changed;
        for (int y = 0; y < a.height; ++y)
        {
            for (int x = 0; x < a.width; ++x)
            {
                const uint8_t* p = a.At(x, y);
                const uint8_t* q = b.At(x, y);
                bool differs = false;
                for (int c = 0; c < 3; ++c)
                    differs = differs || (p[c] > q[c] ? p[c] - q[c] : q[c] - p[c]) > 3;
                if (differs)
                    ++(x < kAnimatedObjectColumns ? changed.left : changed.right);
            }
        }
        return changed;
    }

    TEST(AnimatedObjectPlayer, TheCapturesAfterThreeAndFortyFramesDifferWhereTheAnimatedObjectMoves)
    {
        TempFolder folder;
        GoldenImage::Picture pictures[2];
        const char* frames[2] = { "3", "40" };
        for (int i = 0; i < 2; ++i)
        {
            const std::string shot = AppendPathName(folder.Path(), std::string("frame") + frames[i] + ".png");
            const PlayerProcessResult result = RunPlayer({ "-bundlePath", BuildPaths::kDefaultBundlePath, "-headless", "-frames", frames[i], "-screenshot", shot });
            ASSERT_EQ(result.exitStatus, 0) << GoldenImage::Describe(result);
            EXPECT_EQ(FindLoggedMessages(result.out), std::vector<std::string>()) << GoldenImage::Describe(result);
            EXPECT_EQ(FindLoggedMessages(result.err), std::vector<std::string>()) << GoldenImage::Describe(result);
            ASSERT_TRUE(GoldenImage::ReadPicture(shot, pictures[i])) << shot;
        }
        ASSERT_EQ(pictures[0].width, pictures[1].width);
        ASSERT_EQ(pictures[0].height, pictures[1].height);
        const ChangedPixels changed = CountChanged(pictures[0], pictures[1]);
        EXPECT_GT(changed.left, 100) << "the animated object moved";
        // The sun's shadow map is fitted around every caster, the swinging object included, so the
        // cube's shadow edge may move by a texel: a handful of pixels, never an object.
        EXPECT_LE(changed.right, 24) << "nothing else did";
    }
}
