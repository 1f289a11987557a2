// The settings window as the default data holds it, opened at start by a tap on its HUD button in a
// recorded feed and captured once its slide has settled; compared with the reference beside the
// host tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/Preferences/FilePlayerPrefsStore.h"
#include "Runtime/Player/Preferences/PlayerPrefs.h"
#include "Scripts/Game/GameTexts.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/Game/GameResources.h"

namespace GamePlayer
{
    namespace MainMenuImage
    {
        const char* const kReferencePath = ORVIX_HOST_TESTS_SOURCE_FOLDER "/MainMenuReference.png";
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
            const std::string bundle = GoldenImage::FixtureFolderFor("main-menu", getpid());
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(RunToolInChildProcess([&bundle] { return WriteGameDataFolder(AppendPathName(bundle, "Data")); }));
            std::ofstream(AppendPathName(bundle, "HostSettings.txt")) << "ClockStartDate = 2026-01-05\n";
            std::ofstream(AppendPathName(bundle, "open-settings.feed")) << kFeed;
            // A store that played once (the first-play pointer stays away), in English.
            ASSERT_EQ(setenv("XDG_CONFIG_HOME", AppendPathName(bundle, "config").c_str(), 1), 0);
            ASSERT_EQ(setenv("LANG", "en_US.UTF-8", 1), 0);
            ASSERT_TRUE(RunToolInChildProcess([] {
                CreateFileSystem();
                FilePlayerPrefsStore store(PlayerPrefs::GetDefaultPath());
                return store.SetInt(GameTexts::kPlayCountKey, 1) && store.SetInt(GameTexts::kFirstRunKey, 1) && store.Sync();
            }));
            const std::string fontConfig = GoldenImage::WriteIsolatedFontConfig(bundle);
            ASSERT_FALSE(fontConfig.empty());
            ASSERT_EQ(setenv("FONTCONFIG_FILE", fontConfig.c_str(), 1), 0);
            const std::string shot = AppendPathName(bundle, "frame.png");
            const PlayerProcessResult run = RunPlayer({ "-headless", "-bundlePath", bundle, "-frames", "273", "-eventFeed",
                AppendPathName(bundle, "open-settings.feed"), "-screenshot", shot });
            GoldenImage::Picture frame;
            const bool read = run.exitStatus == 0 && GoldenImage::ReadPicture(shot, frame);
            unsetenv("FONTCONFIG_FILE");
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(read) << GoldenImage::Describe(run);
            EXPECT_EQ(FindLoggedMessages(run.out), std::vector<std::string>()) << GoldenImage::Describe(run);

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
