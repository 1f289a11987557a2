// The built player on the realtime GI sample (orvix-build-data --gi-sample): it loads level 0's two
// GI systems and probe set, starts its "EnlightenWorker" threads by the CPU usage rule and runs its
// frames headless without logging anything. Once the kit is idle the light the red wall throws back
// reddens the floor beside it: in the floor's realtime-lightmap texels (the GI texel player reports
// them) and in the frame, which is compared with the reference beside this file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/GISampleScene.h"

namespace
{
    const char* const kGISampleFixtureName = "gi-sample";

    // In a child process: the engine's classes are registered once per process.
    [[noreturn]] void WriteGISampleFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        const bool ok = WriteGISampleDataFolder(AppendPathName(bundle, "Data"));
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }
}

TEST(GISamplePlayer, StartsItsWorkersAndRunsTwentyFramesWithoutErrors)
{
    const std::string bundle = GoldenImage::FixtureFolderFor(kGISampleFixtureName, getpid());
    std::system(("rm -rf '" + bundle + "'").c_str());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(WriteGISampleFixture(GoldenImage::FixtureFolderFor(kGISampleFixtureName, getppid())), testing::ExitedWithCode(0), "");
    const PlayerProcessResult run = RunPlayer({ "-headless", "-bundlePath", bundle, "-frames", "20" });
    std::system(("rm -rf '" + bundle + "'").c_str());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    for (const std::string& message : FindLoggedMessages(run.out + run.err))
        ADD_FAILURE() << "logged: " << message;
    // 25 % of the processors by default, at least one.
    const int processors = Thread::GetUsableProcessorCount();
    const int workers = std::max(1, std::min(int(float(processors) * 0.25f), processors));
    EXPECT_NE(run.out.find("Setting up " + std::to_string(workers) + " worker threads for Enlighten.\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Failed opening GI file"), std::string::npos);
}

namespace
{
    const int kGIScreenWidth = 640;
    const int kGIScreenHeight = 360;
    const std::string kGIReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/GISampleReference.png";
    const char* const kGIBounceFixtureName = "gi-bounce";

    // Floor points of the same side of the box: beside the red wall, and towards the camera's end.
    const Vector3f kFloorBesideWall(-1.25f, 0.0f, 1.7f);
    const Vector3f kFloorFarFromWall(-1.25f, 0.0f, -1.4f);

    // In the death-test child: the sample's data folder, and where its camera shows the two floor
    // points on a screen of the reference's size ("nearX nearY farX farY", origin at the bottom left).
    [[noreturn]] void WriteGIBounceFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        CreateScreenManager();
        SetScreenSize(kGIScreenWidth, kGIScreenHeight);
        const bool ok = WriteGISampleDataFolder(AppendPathName(bundle, "Data"), [&bundle](const GISampleObjects& scene) {
            Camera& camera = *static_cast<Camera*>(scene.camera->FindComponentExact(Camera::kClassID));
            const Vector3f near = camera.WorldToScreenPoint(kFloorBesideWall);
            const Vector3f far = camera.WorldToScreenPoint(kFloorFarFromWall);
            FILE* file = std::fopen(AppendPathName(bundle, "points.txt").c_str(), "w");
            bool written = file != nullptr && std::fprintf(file, "%.3f %.3f %.3f %.3f", near.x, near.y, far.x, far.y) > 0;
            if (file != nullptr)
                written = std::fclose(file) == 0 && written;
            return written;
        });
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    // One run of the GI texel player on the sample, shared by the tests below.
    struct GIBounceRun
    {
        std::string bundle;
        float points[4] = {};
        bool ready = false;
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        bool captured = false;
        // Linear RGB of the floor's texels beside the wall and far from it, from the last frame that
        // found the kit idle; absent when none did.
        float nearTexels[3] = {}, farTexels[3] = {};
        bool texelsReported = false;

        ~GIBounceRun()
        {
            if (!bundle.empty())
                std::system(("rm -rf '" + bundle + "'").c_str());
        }
    };

    const GIBounceRun& GetGIBounceRun()
    {
        static std::unique_ptr<GIBounceRun> s_Run;
        if (s_Run)
            return *s_Run;
        s_Run = std::make_unique<GIBounceRun>();
        GIBounceRun& r = *s_Run;
        r.bundle = GoldenImage::FixtureFolderFor(kGIBounceFixtureName, getpid());
        std::system(("rm -rf '" + r.bundle + "'").c_str());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(WriteGIBounceFixture(GoldenImage::FixtureFolderFor(kGIBounceFixtureName, getppid())), testing::ExitedWithCode(0), "");
        FILE* file = std::fopen(AppendPathName(r.bundle, "points.txt").c_str(), "r");
        r.ready = file != nullptr && std::fscanf(file, "%f %f %f %f", &r.points[0], &r.points[1], &r.points[2], &r.points[3]) == 4;
        if (file != nullptr)
            std::fclose(file);
        if (!r.ready)
            return r;
        // The kit solves on its own thread: enough frames for it to settle, even on a busy machine.
        const std::string shot = AppendPathName(r.bundle, "frame.png");
        r.run = RunProgram(BuildPaths::kGITexelPlayerPath, { "-headless", "-bundlePath", r.bundle, "-frames", "120", "-screenshot", shot }, nullptr, 0);
        r.captured = r.run.exitStatus == 0 && GoldenImage::ReadPicture(shot, r.frame);
        const size_t at = r.run.out.find("gi-floor-texels ");
        r.texelsReported = at != std::string::npos
            && std::sscanf(r.run.out.c_str() + at, "gi-floor-texels %f %f %f %f %f %f", &r.nearTexels[0], &r.nearTexels[1], &r.nearTexels[2],
                   &r.farTexels[0], &r.farTexels[1], &r.farTexels[2]) == 6;
        return r;
    }

    // R / G of the mean colour over the 3 x 3 pixels around a screen point.
    float RedOverGreenAround(const GoldenImage::Picture& frame, float x, float y)
    {
        const int col = int(std::lround(x));
        const int row = kGIScreenHeight - 1 - int(std::lround(y));
        float red = 0.0f, green = 0.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int c = std::clamp(col + dx, 0, frame.width - 1), r = std::clamp(row + dy, 0, frame.height - 1);
                red += float(frame.At(c, r)[0]);
                green += float(frame.At(c, r)[1]);
            }
        return red / std::max(green, 1.0f);
    }
}

TEST(GISamplePlayer, FloorTexelsBesideTheRedWallAreRedderThanThoseFarFromIt)
{
    const GIBounceRun& r = GetGIBounceRun();
    ASSERT_TRUE(r.ready);
    ASSERT_EQ(r.run.exitStatus, 0) << GoldenImage::Describe(r.run);
    ASSERT_TRUE(r.texelsReported) << "the kit was never idle after a frame: " << r.run.out;
    // Lit at all, and by a light that is not red itself: the far texels are about grey.
    EXPECT_GT(r.farTexels[1], 0.05f);
    EXPECT_NEAR(r.farTexels[0] / r.farTexels[1], 1.0f, 0.1f);
    const float nearRatio = r.nearTexels[0] / std::max(r.nearTexels[1], 1e-6f);
    const float farRatio = r.farTexels[0] / std::max(r.farTexels[1], 1e-6f);
    EXPECT_GE(nearRatio, 1.2f * farRatio) << "beside the wall " << r.nearTexels[0] << " " << r.nearTexels[1] << " " << r.nearTexels[2] << ", far "
                                          << r.farTexels[0] << " " << r.farTexels[1] << " " << r.farTexels[2];
}

TEST(GISamplePlayer, TheFrameShowsTheBounceBesideTheWallAsTheReferenceShows)
{
    const GIBounceRun& r = GetGIBounceRun();
    ASSERT_TRUE(r.ready);
    ASSERT_TRUE(r.captured) << GoldenImage::Describe(r.run);
    EXPECT_EQ(FindLoggedMessages(r.run.out + r.run.err), std::vector<std::string>()) << GoldenImage::Describe(r.run);
    ASSERT_EQ(r.frame.width, kGIScreenWidth);
    ASSERT_EQ(r.frame.height, kGIScreenHeight);
    const float nearRatio = RedOverGreenAround(r.frame, r.points[0], r.points[1]);
    const float farRatio = RedOverGreenAround(r.frame, r.points[2], r.points[3]);
    EXPECT_GE(nearRatio, 1.2f * farRatio) << "floor beside the wall R/G " << nearRatio << ", far from it " << farRatio;

    EXPECT_TRUE(GoldenImage::MatchesReference(r.frame, kGIReferencePath));

    // The OpenGL ES 2.0 variant reads the second UV set and the lightmap through its own names.
    const std::string shot = AppendPathName(r.bundle, "gles2.png");
    const PlayerProcessResult gles2 = RunProgram(BuildPaths::kGITexelPlayerPath, { "-headless", "-bundlePath", r.bundle, "-frames", "120", "-api", "gles2", "-screenshot", shot }, nullptr, 0);
    GoldenImage::Picture frame;
    ASSERT_TRUE(gles2.exitStatus == 0 && GoldenImage::ReadPicture(shot, frame)) << GoldenImage::Describe(gles2);
    EXPECT_EQ(FindLoggedMessages(gles2.out + gles2.err), std::vector<std::string>()) << GoldenImage::Describe(gles2);
    EXPECT_TRUE(GoldenImage::MatchesReference(frame, kGIReferencePath)) << "the OpenGL ES 2.0 frame";
}
