// Script behaviours in the headless player: the real start-up loads a level the data writer made
// with behaviours of the fixture assembly, and the loop runs them. Each scenario starts the engine
// once, so it runs in a child process of its own.
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <vector>

#include "Classes/DeviceInformation.h"
#include "Classes/EngineEntryPoints.h"
#include "Runtime/Network/WebStream.h"
#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Input/PlatformEntries.h"
#include "Runtime/Network/WWWConnection.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/IAnimation.h"
#include "Runtime/Core/Managers/IAnimationBinding.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Unload/UnloadUnusedAssets.h"
#include "Runtime/Core/Utilities/DontDestroyOnLoad.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Network/WWWWait.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/SceneManager.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/UnhandledExceptionHandler.h"
#include "Scripts/Engine/WWW.h"
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"
#include "tools/DataWriter/WebArchiveWriter.h"
#include "Runtime/Tarmic/Coroutine.h"
#include "Runtime/Tarmic/ScriptBehaviourModules.h"
#include "Runtime/Tarmic/QueuedSendMessages.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TextAsset.h"
#include "Scripts/Engine/YieldInstructions.h"
#include "tests/Runtime/Tarmic/Fixtures/BehaviourFixtures.h"
#include "tests/Runtime/Tarmic/Fixtures/ObjectApiFixtures.h"
#include "tests/Classes/BatchModePlayer.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"

namespace
{
    // ---- the level, written in a forked writer so this process's class registry stays clean ----

    struct Placed
    {
        // The game object's name in the level. The scenarios look objects up by it, as in
        // Find("/Waiter"), and Step prints it when the row fails, so a renamed row also needs its
        // lookups changed.
        const char* object;
        // Kept as a function and not as a class pointer: the table can then be filled before the
        // script runtime exists. MakeLevel makes the call, after WriteData has started the
        // runtime.
        ScriptingClassPtr (*klass)();
        // Goes to the row's script asset, not to the behaviour. Lower numbers update first: Early
        // at -10, then Middle at 0, then Late at 5.
        int32_t executionOrder;
        // The behaviour's own switch, apart from the game object's below. Sleeper is the row with
        // false here: its object is active, so it still gets Awake, but no OnEnable, Start or
        // Update.
        bool enabled;
        // False makes MakeLevel deactivate the whole game object. Hidden and HiddenReceiver are
        // stored so, and a behaviour on such an object does not even get Awake at the load.
        bool active;
    };

    // Turns each fixture type into a plain function of one signature, so that the addresses for
    // different types fit the same table column.
    template<class T>
    ScriptingClassPtr ClassOf()
    {
        return T::Class();
    }

    // Late stands before Middle and Early although it updates last, so an update order of Early,
    // Middle, Late cannot come from the order of the rows. Receiver is placed twice, once active
    // and once inactive, for the calls by name.
    const Placed kLevel[] = {
        { "Late", &ClassOf<Fixtures::Late>, 5, true, true },
        { "Middle", &ClassOf<Fixtures::Middle>, 0, true, true },
        { "Early", &ClassOf<Fixtures::Early>, -10, true, true },
        { "Sleeper", &ClassOf<Fixtures::Sleeper>, 0, false, true },
        { "Hidden", &ClassOf<Fixtures::Hidden>, 0, true, false },
        { "Thrower", &ClassOf<Fixtures::Thrower>, 0, true, true },
        { "SelfDestroyer", &ClassOf<Fixtures::SelfDestroyer>, 0, true, true },
        { "NullCaller", &ClassOf<Fixtures::NullCaller>, 0, true, true },
        { "Waiter", &ClassOf<Fixtures::Waiter>, 0, true, true },
        { "Receiver", &ClassOf<Fixtures::Receiver>, 0, true, true },
        { "HiddenReceiver", &ClassOf<Fixtures::Receiver>, 0, true, false },
        { "Box", &ClassOf<Fixtures::ApiUser>, 0, true, true },
        { "Clicked", &ClassOf<Fixtures::Clickable>, 0, true, true },
        // Gives Needed its script asset, as a build has one for every script a component requires.
        { "Spare", &ClassOf<Fixtures::Needed>, 0, true, true },
    };

    // Passes its condition through, so calls can be chained with && or tested with !. A chain
    // stops at the first false, and the line on stderr then names the step that failed.
    bool Step(bool ok, const char* what)
    {
        if (!ok)
            fprintf(stderr, "writing the bundle failed at: %s\n", what);
        return ok;
    }

    // Made before "mainData" is written, against this writer's own managers.
    std::vector<Object*> s_LevelObjects;

    // Needs the script runtime and the TarmicManager in its slot, as WriteData prepares them.
    // Stops at the first row that fails. For a good row it appends the script, the game object,
    // its transform and the behaviour to s_LevelObjects, which AddLevel later hands to the file
    // writer.
    bool MakeLevel()
    {
        for (const Placed& placed : kLevel)
        {
            TarmicScript* script = CreateTarmicScriptForClass(placed.klass());
            if (!Step(script != nullptr, placed.object))
                return false;
            // Set on the script before the behaviour is bound to it; the order is stored with the
            // script asset and read back by the player.
            script->SetExecutionOrder(placed.executionOrder);
            // The component names end with nullptr. Transform is the first one, which is why it
            // can be fetched as component 0 below.
            GameObject* gameObject = CreateGameObject(placed.object, "Transform", nullptr);
            if (!placed.active)
                gameObject->SetActive(false);
            // Made apart and attached raw: nothing runs a script call while the level is written.
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
            // Binding the script is what gives the behaviour its script instance. The check below
            // relies on that: a behaviour still without an instance counts as a failed row.
            behaviour->SetScript(script);
            if (!Step(behaviour->GetInstance() != nullptr, placed.object))
                return false;
            // The value has to be in the instance before the file is written. It comes back in the
            // player as the line "Middle Awake speed 7", which shows that stored fields are filled
            // in before Awake runs.
            if (placed.klass() == Fixtures::Middle::Class())
                static_cast<Fixtures::Middle*>(static_cast<TarmicObject*>(behaviour->GetInstance()))->m_Speed = 7;
            behaviour->SetEnabled(placed.enabled);
            gameObject->AddComponentRaw(behaviour);
            // The transform was made by CreateGameObject, but it is an object of its own in the
            // file and has to be listed beside its game object.
            s_LevelObjects.insert(s_LevelObjects.end(), { script, gameObject, gameObject->GetComponentPtrAtIndex(0), behaviour });
        }
        return true;
    }

    // A floor, a trigger above it and a box above that with a Faller behaviour, stored inactive
    // (the physics scenario wakes them) so the other scenarios hear no physics messages.
    bool MakePhysicsObjects()
    {
        // One row for each physics object. The two flags choose its parts: trigger goes to the
        // collider, and dynamic adds a rigid body and the Faller behaviour.
        struct Body
        {
            const char* name;
            Vector3f position;
            // The full edge lengths, not half of them: the floor with height 1 at y = 0 reaches
            // from -0.5 to 0.5.
            Vector3f size;
            bool trigger;
            // Just the falling box has this set. The floor and the gate get a collider without a
            // rigid body, so they stay where they are.
            bool dynamic;
        };
        // The heights fix what the scenario expects. The floor's top is at 0.5, the gate spans
        // 2.75 to 3.25, and the box starts with its underside at 5.5. It must therefore pass the
        // gate first, and comes to rest with its centre at 0.5 + 0.5 = 1.0.
        const Body bodies[] = {
            { "Floor", Vector3f(100.0f, 0.0f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f), false, false },
            { "Gate", Vector3f(100.0f, 3.0f, 0.0f), Vector3f(4.0f, 0.5f, 4.0f), true, false },
            { "Falling", Vector3f(100.0f, 6.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), false, true },
        };
        TarmicScript* script = CreateTarmicScriptForClass(Fixtures::Faller::Class());
        if (!Step(script != nullptr, "Faller"))
            return false;
        // Listed once, ahead of the bodies. Only the dynamic row refers to this script.
        s_LevelObjects.push_back(script);
        for (const Body& item : bodies)
        {
            GameObject* gameObject = CreateGameObject(item.name, "Transform", nullptr);
            // Done before the collider, the rigid body and the behaviour are attached, so they are
            // added to an object that is already inactive.
            gameObject->SetActive(false);
            // Component 0 is the transform that CreateGameObject was asked for; the other
            // components are attached after this line.
            static_cast<Transform*>(gameObject->GetComponentPtrAtIndex(0))->SetPosition(item.position);
            s_LevelObjects.insert(s_LevelObjects.end(), { gameObject, gameObject->GetComponentPtrAtIndex(0) });
            if (item.dynamic)
            {
                Object* body = Object::Produce(Rigidbody::kClassID, 0, kMemBaseObject, kCreateNormal);
                gameObject->AddComponentRaw(static_cast<Component*>(body));
                s_LevelObjects.push_back(body);
            }
            // Every row gets a box collider; what tells the three apart is its size, its trigger
            // flag and whether a body was attached just above.
            BoxCollider* box = static_cast<BoxCollider*>(Object::Produce(BoxCollider::kClassID, 0, kMemBaseObject, kCreateNormal));
            box->SetSize(item.size);
            box->SetIsTrigger(item.trigger);
            gameObject->AddComponentRaw(box);
            s_LevelObjects.push_back(box);
            if (item.dynamic)
            {
                // Built in the same raw way as in MakeLevel: script first, then the check for an
                // instance, then attachment without running script code.
                TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
                behaviour->SetScript(script);
                if (!Step(behaviour->GetInstance() != nullptr, item.name))
                    return false;
                behaviour->SetEnabled(true);
                gameObject->AddComponentRaw(behaviour);
                s_LevelObjects.push_back(behaviour);
            }
        }
        return true;
    }

    // Handed to the writer as a plain function pointer, which can carry no data of its own. This
    // is why the level's objects travel through s_LevelObjects.
    bool AddLevel(SerializedFileWriter& writer)
    {
        return AddLevelObjects(writer, s_LevelObjects);
    }

    // Runs in the writer's child process. The order matters: the runtime comes up first, then the
    // manager that knows the fixture assembly, then the objects made from its classes, and at last
    // the files that store them. It gives up at the first step that fails.
    bool WriteData(const std::string& dataFolder)
    {
        // The runtime reports success with a value other than zero, so zero is the failure here.
        if (!Step(InitializeScriptRuntime(nullptr, dataFolder.c_str(), 0, nullptr) != 0, "the script runtime"))
            return false;
        TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
        // The fixture assembly is named beside the engine's own, because the level's scripts are
        // classes of that assembly.
        manager->GetAssemblyNames() = { "OrvixEngine.dll", Fixtures::kImageName };
        // Put in its slot before it is woken and before MakeLevel creates scripts, since the code
        // reached from there finds the manager through the context.
        SetManagerInContext(kTarmicManagerSlot, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        // Evaluated from left to right: the folders, then the level, then the physics objects.
        // Step has already printed the reason when one of them is false.
        if (!Step(GetFileSystem()->CreateDirectories(AppendPathName(dataFolder, "Managed").c_str()), "the folders") || !MakeLevel() || !MakePhysicsObjects())
            return false;
        // The fixture image is named here a second time, because this list goes into the written
        // data, while the manager above serves the writer process itself.
        MainDataContent content;
        content.extraAssemblies = { Fixtures::kImageName };
        content.addLevel = &AddLevel;
        // The main data file holds the level's objects. The default levels are needed too: several
        // scenarios load level 1 of this build.
        return Step(WriteMainData(dataFolder, GetStoredGlobalManagerClasses(), content), "mainData") &&
            Step(WriteDefaultLevels(dataFolder), "the levels") && Step(WriteBuiltinResourcesFile(dataFolder), "the built-in resources");
    }

    // The data goes to the "Data" folder below the bundle, and the bundle folder itself is what
    // the player is started with. False when the child process reports a failure.
    bool WritePlayerBundle(const std::string& bundle)
    {
        return RunToolInChildProcess([&bundle] { return WriteData(AppendPathName(bundle, "Data")); });
    }

    // ---- the child's checks ----

    std::string s_Bundle;
    // Gathers the outcome of the scenario's checks. EndChild passes it on as the end of the
    // process, which is the one thing the waiting test sees.
    ChildChecks s_Checks;

    // Records the result and returns even when the condition is false, so one run can report
    // several failures. A scenario that cannot go on, for example with a null pointer, has to call
    // EndChild itself right after.
    void Check(bool condition, const std::string& text)
    {
        s_Checks.Expect(condition, text);
    }

    // Never returns. The scenarios rely on it: after a block that ends with EndChild, the pointer
    // tested there can be used without another test.
    [[noreturn]] void EndChild()
    {
        s_Checks.Finish(s_Bundle);
    }

    // Formats lines for a failure message, one below the other with an indent of four spaces. An
    // empty list gives an empty text.
    std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += "    " + line + "\n";
        return text;
    }

    // Entries of the trace that start with one of the prefixes.
    std::vector<std::string> Filtered(const std::vector<std::string>& trace, std::initializer_list<const char*> prefixes)
    {
        // The entries keep their order. With the prefixes "Early" and "Late", the trace "Early
        // Awake", "Middle Awake", "Late Awake" becomes "Early Awake", "Late Awake".
        std::vector<std::string> kept;
        for (const std::string& line : trace)
            for (const char* prefix : prefixes)
                if (line.rfind(prefix, 0) == 0)
                {
                    // Leaving the prefix loop here keeps an entry from being added twice when it
                    // starts with more than one of the prefixes.
                    kept.push_back(line);
                    break;
                }
        return kept;
    }

    // Takes the entries out of the fixtures' shared trace and leaves it empty. The next call
    // therefore returns just what was written since this one, and a call whose result is dropped
    // serves to clear the trace.
    std::vector<std::string> TakeTrace()
    {
        std::vector<std::string> trace;
        trace.swap(Fixtures::Trace());
        return trace;
    }

    // Compares whole entries, unlike Filtered, which looks at their beginning.
    bool Contains(const std::vector<std::string>& trace, const std::string& line)
    {
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    }

    // Looks an object up by its path, such as "/Waiter" for one at the root. Null when there is no
    // such transform, which the scenarios also use to show that an object is gone.
    GameObject* Find(const char* path)
    {
        Transform* transform = Transform::FindByPath(path);
        return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    }

    // Accepts null, so the result of Find can be passed straight in. With several behaviours on
    // one object it returns the first in component order.
    TarmicBehaviour* BehaviourOf(GameObject* gameObject)
    {
        if (gameObject == nullptr)
            return nullptr;
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            if (TarmicBehaviour* behaviour = dynamic_cast<TarmicBehaviour*>(gameObject->GetComponentPtrAtIndex(i)))
                return behaviour;
        return nullptr;
    }

    // The script API's calls the fixtures make, done natively.
    void DestroyGameObjectOf(TarmicObject* scriptObject)
    {
        // The fixtures' destroyGameObject hook. It goes from the script object to its native
        // component and destroys that component's game object at once, not at a later pass.
        // Nothing happens when no native component is bound.
        Object* native = static_cast<Object*>(GetCachedNativePtr(ToScriptingObject(scriptObject)));
        if (Component* component = dynamic_cast<Component*>(native))
            DestroyObjectImmediately(component->GetGameObjectPtr());
    }

    // The fixtures' startCoroutine hook. Starts the enumerator on the native behaviour and returns
    // the script object for the running coroutine; null when the script object is not bound to a
    // behaviour.
    TarmicObject* StartCoroutineOn(TarmicObject* scriptObject, TarmicObject* enumerator)
    {
        TarmicBehaviour* behaviour = dynamic_cast<TarmicBehaviour*>(static_cast<Object*>(GetCachedNativePtr(ToScriptingObject(scriptObject))));
        return behaviour != nullptr ? WrapCoroutine(StartCoroutineFromEnumerator(*behaviour, ToScriptingObject(enumerator))) : nullptr;
    }

    struct Player : BatchModePlayer
    {
        // Starts from s_Bundle, so StartChild must have run before.
        bool Start() { return BatchModePlayer::Start(s_Bundle); }
        // A frame advances the clock by 0.1 s unless told otherwise. The coroutine scenario's
        // waits are laid out for that step, while the physics scenario passes 0.05.
        void Frame(double seconds = 0.1) { BatchModePlayer::Frame(seconds); }
    };

    // The first call of every scenario. Writes the bundle through a further child process and
    // installs the fixtures' hooks. It has to come before Player::Start, because SelfDestroyer's
    // Awake and other fixture code already run during the start.
    void StartChild()
    {
        // A scenario whose process ends without EndChild gets its bundle folder from its test, which
        // removes it afterwards.
        const char* given = getenv("ORVIX_TEST_BUNDLE_FOLDER");
        // Otherwise a fresh temporary folder is used, and EndChild gets its path to finish with.
        s_Bundle = given != nullptr ? given : MakeTempFolder("orvix-behaviours");
        if (s_Bundle.empty())
        {
            Check(false, "mkdtemp");
            EndChild();
        }
        // Without its data the player has nothing to load, so the scenario ends here with a failed
        // check and not with a confusing start-up error.
        if (!WritePlayerBundle(s_Bundle))
        {
            Check(false, "the bundle was written");
            EndChild();
        }
        // The hooks live in this process's copy of the fixtures. The writer process that made the
        // level had its own copy and never saw them.
        Fixtures::GetHooks().destroyGameObject = &DestroyGameObjectOf;
        Fixtures::GetHooks().startCoroutine = &StartCoroutineOn;
    }

    class ScriptBehaviourPlayer : public testing::Test
    {
    protected:
        // With the "threadsafe" style googletest runs the program anew for the death test and
        // repeats the test from its beginning, instead of going on from a plain fork. Each
        // scenario thus starts in a process where no engine has run. The flag must be set before
        // EXPECT_EXIT is reached.
        void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    };

    // Start runs the load and the first frame in one go, so the trace after it is cut in two at
    // the first Start line. The load part is compared without regard to order between objects, and
    // the order within each object is checked apart.
    void LifecycleScenario()
    {
        StartChild();
        Player player;
        if (!player.Start())
        {
            Check(false, "the player started");
            EndChild();
        }
        // Drops the entries of the other fixtures, such as Waiter or Receiver, which share the
        // level and write to the same trace.
        auto lifecycleOnly = [](const std::vector<std::string>& trace) {
            return Filtered(trace, { "Early", "Middle", "Late", "Sleeper", "Hidden", "Thrower", "SelfDestroyer" });
        };
        // The launch loads the level and runs the first frame.
        const std::vector<std::string> launch = lifecycleOnly(TakeTrace());
        // The space before the word makes the search match the message and not a part of a name.
        // If nothing has started, this is the end of the launch trace: the load part then holds
        // everything, the first frame is empty, and the check on its six entries fails.
        const auto firstStart = std::find_if(launch.begin(), launch.end(), [](const std::string& line) { return line.find(" Start") != std::string::npos; });
        std::vector<std::string> load(launch.begin(), firstStart);
        // Awake then OnEnable for each enabled behaviour, the stored field read before Awake; the
        // disabled one gets Awake only, the one on an inactive object nothing. A throwing Awake
        // disables its behaviour (which, being awake, hears OnDisable); an Awake that destroys its
        // object gets no OnEnable, only the destruction's OnDisable and OnDestroy.
        std::vector<std::string> expectedLoad = { "Early Awake", "Early OnEnable", "Middle Awake speed 7", "Middle OnEnable", "Late Awake", "Late OnEnable",
            "Sleeper Awake", "Thrower Awake", "Thrower OnDisable", "SelfDestroyer Awake", "SelfDestroyer OnDisable", "SelfDestroyer OnDestroy" };
        // The order in which different objects wake is not under test, so both lists are sorted.
        // The unsorted one is kept for the order checks below.
        std::vector<std::string> sortedLoad = load;
        std::sort(sortedLoad.begin(), sortedLoad.end());
        std::sort(expectedLoad.begin(), expectedLoad.end());
        Check(sortedLoad == expectedLoad, "the load's calls:\n" + Joined(load));
        for (const char* name : { "Early", "Middle", "Late", "Thrower", "SelfDestroyer" })
        {
            // Searched by its beginning, because Middle's entry goes on with the stored speed
            // after the word Awake.
            const auto awake = std::find_if(load.begin(), load.end(), [&](const std::string& line) { return line.rfind(std::string(name) + " Awake", 0) == 0; });
            for (const char* next : { " OnEnable", " OnDisable" })
            {
                const auto later = std::find(load.begin(), load.end(), std::string(name) + next);
                // A message that was not sent passes, as the comparison of the whole list has
                // already covered it. One that was sent must come after Awake. If Awake itself is
                // missing its position is the end, and the check fails.
                Check(later == load.end() || awake < later, std::string(name) + ": Awake before" + next);
            }
        }
        // The object stays in the level after its Awake has thrown; just the behaviour is switched
        // off.
        TarmicBehaviour* thrower = BehaviourOf(Find("/Thrower"));
        Check(thrower != nullptr && !thrower->GetEnabled(), "the throwing Awake disabled its behaviour");
        Check(Find("/SelfDestroyer") == nullptr, "the self-destroying Awake took its object");

        // The first frame: the three starts (Start comes from the first delayed-call pass), then
        // Update in ascending execution order; the disabled and the unwoken behaviours get neither.
        const std::vector<std::string> firstFrame(firstStart, launch.end());
        // The three starts may come in any order among themselves. The count of six stands for
        // three starts and three updates, so a stray line from Thrower or Sleeper fails the check
        // as well.
        std::vector<std::string> starts = Filtered(firstFrame, { "Early Start", "Middle Start", "Late Start" });
        std::sort(starts.begin(), starts.end());
        Check(starts == std::vector<std::string>{ "Early Start", "Late Start", "Middle Start" } && firstFrame.size() == 6, "the first frame:\n" + Joined(firstFrame));
        // Not sorted, unlike the starts: here the order itself is what the execution order
        // promises.
        Check(Filtered(firstFrame, { "Early Update", "Middle Update", "Late Update" }) == std::vector<std::string>{ "Early Update", "Middle Update", "Late Update" },
            "the first frame's updates:\n" + Joined(firstFrame));
        // Both positions are taken in the same trace, so comparing them compares the time of the
        // two calls.
        for (const char* name : { "Early", "Middle", "Late" })
            Check(std::find(firstFrame.begin(), firstFrame.end(), std::string(name) + " Start") <
                    std::find(firstFrame.begin(), firstFrame.end(), std::string(name) + " Update"),
                std::string(name) + ": Start before the first Update");
        // Two more frames with exactly the three updates: Start is not sent a second time, and
        // nothing else wakes up.
        for (int frame = 1; frame <= 2; ++frame)
        {
            player.Frame();
            const std::vector<std::string> trace = lifecycleOnly(TakeTrace());
            Check(trace == std::vector<std::string>{ "Early Update", "Middle Update", "Late Update" }, "frame " + std::to_string(frame) + ":\n" + Joined(trace));
        }

        // Quitting takes every scene object: OnDisable then OnDestroy for the enabled ones,
        // OnDestroy alone for the disabled one (it was never added).
        player.Quit();
        const std::vector<std::string> quit = lifecycleOnly(TakeTrace());
        // The positions must both exist before they are compared; a missing entry would otherwise
        // count as lying at the end.
        for (const char* name : { "Early", "Middle", "Late" })
        {
            const auto disable = std::find(quit.begin(), quit.end(), std::string(name) + " OnDisable");
            const auto destroy = std::find(quit.begin(), quit.end(), std::string(name) + " OnDestroy");
            Check(disable != quit.end() && destroy != quit.end() && disable < destroy, std::string(name) + ": OnDisable then OnDestroy at quit:\n" + Joined(quit));
        }
        // Sleeper did get Awake at the load, which is why it hears OnDestroy although it was never
        // enabled.
        Check(!Contains(quit, "Sleeper OnDisable") && Contains(quit, "Sleeper OnDestroy"), "the disabled behaviour at quit:\n" + Joined(quit));
        Check(Filtered(quit, { "Hidden" }).empty(), "the behaviour that never woke hears nothing at quit");
        EndChild();
    }

    TEST_F(ScriptBehaviourPlayer, LifecycleMessagesFollowTheExecutionOrder)
    {
        // The scenario runs in the child, and the test sees just its exit status: 0 means that the
        // checks passed. The empty pattern accepts whatever the child prints on stderr.
        EXPECT_EXIT(LifecycleScenario(), testing::ExitedWithCode(0), "");
    }

    // ---- a call through a null reference ----

    struct LoggedLine
    {
        std::string message;
        // The stack trace that came with the message. The null-call scenario looks in it for the
        // name of the faulting method.
        std::string trace;
    };
    std::vector<LoggedLine> s_Lines;

    // A log callback is a plain function, so it stores what it hears in s_Lines. The severity is
    // left out because the scenario picks its lines by their text.
    void KeepLine(const std::string& message, const std::string& trace, LogType)
    {
        s_Lines.push_back(LoggedLine{ message, trace });
    }

    // A behaviour's Update calls a method through a null reference each frame: each frame logs one
    // NullReferenceException naming the Update, and the frame and the ones after it go on.
    void NullCallScenario()
    {
        StartChild();
        Player player;
        if (!player.Start())
        {
            Check(false, "the player started");
            EndChild();
        }
        // Drops the launch's entries, so the first pass of the loop sees its own frame alone.
        TakeTrace();
        // Switched on after the start: the launch's own frame runs without the null call, and the
        // counting begins with frame 1.
        Fixtures::GetHooks().nullCalls = true;
        SetLogCallback(&KeepLine, false);
        for (int frame = 1; frame <= 3; ++frame)
        {
            // Emptied before each frame, so that the count below is one error a frame and not a
            // running total.
            s_Lines.clear();
            player.Frame();
            // Other log lines of the frame are allowed; only those that name the exception are
            // counted.
            std::vector<LoggedLine> nulls;
            for (const LoggedLine& line : s_Lines)
                if (line.message.find("NullReferenceException") != std::string::npos)
                    nulls.push_back(line);
            const std::string where = "frame " + std::to_string(frame);
            Check(nulls.size() == 1, where + ": one null-reference error, got " + std::to_string(nulls.size()));
            // Reading the first entry is possible only when there is exactly one. Any other number
            // has been reported by the check above.
            if (nulls.size() == 1)
                Check(nulls[0].message.find("Object reference not set to an instance of an object.") != std::string::npos &&
                        nulls[0].trace.find("NullCaller.Update") != std::string::npos,
                    where + ": the error names the method:\n" + nulls[0].message + "\n" + nulls[0].trace);
            const std::vector<std::string> trace = TakeTrace();
            // The three behaviours still update in their usual order, so the error ended
            // NullCaller's Update and not the frame.
            Check(Filtered(trace, { "Early Update", "Middle Update", "Late Update" }) == std::vector<std::string>{ "Early Update", "Middle Update", "Late Update" },
                where + ": the other behaviours updated:\n" + Joined(trace));
            // The fixture writes this entry from beyond the faulting call, so its absence shows
            // that the exception was raised at the call itself.
            Check(Filtered(trace, { "Tracer reached" }).empty(), where + ": nothing ran past the null call");
        }
        // The callback and the hook are taken back before the player quits, so quitting runs
        // without either.
        SetLogCallback(nullptr, false);
        Fixtures::GetHooks().nullCalls = false;
        player.Quit();
        EndChild();
    }

    TEST_F(ScriptBehaviourPlayer, ACallThroughANullReferenceIsLoggedAndThePlayerGoesOn)
    {
#if defined(__clang__)
        // The skip leaves the test body, so on clang the scenario below is not started.
        GTEST_SKIP() << "clang builds keep a fault a crash: their unwind tables do not mark faulting instructions";
#endif
        EXPECT_EXIT(NullCallScenario(), testing::ExitedWithCode(0), "");
    }

    // ---- physics messages ----

    GameObject* FindGameObject(const char* name)
    {
        // Goes through the loaded game objects by class and not by path. That also reaches the
        // physics objects, which are stored inactive. The first one with the name wins, and null
        // means that there is none.
        std::vector<Object*> objects;
        Object::FindObjectsOfType(GameObject::kClassID, objects, false);
        for (Object* object : objects)
            if (std::string(object->GetName()) == name)
                return static_cast<GameObject*>(object);
        return nullptr;
    }

    void PhysicsScenario()
    {
        StartChild();
        Player player;
        if (!player.Start())
        {
            Check(false, "the player started");
            EndChild();
        }
        // Woken from the floor upwards, so the floor and the gate are in place before the box
        // starts to fall.
        for (const char* name : { "Floor", "Gate", "Falling" })
        {
            GameObject* gameObject = FindGameObject(name);
            Check(gameObject != nullptr, std::string(name) + " was loaded");
            // EndChild does not return, so the call below it never sees a null object.
            if (gameObject == nullptr)
                EndChild();
            gameObject->Activate();
        }
        // Whatever the activation wrote is dropped, and the list below starts with the fall.
        TakeTrace();
        // The box falls through the trigger onto the floor: enter and exit of the trigger, then one
        // collision with the floor whose contact normal points up to the box.
        std::vector<std::string> trace;
        // 150 frames of 0.05 s add up to 7.5 s of frame time for a fall of five units. The frames
        // after the landing show that the resting box sends no second collision message.
        for (int frame = 0; frame < 150; ++frame)
        {
            player.Frame(0.05);
            // Gathered over the frames into one list, because the three messages arrive in
            // different frames and their order is checked as a whole.
            const std::vector<std::string> more = Filtered(TakeTrace(), { "Faller" });
            trace.insert(trace.end(), more.begin(), more.end());
        }
        const std::vector<std::string> expected = { "Faller OnTriggerEnter Gate", "Faller OnTriggerExit Gate", "Faller OnCollisionEnter Floor normal up" };
        // The whole list has to match, so a repeated enter or a message in the wrong order fails
        // just as a missing one does.
        Check(trace == expected, "the box's physics messages:\n" + Joined(trace));
        GameObject* falling = FindGameObject("Falling");
        // A box that has gone missing is given the height 0, which the check below rejects.
        const Vector3f resting = falling != nullptr ? static_cast<Transform*>(falling->GetComponentPtrAtIndex(0))->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        // The expected height is the floor's top at 0.5 plus half the box's height, 0.5. The
        // margin of 0.02 leaves room for the small overlap or gap at which physics settles a
        // contact.
        Check(std::fabs(resting.y - 1.0f) < 0.02f, "the box rests on the floor at " + std::to_string(resting.y));
        player.Quit();
        EndChild();
    }

    TEST_F(ScriptBehaviourPlayer, AFallingBoxHearsTheTriggerThenTheFloor)
    {
        EXPECT_EXIT(PhysicsScenario(), testing::ExitedWithCode(0), "");
    }

    // ---- coroutines ----

    LoadSceneOperation* s_Load = nullptr;
    // Instance IDs and not pointers: the asset may be unloaded while the test waits, and an ID can
    // still be looked up afterwards, giving null when the object is gone. Zero means that the
    // asset was never made.
    int32_t s_HeldAssetID = 0;
    int32_t s_LooseAssetID = 0;

    // Makes a native text asset and returns its script object. The ID goes out by reference, so
    // that the caller can ask later whether the asset is still loaded.
    TarmicObject* NewAsset(int32_t& outID)
    {
        Object* asset = Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateNormal);
        asset->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        outID = asset->GetInstanceID();
        return GetOrCreateScriptingObject(asset);
    }

    // The Waiter's Start asks for it: one asset its coroutine holds, one nothing holds.
    TarmicObject* HeldAsset()
    {
        // The script object of this first asset is dropped at once, so nothing refers to it when
        // the scene load unloads unused assets. The second one is returned and lives on in the
        // waiting coroutine.
        NewAsset(s_LooseAssetID);
        return NewAsset(s_HeldAssetID);
    }

    // The script API's single-mode load of level 1, which unloads unused assets when it completes;
    // the test keeps a reference of its own to watch it.
    TarmicObject* StartSceneLoad()
    {
        // Called by the Waiter's coroutine through the operation hook, in the middle of a frame.
        OrvixEngine::AsyncOperation* operation = OrvixEngine::Application::LoadLevelAsync(1);
        if (operation == nullptr)
            return nullptr;
        // The script object stores the native operation as an AsyncOperation, so the pointer is
        // first turned back into that type and then narrowed to the scene load.
        s_Load = static_cast<LoadSceneOperation*>(static_cast<AsyncOperation*>(operation->m_Ptr));
        // Balanced by the Release in the scenario. Without it the operation could be freed as soon
        // as the coroutine lets go of it, and IsDone would read freed memory.
        s_Load->Retain();
        return operation;
    }

    // Coroutine and message arguments are passed as script objects, so a plain number has to be
    // wrapped as a System.Int32 first.
    ScriptingObjectPtr BoxInt(int32_t value)
    {
        return ScriptingValueBox(GetScriptingManager().GetCommonClasses().int32, &value);
    }

    // The index of the first frame marker after which the line appears; -1 when it never does.
    int FrameOf(const std::vector<std::string>& timeline, const std::string& line)
    {
        // Entries before the first marker belong to frame 0. In "Waiter Start", "frame 1", "Waiter
        // Update", "Waiter after null", the first entry gives 0 and the last gives 1.
        int frame = 0;
        for (const std::string& entry : timeline)
        {
            // The number begins after the six characters of "frame ".
            if (entry.rfind("frame ", 0) == 0)
                frame = std::atoi(entry.c_str() + 6);
            else if (entry == line)
                return frame;
        }
        return -1;
    }

    // What the frame (by marker) saw, markers left out.
    std::vector<std::string> FrameLines(const std::vector<std::string>& timeline, int frame)
    {
        // Counts the markers as FrameOf does, so a number from there can be used here. The entries
        // keep their order, which lets a caller check what ran before what within one frame.
        std::vector<std::string> lines;
        int current = 0;
        for (const std::string& entry : timeline)
        {
            if (entry.rfind("frame ", 0) == 0)
                current = std::atoi(entry.c_str() + 6);
            else if (current == frame)
                lines.push_back(entry);
        }
        return lines;
    }

    void CoroutineScenario()
    {
        // Follows a single coroutine of the Waiter through its waits, by writing a marker into the
        // trace before each frame. After that it starts further coroutines by name on the same
        // behaviour to check stopping, waiting for one another and web requests.
        StartChild();
        // Set before the player starts, because the Waiter's Start runs in the launch frame and
        // already asks for the asset.
        Fixtures::GetHooks().asset = &HeldAsset;
        Fixtures::GetHooks().operation = &StartSceneLoad;
        Player player;
        if (!player.Start())
        {
            Check(false, "the player started");
            EndChild();
        }
        GameObject* waiterObject = Find("/Waiter");
        TarmicBehaviour* waiter = BehaviourOf(waiterObject);
        if (waiter == nullptr)
        {
            Check(false, "the waiter loaded");
            EndChild();
        }
        // The coroutine loads another level in single mode, which destroys the objects of the
        // current one. Without this call the Waiter would go with them, and its coroutine could
        // not resume after the load.
        DontDestroyOnLoad(waiterObject);

        // Batch-mode frames, as the shell runs them; game time moves 0.1 s a frame. Frame 0 is the
        // launch's.
        std::vector<double> times = { GetTimeManager().GetCurTime() };
        // Frames 1 to 15 run in any case. From 16 on the loop goes on just while the load has not
        // completed, and 22 is the limit, so a load that hangs ends in a failed check and not in
        // an endless loop.
        for (int frame = 1; frame <= 22 && (s_Load == nullptr || !s_Load->IsDone() || frame < 16); ++frame)
        {
            // Written before the frame runs, so the entries after the marker are those of that
            // frame.
            Fixtures::Trace().push_back("frame " + std::to_string(frame));
            player.Frame();
            // Keeps the index equal to the frame number: times[0] is the launch's and times[1]
            // that of frame 1.
            times.push_back(GetTimeManager().GetCurTime());
        }
        // The markers are kept beside the Waiter's entries, as FrameOf and FrameLines count by
        // them.
        const std::vector<std::string> timeline = Filtered(TakeTrace(), { "frame", "Waiter" });

        // yield null: the next frame, after the Update behaviours.
        Check(FrameOf(timeline, "Waiter Start") == 0, "Start ran in the first frame:\n" + Joined(timeline));
        const int afterNull = FrameOf(timeline, "Waiter after null");
        Check(afterNull == 1 && FrameLines(timeline, 1) == std::vector<std::string>{ "Waiter Update", "Waiter after null" }, "yield null:\n" + Joined(timeline));
        // WaitForSeconds(0.5): the first frame at which 0.5 s of game time have passed.
        const int afterSeconds = FrameOf(timeline, "Waiter after seconds");
        // Steps of 0.1 s put this about five frames after the null wait. The recorded times are
        // compared and not a fixed frame number, since sums of 0.1 are not exact. The second half
        // makes sure that the frame before was still too early.
        Check(afterSeconds > afterNull && times[afterSeconds] - times[afterNull] >= 0.5 && times[afterSeconds - 1] - times[afterNull] < 0.5,
            "WaitForSeconds(0.5) resumed in frame " + std::to_string(afterSeconds) + ":\n" + Joined(timeline));
        // WaitForFixedUpdate: the next frame's fixed step, before its Update. WaitForEndOfFrame: a
        // batch-mode frame has its end too, so the wait yielded after the fixed update ends last in
        // that same frame.
        const int afterEndOfFrame = FrameOf(timeline, "Waiter after end of frame");
        // The exact list shows the place of each wait within the frame: the fixed step comes
        // before Update, and the end of the frame after it.
        Check(afterSeconds > 0 && afterEndOfFrame == afterSeconds + 1 &&
                FrameLines(timeline, afterEndOfFrame) == std::vector<std::string>{ "Waiter after fixed update", "Waiter Update", "Waiter after end of frame" },
            "WaitForFixedUpdate and WaitForEndOfFrame:\n" + Joined(timeline));
        // A yielded scene load resumes the frame it completes; the load's unused-asset unload keeps
        // what the suspended coroutine references and takes what nothing references.
        const int afterOperation = FrameOf(timeline, "Waiter after operation");
        Check(s_Load != nullptr && s_Load->IsDone() && afterOperation > afterEndOfFrame, "the scene load resumed the coroutine:\n" + Joined(timeline));
        Check(OrvixEngine::Application::get_loadedLevel() == 1, "loadedLevel reads the loaded level");
        // The coroutine yields once more after the load and must continue in the following frame.
        // When it never got that far the check passes, since the one on the scene load has already
        // reported it.
        Check(afterOperation < 0 || FrameOf(timeline, "Waiter still holds the asset") == afterOperation + 1, "the coroutine went on:\n" + Joined(timeline));
        Check(Object::IDToPointer(s_HeldAssetID) != nullptr, "the asset the coroutine holds survived the unload");
        // The ID is tested first, because an asset that was never made would look the same as one
        // that was unloaded.
        Check(s_LooseAssetID != 0 && Object::IDToPointer(s_LooseAssetID) == nullptr, "the asset nothing holds was unloaded");
        // Gives back the reference taken in StartSceneLoad, after the last use of the pointer.
        if (s_Load != nullptr)
            s_Load->Release();

        // A stop by name cancels every continuation of that name.
        StartCoroutineByName(*waiter, "Loop", BoxInt(1));
        StartCoroutineByName(*waiter, "Loop", BoxInt(2));
        // Starting a coroutine runs it at once up to its first yield. The trace has not been
        // emptied since, so it holds the two starts and then the two continuations of this frame.
        player.Frame();
        Check(Filtered(TakeTrace(), { "Loop" }) == std::vector<std::string>{ "Loop 1", "Loop 2", "Loop 1", "Loop 2" }, "both loops ran");
        // The two loops share the name, and one call is enough for both.
        StopCoroutineByName(*waiter, "Loop");
        player.Frame();
        player.Frame();
        Check(Filtered(TakeTrace(), { "Loop" }).empty(), "no loop runs after the stop by name");

        // Deactivating the game object stops its coroutines; activating it again does not restart them.
        StartCoroutineByName(*waiter, "Loop", BoxInt(3));
        // Loop 3 has written its one entry while it was being started. Had it survived the
        // deactivation, the frame below would add a second.
        waiterObject->SetActive(false);
        waiterObject->SetActive(true);
        player.Frame();
        Check(Filtered(TakeTrace(), { "Loop" }) == std::vector<std::string>{ "Loop 3" }, "deactivation stopped the loop");

        // One coroutine may wait for another; a second waiter is refused with the message.
        {
            // Catches what is logged in this block alone, so the count of the refusal cannot
            // include an earlier message.
            LogCapture log;
            Coroutine* target = StartCoroutineByName(*waiter, "Target", nullptr);
            // A coroutine can be waited for through its script object, which is handed to WaitOn
            // as its argument.
            ScriptingObjectPtr targetObject = WrapCoroutine(target);
            Check(target != nullptr && targetObject != nullptr, "the target started");
            StartCoroutineByName(*waiter, "WaitOn", targetObject);
            // The second waiter on the same target. It is turned down with the message checked
            // below, and as it does not wait it also must not resume later.
            StartCoroutineByName(*waiter, "WaitOn", targetObject);
            const std::vector<std::string> messages = log.Messages();
            Check(std::count(messages.begin(), messages.end(),
                      "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!") == 1,
                "the second waiter's message");
            player.Frame();
            // "WaitOn resumed" appears once, for the first waiter, and after the target has ended.
            // Both happen in the one frame.
            Check(Filtered(TakeTrace(), { "Target", "WaitOn" }) == std::vector<std::string>{ "Target ends", "WaitOn resumed" }, "the waiter resumed once");
        }

        // A yielded web request resumes the coroutine in the frame after it finished; the request's
        // reports reach it through the main loop's queue between frames, as in the player.
        {
            // Has to be there before the first request is made. The launch in this test does not
            // do it.
            InstallWWWConnection();
            char path[] = "/tmp/orvix-yield-www-XXXXXX";
            // Makes a file with a name of its own, so that tests running side by side do not share
            // it. The path is changed in place, which is why it is an array and not a literal.
            const int fd = mkstemp(path);
            // A file that could not be made gives -1 here and fails the check on the four bytes.
            const ssize_t written = fd >= 0 ? write(fd, "rink", 4) : -1;
            if (fd >= 0)
                close(fd);
            Check(written == 4, "the file to download was written");
            // The path begins with a slash of its own, so the address comes out with three slashes
            // after the colon.
            OrvixEngine::WWW* www = OrvixEngine::WWW::New(Tarmic::StringNewUTF8((std::string("file://") + path).c_str()));
            StartCoroutineByName(*waiter, "WaitOn", ToScriptingObject(www));
            // Drops the entries of the start, so the timeline begins with the first marker.
            TakeTrace();
            // The number of the frame in front of which the request was first seen finished; -1 as
            // long as it is still running.
            int doneBefore = -1;
            // The frame in which the request is found finished is still run in full before the
            // loop ends, because that is the frame in which the coroutine has to resume. 200
            // frames are the limit for a request that hangs.
            for (int frame = 1; frame <= 200 && doneBefore < 0; ++frame)
            {
                // Delivers the request's reports before its state is read, so that a request that
                // finishes between two frames is seen ahead of the next one.
                GetMainRunLoop().RunOneTurn();
                if (www->get_isDone())
                    doneBefore = frame;
                Fixtures::Trace().push_back("frame " + std::to_string(frame));
                player.Frame();
            }
            const std::vector<std::string> timeline = Filtered(TakeTrace(), { "frame", "WaitOn" });
            // Resuming in a later frame than the one after the finish fails, as does resuming
            // before it.
            Check(doneBefore > 0 && FrameOf(timeline, "WaitOn resumed") == doneBefore, "the request's wait:\n" + Joined(timeline));
            Check(www->get_error() == nullptr && www->get_bytes()->m_Length == 4, "the request read the file");
            {
                // A body that is no image still gives the script a texture: the error image, logged.
                LogCapture textureLog;
                // The four bytes in the file are text, so reading the body as an image has to fail
                // in a controlled way.
                OrvixEngine::Object* texture = www->get_BodyTexture();
                Texture2D* native = texture != nullptr ? static_cast<Texture2D*>(GetCachedNativePtr(ToScriptingObject(texture))) : nullptr;
                Check(native != nullptr && native->GetDataWidth() == 8 && textureLog.Contains("neither a PNG nor a JPEG"),
                    "the body's texture is the error image");
                // The script got a new texture from the call. The test destroys the native one
                // itself and does not wait for the unused assets to be unloaded.
                if (native != nullptr)
                    DestroySingleObject(native);
            }

            // Stopping one waiting coroutine takes its poll with it, not only StopAllCoroutines.
            OrvixEngine::WWW* again = OrvixEngine::WWW::New(Tarmic::StringNewUTF8((std::string("file://") + path).c_str()));
            // A second request for the same file, stopped before it has finished. It checks the
            // stop by name, which has to take along the delayed call that watches the request.
            StartCoroutineByName(*waiter, "WaitOn", ToScriptingObject(again));
            // The poll is found by the behaviour's instance ID and the poll function. This check
            // comes first, because its absence after the stop proves nothing unless it was there
            // before.
            Check(GetDelayedCallManager().HasDelayedCall(waiter->GetInstanceID(), &WWWWaitPoll, nullptr, nullptr), "the wait polls");
            StopCoroutineByName(*waiter, "WaitOn");
            Check(!GetDelayedCallManager().HasDelayedCall(waiter->GetInstanceID(), &WWWWaitPoll, nullptr, nullptr), "the stop cancelled the poll");
            // Three turns with a frame each give a request that is still being watched the chance
            // to resume the coroutine.
            for (int frame = 0; frame < 3; ++frame)
            {
                GetMainRunLoop().RunOneTurn();
                player.Frame();
            }
            Check(Filtered(TakeTrace(), { "WaitOn" }).empty(), "the stopped coroutine never resumed");
            again->Dispose();
            www->Dispose();
            // Removed last, after both requests that read the file have been disposed of.
            std::remove(path);
        }
        player.Quit();
        EndChild();
    }

    TEST_F(ScriptBehaviourPlayer, CoroutinesResumeAtTheirWaits)
    {
        EXPECT_EXIT(CoroutineScenario(), testing::ExitedWithCode(0), "");
    }

    // A coroutine that yields a download of an archive resumes once its stream is ready, with the
    // stream's error (with the URL) for a cut download; at the end no stream is left running.
    void WebStreamScenario()
    {
        // Serves one archive from a local server, first whole and then cut in half, and lets a
        // coroutine wait for each download. The request's error is read after the wait has ended,
        // as a script would read it.
        StartChild();
        Player player;
        if (!player.Start())
        {
            Check(false, "the player started");
            EndChild();
        }
        TarmicBehaviour* waiter = BehaviourOf(Find("/Waiter"));
        if (waiter == nullptr)
        {
            Check(false, "the waiter loaded");
            EndChild();
        }
        InstallWWWConnection();
        std::vector<WebArchiveFile> files(1);
        files[0].name = "CAB-1234";
        // 200000 equal bytes: the archive is then sent in many pieces of 4096 bytes rather than in
        // one.
        files[0].contents.assign(200000, 'r');
        files[0].endsLevel = true;
        WebArchive archive;
        Check(BuildWebArchive(files, WebArchiveOptions(), archive), "the archive was built");
        // Holds the archive by reference, which therefore has to be built before the server and
        // stay alive as long as it.
        LoopbackHTTPServer server([&](const std::string& request, const LoopbackHTTPServer::Writer& write) {
            // Looks at the first eight characters of the request. The header below names the
            // halved size too, so the transfer itself is complete for the cut file, and the
            // missing half can be noticed only from the archive's own lengths.
            const size_t size = request.compare(0, 8, "GET /cut") == 0 ? archive.bytes.size() / 2 : archive.bytes.size();
            write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\nConnection: close\r\n\r\n");
            // Sends pieces of up to 4096 bytes; the last one is whatever is left. The body thus
            // reaches the stream bit by bit, and the download has to cope with incomplete data.
            for (size_t offset = 0; offset < size; offset += 4096)
                write(std::string(reinterpret_cast<const char*>(archive.bytes.data()) + offset, std::min<size_t>(4096, size - offset)));
        });
        for (const std::string path : { "/whole.orvixweb", "/cut.orvixweb" })
        {
            // Kept in a variable, because the same address is expected at the end of the error
            // text.
            const std::string url = server.URL(path);
            OrvixEngine::WWW* www = OrvixEngine::WWW::New(Tarmic::StringNewUTF8(url.c_str()));
            StartCoroutineByName(*waiter, "WaitOn", ToScriptingObject(www));
            // What the start of the coroutine has written is dropped, so a resume found below
            // happened in one of the frames of the loop.
            TakeTrace();
            bool resumed = false;
            // The loop ends with the first frame in which the coroutine resumed. The limit of 400
            // frames, with a pause of 2 ms after each, gives a slow download at least 0.8 s.
            for (int frame = 1; frame <= 400 && !resumed; ++frame)
            {
                GetMainRunLoop().RunOneTurn();
                player.Frame();
                const std::vector<std::string> trace = Filtered(TakeTrace(), { "WaitOn" });
                resumed = std::find(trace.begin(), trace.end(), "WaitOn resumed") != trace.end();
                // The frames here do no waiting of their own, so the pause gives the server and
                // the stream's thread time to move on.
                if (!resumed)
                    usleep(2000);
            }
            Check(resumed, "the wait for " + path + " resumed");
            Check(www->get_isDone(), path + " is done");
            TarmicString* error = www->get_error();
            // No error is a null string, which is replaced by a readable text before it is used in
            // the messages below.
            const std::string text = error != nullptr ? Tarmic::StringToUTF8(error) : "(null)";
            if (path == "/whole.orvixweb")
                Check(error == nullptr, "a good archive has no error: " + text);
            else
                Check(text == "Bad file length. URL: " + url, "the cut archive's error: " + text);
            www->Dispose();
        }
        player.Quit();
        // Counted after the quit and after each request was disposed of, so a stream that is still
        // linked here has been left running.
        Check(GetLinkedWebStreamCount() == 0, "every stream was stopped and joined");
        EndChild();
    }

    TEST_F(ScriptBehaviourPlayer, ACoroutineWaitsForAnArchiveDownloadAndSeesItsError)
    {
        EXPECT_EXIT(WebStreamScenario(), testing::ExitedWithCode(0), "");
    }

    // ---- calls by name ----

    GameObject* FindAnyGameObject(const char* name)
    {
        // Finds objects that a path search is not asked for here: the inactive HiddenReceiver, and
        // an object that is marked for destruction but still there.
        std::vector<Object*> objects;
        Object::FindObjectsOfType(GameObject::kClassID, objects, false);
        for (Object* object : objects)
            if (std::string(object->GetName()) == name)
                return static_cast<GameObject*>(object);
        return nullptr;
    }

    // What RecordingAnimationModule was given. It stays null if the start-up registers no binding
    // of the type under test, and MessageScenario reports that.
    const IAnimationBinding* s_RegisteredBinding = nullptr;
    int32_t s_RegisteredBindingClass = 0;
    int32_t s_RegisteredBindingType = 0;

    // An animation module that only records what registers with it.
    class RecordingAnimationModule : public IAnimation
    {
    public:
        // Called during the start-up, once for each binding. The pointer is kept and used later to
        // read and write the behaviour's enabled state.
        void RegisterAnimationBinding(int32_t classID, int32_t bindingType, IAnimationBinding* binding) override
        {
            // Renderers register theirs too; only the behaviour's is under test here.
            if (bindingType != 24)
                return;
            s_RegisteredBindingClass = classID;
            s_RegisteredBindingType = bindingType;
            s_RegisteredBinding = binding;
        }
    };

    void MessageScenario()
    {
        // Calls methods of the Receiver by name and reads from the trace which value arrived. The
        // checks on an animation binding and on messages queued from outside use the same level.
        StartChild();
        // Static, so that the module outlives the pointer which the engine keeps to it.
        static RecordingAnimationModule s_Module;
        // Set before the player starts, because the behaviour's binding is registered during the
        // start-up and the module would miss it later.
        SetIAnimation(&s_Module);
        Player player;
        if (!player.Start())
        {
            Check(false, "the player started");
            EndChild();
        }
        GameObject* receiver = Find("/Receiver");
        if (receiver == nullptr)
        {
            Check(false, "the receiver loaded");
            EndChild();
        }
        TakeTrace();
        const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
        // Wraps a value as a System.Single, and the one below as a System.Double. The receiving
        // method takes an int, so the conversion under test is chosen by the class of the box.
        auto boxFloat = [&](float value) { return ScriptingValueBox(common.single, &value); };
        auto boxDouble = [&](double value) { return ScriptingValueBox(common.systemDouble, &value); };

        // Floats reach an int parameter truncated toward zero; NaN and out-of-range values saturate.
        const struct
        {
            // The boxed value that is sent; the entry beside it is what the receiver has to write.
            // For example 3.0e9 lies above 2147483647, the largest 32-bit int, and arrives as that
            // limit.
            ScriptingObjectPtr argument;
            const char* expected;
        } conversions[] = {
            { boxFloat(2.9f), "Receiver TakeInt 2" },
            { boxDouble(-2.9), "Receiver TakeInt -2" },
            { boxFloat(std::nanf("")), "Receiver TakeInt 0" },
            { boxFloat(3.0e9f), "Receiver TakeInt 2147483647" },
            { boxDouble(-1.0e300), "Receiver TakeInt -2147483648" },
            { BoxInt(5), "Receiver TakeInt 5" },
        };
        for (const auto& c : conversions)
        {
            // The result says that a receiver was found. Whether the right value arrived can be
            // seen only in the trace.
            Check(SendMessageToScripts(*receiver, "TakeInt", c.argument), std::string("a receiver for ") + c.expected);
            const std::vector<std::string> trace = TakeTrace();
            Check(trace == std::vector<std::string>{ c.expected }, std::string("expected ") + c.expected + ":\n" + Joined(trace));
        }
        // No native conversion from an int to a string: the script-side InvokeMember tries the call
        // by reflection, whose refusal is logged.
        {
            LogCapture log;
            // The result is not checked here. What counts is that no call was made and that the
            // refusal reached the log.
            SendMessageToScripts(*receiver, "TakeText", BoxInt(5));
            Check(TakeTrace().empty(), "the refused conversion made no call");
            const std::vector<std::string> messages = log.Messages();
            Check(std::any_of(messages.begin(), messages.end(),
                      [](const std::string& m) { return m.find("Object of type 'System.Int32' cannot be converted to type 'System.String'.") != std::string::npos; }),
                "InvokeMember's refusal was logged");
        }
        {
            LogCapture log;
            // A null argument stands for a call without parameters. The result is true although
            // the method is not run, since it says just that the method exists.
            Check(SendMessageToScripts(*receiver, "TakeInt", nullptr), "TakeInt is there");
            Check(SendMessageToScripts(*receiver, "TakeTwo", BoxInt(1)), "TakeTwo is there");
            // Covers both calls above: the trace would hold an entry if either had gone through.
            Check(TakeTrace().empty(), "argument counts that do not fit make no call");
            const std::vector<std::string> messages = log.Messages();
            Check(std::count(messages.begin(), messages.end(),
                      "Failed to call function TakeInt of class Fixtures.Receiver\nCalling function TakeInt with no parameters but the function requires 1.") == 1,
                "the no-parameters error");
            Check(std::count(messages.begin(), messages.end(),
                      "Failed to call function TakeTwo of class Fixtures.Receiver\nCalling function TakeTwo with 1 parameter but the function requires 2.") == 1,
                "the one-parameter error");
        }
        // Engine messages reach the script by their parameter kind.
        MessageData paused;
        // A bool travels as a 32-bit integer in the message data. The parameter kind beside it is
        // what makes it reach the script as true and not as 1.
        paused.SetData<int32_t>(1, kMessageParameterBool);
        receiver->SendMessageAny(kApplicationPause, paused);
        MessageData level;
        level.SetData<int32_t>(4, kMessageParameterInt);
        receiver->SendMessageAny(kLevelWasLoaded, level);
        // Both messages were sent before the trace is taken, so the check covers their values and
        // their order.
        Check(TakeTrace() == std::vector<std::string>{ "Receiver OnApplicationPause true", "Receiver OnLevelWasLoaded 4" }, "the engine messages");

        // The animation module's m_Enabled binding, registered at start-up through its slot.
        Check(s_RegisteredBinding != nullptr && s_RegisteredBindingClass == TarmicBehaviour::kClassID && s_RegisteredBindingType == 24,
            "the enabled binding was registered for class 114 under type 24");
        // The rest needs the binding. When it was not registered, the failed check above is the
        // report.
        if (s_RegisteredBinding != nullptr)
        {
            TarmicBehaviour& behaviour = *BehaviourOf(receiver);
            BoundCurve bound;
            // The bound curve names the kind and the object to write to. The binding gets nothing
            // else in the calls below, so both fields have to be set first.
            bound.kind = 24;
            bound.targetObject = &behaviour;
            GenericBinding generic;
            Check(s_RegisteredBinding->BindValue(behaviour, generic, bound) == 100001, "the enabled state binds as a bool");
            // The table marks the border: values with a magnitude above 0.001 switch the behaviour
            // on, whatever their sign, and smaller ones switch it off. So -0.002 means enabled,
            // while 0.0005 and -0.001 mean disabled.
            const struct
            {
                float value;
                bool enabled;
            } writes[] = { { 0.0f, false }, { 0.002f, true }, { 0.0005f, false }, { -0.002f, true }, { -0.001f, false }, { 1.0f, true } };
            for (const auto& w : writes)
            {
                s_RegisteredBinding->SetFloatValue(bound, w.value);
                // Reading gives back exactly 1 or 0 and not the number written: after 0.002 the
                // value is 1.
                Check(behaviour.GetEnabled() == w.enabled && s_RegisteredBinding->GetFloatValue(bound) == (w.enabled ? 1.0f : 0.0f),
                    "writing " + std::to_string(w.value) + " to m_Enabled");
            }
            Check(s_RegisteredBinding->GenerateBinding("m_Enabled", false, generic) && !s_RegisteredBinding->GenerateBinding("m_Enabled", true, generic) &&
                    !s_RegisteredBinding->GenerateBinding("m_Speed", false, generic),
                "the binding takes m_Enabled alone");
            // Drops what switching the behaviour off and on may have written, so the checks below
            // start from an empty trace.
            TakeTrace();
        }

        // An inactive target has no receiver.
        GameObject* hidden = FindAnyGameObject("HiddenReceiver");
        // Three things at once: the object exists, no receiver is reported, and its TakeInt was
        // not run.
        Check(hidden != nullptr && !SendMessageToScripts(*hidden, "TakeInt", BoxInt(1)) && TakeTrace().empty(), "the inactive receiver");
        // A message method that returns an enumerator runs as a coroutine.
        GameObject* waiter = Find("/Waiter");
        // Starts the coroutine now; its last entry comes with the frame below.
        Check(waiter != nullptr && SendMessageToScripts(*waiter, "Target", nullptr), "Target is there");
        // A plug-in's message arrives in the next frame.
        OrvixSendMessage("Receiver", "TakeText", "puck");
        player.Frame();
        const std::vector<std::string> frame = Filtered(TakeTrace(), { "Receiver", "Target" });
        // The coroutine's entry comes before that of the queued message, which fixes their order
        // within the frame.
        Check(frame == std::vector<std::string>{ "Target ends", "Receiver TakeText puck" }, "the next frame:\n" + Joined(frame));
        player.Quit();
        EndChild();
    }

    TEST_F(ScriptBehaviourPlayer, CallsByNameConvertTheirArgument)
    {
        EXPECT_EXIT(MessageScenario(), testing::ExitedWithCode(0), "");
    }

    // ---- the object API ----

    FastPropertyName MainTextureName()
    {
        // Builds the property name by which the material is asked for its main texture.
        FastPropertyName name;
        name.Init("_MainTex");
        return name;
    }

    // Runs one step of the Box's script; a raise is a failed check.
    void ApiStep(TarmicBehaviour& user, const char* method)
    {
        // Looks the method up by name in the class of the behaviour's own script instance, so the
        // steps have to be spelled as the fixture declares them.
        ScriptingInvocation invocation(ScriptingObjectGetClass(user.GetInstance()), method);
        invocation.m_Object = user.GetInstance();
        // Filled in when the method raises. The exception is caught at this call and turned into a
        // failed check, so the remaining steps still run.
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
        Check(exception == nullptr, std::string(method) + " raised nothing");
    }

    // Empties the whole trace and keeps the entries of the API fixture and of the mouse target.
    // Called after each step, it leaves the next one with a clean start.
    std::vector<std::string> ApiTrace()
    {
        return Filtered(TakeTrace(), { "Api", "Clickable" });
    }

    // A camera and a pointer for the mouse events: one camera over (0, 0)-(100, 100) whose ray
    // always hits the target, the button going down.
    OrvixEngine::Object* s_MouseTarget = nullptr;
    OrvixEngine::Object* s_MouseCamera = nullptr;

    // Stand-ins for the engine's mouse-event calls, each of exactly its row's function type (the
    // calls are looked up by name and called through that type).
    namespace MouseStandIns
    {
        using namespace OrvixEngine::MouseEventCalls;
        using OrvixEngine::Camera;
        using OrvixEngine::Ray;
        using OrvixEngine::Rect;
        using OrvixEngine::Vector3;

        // Lambdas without captures, since they are stored as plain function pointers. What they
        // have to know comes from s_MouseTarget and s_MouseCamera, which must be set before the
        // mouse events are sent.
        void Register()
        {
            // Naming the function type makes the compiler check the lambda against it. The cast to
            // void* in the table below would hide a wrong signature. The point (10, 10) lies
            // inside the camera's rectangle from (0, 0) to (100, 100).
            const MousePositionFunction mousePosition = [](Vector3& out) { out = Vector3::Make(10.0f, 10.0f, 0.0f); };
            // Only button 0 is reported as pressed, so one press of one button is sent.
            const MouseButtonFunction buttonDown = [](int32_t button) { return button == 0; };
            // Has to agree with the function below, which fills one entry of the array and also
            // answers one.
            const AllCamerasCountFunction cameraCount = []() { return int32_t(1); };
            const GetAllCamerasFunction allCameras = [](Tarmic::Array<Camera*>* cameras) {
                (*cameras)[0] = static_cast<Camera*>(s_MouseCamera);
                return int32_t(1);
            };
            const TargetTextureFunction noTexture = [](Camera*) -> OrvixEngine::RenderTexture* { return nullptr; };
            const PixelRectFunction pixelRect = [](Camera*, Rect& out) { out = Rect{ 0.0f, 0.0f, 100.0f, 100.0f }; };
            // All 32 bits are set, so no layer is masked out. The same function answers for the
            // event mask and the culling mask.
            const CameraIntFunction allLayers = [](Camera*) { return int32_t(-1); };
            const CameraIntFunction solidColour = [](Camera*) { return int32_t(2); };
            const CameraFloatFunction nearPlane = [](Camera*) { return 0.3f; };
            const CameraFloatFunction farPlane = [](Camera*) { return 100.0f; };
            const ScreenPointToRayFunction forward = [](Camera*, Vector3&) { return Ray{ Vector3::get_zero(), Vector3::get_forward() }; };
            // Answers with the target for every ray, so the test depends neither on colliders nor
            // on where the objects stand.
            const RaycastTryFunction hitTarget = [](Camera*, Ray&, float, int32_t, OrvixEngine::QueryTriggerInteraction) {
                return static_cast<OrvixEngine::GameObject*>(s_MouseTarget);
            };
            // Finds nothing in 2D, so the target can have been reached only through the 3D call.
            const RaycastTry2DFunction noHit2D = [](Camera*, Ray&, float, int32_t) -> OrvixEngine::GameObject* { return nullptr; };
            // Pairs the name under which each call is looked up with the function that answers it.
            const struct
            {
                const char* name;
                void* function;
            } calls[] = {
                { kMousePosition, reinterpret_cast<void*>(mousePosition) },
                { kGetMouseButtonDown, reinterpret_cast<void*>(buttonDown) },
                { kAllCamerasCount, reinterpret_cast<void*>(cameraCount) },
                { kGetAllCameras, reinterpret_cast<void*>(allCameras) },
                { kTargetTexture, reinterpret_cast<void*>(noTexture) },
                { kPixelRect, reinterpret_cast<void*>(pixelRect) },
                { kEventMask, reinterpret_cast<void*>(allLayers) },
                { kCullingMask, reinterpret_cast<void*>(allLayers) },
                { kClearFlags, reinterpret_cast<void*>(solidColour) },
                { kNearClipPlane, reinterpret_cast<void*>(nearPlane) },
                { kFarClipPlane, reinterpret_cast<void*>(farPlane) },
                { kScreenPointToRay, reinterpret_cast<void*>(forward) },
                { kRaycastTry, reinterpret_cast<void*>(hitTarget) },
                { kRaycastTry2D, reinterpret_cast<void*>(noHit2D) },
                // The stand-in camera is a game object: no GUI layer is asked for.
                { kGUILayerHitTest, nullptr },
            };
            for (const auto& call : calls)
                Tarmic::AddInternalCall(call.name, call.function);
        }
    }

    // Runs the steps of the Box's script one after another and compares the entries of each. The
    // steps build on one another: "Destroying" works on the object that "Adding" has made, and
    // "StopFirst" stops a coroutine that "Coroutines" has started.
    void ObjectApiScenario()
    {
        StartChild();
        Player player;
        if (!player.Start())
        {
            Check(false, "the player started");
            EndChild();
        }
        TarmicBehaviour* user = BehaviourOf(Find("/Box"));
        if (user == nullptr)
        {
            Check(false, "the box loaded");
            EndChild();
        }
        // Made here because the level has no object with a rect transform; the step
        // "RectTransforms" needs one.
        GameObject* panel = CreateGameObject("Panel", "RectTransform", nullptr);
        Check(panel != nullptr && panel->GetTransformPtr() != nullptr && panel->GetTransformPtr()->GetClassIDVirtual() == 224, "the panel has a rect transform");
        // Drops the entries of the launch before the first step is run.
        TakeTrace();

        ApiStep(*user, "Cloning");
        Check(ApiTrace() ==
                std::vector<std::string>{ "Api clones Box(Clone) | Box(Clone)(Clone)", "Api names Box (OrvixEngine.Transform) | Box (ApiUser)",
                    "Api instantiate null System.ArgumentException: Instantiate needs an object to copy, not null." },
            "cloning");

        ApiStep(*user, "Queries");
        const std::vector<std::string> queries = ApiTrace();
        Check(queries ==
                std::vector<std::string>{ "Api getcomponent 100 hits 0 bytes",
                    "Api list 2 same storage true version +1 tail cleared true first Box (OrvixEngine.Transform)", "Api array 2 OrvixEngine.Component[]",
                    "Api in children active 1 all 3 from inactive true in parent Top (Needed)", "Api by base class Bottom (DeepNeeder)" },
            "queries:\n" + Joined(queries));

        // The required component comes first; the script asset of the added class is made now.
        Check(GetScriptingManager().FindScriptByClass(Fixtures::Needer::Class()) == nullptr, "no script asset of Needer before");
        {
            LogCapture log;
            ApiStep(*user, "Adding");
            // Copied while the capture is in place, around this one step, so the count of the
            // refusal is that of "Adding" alone.
            const std::vector<std::string> messages = log.Messages();
            Check(std::count(messages.begin(), messages.end(), "Can't add 'Solo' to Added because a 'Solo' is already added to the game object!") == 1,
                "the single-instance refusal was logged");
        }
        const std::vector<std::string> adding = ApiTrace();
        // Needer requires Needed, and the component list shows the result: Needed was put on the
        // object before the component that was asked for.
        Check(adding == std::vector<std::string>{ "Api added Added (OrvixEngine.Transform), Added (Needed), Added (Needer)", "Api second solo refused true" },
            "adding:\n" + Joined(adding));
        Check(GetScriptingManager().FindScriptByClass(Fixtures::Needer::Class()) != nullptr, "a script asset of Needer after");

        // Destroy disables the behaviours at once; the object goes at the next delayed-call pass.
        ApiStep(*user, "Destroying");
        Check(ApiTrace() == std::vector<std::string>{ "Api destroyed enabled false null false" }, "destroying");
        // Checked before the next frame runs. The behaviour already reads as disabled, but the
        // object can still be found.
        Check(FindAnyGameObject("Added") != nullptr, "the destroyed object lives on this frame");
        player.Frame();
        Check(FindAnyGameObject("Added") == nullptr, "the destroyed object is gone the next frame");
        ApiStep(*user, "AfterDestroying");
        // Read from the script's side: its reference to the destroyed object now compares as null.
        Check(ApiTrace() == std::vector<std::string>{ "Api gone null true text null" }, "after destroying");

        // Declared outside the block, so that the messages are still there when the capture has
        // ended.
        std::vector<std::string> transformLog;
        {
            LogCapture log;
            ApiStep(*user, "Transforms");
            transformLog = log.Messages();
        }
        Check(std::count(transformLog.begin(), transformLog.end(), "A game object can only be in one layer. The layer needs to be in the range [0...31]") == 1,
            "the layer range error");
        const std::vector<std::string> transforms = ApiTrace();
        // One list for the whole step, so a line that is missing or out of place shows up as well.
        // The layer stays 0 because the value out of range, whose error was counted above, was
        // refused and not clipped.
        Check(transforms ==
                std::vector<std::string>{ "Api translate self 0.00 0.00 -1.00", "Api translate world 1.00 0.00 0.00", "Api look up 0.00 1.00 0.00",
                    "Api child out of range OrvixEngine.OrvixException: Transform child out of bounds | OrvixEngine.OrvixException: Transform child out of bounds",
                    "Api siblings BCA", "Api changed by same false by new true", "Api dead parent makes a root true",
                    "Api child of null System.NullReferenceException:  | of self true", "Api rotate around 2.00 at 1.00 0.00 -2.00", "Api layer 0" },
            "transforms:\n" + Joined(transforms));

        {
            LogCapture log;
            ApiStep(*user, "RectTransforms");
            const std::vector<std::string> messages = log.Messages();
            Check(std::count(messages.begin(), messages.end(), "GetLocalCorners needs an array of at least four elements.") == 1, "the short corner array was logged");
        }
        const std::vector<std::string> rects = ApiTrace();
        // The numbers belong together: a lower left corner at (10, 10) and a size of 40 x 15 put
        // the centre at 10 + 20 = 30 and 10 + 7.5 = 17.5. Measured from that centre, the rectangle
        // starts at -20 and -7.5. The corners in the next entry are the same four values.
        Check(rects.size() == 6 && rects[0] == "Api offsetMin size 40.00 15.00 position 30.00 17.50 offsetMin 10.00 10.00 rect -20.00 -7.50 40.00 15.00" &&
                rects[1] == "Api corners -20.00 -7.50 | -20.00 7.50 | 20.00 7.50 | 20.00 -7.50 short array kept true" &&
                rects[2].rfind("Api foreign handler System.InvalidCastException: ", 0) == 0 &&
                std::vector<std::string>(rects.begin() + 3, rects.end()) == std::vector<std::string>{ "Api resize", "Api reapply Panel", "Api resize after removal" },
            "rect transforms:\n" + Joined(rects));

        {
            LogCapture log;
            ApiStep(*user, "Coroutines");
            // The refused start is logged as a message and raises nothing, so the step itself
            // still succeeds.
            const std::vector<std::string> messages = log.Messages();
            Check(std::count(messages.begin(), messages.end(), "Coroutine 'Ping' couldn't be started because the the game object 'Sleepy' is inactive!") == 1,
                "the inactive object's start was logged");
        }
        Check(ApiTrace() ==
                std::vector<std::string>{ "Api inactive start null true", "Api start null System.NullReferenceException: (null)", "Api tick 1", "Api tick 2",
                    "Api started true" },
            "coroutines");
        ApiStep(*user, "StopFirst");
        // One frame after the stop: had the first coroutine survived, a tick 1 would appear here
        // too.
        player.Frame();
        Check(ApiTrace() == std::vector<std::string>{ "Api tick 2" }, "the stop by its object ended only the first");
        // Ends the second coroutine as well, so that it writes no ticks into the traces of the
        // later steps.
        StopAllCoroutines(*user);

        ApiStep(*user, "Services");
        const std::vector<std::string> services = ApiTrace();
        Check(services ==
                std::vector<std::string>{ "Api required 3 true 1 true", "Api ping",
                    "Api invoke missing System.MissingMethodException: Method 'Fixtures.ApiUser.Nowhere' not found.", "Api resolution 640 x 480 @ 60Hz",
                    "Api state kept true replaced true" },
            "services:\n" + Joined(services));

        // A camera tagged "MainCamera" two units back, and a mesh renderer on the box: the script
        // finds the one and paints the other's own material.
        GameObject* mainCamera = CreateGameObject("MainCam", "Transform", "Camera", nullptr);
        Check(mainCamera != nullptr, "the camera was made");
        if (mainCamera != nullptr)
        {
            // Two units back along z, looking forward, so the box at the origin lies in front of
            // the camera.
            static_cast<Transform*>(mainCamera->GetComponentPtrAtIndex(0))->SetPosition(Vector3f(0.0f, 0.0f, -2.0f));
            mainCamera->SetTag(5);
            mainCamera->UpdateActiveGONode();
        }
        GameObject* box = Find("/Box");
        // A box that was not found gives a null renderer, and the checks and guards below are
        // built to cope with that.
        MeshRenderer* boxRenderer = box != nullptr ? static_cast<MeshRenderer*>(AddComponent(*box, MeshRenderer::kClassID, nullptr, nullptr)) : nullptr;
        Check(boxRenderer != nullptr, "the box has a mesh renderer");
        // Its shared material draws with the built-in font shader, which has a main texture.
        Shader* fontShader = dynamic_cast<Shader*>(GetBuiltinResourceManager().FindResource(Shader::kClassID, "Font.shader"));
        Check(fontShader != nullptr, "the built-in font shader loaded");
        if (boxRenderer != nullptr && fontShader != nullptr)
        {
            // The slot has to exist before it can be filled, so the count comes first.
            boxRenderer->SetMaterialCount(1);
            // The material made here is the shared one. When the script asks for the renderer's
            // material it gets a copy of its own, marked "(Instance)" in the expected entry.
            boxRenderer->SetMaterialSlot(Orvix::Material::CreateMaterial(fontShader, 0)->GetInstanceID(), 0);
        }
        ApiStep(*user, "Graphics");
        const std::vector<std::string> graphics = ApiTrace();
        Check(graphics.size() == 5 && graphics[0] == "Api main MainCam pixels of the screen true" && graphics[1] == "Api centre ray 0.00 0.00 1.00 forward 0.00 0.00 1.00" &&
                graphics[2] == "Api eye plane 0.00 0.00 0.00" && graphics[3] == "Api quad 4 vertices 6 indices uv 1.00 1.00" &&
                graphics[4].rfind("Api material ", 0) == 0 && graphics[4].find(" (Instance) same true texture true") != std::string::npos,
            "graphics:\n" + Joined(graphics));
        // Looks at the native side of what the script did. The count was set to one above, so slot
        // 0 can be read.
        if (boxRenderer != nullptr && boxRenderer->GetMaterialCount() == 1)
        {
            // The renderer stores a reference to the material and not a pointer; resolving it can
            // give null, which the next line allows for.
            Orvix::Material* material = PPtr<Orvix::Material>(boxRenderer->GetMaterial(0)).Dereference();
            Texture2D* painted = material != nullptr ? dynamic_cast<Texture2D*>(material->GetTexture(MainTextureName())) : nullptr;
            // Two samples are enough for the painted pattern: red at the corner (0, 0) and blue at
            // (0.5, 0.5). A limit of 0.99 leaves room for rounding in the stored colours.
            Check(painted != nullptr && painted->GetPixelBilinear(0, 0.0f, 0.0f).r > 0.99f && painted->GetPixelBilinear(0, 0.5f, 0.5f).b > 0.99f,
                "the renderer's material holds the painted texture");
        }

        // The mouse events reach the target through GameObject.SendMessage.
        s_MouseTarget = static_cast<OrvixEngine::Object*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(Find("/Clicked"))));
        s_MouseCamera = static_cast<OrvixEngine::Object*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(Find("/Box"))));
        MouseStandIns::Register();
        // Runs the script class's own mouse method directly with the argument 0, without waiting
        // for a frame to do it.
        ScriptingInvocation mouse(GetScriptingManager().GetCommonClasses().doSendMouseEvents);
        mouse.m_Arguments.AddInt(0);
        mouse.Invoke();
        // Exactly one entry: the press is passed on once, and the camera and the 2D call add
        // nothing.
        Check(ApiTrace() == std::vector<std::string>{ "Clickable OnMouseDown" }, "the press reached the target");
        player.Quit();
        EndChild();
    }

    TEST_F(ScriptBehaviourPlayer, ScriptsUseTheObjectAPI)
    {
        EXPECT_EXIT(ObjectApiScenario(), testing::ExitedWithCode(0), "");
    }

    // ---- the application API ----

    std::vector<std::string> s_Logged;

    // Turns the number a log handler receives into a word for the expected lines, counted from 0
    // for Error. A number outside the table gives "?" and not a read past its end.
    const char* TypeName(int32_t type)
    {
        static const char* const kNames[] = { "Error", "Assert", "Warning", "Log", "Exception" };
        return type >= 0 && type < 5 ? kNames[type] : "?";
    }

    // Makes a handler that writes lines such as "main Warning careful". The label is captured as a
    // pointer, so it has to be a string that lives on; the callers pass literals.
    OrvixEngine::LogCallback* Handler(const char* which)
    {
        return OrvixEngine::LogCallback::FromLambda([which](TarmicString* text, TarmicString*, int32_t type) {
            s_Logged.push_back(std::string(which) + " " + TypeName(type) + " " + Tarmic::StringToUTF8(text));
        });
    }

    // Called on the worker thread, so its message reaches the log from outside the main thread.
    void LogFromWorker(void*)
    {
        LogString("from the worker");
    }

    // The script operation of a level load, made and dropped in a frame of its own: the collector
    // scans the stack conservatively, and a copy of the operation's reference left in this frame's
    // slots (an unoptimised build keeps them) would hold it alive. Answers the native operation,
    // retained.
    __attribute__((noinline)) AsyncOperation* StartDroppedLevelLoad()
    {
        OrvixEngine::AsyncOperation* dropped = OrvixEngine::Application::LoadLevelAsync(1);
        Check(dropped != nullptr && dropped->m_Ptr != nullptr, "a level of the build gives an operation");
        AsyncOperation* native = dropped != nullptr ? static_cast<AsyncOperation*>(dropped->m_Ptr) : nullptr;
        // Our own reference. When the finalizer has let go of the script object's share, this one
        // is left, and the count is then 1.
        if (native != nullptr)
            native->Retain();
        return native;
    }

    // Overwrites the stack below the caller's frame, where the calls before left references.
    __attribute__((noinline)) void ScrubStack()
    {
        // Volatile, so that the compiler has to carry out the writes although nobody reads the
        // array.
        volatile char scratch[16384];
        for (size_t i = 0; i < sizeof(scratch); ++i)
            scratch[i] = 0;
    }

    void ApplicationScenario()
    {
        StartChild();
        Player player;
        if (!player.Start())
        {
            Check(false, "the player started");
            EndChild();
        }
        // A threaded-only handler hears a main-thread message once.
        OrvixEngine::LogCallback* threaded = Handler("threaded");
        // Registered alone at first. A main-thread message must reach this handler without the
        // other kind being present.
        OrvixEngine::Application::add_logMessageReceivedThreaded(threaded);
        OrvixEngine::Debug::Log(Tarmic::StringNewUTF8("first"));
        Check(s_Logged == std::vector<std::string>{ "threaded Log first" }, "a threaded-only handler:\n" + Joined(s_Logged));

        // Both handlers for a main-thread message, each with its type; only the threaded one for a
        // worker's message.
        OrvixEngine::Application::add_logMessageReceived(Handler("main"));
        // Emptied after the second handler is in place, so the next comparison covers the messages
        // logged from here on.
        s_Logged.clear();
        OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8("careful"), nullptr);
        pthread_t worker;
        Check(pthread_create(&worker, nullptr, [](void*) -> void* { LogFromWorker(nullptr); return nullptr; }, nullptr) == 0, "the worker started");
        // s_Logged has no lock. The main thread logs nothing while the worker runs, and reads the
        // list only after the join.
        pthread_join(worker, nullptr);
        // The order in which the two handlers are called is not under test, so a sorted copy is
        // compared.
        std::vector<std::string> sorted = s_Logged;
        std::sort(sorted.begin(), sorted.end());
        Check(sorted == std::vector<std::string>{ "main Warning careful", "threaded Log from the worker", "threaded Warning careful" },
            "handlers of main-thread and worker messages:\n" + Joined(s_Logged));

        // An exception with its context.
        s_Logged.clear();
        Object* asset = Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateNormal);
        asset->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // Created without running a constructor, so it has no message, and the expected line is
        // the class name alone.
        TarmicObject* exception = Tarmic::ObjectNew(Tarmic::ClassFromName(Tarmic::GetCoreLibrary(), "System", "InvalidOperationException"));
        OrvixEngine::Debug::LogException(exception, static_cast<OrvixEngine::Object*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(asset))));
        Check(s_Logged.size() == 2 && s_Logged[0] == "main Exception InvalidOperationException" && s_Logged[1] == "threaded Exception InvalidOperationException",
            "LogException:\n" + Joined(s_Logged));

        // The system language from an injected code; the operating system from the device.
        for (const auto& [code, value] : std::vector<std::pair<const char*, int32_t>>{ { "pt-BR", 28 }, { "zh-TW", 6 }, { "xx", 42 } })
        {
            // The language is remembered once it has been asked for. Without the reset, the second
            // and third code would still be answered with the first one's value.
            ResetSystemInformationCache();
            SetPreferredLanguageCode(code);
            // The last code is one that names no known language and has to give the fallback value
            // of the table.
            Check(OrvixEngine::Application::get_systemLanguage() == value, std::string("the language of ") + code);
        }
        // The machine's system name and version, as the player program has them answered.
        PlatformDeviceAnswers device;
        // Both answers are filled in before AnswerWith hands them over, since the text checked
        // below is put together from the two.
        device.systemName = ::GetSystemName();
        device.systemVersion = ::GetSystemVersion();
        PlatformDevice::AnswerWith(device);
        const std::string os = Tarmic::StringToUTF8(OrvixEngine::SystemInfo::get_operatingSystem());
        // The text is the name, a space and the version. The size is checked because an empty name
        // and an empty version would match too, as a single space.
        Check(os == PlatformDevice::GetSystemName() + " " + PlatformDevice::GetSystemVersion() && os.find(' ') != std::string::npos && os.size() > 2,
            "operatingSystem: " + os);
        Check(Tarmic::StringToUTF8(OrvixEngine::Application::get_orvixVersion()) == "7.2.3p3", "the engine version");

        // A level outside the build: the not-in-build error and no operation.
        s_Logged.clear();
        Check(OrvixEngine::Application::LoadLevelAsync(7) == nullptr, "a level outside the build gives null");
        // Two entries, one from each handler. The text is compared by its beginning, as the
        // message goes on after this part.
        Check(s_Logged.size() == 2 && s_Logged[0].find("main Error Scene '' (7) couldn't be loaded because it has not been added to the build settings") == 0,
            "the not-in-build error:\n" + Joined(s_Logged));

        // Dropped unyielded, the operation is freed by its finalizer (the leak check sees the rest).
        AsyncOperation* native = StartDroppedLevelLoad();
        // The order from here matters: old references are wiped off the stack, a frame runs, the
        // collection finds the operation unreachable, and its finalizer is run. The count can be
        // read only after that.
        ScrubStack();
        player.Frame();
        Tarmic::Collect();
        // Finalizers wait in a queue after a collection. Running them here makes the result
        // visible on the next line and not at some later time.
        Tarmic::RunPendingFinalizers();
        Check(native != nullptr && native->GetRefCount() == 1, "the finalizer let go of the dropped operation");
        // The last reference is given back after the count was checked; the operation must not be
        // touched after this.
        ReleaseAsyncOperation(native);
        // Dropping the script object did not cancel the load: the level became the current one all
        // the same.
        Check(OrvixEngine::Application::get_loadedLevel() == 1, "loadedLevel after the load: " + std::to_string(OrvixEngine::Application::get_loadedLevel()));

        // ExternalCall writes its arguments as script literals.
        s_Logged.clear();
        // Picks the script class from the C++ type of the argument, so int32_t{ -3 } becomes an
        // Int32 and u'"' becomes a character.
        auto box = [](auto value) { return Tarmic::ValueBox(Tarmic::ClassOfValue<decltype(value)>(), &value); };
        // An array within the arguments, to show that nested values are written as well: it comes
        // out as [1,"s"].
        Tarmic::Array<TarmicObject*>* inner = Tarmic::Array<TarmicObject*>::New(2);
        (*inner)[0] = box(int32_t{ 1 });
        (*inner)[1] = Tarmic::StringNewUTF8("s");
        // The length, the list of values and the limit of the loop below all have to be seven; a
        // further value needs a change in each of the three.
        Tarmic::Array<TarmicObject*>* arguments = Tarmic::Array<TarmicObject*>::New(7);
        TarmicObject* values[] = { nullptr, Tarmic::StringNewUTF8("a\"b\n"), box(int32_t{ -3 }), box(2.5f), box(true), box(u'"'), inner };
        for (uint32_t i = 0; i < 7; ++i)
            (*arguments)[i] = values[i];
        OrvixEngine::Application::ExternalCall(Tarmic::StringNewUTF8("f"), arguments);
        // Strings and characters both come out in double quotes. A quote inside gets a backslash,
        // and the line break in "a\"b\n" becomes the two characters \n, so the call stays on one
        // line.
        Check(!s_Logged.empty() && s_Logged[0] == "main Log External Call: f(null,\"a\\\"b\\n\",-3,2.5,true,\"\\\"\",[1,\"s\"]);",
            "ExternalCall:\n" + Joined(s_Logged));
        player.Quit();
        EndChild();
    }

    TEST_F(ScriptBehaviourPlayer, ApplicationForwardsLogsAndLoadsLevels)
    {
        EXPECT_EXIT(ApplicationScenario(), testing::ExitedWithCode(0), "");
    }

    // ---- resources and scriptable objects ----

    TextAsset* NewTextAsset(const std::string& text)
    {
        // The text is set before the asset is woken, so it is complete by the time the asset
        // counts as loaded.
        TextAsset* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateNormal));
        asset->SetScriptText(text);
        asset->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return asset;
    }

    TarmicString* Text(const char* text)
    {
        return Tarmic::StringNewUTF8(text);
    }

    // Gives the exception's type and message for the checks, or "nothing" when none was raised, so
    // that a missing exception reads clearly.
    std::string Raised(TarmicObject* exception)
    {
        return exception != nullptr ? Tarmic::ExceptionToText(exception) : "nothing";
    }

    // Fills the resource table by hand, since the written level brings no entries for these paths,
    // and then goes through the script calls that read it. The second half creates scriptable
    // objects in three ways: by name, by type and with new.
    void ResourcesScenario()
    {
        StartChild();
        Player player;
        if (!player.Start())
        {
            Check(false, "the player started");
            EndChild();
        }
        // The table keys paths lower-cased, as the build stores them.
        ResourceManager& resources = GetResourceManager();
        // The length is given because the text holds a zero byte, at which a string made from the
        // bare literal would end. 25 is 9 for "level one", 1 for the zero, 14 for the rest and 1
        // for the literal's own closing zero.
        TextAsset* level = NewTextAsset(std::string("level one\0after the zero", 25));
        GameObject* box = Find("/Box");
        resources.AddResource("levels/level1", PPtr<Object>(level));
        resources.AddResource("prefabs/box", PPtr<Object>(box));
        for (const char* path : { "ui", "ui/a", "uix/a" })
            resources.AddResource(path, PPtr<Object>(NewTextAsset(path)));

        using OrvixEngine::Resources;
        OrvixEngine::TextAsset* found = Resources::Load<OrvixEngine::TextAsset>(Text("Levels/Level1"));
        // The table holds "levels/level1" while the script asks for "Levels/Level1"; both have to
        // lead to the same native asset.
        Check(found != nullptr && found->m_CachedPtr == level, "Load ignores the path's case");
        Check(found != nullptr && Tarmic::StringToUTF8(found->GetText()) == "level one", "the text ends at its first zero byte");
        Check(Resources::Load(Text("levels/level2")) == nullptr, "a path not in the table gives null");
        Fixtures::ApiUser* user = Resources::Load<Fixtures::ApiUser>(Text("Prefabs/Box"));
        // The entry itself is a game object. Asked for a behaviour type, the load looks on that
        // object and returns its component.
        Check(user != nullptr && user->m_CachedPtr == BehaviourOf(box), "a game object's path gives its component of the type");
        Check(Resources::Load(Text("prefabs/box")) != nullptr && Resources::Load(Text("prefabs/box"))->m_CachedPtr == box,
            "the general type gives the game object itself");

        // Reads the texts of the assets found, in the order in which they were returned. A null
        // array gives an empty list.
        auto names = [](Tarmic::Array<OrvixEngine::TextAsset*>* assets) {
            std::vector<std::string> texts;
            for (uint32_t i = 0; assets != nullptr && i < assets->Length(); ++i)
                texts.push_back(Tarmic::StringToUTF8((*assets)[i]->GetText()));
            return texts;
        };
        // The path matches the entry itself and those below it. "uix/a" shares the first letters
        // but lies in another folder, and has to stay out.
        Check(names(Resources::LoadAll<OrvixEngine::TextAsset>(Text("UI"))) == std::vector<std::string>{ "ui", "ui/a" }, "LoadAll of a folder");
        // With the slash at the end, the entry "ui" itself no longer matches; what remains is the
        // one inside the folder.
        Check(names(Resources::LoadAll<OrvixEngine::TextAsset>(Text("ui/"))) == std::vector<std::string>{ "ui/a" }, "LoadAll of a folder with its slash");
        // The game object stored under "prefabs/box" is missing here because text assets were
        // asked for.
        Check(names(Resources::LoadAll<OrvixEngine::TextAsset>(Text(""))) == std::vector<std::string>{ "level one", "ui", "ui/a", "uix/a" },
            "LoadAll of everything, in path order");
        // The raise has to be caught right around the call, and the exception is then checked by
        // its text.
        Check(Raised(Tarmic::CatchAtBoundary([] { Resources::LoadAll(nullptr, OrvixEngine::TypeOf<OrvixEngine::Object>()); }))
                  .find("ArgumentException: Input path is null.") != std::string::npos,
            "LoadAll of a null path");
        Check(Raised(Tarmic::CatchAtBoundary([] { Resources::Load(Text("ui"), nullptr); })).find("NullReferenceException: (null)") != std::string::npos,
            "Load with a null type");

        // Creation by name: the three errors, then a scriptable object of a registered script.
        TarmicScript* settingsScript = CreateTarmicScriptForClass(Fixtures::Settings::Class());
        // Creation by name finds a class through its registered script, so this has to come before
        // the call with "Settings" below. No level object uses this class.
        GetScriptingManager().RegisterScript(*settingsScript);
        using OrvixEngine::ScriptableObject;
        {
            LogCapture log;
            Check(ScriptableObject::CreateInstance(Text("Nowhere")) == nullptr &&
                    log.Contains("Instance of Nowhere couldn't be created because there is no script with that name."),
                "CreateInstance of an unknown name");
            Check(ScriptableObject::CreateInstance(Text("ApiUser")) == nullptr &&
                    log.Contains("Instance of ApiUser couldn't be created. The the script class needs to derive from ScriptableObject."),
                "CreateInstance of a behaviour name");
            // The same message is expected again below. Without clearing, the one already caught
            // would satisfy the second check.
            log.Clear();
            Check(ScriptableObject::CreateInstance(OrvixEngine::TypeOf<Fixtures::ApiUser>()) == nullptr &&
                    log.Contains("Instance of ApiUser couldn't be created. The the script class needs to derive from ScriptableObject."),
                "CreateInstance of a behaviour type is refused");
        }
        TakeTrace();
        // One object made by name and one by type; both have to end up with the same kind of
        // native record.
        for (ScriptableObject* made : { ScriptableObject::CreateInstance(Text("Settings")), static_cast<ScriptableObject*>(ScriptableObject::CreateInstance<Fixtures::Settings>()) })
        {
            TarmicBehaviour* native = made != nullptr ? dynamic_cast<TarmicBehaviour*>(static_cast<Object*>(made->m_CachedPtr)) : nullptr;
            // Such an object has no game object. The script side and the native side must also
            // agree: same script, same instance ID, and the class that was asked for.
            Check(native != nullptr && native->GetGameObjectPtr() == nullptr && native->GetScript() == settingsScript &&
                    made->m_InstanceID == native->GetInstanceID() && made->GetClass() == Fixtures::Settings::Class(),
                "CreateInstance makes a bound record of the script");
        }
        Check(TakeTrace() == std::vector<std::string>{ "Settings Awake", "Settings Awake" }, "each created object woke once");

        // new: warned, then bound to the very object it constructs.
        LogCapture log;
        // Allocates the object and nothing more. The constructor runs in RuntimeObjectInit below,
        // and both together are what "new" does in a script.
        TarmicObject* made = Tarmic::ObjectNew(Fixtures::Settings::Class());
        TarmicObject* exception = nullptr;
        Tarmic::RuntimeObjectInit(made, &exception);
        Object* native = static_cast<Object*>(GetCachedNativePtr(ToScriptingObject(made)));
        // Checked in both directions: the script object leads to a native one, and that one leads
        // back to the same script object and not to a second one made for it.
        Check(exception == nullptr && native != nullptr && GetOrCreateScriptingObject(native) == ToScriptingObject(made), "new binds the object it made");
        Check(log.Contains("Fixtures.Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new Settings."),
            "new logs the warning");
        Check(TakeTrace() == std::vector<std::string>{ "Settings Awake" }, "the object made by new woke");
        player.Quit();
        EndChild();
    }

    TEST_F(ScriptBehaviourPlayer, ScriptsLoadResourcesAndCreateScriptableObjects)
    {
        EXPECT_EXIT(ResourcesScenario(), testing::ExitedWithCode(0), "");
    }

    // An exception nothing catches on the main thread ends the process with status 1 once the
    // preferences are written.
    void UnhandledExceptionScenario()
    {
        // Does not reach EndChild when things go right, so its bundle folder and its exit status
        // are handled by the test below.
        StartChild();
        Player player;
        if (!player.Start())
        {
            Check(false, "the player started");
            EndChild();
        }
        // Nothing here asks for the preferences to be saved. The test later searches the files for
        // this key, so finding it shows that the exit wrote them.
        OrvixEngine::PlayerPrefs::SetInt(Tarmic::StringNewUTF8("kept"), 5);
        // Raised with no handler of the scenario's own around it, so the exception goes up to the
        // engine's handling of unhandled ones.
        Tarmic::RunOnAttachedThread([](void*) { Tarmic::RaiseByName(Tarmic::GetCoreLibrary(), "System", "InvalidOperationException", "nothing catches this"); },
            nullptr);
        Check(false, "the process went on after the unhandled exception");
        EndChild();
    }

    TEST_F(ScriptBehaviourPlayer, AnUnhandledExceptionEndsThePlayerAfterSavingPreferences)
    {
        // The child's preferences go to a configuration folder of this test's own, and its bundle to
        // a folder this test removes (the child ends with the exception, before any clean-up of its
        // own). The death test's child runs this body again: it takes the folders its parent made.
        std::string folder;
        // Stays empty in the child, which works in the folders it is given and leaves their
        // removal to its parent.
        std::string bundle;
        // Set only when this body runs again in the death test's child. A new folder made there
        // would be one the parent knows nothing about, and the parent would search the wrong
        // place.
        if (const char* inherited = getenv("ORVIX_TEST_PREFS_FOLDER"))
            folder = inherited;
        else
        {
            folder = MakeTempFolder("orvix-prefs");
            bundle = MakeTempFolder("orvix-behaviours");
            ASSERT_FALSE(folder.empty());
            ASSERT_FALSE(bundle.empty());
            // Set before EXPECT_EXIT, because the child takes over the environment as it is when
            // it is started.
            setenv("ORVIX_TEST_PREFS_FOLDER", folder.c_str(), 1);
            setenv("ORVIX_TEST_BUNDLE_FOLDER", bundle.c_str(), 1);
        }
        const char* previous = getenv("XDG_CONFIG_HOME");
        // Copied at once: the pointer from getenv may no longer be valid after the setenv below.
        const std::string kept = previous != nullptr ? previous : "";
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        // Status 1 is what the player's handler for unhandled exceptions ends with; the other
        // scenarios expect 0.
        EXPECT_EXIT(UnhandledExceptionScenario(), testing::ExitedWithCode(1), "");
        // The folder below it is named by the game's settings: every file the child left there.
        static std::string s_Contents;
        // The variable is static because nftw takes a plain function and passes on no data of the
        // caller's; a lambda may use a static without capturing it. A repeated run would otherwise
        // find the contents of the run before.
        s_Contents.clear();
        // Walks the whole tree and calls the function for each entry, so the name of the subfolder
        // need not be known here.
        nftw(folder.c_str(), [](const char* path, const struct stat*, int kind, struct FTW*) {
            if (kind == FTW_F)
                if (FILE* file = fopen(path, "rb"))
                {
                    char buffer[4096];
                    // Takes up to the first 4096 bytes of a file and appends them to the rest, so
                    // one search covers the files together.
                    s_Contents.append(buffer, fread(buffer, 1, sizeof(buffer), file));
                    fclose(file);
                }
            // Zero tells nftw to go on; another value would end the walk early.
            return 0;
        }, 16, FTW_PHYS);
        EXPECT_NE(s_Contents.find("kept"), std::string::npos) << "the preferences were written before the exit, below " << folder;
        // A variable that was not set before is removed again and not set to an empty text, as
        // later tests in this process could tell the two apart.
        if (previous != nullptr)
            setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // Without this, a repeated run of the test would take itself for the child and use folders
        // that are already gone.
        unsetenv("ORVIX_TEST_PREFS_FOLDER");
        unsetenv("ORVIX_TEST_BUNDLE_FOLDER");
        // Comes after the search through the files, which needs the folder. The child has ended by
        // then, so nothing writes to either folder any more.
        RemoveFolderTree(folder);
        RemoveFolderTree(bundle);
    }
}
