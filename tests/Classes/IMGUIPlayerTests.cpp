// The immediate-mode GUI drawn by a script in the built player: a level with a camera and a
// behaviour of the GUI fixture assembly, written with the engine's internal calls registered so
// that the built-in resources carry the default skin. Run headless by the player program with that
// assembly compiled in, the behaviour's OnGUI draws a label, a box, a button, a repeat button, a
// clipping group and a layout area with the default skin; the captured frame matches its reference,
// and without the reference the clipped label stops at its group's edge, the layout area's pixels
// stay inside it and the corners keep the camera's background.
// ORVIX_IMGUI_GOLDEN_OUT names a folder the captured frame is copied to (tools/update-imgui-golden).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Scripts/Engine/IMGUI/Fixtures/IMGUIFixtures.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/DefaultGUISkin.h"
#include "tools/DefaultData/FirstScene.h"

namespace
{
    const char* const kControlsFixtureName = "imgui-controls-run";
    const std::string kControlsReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/IMGUIControlsReference.png";
    const std::string kScrollTextReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/IMGUIScrollTextReference.png";
    constexpr int kScreenWidth = 640;
    constexpr int kScreenHeight = 360;
    // The camera's clear colour, 0.2, 0.3 and 0.4, as the frame holds it.
    const int kBackground[3] = { 51, 76, 102 };

    // The level: the camera and a game object with the fixture behaviour, its script listed by the
    // stored scripting manager as a game's data lists it.
    [[noreturn]] void WriteControlsFixture(const std::string& bundle, TarmicClass* fixtureClass)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        CreateScreenManager();
        SetScreenSize(kScreenWidth, kScreenHeight);
        const std::string data = AppendPathName(bundle, "Data");
        // The default skin's styles make their native records through the engine's calls.
        SetInternalCallRegistration(&RegisterScriptAPIInternalCalls);
        bool ok = InitializeScriptRuntime(nullptr, data.c_str(), 0, nullptr) != 0;
        TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
        manager->GetAssemblyNames() = { "OrvixEngine.dll", Fixtures::kIMGUIImageName };
        SetManagerInContext(kTarmicManagerSlot, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        GameObject* camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
        GameObject* host = CreateGameObject("GUI", "Transform", nullptr);
        ok = ok && camera != nullptr && host != nullptr && GetFileSystem()->CreateDirectories(AppendPathName(data, "Managed").c_str());
        TarmicScript* script = nullptr;
        if (ok)
        {
            static_cast<Camera*>(camera->FindComponentExact(Camera::kClassID))->SetBackgroundColor(ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f));
            script = CreateTarmicScriptForClass(fixtureClass);
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
            ok = script != nullptr && behaviour != nullptr;
            if (ok)
            {
                behaviour->SetScript(script);
                behaviour->SetEnabled(true);
                host->AddComponentRaw(behaviour);
            }
        }
        if (ok)
        {
            MainDataContent content;
            content.extraAssemblies = { Fixtures::kIMGUIImageName };
            content.addLevel = [camera, host, script](SerializedFileWriter& writer) {
                std::vector<Object*> managers;
                Object::FindObjectsOfType(TarmicManager::kClassID, managers, false);
                for (Object* stored : managers)
                    static_cast<TarmicManager*>(stored)->RegisterScript(*script);
                return writer.AddObject(script) && AddWithComponents(writer, camera) && AddWithComponents(writer, host);
            };
            ok = WriteMainData(data, GetStoredGlobalManagerClasses(), content) && WriteDefaultLevels(data) && WriteBuiltinResourcesFile(data);
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    struct ControlsRun
    {
        std::string bundle;
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        bool ready = false;
        ~ControlsRun()
        {
            if (!bundle.empty())
                std::system(("rm -rf '" + bundle + "'").c_str());
        }
    };

    // The player's run of one fixture behaviour, made once per process; its frame is copied as the
    // reference of that name to ORVIX_IMGUI_GOLDEN_OUT.
    const ControlsRun& GetFixtureRun(std::unique_ptr<ControlsRun>& s_Run, const char* fixtureName, TarmicClass* fixtureClass,
        const char* referenceName)
    {
        if (s_Run)
            return *s_Run;
        s_Run = std::make_unique<ControlsRun>();
        ControlsRun& run = *s_Run;
        run.bundle = GoldenImage::FixtureFolderFor(fixtureName, getpid());
        std::system(("rm -rf '" + run.bundle + "'").c_str());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(WriteControlsFixture(GoldenImage::FixtureFolderFor(fixtureName, getppid()), fixtureClass), testing::ExitedWithCode(0), "");
        const std::string shot = AppendPathName(run.bundle, "frame.png");
        run.run = RunProgram(BuildPaths::kFixturePlayerPath, { "-headless", "-bundlePath", run.bundle, "-frames", "3", "-screenshot", shot }, nullptr, 0);
        run.ready = run.run.exitStatus == 0 && GoldenImage::ReadPicture(shot, run.frame);
        if (const char* out = std::getenv("ORVIX_IMGUI_GOLDEN_OUT"); out != nullptr && run.ready)
            std::system(("cp '" + shot + "' '" + AppendPathName(out, referenceName) + "'").c_str());
        return run;
    }

    const ControlsRun& GetControlsRun()
    {
        static std::unique_ptr<ControlsRun> s_Run;
        return GetFixtureRun(s_Run, kControlsFixtureName, Fixtures::IMGUIControls::Class(), "IMGUIControlsReference.png");
    }

    const ControlsRun& GetScrollRun()
    {
        static std::unique_ptr<ControlsRun> s_Run;
        return GetFixtureRun(s_Run, "imgui-scroll-run", Fixtures::IMGUIScrollControls::Class(), "IMGUIScrollTextReference.png");
    }

    // Pixels of the frame (top-left origin) inside [x0, x1) x [y0, y1) that are not the background.
    int DrawnIn(const GoldenImage::Picture& frame, int x0, int y0, int x1, int y1)
    {
        int drawn = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, frame.height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, frame.width); ++x)
                drawn += GoldenImage::IsBackground(frame.At(x, y), kBackground) ? 0 : 1;
        return drawn;
    }

    // Every texture row of the skin's folder in the built-in table gets a picture, none of another
    // name does, and the pictures are small nine-slice images drawn in their centre.
    [[noreturn]] void DrawEverySkinTextureRow()
    {
        RegisterEngineClassesForTools();
        int failures = 0;
        int drawn = 0;
        const BuiltinResourceRow* rows = GetBuiltinResourceRows();
        for (size_t i = 0; i < GetBuiltinResourceRowCount(); ++i)
        {
            auto* texture = dynamic_cast<Texture2D*>(Object::Produce(rows[i].classID, 0, kMemBaseObject, kCreateNormal));
            if (texture == nullptr)
                continue;
            const bool inSkin = std::string(rows[i].name).rfind(kDefaultSkinTexturePrefix, 0) == 0;
            const bool ok = DrawDefaultSkinTexture(rows[i].name, *texture);
            if (ok != inSkin)
            {
                std::fprintf(stderr, "row %s: drawn %d\n", rows[i].name, int(ok));
                ++failures;
            }
            if (ok)
            {
                ++drawn;
                const int32_t width = texture->GetDataWidth(), height = texture->GetDataHeight();
                std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height));
                texture->GetPixels32(0, pixels.data(), int32_t(pixels.size()));
                const ColorRGBA32 centre = pixels[size_t(height / 2) * size_t(width) + size_t(width / 2)];
                if (width < 8 || height < 8 || width > 64 || height > 64 || centre.a == 0)
                {
                    std::fprintf(stderr, "row %s: %d x %d, centre alpha %d\n", rows[i].name, width, height, int(centre.a));
                    ++failures;
                }
            }
            DestroySingleObject(texture);
        }
        std::fprintf(stderr, "drawn %d\n", drawn);
        _exit(failures == 0 && drawn == 26 ? 0 : 1);
    }

    TEST(IMGUIPlayer, EverySkinTextureRowIsDrawnAndNoOtherRow)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(DrawEverySkinTextureRow(), testing::ExitedWithCode(0), "drawn 26");
    }

    TEST(IMGUIPlayer, AScriptDrawsItsControlsWithTheDefaultSkin)
    {
        const ControlsRun& run = GetControlsRun();
        ASSERT_TRUE(run.ready) << GoldenImage::Describe(run.run);
        // The skin loads and draws without a word in the log.
        for (const std::string& message : FindLoggedMessages(run.run.out))
            ADD_FAILURE() << message;
        ASSERT_EQ(run.frame.width, kScreenWidth);
        ASSERT_EQ(run.frame.height, kScreenHeight);
        EXPECT_TRUE(GoldenImage::MatchesReference(run.frame, kControlsReferencePath));
    }

    TEST(IMGUIPlayer, ClippedAndLaidOutControlsStayInsideTheirRects)
    {
        const ControlsRun& run = GetControlsRun();
        ASSERT_TRUE(run.ready) << GoldenImage::Describe(run.run);
        ASSERT_EQ(run.frame.width, kScreenWidth);
        const GoldenImage::Picture& frame = run.frame;
        for (const auto& [x, y] : { std::pair{ 0, 0 }, { kScreenWidth - 1, 0 }, { 0, kScreenHeight - 1 }, { kScreenWidth - 1, kScreenHeight - 1 } })
            EXPECT_TRUE(GoldenImage::IsBackground(frame.At(x, y), kBackground))
                << "corner " << x << "," << y << ": " << int(frame.At(x, y)[0]) << " " << int(frame.At(x, y)[1]) << " " << int(frame.At(x, y)[2]);

        using L = Fixtures::IMGUIControlsLayout;
        const int groupRight = int(L::kGroupX + L::kGroupWidth);
        const int groupTop = int(L::kGroupY), groupBottom = int(L::kGroupY + L::kGroupHeight);
        EXPECT_GT(DrawnIn(frame, int(L::kGroupX), groupTop, groupRight, groupBottom), 30) << "the group's label is not drawn";
        EXPECT_EQ(DrawnIn(frame, groupRight, groupTop, groupRight + 100, groupBottom), 0) << "the label is drawn past its group's right edge";

        const int areaLeft = int(L::kAreaX), areaTop = int(L::kAreaY);
        const int areaRight = int(L::kAreaX + L::kAreaWidth), areaBottom = int(L::kAreaY + L::kAreaHeight);
        EXPECT_GT(DrawnIn(frame, areaLeft, areaTop, areaRight, areaBottom), 200) << "the layout area holds nothing";
        // Around the area, up to the screen's right edge and 40 rows below it, nothing else is drawn.
        EXPECT_EQ(DrawnIn(frame, areaRight, areaTop - 10, kScreenWidth, areaBottom + 40), 0) << "drawn right of the layout area";
        EXPECT_EQ(DrawnIn(frame, areaLeft - 10, areaBottom, areaRight, areaBottom + 40), 0) << "drawn below the layout area";
        EXPECT_EQ(DrawnIn(frame, areaLeft - 10, areaTop - 10, areaRight, areaTop), 0) << "drawn above the layout area";
    }

    TEST(IMGUIPlayer, AScrollViewCutsItsContentAtItsVisibleRectAndASliderATextFieldAndAWindowDrawInTheirRects)
    {
        const ControlsRun& run = GetScrollRun();
        ASSERT_TRUE(run.ready) << GoldenImage::Describe(run.run);
        // The bars find their thumbs and step buttons in the default skin: no style is missing.
        for (const std::string& message : FindLoggedMessages(run.run.out))
            ADD_FAILURE() << message;
        ASSERT_EQ(run.frame.width, kScreenWidth);
        const GoldenImage::Picture& frame = run.frame;
        using L = Fixtures::IMGUIScrollLayout;
        const int left = int(L::kViewX), top = int(L::kViewY);
        const int right = int(L::kViewX + L::kViewWidth), bottom = int(L::kViewY + L::kViewHeight);
        EXPECT_GT(DrawnIn(frame, left, top, right, bottom), 5000) << "the scroll view shows little";
        // The content runs 400 points across and down: past the view's right and bottom edges
        // nothing of it is drawn, up to the slider below.
        EXPECT_EQ(DrawnIn(frame, right, top - 10, int(L::kFieldX) - 10, bottom + 20), 0) << "drawn right of the scroll view";
        EXPECT_EQ(DrawnIn(frame, left - 10, bottom, right, int(L::kSliderY) - 4), 0) << "drawn below the scroll view";
        // Both bars: along the bottom and down the right edge of the view something is drawn.
        EXPECT_GT(DrawnIn(frame, left, bottom - 12, right - 20, bottom - 2), 500) << "no horizontal bar";
        EXPECT_GT(DrawnIn(frame, right - 12, top, right - 2, bottom - 20), 500) << "no vertical bar";
        EXPECT_GT(DrawnIn(frame, int(L::kSliderX), int(L::kSliderY), int(L::kSliderX + L::kSliderWidth), int(L::kSliderY) + 12), 200)
            << "the slider is not drawn";

        // The field and the window beside the view: each drawn in its rect, nothing right of them or
        // below the window.
        const int fieldLeft = int(L::kFieldX), fieldRight = int(L::kFieldX + L::kFieldWidth);
        EXPECT_GT(DrawnIn(frame, fieldLeft, int(L::kFieldY), fieldRight, int(L::kFieldY + L::kFieldHeight)), 1500) << "the text field";
        const int windowLeft = int(L::kWindowX), windowTop = int(L::kWindowY);
        const int windowRight = int(L::kWindowX + L::kWindowWidth), windowBottom = int(L::kWindowY + L::kWindowHeight);
        EXPECT_GT(DrawnIn(frame, windowLeft, windowTop, windowRight, windowBottom), 8000) << "the window";
        EXPECT_EQ(DrawnIn(frame, std::max(fieldRight, windowRight), 0, kScreenWidth, windowBottom + 20), 0) << "drawn right of the field and the window";
        EXPECT_EQ(DrawnIn(frame, windowLeft - 10, windowBottom, windowRight + 10, kScreenHeight), 0) << "drawn below the window";
        EXPECT_EQ(DrawnIn(frame, windowLeft, int(L::kFieldY + L::kFieldHeight) + 2, windowRight, windowTop), 0) << "drawn between the field and the window";
        EXPECT_TRUE(GoldenImage::MatchesReference(frame, kScrollTextReferencePath));
    }
}
