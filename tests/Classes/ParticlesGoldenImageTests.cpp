// Particles on screen: the built player renders the particle golden scene (a fixture data folder
// written with the default-data builder's code: a camera and seven systems in a row, each drawn in
// another way) headless through OpenGL ES for twenty frames and captures the last one. Checked without
// a reference: the corners are the camera's background; every drawn pixel lies inside the screen
// rect of some system's world bounds as the camera projects them (within a pixel), and every system
// draws inside its own; each of the sheet's eight frame colours appears. Then the frame is compared
// with the reference beside this file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/ParticleGoldenScene.h"

namespace ParticlesGolden
{
    const int kScreenWidth = 640;
    const int kScreenHeight = 360;
    const int kSystemCount = 7;
    const std::string kReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/ParticlesGoldenImageReference.png";
    const char* const kFixtureName = "particles-golden";

    // Columns [left, right], rows from the top [top, bottom], inclusive.
    struct PixelRect
    {
        int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max();
        int right = std::numeric_limits<int>::min(), bottom = std::numeric_limits<int>::min();

        bool Contains(int col, int row, int margin) const
        {
            return col >= left - margin && col <= right + margin && row >= top - margin && row <= bottom + margin;
        }
    };

    struct Box
    {
        Vector3f lo = Vector3f(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        Vector3f hi = Vector3f(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());

        void Add(const Vector3f& p)
        {
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        // The eight corners of a box in a system's own space, carried into the world.
        void AddTransformed(const Vector3f& boxLo, const Vector3f& boxHi, const Matrix4x4f& toWorld)
        {
            for (int corner = 0; corner < 8; ++corner)
                Add(toWorld.MultiplyPoint3(Vector3f((corner & 1) ? boxHi.x : boxLo.x, (corner & 2) ? boxHi.y : boxLo.y, (corner & 4) ? boxHi.z : boxLo.z)));
        }
    };

    // A system's world bounds: its renderer's for a drawn system, its own space's bounds carried into
    // the world for the renderer-less children the sheet draws.
    void AddWorldBounds(GameObject& gameObject, Box& box)
    {
        ParticleSystem* system = gameObject.QueryComponent<ParticleSystem>();
        if (system != nullptr && system->GetParticleCount() > 0)
        {
            if (ParticleSystemRenderer* renderer = gameObject.QueryComponent<ParticleSystemRenderer>())
            {
                const AABB world = renderer->GetWorldAABB();
                box.Add(world.GetMin());
                box.Add(world.GetMax());
            }
            else
                box.AddTransformed(system->GetState().boundsMin, system->GetState().boundsMax, system->GetState().localToWorld);
        }
        Transform& transform = *static_cast<Transform*>(gameObject.GetTransformPtr());
        for (int32_t c = 0; c < transform.GetChildrenCount(); ++c)
            AddWorldBounds(transform.GetChild(c).GetGameObject(), box);
    }

    PixelRect Project(Camera& camera, const Box& box)
    {
        PixelRect rect;
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p((corner & 1) ? box.hi.x : box.lo.x, (corner & 2) ? box.hi.y : box.lo.y, (corner & 4) ? box.hi.z : box.lo.z);
            const Vector3f screen = camera.WorldToScreenPoint(p);
            rect.left = std::min(rect.left, int(std::floor(screen.x)));
            rect.right = std::max(rect.right, int(std::ceil(screen.x)));
            rect.top = std::min(rect.top, kScreenHeight - int(std::ceil(screen.y)));
            rect.bottom = std::max(rect.bottom, kScreenHeight - int(std::floor(screen.y)));
        }
        return rect;
    }

    // In a child process: the fixture, and beside it the background and the screen rect of each
    // system's bounds over the frames the player runs (simulated here for twice as long; the bursts
    // only move apart, so later bounds hold earlier ones, and the first frame's are joined in).
    [[noreturn]] void WriteParticlesFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        CreateScreenManager();
        SetScreenSize(kScreenWidth, kScreenHeight);
        // The rects are written before the data folder makes the bundle.
        std::system(("mkdir -p '" + bundle + "'").c_str());
        const bool ok = WriteParticleGoldenDataFolder(AppendPathName(bundle, "Data"), [&bundle](ParticleGoldenSceneObjects& scene) {
            std::vector<Box> boxes(scene.systems.size());
            for (int frame = 0; frame < 40; ++frame)
            {
                ParticleSystem::BeginUpdateAll(1.0f / 60.0f);
                ParticleSystem::EndUpdateAll();
                for (size_t i = 0; i < scene.systems.size(); ++i)
                    AddWorldBounds(*scene.systems[i], boxes[i]);
            }
            Camera& camera = *static_cast<Camera*>(scene.camera->FindComponentExact(Camera::kClassID));
            FILE* file = std::fopen(AppendPathName(bundle, "expected.txt").c_str(), "w");
            if (file == nullptr)
                return false;
            const ColorRGBAf& background = camera.GetBackgroundColor();
            bool written = std::fprintf(file, "%ld %ld %ld\n", std::lround(background.r * 255.0f), std::lround(background.g * 255.0f),
                               std::lround(background.b * 255.0f)) > 0;
            for (const Box& box : boxes)
            {
                const PixelRect rect = Project(camera, box);
                written = written && std::fprintf(file, "%d %d %d %d\n", rect.left, rect.top, rect.right, rect.bottom) > 0;
            }
            written = std::fclose(file) == 0 && written;
            // The stored systems start afresh in the player.
            for (GameObject* gameObject : scene.systems)
            {
                ParticleSystem* system = gameObject->QueryComponent<ParticleSystem>();
                system->Stop();
                system->Clear(true);
            }
            return written && boxes.size() == size_t(kSystemCount);
        });
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    struct ParticlesFixture
    {
        std::string bundle;
        int background[3] = {};
        std::vector<PixelRect> rects;
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        bool ready = false;

        ~ParticlesFixture()
        {
            if (!bundle.empty())
                std::system(("rm -rf '" + bundle + "'").c_str());
        }
    };

    const ParticlesFixture& GetParticlesFixture()
    {
        static std::unique_ptr<ParticlesFixture> s_Fixture;
        if (s_Fixture)
            return *s_Fixture;
        s_Fixture = std::make_unique<ParticlesFixture>();
        ParticlesFixture& fixture = *s_Fixture;
        fixture.bundle = GoldenImage::FixtureFolderFor(kFixtureName, getpid());
        std::system(("rm -rf '" + fixture.bundle + "'").c_str());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(WriteParticlesFixture(GoldenImage::FixtureFolderFor(kFixtureName, getppid())), testing::ExitedWithCode(0), "");
        FILE* file = std::fopen(AppendPathName(fixture.bundle, "expected.txt").c_str(), "r");
        if (file == nullptr)
            return fixture;
        bool read = std::fscanf(file, "%d %d %d", &fixture.background[0], &fixture.background[1], &fixture.background[2]) == 3;
        for (int i = 0; read && i < kSystemCount; ++i)
        {
            PixelRect rect;
            read = std::fscanf(file, "%d %d %d %d", &rect.left, &rect.top, &rect.right, &rect.bottom) == 4;
            fixture.rects.push_back(rect);
        }
        std::fclose(file);
        if (!read)
            return fixture;
        const std::string shot = AppendPathName(fixture.bundle, "frame.png");
        fixture.run = RunPlayer({ "-headless", "-bundlePath", fixture.bundle, "-frames", "20", "-screenshot", shot });
        fixture.ready = fixture.run.exitStatus == 0 && GoldenImage::ReadPicture(shot, fixture.frame);
        return fixture;
    }

    bool Is(const uint8_t* pixel, const ColorRGBA32& colour)
    {
        return std::abs(pixel[0] - colour.r) <= 3 && std::abs(pixel[1] - colour.g) <= 3 && std::abs(pixel[2] - colour.b) <= 3;
    }

    TEST(ParticlesGoldenImage, EverySystemDrawsInsideItsProjectedBoundsAndTheSheetShowsEachFrame)
    {
        const ParticlesFixture& fixture = GetParticlesFixture();
        ASSERT_TRUE(fixture.ready) << GoldenImage::Describe(fixture.run);
        const GoldenImage::Picture& frame = fixture.frame;
        ASSERT_EQ(frame.width, kScreenWidth);
        ASSERT_EQ(frame.height, kScreenHeight);
        EXPECT_EQ(FindLoggedMessages(fixture.run.out), std::vector<std::string>()) << GoldenImage::Describe(fixture.run);

        for (const auto& [col, row] : { std::pair{ 0, 0 }, { kScreenWidth - 1, 0 }, { 0, kScreenHeight - 1 }, { kScreenWidth - 1, kScreenHeight - 1 } })
            EXPECT_TRUE(GoldenImage::IsBackground(frame.At(col, row), fixture.background)) << "corner " << col << "," << row;

        std::vector<int> drawnInside(size_t(kSystemCount), 0);
        int outside = 0;
        std::string firstOutside;
        bool frameSeen[kParticleSheetTilesX * kParticleSheetTilesY] = {};
        for (int row = 0; row < kScreenHeight; ++row)
        {
            for (int col = 0; col < kScreenWidth; ++col)
            {
                const uint8_t* pixel = frame.At(col, row);
                if (GoldenImage::IsBackground(pixel, fixture.background))
                    continue;
                bool inside = false;
                for (int i = 0; i < kSystemCount; ++i)
                    if (fixture.rects[size_t(i)].Contains(col, row, 1))
                    {
                        inside = true;
                        ++drawnInside[size_t(i)];
                    }
                if (!inside && outside++ == 0)
                    firstOutside = std::to_string(col) + "," + std::to_string(row);
                for (int f = 0; f < kParticleSheetTilesX * kParticleSheetTilesY; ++f)
                    frameSeen[f] = frameSeen[f] || (fixture.rects[5].Contains(col, row, 0) && Is(pixel, kParticleSheetFrameColors[f]));
            }
        }
        EXPECT_EQ(outside, 0) << "first drawn pixel outside every system's bounds: " << firstOutside;
        for (int i = 0; i < kSystemCount; ++i)
            EXPECT_GT(drawnInside[size_t(i)], 20) << "system " << i << " drew next to nothing";
        for (int f = 0; f < kParticleSheetTilesX * kParticleSheetTilesY; ++f)
            EXPECT_TRUE(frameSeen[f]) << "sheet frame " << f << " does not appear";

        EXPECT_TRUE(GoldenImage::MatchesReference(frame, kReferencePath));
    }
}
