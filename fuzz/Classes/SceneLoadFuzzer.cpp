// Fuzz target: a whole level file loaded into the running engine as the player loads a level, three
// frames run on it, and a level change unloads it. The input is the level file itself; the seed is a
// small scene the data writer made (a camera, a lit cube and ground with renderers, a light, a
// four-bone animated character with its animator and a parented pair), so the mutations reach its
// references (component lists, children, parents, a renderer's materials, an animator's avatar) as
// well as every other byte.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/SceneManager.h"
#include "fuzz/Runtime/Serialize/ReferenceMutation.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/AnimatedObject.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/LitScene.h"

namespace
{
    const char kFuzzLevel[] = "fuzz-level";
    const char kEmptyLevel[] = "empty-level";
    const char kSeedLevel[] = "seed-level";
    const int kFramesOnTheLevel = 3;

    std::string s_BundleFolder;
    std::string s_DataFolder;
    std::vector<uint8_t> s_SeedLevel;

    // The bundle the target writes for itself (a few megabytes) goes with the process, or every run
    // would leave one behind in the temporary folder.
    void RemoveBundleFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(s_BundleFolder, error);
    }

    struct Player
    {
        VirtualHeadlessClock clock{ 1000 };
        HostRunLoop loop;
        HostNotificationCenter center;
        HostApplication application{ loop, center };
        FixedSizeHostWindow window{ 160, 90 };
        AppControllerSettings settings;
        std::unique_ptr<OrvixAppController> controller;
    };
    Player* s_Player = nullptr;

    std::vector<uint8_t> ReadWhole(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        if (FILE* file = std::fopen(path.c_str(), "rb"))
        {
            uint8_t buffer[65536];
            size_t got;
            while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
                bytes.insert(bytes.end(), buffer, buffer + got);
            std::fclose(file);
        }
        return bytes;
    }

    bool WriteWhole(const std::string& path, const uint8_t* data, size_t size)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return false;
        const bool written = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && written;
    }

    bool AddHierarchy(SerializedFileWriter& writer, GameObject& gameObject)
    {
        if (!AddWithComponents(writer, &gameObject))
            return false;
        if (Transform* transform = static_cast<Transform*>(gameObject.GetTransformPtr()))
            for (Transform* child : transform->GetChildren())
                if (!AddHierarchy(writer, child->GetGameObject()))
                    return false;
        return true;
    }

    // The seed level and the empty one, written in a child process: the writer registers the
    // engine's classes for tools, which the engine started here must not see.
    bool WriteDataInChild(const std::string& bundle)
    {
        const pid_t child = fork();
        if (child < 0)
            return false;
        if (child == 0)
        {
            CreateFileSystem();
            RegisterEngineClassesForTools();
            const std::string data = bundle + "/Data";
            bool ok = WriteDefaultDataFolder(data);
            LitSceneObjects lit;
            std::vector<GameObject*> roots;
            std::vector<Object*> assets;
            ok = ok && MakeLitScene(lit, nullptr) && AddAnimatedObject(lit.cube, roots, assets);
            GameObject* parent = CreateGameObject("Parent", "Transform", nullptr);
            GameObject* child = CreateGameObject("Child", "Transform", nullptr);
            static_cast<Transform*>(child->GetTransformPtr())->SetParent(static_cast<Transform*>(parent->GetTransformPtr()));
            SerializedFileWriter seed;
            ok = ok && AddLitScene(seed, lit);
            for (Object* asset : assets)
                ok = ok && seed.AddObject(asset);
            for (GameObject* root : roots)
                ok = ok && AddHierarchy(seed, *root);
            ok = ok && AddHierarchy(seed, *parent);
            ok = ok && seed.WriteToFile((data + "/" + kSeedLevel).c_str());
            SerializedFileWriter empty;
            ok = ok && empty.WriteToFile((data + "/" + kEmptyLevel).c_str());
            std::_Exit(ok ? 0 : 1);
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0)
        {
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            s_Player->controller->Repaint();
    }

    // A single-mode load of the level file, completed in the next frame.
    void LoadLevel(const char* path)
    {
        LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync(path, "", 1, kSceneLoadSingle, true);
        RunFrames(1);
        if (operation != nullptr)
            operation->Release();
    }

    // The seed run ends the process without the exit handlers, so it removes the bundle itself.
    void WriteSceneLoadSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("scene", s_SeedLevel);
        RemoveBundleFolder();
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    char folder[] = "/tmp/orvix-scene-fuzz-XXXXXX";
    if (mkdtemp(folder) != nullptr)
        s_BundleFolder = folder;
    if (s_BundleFolder.empty() || !WriteDataInChild(folder))
    {
        std::fprintf(stderr, "SceneLoadFuzzer: the data folder could not be written\n");
        RemoveBundleFolder();
        std::_Exit(1);
    }
    // libFuzzer ends a run that finds nothing with exit().
    std::atexit(RemoveBundleFolder);
    s_DataFolder = std::string(folder) + "/Data";
    s_SeedLevel = ReadWhole(s_DataFolder + "/" + kSeedLevel);
    WriteFuzzSeedsIfAsked(argc, argv, WriteSceneLoadSeeds);

    s_Player = new Player();
    s_Player->settings.bundlePath = folder;
    s_Player->controller = std::make_unique<OrvixAppController>(s_Player->settings, GetEngineEntryPoints(), s_Player->application,
        s_Player->clock, s_Player->window);
    static const char* arguments[] = { "orvix-player", "-batchmode" };
    s_Player->controller->Main(2, arguments);
    s_Player->application.Launch(*s_Player->controller);
    s_Player->application.BecomeActive();
    s_Player->loop.RunOneTurn();
    RunFrames(1);
    return 0;
}

// Half the mutations retarget one of the level's stored references (a component, a child, a parent,
// a material slot, an avatar), which byte mutation almost never turns into another object's ID.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return MutateStoredReferenceOrBytes(data, size, maxSize, seed, { { 0, size } });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = s_DataFolder + "/" + kFuzzLevel;
    if (!WriteWhole(path, data, size))
        std::abort();
    LoadLevel(kFuzzLevel);
    RunFrames(kFramesOnTheLevel);
    LoadLevel(kEmptyLevel);
    return 0;
}
