// What the UI's graphics draw in the built player: the UI graphics' scene (images in every draw
// mode, a raw image, an outline, a stencil mask hiding its graphic and a rect mask on an overlay
// canvas, over a camera canvas whose image the first scene's cube partly hides) written with the
// default-data builder's code, captured headless by the player program and compared with its
// reference; checked besides on what needs no reference (the masks keep their children inside, the
// half radial fill covers half its rect, the cube hides the image behind it). The same folder played
// in batch mode shows the rect mask culling the child wholly outside it and not the one across its
// edge. The UI layout's scene (a scaled canvas with a fitted column of texts, a row and a grid of
// images and a last text whose glyphs rebuild the font's texture) is captured under a font-service
// configuration that knows no installed font and compared with its reference; played in batch mode
// the column is as tall as its padding, texts and spacings, and the canvas is scaled by a half. The
// UI controls' and the UI forms' scenes are compared with theirs, the forms' besides showing its
// dropdown's arrow, its list closed and its placeholder paler than a value.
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
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tests/Classes/BatchModePlayer.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Scripts/UI/UISceneQueries.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/UISceneGraphics.h"
#include "tools/DefaultData/UISceneControls.h"
#include "tools/DefaultData/UISceneForms.h"
#include "tools/DefaultData/UISceneLayout.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/UI/Core/Text.h"

namespace
{
    constexpr int kWidth = 640;
    constexpr int kHeight = 360;
    const std::string kGraphicsReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/UIGraphicsReference.png";
    const char* const kGraphicsFixtureName = "ui-graphics-golden";

    using Layout = UIGraphicsSceneLayout;
    using Colors = UIGraphicsSceneColors;

    // A rectangle of the captured frame in pixels: columns left to right, rows from the top.
    struct PixelBox
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
        int Area() const { return (right - left) * (bottom - top); }
    };

    // The overlay canvas's rect centred at (x, y) in canvas units, one unit a pixel, the origin at
    // the screen's centre.
    PixelBox Box(float x, float y, float width, float height)
    {
        PixelBox box;
        box.left = int(std::lround(kWidth / 2.0f + x - width / 2.0f));
        box.right = int(std::lround(kWidth / 2.0f + x + width / 2.0f));
        box.top = int(std::lround(kHeight / 2.0f - y - height / 2.0f));
        box.bottom = int(std::lround(kHeight / 2.0f - y + height / 2.0f));
        return box;
    }

    bool Near(const uint8_t* pixel, const int (&color)[3], int tolerance = 12)
    {
        for (int c = 0; c < 3; ++c)
            if (std::abs(pixel[c] - color[c]) > tolerance)
                return false;
        return true;
    }

    // In the death-test child: the folder, and where the camera sees the cube's centre (x, y in
    // pixels from the top left) for the checks.
    [[noreturn]] void WriteGraphicsFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        CreateScreenManager();
        SetScreenSize(kWidth, kHeight);
        bool ok = WriteUIGraphicsDataFolder(AppendPathName(bundle, "Data"));
        if (ok)
        {
            // The scene is made again to be measured: the written one is gone with the runtime.
            FirstSceneObjects first;
            ok = MakeFirstScene(first);
            if (ok)
            {
                Camera& camera = *static_cast<Camera*>(first.camera->FindComponentExact(Camera::kClassID));
                const Vector3f centre = camera.WorldToScreenPoint(static_cast<Transform*>(first.cube->GetTransformPtr())->GetPosition());
                FILE* file = std::fopen(AppendPathName(bundle, "cube.txt").c_str(), "w");
                ok = file != nullptr && std::fprintf(file, "%.3f %.3f", centre.x, float(kHeight) - centre.y) > 0;
                if (file != nullptr)
                    ok = std::fclose(file) == 0 && ok;
            }
            DestroyFirstScene(first);
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    // A bundle written in a death-test child and captured by the player program, once per process.
    struct PlayerFixture
    {
        std::string bundle;
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        bool ready = false;

        ~PlayerFixture()
        {
            if (!bundle.empty())
                std::system(("rm -rf '" + bundle + "'").c_str());
        }

        // The writer runs in the child on the folder of its parent's name and exits 0 once it wrote
        // it; true when the folder's main data is there.
        bool Write(const char* name, void (*writer)(const std::string& bundle))
        {
            bundle = GoldenImage::FixtureFolderFor(name, getpid());
            std::system(("rm -rf '" + bundle + "'").c_str());
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            EXPECT_EXIT(writer(GoldenImage::FixtureFolderFor(name, getppid())), testing::ExitedWithCode(0), "");
            FILE* mainData = std::fopen(AppendPathName(bundle, "Data/mainData").c_str(), "rb");
            if (mainData != nullptr)
                std::fclose(mainData);
            return mainData != nullptr;
        }

        void Capture()
        {
            const std::string shot = AppendPathName(bundle, "frame.png");
            run = RunPlayer({ "-headless", "-bundlePath", bundle, "-frames", "3", "-screenshot", shot });
            ready = run.exitStatus == 0 && GoldenImage::ReadPicture(shot, frame);
        }
    };

    struct GraphicsFixture : PlayerFixture
    {
        float cubeX = 0.0f, cubeY = 0.0f;
    };

    const GraphicsFixture& GetGraphicsFixture()
    {
        static std::unique_ptr<GraphicsFixture> s_Fixture;
        if (s_Fixture)
            return *s_Fixture;
        s_Fixture = std::make_unique<GraphicsFixture>();
        GraphicsFixture& fixture = *s_Fixture;
        if (!fixture.Write(kGraphicsFixtureName, &WriteGraphicsFixture))
            return fixture;
        FILE* file = std::fopen(AppendPathName(fixture.bundle, "cube.txt").c_str(), "r");
        const int read = file != nullptr ? std::fscanf(file, "%f %f", &fixture.cubeX, &fixture.cubeY) : 0;
        if (file != nullptr)
            std::fclose(file);
        if (read == 2)
            fixture.Capture();
        return fixture;
    }

    // How many pixels of the frame, inside the box or (outside true) outside it, are the colour.
    int CountColor(const GoldenImage::Picture& frame, const int (&color)[3], const PixelBox& box, bool outside)
    {
        int count = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (box.Holds(x, y) != outside && Near(frame.At(x, y), color))
                    ++count;
        return count;
    }

    TEST(UIGraphicsGoldenImage, TheGraphicsSceneMatchesItsReferenceAndKeepsMaskedChildrenInside)
    {
        const GraphicsFixture& fixture = GetGraphicsFixture();
        ASSERT_TRUE(fixture.ready) << GoldenImage::Describe(fixture.run);
        const GoldenImage::Picture& frame = fixture.frame;
        ASSERT_EQ(frame.width, kWidth);
        ASSERT_EQ(frame.height, kHeight);

        // The stencil mask's child is drawn inside the mask's rect only, and fills it.
        const PixelBox mask = Box(Layout::kMaskX, Layout::kMaskY, Layout::kMaskWidth, Layout::kMaskHeight);
        EXPECT_EQ(CountColor(frame, Colors::kMaskChild, mask, true), 0) << "the masked child's pixels outside the mask";
        EXPECT_GE(CountColor(frame, Colors::kMaskChild, mask, false), mask.Area() * 95 / 100) << "the masked child fills the mask";
        // The rect mask: the child across its edge is drawn up to the edge; the one outside not at all.
        const PixelBox clip = Box(Layout::kRectMaskX, Layout::kRectMaskY, Layout::kRectMaskWidth, Layout::kRectMaskHeight);
        const PixelBox visible = Box(Layout::kRectMaskX + (Layout::kAcrossOffset + Layout::kRectMaskWidth / 2.0f - Layout::kRectChildWidth / 2.0f) / 2.0f,
            Layout::kRectMaskY, Layout::kRectMaskWidth / 2.0f - (Layout::kAcrossOffset - Layout::kRectChildWidth / 2.0f), Layout::kRectChildHeight);
        EXPECT_EQ(CountColor(frame, Colors::kAcrossChild, clip, true), 0) << "the clipped child's pixels outside the rect mask";
        EXPECT_GE(CountColor(frame, Colors::kAcrossChild, visible, false), visible.Area() * 95 / 100) << "the clipped child's inside part is drawn";
        EXPECT_EQ(CountColor(frame, Colors::kOutsideChild, clip, true) + CountColor(frame, Colors::kOutsideChild, clip, false), 0)
            << "the child outside the rect mask is drawn";
        // The radial fill of 360 degrees at 0.5 covers two of its four quarters.
        const PixelBox radial = Box(Layout::kRadialX, Layout::kRadialY, Layout::kRadialSize, Layout::kRadialSize);
        const int filled = CountColor(frame, Colors::kRadial, radial, false);
        EXPECT_NEAR(filled, radial.Area() / 2, radial.Area() / 200) << "the half radial fill's pixels";
        EXPECT_EQ(CountColor(frame, Colors::kRadial, radial, true), 0) << "the radial fill's pixels outside its rect";
        // The cube in front of the camera canvas hides its image where it stands; beside it, below
        // the cube, the image shows.
        const PixelBox image = Box(0.0f, 0.0f, Layout::kCameraImageWidth, Layout::kCameraImageHeight);
        const int cubeX = int(fixture.cubeX), cubeY = int(fixture.cubeY);
        ASSERT_TRUE(image.Holds(cubeX, cubeY)) << "the cube stands before the image at (" << cubeX << ", " << cubeY << ")";
        EXPECT_FALSE(Near(frame.At(cubeX, cubeY), Colors::kCameraImage)) << "the image shows through the cube's centre";
        EXPECT_TRUE(Near(frame.At(image.left + 4, image.bottom - 4), Colors::kCameraImage)) << "the image's corner away from the cube";
        const int shown = CountColor(frame, Colors::kCameraImage, image, false);
        EXPECT_LT(shown, image.Area() * 95 / 100) << "the cube hides part of the image";
        EXPECT_GT(shown, image.Area() / 2) << "the image is drawn";

        EXPECT_TRUE(GoldenImage::MatchesReference(frame, kGraphicsReferencePath));
    }

    // Played in batch mode: after the frames the rect mask has culled its child wholly outside it
    // and not the one across its edge. Run in a forked child, which reports its failed checks.
    bool CullScenario(const std::string& bundle)
    {
        BatchModePlayer player;
        player.window.SetPixelSize(kWidth, kHeight);
        if (!player.Start(bundle))
        {
            std::fprintf(stderr, "the player did not start\n");
            return false;
        }
        for (int frame = 0; frame < 3; ++frame)
            player.Frame(1.0 / 30.0);
        const auto rendererOf = [](const char* name) -> ::UI::CanvasRenderer* {
            std::vector<Object*> renderers;
            Object::FindObjectsOfType(::UI::CanvasRenderer::kClassID, renderers, false);
            for (Object* object : renderers)
            {
                auto* renderer = static_cast<::UI::CanvasRenderer*>(object);
                if (std::string(renderer->GetGameObject().GetName()) == name)
                    return renderer;
            }
            return nullptr;
        };
        ::UI::CanvasRenderer* outside = rendererOf(kUIGraphicsOutsideChildName);
        ::UI::CanvasRenderer* across = rendererOf(kUIGraphicsAcrossChildName);
        bool ok = true;
        const auto expect = [&ok](bool condition, const char* text) {
            if (!condition)
                std::fprintf(stderr, "failed: %s\n", text);
            ok = ok && condition;
        };
        expect(outside != nullptr && across != nullptr, "both children of the rect mask loaded");
        expect(outside != nullptr && outside->GetCull(), "the child outside the rect mask is culled");
        expect(across != nullptr && !across->GetCull(), "the child across the rect mask's edge is not culled");
        player.Quit();
        return ok;
    }

    TEST(UIGraphicsGoldenImage, TheRectMaskCullsTheChildOutsideItAndNotTheOneAcrossItsEdge)
    {
        const GraphicsFixture& fixture = GetGraphicsFixture();
        ASSERT_TRUE(fixture.ready) << GoldenImage::Describe(fixture.run);
        const std::string bundle = fixture.bundle;
        EXPECT_TRUE(RunInChildProcess([&bundle] { return CullScenario(bundle); }));
    }

    // ---- The layout scene

    const std::string kLayoutReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/UILayoutReference.png";
    const char* const kLayoutFixtureName = "ui-layout-golden";

    // The folder as the builder writes it, under the isolated font configuration.
    [[noreturn]] void WriteLayoutFixture(const std::string& bundle)
    {
        const std::string fontConfig = GoldenImage::WriteIsolatedFontConfig(bundle);
        bool ok = !fontConfig.empty() && setenv("FONTCONFIG_FILE", fontConfig.c_str(), 1) == 0;
        CreateFileSystem();
        RegisterEngineClassesForTools();
        ok = ok && WriteUILayoutDataFolder(AppendPathName(bundle, "Data"));
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    const PlayerFixture& GetLayoutFixture()
    {
        static std::unique_ptr<PlayerFixture> s_Fixture;
        if (s_Fixture)
            return *s_Fixture;
        s_Fixture = std::make_unique<PlayerFixture>();
        if (s_Fixture->Write(kLayoutFixtureName, &WriteLayoutFixture))
        {
            ScopedEnvironment fonts("FONTCONFIG_FILE", AppendPathName(s_Fixture->bundle, "fonts.conf").c_str());
            s_Fixture->Capture();
        }
        return *s_Fixture;
    }

    TEST(UILayoutGoldenImage, TheLayoutSceneMatchesItsReference)
    {
        const PlayerFixture& fixture = GetLayoutFixture();
        ASSERT_TRUE(fixture.ready) << GoldenImage::Describe(fixture.run);
        ASSERT_EQ(fixture.frame.width, kWidth);
        ASSERT_EQ(fixture.frame.height, kHeight);
        EXPECT_FALSE(GoldenImage::IsUniform(fixture.frame));
        EXPECT_TRUE(GoldenImage::MatchesReference(fixture.frame, kLayoutReferencePath));
    }

    using UITests::FindGameObject;
    using UITests::ScriptComponent;

    // In a forked child: the fixture folder played in batch mode on the 640 x 360 window, laid out
    // as drawn.
    bool LayoutScenario(const std::string& bundle)
    {
        if (setenv("FONTCONFIG_FILE", AppendPathName(bundle, "fonts.conf").c_str(), 1) != 0)
            return false;
        BatchModePlayer player;
        player.window.SetPixelSize(kWidth, kHeight);
        if (!player.Start(bundle))
        {
            std::fprintf(stderr, "the player did not start\n");
            return false;
        }
        for (int frame = 0; frame < 3; ++frame)
            player.Frame(1.0 / 30.0);
        bool ok = true;
        const auto expect = [&ok](bool condition, const std::string& text) {
            if (!condition)
                std::fprintf(stderr, "failed: %s\n", text.c_str());
            ok = ok && condition;
        };

        GameObject* column = FindGameObject(kUILayoutColumnName);
        ::UI::RectTransform* rect = column != nullptr ? IsRectTransform(column->GetTransformPtr()) : nullptr;
        float expected = 2.0f * float(UILayoutSceneLayout::kColumnPadding) + 2.0f * UILayoutSceneLayout::kColumnSpacing;
        int texts = 0;
        for (const char* name : { "title", "rich line", kUILayoutParagraphName })
            if (auto* text = ScriptComponent<OrvixEngine::UI::Text>(FindGameObject(name)))
            {
                expected += text->get_preferredHeight();
                ++texts;
            }
        expect(texts == 3 && rect != nullptr, "the column and its three texts loaded");
        if (rect != nullptr)
            expect(std::fabs(rect->GetRect().height - expected) < 0.01f,
                "the column is " + std::to_string(rect->GetRect().height) + " high, its padding, texts and spacings " + std::to_string(expected));
        GameObject* canvasObject = FindGameObject("canvas");
        auto* canvas = canvasObject != nullptr ? static_cast<::UI::Canvas*>(canvasObject->FindComponentExact(::UI::Canvas::kClassID)) : nullptr;
        expect(canvas != nullptr && canvas->GetScaleFactor() == 0.5f, "the canvas is scaled by a half");
        player.Quit();
        return ok;
    }

    TEST(UILayoutGoldenImage, TheColumnFitsItsTextsOnTheHalvedCanvas)
    {
        const PlayerFixture& fixture = GetLayoutFixture();
        ASSERT_TRUE(fixture.ready) << GoldenImage::Describe(fixture.run);
        const std::string bundle = fixture.bundle;
        EXPECT_TRUE(RunInChildProcess([&bundle] { return LayoutScenario(bundle); }));
    }
}

namespace
{
    // ---- The controls scene

    const std::string kControlsReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/UIControlsReference.png";
    const char* const kControlsFixtureName = "ui-controls-golden";
    using ControlsLayout = UIControlsSceneLayout;

    [[noreturn]] void WriteControlsFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        const bool ok = WriteUIControlsDataFolder(AppendPathName(bundle, "Data"));
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    const PlayerFixture& GetControlsFixture()
    {
        static std::unique_ptr<PlayerFixture> s_Fixture;
        if (s_Fixture)
            return *s_Fixture;
        s_Fixture = std::make_unique<PlayerFixture>();
        if (s_Fixture->Write(kControlsFixtureName, &WriteControlsFixture))
            s_Fixture->Capture();
        return *s_Fixture;
    }

    bool SameColor(const uint8_t* a, const uint8_t* b)
    {
        return std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
    }

    TEST(UIControlsGoldenImage, TheControlsSceneMatchesItsReferenceAndItsViewportCutsTheContent)
    {
        const PlayerFixture& fixture = GetControlsFixture();
        ASSERT_TRUE(fixture.ready) << GoldenImage::Describe(fixture.run);
        const GoldenImage::Picture& frame = fixture.frame;
        ASSERT_EQ(frame.width, kWidth);
        ASSERT_EQ(frame.height, kHeight);
        const uint8_t* clear = frame.At(2, 2);

        // The content is twice the view's size, centred: without the viewport's mask it would cover
        // the bands above and below the view; with it they stay the clear colour, while the
        // viewport's centre shows a tile.
        const PixelBox view = Box(ControlsLayout::kViewX, ControlsLayout::kViewY, ControlsLayout::kViewSize, ControlsLayout::kViewSize);
        int spilled = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = view.left; x < view.right; ++x)
                if (!view.Holds(x, y) && !SameColor(frame.At(x, y), clear))
                    ++spilled;
        EXPECT_EQ(spilled, 0) << "pixels of the scroll view's content outside its rect";
        const PixelBox centre = Box(ControlsLayout::kViewX, ControlsLayout::kViewY, 2.0f, 2.0f);
        EXPECT_FALSE(SameColor(frame.At(centre.left, centre.top), clear)) << "the viewport shows its content";

        // The button that is not interactable shows its disabled tint: paler than the live one.
        const PixelBox live = Box(ControlsLayout::kButtonX, ControlsLayout::kButtonY, 2.0f, 2.0f);
        const PixelBox disabled = Box(ControlsLayout::kButtonX, ControlsLayout::kDisabledY, 2.0f, 2.0f);
        const uint8_t* livePixel = frame.At(live.left, live.top);
        const uint8_t* disabledPixel = frame.At(disabled.left, disabled.top);
        EXPECT_GT(livePixel[2], disabledPixel[2] + 20) << "the disabled button's tint";

        EXPECT_TRUE(GoldenImage::MatchesReference(frame, kControlsReferencePath));
    }
}

namespace
{
    // ---- The forms scene

    const std::string kFormsReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/UIFormsReference.png";
    const char* const kFormsFixtureName = "ui-forms-golden";
    using FormsLayout = UIFormsSceneLayout;

    // The folder as the builder writes it, under the isolated font configuration.
    [[noreturn]] void WriteFormsFixture(const std::string& bundle)
    {
        const std::string fontConfig = GoldenImage::WriteIsolatedFontConfig(bundle);
        bool ok = !fontConfig.empty() && setenv("FONTCONFIG_FILE", fontConfig.c_str(), 1) == 0;
        CreateFileSystem();
        RegisterEngineClassesForTools();
        ok = ok && WriteUIFormsDataFolder(AppendPathName(bundle, "Data"));
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    const PlayerFixture& GetFormsFixture()
    {
        static std::unique_ptr<PlayerFixture> s_Fixture;
        if (s_Fixture)
            return *s_Fixture;
        s_Fixture = std::make_unique<PlayerFixture>();
        if (s_Fixture->Write(kFormsFixtureName, &WriteFormsFixture))
        {
            ScopedEnvironment fonts("FONTCONFIG_FILE", AppendPathName(s_Fixture->bundle, "fonts.conf").c_str());
            s_Fixture->Capture();
        }
        return *s_Fixture;
    }

    // The darkest channel sum in the box, 765 for white.
    int DarkestIn(const GoldenImage::Picture& frame, const PixelBox& box)
    {
        int darkest = 765;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                darkest = std::min(darkest, frame.At(x, y)[0] + frame.At(x, y)[1] + frame.At(x, y)[2]);
        return darkest;
    }

    TEST(UIFormsGoldenImage, TheFormsSceneMatchesItsReferenceWithItsListClosedAndItsPlaceholderPaler)
    {
        const PlayerFixture& fixture = GetFormsFixture();
        ASSERT_TRUE(fixture.ready) << GoldenImage::Describe(fixture.run);
        const GoldenImage::Picture& frame = fixture.frame;
        ASSERT_EQ(frame.width, kWidth);
        ASSERT_EQ(frame.height, kHeight);
        const uint8_t* clear = frame.At(2, 2);

        // The arrow at the dropdown's right end is drawn dark on the white box.
        const float arrowX = FormsLayout::kLeftX + FormsLayout::kWidth / 2.0f - 15.0f;
        EXPECT_LT(DarkestIn(frame, Box(arrowX, FormsLayout::kRow0, 16.0f, 16.0f)), 300) << "the dropdown's arrow";

        // The template stays inactive: the strip between the dropdown and the field below it is
        // the clear colour.
        const float gapY = (FormsLayout::kRow0 + FormsLayout::kRow1) / 2.0f;
        const PixelBox gap = Box(FormsLayout::kLeftX, gapY, FormsLayout::kWidth - 4.0f, 4.0f);
        int covered = 0;
        for (int y = gap.top; y < gap.bottom; ++y)
            for (int x = gap.left; x < gap.right; ++x)
                covered += SameColor(frame.At(x, y), clear) ? 0 : 1;
        EXPECT_EQ(covered, 0) << "pixels of an open list below the dropdown";

        // The placeholder's prompt is drawn at half the value's alpha: its darkest pixel is paler.
        const PixelBox valueText = Box(FormsLayout::kLeftX - 40.0f, FormsLayout::kRow2, 120.0f, 16.0f);
        const PixelBox promptText = Box(FormsLayout::kLeftX - 40.0f, FormsLayout::kRow1, 120.0f, 16.0f);
        EXPECT_LT(DarkestIn(frame, valueText), 300) << "the value's text";
        EXPECT_GT(DarkestIn(frame, promptText), DarkestIn(frame, valueText) + 150) << "the placeholder's prompt is paler than the value";

        EXPECT_TRUE(GoldenImage::MatchesReference(frame, kFormsReferencePath));
    }
}
