// The procedural system driving materials and textures: placeholders, generation on the worker,
// merged requests, uploads per frame, budgets, waits, animation, clones and the output cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/ProceduralTextures/ProceduralArchive.h"
#include "Runtime/ProceduralTextures/ProceduralCache.h"
#include "Runtime/ProceduralTextures/ProceduralMaterial.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/ProceduralTextures/ProceduralTexture.h"
#include "Runtime/Serialize/LoadOperation.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"
#include "Runtime/Streams/CacheFolder.h"
#include "Runtime/Streams/DownloadCache.h"
#include "Runtime/Core/Image/Bitmap.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "tools/DataWriter/StreamBytes.h"
#include "tests/Platform/ProceduralKit/ProceduralKitTestData.h"
#include "tests/Runtime/ProceduralTextures/ProceduralTestScene.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The alias gives these tests a suite name of their own while each still runs on the shared
    // fixture, so every test starts with a new device, a new temporary home and a freshly started
    // system.
    typedef ProceduralSceneTest ProceduralSystemTest;

    ProceduralTexture* TextureOf(ProceduralMaterial& material, size_t index)
    {
        return material.GetTextures()[index];
    }

    // Counts distinct colours by packing red, green and blue into one 24-bit key; alpha is left
    // out, so (1,2,3,0) and (1,2,3,255) count once. A buffer shorter than the texel count ends the
    // loop early, and an empty one gives 0.
    size_t ColourCount(const std::vector<uint8_t>& rgba, size_t texels)
    {
        std::set<uint32_t> colours;
        for (size_t p = 0; p < texels && p * 4 + 3 < rgba.size(); ++p)
            colours.insert(uint32_t(rgba[p * 4]) << 16 | uint32_t(rgba[p * 4 + 1]) << 8 | rgba[p * 4 + 2]);
        return colours.size();
    }

    // Overrides nothing, so CanIntegrate is answered by LoadOperation itself, which is the
    // behaviour the load test is after.
    class ProceduralLoadOperation : public LoadOperation
    {
    public:
        ProceduralLoadOperation() : LoadOperation(kMemSerialization) {}
    };

    // Polls without calling Update, so finished results stay uncollected until the test runs the
    // next frame itself; Finish would collect them. It gives up silently after 10000 polls, so the
    // checks that follow have to notice a stuck worker.
    void WaitForWorker(ProceduralSystem& system)
    {
        for (int i = 0; i < 10000 && system.IsWorkerBusy(); ++i)
            Thread::Sleep(0.001);
    }
}

TEST_F(ProceduralSystemTest, ATextureShowsThePlaceholderUntilItsResult)
{
    ProceduralTexture* texture = ProceduralTexture::Create(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, Device().uploads.size());
    // A reference into the vector of uploads: UploadResult below appends to that vector and may
    // move its storage, so this must not be read after that call.
    const RecordedUpload& placeholder = Device().uploads[0];
    EXPECT_EQ(1, placeholder.width);
    EXPECT_EQ(kTexFormatARGB32, placeholder.format);
    EXPECT_EQ((std::vector<uint8_t>{ 0xFF, 0x00, 0x00, 0xFF }), placeholder.bytes);
    EXPECT_EQ(0, texture->GetDataWidth());
    EXPECT_EQ(0, texture->GetDataHeight());
    EXPECT_EQ(ProceduralOutputDesc::kPlaceholder, texture->GetDescription().uploadState);

    // A result with mip count 0 brings its whole chain.
    std::vector<uint8_t> pixels(8 * 4 * 4 + 4 * 2 * 4 + 2 * 4 + 4, 0x40);
    ProceduralKit::GeneratedTexture result;
    // The result only points at the vector's memory, which has to outlive the upload.
    result.pixels = pixels.data();
    result.width = 8;
    result.height = 4;
    result.mipCount = 0;
    texture->GetDescription().deviceFormat = kTexFormatRGBA32;
    texture->UploadResult(result);
    const RecordedUpload& chain = Device().uploads.back();
    // The levels are 8x4, 4x2, 2x1 and 1x1, which makes 128 + 32 + 8 + 4 = 172 bytes, the size of
    // the vector above.
    EXPECT_EQ(4, chain.mipCount);
    EXPECT_EQ(int32_t(pixels.size()), chain.dataSize);
    EXPECT_EQ(8, texture->GetDataWidth());
    EXPECT_EQ(ProceduralOutputDesc::kGeneratedPixels, texture->GetDescription().uploadState);
}

TEST_F(ProceduralSystemTest, BakedDataUploadsOnlyWhenItHoldsItsChainAndFormatSevenReadsAsZero)
{
    ProceduralTexture* written = ProceduralTexture::Create(kDefaultAwakeFromLoad);
    TextureParameters parameters{ 4, 4, 3, kTexFormatRGBA32 };
    // Three levels of four-byte texels: 64 + 16 + 4 = 84 bytes, exactly what the parameters
    // describe.
    std::vector<uint8_t> baked(4 * 4 * 4 + 2 * 2 * 4 + 4);
    // Each byte differs from the others, so a shifted or reordered level would fail the comparison
    // with the upload.
    for (size_t i = 0; i < baked.size(); ++i)
        baked[i] = uint8_t(i);
    written->SetBakedData(baked, parameters);
    // Set before the object is written, so the stream is made from a description holding 7 and the
    // object read from it has to report 0.
    written->GetDescription().format = 7;
    std::vector<uint8_t> stored = WriteObjectStream(*written, false);

    // Produced without waking, unlike Create, so the stream can be read first and the later
    // AwakeFromLoad decides what to upload.
    ProceduralTexture* read = static_cast<ProceduralTexture*>(Object::Produce(ProceduralTexture::kClassID, 0, kMemTexture, kCreateNormal));
    ReadObjectStream(*read, stored, kStreamNative);
    EXPECT_EQ(0, read->GetDescription().format);
    // Creating the first texture already uploaded its placeholder; clearing the list leaves only
    // what this wake sends.
    Device().uploads.clear();
    read->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, Device().uploads.size());
    EXPECT_EQ(baked, Device().uploads[0].bytes);
    EXPECT_EQ(ProceduralOutputDesc::kBakedPixels, read->GetDescription().uploadState);
    EXPECT_FALSE(read->HasBakedData()) << "dropped once uploaded";

    // One level short of what the parameters describe.
    written->SetBakedData(std::vector<uint8_t>(baked.begin(), baked.end() - 4), parameters);
    stored = WriteObjectStream(*written, false);
    ProceduralTexture* shortOne = static_cast<ProceduralTexture*>(Object::Produce(ProceduralTexture::kClassID, 0, kMemTexture, kCreateNormal));
    ReadObjectStream(*shortOne, stored, kStreamNative);
    Device().uploads.clear();
    LogCapture log;
    shortOne->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(log.Contains("baked data"));
    ASSERT_EQ(1u, Device().uploads.size());
    EXPECT_EQ(1, Device().uploads[0].width) << "the placeholder";
    EXPECT_EQ(ProceduralOutputDesc::kPlaceholder, shortOne->GetDescription().uploadState);
}

TEST_F(ProceduralSystemTest, AMaterialGeneratesItsTexturesOnTheWorker)
{
    ProceduralMaterial* material = MakeIceMaterial(kProceduralGenerate, kProceduralReadable);
    // MakeIceMaterial wakes the material, which queues its request; nothing has run the system
    // yet, so the count still stands at one.
    EXPECT_EQ(1, material->GetPendingGenerations());
    std::vector<std::string> computations = Finish();
    // One computation yields both the diffuse and the normal output, hence a single log line for
    // two textures.
    ASSERT_EQ(1u, computations.size());
    EXPECT_EQ(0, material->GetPendingGenerations());
    for (size_t i = 0; i < 2; ++i)
    {
        ProceduralTexture* texture = TextureOf(*material, i);
        // The default size is the exponent 4, and 2 to the power 4 is 16.
        EXPECT_EQ(16, texture->GetDataWidth());
        EXPECT_EQ(ProceduralOutputDesc::kGeneratedPixels, texture->GetDescription().uploadState);
        // More than 20 colours among 256 texels rules out a flat fill such as the placeholder.
        EXPECT_GT(ColourCount(texture->GetBakedData(), 16 * 16), 20u) << i;
    }
    EXPECT_EQ(0, GetProceduralSystem()->GetPendingResults());

    // Reading the pixels of a raw output of a readable material works; any other Format warns.
    ProceduralTexture& diffuse = *TextureOf(*material, 0);
    std::vector<uint8_t> pixels(16 * 16 * 4);
    // The view and the bitmap made from it write straight into the vector; a row is 16 texels of 4
    // bytes, hence 64.
    ImageView view(16, 16, 64, kTexFormatRGBA32, pixels.data());
    Bitmap bitmap = view.AsBitmap();
    EXPECT_TRUE(diffuse.ExtractImage(bitmap, 0));
    // 16 * 16 * 4 = 1024 bytes, so only the top level is compared, whatever else the baked data
    // holds.
    EXPECT_EQ(std::vector<uint8_t>(diffuse.GetBakedData().begin(), diffuse.GetBakedData().begin() + 1024), pixels);
    diffuse.GetDescription().format = 3;
    LogCapture log;
    EXPECT_FALSE(diffuse.ExtractImage(bitmap, 0));
    EXPECT_TRUE(log.Contains("should be set to RAW"));
    EXPECT_TRUE(log.Contains("Texture data not accessible."));
}

TEST_F(ProceduralSystemTest, RequestsMergeWhileQueuedAndDestroyedTexturesStillCount)
{
    ProceduralMaterial* material = MakeIceMaterial(kProceduralGenerate);
    Finish();
    ProceduralSystem& system = *GetProceduralSystem();
    int32_t before = material->GetPendingGenerations();
    material->RebuildTextures();
    material->RebuildTextures();
    // The second call joins the request already waiting, so the pending count rises by one and not
    // by two.
    EXPECT_EQ(1u, system.GetQueuedRequestCount());
    EXPECT_EQ(before + 1, material->GetPendingGenerations());

    // The result for a texture that went meanwhile is freed and still counted off.
    ProceduralValue value;
    value.scalar[0] = 6.0f;
    material->SetInputByName("scale", value);
    // The texture goes while the earlier request is still queued, as there was no Finish in
    // between. Its result then has no target, yet must be counted off, or the pending count would
    // never return to 0.
    DestroySingleObject(TextureOf(*material, 1));
    material->RebuildTextures();
    // All three rebuild calls and the changed input end in one computation.
    EXPECT_EQ(1u, Finish().size());
    EXPECT_EQ(0, system.GetPendingResults());
    EXPECT_FALSE(system.IsBusy());
}

TEST_F(ProceduralSystemTest, FortyFiveMaterialsFinishingTogetherUploadOverTwoFrames)
{
    std::vector<ProceduralMaterial*> materials;
    // Size exponent 1 gives 2x2 outputs, which keeps 45 generations cheap.
    for (int i = 0; i < 45; ++i)
        materials.push_back(MakeIceMaterial(kProceduralGenerate, 0, 1));
    ProceduralSystem& system = *GetProceduralSystem();
    // Looks only at the first texture of each material, so the count goes up to 45 although there
    // are 90 outputs.
    auto generated = [&materials]() {
        int count = 0;
        for (ProceduralMaterial* material : materials)
            count += TextureOf(*material, 0)->GetDescription().uploadState == ProceduralOutputDesc::kGeneratedPixels ? 1 : 0;
        return count;
    };
    // Frame 1 hands the links to the worker, frame 2 the computations; every result is back before
    // frame 3.
    for (int frame = 0; frame < 2; ++frame)
    {
        system.Update(false);
        Thread::Sleep(0.001);
        WaitForWorker(system);
    }
    // All 45 materials are ready here, yet this Update shows only 40 of them; the next brings the
    // other 5.
    system.Update(false);
    EXPECT_EQ(40, generated());
    system.Update(false);
    EXPECT_EQ(45, generated());
    Finish();
}

TEST_F(ProceduralSystemTest, InvalidMaterialsAreNeverQueued)
{
    // Empties the system first, so the zero counts below speak for this material alone.
    Finish();
    // Built by hand with a package but without the prototype name, inputs and textures that
    // MakeIceMaterial fills in, so that waking finds it invalid.
    ProceduralMaterial* material = static_cast<ProceduralMaterial*>(Object::Produce(ProceduralMaterial::kClassID, 0, kMemShader, kCreateNormal));
    material->SetPackage(Archive());
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(material->IsInvalid());
    EXPECT_EQ(0u, GetProceduralSystem()->GetQueuedRequestCount());
    EXPECT_FALSE(GetProceduralSystem()->IsBusy());
}

TEST_F(ProceduralSystemTest, FixedSeedRelinksOnChangeAndAFreeSeedOnlyMarksTheInput)
{
    for (uint32_t flags : { 0u, uint32_t(kProceduralFixedSizeAndSeed) })
    {
        ProceduralMaterial* material = MakeIceMaterial(kProceduralGenerate, flags);
        Finish();
        // Kept for comparison only: in the fixed pass the seed change releases this holder, so it
        // must not be dereferenced afterwards.
        ProceduralHandleHolder* holder = material->GetData().GetHolder();
        ASSERT_NE(nullptr, holder);
        ProceduralValue seed;
        seed.scalar[0] = 9.0f;
        material->SetInputByName("$randomseed", seed);
        ProceduralInput* input = material->GetData().FindInput("$randomseed");
        EXPECT_NE(0u, input->flags & kInputChanged);
        if (flags != 0)
        {
            EXPECT_EQ(nullptr, material->GetData().GetHolder()) << "released for a new link";
            // The flag is dropped together with the handle, and a request is queued although the
            // test never calls RebuildTextures.
            EXPECT_EQ(0u, material->GetData().m_Flags & kProceduralFixedSizeAndSeed);
            EXPECT_EQ(1u, GetProceduralSystem()->GetQueuedRequestCount());
        }
        else
            EXPECT_EQ(holder, material->GetData().GetHolder());
        Finish();
        EXPECT_NE(nullptr, material->GetData().GetHolder());
    }
}

TEST_F(ProceduralSystemTest, AnimationRebuildsAtItsRateAndAtOnceWhenTimeGoesBack)
{
    ProceduralMaterial* material = MakeIceMaterial(kProceduralGenerate);
    Finish();
    struct Step
    {
        float time;
        bool rebuilds;
    };
    // Gaps count from the last rebuild, not the last call: 0.02 is too short, 0.043 is enough,
    // 0.08 - 0.043 = 0.037 is too short, and 0.086 - 0.043 = 0.043 is enough. Had the call at 0.08
    // moved the reference, the next gap would be only 0.006. The final step goes backwards and
    // rebuilds regardless of the gap.
    const Step steps[] = { { 0.02f, false }, { 0.043f, true }, { 0.08f, false }, { 0.086f, true }, { 0.05f, true } };
    for (const Step& step : steps)
    {
        int32_t before = material->GetPendingGenerations();
        material->UpdateAnimation(step.time);
        EXPECT_EQ(before + (step.rebuilds ? 1 : 0), material->GetPendingGenerations()) << step.time;
        // Each step must be finished before the next, since a request still queued would absorb a
        // new one and leave the pending count unchanged.
        Finish();
    }
    EXPECT_FLOAT_EQ(0.05f, material->GetData().FindInput("$time")->value.scalar[0]);
}

TEST_F(ProceduralSystemTest, AcloneSharesTexturesUntilItsFirstRebuild)
{
    ProceduralMaterial* material = MakeIceMaterial(kProceduralGenerate);
    Finish();
    ProceduralMaterial* clone = material->Clone();
    ASSERT_NE(nullptr, clone);
    // The lists hold pointers, so equality means the very same texture objects and not equal
    // copies.
    EXPECT_EQ(material->GetTextures(), clone->GetTextures());
    EXPECT_NE(0u, clone->GetData().m_Flags & kProceduralClone);
    clone->RebuildTextures();
    // The rebuild gives the clone textures of its own first, so its results cannot overwrite what
    // the original shows.
    EXPECT_NE(material->GetTextures()[0], clone->GetTextures()[0]);
    Finish();
    EXPECT_EQ(ProceduralOutputDesc::kGeneratedPixels, TextureOf(*clone, 0)->GetDescription().uploadState);
    EXPECT_EQ(clone, TextureOf(*clone, 0)->GetMaterial());
    EXPECT_EQ(material, TextureOf(*material, 0)->GetMaterial());
}

TEST_F(ProceduralSystemTest, WaitsReportProgressAndBudgetsStopAtNoLimit)
{
    ProceduralSystem& system = *GetProceduralSystem();
    system.WaitForCompletion(nullptr);
    // Starts outside the 0 to 1 range, so the 1 read below must have been written by the wait,
    // even with no work to do.
    float reported = -1.0f;
    ProceduralProgress progress;
    progress.output = &reported;
    system.WaitForCompletion(&progress);
    EXPECT_FLOAT_EQ(1.0f, reported);

    // With this setting half of the cores are used: 0 to 3 of eight are on and 4 is idle. A single
    // core cannot be halved to none, so it stays in use.
    system.SetProcessorUsage(2);
    ProceduralKit::HardwareResources single = system.BuildHardwareResources(1, 0);
    EXPECT_EQ(ProceduralKit::kCoreUse, single.cores[0]);
    EXPECT_EQ(ProceduralKit::kCoreIdle, single.cores[1]);
    ProceduralKit::HardwareResources eight = system.BuildHardwareResources(8, 0);
    EXPECT_EQ(ProceduralKit::kCoreUse, eight.cores[3]);
    EXPECT_EQ(ProceduralKit::kCoreIdle, eight.cores[4]);
    // Put back to 0 so that the generation below does not run under the halved setting.
    system.SetProcessorUsage(0);

    ProceduralMaterial* material = MakeIceMaterial(kProceduralGenerate);
    Finish();
    ProceduralHandleHolder* holder = material->GetData().GetHolder();
    // Six raises go at least as far as the top level, and the holder has to stay there. The budget
    // of that level is 0, which stands for no limit.
    for (int i = 0; i < 6; ++i)
        system.SetMemoryBudget(holder, true, true);
    EXPECT_EQ(ProceduralSystem::kHighestBudgetLevel, holder->activeBudgetLevel);
    EXPECT_EQ(0u, ProceduralSystem::GetBudgetOfLevel(holder->activeBudgetLevel));
}

TEST_F(ProceduralSystemTest, CachedOutputsAreReadBackAndABadFileIsRecomputed)
{
    // The cache folder is named from the hash, so the three materials with byte 7 share one
    // folder. The temporary home makes sure it starts out empty.
    ProceduralMaterial* first = MakeIceMaterial(kProceduralCache, kProceduralReadable, 4, 7);
    ASSERT_EQ(1u, Finish().size());
    EXPECT_NE(0u, first->GetData().m_Flags & kProceduralCacheWritten);
    std::vector<uint8_t> pixels = TextureOf(*first, 0)->GetBakedData();
    std::string folder = DownloadCache::Instance().GetActiveFolder()->GetPath(GetProceduralCacheFolderName(first->GetData().m_Hash), false);
    ASSERT_FALSE(folder.empty());
    std::vector<std::string> names;
    ASSERT_TRUE(DownloadCache::ReadInfoFile(folder, nullptr, &names));
    // One file for each output, diffuse and normal.
    EXPECT_EQ(2u, names.size());

    // The same material again computes nothing and draws the same pixels.
    ProceduralMaterial* second = MakeIceMaterial(kProceduralCache, kProceduralReadable, 4, 7);
    // An empty kit log proves that the pixels came from the files and not from a new computation.
    EXPECT_TRUE(Finish().empty());
    EXPECT_EQ(pixels, TextureOf(*second, 0)->GetBakedData());
    for (const ProceduralInput& input : second->GetData().m_Inputs)
        EXPECT_EQ(0u, input.flags & kInputMustApply) << input.name;

    // One byte too many: the file goes and its output is computed again.
    std::string path = folder + "/" + GetProceduralCacheFileName(ProceduralKitTestData::kIceDiffuse);
    // Taken before the damage, so the last check can tell a replaced file from one that was
    // appended to.
    std::uintmax_t length = std::filesystem::file_size(path);
    {
        // The inner scope closes the stream, so the extra byte is on disk before the third
        // material looks at the file.
        std::ofstream append(path, std::ios::binary | std::ios::app);
        append.put('x');
    }
    ProceduralMaterial* third = MakeIceMaterial(kProceduralCache, kProceduralReadable, 4, 7);
    std::vector<std::string> computations = Finish();
    ASSERT_EQ(1u, computations.size());
    // Only the damaged diffuse output is computed; the normal output still comes from its file.
    EXPECT_NE(std::string::npos, computations[0].find("outputs 1"));
    EXPECT_EQ(pixels, TextureOf(*third, 0)->GetBakedData());
    EXPECT_EQ(length, std::filesystem::file_size(path)) << "written again";
}

TEST_F(ProceduralSystemTest, ALoadFinishesOnlyAfterTheTexturesOfAGeneratedMaterial)
{
    // What a load does through the scene-loading entries: it counts itself at its start, its
    // materials wake, and the preload manager's steps drive the system until the load may finish.
    const SceneLoadingHooks& hooks = GetSceneLoadingHooks();
    ASSERT_NE(nullptr, hooks.incrementProceduralLoadCounter);
    ASSERT_NE(nullptr, hooks.updateProceduralSystem);
    ProceduralSystem& system = *GetProceduralSystem();
    const int32_t generation = system.GetLoadGeneration();
    // Must come before the material is made, because the material takes on the generation current
    // when it wakes.
    hooks.incrementProceduralLoadCounter();
    EXPECT_EQ(generation + 1, system.GetLoadGeneration());

    ProceduralLoadOperation* operation = ORVIX_NEW(ProceduralLoadOperation, kMemSerialization)();
    ProceduralMaterial* material = MakeIceMaterial(kProceduralGenerate);
    EXPECT_EQ(generation + 1, material->GetLoadGeneration());
    EXPECT_FALSE(operation->CanIntegrate(1000)) << "the material's textures are still to come";
    int steps = 0;
    // Leaves on success or after 10000 steps; CanIntegrate is asked again below to tell the two
    // apart.
    for (; steps < 10000 && !operation->CanIntegrate(1000); ++steps)
    {
        if (IsProceduralSystemBusy())
            hooks.updateProceduralSystem(0);
        Thread::Sleep(0.001);
    }
    EXPECT_GT(steps, 0);
    EXPECT_TRUE(operation->CanIntegrate(1000));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(ProceduralOutputDesc::kGeneratedPixels, TextureOf(*material, i)->GetDescription().uploadState) << i;
    EXPECT_EQ(0, material->GetPendingGenerations());
    // Takes the log directly, as Finish would run the system itself and hide work the load had
    // left undone.
    EXPECT_EQ(1u, TakeKitLog().size());
    operation->Release();
}
