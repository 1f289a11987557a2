// The rendering paths' scene in the built player: one fixture data folder a rendering path (written
// with the default-data builder's code: a lightmapped floor, a probe-lit sphere, a metallic box in a
// reflection probe, a box the point light leaves out, a shadowed sun, a point and a spot light, every
// light per pixel), each rendered headless on OpenGL ES 3 at a small size. Each frame draws the scene
// with nothing logged, and the deferred and light prepass frames lie close to the forward frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/RenderPathsScene.h"

namespace
{
    const int kPaths[] = { kRenderPathVertexLit, kRenderPathForward, kRenderPathLightPrepass, kRenderPathDeferredShading };

    std::string PathFixtureName(int path)
    {
        return "render-paths-" + std::to_string(path);
    }

    // The bundle: the scene's data folder and the host settings that size the virtual screen.
    bool WritePathBundle(const std::string& bundle, int path)
    {
        FileSystem* fileSystem = GetFileSystem();
        if (fileSystem == nullptr || !fileSystem->CreateDirectories(bundle.c_str()))
            return false;
        FILE* file = std::fopen(AppendPathName(bundle, "HostSettings.txt").c_str(), "w");
        if (file == nullptr)
            return false;
        const bool written = std::fprintf(file, "VirtualScreenWidth = %d\nVirtualScreenHeight = %d\n", kRenderPathsScreenWidth, kRenderPathsScreenHeight) > 0;
        return std::fclose(file) == 0 && written && WriteRenderPathsDataFolder(AppendPathName(bundle, "Data"), path);
    }

    [[noreturn]] void WritePathBundles(pid_t testProcess)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        bool ok = true;
        for (int path : kPaths)
            ok = ok && WritePathBundle(GoldenImage::FixtureFolderFor(PathFixtureName(path).c_str(), testProcess), path);
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    struct PathFrame
    {
        std::string bundle;
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        bool ready = false;
    };

    struct PathFrames
    {
        PathFrame frames[4];
        ~PathFrames()
        {
            for (const PathFrame& f : frames)
                if (!f.bundle.empty())
                    std::system(("rm -rf '" + f.bundle + "'").c_str());
        }
        const PathFrame& Of(int path) const { return frames[path]; }
    };

    const PathFrames& GetPathFrames()
    {
        static std::unique_ptr<PathFrames> s_Frames;
        if (s_Frames)
            return *s_Frames;
        s_Frames = std::make_unique<PathFrames>();
        for (int path : kPaths)
        {
            s_Frames->frames[path].bundle = GoldenImage::FixtureFolderFor(PathFixtureName(path).c_str(), getpid());
            std::system(("rm -rf '" + s_Frames->frames[path].bundle + "'").c_str());
        }
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The child is a new process of this binary, whose parent is this process.
        EXPECT_EXIT(WritePathBundles(getppid()), testing::ExitedWithCode(0), "");
        for (int path : kPaths)
        {
            PathFrame& f = s_Frames->frames[path];
            const std::string shot = AppendPathName(f.bundle, "frame.png");
            f.run = RunPlayer({ "-headless", "-bundlePath", f.bundle, "-frames", "3", "-screenshot", shot });
            f.ready = f.run.exitStatus == 0 && GoldenImage::ReadPicture(shot, f.frame);
        }
        return *s_Frames;
    }

    // The share of channels within 8 of the other frame's, and the mean difference.
    struct PathDifference
    {
        double mean = 0.0;
        double within8 = 0.0;
    };
    PathDifference ComparePathFrames(const GoldenImage::Picture& a, const GoldenImage::Picture& b)
    {
        double total = 0.0;
        size_t within = 0;
        for (size_t i = 0; i < a.rgb.size(); ++i)
        {
            const int d = std::abs(int(a.rgb[i]) - int(b.rgb[i]));
            total += d;
            within += d <= 8 ? 1 : 0;
        }
        return a.rgb.empty() ? PathDifference{ 255.0, 0.0 } : PathDifference{ total / double(a.rgb.size()), double(within) / double(a.rgb.size()) };
    }

    class RenderPathsPlayer : public testing::TestWithParam<int>
    {
    };

    TEST_P(RenderPathsPlayer, DrawsTheSceneWithNothingLogged)
    {
        const PathFrame& f = GetPathFrames().Of(GetParam());
        ASSERT_TRUE(f.ready) << GoldenImage::Describe(f.run);
        EXPECT_EQ(f.frame.width, kRenderPathsScreenWidth);
        EXPECT_EQ(f.frame.height, kRenderPathsScreenHeight);
        EXPECT_EQ(FindLoggedMessages(f.run.out), std::vector<std::string>()) << GoldenImage::Describe(f.run);
        EXPECT_EQ(f.run.out.find("OpenGLES error"), std::string::npos) << GoldenImage::Describe(f.run);
        EXPECT_NE(f.run.out.find("Creating OpenGL ES 3.0"), std::string::npos) << "the player drew on another device";
        // A camera whose intermediate target never reached the screen left one colour.
        EXPECT_FALSE(GoldenImage::IsUniform(f.frame));
    }

    std::string PathName(const testing::TestParamInfo<int>& info)
    {
        static const char* const kNames[] = { "VertexLit", "Forward", "LightPrepass", "DeferredShading" };
        return kNames[info.param];
    }

    INSTANTIATE_TEST_SUITE_P(Paths, RenderPathsPlayer, testing::ValuesIn(kPaths), PathName);

    // The deferred paths light the scene as the forward loop does. The light buffer without HDR
    // holds each light's encoded term in 8 bits, so a floor under four lights drifts a few levels;
    // the forward frame's shadowed silhouette tops (a row darker than the deferred frames show) keep
    // the share within 8 under 99%.
    TEST(RenderPathsPlayerFrames, DeferredAndPrepassFramesLieCloseToTheForwardFrame)
    {
        const PathFrames& frames = GetPathFrames();
        const PathFrame& forward = frames.Of(kRenderPathForward);
        ASSERT_TRUE(forward.ready) << GoldenImage::Describe(forward.run);
        for (int path : { kRenderPathDeferredShading, kRenderPathLightPrepass })
        {
            const PathFrame& f = frames.Of(path);
            ASSERT_TRUE(f.ready) << GoldenImage::Describe(f.run);
            ASSERT_EQ(f.frame.rgb.size(), forward.frame.rgb.size());
            const PathDifference d = ComparePathFrames(forward.frame, f.frame);
            EXPECT_LE(d.mean, 2.0) << "path " << path;
            EXPECT_GE(d.within8, 0.97) << "path " << path;
        }
    }
}
