// The rendering paths' scene in the built player: one fixture data folder a rendering path (written
// with the default-data builder's code: a lightmapped floor, a probe-lit sphere, a metallic box in a
// reflection probe, a box the point light leaves out, a shadowed sun, a point and a spot light, every
// light per pixel), each rendered headless on OpenGL ES 3 at a small size. Each frame draws the scene
// with nothing logged, the deferred and light prepass frames lie close to the forward frame, and the
// vertex-lit frame matches the reference beside this file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/RenderPathsScene.h"

namespace
{
    const int kPaths[] = { kRenderPathVertexLit, kRenderPathForward, kRenderPathLightPrepass, kRenderPathDeferredShading };
    const std::string kVertexLitReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/RenderPathsVertexLitReference.png";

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

    struct PathFrame
    {
        std::string bundle;
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        bool ready = false;
    };

    // Every path's bundle in one temporary folder, removed with the frames.
    struct PathFrames
    {
        std::string folder;
        PathFrame frames[4];
        ~PathFrames() { RemoveFolderTree(folder); }
        const PathFrame& Of(int path) const { return frames[path]; }
    };

    const PathFrames& GetPathFrames()
    {
        static std::unique_ptr<PathFrames> s_Frames;
        if (s_Frames)
            return *s_Frames;
        s_Frames = std::make_unique<PathFrames>();
        PathFrames& frames = *s_Frames;
        frames.folder = MakeTempFolder("orvix-render-paths");
        if (frames.folder.empty())
            return frames;
        for (int path : kPaths)
            frames.frames[path].bundle = AppendPathName(frames.folder, "path-" + std::to_string(path));
        // In a child process: the engine's classes are registered once per process.
        const bool written = RunInChildProcess([&frames] {
            CreateFileSystem();
            RegisterEngineClassesForTools();
            bool ok = true;
            for (int path : kPaths)
                ok = ok && WritePathBundle(frames.frames[path].bundle, path);
            return ok;
        });
        if (!written)
            return frames;
        for (int path : kPaths)
        {
            PathFrame& f = frames.frames[path];
            const std::string shot = AppendPathName(f.bundle, "frame.png");
            f.run = RunPlayer({ "-headless", "-bundlePath", f.bundle, "-frames", "3", "-screenshot", shot });
            f.ready = f.run.exitStatus == 0 && GoldenImage::ReadPicture(shot, f.frame);
        }
        return frames;
    }

    // The mean difference over every channel, and the share of pixels whose channels all lie within
    // 8 of the other frame's. The frames have the same size.
    struct PathDifference
    {
        double mean = 0.0;
        double within8 = 0.0;
    };
    PathDifference ComparePathFrames(const GoldenImage::Picture& a, const GoldenImage::Picture& b)
    {
        double total = 0.0;
        size_t within = 0;
        const size_t pixels = a.rgb.size() / 3;
        for (size_t i = 0; i < pixels; ++i)
        {
            int worst = 0;
            for (size_t c = 0; c < 3; ++c)
            {
                const int d = std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
                total += d;
                worst = std::max(worst, d);
            }
            within += worst <= 8 ? 1 : 0;
        }
        return pixels == 0 ? PathDifference{ 255.0, 0.0 } : PathDifference{ total / double(pixels * 3), double(within) / double(pixels) };
    }

    // The same share over the silhouettes only: the pixels the reference frame draws beside its
    // background (the colour of its top left corner). A deferred light reads its textures there with
    // the background's reconstructed positions in the same pixel quad.
    double ShareOfSilhouetteWithin8(const GoldenImage::Picture& reference, const GoldenImage::Picture& other)
    {
        const uint8_t* background = reference.At(0, 0);
        auto isBackground = [&](int x, int y) { return std::equal(background, background + 3, reference.At(x, y)); };
        size_t silhouette = 0, within = 0;
        for (int y = 1; y + 1 < reference.height; ++y)
            for (int x = 1; x + 1 < reference.width; ++x)
            {
                if (isBackground(x, y) || !(isBackground(x - 1, y) || isBackground(x + 1, y) || isBackground(x, y - 1) || isBackground(x, y + 1)))
                    continue;
                ++silhouette;
                int worst = 0;
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(reference.At(x, y)[c]) - int(other.At(x, y)[c])));
                within += worst <= 8 ? 1 : 0;
            }
        return silhouette == 0 ? 0.0 : double(within) / double(silhouette);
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

    // The deferred paths light the scene as the forward loop does, the objects' silhouettes too. The
    // light buffer without HDR holds each light's encoded term in 8 bits, so a floor under four
    // lights drifts a few levels.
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
            EXPECT_GE(d.within8, 0.99) << "path " << path;
            EXPECT_GE(ShareOfSilhouetteWithin8(forward.frame, f.frame), 0.99) << "path " << path;
        }
    }

    // The vertex-lit loop lights differently from the others (per vertex, no shadows): its frame is
    // held against its own reference.
    TEST(RenderPathsPlayerFrames, VertexLitFrameMatchesItsReference)
    {
        const PathFrame& f = GetPathFrames().Of(kRenderPathVertexLit);
        ASSERT_TRUE(f.ready) << GoldenImage::Describe(f.run);
        EXPECT_TRUE(GoldenImage::MatchesReference(f.frame, kVertexLitReferencePath));
    }
}
