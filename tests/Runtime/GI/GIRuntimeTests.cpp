// The realtime GI runtime over a hand-filled scene source: the data store, the worker thread
// group, the worker count rule, and the manager from loading through solving, publishing,
// recreation and unloading.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Core/Utilities/Hash128String.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/EnlightenDataStore.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIFiles.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/RealtimeGIInput/GIAlbedoRendering.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Platform/GIKit/GIKitTestData.h"
#include "tests/Runtime/GI/GITestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/GIDataGenerator.h"
#include "tools/DataWriter/LightProbeBaker.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"

namespace
{
    // Runs the realtime GI runtime from files on disk to lit atlas texels. Test systems are
    // written to a temporary folder, a fake scene source names their hashes and atlas places, and
    // UpdateGIData loads them, hands them to the kit and sets up the atlases. Update and Flush
    // then alternate until the kit is idle, after which texels and probe values can be read. The
    // environment is fed after loading, because loading creates the update manager that receives
    // it. The data store, sorted set, thread group, worker count and falloff are also tested
    // alone.
    const Hash128 kGuidA = MakeGITestHash(0xA1, 0x01);
    // A system's identity and the hash its files are stored under are kept different, so code that
    // looks up by the wrong one fails.
    const Hash128 kDataA = MakeGITestHash(0xDA, 0x01);
    const Hash128 kGuidB = MakeGITestHash(0xA2, 0x02);
    const Hash128 kDataB = MakeGITestHash(0xDB, 0x02);
    const Hash128 kAtlasHash = MakeGITestHash(0xA7, 0x1A);
    const Hash128 kProbeSetHash = MakeGITestHash(0x9B, 0x5E);

    // Albedo renders need a device that draws; the recording one does not, so its message is the
    // only one a run may log.
    void ExpectOnlyAlbedoDeviceMessages(const LogCapture& log)
    {
        // Failures are added without stopping, so one run lists all the unexpected messages.
        for (const std::string& message : log.Messages())
            if (message.find(kGIAlbedoNeedsDeviceMessage) == std::string::npos)
                ADD_FAILURE() << "logged: " << message;
    }

    // Gives each test an empty store and folder of its own; the shared file system is created just
    // when no earlier test has done so.
    struct GIStoreTest : ::testing::Test
    {
        GIStoreTest()
        {
            if (GetFileSystem() == nullptr)
                CreateFileSystem();
        }
        TempFolder folder;
        EnlightenDataStore store;
    };
}

TEST_F(GIStoreTest, CompleteSystemLoadsAndReleases)
{
    WriteGITestSystem(folder.Path(), kGuidA, kDataA, 16, 8);
    EXPECT_TRUE(store.LoadInputWorkspace(folder.Path(), kDataA));
    EXPECT_TRUE(store.LoadVisibility(folder.Path(), kDataA));
    EXPECT_TRUE(store.LoadSystemCore(folder.Path(), kDataA));
    EXPECT_TRUE(store.LoadAlbedoWorkspace(folder.Path(), kDataA));
    // Loaded parts are only noted as new at first. CommitLoaded moves complete systems into the
    // loaded set and empties the list of new ones.
    EXPECT_FALSE(store.m_LoadedSystems.Contains(kDataA));
    store.CommitLoaded();
    EXPECT_TRUE(store.m_LoadedSystems.Contains(kDataA));
    EXPECT_EQ(store.m_NewlyLoadedSystems.Size(), 0u);

    GISystemData* entry = store.FindSystem(kDataA);
    ASSERT_NE(entry, nullptr);
    uint8_t* albedo = store.GetAlbedoTexels(*entry);
    ASSERT_NE(albedo, nullptr);
    ASSERT_NE(entry->m_EmissiveTexels, nullptr);
    // The albedo buffer has to start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(albedo) % 16, 0u);
    // 16 × 8 texels of 4 bytes are 512 bytes. Both buffers have to start black, because they may
    // be used before the first albedo render has filled them.
    const std::vector<uint8_t> zeros(512, 0);
    EXPECT_EQ(std::memcmp(albedo, zeros.data(), 512), 0);
    EXPECT_EQ(std::memcmp(entry->m_EmissiveTexels, zeros.data(), 512), 0);

    // A copy, so that the set passed in is not the one the release itself edits.
    GISortedSet<Hash128> wanted = store.m_LoadedSystems;
    store.ReleaseSystemsNotIn(wanted);
    EXPECT_TRUE(store.HasSystemEntry(kDataA));
    GISortedSet<Hash128> none;
    // With nothing wanted, each system goes, both its entry and its place in the loaded set.
    store.ReleaseSystemsNotIn(none);
    EXPECT_FALSE(store.HasSystemEntry(kDataA));
    EXPECT_EQ(store.m_LoadedSystems.Size(), 0u);
}

TEST_F(GIStoreTest, MissingNormalTextureLeavesOnlyTheAlbedoWorkspace)
{
    WriteGITestSystem(folder.Path(), kGuidA, kDataA, 4, 4, { "rnt" });
    LogCapture log;
    EXPECT_TRUE(store.LoadInputWorkspace(folder.Path(), kDataA));
    EXPECT_TRUE(store.LoadVisibility(folder.Path(), kDataA));
    // Loading the core also needs the normal texture, so the missing "rnt" file makes this step
    // fail.
    EXPECT_FALSE(store.LoadSystemCore(folder.Path(), kDataA));
    // The failure drops the whole entry, including the input workspace and the visibility that had
    // loaded before it, so no half-filled system stays behind.
    EXPECT_FALSE(store.HasSystemEntry(kDataA));
    // The albedo workspace loads independently and creates a new entry, which holds nothing else.
    EXPECT_TRUE(store.LoadAlbedoWorkspace(folder.Path(), kDataA));
    GISystemData* entry = store.FindSystem(kDataA);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_InputWorkspace, nullptr);
    EXPECT_EQ(entry->m_Visibility, nullptr);
    EXPECT_EQ(entry->m_SystemCore, nullptr);
    EXPECT_NE(entry->m_AlbedoWorkspace, nullptr);
    store.CommitLoaded();
    // An entry without its core is not complete, so the commit leaves it out of the loaded set.
    EXPECT_FALSE(store.m_LoadedSystems.Contains(kDataA));
    int32_t w = 0, h = 0;
    // An entry holding just its albedo workspace has no size, and without a size there is no
    // albedo buffer to hand out.
    EXPECT_FALSE(store.GetAlbedoSize(*entry, w, h));
    EXPECT_EQ(store.GetAlbedoTexels(*entry), nullptr);
    EXPECT_TRUE(log.Contains("Failed opening GI file: '" + BuildGIFileName(kDataA, "rnt") + "'."));
}

TEST(GISortedSetTests, DuplicatesDropAndDifferenceWalksBothSets)
{
    GISortedSet<Hash128> old, fresh;
    // The values go in unsorted and with 3 twice; the set keeps them once each as 1, 3, 5.
    for (uint64_t v : { 5, 1, 3, 3 })
        old.Insert(MakeGITestHash(v, 0));
    for (uint64_t v : { 3, 4, 5 })
        fresh.Insert(MakeGITestHash(v, 0));
    EXPECT_EQ(old.Size(), 3u);
    std::vector<Hash128> added, removed;
    // Read as the way from old to fresh: {1, 3, 5} against {3, 4, 5} adds 4 and removes 1.
    old.Difference(fresh, added, removed);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].m_First, 4u);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].m_First, 1u);
    EXPECT_FALSE(old.Equals(fresh));
    EXPECT_TRUE(old.Remove(MakeGITestHash(1, 0)));
    old.Insert(MakeGITestHash(4, 0));
    EXPECT_TRUE(old.Equals(fresh));
    // Both lists still hold the results of the first call, so Difference has to clear them before
    // it fills them.
    old.Difference(fresh, added, removed);
    EXPECT_TRUE(added.empty() && removed.empty());
    GISortedSet<Hash128> empty;
    // The empty set has the zero hash, so zero can be read as having no content.
    EXPECT_TRUE(empty.GetContentHash().IsZero());
}

namespace
{
    // Counts how often workers ask whether to stop. The counter is atomic because the workers ask
    // from their own threads, and the answer is always yes, which lets work items with null in
    // their other fields end at once.
    struct CountingStop : Enlighten::IStop
    {
        std::atomic<int32_t> calls{ 0 };
        bool ShouldStop() override
        {
            calls.fetch_add(1);
            return true;
        }
    };
}

TEST(HLRTThreadGroupTests, WorkersPastTheItemCountStayIdle)
{
    HLRTThreadGroup* group = CreateHLRTThreadGroup(4);
    group->Start();
    EXPECT_EQ(group->GetRunningThreadCount(), 4);
    CountingStop stop;
    // One item only: the array ends after it, so a worker past the count must not read further.
    std::vector<Enlighten::ThreadGroupWorkItem> items(1, Enlighten::ThreadGroupWorkItem{ nullptr, &stop, nullptr });
    // The counter is read straight after this call, so Execute may return only when its items are
    // done.
    group->Execute(items.data(), 1);
    EXPECT_EQ(stop.calls.load(), 1);
    std::vector<Enlighten::ThreadGroupWorkItem> all(4, Enlighten::ThreadGroupWorkItem{ nullptr, &stop, nullptr });
    group->Execute(all.data(), 4);
    // One call from the first round and four from the second. Four threads that had all run in the
    // first round would have given 8.
    EXPECT_EQ(stop.calls.load(), 5);
    // The threads end here, before the group itself is given up, so that the count can still be
    // read.
    group->Stop();
    EXPECT_EQ(group->GetRunningThreadCount(), 0);
    group->Release();
}

TEST(GIWorkerCount, FollowsTheCpuUsageSetting)
{
    // The usage is a percentage of the processors: 25% of 8 is 2 workers, while 25% of 2 is half a
    // worker and is raised to 1. Usage is held within 0 to 100, so 150 counts as 100 and -5 still
    // leaves one worker. Without lightmap settings the usage of 100 is ignored and 8 processors
    // give 2, as with 25%.
    const struct
    {
        bool hasSettings;
        float usage;
        int32_t processors;
        int32_t expected;
    } cases[] = {
        { true, 0.0f, 4, 1 }, { true, 25.0f, 2, 1 }, { true, 25.0f, 4, 1 }, { true, 25.0f, 8, 2 }, { true, 100.0f, 4, 4 },
        { true, 150.0f, 4, 4 }, { true, -5.0f, 4, 1 }, { true, 50.0f, 6, 3 }, { false, 100.0f, 8, 2 },
    };
    for (const auto& c : cases)
    {
        FakeGISource source;
        source.settings.m_HasLightmapSettings = c.hasSettings;
        source.settings.m_RuntimeCPUUsage = c.usage;
        EnlightenRuntimeManager manager(source);
        EXPECT_EQ(manager.ComputeWorkerThreadCount(c.processors), c.expected) << c.usage << "% of " << c.processors;
    }
}

namespace
{
    // Two systems sharing one 32 × 32 atlas and a probe set of six probes, on the lighting world's
    // recording device.
    struct GIManagerTest : ::testing::Test
    {
        // Writes the files first and then describes them in the source. System A covers 20 × 10
        // texels at (0, 0) and system B 8 × 8 at (0, 16), so rows 10 to 15 of the atlas belong to
        // neither and have to stay black.
        GIManagerTest()
        {
            if (GetFileSystem() == nullptr)
                CreateFileSystem();
            // The atlas textures register their device IDs.
            CreateTextureIDMap();
            WriteGITestSystem(folder.Path(), kGuidA, kDataA, 20, 10);
            WriteGITestSystem(folder.Path(), kGuidB, kDataB, 8, 8);
            WriteGITestProbeSet(folder.Path(), kProbeSetHash, 6, kGuidA);
            source.settings.m_HasLightmapSettings = true;
            source.systems = { SystemInfo(kGuidA, kDataA, 0, 0), SystemInfo(kGuidB, kDataB, 0, 16) };
            GIAtlasInfo atlas;
            atlas.m_AtlasHash = kAtlasHash;
            atlas.m_AtlasSize = 32;
            // Refers to system A, the first entry of systems; the test with missing visibility
            // relies on this.
            atlas.m_FirstSystemId = 0;
            source.atlases = { atlas };
            source.hasLightProbes = true;
            source.probeSets = { GITestProbeSet{ kProbeSetHash, 0 } };
            source.probeCount = 6;
            // The environment step sends the ambient colour of the render settings every frame it
            // changes: a flat grey, so the fed environment is not taken away.
            ambient = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            ambient->Reset();
            ambient->SetAmbient(kAmbientFlat, ColorRGBAf(0.75f, 0.75f, 0.75f, 1.0f), ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f),
                ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
            SetManagerInContext(kRenderSettingsSlot, ambient);
        }
        ~GIManagerTest() override
        {
            // The managers are locals of the test bodies and are gone by now, so nothing reads the
            // settings any more when they are taken out and destroyed.
            SetManagerInContext(kRenderSettingsSlot, nullptr);
            DestroySingleObject(ambient);
        }

        static GISystemInfo SystemInfo(const Hash128& guid, const Hash128& data, int32_t x, int32_t y)
        {
            GISystemInfo info;
            info.m_InputSystemHash = guid;
            info.m_RadiositySystemHash = data;
            // Both test systems name atlas 0, which is what makes them share its textures.
            info.m_AtlasIndex = 0;
            info.m_AtlasOffsetX = x;
            info.m_AtlasOffsetY = y;
            return info;
        }

        // Hands the kit a grey environment directly, under the guid the manager itself uses, so it
        // takes the place of the manager's own instead of adding another. UpdateGIData must have
        // run, because the update manager is used without a check.
        void FeedFlatEnvironment(EnlightenRuntimeManager& manager)
        {
            const std::vector<float> environment = MakeFlatGIEnvironment(0.75f);
            manager.GetUpdateManager()->UpdateEnvironment(EnlightenRuntimeManager::ToGuid(manager.GetEnvironmentGuid()), 8, environment.data());
        }

        // Frames until the kit is idle, then one more so the last written output is uploaded.
        void StepUntilIdle(EnlightenRuntimeManager& manager)
        {
            // The counter rises once for each frame after which the kit is still busy. Reaching
            // 200 ends the loop, so a kit that never settles fails the test instead of hanging it.
            int32_t frames = 0;
            do
            {
                // Update hands over the frame's work and Flush waits for the kit, so the idle
                // check sees a finished step.
                manager.Update();
                manager.GetUpdateManager()->Flush();
            } while (!manager.GetUpdateManager()->IsIdle() && ++frames < 200);
            EXPECT_LT(frames, 200);
            manager.Update();
            manager.GetUpdateManager()->Flush();
        }

        // Copies a rectangle of the system's output texture row by row, four bytes per texel. The
        // row length of 32 is the atlas size used by these tests: system B at (0, 16) starts at
        // byte 16 × 32 × 4 = 2048. Without a texture or its data the result is empty.
        std::vector<uint8_t> Rectangle(EnlightenRuntimeManager& manager, const Hash128& data, int32_t x, int32_t y, int32_t w, int32_t h)
        {
            std::vector<uint8_t> texels;
            Texture2D* texture = manager.GetSystemOutputTexture(data, 0);
            if (texture == nullptr || texture->GetTexData() == nullptr)
                return texels;
            const uint8_t* pixels = texture->GetTexData()->GetData();
            for (int32_t row = 0; row < h; ++row)
                texels.insert(texels.end(), pixels + (size_t(y + row) * 32 + x) * 4, pixels + (size_t(y + row) * 32 + x + w) * 4);
            return texels;
        }

        LightWorld world;
        TempFolder folder;
        FakeGISource source;
        RenderSettings* ambient = nullptr;
    };

    // Looks at the fourth byte of each texel, the multiplier of the RGBM format, where zero means
    // black whatever the colour bytes hold. An empty list counts as unlit, so a missing texture
    // cannot pass.
    bool AllLit(const std::vector<uint8_t>& texels)
    {
        if (texels.empty())
            return false;
        for (size_t i = 3; i < texels.size(); i += 4)
            if (texels[i] == 0)
                return false;
        return true;
    }
}

TEST_F(GIManagerTest, FlatEnvironmentLightsBothRectanglesTheSameOnEveryWorkerCount)
{
    // Results of the first run, against which the runs with more workers are compared.
    std::vector<uint8_t> reference[2];
    std::vector<float> referenceProbes;
    // Lays out the 12 values of each probe in one list, so that two runs can be compared in a
    // single step.
    auto flatten = [](const std::vector<RealtimeProbeCoefficients>& probes) {
        std::vector<float> out;
        for (const RealtimeProbeCoefficients& probe : probes)
            out.insert(out.end(), probe.values, probe.values + 12);
        return out;
    };
    const struct
    {
        // A percentage of the four processors set below: 25 gives 1 worker, 50 gives 2 and 100
        // gives 4.
        float usage;
        int32_t workers;
    } runs[] = { { 25.0f, 1 }, { 50.0f, 2 }, { 100.0f, 4 } };
    for (const auto& run : runs)
    {
        source.settings.m_RuntimeCPUUsage = run.usage;
        LogCapture log;
        EnlightenRuntimeManager manager(source);
        // Has to come before UpdateGIData, which starts the workers.
        manager.SetProcessorCountForTests(4);
        manager.UpdateGIData(folder.Path());
        ASSERT_NE(manager.GetUpdateManager(), nullptr);
        EXPECT_EQ(manager.GetWorkerThreadCount(), run.workers);
        EXPECT_EQ(manager.GetSystems().size(), 2u);
        EXPECT_EQ(manager.GetProbeSetCount(), 1u);
        FeedFlatEnvironment(manager);
        StepUntilIdle(manager);

        // Both systems write into the one atlas, which holds two users.
        ASSERT_EQ(manager.GetAtlases().size(), 1u);
        // Each system's output counts as one user, and the record cannot release its textures
        // while a user is left.
        EXPECT_EQ(manager.GetAtlases().begin()->second->m_Users.load(), 2);
        Texture2D* atlas = manager.GetSystemOutputTexture(kDataA, 0);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas, manager.GetSystemOutputTexture(kDataB, 0));
        EXPECT_EQ(atlas->GetName(), std::string("Orvix GI SystemTex RGBM"));
        const std::vector<uint8_t> a = Rectangle(manager, kDataA, 0, 0, 20, 10);
        const std::vector<uint8_t> b = Rectangle(manager, kDataB, 0, 16, 8, 8);
        EXPECT_TRUE(AllLit(a)) << run.workers << " workers";
        EXPECT_TRUE(AllLit(b)) << run.workers << " workers";
        // Between the rectangles the atlas stays black.
        EXPECT_FALSE(AllLit(Rectangle(manager, kDataA, 0, 12, 8, 2)));
        EXPECT_GT(manager.GetOutputVersion(), 0);

        // The probe output is attached to the light probes and lit.
        EXPECT_EQ(source.probeOutput, &manager.GetProbeOutput());
        EXPECT_EQ(source.probeOutputCount, 6);
        bool probesLit = false;
        for (const RealtimeProbeCoefficients& probe : manager.GetProbeOutput())
            for (float v : probe.values)
                probesLit = probesLit || v != 0.0f;
        EXPECT_TRUE(probesLit);

        // Publishing hands the atlas to the lightmap settings.
        manager.PublishRealtimeLightmaps();
        // One entry per atlas, not per system; slot 0 holds the ID of the shared texture.
        ASSERT_EQ(source.published.size(), 1u);
        EXPECT_EQ(source.published[0].m_Textures[0], atlas->GetTextureID());
        EXPECT_FALSE(log.Contains("is missing"));

        // The first run sets the reference. The later ones must match it exactly, bytes and floats
        // alike, so dividing the work among workers may not change the order in which light is
        // summed.
        if (reference[0].empty())
        {
            reference[0] = a;
            reference[1] = b;
            referenceProbes = flatten(manager.GetProbeOutput());
        }
        else
        {
            EXPECT_EQ(a, reference[0]) << run.workers << " workers";
            EXPECT_EQ(b, reference[1]) << run.workers << " workers";
            EXPECT_EQ(flatten(manager.GetProbeOutput()), referenceProbes) << run.workers << " workers";
        }
        ExpectOnlyAlbedoDeviceMessages(log);
    }
}

TEST_F(GIManagerTest, UnloadingReleasesEverything)
{
    EnlightenRuntimeManager manager(source);
    manager.UpdateGIData(folder.Path());
    FeedFlatEnvironment(manager);
    StepUntilIdle(manager);
    ASSERT_EQ(manager.GetAtlases().size(), 1u);
    // The raw pointer stays usable after the unload below, because the record itself lives until
    // the next Update.
    AtlasRecord* record = manager.GetAtlases().begin()->second.get();
    Texture2D* atlas = record->m_Textures[0];
    ASSERT_NE(atlas, nullptr);
    // Only the ID may be used once the texture is destroyed.
    const int32_t atlasID = atlas->GetInstanceID();

    // Imitates a scene that has no GI data left, so the next UpdateGIData finds both systems and
    // the probe set unwanted.
    source.systems.clear();
    source.atlases.clear();
    source.probeSets.clear();
    source.probeCount = 0;
    // Capture starts after the loading, so the albedo messages of the first frames do not count
    // against the empty log at the end.
    LogCapture log;
    manager.UpdateGIData("");
    // The systems have given up their outputs at this point, but the atlas and its textures are
    // still there.
    EXPECT_EQ(record->m_Users.load(), 0);
    EXPECT_TRUE(manager.GetSystems().empty());
    EXPECT_EQ(manager.GetProbeSetCount(), 0u);
    EXPECT_EQ(manager.GetDataStore().GetSystemEntryCount(), 0u);
    EXPECT_EQ(manager.GetDataStore().GetProbeSetEntryCount(), 0u);
    // Unloading also takes back what had been published to the lightmap settings.
    EXPECT_TRUE(source.published.empty());
    // The textures go in the first frame after both systems were destroyed.
    manager.Update();
    EXPECT_TRUE(manager.GetAtlases().empty());
    EXPECT_EQ(Object::IDToPointer(atlasID), nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(GIManagerTest, CpuUsageChangeRecreatesTheUpdateManagerInTheNextFrame)
{
    EnlightenRuntimeManager manager(source);
    manager.SetProcessorCountForTests(4);
    manager.UpdateGIData(folder.Path());
    HLRTManager* first = manager.GetUpdateManager();
    EXPECT_EQ(manager.GetWorkerThreadCount(), 1);
    manager.Update();
    // A frame without a settings change must keep the update manager, since a new one would start
    // again without any light.
    EXPECT_EQ(manager.GetUpdateManager(), first);
    source.settings.m_RuntimeCPUUsage = 100.0f;
    manager.Update();
    // The source's starting usage gave one worker; 100% of four processors gives four, and the
    // threads are replaced within this one Update.
    EXPECT_EQ(manager.GetWorkerThreadCount(), 4);
    // UpdateGIData is not called again, so the systems and the probe set are handed to the new kit
    // from data already loaded.
    EXPECT_EQ(manager.GetSystems().size(), 2u);
    EXPECT_EQ(manager.GetProbeSetCount(), 1u);
    // The grey environment went to the previous update manager, so the new one is fed as well.
    FeedFlatEnvironment(manager);
    StepUntilIdle(manager);
    EXPECT_TRUE(AllLit(Rectangle(manager, kDataA, 0, 0, 20, 10)));
}

TEST_F(GIManagerTest, ShutdownDestroysSystemsBeforeTheAtlases)
{
    EnlightenRuntimeManager manager(source);
    manager.UpdateGIData(folder.Path());
    FeedFlatEnvironment(manager);
    StepUntilIdle(manager);
    const int32_t atlasID = manager.GetSystemOutputTexture(kDataA, 0)->GetInstanceID();
    LogCapture log;
    manager.Shutdown();
    // An atlas logs this message when it is released while a system still uses it, so its absence
    // shows that the systems went first.
    EXPECT_FALSE(log.Contains("Attempting to release atlas texture that is in use"));
    EXPECT_EQ(Object::IDToPointer(atlasID), nullptr);
    // The light probes must let go of the output vector, which belongs to the manager.
    EXPECT_EQ(source.probeOutput, nullptr);
    EXPECT_EQ(manager.GetUpdateManager(), nullptr);
}

TEST_F(GIManagerTest, ProbeCountChangeMovesProbeSetsToTheNewOutput)
{
    EnlightenRuntimeManager manager(source);
    manager.UpdateGIData(folder.Path());
    FeedFlatEnvironment(manager);
    StepUntilIdle(manager);
    source.probeCount = 40;
    // The set has six probes, so offset 30 places it at probes 30 to 35 of 40.
    source.probeSets = { GITestProbeSet{ kProbeSetHash, 30 } };
    manager.UpdateGIData(folder.Path());
    ASSERT_EQ(manager.GetProbeOutput().size(), 40u);
    EXPECT_EQ(source.probeOutput, &manager.GetProbeOutput());
    // The data change sends the environment again; the kit may report idle once before that change
    // has reached the new probe set.
    StepUntilIdle(manager);
    StepUntilIdle(manager);
    const std::vector<RealtimeProbeCoefficients>& output = manager.GetProbeOutput();
    bool before = false, inside = false;
    // i runs over single floats: i / 12 is the probe and i % 12 the value within it, so this
    // covers probes 0 to 29.
    for (size_t i = 0; i < 30 * 12; ++i)
        before = before || output[i / 12].values[i % 12] != 0.0f;
    for (size_t i = 30 * 12; i < 36 * 12; ++i)
        inside = inside || output[i / 12].values[i % 12] != 0.0f;
    // The first load had written probes 0 to 5, so zeros here also show that old values are not
    // carried over into the resized output.
    EXPECT_FALSE(before);
    EXPECT_TRUE(inside);
}

TEST_F(GIManagerTest, ProbeSetLargerThanItsPlaceIsRefused)
{
    // Offset 3 plus six probes ends at 9, past the output's six. The set is refused as a whole
    // instead of being cut to the three that fit.
    source.probeSets = { GITestProbeSet{ kProbeSetHash, 3 } };
    LogCapture log;
    EnlightenRuntimeManager manager(source);
    manager.UpdateGIData(folder.Path());
    EXPECT_EQ(manager.GetProbeSetCount(), 0u);
    EXPECT_TRUE(log.Contains("Error adding probe set: Failed to allocate probe set."));
}

TEST_F(GIManagerTest, RectangleOutsideItsAtlasIsRefused)
{
    // Column 30 plus a width of 8 ends at 38, past the 32 columns of the atlas.
    source.systems[1].m_AtlasOffsetX = 30;
    LogCapture log;
    EnlightenRuntimeManager manager(source);
    manager.UpdateGIData(folder.Path());
    EXPECT_TRUE(log.Contains("does not fit its atlas"));
    EXPECT_TRUE(log.Contains("Error adding system: Failed to add system to manager."));
    // The refusal concerns the one system; the other is still added and lit.
    EXPECT_EQ(manager.GetSystems().size(), 1u);
    ASSERT_EQ(manager.GetAtlases().size(), 1u);
    // The refused system has left no use behind, which would keep the atlas from ever being
    // released.
    EXPECT_EQ(manager.GetAtlases().begin()->second->m_Users.load(), 1);
    FeedFlatEnvironment(manager);
    StepUntilIdle(manager);
    EXPECT_TRUE(AllLit(Rectangle(manager, kDataA, 0, 0, 20, 10)));
    // System B would have covered columns 30 to 37; this corner, which contains the part inside
    // the atlas, must not come out fully lit.
    EXPECT_FALSE(AllLit(Rectangle(manager, kDataA, 24, 16, 8, 8)));
}

TEST_F(GIManagerTest, MissingVisibilityIsReportedOnceAndNotRetried)
{
    TempFolder other;
    WriteGITestSystem(other.Path(), kGuidA, kDataA, 20, 10, { "vis" });
    WriteGITestSystem(other.Path(), kGuidB, kDataB, 8, 8);
    // This folder has no probe set file, so light probes are switched off to keep that separate
    // failure out of the test.
    source.hasLightProbes = false;
    EnlightenRuntimeManager manager(source);
    {
        LogCapture log;
        manager.UpdateGIData(other.Path());
        EXPECT_TRUE(log.Contains("Failed opening GI file: '" + BuildGIFileName(kDataA, "vis") + "'."));
        EXPECT_TRUE(log.Contains("Failed loading system data for hash: 0x" + Hash128ToString(kDataA)));
        // System B does not depend on A's files and loads by itself.
        EXPECT_EQ(manager.GetSystems().size(), 1u);
        // The atlas's first system never reached the kit: its slots publish black, with the warning.
        EXPECT_TRUE(log.Contains("GI output for inputsystem: " + Hash128ToString(kGuidA) + " (" + Hash128ToString(kDataA) + ") is missing."));
        ASSERT_EQ(source.published.size(), 1u);
        // Slots 0 and 2 normally hold different textures; equal IDs mean that both were given the
        // same black one.
        EXPECT_EQ(source.published[0].m_Textures[0], source.published[0].m_Textures[2]);
    }
    LogCapture again;
    // The same hash is wanted again, but the failed load is remembered, so the disk is not
    // searched and nothing is logged twice.
    manager.UpdateGIData(other.Path());
    EXPECT_FALSE(again.Contains("Failed opening GI file"));
    EXPECT_FALSE(again.Contains("Failed loading system data"));
}

TEST_F(GIManagerTest, SceneWithoutGIDataCreatesTheKitAndPublishesNothing)
{
    source.systems.clear();
    source.atlases.clear();
    source.hasLightProbes = false;
    LogCapture log;
    EnlightenRuntimeManager manager(source);
    manager.UpdateGIData(folder.Path());
    // The environment and lights are sent through the update manager, so it has to exist even when
    // there is no system to light.
    EXPECT_NE(manager.GetUpdateManager(), nullptr);
    EXPECT_TRUE(source.published.empty());
    // Not even the albedo message is allowed here, because no system asks for an albedo render.
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(GIManagerTest, AtlasRecordInUseKeepsItsTextures)
{
    EnlightenRuntimeManager manager(source);
    manager.UpdateGIData(folder.Path());
    AtlasRecord& record = *manager.GetAtlases().begin()->second;
    LogCapture log;
    // Both systems still use the record, so the release has to return false and change nothing;
    // otherwise their outputs would point at destroyed textures.
    EXPECT_FALSE(EnlightenRuntimeManager::ReleaseAtlasRecord(record));
    EXPECT_TRUE(log.Contains("Attempting to release atlas texture that is in use. Cannot release texture."));
    EXPECT_NE(static_cast<Texture2D*>(record.m_Textures[0]), nullptr);
}

TEST_F(GIManagerTest, DirectionalityOutputCopiesTheNormalTexture)
{
    EnlightenRuntimeManager manager(source);
    manager.UpdateGIData(folder.Path());
    // Lets the kit finish its work before an output is added to one of its systems.
    manager.GetUpdateManager()->Flush();
    AtlasedSystem* system = manager.GetSystems().at(kGuidB);
    // A further output of the same system is one more user of the record, so the count goes from 2
    // to 3.
    ASSERT_NE(system->AllocateOutput(1), nullptr);
    AtlasRecord& record = *system->GetAtlasRecord();
    EXPECT_EQ(record.m_Users.load(), 3);
    Texture2D* directionality = record.m_Textures[2];
    ASSERT_NE(directionality, nullptr);
    EXPECT_EQ(directionality->GetName(), std::string("Orvix GI SystemTex Directionality"));
    const uint8_t* pixels = directionality->GetTexData()->GetData();
    uint32_t first = 0, last = 0;
    // System B begins at row 16, so its first texel is at byte 2048. Its last one, row 23 and
    // column 7, is at (23 × 32 + 7) × 4 = 2972.
    std::memcpy(&first, pixels + (16 * 32 + 0) * 4, 4);
    std::memcpy(&last, pixels + (23 * 32 + 7) * 4, 4);
    EXPECT_EQ(first, 0x7F7FFF00u);
    // The 8 × 8 normal texture numbers its texels from 0, so the last one adds 63. Finding it
    // there shows that the copy steps by the atlas's row length and not by the system's.
    EXPECT_EQ(last, 0x7F7FFF00u + 63);
    EXPECT_NE(static_cast<Texture2D*>(record.m_Textures[1]), nullptr);
    for (int32_t index : { 0, 2, 3, 4 })
        EXPECT_EQ(AtlasedSystem::TextureSlotOfOutput(index), 0);
}

namespace
{
    // Builds a rectangle from a corner and two edges; the order of the edges decides which side it
    // faces.
    LightmapBakeMesh RuntimeGeneratorQuad(const Vector3f& corner, const Vector3f& u, const Vector3f& v)
    {
        LightmapBakeMesh mesh;
        // For the floor, (0, 0, 2) × (2, 0, 0) points along +y. For the wall, (0, 2, 0) × (2, 0,
        // 0) points along -z, so both face the space between them.
        const Vector3f normal = Normalize(Cross(v, u));
        mesh.positions = { corner, corner + u, corner + u + v, corner + v };
        mesh.normals = { normal, normal, normal, normal };
        mesh.uv2 = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1) };
        // Both triangles wind so that their own normals agree with the one above; another order
        // would turn the surface away from the light.
        mesh.indices = { 0, 3, 2, 0, 2, 1 };
        mesh.localToWorld.SetIdentity();
        return mesh;
    }
}

TEST_F(GIManagerTest, GeneratedFloorAndWallLightOneSharedAtlas)
{
    // The writer's precompute of a floor and a wall in two systems of one 32 × 32 atlas.
    GIGeneratorInput input;
    input.sceneName = "runtime";
    input.atlasSize = 32;
    input.systems.resize(2);
    const LightmapBakeMesh meshes[2] = { RuntimeGeneratorQuad(Vector3f(-1, 0, -1), Vector3f(2, 0, 0), Vector3f(0, 0, 2)),
        RuntimeGeneratorQuad(Vector3f(-1, 0, 1), Vector3f(2, 0, 0), Vector3f(0, 2, 0)) };
    for (int s = 0; s < 2; ++s)
    {
        GIGeneratorSystem& system = input.systems[size_t(s)];
        system.name = s == 0 ? "floor" : "wall";
        system.width = system.height = 16;
        // The systems lie side by side, the floor in columns 0 to 15 and the wall in 16 to 31.
        system.atlasOffsetX = s * 16;
        GIGeneratorRenderer renderer;
        renderer.mesh = meshes[s];
        system.renderers.push_back(renderer);
        // Scale 1 and offset 0 let the renderer fill its system's whole rectangle, which is why
        // each texel can be expected to be lit.
        system.rendererST.push_back(Vector4f(1, 1, 0, 0));
    }
    GIGeneratorOutput output;
    ASSERT_TRUE(GenerateGIData(input, output));
    TempFolder generated;
    ASSERT_TRUE(WriteGIFiles(output, generated.Path()));
    EnlightenSceneMapping mapping;
    // The mapping needs the generator's output as well as its input, because the hashes exist only
    // after the data was generated.
    FillGISceneMapping(input, output, mapping);

    // The fixture's systems name files that are not in the generated folder, so the list is
    // rebuilt from the mapping.
    source.systems.clear();
    for (const EnlightenSystemInformation& system : mapping.GetSystems())
        source.systems.push_back(SystemInfo(system.inputSystemHash, system.radiositySystemHash, system.atlasOffsetX, system.atlasOffsetY));
    source.atlases[0].m_AtlasHash = mapping.GetSystemAtlases()[0].atlasHash;
    source.hasLightProbes = false;
    LogCapture log;
    EnlightenRuntimeManager manager(source);
    manager.UpdateGIData(generated.Path());
    ASSERT_EQ(manager.GetSystems().size(), 2u);
    FeedFlatEnvironment(manager);
    StepUntilIdle(manager);
    ASSERT_EQ(manager.GetAtlases().size(), 1u);
    Texture2D* atlas = manager.GetSystemOutputTexture(output.radiositySystemHashes[0], 0);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas, manager.GetSystemOutputTexture(output.radiositySystemHashes[1], 0));
    EXPECT_TRUE(AllLit(Rectangle(manager, output.radiositySystemHashes[0], 0, 0, 16, 16)));
    EXPECT_TRUE(AllLit(Rectangle(manager, output.radiositySystemHashes[1], 16, 0, 16, 16)));
    manager.PublishRealtimeLightmaps();
    ASSERT_EQ(source.published.size(), 1u);
    EXPECT_EQ(source.published[0].m_Textures[0], atlas->GetTextureID());
    ExpectOnlyAlbedoDeviceMessages(log);
}

TEST_F(GIManagerTest, ChangedGISettingsReachTheKitInTheNextFrame)
{
    EnlightenRuntimeManager manager(source);
    manager.UpdateGIData(folder.Path());
    FeedFlatEnvironment(manager);
    StepUntilIdle(manager);
    const std::vector<uint8_t> before = Rectangle(manager, kDataA, 0, 0, 20, 10);
    // A frame without any change has to leave the kit idle. Otherwise the busy state checked below
    // could not be put down to the new setting.
    manager.Update();
    manager.GetUpdateManager()->Flush();
    EXPECT_TRUE(manager.GetUpdateManager()->IsIdle());
    // The environment is indirect light: doubling the indirect scale brightens every texel.
    source.settings.m_IndirectOutputScale = 2.0f;
    manager.Update();
    manager.GetUpdateManager()->Flush();
    // Work is still left after one frame, which shows that the changed scale was passed on at once
    // and set the solver going.
    EXPECT_FALSE(manager.GetUpdateManager()->IsIdle());
    StepUntilIdle(manager);
    const std::vector<uint8_t> after = Rectangle(manager, kDataA, 0, 0, 20, 10);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    // Compares the multipliers alone. The colour bytes of an RGBM texel are relative to its
    // multiplier and may fall even though the light grows.
    for (size_t i = 3; i < after.size(); i += 4)
        ASSERT_GE(after[i], before[i]) << "texel " << i / 4;
}

TEST_F(GIManagerTest, AlbedoRequestsQueueTheRenderersSystemOnce)
{
    // Renderer 41 belongs to system B; renderer 40 is not entered and so belongs to none.
    source.rendererSystems[41] = kGuidB;
    EnlightenRuntimeManager manager(source);
    manager.UpdateGIData(folder.Path());
    // Adding the systems queued both for their first albedo render.
    EXPECT_EQ(manager.GetPendingAlbedoRenders().size(), 2u);
    // Emptied so that the counts below come from the requests alone.
    manager.GetPendingAlbedoRenders().clear();
    EXPECT_FALSE(manager.UpdateRendererAlbedo(40));
    EXPECT_TRUE(manager.UpdateRendererAlbedo(41));
    // A repeated request still returns true, because the renderer has a system, but the system is
    // not queued a second time.
    EXPECT_TRUE(manager.UpdateRendererAlbedo(41));
    ASSERT_EQ(manager.GetPendingAlbedoRenders().size(), 1u);
    EXPECT_EQ(manager.GetPendingAlbedoRenders()[0], kGuidB);
    manager.UpdateAllAlbedo();
    // System B is already waiting, so asking for all adds just A and the total is 2, not 3.
    EXPECT_EQ(manager.GetPendingAlbedoRenders().size(), 2u);
}

TEST_F(GIManagerTest, ActiveLightmapSettingsReceiveTheAtlasAndTheProbeOutput)
{
    // The writer's data for a floor and a wall, with the mapping and a probe set in real lightmap
    // settings and light probes, read through the engine's own scene source.
    GIGeneratorInput input;
    input.sceneName = "settings";
    input.atlasSize = 32;
    input.systems.resize(2);
    const LightmapBakeMesh meshes[2] = { RuntimeGeneratorQuad(Vector3f(-1, 0, -1), Vector3f(2, 0, 0), Vector3f(0, 0, 2)),
        RuntimeGeneratorQuad(Vector3f(-1, 0, 1), Vector3f(2, 0, 0), Vector3f(0, 2, 0)) };
    for (int s = 0; s < 2; ++s)
    {
        GIGeneratorSystem& system = input.systems[size_t(s)];
        system.name = s == 0 ? "floor" : "wall";
        // Offsets 0 and 16 place the two systems side by side in the atlas.
        system.atlasOffsetX = s * 16;
        GIGeneratorRenderer renderer;
        renderer.mesh = meshes[s];
        system.renderers.push_back(renderer);
        system.rendererST.push_back(Vector4f(1, 1, 0, 0));
    }
    // These four positions become the generated probe set, whose size of 4 is entered again in the
    // light probe data below.
    input.probePositions = { Vector3f(0, 0.5f, 0), Vector3f(0.5f, 1, 0), Vector3f(-0.5f, 1, 0.5f), Vector3f(0, 1.5f, -0.5f) };
    GIGeneratorOutput output;
    ASSERT_TRUE(GenerateGIData(input, output));
    TempFolder generated;
    ASSERT_TRUE(WriteGIFiles(output, generated.Path()));

    LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
    LightProbes* probes = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreateNormal));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(probes, nullptr);
    settings->Reset();
    FillGISceneMapping(input, output, settings->GetEnlightenSceneMapping());
    LightProbeData data;
    std::vector<SphericalHarmonicsL2> coefficients;
    // A lattice of 2 × 2 × 2 gives eight probes, room enough for the realtime set at offset 2.
    ASSERT_TRUE(BakeLightProbeLattice(Vector3f(-1, 0.25f, -1), Vector3f(1, 1.5f, 1), 2, 2, 2, BakeScene(), data, coefficients));
    ProbeSetIndex probeSet;
    probeSet.m_Hash = output.probeSetHash;
    // Offset 2 and size 4 mean probes 2 to 5, the range checked at the end for light.
    probeSet.m_Offset = 2;
    probeSet.m_Size = 4;
    data.m_ProbeSets = { probeSet };
    probes->SetData(data, coefficients);
    settings->SetLightProbes(probes);
    // The slot may hold settings from elsewhere in the test program; they are put back afterwards.
    Object* saved = GetManagerFromContext(kLightmapSettingsSlot);
    // Has to be done before the manager loads, because the engine's scene source reads the
    // settings that are active in this slot.
    SetManagerInContext(kLightmapSettingsSlot, settings);
    {
        LogCapture log;
        EnlightenRuntimeManager manager(GetLightmapSettingsGISource());
        manager.UpdateGIData(generated.Path());
        ASSERT_EQ(manager.GetSystems().size(), 2u);
        ASSERT_EQ(manager.GetProbeSetCount(), 1u);
        // The real light probes hold the address of the manager's vector, so they depend on the
        // manager until Shutdown detaches them.
        EXPECT_EQ(probes->GetRealtimeProbeOutput(), &manager.GetProbeOutput());
        FeedFlatEnvironment(manager);
        StepUntilIdle(manager);
        Texture2D* atlas = manager.GetSystemOutputTexture(output.radiositySystemHashes[0], 0);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas, manager.GetSystemOutputTexture(output.radiositySystemHashes[1], 0));
        manager.PublishRealtimeLightmaps();
        ASSERT_EQ(settings->GetRealtimeLightmapTextureIDs().size(), 1u);
        EXPECT_EQ(settings->GetRealtimeLightmapTextureIDs()[0].lightmap, atlas->GetTextureID());
        bool lit = false;
        for (size_t p = 2; p < 6; ++p)
            for (float v : manager.GetProbeOutput()[p].values)
                lit = lit || v != 0.0f;
        EXPECT_TRUE(lit);
        // Called by hand, while the probes still exist, so that the detaching can be checked
        // before the manager goes out of scope.
        manager.Shutdown();
        EXPECT_EQ(probes->GetRealtimeProbeOutput(), nullptr);
        ExpectOnlyAlbedoDeviceMessages(log);
    }
    // The slot gets its earlier value before the settings are destroyed, and the manager that read
    // them has already gone with its scope.
    SetManagerInContext(kLightmapSettingsSlot, saved);
    DestroySingleObject(settings);
    DestroySingleObject(probes);
}

TEST(GILightMethodSelector, FalloffFollowsTheAttenuationTexture)
{
    FakeGISource source;
    // No GI data is loaded here: the table is available as soon as the manager exists.
    EnlightenRuntimeManager manager(source);
    const Enlighten::DefaultLightMethodSelector& selector = manager.GetLightMethodSelector();
    EXPECT_EQ(&selector, &manager.GetLightMethodSelector());
    EXPECT_EQ(selector.words[0], 0u);
    EXPECT_EQ(selector.words[1], 0u);
    EXPECT_NEAR(selector.falloff[0], 0.0793f, 1e-4f);
    EXPECT_NEAR(selector.falloff[12], 0.8869f, 1e-4f);
    // Each of the 13 entries has to be larger than the one before, so the curve rises from about
    // 0.079 to 0.887 without a flat step.
    for (int i = 1; i < 13; ++i)
        EXPECT_GT(selector.falloff[i], selector.falloff[i - 1]) << i;
}
