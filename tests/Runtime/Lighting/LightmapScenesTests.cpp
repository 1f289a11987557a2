// Lightmap settings through real scene loads: the writer makes a folder with scenes A and B, each
// with its baked lightmap textures (2 and 3), its light probes and lightmapped mesh renderers. A is
// loaded, B is added: 5 lightmaps, B's static indices raised by 2, B's probes active, B's loaded
// settings gone. Unloading A lowers B's indices by 2 again; 0xFFFE and 0xFFFF never move.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadClock.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"
#include "Runtime/Serialize/SceneManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/LightProbeBaker.h"
#include "tools/DataWriter/LightmapBaker.h"
#include "tools/DataWriter/SerializedFileWriter.h"

namespace
{
    // Objects of these classes alive before a test are not the test's to destroy.
    const int32_t kLoadedClasses[] = { GameObject::kClassID, LightmapSettings::kClassID, LightProbes::kClassID, Texture2D::kClassID };
    // The instance IDs found by SetUp. It is static because DestroyLoaded is also reached through
    // a plain function pointer hook, which can't carry the fixture.
    std::set<int32_t> s_AliveBefore;

    // Destroys the objects of a class that came to life during the test. It walks IDs and not
    // pointers: destroying one object may take others with it, and their IDs then look up as null
    // and are skipped.
    void DestroyLoaded(int32_t classID)
    {
        std::vector<int32_t> ids;
        Object::FindObjectIDsOfType(classID, ids, false);
        for (int32_t id : ids)
        {
            Object* object = Object::IDToPointer(id);
            if (object == nullptr || s_AliveBefore.count(id) != 0)
                continue;
            // A game object can't go through DestroySingleObject like the rest, since its
            // components have to go with it.
            if (classID == GameObject::kClassID)
                DestroyGameObjectForTests(static_cast<GameObject*>(object));
            else
                DestroySingleObject(object);
        }
    }

    // The player's level replacement as far as these scenes need it: the loaded game objects and
    // the level managers go.
    void DestroyPreviousLightmapLevel()
    {
        // The scene manager lets go of its scenes first, then the game objects are destroyed and
        // the level managers last.
        GetSceneManager().RemoveLoadedScenes();
        DestroyLoaded(GameObject::kClassID);
        DestroyLevelManagers();
    }

    // A renderer to be written: its object's name and its two lightmap indices. The values 0xFFFE
    // and 0xFFFF are not positions in the list and stay as they are.
    struct Placed
    {
        const char* name;
        uint16_t staticIndex;
        uint16_t realtimeIndex;
    };

    class LightmapScenesTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The world comes first: it registers the classes that the searches below ask for, and
            // whatever it creates counts as alive before the test.
            world = std::make_unique<LightWorld>();
            s_AliveBefore.clear();
            for (int32_t classID : kLoadedClasses)
            {
                std::vector<int32_t> ids;
                Object::FindObjectIDsOfType(classID, ids, false);
                s_AliveBefore.insert(ids.begin(), ids.end());
            }
            // Loaded lightmaps register their texture IDs; the map stays for the binary's other tests.
            CreateTextureIDMap();
            CreateFileSystem();
            CreateAsyncReadManager();
            InitPersistentManager();
            ManagerContext& context = GetManagerContext();
            // The class IDs of the manager slots are shared by the whole binary, so they are saved
            // here and copied back in TearDown.
            std::memcpy(savedSlots, context.m_ManagerClassIDs, sizeof(savedSlots));
            // The scene files hold no level manager but the lightmap settings, so that slot alone
            // keeps a class.
            for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
                context.m_ManagerClassIDs[slot] = kUndefinedClassID;
            context.m_ManagerClassIDs[kLightmapSettingsSlot] = LightmapSettings::kClassID;
            savedManager = GetManagerFromContext(kLightmapSettingsSlot);
            // An empty slot lets the first scene's own settings become the active ones.
            SetManagerInContext(kLightmapSettingsSlot, nullptr);
            // The scenes are loaded by bare names such as "levelA", which resolve against this
            // folder.
            FileSystem::SetCurrentDirectory(folder.Path().c_str());
            // The lightmaps' own scene steps, as the player installs them.
            SceneLoadingHooks hooks;
            hooks.destroyPreviousLevel = &DestroyPreviousLightmapLevel;
            hooks.afterSceneAwake = &LightmapsAfterSceneAwake;
            hooks.sceneUnloaded = &LightmapsAfterSceneUnloaded;
            SetSceneLoadingHooks(hooks);
            // A fresh scene manager, so no scene of an earlier test is still listed.
            CleanupSceneManager();
            InitSceneManager();
        }

        void TearDown() override
        {
            DestroyPreviousLightmapLevel();
            // The level replacement removed the game objects and managers; this second pass
            // catches what belongs to neither, such as the textures and probes.
            for (int32_t classID : kLoadedClasses)
                DestroyLoaded(classID);
            GetRendererScene().ProcessDeferredRemovals();
            // The preload manager stops before the persistent manager, the read manager and the
            // file system beneath it are taken down, in the reverse order of SetUp.
            StopAndDeletePreloadManager();
            SetPreloadClock(nullptr);
            SetSceneLoadingHooks(SceneLoadingHooks());
            FileSystem::ResetCurrentDirectory();
            CleanupSceneManager();
            InitSceneManager();
            CleanupPersistentManager();
            DestroyAsyncReadManager();
            DestroyFileSystem();
            std::memcpy(GetManagerContext().m_ManagerClassIDs, savedSlots, sizeof(savedSlots));
            // The slot's class IDs are back by now, so the saved manager returns to a slot as it
            // was found.
            SetManagerInContext(kLightmapSettingsSlot, savedManager);
            world.reset();
        }

        // One level: its lightmap settings with `lightmaps` baked textures, a probe lattice and the
        // renderers.
        void WriteScene(const std::string& file, int32_t lightmaps, const std::vector<Placed>& renderers)
        {
            // Builds the level out of live objects, writes them to one file and destroys them
            // again. The load then has to make its own copies, and the searches of the test find
            // no leftovers.
            SerializedFileWriter writer;
            std::vector<Object*> made;
            BakeScene scene;
            LightmapBakeMesh quad;
            // A square of 2 by 2 units in the xz plane facing +y, with its second UV set covering
            // 0..1.
            quad.positions = { Vector3f(-1, 0, -1), Vector3f(1, 0, -1), Vector3f(1, 0, 1), Vector3f(-1, 0, 1) };
            quad.normals.assign(4, Vector3f(0, 1, 0));
            quad.uv2 = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1) };
            quad.indices = { 0, 1, 2, 0, 2, 3 };
            quad.localToWorld.SetIdentity();
            std::vector<LightmapData> data;
            for (int32_t i = 0; i < lightmaps; ++i)
            {
                // The ambient red rises with the index, 0.1, 0.2, 0.3, so a level's lightmaps
                // differ from one another.
                scene.ambient = ColorRGBAf(0.1f * float(i + 1), 0.2f, 0.3f, 1.0f);
                Texture2D* texture = MakeLightmapTexture(BakeLightmapTexels(quad, scene, 4, 4), 4, 4, (file + "-" + std::to_string(i)).c_str());
                ASSERT_NE(texture, nullptr);
                made.push_back(texture);
                LightmapData entry;
                entry.m_Lightmap = PPtr<Texture2D>(texture);
                data.push_back(entry);
            }
            // The probes are baked with the ambient the loop left behind: red 0.2 for two
            // lightmaps and 0.3 for three.
            LightProbes* probes = MakeLightProbeLattice(Vector3f(0, 0, 0), Vector3f(2, 1, 2), 2, 2, 2, scene);
            ASSERT_NE(probes, nullptr);
            // The name tells the test whose probes are active after a load.
            probes->SetName((file + " probes").c_str());
            made.push_back(probes);
            LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            settings->Reset();
            settings->SetLightmaps(data);
            settings->SetLightProbes(probes);
            made.push_back(settings);
            std::vector<GameObject*> objects;
            for (const Placed& placed : renderers)
            {
                GameObject& gameObject = MakeGameObject(placed.name);
                MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::kClassID, nullptr, nullptr));
                // The indices count within this scene's own list; loading behind another scene is
                // what shifts them.
                renderer.m_LightmapIndex = placed.staticIndex;
                renderer.m_LightmapIndexDynamic = placed.realtimeIndex;
                objects.push_back(&gameObject);
            }
            for (Object* object : made)
                EXPECT_TRUE(writer.AddObject(object));
            // The components are objects of their own in the file, so they are added one by one
            // after their game object.
            for (GameObject* gameObject : objects)
            {
                EXPECT_TRUE(writer.AddObject(gameObject));
                for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
                    EXPECT_TRUE(writer.AddObject(&gameObject->GetComponentAtIndex(i)));
            }
            EXPECT_TRUE(writer.WriteToFile(folder.Child(file).c_str()));
            // The originals go once the file is written. Left alive, they would share their names
            // with the loaded renderers, and the count of settings objects would be wrong.
            for (GameObject* gameObject : objects)
                DestroyGameObjectForTests(gameObject);
            for (Object* object : made)
                DestroySingleObject(object);
        }

        // Looks through the renderers of whatever scenes are loaded, so the object names must be
        // unique across both levels.
        static MeshRenderer& RendererOf(const char* name)
        {
            std::vector<Object*> renderers;
            Object::FindObjectsOfType(MeshRenderer::kClassID, renderers, false);
            for (Object* object : renderers)
            {
                MeshRenderer& renderer = *static_cast<MeshRenderer*>(object);
                if (std::strcmp(renderer.GetGameObject().GetName(), name) == 0)
                    return renderer;
            }
            ADD_FAILURE() << "no renderer on " << name;
            return *static_cast<MeshRenderer*>(renderers.front());
        }

        std::unique_ptr<LightWorld> world;
        TempFolder folder;
        int32_t savedSlots[kManagerSlotCount] = {};
        Object* savedManager = nullptr;
    };
}

TEST_F(LightmapScenesTest, AddingBAfterAShiftsItsIndicesAndUnloadingAShiftsThemBack)
{
    // A0 uses the second of A's two lightmaps.
    WriteScene("levelA", 2, { { "A0", 1, 0xFFFF } });
    // B0 and B2 use the first and last of B's three lightmaps, so both ends of the shifted range
    // are covered. Bnone has no lightmap at all.
    WriteScene("levelB", 3, { { "B0", 0, 0xFFFF }, { "B2", 2, 0xFFFE }, { "Bnone", 0xFFFF, 0xFFFF } });
    GetSceneManager().ResetLevelState(0);
    Scene* a = GetSceneManager().LoadScene("levelA", "", 0, kSceneLoadFirstLevel);
    ASSERT_NE(a, nullptr);
    LightmapSettings* active = GetLightmapSettings();
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->GetLightmaps().size(), 2u);
    ASSERT_NE(active->GetLightProbes(), nullptr);
    EXPECT_STREQ(active->GetLightProbes()->GetName(), "levelA probes");
    EXPECT_NE(active->GetLightmapTextureIDs()[1].lightmap, 0);

    Scene* b = GetSceneManager().LoadScene("levelB", "", 1, kSceneLoadAdditive);
    ASSERT_NE(b, nullptr);
    // The merge goes into the settings A brought along; the active object isn't exchanged.
    EXPECT_EQ(GetLightmapSettings(), active);
    EXPECT_EQ(active->GetLightmaps().size(), 5u);
    std::vector<Object*> settings;
    Object::FindObjectsOfType(LightmapSettings::kClassID, settings, false);
    EXPECT_EQ(settings.size(), 1u) << "the added scene's copy is destroyed";
    EXPECT_STREQ(active->GetLightProbes()->GetName(), "levelB probes");
    // A's entries stay at the front of the list, so its index does not move. B's follow after A's
    // two: 0 becomes 2 and 2 becomes 4.
    EXPECT_EQ(RendererOf("A0").m_LightmapIndex, 1);
    EXPECT_EQ(RendererOf("B0").m_LightmapIndex, 2);
    EXPECT_EQ(RendererOf("B2").m_LightmapIndex, 4);
    // The index has 16 bits: shifting 0xFFFE by 2 would wrap to 0, and 0xFFFF to 1, turning a
    // renderer without a lightmap into one that has it.
    EXPECT_EQ(RendererOf("B2").m_LightmapIndexDynamic, 0xFFFE);
    EXPECT_EQ(RendererOf("Bnone").m_LightmapIndex, 0xFFFF);
    // B's renderers draw with B's own textures: the table follows the merged list.
    EXPECT_EQ(active->GetLightmapTextureIDs()[4].lightmap, active->GetLightmaps()[4].m_Lightmap->GetTextureID());

    // The renderers join the culling scene, where the unload finds them.
    GetRendererScene().UpdateQueuedRenderers(1);
    // The settings that came with A outlive it, which is why the pointer can still be read. With
    // A's two entries gone, 5 - 2 = 3 lightmaps remain.
    GetSceneManager().UnloadScene(*a);
    EXPECT_EQ(active->GetLightmaps().size(), 3u);
    // Back to the numbers in B's file: 2 - 2 = 0 and 4 - 2 = 2.
    EXPECT_EQ(RendererOf("B0").m_LightmapIndex, 0);
    EXPECT_EQ(RendererOf("B2").m_LightmapIndex, 2);
    EXPECT_EQ(RendererOf("B2").m_LightmapIndexDynamic, 0xFFFE);
    // Lowering must skip the special values too: 0xFFFF - 2 would be 0xFFFD, which no longer says
    // that there is no lightmap.
    EXPECT_EQ(RendererOf("Bnone").m_LightmapIndex, 0xFFFF);
    EXPECT_EQ(RendererOf("Bnone").m_LightmapIndexDynamic, 0xFFFF);
}
