// The built player on the procedural textures sample (orvix-build-data --procedural-sample): the
// baked material draws its stored pixels and is never computed, the generated ones hold many
// colours, the frame matches the reference beside this file (the animated quad aside: it moves with
// the frame clock), and the cached material is computed once per cache: a second run on the same
// cache folder computes nothing for it and draws the same pixels, and a damaged cache file is
// deleted and computed again. The kit's lines come from the player's ORVIX_PROCEDURAL_KIT_LOG switch.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/ProceduralTextures/ProceduralTexturesSetup.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/ProceduralSample.h"

// Named: the host tests are compiled in batches of several files.
namespace ProceduralSampleTests
{
    const char* const kFixtureName = "procedural-sample";
    const std::string kReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/ProceduralSampleReference.png";

    // In the death-test child: the data folder and the baked diffuse's bytes beside it.
    [[noreturn]] void WriteFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        const bool ok = WriteProceduralSampleDataFolder(AppendPathName(bundle, "Data"), [&bundle](const std::vector<uint8_t>& baked) {
            FILE* file = std::fopen(AppendPathName(bundle, "baked.rgba").c_str(), "wb");
            bool written = file != nullptr && std::fwrite(baked.data(), 1, baked.size(), file) == baked.size();
            if (file != nullptr)
                written = std::fclose(file) == 0 && written;
            return written;
        });
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    std::vector<uint8_t> ReadBytes(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return bytes;
        uint8_t buffer[4096];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + count);
        std::fclose(file);
        return bytes;
    }

    // The ".cache" files under a folder, at any depth.
    void FindCacheFiles(const std::string& folder, std::vector<std::string>& out)
    {
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr)
            return;
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = AppendPathName(folder, name);
            struct stat info;
            if (stat(path.c_str(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode))
                FindCacheFiles(path, out);
            else if (name.size() > 6 && name.compare(name.size() - 6, 6, ".cache") == 0)
                out.push_back(path);
        }
        closedir(dir);
    }

    struct SampleRun
    {
        PlayerProcessResult process;
        GoldenImage::Picture frame;
        bool captured = false;
        int icedComputations = 0, bricksComputations = 0;
    };

    int CountLines(const std::string& out, const std::string& line)
    {
        int count = 0;
        for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            ++count;
        return count;
    }

    class ProceduralSamplePlayer : public testing::Test
    {
    protected:
        // Written once, from the first test that runs: a death test needs a running test.
        static bool EnsureFixture()
        {
            if (!s_Bundle.empty())
                return !s_Baked.empty();
            s_Bundle = GoldenImage::FixtureFolderFor(kFixtureName, getpid());
            std::system(("rm -rf '" + s_Bundle + "'").c_str());
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            EXPECT_EXIT(WriteFixture(GoldenImage::FixtureFolderFor(kFixtureName, getppid())), testing::ExitedWithCode(0), "");
            s_Baked = ReadBytes(AppendPathName(s_Bundle, "baked.rgba"));
            return !s_Baked.empty();
        }
        static void TearDownTestSuite()
        {
            if (!s_Bundle.empty())
                std::system(("rm -rf '" + s_Bundle + "'").c_str());
            // A repeated run writes the fixture and runs the sample again.
            s_Bundle.clear();
            s_Baked.clear();
            s_FirstRun.reset();
        }

        // One headless run of five frames on the fixture with its own cache folder, the kit's lines
        // on.
        static SampleRun RunSample(const char* shotName)
        {
            const std::string cache = AppendPathName(s_Bundle, "cache");
            const char* previousCache = std::getenv("XDG_CACHE_HOME");
            const std::string keptCache = previousCache != nullptr ? previousCache : "";
            setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            setenv(kProceduralKitLogVariable, "1", 1);
            SampleRun run;
            const std::string shot = AppendPathName(s_Bundle, shotName);
            run.process = RunPlayer({ "-headless", "-bundlePath", s_Bundle, "-frames", "5", "-screenshot", shot });
            unsetenv(kProceduralKitLogVariable);
            if (previousCache != nullptr)
                setenv("XDG_CACHE_HOME", keptCache.c_str(), 1);
            else
                unsetenv("XDG_CACHE_HOME");
            run.captured = run.process.exitStatus == 0 && GoldenImage::ReadPicture(shot, run.frame);
            run.icedComputations = CountLines(run.process.out, "procedural kit: compute ice ");
            run.bricksComputations = CountLines(run.process.out, "procedural kit: compute bricks ");
            return run;
        }

        static const SampleRun& FirstRun()
        {
            if (!s_FirstRun)
                s_FirstRun = std::make_unique<SampleRun>(EnsureFixture() ? RunSample("first.png") : SampleRun());
            return *s_FirstRun;
        }

        // The pixel of the frame (top row first) at a point of a quad given bottom-left up.
        static const uint8_t* QuadPixel(const GoldenImage::Picture& frame, const ProceduralSampleQuad& quad, int x, int y)
        {
            return frame.At(quad.x + x, kProceduralSampleScreenHeight - 1 - (quad.y + y));
        }

        static int CountColours(const GoldenImage::Picture& frame, const ProceduralSampleQuad& quad)
        {
            std::set<uint32_t> colours;
            for (int y = 0; y < quad.size; ++y)
                for (int x = 0; x < quad.size; ++x)
                {
                    const uint8_t* pixel = QuadPixel(frame, quad, x, y);
                    colours.insert(uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2]);
                }
            return int(colours.size());
        }

        static std::string s_Bundle;
        static std::unique_ptr<SampleRun> s_FirstRun;
        static std::vector<uint8_t> s_Baked;
    };

    std::string ProceduralSamplePlayer::s_Bundle;
    std::unique_ptr<SampleRun> ProceduralSamplePlayer::s_FirstRun;
    std::vector<uint8_t> ProceduralSamplePlayer::s_Baked;
}
using ProceduralSampleTests::ProceduralSamplePlayer;
using ProceduralSampleTests::SampleRun;

TEST_F(ProceduralSamplePlayer, DrawsTheBakedPixelsAndGeneratesTheOthersWithoutErrors)
{
    const SampleRun& run = FirstRun();
    ASSERT_TRUE(run.captured) << GoldenImage::Describe(run.process);
    EXPECT_EQ(FindLoggedMessages(run.process.out + run.process.err), std::vector<std::string>()) << GoldenImage::Describe(run.process);
    ASSERT_EQ(run.frame.width, kProceduralSampleScreenWidth);
    ASSERT_EQ(run.frame.height, kProceduralSampleScreenHeight);

    // The corners are the background, and so is the pixel beside each quad.
    const uint8_t* clear = run.frame.At(0, 0);
    const int background[3] = { clear[0], clear[1], clear[2] };
    for (const ProceduralSampleQuad& quad : kProceduralSampleQuads)
    {
        EXPECT_TRUE(GoldenImage::IsBackground(QuadPixel(run.frame, quad, -1, quad.size / 2), background)) << quad.material;
        EXPECT_FALSE(GoldenImage::IsBackground(QuadPixel(run.frame, quad, 0, quad.size / 2), background)) << quad.material;
    }
    const int corners[4][2] = { { 0, 0 }, { kProceduralSampleScreenWidth - 1, 0 }, { 0, kProceduralSampleScreenHeight - 1 },
        { kProceduralSampleScreenWidth - 1, kProceduralSampleScreenHeight - 1 } };
    for (const auto& corner : corners)
        EXPECT_TRUE(GoldenImage::IsBackground(run.frame.At(corner[0], corner[1]), background)) << corner[0] << ", " << corner[1];

    // The baked material is drawn from its stored bytes, a texel to 2 x 2 pixels, and never computed:
    // the only bricks computation is the cached material's.
    const ProceduralSampleQuad& baked = kProceduralSampleQuads[1];
    ASSERT_EQ(s_Baked.size(), size_t(kProceduralSampleTextureSize) * kProceduralSampleTextureSize * 4);
    int mismatches = 0;
    for (int ty = 0; ty < kProceduralSampleTextureSize; ++ty)
        for (int tx = 0; tx < kProceduralSampleTextureSize; ++tx)
        {
            const uint8_t* texel = &s_Baked[(size_t(ty) * kProceduralSampleTextureSize + size_t(tx)) * 4];
            const uint8_t* pixel = QuadPixel(run.frame, baked, 2 * tx + 1, 2 * ty + 1);
            for (int c = 0; c < 3; ++c)
                mismatches += std::abs(int(pixel[c]) - int(texel[c])) > 1;
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(run.bricksComputations, 1) << run.process.out;
    EXPECT_GE(run.icedComputations, 1) << run.process.out;

    for (const ProceduralSampleQuad& quad : kProceduralSampleQuads)
        EXPECT_GT(CountColours(run.frame, quad), 64) << quad.material;
}

TEST_F(ProceduralSamplePlayer, TheFrameMatchesTheReferenceApartFromTheAnimatedQuad)
{
    const SampleRun& run = FirstRun();
    ASSERT_TRUE(run.captured) << GoldenImage::Describe(run.process);
    GoldenImage::Picture reference;
    ASSERT_TRUE(GoldenImage::ReadPicture(ProceduralSampleTests::kReferencePath, reference)) << "no reference at " << ProceduralSampleTests::kReferencePath << " (tools/update-reference-images writes it)";
    ASSERT_EQ(reference.width, run.frame.width);
    ASSERT_EQ(reference.height, run.frame.height);
    // The ice slides with the time the frames took: that quad is taken from the reference.
    GoldenImage::Picture frame = run.frame;
    const ProceduralSampleQuad& animated = kProceduralSampleQuads[0];
    for (int y = 0; y < animated.size; ++y)
        for (int x = 0; x < animated.size; ++x)
        {
            const int row = kProceduralSampleScreenHeight - 1 - (animated.y + y);
            const size_t at = (size_t(row) * size_t(frame.width) + size_t(animated.x + x)) * 3;
            for (int c = 0; c < 3; ++c)
                frame.rgb[at + c] = reference.rgb[at + c];
        }
    EXPECT_TRUE(GoldenImage::MatchesReference(frame, ProceduralSampleTests::kReferencePath));
}

TEST_F(ProceduralSamplePlayer, TheCacheServesTheSecondRunAndADamagedFileIsComputedAgain)
{
    const SampleRun& first = FirstRun();
    ASSERT_TRUE(first.captured) << GoldenImage::Describe(first.process);
    std::vector<std::string> files;
    ProceduralSampleTests::FindCacheFiles(AppendPathName(s_Bundle, "cache"), files);
    ASSERT_EQ(files.size(), 1u) << "one output of one cached material";
    const size_t chain = 21844; // 64 x 64 RGBA and its mips down to 1 x 1
    ASSERT_EQ(ProceduralSampleTests::ReadBytes(files[0]).size(), chain + 12);

    const SampleRun second = RunSample("second.png");
    ASSERT_TRUE(second.captured) << GoldenImage::Describe(second.process);
    EXPECT_EQ(second.bricksComputations, 0) << second.process.out;
    EXPECT_EQ(FindLoggedMessages(second.process.out + second.process.err), std::vector<std::string>());
    const ProceduralSampleQuad& cached = kProceduralSampleQuads[2];
    int differing = 0;
    for (int y = 0; y < cached.size; ++y)
        for (int x = 0; x < cached.size; ++x)
            for (int c = 0; c < 3; ++c)
                differing += std::abs(int(QuadPixel(first.frame, cached, x, y)[c]) - int(QuadPixel(second.frame, cached, x, y)[c])) > 1;
    EXPECT_EQ(differing, 0);

    // One byte longer than its chain and header: not trusted, deleted and written anew.
    FILE* file = std::fopen(files[0].c_str(), "ab");
    ASSERT_NE(file, nullptr);
    std::fputc(0, file);
    std::fclose(file);
    const SampleRun third = RunSample("third.png");
    ASSERT_TRUE(third.captured) << GoldenImage::Describe(third.process);
    EXPECT_EQ(third.bricksComputations, 1) << third.process.out;
    EXPECT_EQ(ProceduralSampleTests::ReadBytes(files[0]).size(), chain + 12);
}
