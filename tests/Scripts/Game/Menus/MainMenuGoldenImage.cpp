// The settings window as the default data holds it, opened at start by a tap on its HUD button in a
// recorded feed and captured once its slide has settled; compared with the reference beside the
// host tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Scripts/Game/GameLogSupport.h"
#include "tests/Scripts/Game/Menus/GameFrameCapture.h"
#include "tests/Support/BuildPaths.h"

namespace GamePlayer
{
    namespace MainMenuImage
    {
        const std::string kReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/MainMenuReference.png";
        // The settings button stands 96 and 40 pixels from the top-left corner of the 640 x 360
        // screen; the tap comes once the start-up scene has gone on through the loading scene's
        // two seconds to the play scene.
        const char* const kFeed =
            "# A tap on the settings button.\n"
            "183 finger down 1 0.15 0.1111\n"
            "184 finger up 1 0.15 0.1111\n";


        // The panel's pale fill, and the labels' white on the toggles' blue.
        bool PanelFill(const uint8_t* p) { return p[0] >= 225 && p[1] >= 235 && p[2] >= 245; }
        bool LabelInk(const uint8_t* p) { return p[0] >= 200 && p[1] >= 200 && p[2] >= 200 && !(p[0] >= 225 && p[1] >= 235 && p[2] >= 245 && p[0] < 245); }

        TEST(MainMenuGoldenImage, TheSettingsWindowOpenedAtStartMatchesTheReference)
        {
            const GameFrameCapture capture = CaptureGameFrame("main-menu", {}, kFeed, 273);
            const GoldenImage::Picture& frame = capture.frame;
            ASSERT_TRUE(capture.read) << GoldenImage::Describe(capture.run);
            const LoggedBesideLogin logged = SplitLoginMessages(capture.run.out);
            EXPECT_EQ(logged.others, std::vector<std::string>()) << GoldenImage::Describe(capture.run);
            EXPECT_TRUE(logged.loginOutcomes == 1 && logged.announcedFirst) << GoldenImage::Describe(capture.run);

            // What needs no reference. The 400 x 300 panel stands in the middle: its fill reaches
            // both its edges and stops there, alike on the left and the right.
            const int left = frame.width / 2 - 200, right = frame.width / 2 + 200;
            const int top = frame.height / 2 - 150, bottom = frame.height / 2 + 150;
            const int strip = 8;
            const int inLeft = GoldenImage::CountIn(frame, left + 2, top + 50, left + 2 + strip, bottom - 50, PanelFill);
            const int inRight = GoldenImage::CountIn(frame, right - 2 - strip, top + 50, right - 2, bottom - 50, PanelFill);
            const int outLeft = GoldenImage::CountIn(frame, left - 2 - strip, top + 50, left - 2, bottom - 50, PanelFill);
            const int outRight = GoldenImage::CountIn(frame, right + 2, top + 50, right + 2 + strip, bottom - 50, PanelFill);
            const int full = strip * (bottom - top - 100);
            EXPECT_GT(inLeft, full * 9 / 10);
            EXPECT_GT(inRight, full * 9 / 10);
            EXPECT_LT(outLeft, full / 10);
            EXPECT_LT(outRight, full / 10);
            // The three toggles' labels: their white ink lies inside their rects (340 x 44, at 72,
            // 22 and -28 above the middle), none in the gaps between them.
            const int labelTops[3] = { frame.height / 2 - 72 - 22, frame.height / 2 - 22 - 22, frame.height / 2 + 28 - 22 };
            for (int i = 0; i < 3; ++i)
                EXPECT_GT(GoldenImage::CountIn(frame, frame.width / 2 - 170, labelTops[i], frame.width / 2 + 170, labelTops[i] + 44, LabelInk), 30) << "label " << i;
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(GoldenImage::CountIn(frame, frame.width / 2 - 170, labelTops[i] + 45, frame.width / 2 + 170, labelTops[i + 1] - 1, LabelInk), 0) << "gap " << i;
            EXPECT_TRUE(GoldenImage::MatchesReference(frame, kReferencePath));
        }
    }
}
