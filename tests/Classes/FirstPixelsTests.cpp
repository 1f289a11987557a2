// The first pixels: the built player renders the first scene (a fixture data folder written with
// the default-data builder's code) headless through OpenGL ES, captures the last frame -frames allows
// and stores it as PNG. The frame is compared with the reference beside this file and checked against
// what needs no reference: the corners are the camera's background, the pixel the camera projects the
// cube's centre to is a texel, and the cube's silhouette is the box of its projected corners. The
// frame's road is traced once; the first frame, which is never presented, is captured too; a window
// under SDL's offscreen driver captures the same frame; a path that cannot be written fails the run
// and leaves no file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"

namespace
{
    const int kScreenWidth = 640;
    const int kScreenHeight = 360;
    const std::string kReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/FirstPixelsReference.png";

    using GoldenImage::Compare;
    using GoldenImage::Describe;
    using GoldenImage::Difference;
    using GoldenImage::FixtureFolderFor;
    using GoldenImage::IsBackground;
    using GoldenImage::IsUniform;
    using GoldenImage::Picture;
    using GoldenImage::ReadPicture;

    // What the scene's own camera says, computed in a fresh process from the objects the fixture is
    // written from: screen points have their origin at the bottom left.
    struct Expected
    {
        float centerX = 0, centerY = 0;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        int background[3] = {};
    };

    // In the death-test child: the engine's classes are registered once per process, and a screen
    // of the virtual screen's size gives the camera its pixel rectangle.
    [[noreturn]] void WriteFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        CreateScreenManager();
        SetScreenSize(kScreenWidth, kScreenHeight);
        FirstSceneObjects scene;
        bool ok = MakeFirstScene(scene) && WriteFirstSceneDataFolder(AppendPathName(bundle, "Data"), scene);
        if (ok)
        {
            Camera& camera = *static_cast<Camera*>(scene.camera->FindComponentExact(Camera::kClassID));
            Transform& cube = *static_cast<Transform*>(scene.cube->GetTransformPtr());
            const AABB box = static_cast<MeshFilter*>(scene.cube->FindComponentExact(MeshFilter::kClassID))->GetSharedMesh()->GetLocalAABB();
            const Matrix4x4f toWorld = cube.GetLocalToWorldMatrix();
            Expected expected;
            const Vector3f center = camera.WorldToScreenPoint(cube.GetPosition());
            expected.centerX = center.x;
            expected.centerY = center.y;
            expected.minX = expected.minY = 1e9f;
            expected.maxX = expected.maxY = -1e9f;
            for (int corner = 0; corner < 8; ++corner)
            {
                const Vector3f local(box.m_Center.x + ((corner & 1) ? box.m_Extent.x : -box.m_Extent.x),
                    box.m_Center.y + ((corner & 2) ? box.m_Extent.y : -box.m_Extent.y), box.m_Center.z + ((corner & 4) ? box.m_Extent.z : -box.m_Extent.z));
                const Vector3f point = camera.WorldToScreenPoint(toWorld.MultiplyPoint3(local));
                expected.minX = std::min(expected.minX, point.x);
                expected.maxX = std::max(expected.maxX, point.x);
                expected.minY = std::min(expected.minY, point.y);
                expected.maxY = std::max(expected.maxY, point.y);
            }
            const ColorRGBAf& background = camera.GetBackgroundColor();
            const float channels[3] = {background.r, background.g, background.b};
            for (int i = 0; i < 3; ++i)
                expected.background[i] = int(std::lround(channels[i] * 255.0f));
            FILE* file = std::fopen(AppendPathName(bundle, "expected.txt").c_str(), "w");
            ok = file != nullptr && std::fprintf(file, "%.4f %.4f %.4f %.4f %.4f %.4f %d %d %d\n", expected.centerX, expected.centerY, expected.minX,
                expected.minY, expected.maxX, expected.maxY, expected.background[0], expected.background[1], expected.background[2]) > 0;
            if (file != nullptr)
                ok = std::fclose(file) == 0 && ok;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    // The fixture folder, its expectations and the headless player's capture, made once per process.
    struct Fixture
    {
        std::string bundle;
        Expected expected;
        PlayerProcessResult run;
        Picture frame;
        bool ready = false;

        ~Fixture()
        {
            if (!bundle.empty())
                std::system(("rm -rf '" + bundle + "'").c_str());
        }
    };

    const Fixture& GetFixture()
    {
        static std::unique_ptr<Fixture> s_Fixture;
        if (s_Fixture)
            return *s_Fixture;
        s_Fixture = std::make_unique<Fixture>();
        Fixture& fixture = *s_Fixture;
        fixture.bundle = FixtureFolderFor("first-pixels", getpid());
        std::system(("rm -rf '" + fixture.bundle + "'").c_str());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The child is a new process of this binary, whose parent is this process.
        EXPECT_EXIT(WriteFixture(FixtureFolderFor("first-pixels", getppid())), testing::ExitedWithCode(0), "");
        FILE* file = std::fopen(AppendPathName(fixture.bundle, "expected.txt").c_str(), "r");
        Expected& e = fixture.expected;
        const bool read = file != nullptr && std::fscanf(file, "%f %f %f %f %f %f %d %d %d", &e.centerX, &e.centerY, &e.minX, &e.minY, &e.maxX,
            &e.maxY, &e.background[0], &e.background[1], &e.background[2]) == 9;
        if (file != nullptr)
            std::fclose(file);
        if (!read)
            return fixture;
        const std::string shot = AppendPathName(fixture.bundle, "frame.png");
        fixture.run = RunPlayer({ "-headless", "-bundlePath", fixture.bundle, "-frames", "3", "-screenshot", shot });
        fixture.ready = fixture.run.exitStatus == 0 && ReadPicture(shot, fixture.frame);
        return fixture;
    }

    // What a frame of the first scene shows without a reference: the background in the corners, a
    // texel at the cube's projected centre, and the cube's box where its corners project.
    void ExpectTheCubeOverTheBackground(const Picture& frame, const Expected& e)
    {
        ASSERT_EQ(frame.width, kScreenWidth);
        ASSERT_EQ(frame.height, kScreenHeight);
        ASSERT_FALSE(IsUniform(frame)) << "the captured frame holds one colour only: nothing was drawn";

        // The corners are the camera's clear colour, exactly (alpha dropped, no blending).
        for (const auto& corner : { std::make_pair(0, 0), std::make_pair(kScreenWidth - 1, 0), std::make_pair(0, kScreenHeight - 1),
                 std::make_pair(kScreenWidth - 1, kScreenHeight - 1) })
        {
            const uint8_t* pixel = frame.At(corner.first, corner.second);
            EXPECT_TRUE(IsBackground(pixel, e.background)) << "corner " << corner.first << "," << corner.second << ": " << int(pixel[0]) << " "
                                                           << int(pixel[1]) << " " << int(pixel[2]);
        }

        // The pixel the camera projects the cube's centre to shows one of the texture's texels (point
        // filtering, no light). The file's rows run top-down, screen points bottom-up.
        Picture texture;
        ASSERT_TRUE(ReadPicture(GetFirstSceneTexturePath(), texture));
        const int centerX = int(std::floor(e.centerX));
        const int centerRow = kScreenHeight - 1 - int(std::floor(e.centerY));
        ASSERT_TRUE(centerX >= 0 && centerX < kScreenWidth && centerRow >= 0 && centerRow < kScreenHeight);
        EXPECT_LT(centerRow, kScreenHeight / 2) << "the cube sits above the image centre";
        const uint8_t* center = frame.At(centerX, centerRow);
        bool isTexel = false;
        for (size_t i = 0; i < texture.rgb.size() && !isTexel; i += 3)
            isTexel = std::abs(int(center[0]) - texture.rgb[i]) <= 1 && std::abs(int(center[1]) - texture.rgb[i + 1]) <= 1 &&
                std::abs(int(center[2]) - texture.rgb[i + 2]) <= 1;
        EXPECT_TRUE(isTexel) << "centre pixel " << int(center[0]) << " " << int(center[1]) << " " << int(center[2]);

        // Everything that is not background is the cube: its box is the box of the projected corners.
        int minCol = kScreenWidth, maxCol = -1, minRow = kScreenHeight, maxRow = -1;
        for (int row = 0; row < kScreenHeight; ++row)
            for (int col = 0; col < kScreenWidth; ++col)
                if (!IsBackground(frame.At(col, row), e.background))
                {
                    minCol = std::min(minCol, col);
                    maxCol = std::max(maxCol, col);
                    minRow = std::min(minRow, row);
                    maxRow = std::max(maxRow, row);
                }
        ASSERT_GE(maxCol, 0) << "nothing but background";
        EXPECT_NEAR(float(minCol), e.minX, 1.0f);
        EXPECT_NEAR(float(maxCol + 1), e.maxX, 1.0f);
        EXPECT_NEAR(float(kScreenHeight - minRow), e.maxY, 1.0f);
        EXPECT_NEAR(float(kScreenHeight - (maxRow + 1)), e.minY, 1.0f);
    }

    TEST(FirstPixels, TheHeadlessFrameShowsTheTexturedCubeOverTheBackground)
    {
        const Fixture& fixture = GetFixture();
        ASSERT_TRUE(fixture.ready) << Describe(fixture.run);
        const Picture& frame = fixture.frame;
        EXPECT_EQ(FindLoggedMessages(fixture.run.out), std::vector<std::string>()) << Describe(fixture.run);
        ExpectTheCubeOverTheBackground(frame, fixture.expected);

        // And the whole frame is the reference's within its tolerance.
        Picture reference;
        ASSERT_TRUE(ReadPicture(kReferencePath, reference)) << kReferencePath << " is missing: tools/update-reference-images writes it";
        ASSERT_EQ(reference.width, frame.width);
        ASSERT_EQ(reference.height, frame.height);
        const Difference difference = Compare(frame, reference);
        EXPECT_GE(difference.withinThree, 0.995);
        EXPECT_LE(difference.mean, 0.5);
    }

    // The first frame is drawn but never presented (the shell shows the game only from the second);
    // a capture asked of it is taken from the drawn frame all the same.
    TEST(FirstPixels, TheFirstFrameIsCapturedThoughItIsNotPresented)
    {
        const Fixture& fixture = GetFixture();
        ASSERT_TRUE(fixture.ready) << Describe(fixture.run);
        const std::string shot = AppendPathName(fixture.bundle, "first.png");
        const PlayerProcessResult run = RunPlayer({ "-headless", "-bundlePath", fixture.bundle, "-frames", "1", "-screenshot", shot });
        ASSERT_EQ(run.exitStatus, 0) << Describe(run);
        EXPECT_EQ(FindLoggedMessages(run.out), std::vector<std::string>()) << Describe(run);
        Picture frame;
        ASSERT_TRUE(ReadPicture(shot, frame)) << Describe(run);
        ExpectTheCubeOverTheBackground(frame, fixture.expected);
    }

    // Once: the marks of the captured frame come in the order of the frame's road.
    TEST(FirstPixels, TheCapturedFrameTakesTheFrameRoadInOrder)
    {
        const Fixture& fixture = GetFixture();
        ASSERT_TRUE(fixture.ready) << Describe(fixture.run);
        const std::string shot = AppendPathName(fixture.bundle, "traced.png");
        const PlayerProcessResult run =
            RunProgram(BuildPaths::kTracingPlayerPath, { "-headless", "-bundlePath", fixture.bundle, "-frames", "3", "-screenshot", shot }, nullptr, 0);
        ASSERT_EQ(run.exitStatus, 0) << Describe(run);
        std::vector<std::string> marks;
        const std::string prefix = "frame-trace ";
        for (size_t at = run.out.find(prefix); at != std::string::npos; at = run.out.find(prefix, at + 1))
        {
            const size_t end = run.out.find('\n', at);
            marks.push_back(run.out.substr(at + prefix.size(), end - at - prefix.size()));
        }
        ASSERT_EQ(std::count(marks.begin(), marks.end(), "CaptureScreen"), 1) << "one request, one capture";
        // The last frame begins at the last repaint.
        const auto lastRepaint = std::find(marks.rbegin(), marks.rend(), "Repaint");
        ASSERT_NE(lastRepaint, marks.rend());
        const std::vector<std::string> frame(lastRepaint.base() - 1, marks.end());
        // The modules' steps carry the text of the loop's call: a step reached through a table slot
        // would carry the slot's expression instead of the function's name, and be missing here.
        const char* const road[] = {
            "Repaint", "PlayerLoopOnce(false)", "TextRenderingPrivate::TextRenderingModule::CollectGarbage()",
            "UI::CanvasManager::UpdateRectTransforms()", "DirectorManager::BeginFrame()", "PhysicsInterpolationCallback()",
            "Physics2DUpdateCallback()", "IMGUIModule::ProcessEvents()", "TreeWindManager::UpdateWind()", "DirectorManager::UpdatePhase(2)",
            "DirectorManager::UpdatePhase(3)", "DirectorManager::UpdatePhase(4)", "ParticlesModule::Update()",
            "UI::CanvasManager::UpdateRectTransforms()", "UI::CanvasManager::PlaceCanvasesInFrontOfCameras()",
            "UI::CanvasManager::WillRenderCanvases()", "DirectorManager::UpdatePhase(5)", "PhysicsClothCallback()", "ParticlesModule::LateUpdate()",
            "EnlightenFrameHook()", "DirectorManager::UpdatePhase(6)", "UI::CanvasManager::AddWorldCanvases()",
            "UI::CanvasManager::AddCameraCanvases()", "PlayerRender", "RenderCameras", "CameraRenderer::CullDefault", "CullCameraAndLights",
            "Camera::BeginCull", "BeginCullScene", "CameraRenderer::Render", "BillboardBatchManager::OnCameraPreRender", "CameraRenderer::DoRender", "DoRenderLoop", "ForwardRenderLoop:clear", "ForwardRenderLoop:pass", "ForwardRenderLoop:batcher", "MeshRenderer::Render",
            "DrawMeshWithVertexDeclaration", "GfxDeviceGLES::DrawBuffers", "RenderOverlayCanvases(*device)", "IMGUIModule::Repaint()",
            "DrawGUIRepaint(device, draws)",
            "PresentFrame", "callbackPresent:", "DisplayManager::Present", "PreparePresentGLES", "CaptureScreen", "PresentGLES",
        };
        // Every call-shaped mark names a function: no member access, no pointer, no table.
        for (const std::string& mark : frame)
        {
            if (mark.find('(') != std::string::npos)
            {
                EXPECT_TRUE(mark.find('.') == std::string::npos && mark.find("->") == std::string::npos && mark.find('[') == std::string::npos)
                    << mark;
            }
        }
        size_t next = 0;
        for (const char* step : road)
        {
            const auto found = std::find(frame.begin() + std::ptrdiff_t(next), frame.end(), step);
            ASSERT_NE(found, frame.end()) << step << " missing or out of order in the last frame";
            next = size_t(found - frame.begin()) + 1;
        }
    }

    TEST(FirstPixels, APathThatCannotBeWrittenFailsTheRunAndLeavesNoFile)
    {
        const Fixture& fixture = GetFixture();
        ASSERT_TRUE(fixture.ready) << Describe(fixture.run);
        const std::string folder = AppendPathName(fixture.bundle, "no-such-folder");
        const PlayerProcessResult run =
            RunPlayer({ "-headless", "-bundlePath", fixture.bundle, "-frames", "3", "-screenshot", AppendPathName(folder, "frame.png") });
        EXPECT_EQ(run.exitStatus, 1) << Describe(run);
        EXPECT_NE(run.out.find("Failed to store screen shot"), std::string::npos) << Describe(run);
        FILE* file = std::fopen(folder.c_str(), "r");
        EXPECT_EQ(file, nullptr) << "nothing was written";
        if (file != nullptr)
            std::fclose(file);
    }

    // Under -api metal the recorder's drawable is captured in the present's preparation: the recorder
    // rasterises nothing, so the frame is the cleared background at the virtual screen's size; a path
    // that cannot be written fails the run the same way.
    TEST(FirstPixels, UnderMetalTheCaptureHoldsTheClearedBackground)
    {
        const Fixture& fixture = GetFixture();
        ASSERT_TRUE(fixture.ready) << Describe(fixture.run);
        const std::string shot = AppendPathName(fixture.bundle, "metal.png");
        const PlayerProcessResult run = RunPlayer({ "-headless", "-api", "metal", "-bundlePath", fixture.bundle, "-frames", "3", "-screenshot", shot });
        ASSERT_EQ(run.exitStatus, 0) << Describe(run);
        Picture frame;
        ASSERT_TRUE(ReadPicture(shot, frame)) << Describe(run);
        EXPECT_EQ(frame.width, 640);
        EXPECT_EQ(frame.height, kScreenHeight);
        size_t off = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                off += IsBackground(frame.At(x, y), fixture.expected.background) ? 0u : 1u;
        EXPECT_EQ(off, 0u) << "pixels other than the camera's background";

        const std::string unwritable = AppendPathName(AppendPathName(fixture.bundle, "no-such-folder"), "metal.png");
        const PlayerProcessResult failed =
            RunPlayer({ "-headless", "-api", "metal", "-bundlePath", fixture.bundle, "-frames", "3", "-screenshot", unwritable });
        EXPECT_EQ(failed.exitStatus, 1) << Describe(failed);
        EXPECT_NE(failed.out.find("Failed to store screen shot"), std::string::npos) << Describe(failed);
    }

    // Without -headless on SDL's offscreen video driver: the same scene in a window of the virtual
    // screen's size, captured through the same path.
    TEST(FirstPixels, AWindowOnSDLsOffscreenDriverCapturesTheSameFrame)
    {
        const Fixture& fixture = GetFixture();
        ASSERT_TRUE(fixture.ready) << Describe(fixture.run);
        const std::string shot = AppendPathName(fixture.bundle, "window.png");
        ScopedEnvironment driver("SDL_VIDEODRIVER", "offscreen");
        const PlayerProcessResult run = RunPlayer({ "-bundlePath", fixture.bundle, "-frames", "3", "-screenshot", shot });
        if (run.out.find("No display to open a window on") != std::string::npos)
            GTEST_SKIP() << "the installed SDL has no offscreen video driver:\n" << run.out.substr(0, 400);
        ASSERT_EQ(run.exitStatus, 0) << Describe(run);
        Picture window;
        ASSERT_TRUE(ReadPicture(shot, window));
        ASSERT_EQ(window.width, fixture.frame.width);
        ASSERT_EQ(window.height, fixture.frame.height);
        const Difference difference = Compare(window, fixture.frame);
        EXPECT_GE(difference.withinThree, 0.995);
        EXPECT_LE(difference.mean, 0.5);
    }
}
