// Lightmap settings: the stored form and its upgrades, the append limit, the additive merge of
// scenes A (2 lightmaps, one atlas) and B (3 lightmaps) with the loaded renderers' index shifts, the
// unload shifts, and the realtime-GI scene mapping's re-basing, queries and validation.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Lighting/IEnlighten.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureDecodeValues.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The first layout: no lightmaps mode and a GI settings block of version 1.
    struct OldGISettings
    {
        float m_BounceScale = 2.0f;
        bool m_DynamicEnv = false;
        static const char* GetTypeString() { return "GISettings"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(m_BounceScale, "m_BounceScale");
            transfer.Transfer(m_DynamicEnv, "m_DynamicEnv");
            transfer.Align();
        }
    };

    struct LightmapSettingsV1
    {
        std::vector<LightmapData> m_Lightmaps;
        int32_t m_LightmapsMode = 2;
        OldGISettings m_GISettings;
        static const char* GetTypeString() { return "LightmapSettings"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(m_Lightmaps, "m_Lightmaps");
            transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
            transfer.Transfer(m_GISettings, "m_GISettings");
        }
    };

    void Flatten(TypeTreeIterator node, std::string& out)
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            out += std::string(child.Type()) + " " + child.Name() + ";";
            Flatten(child, out);
        }
    }

    Hash128 HashOf(uint64_t value)
    {
        Hash128 hash;
        hash.m_First = value;
        return hash;
    }

    // A mapping of `systems` systems with two renderers each (instance IDs from idBase), one
    // atlas per two systems.
    EnlightenSceneMapping MakeMapping(int32_t systems, int32_t idBase)
    {
        EnlightenSceneMapping mapping;
        for (int32_t s = 0; s < systems; ++s)
        {
            EnlightenSystemInformation system;
            system.rendererIndex = uint32_t(2 * s);
            system.rendererSize = 2;
            system.atlasIndex = s / 2;
            system.inputSystemHash = HashOf(uint64_t(idBase + s));
            mapping.EditSystems().push_back(system);
            for (int32_t k = 0; k < 2; ++k)
            {
                EnlightenRendererInformation renderer;
                renderer.renderer = PPtr<Object>(idBase + 2 * s + k);
                renderer.systemId = s;
                mapping.EditRenderers().push_back(renderer);
            }
            if (s % 2 == 0)
            {
                EnlightenSystemAtlasInformation atlas;
                atlas.firstSystemId = s;
                mapping.EditSystemAtlases().push_back(atlas);
            }
        }
        mapping.RebuildRendererLookup();
        return mapping;
    }

    class LightmapSettingsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureLightingTestEnvironment();
            active = Make();
            saved = GetManagerFromContext(kLightmapSettingsSlot);
            SetManagerInContext(kLightmapSettingsSlot, active);
        }
        void TearDown() override
        {
            SetManagerInContext(kLightmapSettingsSlot, saved);
            for (BaseRenderer* renderer : inScene)
                GetRendererScene().RemoveRenderer(handles[renderer]);
            GetRendererScene().ProcessDeferredRemovals();
            for (size_t i = objects.size(); i-- > 0;)
                DestroyGameObjectForTests(objects[i]);
            DestroySingleObject(active);
        }

        static LightmapSettings* Make()
        {
            LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            settings->Reset();
            return settings;
        }

        // A mesh renderer of a loaded scene with the two indices, in the culling scene.
        MeshRenderer& MakeRenderer(uint16_t staticIndex, uint16_t realtimeIndex)
        {
            GameObject& gameObject = MakeGameObject("renderer");
            objects.push_back(&gameObject);
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::kClassID, nullptr, nullptr));
            renderer.m_LightmapIndex = staticIndex;
            renderer.m_LightmapIndexDynamic = realtimeIndex;
            BaseRenderer* base = &renderer;
            if (std::find(inScene.begin(), inScene.end(), base) == inScene.end())
            {
                inScene.push_back(base);
                handles[base] = GetRendererScene().AddRenderer(base, 0, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
            }
            return renderer;
        }

        LightmapSettings* active = nullptr;
        Object* saved = nullptr;
        std::vector<GameObject*> objects;
        std::vector<BaseRenderer*> inScene;
        std::map<BaseRenderer*, RendererHandle> handles;
    };
}

TEST_F(LightmapSettingsTest, StoredFormKeepsItsFieldsThroughEveryReadKind)
{
    active->SetLightmapsMode(2);
    active->EditGISettings().m_IndirectOutputScale = 0.5f;
    active->EditGISettings().m_EnvironmentLightingMode = 1;
    active->EditGISettings().m_EnableRealtimeLightmaps = false;
    active->GetEnlightenSceneMapping() = MakeMapping(3, 100);
    TypeTree tree;
    DescribeObject(*active, tree);
    std::string fields;
    Flatten(tree.Root(), fields);
    for (const char* expected : { "EnlightenSceneMapping m_EnlightenSceneMapping;vector m_Renderers;Array Array;int size;EnlightenRendererInformation data;",
             "unsigned int rendererIndex;unsigned int rendererSize;int atlasIndex;", "Hash128 atlasHash;UInt8 bytes[0];",
             "PPtr<LightProbes> m_LightProbes;int m_FileID;SInt64 m_PathID;", "LightmapData data;PPtr<Texture2D> m_Lightmap;",
             "int m_LightmapsMode;GISettings m_GISettings;float m_BounceScale;", "bool m_EnableRealtimeLightmaps;int m_RuntimeCPUUsage;" })
        EXPECT_NE(fields.find(expected), std::string::npos) << expected << "\n" << fields;

    const std::vector<uint8_t> bytes = WriteObjectBytes(*active);
    const std::vector<uint8_t> big = SwapStreamByTypeTree(tree, bytes);
    for (int kind = 0; kind < 3; ++kind)
    {
        LightmapSettings* read = Make();
        if (kind == 0)
            ReadObjectBytes<BinaryReadTransfer>(*read, bytes);
        else if (kind == 1)
            ConvertObjectBytes(*read, tree, bytes);
        else
            ReadObjectBytes<SwappedBinaryReadTransfer>(*read, big);
        EXPECT_EQ(read->GetLightmapsMode(), 2) << kind;
        EXPECT_EQ(read->GetGISettings().m_IndirectOutputScale, 0.5f) << kind;
        EXPECT_EQ(read->GetGISettings().m_EnvironmentLightingMode, 1u) << kind;
        EXPECT_FALSE(read->GetGISettings().m_EnableRealtimeLightmaps) << kind;
        EXPECT_EQ(read->GetEnlightenSceneMapping().GetSystems().size(), 3u) << kind;
        ASSERT_NE(read->GetEnlightenSceneMapping().FindRendererInformation(103), nullptr) << kind;
        EXPECT_EQ(read->GetEnlightenSceneMapping().FindRendererInformation(103)->systemId, 1) << kind;
        DestroySingleObject(read);
    }
}

TEST_F(LightmapSettingsTest, AVersionOneFileGetsModeOneBakedOnlyAndTheOldEnvironmentSwitch)
{
    LightmapSettingsV1 old;
    TypeTree tree;
    DescribeObject(old, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(old);
    ConvertObjectBytes(*active, tree, bytes);
    EXPECT_EQ(active->GetLightmapsMode(), 1);
    EXPECT_TRUE(active->GetGISettings().m_EnableBakedLightmaps);
    EXPECT_FALSE(active->GetGISettings().m_EnableRealtimeLightmaps);
    EXPECT_EQ(active->GetGISettings().m_EnvironmentLightingMode, 1u);
    EXPECT_EQ(active->GetGISettings().m_BounceScale, 2.0f);
}

TEST_F(LightmapSettingsTest, AppendsStopBelowTheReservedIndicesAsAWhole)
{
    struct Case
    {
        int32_t present, appended;
        bool accepted;
    };
    const Case cases[] = { { 65530, 3, true }, { 65533, 1, false }, { 65530, 4, false }, { 0, 0, true } };
    for (const Case& c : cases)
    {
        active->SetLightmaps(std::vector<LightmapData>(size_t(c.present)));
        LogCapture log;
        active->AppendLightmaps(7, std::vector<LightmapData>(size_t(c.appended)));
        const size_t want = size_t(c.present + (c.accepted ? c.appended : 0));
        EXPECT_EQ(active->GetLightmaps().size(), want) << c.present << "+" << c.appended;
        EXPECT_EQ(active->GetLightmapTextureIDs().size(), want);
        EXPECT_EQ(log.Contains(Format("Can't append %d lightmaps, since that would exceed the 65533 lightmaps limit. ", c.appended)), !c.accepted);
        EXPECT_EQ(active->GetLightmapOwnerRanges().size(), c.accepted && c.appended > 0 ? 1u : 0u);
    }
    // Appending nothing recorded no range, so removing that scene reports nothing moved.
    EXPECT_EQ(active->RemoveLightmaps(7), std::make_pair(-1, 0));
}

TEST_F(LightmapSettingsTest, ScenesMergeAdditivelyAndUnloadWithTheirIndexShifts)
{
    // Scene A (handle 1) is the active one: 2 lightmaps and a realtime system in one atlas.
    active->SetLightmaps(std::vector<LightmapData>(2));
    active->GetEnlightenSceneMapping() = MakeMapping(1, 500);
    active->ClaimSceneData(1);
    MeshRenderer& a0 = MakeRenderer(1, 0);

    // Scene B (handle 2): 3 lightmaps, its own probes, renderers with indices of its own.
    LightmapSettings* loaded = Make();
    loaded->SetLightmaps(std::vector<LightmapData>(3));
    loaded->SetLightmapsMode(2);
    loaded->GetEnlightenSceneMapping() = MakeMapping(2, 600);
    LightProbes* probes = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreateNormal));
    loaded->SetLightProbes(probes);
    MeshRenderer& b0 = MakeRenderer(0, 0);
    MeshRenderer& b2 = MakeRenderer(2, 0xFFFE);
    MeshRenderer& none = MakeRenderer(0xFFFF, 0xFFFF);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    for (MeshRenderer* renderer : { &b0, &b2, &none })
        queue.Add(*renderer);
    const int32_t loadedID = loaded->GetInstanceID();
    {
        LogCapture log;
        active->OnSceneLoaded(2, queue, 1);
        EXPECT_TRUE(log.Contains("The loaded level has a different lightmaps mode than the current one. Current: 1. Loaded: 2. Will use: 1."));
    }
    EXPECT_EQ(Object::IDToPointer(loadedID), nullptr);
    EXPECT_EQ(active->GetLightmaps().size(), 5u);
    EXPECT_EQ(active->GetLightmapsMode(), 1);
    EXPECT_EQ(active->GetLightProbes(), probes);
    EXPECT_EQ(b0.m_LightmapIndex, 2);
    EXPECT_EQ(b2.m_LightmapIndex, 4);
    EXPECT_EQ(b0.m_LightmapIndexDynamic, 1);
    EXPECT_EQ(b2.m_LightmapIndexDynamic, 0xFFFE);
    EXPECT_EQ(none.m_LightmapIndex, 0xFFFF);
    EXPECT_EQ(none.m_LightmapIndexDynamic, 0xFFFF);
    EXPECT_EQ(a0.m_LightmapIndex, 1);
    const EnlightenSceneMapping& mapping = active->GetEnlightenSceneMapping();
    ASSERT_EQ(mapping.GetSystems().size(), 3u);
    EXPECT_EQ(mapping.GetSystems()[2].rendererIndex, 4u);
    EXPECT_EQ(mapping.GetSystems()[2].atlasIndex, 1);
    EXPECT_EQ(mapping.FindRendererInformation(603)->systemId, 2);

    // Unloading A moves B's blocks to the front.
    active->OnSceneUnloaded(1);
    EXPECT_EQ(active->GetLightmaps().size(), 3u);
    EXPECT_EQ(b0.m_LightmapIndex, 0);
    EXPECT_EQ(b2.m_LightmapIndex, 2);
    EXPECT_EQ(b0.m_LightmapIndexDynamic, 0);
    EXPECT_EQ(b2.m_LightmapIndexDynamic, 0xFFFE);
    EXPECT_EQ(none.m_LightmapIndex, 0xFFFF);
    EXPECT_EQ(mapping.FindRendererInformation(500), nullptr);
    ASSERT_NE(mapping.FindRendererInformation(603), nullptr);
    EXPECT_EQ(mapping.FindRendererInformation(603)->systemId, 1);
    // B's block is now the last: unloading it moves nobody.
    active->OnSceneUnloaded(2);
    EXPECT_EQ(active->GetLightmaps().size(), 0u);
    EXPECT_EQ(b0.m_LightmapIndex, 0);
    DestroySingleObject(probes);
}

namespace
{
    // The GI module as the lightmap settings reach it through its slot: each call with what the
    // settings held at that moment.
    class RecordingGI : public IEnlighten
    {
    public:
        explicit RecordingGI(LightmapSettings& settings) : m_Settings(settings) {}
        bool UpdateRendererEmission(BaseRenderer&, const ColorRGBAf&) override { return false; }
        bool UpdateRendererAlbedo(int32_t) override { return false; }
        void LoadSceneGI(int32_t sceneHandle) override
        {
            calls.push_back(Format("load %d with %d lightmaps", sceneHandle, int(m_Settings.GetLightmaps().size())));
        }
        void UpdateGIData(const std::string& folder) override
        {
            calls.push_back(Format("update '%s' with %d systems, %d lightmaps", folder.c_str(),
                int(m_Settings.GetEnlightenSceneMapping().GetSystems().size()), int(m_Settings.GetLightmaps().size())));
        }
        void UpdateAllAlbedo() override {}

        std::vector<std::string> calls;

    private:
        LightmapSettings& m_Settings;
    };
}

TEST_F(LightmapSettingsTest, SceneLoadsAndUnloadsReachTheGIModuleAfterTheSettingsTookTheirShare)
{
    RecordingGI gi(*active);
    IEnlighten* savedGI = GetIEnlighten();
    SetIEnlighten(&gi);
    active->SetLightmaps(std::vector<LightmapData>(2));
    active->GetEnlightenSceneMapping() = MakeMapping(1, 500);
    AwakeFromLoadQueue first(kMemTempAlloc);
    active->OnSceneLoaded(1, first, 0);

    LightmapSettings* loaded = Make();
    loaded->SetLightmaps(std::vector<LightmapData>(3));
    loaded->GetEnlightenSceneMapping() = MakeMapping(2, 600);
    AwakeFromLoadQueue added(kMemTempAlloc);
    added.Add(*loaded);
    active->OnSceneLoaded(2, added, 1);
    // Scene 3 brought no realtime systems: its unload leaves the GI data alone.
    active->OnSceneUnloaded(3);
    // The scene's systems are gone before the GI data follows them, its lightmaps after.
    active->OnSceneUnloaded(1);
    const std::vector<std::string> expected = { "load 1 with 2 lightmaps", "load 2 with 5 lightmaps",
        "update '' with 2 systems, 5 lightmaps" };
    EXPECT_EQ(gi.calls, expected);

    // Without the module in its slot the scene steps run on their own.
    SetIEnlighten(nullptr);
    active->OnSceneUnloaded(2);
    EXPECT_EQ(active->GetLightmaps().size(), 0u);
    EXPECT_EQ(gi.calls.size(), expected.size());
    SetIEnlighten(savedGI);
}

TEST_F(LightmapSettingsTest, AMergePastTheLimitGivesTheMessageAndShiftsNothing)
{
    active->SetLightmaps(std::vector<LightmapData>(65532));
    active->ClaimSceneData(1);
    LightmapSettings* loaded = Make();
    loaded->SetLightmaps(std::vector<LightmapData>(2));
    MeshRenderer& b0 = MakeRenderer(1, 0xFFFF);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.Add(b0);
    LogCapture log;
    active->OnSceneLoaded(2, queue, 1);
    EXPECT_TRUE(log.Contains("Can't append 2 lightmaps, since that would exceed the 65533 lightmaps limit. "));
    EXPECT_EQ(active->GetLightmaps().size(), 65532u);
    EXPECT_EQ(b0.m_LightmapIndex, 1);
}

TEST_F(LightmapSettingsTest, AShiftThatWouldReachTheReservedIndicesIsRefusedNotWrapped)
{
    // Two lightmaps and one atlas active; the added scene's renderers hold indices beyond their
    // own lists, so the shift would reach 0xFFFE.
    active->SetLightmaps(std::vector<LightmapData>(2));
    active->GetEnlightenSceneMapping() = MakeMapping(1, 500);
    active->ClaimSceneData(1);
    LightmapSettings* loaded = Make();
    loaded->SetLightmaps(std::vector<LightmapData>(1));
    loaded->GetEnlightenSceneMapping() = MakeMapping(1, 600);
    MeshRenderer& high = MakeRenderer(0xFFFC, 0xFFFD);
    MeshRenderer& fine = MakeRenderer(0, 0);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.Add(high);
    queue.Add(fine);
    LogCapture log;
    active->OnSceneLoaded(2, queue, 1);
    EXPECT_TRUE(log.Contains("A static lightmap index 65532 shifted by 2 would reach the reserved values; it is kept."));
    EXPECT_TRUE(log.Contains("A realtime lightmap index 65533 shifted by 1 would reach the reserved values; it is kept."));
    EXPECT_EQ(high.m_LightmapIndex, 0xFFFC);
    EXPECT_EQ(high.m_LightmapIndexDynamic, 0xFFFD);
    EXPECT_EQ(fine.m_LightmapIndex, 2);
    EXPECT_EQ(fine.m_LightmapIndexDynamic, 1);
}

TEST_F(LightmapSettingsTest, DecodeValuesFollowTheColourSpace)
{
    SetActiveColorSpaceQuery([]() { return int32_t(0); });
    EXPECT_EQ(active->GetRealtimeLightmapDecodeValues(), Vector4f(5.0f, 0.454545f, 0.0f, 0.0f));
    EXPECT_EQ(active->GetLightmapDecodeValues(), GetTextureDecodeValues(0, false));
    SetActiveColorSpaceQuery([]() { return int32_t(1); });
    EXPECT_EQ(active->GetRealtimeLightmapDecodeValues(), Vector4f(5.0f, 1.0f, 0.0f, 0.0f));
    SetActiveColorSpaceQuery(nullptr);
}

TEST(EnlightenSceneMapping, AppendRebasesAndRemoveShiftsBack)
{
    EnlightenSceneMapping mapping = MakeMapping(3, 100);
    mapping.ClaimAllSystems(1);
    EnlightenTerrainChunksInformation inA{ 1, 1, 1 };
    mapping.EditTerrainChunks().push_back(inA);
    EnlightenSceneMapping b = MakeMapping(2, 200);
    EnlightenTerrainChunksInformation inB{ 0, 2, 1 };
    b.EditTerrainChunks().push_back(inB);
    mapping.Append(2, b);
    ASSERT_EQ(mapping.GetSystems().size(), 5u);
    EXPECT_EQ(mapping.GetRenderers()[6].systemId, 3);
    EXPECT_EQ(mapping.GetSystems()[3].rendererIndex, 6u);
    EXPECT_EQ(mapping.GetSystems()[3].atlasIndex, 2);
    EXPECT_EQ(mapping.GetSystemAtlases()[2].firstSystemId, 3);
    EXPECT_EQ(mapping.GetTerrainChunks()[1].firstSystemId, 3);
    EXPECT_EQ(mapping.GetSystemOwnerRanges()[1].first, 3);

    // Removing A: B's records come to the front; A's terrain record goes.
    EXPECT_EQ(mapping.RemoveOwnerRange(mapping.FindSystemOwnerRange(1)), std::make_pair(2, -2));
    ASSERT_EQ(mapping.GetSystems().size(), 2u);
    EXPECT_EQ(mapping.GetSystems()[0].rendererIndex, 0u);
    EXPECT_EQ(mapping.GetSystems()[0].atlasIndex, 0);
    EXPECT_EQ(mapping.GetSystemAtlases()[0].firstSystemId, 0);
    ASSERT_EQ(mapping.GetTerrainChunks().size(), 1u);
    EXPECT_EQ(mapping.GetTerrainChunks()[0].firstSystemId, 0);
    EXPECT_EQ(mapping.FindRendererInformation(101), nullptr);
    ASSERT_NE(mapping.FindRendererInformation(203), nullptr);
    EXPECT_EQ(mapping.FindRendererInformation(203)->systemId, 1);
    EXPECT_EQ(mapping.GetRendererInputSystemHash(203), HashOf(201));
    // The last range reports no shift.
    EXPECT_EQ(mapping.RemoveOwnerRange(0), std::make_pair(-1, 0));
    EXPECT_TRUE(mapping.GetRenderers().empty());
}

TEST(EnlightenSceneMapping, QueriesAnswerByHashAndChunk)
{
    EnlightenSceneMapping mapping = MakeMapping(8, 300);
    EnlightenTerrainChunksInformation chunks{ 0, 4, 2 };
    mapping.EditTerrainChunks().push_back(chunks);
    Vector4f st;
    ASSERT_TRUE(mapping.GetTerrainChunkST(st, 300, HashOf(306)));
    EXPECT_EQ(st, Vector4f(0.25f, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(mapping.GetTerrainChunkST(st, 301, HashOf(306)));
    int32_t first = -1, nx = 0, ny = 0;
    EXPECT_TRUE(mapping.FindTerrainChunks(300, first, &nx, &ny));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(nx, 4);
    EXPECT_TRUE(mapping.FindTerrainChunkCounts(HashOf(300), nx, ny));
    EXPECT_EQ(mapping.FindSystemIndex(HashOf(305)), 5);
    EXPECT_EQ(mapping.FindSystemIndex(HashOf(999)), -1);
    EXPECT_EQ(mapping.FindSystemAtlas(HashOf(305)), &mapping.GetSystemAtlases()[2]);
    EXPECT_EQ(mapping.GetSystemRendererCount(9), 0);
    EXPECT_EQ(mapping.GetSystemRenderers(-1), nullptr);

    EnlightenRendererInformation entry;
    entry.dynamicLightmapSTInSystem = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector4f out;
    GetRealtimeLightmapST(out, nullptr, entry);
    EXPECT_EQ(out, entry.dynamicLightmapSTInSystem);
}

TEST(EnlightenSceneMapping, ADamagedMappingIsClearedWithAnError)
{
    struct Case
    {
        const char* name;
        void (*damage)(EnlightenSceneMapping&);
    };
    const Case cases[] = {
        { "system id", [](EnlightenSceneMapping& m) { m.EditRenderers()[1].systemId = 9; } },
        { "renderer block", [](EnlightenSceneMapping& m) { m.EditSystems()[1].rendererSize = 0xFFFFFFFFu; } },
        { "atlas index", [](EnlightenSceneMapping& m) { m.EditSystems()[0].atlasIndex = 5; } },
        { "atlas first system", [](EnlightenSceneMapping& m) { m.EditSystemAtlases()[0].firstSystemId = 2; } },
        { "chunk divisor", [](EnlightenSceneMapping& m) { m.EditTerrainChunks().push_back(EnlightenTerrainChunksInformation{ 0, 0, 1 }); } },
        { "chunk count", [](EnlightenSceneMapping& m) { m.EditTerrainChunks().push_back(EnlightenTerrainChunksInformation{ 1, 2, 1 }); } },
    };
    for (const Case& c : cases)
    {
        EnlightenSceneMapping mapping = MakeMapping(2, 10);
        EnlightenSceneMapping other = MakeMapping(2, 20);
        c.damage(other);
        LogCapture log;
        mapping.Append(2, other);
        EXPECT_TRUE(log.Contains("The realtime GI scene mapping is damaged")) << c.name;
        EXPECT_TRUE(mapping.GetSystems().empty()) << c.name;
        EXPECT_EQ(mapping.FindRendererInformation(10), nullptr) << c.name;
    }
}
