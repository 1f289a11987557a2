// The two skaters and their camera as level 0.
#include "tools/DefaultData/Game/SkaterLooksScene.h"

#include <vector>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/Game/CharacterContent.h"

// Index 0 gives the first look and any other index the second, so no value reads past the array.
// The looks are static, so the reference stays valid after the call.
const SkaterLook& GetSkaterLook(int index)
{
    static const SkaterLook s_Looks[2] = { SkaterLook{ "blue", { "", "", "" } }, SkaterLook{ "red", { "helmet_black", "scarf_blue", "stick_carbon" } } };
    return s_Looks[index == 0 ? 0 : 1];
}

// Each step runs only while ok holds, but the cleanup at the end runs on success and failure
// alike.
bool WriteSkaterLooksDataFolder(const std::string& dataFolder)
{
    CharacterKit kit;
    std::vector<GameObject*> made;
    bool ok = kit.Make();
    // A failed kit leaves the camera null, so the next line's single test covers both failures.
    GameObject* camera = ok ? MakeSceneCamera(Vector3f(0.0f, 1.1f, -3.0f), Vector3f(0.0f, 0.85f, 0.0f)) : nullptr;
    ok = camera != nullptr;
    for (int i = 0; ok && i < 2; ++i)
    {
        SkaterSettings settings;
        settings.behaviours = false;
        settings.look = GetSkaterLook(i);
        GameObject* skater = MakeSkater(kit, settings, made);
        ok = skater != nullptr;
        if (!ok)
            break;
        // Turned to face the camera, a little apart.
        Transform* transform = static_cast<Transform*>(skater->GetTransformPtr());
        transform->SetPosition(Vector3f(i == 0 ? -0.6f : 0.6f, 0.0f, 0.0f));
        // The half turn about the vertical axis points the skater towards negative z, where the
        // camera stands at z = -3.
        transform->SetRotation(EulerToQuaternion(Vector3f(0.0f, 180.0f * kDeg2Rad, 0.0f)));
    }
    ok = ok && WriteSceneDataFolder(dataFolder, [&](SerializedFileWriter& writer) {
        for (Object* asset : kit.assets)
            if (!writer.AddObject(asset))
                return false;
        std::vector<Object*> objects;
        // The camera is collected by itself because it joins the made list only after the write;
        // adding it earlier would collect it twice.
        CollectHierarchy(*camera, objects);
        for (GameObject* root : made)
            CollectHierarchy(*root, objects);
        for (Object* object : objects)
            if (!writer.AddObject(object))
                return false;
        return true;
    });
    if (camera != nullptr)
        made.push_back(camera);
    // The objects go before the kit's assets, which they may still refer to.
    for (GameObject* root : made)
        DestroyObjectImmediately(root);
    for (Object* asset : kit.assets)
        DestroySingleObject(asset);
    return ok;
}
