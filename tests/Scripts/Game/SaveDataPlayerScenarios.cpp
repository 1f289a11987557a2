// The save data as the player program meets it on the game's bundle: a balance at the limit of its
// number is shown clear of the distance read-out, and a balance stored as another kind of value is
// left as it is by a launch that changes nothing, with the file's other entries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "Scripts/Game/GameTexts.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Scripts/Game/GameDataLink.h"
#include "tests/Scripts/Game/GameLogSupport.h"
#include "tools/DefaultData/Game/GameResources.h"

// Named, as the test files of this binary are compiled together.
namespace SaveDataInThePlayer
{
    // The play scene at rest, after the loading scene's two seconds.
    const char* const kRestFrames = "243";

    class SaveDataPlayerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Bundle = GoldenImage::FixtureFolderFor("game-save-data", getpid());
            std::system(("rm -rf '" + m_Bundle + "'").c_str());
            const std::string bundle = m_Bundle;
            ASSERT_TRUE(GamePlayer::LinkGameDataFolder(bundle));
            std::ofstream(AppendPathName(m_Bundle, "HostSettings.txt")) << "ClockStartDate = 2026-01-05\n";
            // The fixture's own preferences, written before the player starts.
            ASSERT_EQ(setenv("XDG_CONFIG_HOME", AppendPathName(m_Bundle, "config").c_str(), 1), 0);
            m_PrefsPath = AppendPathName(m_Bundle, "config/orvix3d/PlayerPrefs.dat");
        }

        void TearDown() override { std::system(("rm -rf '" + m_Bundle + "'").c_str()); }

        std::string m_Bundle;
        std::string m_PrefsPath;
    };

    // The read-outs' dark blue ink, as the rink's golden image finds it.
    bool Ink(const uint8_t* p) { return p[0] <= 35 && p[1] <= 45 && p[2] <= 110; }

    bool ColumnHasInk(const GoldenImage::Picture& frame, int x)
    {
        return GoldenImage::CountIn(frame, x, 0, x + 1, frame.height / 4, Ink) > 0;
    }
}

using SaveDataInThePlayer::SaveDataPlayerTest;
using SaveDataInThePlayer::ColumnHasInk;
using SaveDataInThePlayer::kRestFrames;

TEST_F(SaveDataPlayerTest, ABalanceAtItsLimitIsShownClearOfTheDistanceReadOut)
{
    {
        FilePlayerPrefsStore prefs(m_PrefsPath);
        prefs.SetInt(GameTexts::kCoinsKey, INT32_MAX);
        ASSERT_TRUE(prefs.Sync());
    }
    const std::string shot = AppendPathName(m_Bundle, "frame.png");
    const PlayerProcessResult run = RunPlayer({ "-headless", "-bundlePath", m_Bundle, "-frames", kRestFrames, "-screenshot", shot });
    GoldenImage::Picture frame;
    ASSERT_TRUE(run.exitStatus == 0 && GoldenImage::ReadPicture(shot, frame)) << GoldenImage::Describe(run);
    const GamePlayer::LoggedBesideLogin logged = GamePlayer::SplitLoginMessages(run.out);
    EXPECT_EQ(logged.others, std::vector<std::string>()) << GoldenImage::Describe(run);
    EXPECT_EQ(logged.loginOutcomes, 1) << GoldenImage::Describe(run);

    // From the distance read-out's "0" in the middle rightwards: its ink, then clear ice or stands,
    // then the balance's ink. A gap of a few columns is the space between two characters.
    int x = frame.width / 2;
    while (x < frame.width && !ColumnHasInk(frame, x))
        ++x;
    ASSERT_LT(x, frame.width) << "no distance read-out";
    int distanceRight = x;
    for (; x < frame.width; ++x)
    {
        if (ColumnHasInk(frame, x))
            distanceRight = x;
        else if (x - distanceRight > 12)
            break;
    }
    int coinsLeft = distanceRight + 1;
    while (coinsLeft < frame.width && !ColumnHasInk(frame, coinsLeft))
        ++coinsLeft;
    ASSERT_LT(coinsLeft, frame.width) << "no coin read-out right of the distance";
    EXPECT_GE(coinsLeft - distanceRight, frame.width / 32) << "the distance ends at " << distanceRight << ", the balance begins at " << coinsLeft;
    EXPECT_LE(distanceRight, frame.width / 2 + frame.width / 16) << "the distance read-out is one character wide";

    // Showing the balance saved nothing over it.
    EXPECT_EQ(INT32_MAX, FilePlayerPrefsStore(m_PrefsPath).GetInt(GameTexts::kCoinsKey, 0));
}

TEST_F(SaveDataPlayerTest, ABalanceOfAnotherKindIsLeftAsItIsWithTheOtherEntries)
{
    {
        FilePlayerPrefsStore prefs(m_PrefsPath);
        prefs.SetString(GameTexts::kCoinsKey, "46");
        prefs.SetInt(GameTexts::kBestDistanceKey, 120);
        prefs.SetInt(GameTexts::kPlayCountKey, 3);
        prefs.SetString(GameTexts::kSkinNameKey, "skater_red");
        ASSERT_TRUE(prefs.Sync());
    }
    const PlayerProcessResult run = RunPlayer({ "-headless", "-bundlePath", m_Bundle, "-frames", kRestFrames });
    ASSERT_EQ(0, run.exitStatus) << GoldenImage::Describe(run);
    const GamePlayer::LoggedBesideLogin logged = GamePlayer::SplitLoginMessages(run.out);
    EXPECT_EQ(logged.others, std::vector<std::string>()) << GoldenImage::Describe(run);
    EXPECT_EQ(logged.loginOutcomes, 1) << GoldenImage::Describe(run);

    // The game read the balance as 0 and showed it, but wrote nothing over it; the rest is as saved.
    FilePlayerPrefsStore saved(m_PrefsPath);
    EXPECT_EQ("46", saved.GetString(GameTexts::kCoinsKey, "<not a text>"));
    EXPECT_EQ(120, saved.GetInt(GameTexts::kBestDistanceKey, -1));
    EXPECT_EQ(3, saved.GetInt(GameTexts::kPlayCountKey, -1));
    EXPECT_EQ("skater_red", saved.GetString(GameTexts::kSkinNameKey, ""));
}
