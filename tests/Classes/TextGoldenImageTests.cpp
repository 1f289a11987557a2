// Text on screen: the built player renders the text scene (a fixture data folder written with the
// default-data builder's code: a camera and two text meshes on the built-in font) headless through
// OpenGL ES under a font-service configuration that knows no installed font, and captures the last
// frame. The frame is compared with the reference beside this file and checked against what needs no
// reference: the corners are the camera's background, every drawn pixel lies inside the box the
// camera projects one of the text meshes' bounds to (within a pixel), and the pixels of the word
// coloured by markup are that colour blended over the background.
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
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Text/TextMesh.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/TextScene.h"

namespace
{
    const int kTextScreenWidth = 640;
    const int kTextScreenHeight = 360;
    const std::string kTextReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/TextGoldenImageReference.png";
    const char* const kTextFixtureName = "text-golden";
    // The caption's markup colour, #ff4000.
    const int kOrange[3] = {255, 64, 0};

    // A box in screen points, origin at the bottom left.
    struct ScreenBox
    {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        void Add(const Vector3f& point)
        {
            minX = std::min(minX, point.x);
            maxX = std::max(maxX, point.x);
            minY = std::min(minY, point.y);
            maxY = std::max(maxY, point.y);
        }
        // Whether the pixel (column, row from the top) touches the box grown by a pixel.
        bool HoldsPixel(int col, int row) const
        {
            const float bottom = float(kTextScreenHeight - 1 - row);
            return float(col + 1) >= minX - 1.0f && float(col) <= maxX + 1.0f && bottom + 1.0f >= minY - 1.0f && bottom <= maxY + 1.0f;
        }
    };

    // What the scene's own camera says of the meshes laid out in a fresh process from the objects the
    // fixture is written from.
    struct TextExpected
    {
        int background[3] = {};
        ScreenBox title, caption, orange;
    };

    ScreenBox ProjectBounds(Camera& camera, GameObject& text)
    {
        auto& textMesh = *static_cast<TextRenderingPrivate::TextMesh*>(text.FindComponentExact(TextRenderingPrivate::TextMesh::kClassID));
        const AABB box = textMesh.GetMesh()->GetLocalAABB();
        const Matrix4x4f toWorld = static_cast<Transform*>(text.GetTransformPtr())->GetLocalToWorldMatrix();
        ScreenBox screen;
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f local(box.m_Center.x + ((corner & 1) ? box.m_Extent.x : -box.m_Extent.x),
                box.m_Center.y + ((corner & 2) ? box.m_Extent.y : -box.m_Extent.y), box.m_Center.z + ((corner & 4) ? box.m_Extent.z : -box.m_Extent.z));
            screen.Add(camera.WorldToScreenPoint(toWorld.MultiplyPoint3(local)));
        }
        return screen;
    }

    // The vertices of the glyphs the markup paints orange.
    ScreenBox ProjectOrangeGlyphs(Camera& camera, GameObject& text)
    {
        auto& textMesh = *static_cast<TextRenderingPrivate::TextMesh*>(text.FindComponentExact(TextRenderingPrivate::TextMesh::kClassID));
        const Mesh& mesh = *textMesh.GetMesh();
        std::vector<Vector3f> vertices(mesh.GetVertexCount());
        std::vector<ColorRGBA32> colors(mesh.GetVertexCount());
        mesh.GetVertices(vertices.data());
        mesh.GetColors32(colors.data());
        const Matrix4x4f toWorld = static_cast<Transform*>(text.GetTransformPtr())->GetLocalToWorldMatrix();
        ScreenBox screen;
        for (size_t i = 0; i < vertices.size(); ++i)
            if (colors[i].r == kOrange[0] && colors[i].g == kOrange[1] && colors[i].b == kOrange[2])
                screen.Add(camera.WorldToScreenPoint(toWorld.MultiplyPoint3(vertices[i])));
        return screen;
    }

    // In the death-test child, under the fixture's font configuration: the engine's classes are
    // registered once per process, and a screen of the virtual screen's size gives the camera its
    // pixel rectangle.
    [[noreturn]] void WriteTextFixture(const std::string& bundle)
    {
        const std::string fontConfig = GoldenImage::WriteIsolatedFontConfig(bundle);
        bool ok = !fontConfig.empty() && setenv("FONTCONFIG_FILE", fontConfig.c_str(), 1) == 0;
        CreateFileSystem();
        RegisterEngineClassesForTools();
        CreateScreenManager();
        SetScreenSize(kTextScreenWidth, kTextScreenHeight);
        TextSceneObjects scene;
        ok = ok && MakeTextScene(scene) &&
            WriteSceneDataFolder(AppendPathName(bundle, "Data"), [&scene](SerializedFileWriter& writer) { return AddTextScene(writer, scene); });
        if (ok)
        {
            Camera& camera = *static_cast<Camera*>(scene.camera->FindComponentExact(Camera::kClassID));
            TextExpected e;
            e.title = ProjectBounds(camera, *scene.title);
            e.caption = ProjectBounds(camera, *scene.caption);
            e.orange = ProjectOrangeGlyphs(camera, *scene.caption);
            const ColorRGBAf& background = camera.GetBackgroundColor();
            const float channels[3] = {background.r, background.g, background.b};
            for (int i = 0; i < 3; ++i)
                e.background[i] = int(std::lround(channels[i] * 255.0f));
            FILE* file = std::fopen(AppendPathName(bundle, "expected.txt").c_str(), "w");
            ok = file != nullptr && std::fprintf(file, "%d %d %d", e.background[0], e.background[1], e.background[2]) > 0;
            for (const ScreenBox* box : {&e.title, &e.caption, &e.orange})
                ok = ok && std::fprintf(file, " %.4f %.4f %.4f %.4f", box->minX, box->minY, box->maxX, box->maxY) > 0;
            if (file != nullptr)
                ok = std::fclose(file) == 0 && ok;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    struct TextFixture
    {
        std::string bundle;
        TextExpected expected;
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        bool ready = false;

        ~TextFixture()
        {
            if (!bundle.empty())
                std::system(("rm -rf '" + bundle + "'").c_str());
        }
    };

    const TextFixture& GetTextFixture()
    {
        static std::unique_ptr<TextFixture> s_Fixture;
        if (s_Fixture)
            return *s_Fixture;
        s_Fixture = std::make_unique<TextFixture>();
        TextFixture& fixture = *s_Fixture;
        fixture.bundle = GoldenImage::FixtureFolderFor(kTextFixtureName, getpid());
        std::system(("rm -rf '" + fixture.bundle + "'").c_str());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The child is a new process of this binary, whose parent is this process.
        EXPECT_EXIT(WriteTextFixture(GoldenImage::FixtureFolderFor(kTextFixtureName, getppid())), testing::ExitedWithCode(0), "");
        FILE* file = std::fopen(AppendPathName(fixture.bundle, "expected.txt").c_str(), "r");
        TextExpected& e = fixture.expected;
        int read = file != nullptr ? std::fscanf(file, "%d %d %d", &e.background[0], &e.background[1], &e.background[2]) : 0;
        for (ScreenBox* box : {&e.title, &e.caption, &e.orange})
            read += file != nullptr ? std::fscanf(file, "%f %f %f %f", &box->minX, &box->minY, &box->maxX, &box->maxY) : 0;
        if (file != nullptr)
            std::fclose(file);
        if (read != 15)
            return fixture;
        const std::string shot = AppendPathName(fixture.bundle, "frame.png");
        ScopedEnvironment fonts("FONTCONFIG_FILE", AppendPathName(fixture.bundle, "fonts.conf").c_str());
        fixture.run = RunPlayer({ "-headless", "-bundlePath", fixture.bundle, "-frames", "3", "-screenshot", shot });
        fixture.ready = fixture.run.exitStatus == 0 && GoldenImage::ReadPicture(shot, fixture.frame);
        return fixture;
    }

    // How far the pixel is from the nearest blend of the colour over the background, per channel at
    // worst, and the colour's share in that blend.
    void DistanceFromBlend(const uint8_t* pixel, const int background[3], const int color[3], float& outDistance, float& outShare)
    {
        float dot = 0.0f, length = 0.0f;
        for (int c = 0; c < 3; ++c)
        {
            dot += float(pixel[c] - background[c]) * float(color[c] - background[c]);
            length += float(color[c] - background[c]) * float(color[c] - background[c]);
        }
        outShare = std::clamp(dot / length, 0.0f, 1.0f);
        outDistance = 0.0f;
        for (int c = 0; c < 3; ++c)
            outDistance = std::max(outDistance, std::fabs(float(pixel[c]) - (float(background[c]) + outShare * float(color[c] - background[c]))));
    }

    TEST(TextGoldenImage, TwoTextMeshesOnTheBuiltInFontDrawInsideTheirBoundsOverTheBackground)
    {
        const TextFixture& fixture = GetTextFixture();
        ASSERT_TRUE(fixture.ready) << GoldenImage::Describe(fixture.run);
        const GoldenImage::Picture& frame = fixture.frame;
        ASSERT_EQ(frame.width, kTextScreenWidth);
        ASSERT_EQ(frame.height, kTextScreenHeight);
        EXPECT_EQ(FindLoggedMessages(fixture.run.out), std::vector<std::string>()) << GoldenImage::Describe(fixture.run);
        ASSERT_FALSE(GoldenImage::IsUniform(frame)) << "the captured frame holds one colour only: no text was drawn";

        const TextExpected& e = fixture.expected;
        ASSERT_LT(e.orange.minX, e.orange.maxX) << "the caption has no orange glyphs";
        for (const auto& corner : { std::make_pair(0, 0), std::make_pair(kTextScreenWidth - 1, 0), std::make_pair(0, kTextScreenHeight - 1),
                 std::make_pair(kTextScreenWidth - 1, kTextScreenHeight - 1) })
        {
            const uint8_t* pixel = frame.At(corner.first, corner.second);
            EXPECT_TRUE(GoldenImage::IsBackground(pixel, e.background)) << "corner " << corner.first << "," << corner.second << ": " << int(pixel[0])
                                                                        << " " << int(pixel[1]) << " " << int(pixel[2]);
        }

        // Every drawn pixel belongs to one of the meshes, and each mesh drew; inside the orange
        // glyphs' box every drawn pixel is orange over the background, some of them fully.
        int outside = 0, inTitle = 0, inCaption = 0, notOrange = 0, fullyOrange = 0;
        for (int row = 0; row < kTextScreenHeight; ++row)
            for (int col = 0; col < kTextScreenWidth; ++col)
            {
                const uint8_t* pixel = frame.At(col, row);
                if (GoldenImage::IsBackground(pixel, e.background))
                    continue;
                const bool title = e.title.HoldsPixel(col, row);
                const bool caption = e.caption.HoldsPixel(col, row);
                inTitle += title ? 1 : 0;
                inCaption += caption ? 1 : 0;
                outside += title || caption ? 0 : 1;
                if (!e.orange.HoldsPixel(col, row))
                    continue;
                float distance = 0.0f, share = 0.0f;
                DistanceFromBlend(pixel, e.background, kOrange, distance, share);
                notOrange += distance > 6.0f ? 1 : 0;
                fullyOrange += share > 0.95f && distance <= 3.0f ? 1 : 0;
            }
        EXPECT_EQ(outside, 0) << "pixels drawn outside both text meshes' projected bounds";
        EXPECT_GT(inTitle, 100);
        EXPECT_GT(inCaption, 100);
        EXPECT_EQ(notOrange, 0) << "pixels of the orange word that are not orange over the background";
        EXPECT_GT(fullyOrange, 20);

        GoldenImage::Picture reference;
        ASSERT_TRUE(GoldenImage::ReadPicture(kTextReferencePath, reference)) << kTextReferencePath << " is missing: tools/update-reference-images writes it";
        ASSERT_EQ(reference.width, frame.width);
        ASSERT_EQ(reference.height, frame.height);
        const GoldenImage::Difference difference = GoldenImage::Compare(frame, reference);
        EXPECT_GE(difference.withinThree, 0.995);
        EXPECT_LE(difference.mean, 0.5);
    }
}
