// GUI textures on screen: the built player renders the GUI texture scene (a fixture data folder
// written with the default-data builder's code: a camera with a GUI layer and four GUI textures)
// headless through OpenGL ES and captures the last frame. Checked without a reference: each element
// covers exactly the pixel rect its viewport position and pixel inset give, upright (the centre
// texture's quadrants where its data puts them), the nine-slice keeps its 8-pixel border while
// stretched, the element with the larger z draws on top where two overlap, and the rest is the
// camera's background. Then the frame is compared with the reference beside this file.
#include <gtest/gtest.h>

#include <unistd.h>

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
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/GUITextureScene.h"

namespace GUITextureGolden
{
    const int kScreenWidth = 640;
    const int kScreenHeight = 360;
    const std::string kReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/GUITextureLayerReference.png";
    const char* const kFixtureName = "gui-texture-golden";

    [[noreturn]] void WriteGUITextureFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        CreateScreenManager();
        SetScreenSize(kScreenWidth, kScreenHeight);
        GUITextureSceneObjects scene;
        bool ok = MakeGUITextureScene(scene) &&
            WriteSceneDataFolder(AppendPathName(bundle, "Data"), [&scene](SerializedFileWriter& writer) { return AddGUITextureScene(writer, scene); });
        if (ok)
        {
            const ColorRGBAf& background = static_cast<Camera*>(scene.camera->FindComponentExact(Camera::kClassID))->GetBackgroundColor();
            FILE* file = std::fopen(AppendPathName(bundle, "expected.txt").c_str(), "w");
            ok = file != nullptr &&
                std::fprintf(file, "%ld %ld %ld", std::lround(background.r * 255.0f), std::lround(background.g * 255.0f),
                    std::lround(background.b * 255.0f)) > 0;
            if (file != nullptr)
                ok = std::fclose(file) == 0 && ok;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    struct GUITextureFixture
    {
        std::string bundle;
        int background[3] = {};
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        bool ready = false;

        ~GUITextureFixture()
        {
            if (!bundle.empty())
                std::system(("rm -rf '" + bundle + "'").c_str());
        }
    };

    const GUITextureFixture& GetGUITextureFixture()
    {
        static std::unique_ptr<GUITextureFixture> s_Fixture;
        if (s_Fixture)
            return *s_Fixture;
        s_Fixture = std::make_unique<GUITextureFixture>();
        GUITextureFixture& fixture = *s_Fixture;
        fixture.bundle = GoldenImage::FixtureFolderFor(kFixtureName, getpid());
        std::system(("rm -rf '" + fixture.bundle + "'").c_str());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(WriteGUITextureFixture(GoldenImage::FixtureFolderFor(kFixtureName, getppid())), testing::ExitedWithCode(0), "");
        FILE* file = std::fopen(AppendPathName(fixture.bundle, "expected.txt").c_str(), "r");
        const int read = file != nullptr ? std::fscanf(file, "%d %d %d", &fixture.background[0], &fixture.background[1], &fixture.background[2]) : 0;
        if (file != nullptr)
            std::fclose(file);
        if (read != 3)
            return fixture;
        const std::string shot = AppendPathName(fixture.bundle, "frame.png");
        fixture.run = RunPlayer({ "-headless", "-bundlePath", fixture.bundle, "-frames", "3", "-screenshot", shot });
        fixture.ready = fixture.run.exitStatus == 0 && GoldenImage::ReadPicture(shot, fixture.frame);
        return fixture;
    }

    // A pixel rect of the frame: columns [left, right), rows from the top [top, bottom).
    struct PixelRect
    {
        int left, top, right, bottom;
    };

    // The rect a screen rect (origin at the bottom left) covers when its edges are whole pixels.
    PixelRect ToPixels(const Rectf& rect)
    {
        const int left = int(std::lround(rect.x));
        const int right = int(std::lround(rect.x + rect.width));
        const int bottomUp = int(std::lround(rect.y));
        const int topUp = int(std::lround(rect.y + rect.height));
        return PixelRect{ left, kScreenHeight - topUp, right, kScreenHeight - bottomUp };
    }

    bool Is(const uint8_t* pixel, int r, int g, int b)
    {
        return std::abs(pixel[0] - r) <= 3 && std::abs(pixel[1] - g) <= 3 && std::abs(pixel[2] - b) <= 3;
    }

    // The colour the element shows at a pixel of its rect, or -1 where the scene leaves it to a
    // neighbour; and a name for failures.
    struct Paint
    {
        const char* name;
        PixelRect rect;
        // (column, row) inside the rect, row 0 at its top -> packed 0xRRGGBB.
        int (*colour)(int col, int row, int width, int height);
    };

    int CentreColour(int col, int row, int width, int height)
    {
        // Texture row 0 is its bottom: white bottom left, cyan bottom right, magenta top left, orange
        // top right.
        const bool right = col >= width / 2;
        const bool top = row < height / 2;
        return top ? (right ? 0xff8000 : 0xff00ff) : (right ? 0x00ffff : 0xffffff);
    }

    int SliceColour(int col, int row, int width, int height)
    {
        const bool border = col < 8 || row < 8 || col >= width - 8 || row >= height - 8;
        return border ? 0x0000ff : 0xffff00;
    }

    int RedColour(int, int, int, int)
    {
        return 0xff0000;
    }

    int GreenColour(int, int, int, int)
    {
        return 0x00ff00;
    }

    TEST(GUITextureGoldenImage, EachElementCoversItsInsetRectUprightAndTheLargerZDrawsOnTop)
    {
        const GUITextureFixture& fixture = GetGUITextureFixture();
        ASSERT_TRUE(fixture.ready) << GoldenImage::Describe(fixture.run);
        const GoldenImage::Picture& frame = fixture.frame;
        ASSERT_EQ(frame.width, kScreenWidth);
        ASSERT_EQ(frame.height, kScreenHeight);
        EXPECT_EQ(FindLoggedMessages(fixture.run.out), std::vector<std::string>()) << GoldenImage::Describe(fixture.run);

        const std::vector<Rectf> rects = GUITextureSceneRects(float(kScreenWidth), float(kScreenHeight));
        ASSERT_EQ(rects.size(), 4u);
        // The centre texture: a 64x64 quad centred on the screen.
        const PixelRect centre = ToPixels(rects[0]);
        EXPECT_EQ(centre.left, 288);
        EXPECT_EQ(centre.top, 148);
        EXPECT_EQ(centre.right - centre.left, 64);
        EXPECT_EQ(centre.bottom - centre.top, 64);
        // Later entries draw over earlier ones: High (z 2) over Low (z 1).
        const Paint paints[] = {
            { "Centre", centre, CentreColour },
            { "Slice", ToPixels(rects[1]), SliceColour },
            { "Low", ToPixels(rects[2]), RedColour },
            { "High", ToPixels(rects[3]), GreenColour },
        };

        int wrong = 0, checked = 0;
        std::string first;
        for (int row = 0; row < kScreenHeight; ++row)
        {
            for (int col = 0; col < kScreenWidth; ++col)
            {
                int expected = -1;
                const char* name = "background";
                for (const Paint& paint : paints)
                {
                    const PixelRect& r = paint.rect;
                    if (col >= r.left && col < r.right && row >= r.top && row < r.bottom)
                    {
                        expected = paint.colour(col - r.left, row - r.top, r.right - r.left, r.bottom - r.top);
                        name = paint.name;
                    }
                }
                const uint8_t* pixel = frame.At(col, row);
                const bool ok = expected < 0 ? GoldenImage::IsBackground(pixel, fixture.background)
                                             : Is(pixel, (expected >> 16) & 0xff, (expected >> 8) & 0xff, expected & 0xff);
                ++checked;
                if (!ok && wrong++ == 0)
                    first = std::string(name) + " at " + std::to_string(col) + "," + std::to_string(row) + ": " + std::to_string(pixel[0]) + " " +
                        std::to_string(pixel[1]) + " " + std::to_string(pixel[2]);
            }
        }
        EXPECT_EQ(checked, kScreenWidth * kScreenHeight);
        EXPECT_EQ(wrong, 0) << "first wrong pixel: " << first;

        EXPECT_TRUE(GoldenImage::MatchesReference(frame, kReferencePath));
    }
}
