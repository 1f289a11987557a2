// Writing the default data folder: one default manager per stored global slot, the built-in
// resources beside them.
#include "tools/DefaultData/DefaultData.h"

#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Startup/EngineClassRegistration.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "tools/DataWriter/AudioClipWriter.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DefaultData/DefaultGUISkin.h"
#include "tools/DefaultData/DeferredPathShaders.h"
#include "tools/DefaultData/UIScene.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/AnimatedObject.h"
#include "tools/DefaultData/DefaultLitContent.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/LitScene.h"
#include "tools/DefaultData/PeripheryShaders.h"
#include "tools/DefaultData/SharedAssetShaders.h"

namespace
{
    // The assembly start-up opens first; the engine's script classes are compiled into it.
    const char* const kEngineAssemblyName = "OrvixEngine.dll";
    // The UI library opens right after the engine: the game's scripts build on both.
    const char* const kUIAssemblyName = "OrvixEngine.UI.dll";
    const char* const kGameAssemblyName = "Game.dll";

    // Every built-in resource file written with this library carries the default GUI skin.
    [[maybe_unused]] const bool s_DefaultSkinRegistered = (AddBuiltinResourceCompleter(&CompleteDefaultGUISkin), true);

    // A class without transfers describes no root "Base": stored, its empty type would make the
    // whole file unreadable.
    bool HasStoredForm(Object& object)
    {
        TypeTree tree;
        GenerateTypeTree(object, tree, 0);
        return !tree.Nodes().empty() && std::strcmp(tree.GetString(tree.Nodes()[0].m_NameStrOffset), "Base") == 0;
    }

    // A manager takes its context slot when it is made. One made here only to be stored (or looked
    // at) leaves the writer's own managers in their slots, so the level's objects are written against
    // the engine state that made them: a script behaviour's reference fields are known as such only
    // to the writer's awake scripting manager, and a default one would drop them from the file.
    Object* ProduceManagerToStore(int32_t classID)
    {
        Object* writerManagers[kManagerSlotCount];
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            writerManagers[slot] = GetManagerFromContext(slot);
        Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateNormal);
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            if (writerManagers[slot] != nullptr)
                SetManagerInContext(slot, writerManagers[slot]);
        return manager;
    }

    bool HasStoredForm(int32_t classID)
    {
        Object* object = ProduceManagerToStore(classID);
        if (object == nullptr)
            return false;
        const bool stored = HasStoredForm(*object);
        DestroySingleObject(object);
        return stored;
    }

    // A default manager as a new project has it.
    Object* ProduceDefaultManager(int32_t classID, const std::vector<std::string>& extraAssemblies, const std::vector<std::string>& sceneNames)
    {
        Object* manager = ProduceManagerToStore(classID);
        if (manager == nullptr)
            return nullptr;
        manager->Reset();
        if (classID == TarmicManager::kClassID)
        {
            TarmicManager::AssemblyNames& names = static_cast<TarmicManager*>(manager)->GetAssemblyNames();
            names.assign({ kEngineAssemblyName, kUIAssemblyName });
            names.insert(names.end(), extraAssemblies.begin(), extraAssemblies.end());
        }
        if (classID == BuildSettings::kClassID)
        {
            BuildSettings& buildSettings = *static_cast<BuildSettings*>(manager);
            buildSettings.scenes.clear();
            // OpenGL ES 3 first, then 2: the player's rendering probe tries them in this order.
            buildSettings.m_GraphicsAPIs = {BuildSettings::kGraphicsAPIOpenGLES3, BuildSettings::kGraphicsAPIOpenGLES2};
            for (const std::string& scene : sceneNames.empty() ? GetDefaultSceneNames() : sceneNames)
                buildSettings.scenes.push_back(SettingsString(scene.c_str()));
        }
        return manager;
    }

    ScriptMapper* FindScriptMapper(const std::vector<Object*>& managers)
    {
        for (Object* manager : managers)
            if (manager->GetClassIDVirtual() == ScriptMapper::kClassID)
                return static_cast<ScriptMapper*>(manager);
        return nullptr;
    }

    // A level's content: a root with a child, and a second root with a child (level 0 calls it
    // "Keeper": the object a game would keep through level changes). Level 0 also holds the first
    // scene (the camera and the textured cube, with the cube's assets stored beside them in the same
    // file) and a source playing a sine clip stored there too.
    struct LevelObjects
    {
        std::vector<GameObject*> roots;
        std::vector<Object*> assets;
    };

    // The lit scene draws with level 0's Standard shader (stored in the shared assets).
    void AddLitSceneTo(LevelObjects& level, Shader* standard)
    {
        LitSceneObjects scene;
        MakeLitScene(scene, standard);
        for (GameObject* gameObject : {scene.camera, scene.cube, scene.ground, scene.sun})
            if (gameObject != nullptr)
                level.roots.push_back(gameObject);
        level.assets.insert(level.assets.end(), scene.assets.begin(), scene.assets.end());
        AddAnimatedObject(scene.cube, level.roots, level.assets);
    }

    // "SineSource": a Transform and a 2D AudioSource at half volume that plays the writer's short
    // sine on awake. The clip's WAV bytes go to "mainData.resource" in the data folder, which the
    // player resolves its resources against. False, logged, when a part cannot be made.
    bool MakeSineSource(LevelObjects& level, const std::string& dataFolder)
    {
        SineClipSettings sine;
        sine.sampleRate = kDefaultSineSampleRate;
        sine.seconds = kDefaultSineSeconds;
        AudioClip* clip = MakeSineWavClip(sine, "Sine", AppendPathName(dataFolder, kDefaultSineResourceName), kDefaultSineResourceName);
        if (clip == nullptr)
        {
            ErrorString("The default data's sine source cannot be made: its clip cannot be written");
            return false;
        }
        level.assets.push_back(clip);
        GameObject* gameObject = CreateGameObject("SineSource", "Transform", "AudioSource", nullptr);
        if (gameObject == nullptr)
        {
            ErrorString("The default data's sine source cannot be made: the audio classes are not registered");
            return false;
        }
        AudioSource* source = static_cast<AudioSource*>(gameObject->FindComponentExact(AudioSource::kClassID));
        source->SetAudioClip(clip);
        source->SetVolume(kDefaultSineVolume);
        source->SetPlayOnAwake(true);
        level.roots.push_back(gameObject);
        return true;
    }

    GameObject* MakeLevelObject(const std::string& name, GameObject* parent)
    {
        GameObject* gameObject = CreateGameObject(name.c_str(), "Transform", nullptr);
        if (gameObject != nullptr && parent != nullptr)
        {
            Transform* transform = static_cast<Transform*>(gameObject->GetTransformPtr());
            transform->SetParent(static_cast<Transform*>(parent->GetTransformPtr()));
        }
        return gameObject;
    }


    LevelObjects MakeLevel(int32_t buildIndex, const std::string& dataFolder, Shader* standard = nullptr)
    {
        LevelObjects level;
        RenderSettings* settings = AddRenderSettings(level.assets);
        if (buildIndex == 0)
        {
            if (settings != nullptr)
                ApplyLitSceneRenderSettings(*settings);
            AddLitSceneTo(level, standard);
            MakeSineSource(level, dataFolder);
        }
        const std::string rootName = "Level" + std::to_string(buildIndex);
        const std::string keeperName = buildIndex == 0 ? "Keeper" : "Level" + std::to_string(buildIndex) + "Other";
        for (const std::string& name : { rootName, keeperName })
        {
            GameObject* root = MakeLevelObject(name, nullptr);
            if (root == nullptr)
                continue;
            MakeLevelObject(name + "Child", root);
            level.roots.push_back(root);
        }
        return level;
    }

    bool AddLevel(SerializedFileWriter& writer, const LevelObjects& level)
    {
        for (Object* asset : level.assets)
            if (!writer.AddObject(asset))
                return false;
        std::vector<GameObject*> pending(level.roots.begin(), level.roots.end());
        while (!pending.empty())
        {
            GameObject* gameObject = pending.back();
            pending.pop_back();
            if (!writer.AddObject(gameObject))
                return false;
            for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
                if (!writer.AddObject(&gameObject->GetComponentAtIndex(i)))
                    return false;
            if (Transform* transform = static_cast<Transform*>(gameObject->GetTransformPtr()))
                for (Transform* child : transform->GetChildren())
                    pending.push_back(&child->GetGameObject());
        }
        return true;
    }

    void DestroyLevel(LevelObjects& level)
    {
        std::vector<int32_t> ids;
        for (GameObject* root : level.roots)
        {
            if (Transform* transform = static_cast<Transform*>(root->GetTransformPtr()))
                for (Transform* child : transform->GetChildren())
                    ids.push_back(child->GetGameObject().GetInstanceID());
            ids.insert(ids.begin(), root->GetInstanceID());
        }
        // Roots take their children with them; whatever is left goes one by one.
        for (int32_t id : ids)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediately(object);
        level.roots.clear();
        for (Object* asset : level.assets)
            DestroySingleObject(asset);
        level.assets.clear();
    }

    // The shared-assets file of a build index: its preload list at path ID 1 (empty), and for level 0
    // the default lit shader and the shaders found by name.
    bool WriteSharedAssets(const std::string& dataFolder, int32_t buildIndex)
    {
        PreloadData* preloadData = static_cast<PreloadData*>(Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateNormal));
        if (preloadData == nullptr)
        {
            ErrorString("The default data cannot be written: the PreloadData class is not registered");
            return false;
        }
        SerializedFileWriter writer;
        bool ok = writer.AddObject(preloadData, 1);
        DefaultLitContent lit;
        SharedAssetShaders named;
        if (buildIndex == 0)
            ok = ok && AddDefaultLitShader(writer, lit) && AddSharedAssetShaders(writer, named);
        const std::string path = AppendPathName(dataFolder, Format("sharedassets%d.assets", buildIndex));
        ok = ok && writer.WriteToFile(path.c_str());
        DestroySharedAssetShaders(named);
        DestroyDefaultLitContent(lit);
        DestroySingleObject(preloadData);
        return ok;
    }
}

RenderSettings* AddRenderSettings(std::vector<Object*>& assets)
{
    RenderSettings* renderSettings = nullptr;
    for (int32_t classID : { RenderSettings::kClassID, LightmapSettings::kClassID })
    {
        if (Object* settings = Object::Produce(classID, 0, kMemBaseObject, kCreateNormal))
        {
            settings->Reset();
            assets.push_back(settings);
            if (classID == RenderSettings::kClassID)
                renderSettings = static_cast<RenderSettings*>(settings);
        }
    }
    return renderSettings;
}

std::vector<int32_t> GetStoredGlobalManagerClasses()
{
    std::vector<int32_t> classIDs;
    const ManagerContext& context = GetManagerContext();
    for (int32_t slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        const int32_t classID = context.m_ManagerClassIDs[slot];
        if (classID != kUndefinedClassID && HasStoredForm(classID))
            classIDs.push_back(classID);
    }
    return classIDs;
}

namespace
{
    bool WriteDefaultMainData(const std::string& dataFolder, const std::vector<int32_t>& classIDs, const ResourceListing& listResources)
    {
        // The game's script classes are compiled into the player as "Game.dll"; a player without them
        // finds no such image and keeps the slot empty.
        MainDataContent content;
        content.extraAssemblies = { kGameAssemblyName };
        content.listResources = listResources;
        return WriteMainData(dataFolder, classIDs, content);
    }
}

bool WriteDefaultMainData(const std::string& dataFolder, const std::vector<int32_t>& classIDs)
{
    return WriteDefaultMainData(dataFolder, classIDs, ResourceListing());
}

bool WriteMainData(const std::string& dataFolder, const std::vector<int32_t>& classIDs, const MainDataContent& content)
{
    SerializedFileWriter writer;
    std::vector<Object*> managers;
    std::vector<Object*> pathShaders;
    bool ok = true;
    for (int32_t classID : classIDs)
    {
        Object* manager = ProduceDefaultManager(classID, content.extraAssemblies, content.sceneNames);
        if (manager != nullptr)
            SetDefaultPathShaders(writer, *manager, pathShaders);
        if (manager == nullptr)
        {
            ErrorString(Format("The default data has no manager of class %d: the class cannot be produced", classID));
            ok = false;
            break;
        }
        if (content.adjustManager)
            content.adjustManager(*manager);
        if (content.listResources && !content.listResources(writer, *manager))
        {
            DestroySingleObject(manager);
            ok = false;
            break;
        }
        managers.push_back(manager);
        if (!writer.AddObject(manager))
        {
            ok = false;
            break;
        }
    }
    // The default level carries the default lit material; its shader lies in the level's shared assets.
    DefaultLitContent lit;
    if (ok && !content.addLevel)
        ok = AddDefaultLitMaterial(writer, FindScriptMapper(managers), lit);
    // Every folder's level 0 shared assets hold the reflection probes' filter shaders and the skybox
    // shaders, so a test's own level can use them by name too.
    SharedAssetShaders named;
    ok = ok && MapSharedAssetShaders(writer, FindScriptMapper(managers), named);
    // The UI's default material finds its shader by name.
    ok = ok && MapUIDefaultShader(writer, FindScriptMapper(managers), pathShaders);
    // Level 0 shares "mainData" with the managers and follows them.
    LevelObjects level;
    if (!content.addLevel)
        level = MakeLevel(0, dataFolder, lit.shader);
    if (ok)
        ok = content.addLevel ? content.addLevel(writer) : AddLevel(writer, level);
    // The flares' and GI views' hidden shaders, found by name through the map; after the level, so
    // the level's objects keep their places in the file.
    std::vector<Shader*> peripheryShaders;
    if (ok && !content.addLevel)
        ok = AddPeripheryShaders(writer, FindScriptMapper(managers), peripheryShaders);
    if (ok)
    {
        const std::string path = AppendPathName(dataFolder, "mainData");
        ok = writer.WriteToFile(path.c_str());
    }
    DestroyLevel(level);
    DestroySharedAssetShaders(named);
    DestroyDefaultLitContent(lit);
    for (Shader* shader : peripheryShaders)
        DestroySingleObject(shader);
    for (Object* manager : managers)
        DestroySingleObject(manager);
    for (Object* shader : pathShaders)
        DestroySingleObject(shader);
    return ok;
}

const std::vector<std::string>& GetDefaultSceneNames()
{
    static const std::vector<std::string> s_Names = { "Assets/Scenes/Level0.scene", "Assets/Scenes/Level1.scene" };
    return s_Names;
}

bool WriteDefaultLevels(const std::string& dataFolder)
{
    const int32_t sceneCount = static_cast<int32_t>(GetDefaultSceneNames().size());
    for (int32_t buildIndex = 1; buildIndex < sceneCount; ++buildIndex)
    {
        SerializedFileWriter writer;
        LevelObjects level = MakeLevel(buildIndex, dataFolder);
        bool ok = AddLevel(writer, level);
        const std::string path = AppendPathName(dataFolder, Format("level%d", buildIndex - 1));
        ok = ok && writer.WriteToFile(path.c_str());
        DestroyLevel(level);
        if (!ok)
            return false;
    }
    return WriteSharedAssetsFiles(dataFolder, sceneCount);
}

bool WriteSharedAssetsFiles(const std::string& dataFolder, int32_t sceneCount)
{
    for (int32_t buildIndex = 0; buildIndex < sceneCount; ++buildIndex)
        if (!WriteSharedAssets(dataFolder, buildIndex))
            return false;
    return true;
}

bool CreateDataFolder(const std::string& dataFolder)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
    {
        ErrorString("The default data cannot be written before the file system exists");
        return false;
    }
    const std::string managedFolder = AppendPathName(dataFolder, "Managed");
    if (!fileSystem->CreateDirectories(managedFolder.c_str()))
    {
        ErrorString(Format("The folder \"%s\" could not be created: %s", managedFolder.c_str(), fileSystem->GetLastErrorText().c_str()));
        return false;
    }
    return true;
}

bool WriteDefaultDataFolder(const std::string& dataFolder, const ResourceListing& listResources)
{
    return CreateDataFolder(dataFolder) && WriteDefaultMainData(dataFolder, GetStoredGlobalManagerClasses(), listResources) && WriteDefaultLevels(dataFolder) &&
        WriteBuiltinResourcesFile(dataFolder);
}

bool WriteSceneDataFolder(const std::string& dataFolder, const std::function<bool(SerializedFileWriter& writer)>& addScene,
    const std::function<void(Object& manager)>& adjustManager, const std::function<void(RenderSettings& settings)>& configureSettings,
    const std::function<void(LightmapSettings& settings)>& configureLightmaps)
{
    MainDataContent content;
    content.adjustManager = adjustManager;
    // The render settings live until the file is written.
    std::vector<Object*> settings;
    RenderSettings* renderSettings = AddRenderSettings(settings);
    if (renderSettings != nullptr && configureSettings)
        configureSettings(*renderSettings);
    if (configureLightmaps)
        for (Object* object : settings)
            if (object->GetClassIDVirtual() == LightmapSettings::kClassID)
                configureLightmaps(*static_cast<LightmapSettings*>(object));
    content.addLevel = [&addScene, &settings](SerializedFileWriter& writer) {
        bool ok = addScene(writer);
        for (Object* object : settings)
            ok = ok && writer.AddObject(object);
        return ok;
    };
    const bool ok = CreateDataFolder(dataFolder) && WriteMainData(dataFolder, GetStoredGlobalManagerClasses(), content) && WriteDefaultLevels(dataFolder) &&
        WriteBuiltinResourcesFile(dataFolder);
    for (Object* object : settings)
        DestroySingleObject(object);
    return ok;
}

bool WriteFirstSceneDataFolder(const std::string& dataFolder, const FirstSceneObjects& scene)
{
    return WriteSceneDataFolder(dataFolder, [&scene](SerializedFileWriter& writer) { return AddFirstScene(writer, scene); });
}

TarmicObject* AddScriptBehaviour(std::vector<Object*>& assets, GameObject& host, ScriptingClassPtr klass)
{
    TarmicScript* script = nullptr;
    for (Object* asset : assets)
        if (TarmicScript* candidate = dynamic_cast<TarmicScript*>(asset); candidate != nullptr && candidate->GetScriptClass() == klass)
            script = candidate;
    if (script == nullptr && (script = CreateTarmicScriptForClass(klass)) != nullptr)
        assets.push_back(script);
    TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
    if (script == nullptr || behaviour == nullptr)
    {
        ErrorString("A script behaviour cannot be made: its script classes are not loaded");
        if (behaviour != nullptr)
            DestroySingleObject(behaviour);
        return nullptr;
    }
    behaviour->SetScript(script);
    behaviour->SetEnabled(true);
    host.AddComponentRaw(behaviour);
    return static_cast<TarmicObject*>(behaviour->GetInstance());
}

void CollectHierarchy(GameObject& root, std::vector<Object*>& out)
{
    out.push_back(&root);
    for (size_t i = 0; i < root.GetComponentCount(); ++i)
        out.push_back(&root.GetComponentAtIndex(i));
    Transform& transform = *static_cast<Transform*>(root.GetTransformPtr());
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
        CollectHierarchy(transform.GetChild(i).GetGameObject(), out);
}

bool StartScriptsForWriting(const std::string& dataFolder, const std::vector<std::string>& images)
{
    // Script objects made for writing (the default GUI skin among them) make their native parts
    // through the engine's calls, as in the player.
    SetInternalCallRegistration(&RegisterScriptAPIInternalCalls);
    if (InitializeScriptRuntime(nullptr, dataFolder.c_str(), 0, nullptr) == 0)
    {
        ErrorString("The script objects cannot be written: the script runtime does not start");
        return false;
    }
    TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
    if (manager == nullptr)
    {
        ErrorString("The script objects cannot be written: the script manager class is not registered");
        return false;
    }
    manager->GetAssemblyNames().assign(images.begin(), images.end());
    SetManagerInContext(kTarmicManagerSlot, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    return true;
}
