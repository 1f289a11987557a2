// The lit, shadowed cube: the built player renders the lit scene (a fixture data folder written
// with the default-data builder's code: the camera, the cube on "Standard", a ground and a sun
// with hard shadows under flat ambient) headless through OpenGL ES, and the frame is compared with
// the reference beside this file. The default data, whose level 0 is built by the same code, is
// checked against what needs no reference: the top corners are the background, the ground under
// the cube along the light is in shadow next to lit ground on the same row, and the cube's face
// toward the light is brighter than the one away from it; under OpenGL ES 2.0 it renders with
// nothing logged.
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
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/LitScene.h"

namespace
{
    const int kLitScreenWidth = 640;
    const int kLitScreenHeight = 360;
    const std::string kLitReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/LitGoldenImageReference.png";
    const char* const kLitFixtureName = "lit-golden";

    // Screen points (origin at the bottom left) the scene's own camera gives.
    struct LitExpected
    {
        int background[3] = {};
        float shadowX = 0, shadowY = 0;
        float litX = 0, litY = 0;
        float towardX = 0, towardY = 0;
        float awayX = 0, awayY = 0;
    };

    // In the death-test child: the engine's classes, a screen of the virtual screen's size, the
    // fixture folder and the points its checks read.
    [[noreturn]] void WriteLitFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        CreateScreenManager();
        SetScreenSize(kLitScreenWidth, kLitScreenHeight);
        LitSceneObjects scene;
        bool ok = MakeLitScene(scene, nullptr) && WriteLitSceneDataFolder(AppendPathName(bundle, "Data"), scene);
        if (ok)
        {
            Camera& camera = *static_cast<Camera*>(scene.camera->FindComponentExact(Camera::kClassID));
            Transform& cube = *static_cast<Transform*>(scene.cube->GetTransformPtr());
            const Vector3f centre = cube.GetPosition();
            const float groundY = static_cast<Transform*>(scene.ground->GetTransformPtr())->GetPosition().y;
            const Vector3f light = static_cast<Light*>(scene.sun->FindComponentExact(Light::kClassID))->GetWorldDirection();
            LitExpected e;
            // The ground point the cube's centre throws its shadow on, and lit ground a fifth of the
            // screen to its left on the same row.
            const Vector3f shadow = camera.WorldToScreenPoint(centre + light * ((groundY - centre.y) / light.y));
            e.shadowX = shadow.x;
            e.shadowY = shadow.y;
            e.litX = shadow.x - kLitScreenWidth / 5.0f;
            e.litY = shadow.y;
            // Of the faces the camera sees, the one that faces the light most and the one that faces
            // it least.
            const Matrix4x4f toWorld = cube.GetLocalToWorldMatrix();
            float best = -2.0f, worst = 2.0f;
            for (int face = 0; face < 6; ++face)
            {
                Vector3f local(0.0f, 0.0f, 0.0f);
                (face < 2 ? local.x : face < 4 ? local.y : local.z) = (face % 2 == 0) ? 0.5f : -0.5f;
                const Vector3f point = toWorld.MultiplyPoint3(local);
                const Vector3f normal = Normalize(point - centre);
                if (Dot(normal, camera.GetPosition() - point) <= 0.0f)
                    continue;
                const float facing = -Dot(normal, light);
                const Vector3f screen = camera.WorldToScreenPoint(point);
                if (facing > best)
                {
                    best = facing;
                    e.towardX = screen.x;
                    e.towardY = screen.y;
                }
                if (facing < worst)
                {
                    worst = facing;
                    e.awayX = screen.x;
                    e.awayY = screen.y;
                }
            }
            const ColorRGBAf& background = camera.GetBackgroundColor();
            const float channels[3] = {background.r, background.g, background.b};
            for (int i = 0; i < 3; ++i)
                e.background[i] = int(std::lround(channels[i] * 255.0f));
            FILE* file = std::fopen(AppendPathName(bundle, "expected.txt").c_str(), "w");
            ok = file != nullptr && std::fprintf(file, "%d %d %d %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f", e.background[0], e.background[1],
                e.background[2], e.shadowX, e.shadowY, e.litX, e.litY, e.towardX, e.towardY, e.awayX, e.awayY) > 0;
            if (file != nullptr)
                ok = std::fclose(file) == 0 && ok;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    struct LitFixture
    {
        std::string bundle;
        LitExpected expected;
        bool ready = false;

        ~LitFixture()
        {
            if (!bundle.empty())
                std::system(("rm -rf '" + bundle + "'").c_str());
        }
    };

    const LitFixture& GetLitFixture()
    {
        static std::unique_ptr<LitFixture> s_Fixture;
        if (s_Fixture)
            return *s_Fixture;
        s_Fixture = std::make_unique<LitFixture>();
        LitFixture& fixture = *s_Fixture;
        fixture.bundle = GoldenImage::FixtureFolderFor(kLitFixtureName, getpid());
        std::system(("rm -rf '" + fixture.bundle + "'").c_str());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The child is a new process of this binary, whose parent is this process.
        EXPECT_EXIT(WriteLitFixture(GoldenImage::FixtureFolderFor(kLitFixtureName, getppid())), testing::ExitedWithCode(0), "");
        FILE* file = std::fopen(AppendPathName(fixture.bundle, "expected.txt").c_str(), "r");
        LitExpected& e = fixture.expected;
        const int read = file != nullptr ? std::fscanf(file, "%d %d %d %f %f %f %f %f %f %f %f", &e.background[0], &e.background[1],
            &e.background[2], &e.shadowX, &e.shadowY, &e.litX, &e.litY, &e.towardX, &e.towardY, &e.awayX, &e.awayY) : 0;
        if (file != nullptr)
            std::fclose(file);
        fixture.ready = read == 11;
        return fixture;
    }

    // Runs the player on the bundle and reads its last frame.
    bool Capture(const std::string& bundle, const std::string& shot, const std::vector<std::string>& extra, PlayerProcessResult& run,
        GoldenImage::Picture& frame)
    {
        std::vector<std::string> arguments = { "-headless", "-bundlePath", bundle, "-frames", "3", "-screenshot", shot };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        run = RunPlayer(arguments);
        return run.exitStatus == 0 && GoldenImage::ReadPicture(shot, frame);
    }

    // The mean of the channels over the 7 x 7 pixels around a screen point.
    float MeanAround(const GoldenImage::Picture& frame, float x, float y)
    {
        const int col = int(std::lround(x));
        const int row = kLitScreenHeight - 1 - int(std::lround(y));
        float sum = 0.0f;
        int count = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
            {
                const int c = col + dx, r = row + dy;
                if (c < 0 || r < 0 || c >= frame.width || r >= frame.height)
                    continue;
                const uint8_t* pixel = frame.At(c, r);
                sum += float(pixel[0]) + float(pixel[1]) + float(pixel[2]);
                count += 3;
            }
        return count > 0 ? sum / float(count) : 0.0f;
    }

    // What needs no reference: top corners, the shadow on the ground, the lit and the unlit face.
    void CheckLitFrame(const GoldenImage::Picture& frame, const LitExpected& e)
    {
        ASSERT_EQ(frame.width, kLitScreenWidth);
        ASSERT_EQ(frame.height, kLitScreenHeight);
        for (int col : { 0, kLitScreenWidth - 1 })
        {
            const uint8_t* pixel = frame.At(col, 0);
            EXPECT_TRUE(GoldenImage::IsBackground(pixel, e.background)) << "top corner " << col << ": " << int(pixel[0]) << " " << int(pixel[1]) << " "
                                                                        << int(pixel[2]);
        }
        const float shadowed = MeanAround(frame, e.shadowX, e.shadowY);
        const float lit = MeanAround(frame, e.litX, e.litY);
        EXPECT_LE(shadowed, 0.7f * lit) << "the ground under the cube along the light is not in shadow: " << shadowed << " against lit " << lit;
        EXPECT_GT(MeanAround(frame, e.towardX, e.towardY), MeanAround(frame, e.awayX, e.awayY)) << "the face toward the light is not the brighter";
    }

    TEST(LitGoldenImage, TheCubeOnStandardThrowsItsShadowOnTheGroundAsTheReferenceShows)
    {
        const LitFixture& fixture = GetLitFixture();
        ASSERT_TRUE(fixture.ready);
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        ASSERT_TRUE(Capture(fixture.bundle, AppendPathName(fixture.bundle, "frame.png"), {}, run, frame)) << GoldenImage::Describe(run);
        EXPECT_EQ(FindLoggedMessages(run.out), std::vector<std::string>()) << GoldenImage::Describe(run);
        CheckLitFrame(frame, fixture.expected);

        GoldenImage::Picture reference;
        ASSERT_TRUE(GoldenImage::ReadPicture(kLitReferencePath, reference)) << kLitReferencePath << " is missing: tools/update-reference-images writes it";
        ASSERT_EQ(reference.width, frame.width);
        ASSERT_EQ(reference.height, frame.height);
        const GoldenImage::Difference difference = GoldenImage::Compare(frame, reference);
        EXPECT_GE(difference.withinThree, 0.995);
        EXPECT_LE(difference.mean, 0.5);
    }

    TEST(LitGoldenImage, TheDefaultDataShowsTheShadowAndRendersUnderOpenGLES2WithNothingLogged)
    {
        const LitFixture& fixture = GetLitFixture();
        ASSERT_TRUE(fixture.ready);
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        ASSERT_TRUE(Capture(BuildPaths::kDefaultBundlePath, AppendPathName(fixture.bundle, "default.png"), {}, run, frame)) << GoldenImage::Describe(run);
        EXPECT_EQ(FindLoggedMessages(run.out), std::vector<std::string>()) << GoldenImage::Describe(run);
        CheckLitFrame(frame, fixture.expected);

        ASSERT_TRUE(Capture(BuildPaths::kDefaultBundlePath, AppendPathName(fixture.bundle, "gles2.png"), { "-api", "gles2" }, run, frame))
            << GoldenImage::Describe(run);
        EXPECT_EQ(FindLoggedMessages(run.out), std::vector<std::string>()) << GoldenImage::Describe(run);
        EXPECT_FALSE(GoldenImage::IsUniform(frame));
    }
}
