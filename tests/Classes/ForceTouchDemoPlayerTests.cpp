// The built player on the force-touch demo's folder (orvix-build-data --force-touch-demo): it loads
// the plug-in's classes from the folder's script image list, fills the screen with the sprite and
// draws the overlay's report, with no error logged.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/ForceTouch/ForceTouchDemoScene.h"

// Named: the host tests are compiled in batches of several files.
namespace ForceTouchDemoPlayerTests
{
    const char* const kFixtureName = "force-touch-demo";

    [[noreturn]] void WriteFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        const bool ok = WriteForceTouchDemoDataFolder(AppendPathName(bundle, "Data"));
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    bool NearBackground(const uint8_t* pixel)
    {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(pixel[c]) - int(kForceTouchDemoBackground[c])) > 3)
                return false;
        return true;
    }

    TEST(ForceTouchDemoPlayer, TheDemoFolderRunsWithTheSpriteOverTheViewAndTheOverlaysReport)
    {
        const std::string bundle = GoldenImage::FixtureFolderFor(kFixtureName, getpid());
        std::system(("rm -rf '" + bundle + "'").c_str());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(WriteFixture(GoldenImage::FixtureFolderFor(kFixtureName, getppid())), testing::ExitedWithCode(0), "");

        const std::string shot = AppendPathName(bundle, "demo.png");
        const PlayerProcessResult run = RunPlayer({ "-headless", "-bundlePath", bundle, "-frames", "5", "-screenshot", shot });
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        for (const std::string& message : FindLoggedMessages(run.out + run.err))
            EXPECT_EQ(message.find("rror"), std::string::npos) << message;
        GoldenImage::Picture frame;
        ASSERT_TRUE(GoldenImage::ReadPicture(shot, frame));
        ASSERT_GT(frame.width, 0);

        // Below the report and above the buttons the sprite shows alone, edge to edge.
        const int y = frame.height * 11 / 20;
        for (int x : { 0, frame.width / 4, frame.width / 2, frame.width - 1 })
            EXPECT_TRUE(NearBackground(frame.At(x, y))) << x << ", " << y;
        // The report's lines darken the top left.
        int dark = 0;
        for (int py = 0; py < frame.height / 3; ++py)
            for (int px = 0; px < frame.width / 2; ++px)
                dark += frame.At(px, py)[0] < 150 ? 1 : 0;
        EXPECT_GT(dark, 200);
        std::system(("rm -rf '" + bundle + "'").c_str());
    }
}
