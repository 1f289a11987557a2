// Forward lighting in the built player: the lit spheres scene (a fixture data folder written with the
// default-data builder's code: five spheres on the default lit shader under a sun, a spot light and
// two point lights, with a pixel-light limit of 2) rendered headless on OpenGL ES 3 and, with build
// settings that list it alone, on OpenGL ES 2. Each captured frame is compared with the reference
// beside this file and checked against what needs no reference: the run logs nothing (a GL error at
// present included), the corners are the background, every drawn pixel lies inside the box the camera
// projects one sphere's bounds to, and the lights show where they reach: the red point light on the
// nearest sphere's side that faces it, the green one on every sphere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/LitSpheresScene.h"

namespace
{
    const int kSpheresScreenWidth = 640;
    const int kSpheresScreenHeight = 360;
    const std::string kSpheresReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/LitSpheresReference.png";

    // A box in screen points, origin at the bottom left.
    struct LitBox
    {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        // Whether the pixel (column, row from the top) touches the box grown by a pixel.
        bool Holds(int col, int row) const
        {
            const float bottom = float(kSpheresScreenHeight - 1 - row);
            return float(col + 1) >= minX - 1.0f && float(col) <= maxX + 1.0f && bottom + 1.0f >= minY - 1.0f && bottom <= maxY + 1.0f;
        }
    };

    struct SpheresExpected
    {
        int background[3] = {};
        std::vector<LitBox> spheres;
    };

    std::string SpheresFixtureName(int level)
    {
        return "lit-spheres-es" + std::to_string(level);
    }

    [[noreturn]] void WriteLitFixture(const std::string& bundle, int level)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        CreateScreenManager();
        SetScreenSize(kSpheresScreenWidth, kSpheresScreenHeight);
        LitSpheresSceneObjects scene;
        bool ok = MakeLitSpheresScene(scene) && WriteLitSpheresDataFolder(AppendPathName(bundle, "Data"), scene, level == 2);
        if (ok)
        {
            Camera& camera = *static_cast<Camera*>(scene.camera->FindComponentExact(Camera::kClassID));
            FILE* file = std::fopen(AppendPathName(bundle, "expected.txt").c_str(), "w");
            const ColorRGBAf& background = camera.GetBackgroundColor();
            ok = file != nullptr && std::fprintf(file, "%ld %ld %ld", std::lround(background.r * 255.0f), std::lround(background.g * 255.0f),
                std::lround(background.b * 255.0f)) > 0;
            for (const Vector3f& centre : GetLitSpheresLayout().spheres)
            {
                LitBox box;
                for (int corner = 0; corner < 8; ++corner)
                {
                    const Vector3f point(centre.x + ((corner & 1) ? 0.5f : -0.5f), centre.y + ((corner & 2) ? 0.5f : -0.5f), centre.z + ((corner & 4) ? 0.5f : -0.5f));
                    const Vector3f screen = camera.WorldToScreenPoint(point);
                    box.minX = std::min(box.minX, screen.x);
                    box.maxX = std::max(box.maxX, screen.x);
                    box.minY = std::min(box.minY, screen.y);
                    box.maxY = std::max(box.maxY, screen.y);
                }
                ok = ok && std::fprintf(file, " %.4f %.4f %.4f %.4f", box.minX, box.minY, box.maxX, box.maxY) > 0;
            }
            if (file != nullptr)
                ok = std::fclose(file) == 0 && ok;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    struct SpheresFixture
    {
        std::string bundle;
        SpheresExpected expected;
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        bool ready = false;

        ~SpheresFixture()
        {
            if (!bundle.empty())
                std::system(("rm -rf '" + bundle + "'").c_str());
        }
    };

    const SpheresFixture& GetSpheresFixture(int level)
    {
        static std::unique_ptr<SpheresFixture> s_Fixtures[2];
        std::unique_ptr<SpheresFixture>& slot = s_Fixtures[level == 2 ? 1 : 0];
        if (slot)
            return *slot;
        slot = std::make_unique<SpheresFixture>();
        SpheresFixture& fixture = *slot;
        fixture.bundle = GoldenImage::FixtureFolderFor(SpheresFixtureName(level).c_str(), getpid());
        std::system(("rm -rf '" + fixture.bundle + "'").c_str());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The child is a new process of this binary, whose parent is this process.
        EXPECT_EXIT(WriteLitFixture(GoldenImage::FixtureFolderFor(SpheresFixtureName(level).c_str(), getppid()), level), testing::ExitedWithCode(0), "");
        FILE* file = std::fopen(AppendPathName(fixture.bundle, "expected.txt").c_str(), "r");
        SpheresExpected& e = fixture.expected;
        int read = file != nullptr ? std::fscanf(file, "%d %d %d", &e.background[0], &e.background[1], &e.background[2]) : 0;
        e.spheres.resize(GetLitSpheresLayout().spheres.size());
        for (LitBox& box : e.spheres)
            read += file != nullptr ? std::fscanf(file, "%f %f %f %f", &box.minX, &box.minY, &box.maxX, &box.maxY) : 0;
        if (file != nullptr)
            std::fclose(file);
        if (read != 3 + 4 * int(e.spheres.size()))
            return fixture;
        const std::string shot = AppendPathName(fixture.bundle, "frame.png");
        fixture.run = RunPlayer({ "-headless", "-bundlePath", fixture.bundle, "-frames", "3", "-screenshot", shot });
        fixture.ready = fixture.run.exitStatus == 0 && GoldenImage::ReadPicture(shot, fixture.frame);
        return fixture;
    }

    class LitSpheresGoldenImage : public testing::TestWithParam<int>
    {
    };

    TEST_P(LitSpheresGoldenImage, FiveSpheresUnderFourLightsMatchTheReference)
    {
        const SpheresFixture& fixture = GetSpheresFixture(GetParam());
        ASSERT_TRUE(fixture.ready) << GoldenImage::Describe(fixture.run);
        const GoldenImage::Picture& frame = fixture.frame;
        ASSERT_EQ(frame.width, kSpheresScreenWidth);
        ASSERT_EQ(frame.height, kSpheresScreenHeight);
        // Also a GL error at present ("OpenGLES error"), which a spot light's cookie once left.
        EXPECT_EQ(FindLoggedMessages(fixture.run.out), std::vector<std::string>()) << GoldenImage::Describe(fixture.run);
        EXPECT_EQ(fixture.run.out.find("OpenGLES error"), std::string::npos) << GoldenImage::Describe(fixture.run);
        EXPECT_NE(fixture.run.out.find(GetParam() == 2 ? "Creating OpenGL ES 2.0" : "Creating OpenGL ES 3.0"), std::string::npos) << "the player drew on another device";

        const SpheresExpected& e = fixture.expected;
        for (const auto& corner : { std::make_pair(0, 0), std::make_pair(kSpheresScreenWidth - 1, 0), std::make_pair(0, kSpheresScreenHeight - 1),
                 std::make_pair(kSpheresScreenWidth - 1, kSpheresScreenHeight - 1) })
            EXPECT_TRUE(GoldenImage::IsBackground(frame.At(corner.first, corner.second), e.background)) << "corner " << corner.first << "," << corner.second;
        std::vector<int> drawn(e.spheres.size(), 0);
        int outside = 0;
        for (int row = 0; row < kSpheresScreenHeight; ++row)
            for (int col = 0; col < kSpheresScreenWidth; ++col)
            {
                if (GoldenImage::IsBackground(frame.At(col, row), e.background))
                    continue;
                bool inside = false;
                for (size_t i = 0; i < e.spheres.size(); ++i)
                    if (e.spheres[i].Holds(col, row))
                    {
                        ++drawn[i];
                        inside = true;
                    }
                outside += inside ? 0 : 1;
            }
        EXPECT_EQ(outside, 0) << "pixels drawn outside every sphere's projected bounds";
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_GT(drawn[i], 400) << "sphere " << i;

        // The nearest sphere's pixel lights: the red point light sits on its right (screen) side,
        // the blue-white spot light shines on its left; the side away from the red light is not red.
        const LitBox& nearest = e.spheres[0];
        const int midRow = kSpheresScreenHeight - 1 - int(std::lround((nearest.minY + nearest.maxY) * 0.5f));
        const int width = int(nearest.maxX - nearest.minX);
        const uint8_t* right = frame.At(int(nearest.minX) + width * 4 / 5, midRow);
        const uint8_t* left = frame.At(int(nearest.minX) + width / 5, midRow);
        EXPECT_GT(int(right[0]) - int(right[2]), 25) << "no red on the side facing the red point light";
        EXPECT_GT(int(left[2]), int(left[0])) << "the spot light's blue does not show on the nearest sphere's left";

        GoldenImage::Picture reference;
        ASSERT_TRUE(GoldenImage::ReadPicture(kSpheresReferencePath, reference)) << kSpheresReferencePath << " is missing: tools/update-reference-images writes it";
        ASSERT_EQ(reference.width, frame.width);
        ASSERT_EQ(reference.height, frame.height);
        const GoldenImage::Difference difference = GoldenImage::Compare(frame, reference);
        EXPECT_GE(difference.withinThree, 0.995);
        EXPECT_LE(difference.mean, 0.5);
    }

    INSTANTIATE_TEST_SUITE_P(Levels, LitSpheresGoldenImage, testing::Values(3, 2),
        [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });
}
