// The built player on a level 0 whose references name objects the file does not hold (what one
// changed byte in "mainData" makes): a component of the game objects' lists, a child, a parent, an
// animated hierarchy's child and a game object's transform. Each damage once reached a null in a
// component or child list; the player must drop the reference with an error naming it, load the
// rest, run its frames and quit with status 0.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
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

    std::string Describe(const PlayerProcessResult& result)
    {
        return "exit " + std::to_string(result.exitStatus) + " signal " + std::to_string(result.signal) + "\n--- stdout\n" + result.out +
            "--- stderr\n" + result.err;
    }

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

    TEST(DamagedScenePlayerTest, ADanglingReferenceIsDroppedWithItsErrorAndTheLevelRuns)
    {
        RegisterEngineClassesForTools();
        for (const Damage& damage : kDamages)
        {
            SCOPED_TRACE(damage.name);
            TempFolder bundle;
            const std::string dataFolder = bundle.Child("Data");
            ASSERT_EQ(mkdir(dataFolder.c_str(), 0755), 0);
            CreateFileSystem();
            DamagedLevel level;
            bool written = MakeLitScene(level.lit, nullptr) && AddAnimatedObject(level.lit.cube, level.roots, level.assets);
            if (written)
            {
                damage.apply(level);
                written = WriteSceneDataFolder(dataFolder, [&level](SerializedFileWriter& writer) { return AddDamagedLevel(writer, level); });
            }
            DestroyLevel(level);
            DestroyFileSystem();
            ASSERT_TRUE(written);

            for (const char* mode : { "-batchmode", "-headless" })
            {
                const PlayerProcessResult result = RunPlayer({ mode, "-frames", "3", "-bundlePath", bundle.Path() });
                EXPECT_EQ(result.exitStatus, 0) << mode << "\n" << Describe(result);
                const std::string missing = "path ID " + std::to_string(kMissingPathID) + " in '";
                EXPECT_NE(result.out.find(missing), std::string::npos) << mode << "\n" << Describe(result);
                EXPECT_NE(result.out.find("mainData'"), std::string::npos) << mode << "\n" << Describe(result);
            }
        }
    }
}
