// Fuzz target: a whole serialized file loaded through the persistent manager from memory files, as
// the player loads "mainData": the path remap, the file's externals (loaded too, so references
// across files resolve), its streamed resource image, and the wake-up of everything read.
// Layout: byte 0 (bit 0 also loads the external file by itself), then up to three sections, each a
// 32-bit little-endian length and that many bytes: the main file, "sharedassets0.assets" and
// "mainData.resS". A missing section is a missing file.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "fuzz/Runtime/Serialize/ReferenceMutation.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    const char* const kPaths[] = { "mem:/Data/mainData", "mem:/Data/sharedassets0.assets", "mem:/Data/mainData.resS" };
    const char* const kMainName = "mainData";
    const char* const kExternalName = "sharedassets0.assets";

    // Live objects before any input; every input must leave exactly these.
    size_t s_ObjectsBefore = 0;

    // Everything the loads made goes, by the instance IDs they reported (walking every live object
    // would cost more than the load). Game objects go through the hierarchy's own destruction, so
    // their components and children go with them.
    void DestroyLoadedObjects(const std::vector<int32_t>& loaded)
    {
        for (int32_t id : loaded)
        {
            Object* object = Object::IDToPointer(id);
            if (object != nullptr && object->IsDerivedFromClassID(GameObject::kClassID))
                DestroyObjectImmediately(object, true);
        }
        for (int32_t id : loaded)
        {
            if (Object* object = Object::IDToPointer(id))
                DestroySingleObject(object);
        }
    }

    void AppendSection(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
    {
        AppendU32(out, static_cast<uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }

    std::vector<uint8_t> ReadMemoryFile(const char* path)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(GetFileSystem()->GetFileSize(path)));
        if (!GetFileSystem()->ReadFromFile(path, bytes.data(), 0, bytes.size()))
            std::_Exit(1);
        return bytes;
    }

    // A chain root > a > b > c > d of game objects with their transforms, and a manager, written
    // whole with one or two references retargeted per seed: missing and wrong-class components, a
    // child and a parent of the wrong class, and hierarchy cycles of two and of three transforms (a
    // parent link and the matching child link both turned back).
    void WriteBrokenReferenceSeeds(FuzzSeedWriter& writer, Object* manager)
    {
        const char* const names[] = { "root", "a", "b", "c", "d" };
        std::vector<GameObject*> chain;
        for (const char* name : names)
        {
            chain.push_back(CreateGameObject(name, "Transform", nullptr));
            if (chain.size() > 1)
                static_cast<Transform*>(chain.back()->GetTransformPtr())->SetParent(static_cast<Transform*>(chain[chain.size() - 2]->GetTransformPtr()));
        }
        SerializedFileWriter sceneWriter;
        for (GameObject* gameObject : chain)
        {
            sceneWriter.AddObject(gameObject);
            sceneWriter.AddObject(gameObject->GetTransformPtr());
        }
        sceneWriter.AddObject(manager);
        std::vector<uint8_t> scene;
        StoredReferences found;
        if (!sceneWriter.WriteToMemory(scene) || !FindStoredReferences(scene.data(), scene.size(), found))
            std::_Exit(1);
        auto pathID = [&sceneWriter](Object* object) { return sceneWriter.GetPathID(object); };
        auto transform = [&chain](size_t index) { return static_cast<Object*>(chain[index]->GetTransformPtr()); };

        // The reference `holder` keeps to `target` is written as `newPathID`.
        struct Retarget
        {
            Object* holder;
            Object* target;
            int64_t newPathID;
        };
        struct BrokenSeed
        {
            const char* name;
            std::vector<Retarget> retargets;
        };
        const BrokenSeed seeds[] = {
            { "dangling-component", { { chain[0], transform(0), pathID(manager) + 100 } } },
            { "wrong-class-component", { { chain[0], transform(0), pathID(manager) } } },
            { "wrong-class-child", { { transform(0), transform(1), pathID(manager) } } },
            { "wrong-class-parent", { { transform(1), transform(0), pathID(chain[2]) } } },
            { "cycle-of-two", { { transform(1), transform(0), pathID(transform(2)) }, { transform(2), transform(3), pathID(transform(1)) } } },
            { "cycle-of-three", { { transform(1), transform(0), pathID(transform(3)) }, { transform(3), transform(4), pathID(transform(1)) } } },
        };
        for (const BrokenSeed& seed : seeds)
        {
            std::vector<uint8_t> broken = scene;
            for (const Retarget& retarget : seed.retargets)
            {
                auto matches = [&](const StoredReference& reference) {
                    return found.objects[reference.holder].pathID == pathID(retarget.holder) &&
                        found.objects[reference.target].pathID == pathID(retarget.target);
                };
                auto reference = std::find_if(found.references.begin(), found.references.end(), matches);
                if (reference == found.references.end())
                    std::_Exit(1);
                RetargetStoredReference(broken.data(), found, *reference, retarget.newPathID);
            }
            std::vector<uint8_t> bytes = { 0 };
            AppendSection(bytes, broken);
            writer.Add(seed.name, bytes);
        }
        DestroyObjectImmediately(chain[0], true);
    }

    void WritePersistentManagerSeeds(FuzzSeedWriter& writer)
    {
        // The default data's "mainData", by the default-data builder itself.
        if (!WriteDefaultMainData("mem:/seeds", GetStoredGlobalManagerClasses()))
            std::_Exit(1);
        std::vector<uint8_t> seed = { 0 };
        AppendSection(seed, ReadMemoryFile("mem:/seeds/mainData"));
        writer.Add("default-mainData", seed);

        // A scene beside an external file: a parented pair of game objects, a manager, and a shader
        // of the other file that the scene's external table names.
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal));
        shader->Reset();
        SerializedFileWriter externalWriter;
        externalWriter.AddObject(shader, 7);
        std::vector<uint8_t> external;
        externalWriter.WriteToMemory(external);

        GameObject* root = CreateGameObject("root", "Transform", nullptr);
        GameObject* child = CreateGameObject("child", "Transform", nullptr);
        static_cast<Transform*>(child->GetTransformPtr())->SetParent(static_cast<Transform*>(root->GetTransformPtr()));
        Object* time = Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateNormal);
        time->Reset();
        const std::pair<SerializedFileWriteSettings, const char*> layouts[] = {
            { SerializedFileWriteSettings(), "scene" },
            { [] { SerializedFileWriteSettings s; s.bigEndian = true; return s; }(), "scene-big-endian" },
            { [] { SerializedFileWriteSettings s; s.typeTrees = false; return s; }(), "scene-no-type-trees" },
        };
        for (const auto& layout : layouts)
        {
            SerializedFileWriter sceneWriter(layout.first);
            sceneWriter.AddObject(root);
            sceneWriter.AddObject(root->GetTransformPtr());
            sceneWriter.AddObject(child);
            sceneWriter.AddObject(child->GetTransformPtr());
            sceneWriter.AddObject(time);
            ExternalReference reference;
            reference.pathName = kExternalName;
            sceneWriter.MapExternalObject(shader->GetInstanceID(), sceneWriter.AddExternal(reference), 7);
            std::vector<uint8_t> scene;
            sceneWriter.WriteToMemory(scene);
            std::vector<uint8_t> bytes = { 1 };
            AppendSection(bytes, scene);
            AppendSection(bytes, external);
            AppendSection(bytes, std::vector<uint8_t>(256, 0x5A));
            writer.Add(layout.second, bytes);
        }
        DestroyObjectImmediately(root, true);
        WriteBrokenReferenceSeeds(writer, time);
        DestroySingleObject(time);
        DestroySingleObject(shader);
    }

    // The input's first `count` sections (the main file, the external file, the resource image):
    // offset and length, clipped to the input.
    std::vector<std::pair<size_t, size_t>> FileSections(const uint8_t* data, size_t size, size_t count)
    {
        std::vector<std::pair<size_t, size_t>> sections;
        size_t at = 1;
        while (sections.size() < count && size > at && size - at >= 4)
        {
            uint32_t length = 0;
            for (int i = 0; i < 4; ++i)
                length |= static_cast<uint32_t>(data[at + i]) << (8 * i);
            at += 4;
            const size_t take = length < size - at ? length : size - at;
            sections.emplace_back(at, take);
            at += take;
        }
        return sections;
    }
}

// Half the mutations retarget a stored reference of the main or the external file (where the
// object table and the reference checks are), the others are libFuzzer's own.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return MutateStoredReferenceOrBytes(data, size, maxSize, seed, FileSections(data, size, 2));
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    RegisterEngineClassesForTools();
    RegisterAllConverters();
    ScriptingRuntimeStart("Managed");
    CreateFileSystem();
    GetFileSystem()->MountMemoryFileSystem();
    CreateAsyncReadManager();
    WriteFuzzSeedsIfAsked(argc, argv, WritePersistentManagerSeeds);
    s_ObjectsBefore = InstanceIDMap::Get().Size();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    // Each file's bytes live until the end of the input: the memory files only point at them.
    std::vector<std::vector<uint8_t>> files;
    for (const std::pair<size_t, size_t>& section : FileSections(data, size, 3))
        files.emplace_back(data + section.first, data + section.first + section.second);
    MemoryFileSystem* memory = GetFileSystem()->GetMemoryFileSystem();
    for (size_t i = 0; i < files.size(); ++i)
        memory->SetFileBuffer(kPaths[i], files[i].data(), files[i].size(), false);

    InitPersistentManager();
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap(kMainName, kPaths[0]);
    manager.SetPathRemap(kExternalName, kPaths[1]);
    std::vector<int32_t> loaded;
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> instanceIDs;
    manager.LoadFileCompletelyThreaded(kMainName, pathIDs, instanceIDs, -1, true, nullptr);
    manager.IntegrateAllThreadedObjects();
    loaded.insert(loaded.end(), instanceIDs.begin(), instanceIDs.end());
    if ((control & 1) != 0)
    {
        pathIDs.clear();
        instanceIDs.clear();
        manager.LoadFileCompletelyThreaded(kExternalName, pathIDs, instanceIDs, -1, false, nullptr);
        manager.IntegrateAllThreadedObjects();
        loaded.insert(loaded.end(), instanceIDs.begin(), instanceIDs.end());
    }
    DestroyLoadedObjects(loaded);
    CleanupPersistentManager();
    for (size_t i = 0; i < files.size(); ++i)
        GetFileSystem()->Delete(kPaths[i]);
    if (InstanceIDMap::Get().Size() != s_ObjectsBefore)
        std::abort();
    return 0;
}
