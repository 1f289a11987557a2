// The built player on a level 0 whose references name objects the file does not hold (what one
// changed byte in "mainData" makes): a component of the game objects' lists, a child, a parent, an
// animated hierarchy's child and a game object's transform. Each damage once reached a null in a
// component or child list; the player must drop the reference with an error naming it, load the
// rest, run its frames and quit with status 0.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/AnimatedObject.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/LitScene.h"

// Named: the file is batched with others whose file-local helpers share these names.
namespace DamagedScenePlayer
{
    // The path ID every dangling reference names: the level holds nothing there.
    const int64_t kMissingPathID = 987654;

    struct DamagedLevel
    {
        LitSceneObjects lit;
        std::vector<GameObject*> roots;
        std::vector<Object*> assets;
        // Objects the level refers to but does not store; their references dangle.
        std::vector<Object*> missing;
        std::vector<GameObject*> extraObjects;
        // A reference to the first is written as one to the second: the file's link then leads
        // somewhere the object model never allows (back up the hierarchy, or to another class).
        std::vector<std::pair<Object*, Object*>> aliases;
        // Made in memory for the damage, not stored and not referenced as missing.
        std::vector<GameObject*> unstored;
    };

    bool IsMissing(const DamagedLevel& level, const Object* object)
    {
        for (const Object* missing : level.missing)
            if (missing == object)
                return true;
        return false;
    }

    bool AddStored(SerializedFileWriter& writer, DamagedLevel& level, GameObject& gameObject)
    {
        // A missing game object's children are stored all the same.
        if (!IsMissing(level, &gameObject))
        {
            if (!writer.AddObject(&gameObject))
                return false;
            for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
                if (!IsMissing(level, gameObject.GetComponentPtrAtIndex(i)) && !writer.AddObject(gameObject.GetComponentPtrAtIndex(i)))
                    return false;
        }
        if (Transform* transform = static_cast<Transform*>(gameObject.GetTransformPtr()))
            for (Transform* child : transform->GetChildren())
                if (!AddStored(writer, level, child->GetGameObject()))
                    return false;
        return true;
    }

    bool AddDamagedLevel(SerializedFileWriter& writer, DamagedLevel& level)
    {
        for (Object* asset : level.lit.assets)
            if (!writer.AddObject(asset))
                return false;
        for (Object* asset : level.assets)
            if (!writer.AddObject(asset))
                return false;
        std::vector<GameObject*> roots = { level.lit.camera, level.lit.cube, level.lit.ground, level.lit.sun };
        roots.insert(roots.end(), level.roots.begin(), level.roots.end());
        roots.insert(roots.end(), level.extraObjects.begin(), level.extraObjects.end());
        for (GameObject* root : roots)
            if (!AddStored(writer, level, *root))
                return false;
        for (Object* missing : level.missing)
            writer.MapExternalObject(missing->GetInstanceID(), 0, kMissingPathID);
        for (const auto& [reference, target] : level.aliases)
            writer.MapExternalObject(reference->GetInstanceID(), 0, writer.GetPathID(target));
        return true;
    }

    Transform& TransformOf(GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.GetTransformPtr());
    }

    // A game object with a transform, a child of parent when one is given.
    GameObject& MakeChild(const char* name, GameObject* parent)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            TransformOf(*gameObject).SetParent(&TransformOf(*parent));
        return *gameObject;
    }

    // The game object and its components are left out of the file.
    void LeaveOut(DamagedLevel& level, GameObject& gameObject)
    {
        level.missing.push_back(&gameObject);
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            level.missing.push_back(gameObject.GetComponentPtrAtIndex(i));
    }

    struct Damage
    {
        const char* name;
        // Adds what the level refers to without storing it.
        std::function<void(DamagedLevel&)> apply;
    };

    const Damage kDamages[] = {
        // The component lists' users: the clean-up at quit and the transform-change dispatch.
        { "a component of the cube",
            [](DamagedLevel& level) {
                GameObject& donor = *CreateGameObject("Donor", "Transform", "Light", nullptr);
                Component* light = donor.GetComponentPtrAtIndex(1);
                donor.RemoveComponentAtIndex(1);
                level.lit.cube->AddComponentRaw(light);
                level.missing.push_back(light);
                level.missing.push_back(&donor);
            } },
        // The hierarchy's walks: destruction and the transform's children.
        { "a child of the ground",
            [](DamagedLevel& level) { LeaveOut(level, MakeChild("Ghost", level.lit.ground)); } },
        // The animator's rebind walks the subtree of its game object.
        { "a child of the animated object",
            [](DamagedLevel& level) { LeaveOut(level, MakeChild("Ghost", level.roots.front())); } },
        // A parent that is not stored: the transform becomes a root.
        { "the parent of a game object",
            [](DamagedLevel& level) {
                GameObject& parent = MakeChild("Parent", nullptr);
                MakeChild("Orphan", &parent);
                level.extraObjects.push_back(&parent);
                LeaveOut(level, parent);
            } },
        // A renderer whose game object lost its transform: the renderer reads the transform as it
        // wakes.
        { "the transform of the ground",
            [](DamagedLevel& level) { level.missing.push_back(level.lit.ground->GetTransformPtr()); } },
    };

    using GoldenImage::Describe;

    void DestroyLevel(DamagedLevel& level)
    {
        std::vector<int32_t> ids;
        for (GameObject* root : { level.lit.camera, level.lit.cube, level.lit.ground, level.lit.sun })
            ids.push_back(root->GetInstanceID());
        for (GameObject* root : level.roots)
            ids.push_back(root->GetInstanceID());
        for (GameObject* root : level.extraObjects)
            ids.push_back(root->GetInstanceID());
        for (Object* missing : level.missing)
            ids.push_back(missing->GetInstanceID());
        for (GameObject* unstored : level.unstored)
            ids.push_back(unstored->GetInstanceID());
        level.lit.camera = level.lit.cube = level.lit.ground = level.lit.sun = nullptr;
        for (int32_t id : ids)
            if (Object* object = Object::IDToPointer(id))
                if (object->IsDerivedFromClassID(GameObject::kClassID))
                    DestroyObjectImmediately(object);
        for (int32_t id : ids)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediately(object, true);
        DestroyLitScene(level.lit);
        for (Object* asset : level.assets)
            DestroyObjectImmediately(asset);
    }

    // Writes level 0 with the damage into a bundle and runs the player on it in both modes; each
    // run must exit 0 with the expected text in its log.
    void RunDamagedLevel(const Damage& damage, const std::vector<std::string>& expected)
    {
        SCOPED_TRACE(damage.name);
        TempFolder bundle;
        const std::string dataFolder = bundle.Child("Data");
        ASSERT_EQ(mkdir(dataFolder.c_str(), 0755), 0);
        const bool written = RunToolInChildProcess([&damage, &dataFolder] {
            DamagedLevel level;
            bool ok = MakeLitScene(level.lit, nullptr) && AddAnimatedObject(level.lit.cube, level.roots, level.assets);
            if (ok)
            {
                damage.apply(level);
                // A check the damage failed in this child would not reach the parent's test.
                ok = !testing::Test::HasFailure() && WriteSceneDataFolder(dataFolder, [&level](SerializedFileWriter& writer) { return AddDamagedLevel(writer, level); });
            }
            DestroyLevel(level);
            return ok;
        });
        ASSERT_TRUE(written);

        for (const char* mode : { "-batchmode", "-headless" })
        {
            const PlayerProcessResult result = RunPlayer({ mode, "-frames", "3", "-bundlePath", bundle.Path() });
            EXPECT_EQ(result.exitStatus, 0) << mode << "\n" << Describe(result);
            for (const std::string& text : expected)
                EXPECT_NE(result.out.find(text), std::string::npos) << mode << ": no \"" << text << "\"\n" << Describe(result);
        }
    }

    TEST(DamagedScenePlayerTest, ADanglingReferenceIsDroppedWithItsErrorAndTheLevelRuns)
    {
        for (const Damage& damage : kDamages)
            RunDamagedLevel(damage, { "path ID " + std::to_string(kMissingPathID) + " in '", "mainData'" });
    }

    // Parent's transform is written as having `target`'s transform for its parent.
    void AliasParent(DamagedLevel& level, GameObject& child, GameObject& target)
    {
        GameObject& stand = MakeChild("Stand-in parent", nullptr);
        TransformOf(child).SetParent(&TransformOf(stand));
        level.unstored.push_back(&stand);
        level.aliases.emplace_back(stand.GetTransformPtr(), target.GetTransformPtr());
    }

    // Parent's transform is written as having `target` for a child.
    void AliasChild(DamagedLevel& level, GameObject& parent, Object& target)
    {
        GameObject& stand = MakeChild("Stand-in child", &parent);
        level.unstored.push_back(&stand);
        level.aliases.emplace_back(stand.GetTransformPtr(), &target);
    }

    Object& FirstAssetOf(DamagedLevel& level, int32_t classID)
    {
        for (Object* asset : level.lit.assets)
            if (asset->IsDerivedFromClassID(classID))
                return *asset;
        return *level.lit.assets.front();
    }

    // What the log must say of each (null: nothing more than a clean run).
    struct LinkDamage
    {
        Damage damage;
        const char* expected;
    };

    const LinkDamage kLinksTheModelNeverAllows[] = {
        { { "a cycle of two transforms",
            [](DamagedLevel& level) {
                GameObject& a = MakeChild("Loop A", nullptr);
                GameObject& b = MakeChild("Loop B", &a);
                AliasParent(level, a, b);
                AliasChild(level, b, *a.GetTransformPtr());
                level.extraObjects.push_back(&a);
            } }, "Transform parent chain is a cycle; 'Loop A'" },
        { { "a cycle of three transforms",
            [](DamagedLevel& level) {
                GameObject& a = MakeChild("Loop A", nullptr);
                GameObject& b = MakeChild("Loop B", &a);
                GameObject& c = MakeChild("Loop C", &b);
                AliasParent(level, a, c);
                AliasChild(level, c, *a.GetTransformPtr());
                level.extraObjects.push_back(&a);
            } }, "Transform parent chain is a cycle; 'Loop A'" },
        // A transform whose game object link names its parent's game object (one changed byte of the
        // game's level 0 did this): walking down from the parent's game object comes back to it.
        { { "a transform naming its parent's game object",
            [](DamagedLevel& level) {
                GameObject& parent = MakeChild("Looping parent", nullptr);
                GameObject& child = MakeChild("Looping child", &parent);
                MakeChild("Looping grandchild", &child);
                level.extraObjects.push_back(&parent);
                level.aliases.emplace_back(&child, &parent);
            } }, "leaves the hierarchy" },
        { { "a component list naming a material",
            [](DamagedLevel& level) {
                GameObject& donor = *CreateGameObject("Donor", "Transform", "Light", nullptr);
                Component* light = donor.GetComponentPtrAtIndex(1);
                donor.RemoveComponentAtIndex(1);
                level.lit.cube->AddComponentRaw(light);
                level.unstored.push_back(&donor);
                level.aliases.emplace_back(light, &FirstAssetOf(level, Orvix::Material::kClassID));
            } }, "refers in m_Component to path ID" },
        { { "a child naming a mesh",
            [](DamagedLevel& level) { AliasChild(level, *level.lit.ground, FirstAssetOf(level, Mesh::kClassID)); } }, "refers in m_Children to path ID" },
        // A lazily resolved slot: the renderer finds no material there and draws nothing.
        { { "a renderer's material slot naming a mesh",
            [](DamagedLevel& level) {
                MeshRenderer* renderer = level.lit.cube->QueryComponent<MeshRenderer>();
                ASSERT_NE(renderer, nullptr);
                Object* material = Object::IDToPointer(renderer->GetMaterial(0));
                ASSERT_NE(material, nullptr);
                // Every reference to the cube's material now names the cube's mesh.
                level.aliases.emplace_back(material, &FirstAssetOf(level, Mesh::kClassID));
            } }, nullptr },
    };

    TEST(DamagedScenePlayerTest, ACycleOrAReferenceToAnotherClassIsDroppedWithItsErrorAndTheLevelRuns)
    {
        for (const LinkDamage& link : kLinksTheModelNeverAllows)
        {
            std::vector<std::string> expected;
            if (link.expected != nullptr)
                expected = { link.expected };
            RunDamagedLevel(link.damage, expected);
        }
    }

    // In the game's level file, the first transform with a parent gets its parent's game object for
    // its own (one changed byte of the game's level did this): its game object's link is the first
    // field of its data, its parent's the last of a plain transform's. False, with the reason
    // printed, when the file holds no such transform.
    bool LinkATransformToItsParentsGameObject(const std::string& levelPath)
    {
        CreateAsyncReadManager();
        SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
        const int opened = file->Open(levelPath.c_str(), ResourceImageGroup(), 7168, 0);
        if (opened != SerializedFile::kOpenSucceeded || file->ShouldSwapEndian())
        {
            file->Release();
            DestroyAsyncReadManager();
            std::fprintf(stderr, "%s does not open (%d) in this byte order\n", levelPath.c_str(), opened);
            return false;
        }
        std::string bytes = ReadBytes(levelPath);
        const uint64_t base = file->GetReadOffset();
        const size_t kLinkSize = 4 + 8;
        auto pathIDAt = [&bytes](uint64_t offset) {
            int64_t pathID = 0;
            std::memcpy(&pathID, bytes.data() + offset + 4, sizeof(pathID));
            return pathID;
        };
        bool linked = false;
        for (const SerializedFile::ObjectEntry& entry : file->GetObjects())
        {
            const uint64_t start = base + entry.byteStart;
            if (entry.classID != Transform::kClassID || entry.byteSize < 2 * kLinkSize || start + entry.byteSize > bytes.size())
                continue;
            const SerializedFile::ObjectEntry* parent = file->FindObject(pathIDAt(start + entry.byteSize - kLinkSize));
            if (parent == nullptr || (parent->classID != Transform::kClassID && parent->classID != UI::RectTransform::kClassID) ||
                base + parent->byteStart + kLinkSize > bytes.size())
                continue;
            const int64_t parentGameObject = pathIDAt(base + parent->byteStart);
            std::memcpy(bytes.data() + start + 4, &parentGameObject, sizeof(parentGameObject));
            linked = true;
            break;
        }
        file->Release();
        DestroyAsyncReadManager();
        if (!linked)
        {
            std::fprintf(stderr, "%s holds no transform with a parent\n", levelPath.c_str());
            return false;
        }
        WriteBytes(levelPath, bytes);
        return true;
    }

    TEST(DamagedScenePlayerTest, TheGamesLevelWithATransformNamingItsParentsGameObjectLoadsAndPlays)
    {
        // The damage is found with the engine's file reader in a forked child: its read thread
        // must start there, which it cannot when an earlier test of this process started it (the
        // child has no thread behind it and waits forever).
        ORVIX_TEST_IN_FRESH_PROCESS();
        // The game's own data as the build wrote it, its level damaged so: once a player crashed at
        // its first level change, in the destruction of the previous level, deep in a walk that came
        // back to the game object it started from.
        TempFolder bundle;
        std::error_code error;
        std::filesystem::copy(std::string(BuildPaths::kGameBundlePath) + "/Data", bundle.Child("Data"), std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        const std::string level = bundle.Child("Data/level0");
        ASSERT_TRUE(RunToolInChildProcess([&level] { return LinkATransformToItsParentsGameObject(level); }));

        // Past the title, the level change and into the play scene.
        for (const char* mode : { "-batchmode", "-headless" })
        {
            const PlayerProcessResult result = RunPlayer({ mode, "-frames", "150", "-bundlePath", bundle.Path() });
            EXPECT_EQ(result.exitStatus, 0) << mode << "\n" << Describe(result);
            const std::vector<std::string> messages = FindLoggedMessages(result.out);
            int breaks = 0;
            for (const std::string& message : messages)
                breaks += message.find("whose transform is another, leaves the hierarchy") != std::string::npos ? 1 : 0;
            EXPECT_EQ(breaks, 1) << mode << "\n" << Describe(result);
        }
    }
}
