// The sync scenario's data folder.
#include "tests/Runtime/LegacyNetwork/NetPeerBundle.h"

#include <cstdio>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/LegacyNetwork/NetworkView.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "tests/Classes/BatchModePlayer.h"
#include "tests/Runtime/LegacyNetwork/NetworkScriptFixtures.h"
#include "tests/Support/ChildProcess.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"

namespace
{
    // Everything the level file holds, in the order it is written.
    std::vector<Object*> s_Objects;

    // Appends the object and then its transform to s_Objects. The components AddView and AddScript
    // attach come later in the list, so the order of calls in MakeLevel is the order of the file.
    GameObject& MakeObject(const char* name, GameObject* parent)
    {
        GameObject* object = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            static_cast<Transform*>(object->GetTransformPtr())->SetParent(static_cast<Transform*>(parent->GetTransformPtr()));
        s_Objects.insert(s_Objects.end(), { object, object->GetTransformPtr() });
        return *object;
    }

    // A null `observed` is a valid choice, used for the prefab's views, which have synchronisation
    // off. One object may take several views: "Stick" gets two.
    void AddView(GameObject& object, int32_t mode, Object* observed)
    {
        NetworkView* view = static_cast<NetworkView*>(Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kCreateNormal));
        view->SetStateSynchronization(mode);
        view->SetObserved(observed);
        object.AddComponentRaw(view);
        s_Objects.push_back(view);
    }

    // Made apart and attached raw: nothing runs a script call while the level is written.
    bool AddScript(GameObject& object, TarmicScript& script)
    {
        TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
        behaviour->SetScript(&script);
        // The script has to be set before the instance is asked for. Without an instance the
        // behaviour is neither attached nor listed, so the level never holds a script component
        // that has nothing behind it.
        if (behaviour->GetInstance() == nullptr)
            return false;
        behaviour->SetEnabled(true);
        object.AddComponentRaw(behaviour);
        s_Objects.push_back(behaviour);
        return true;
    }

    // Fills s_Objects and returns false when a fixture class gives no script or a behaviour gets
    // no instance. A full run lists 17 entries: 2 scripts, 3 for "Puck", 4 for "Skater", 5 for
    // "Stick" and 3 for "ScenarioDriver", counting each object, its transform and its components.
    bool MakeLevel()
    {
        TarmicScript* listener = CreateTarmicScriptForClass(NetworkFixtures::InstantiateListener::Class());
        TarmicScript* driver = CreateTarmicScriptForClass(NetworkFixtures::FrameDriver::Class());
        if (listener == nullptr || driver == nullptr)
            return false;
        // The scripts go in ahead of the behaviours that refer to them.
        s_Objects.insert(s_Objects.end(), { listener, driver });
        // The puck's view is the level's first.
        GameObject& puck = MakeObject("Puck", nullptr);
        AddView(puck, kNetworkSyncReliableDeltaCompressed, puck.GetTransformPtr());
        GameObject* prefab = &MakeObject("Skater", nullptr);
        AddView(*prefab, kNetworkSyncOff, nullptr);
        GameObject& stick = MakeObject("Stick", prefab);
        // The root's script is listed after "Stick" and its transform, because both scripts are
        // added here together. A failure is kept in `scripts` and reported by the return below, so
        // the remaining objects are still made.
        const bool scripts = AddScript(*prefab, *listener) && AddScript(stick, *listener);
        AddView(stick, kNetworkSyncOff, nullptr);
        AddView(stick, kNetworkSyncOff, nullptr);
        GameObject& scenario = MakeObject("ScenarioDriver", nullptr);
        return scripts && AddScript(scenario, *driver);
    }

    bool WriteData(const std::string& dataFolder)
    {
        ClassRegistry& registry = ClassRegistry::Get();
        // The view class must be in the registry, and the tables built again, before AddView
        // produces a view by its class ID.
        RegisterNetworkViewClass(registry);
        registry.BuildClassTables();
        if (InitializeScriptRuntime(nullptr, dataFolder.c_str(), 0, nullptr) == 0)
            return false;
        TarmicManager* scripting = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
        scripting->GetAssemblyNames() = { "OrvixEngine.dll", NetworkFixtures::kAssemblyName };
        SetManagerInContext(kTarmicManagerSlot, scripting);
        // The manager wakes with its assembly names set and its context slot filled, and before
        // MakeLevel creates scripts from classes of the fixture assembly.
        scripting->AwakeFromLoad(kDefaultAwakeFromLoad);
        if (!GetFileSystem()->CreateDirectories(AppendPathName(dataFolder, "Managed").c_str()) || !MakeLevel())
            return false;
        MainDataContent content;
        content.extraAssemblies = { NetworkFixtures::kAssemblyName };
        // Reads s_Objects when the writer calls it, so MakeLevel must have finished by then.
        content.addLevel = [](SerializedFileWriter& writer) { return AddLevelObjects(writer, s_Objects); };
        return WriteMainData(dataFolder, GetStoredGlobalManagerClasses(), content) && WriteDefaultLevels(dataFolder) &&
               WriteBuiltinResourcesFile(dataFolder);
    }
}

bool WriteNetPeerSyncBundle(const std::string& bundle)
{
    // The file system, class registry, script runtime and s_Objects are all set up in the child.
    // The test process stays without them, and a second bundle starts from an empty s_Objects
    // again.
    return RunInChildProcess([&bundle] {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        const bool written = WriteData(AppendPathName(bundle, "Data"));
        if (!written)
            std::fprintf(stderr, "writing the network peer's bundle failed\n");
        return written;
    });
}
