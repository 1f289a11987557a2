// The network fixture scripts.
#include "tests/Runtime/LegacyNetwork/NetworkScriptFixtures.h"

#include <cstdio>
#include <map>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/LegacyNetwork/StatePacker.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "tests/Runtime/LegacyNetwork/NetworkTestSupport.h"

// Gives the network tests script classes to call into, and the set-up that puts them on game
// objects. The remote-call, serialization and instantiation methods turn their arguments into text
// and append a line to one shared trace, so a test can compare strings to see what arrived and in
// what order. EnsureNetworkScripting prepares the runtime, the classes and the manager, and
// belongs before the first AddScript. AddScript keeps one script asset per class in a map, and
// DestroyFixtureScripts empties that map at the end.
TARMIC_REGISTER_CLASS("NetworkFixtures.dll", NetworkFixtures::RPCReceiver)
TARMIC_REGISTER_CLASS("NetworkFixtures.dll", NetworkFixtures::Serializer)
TARMIC_REGISTER_CLASS("NetworkFixtures.dll", NetworkFixtures::InstantiateListener)
TARMIC_REGISTER_CLASS("NetworkFixtures.dll", NetworkFixtures::FrameDriver)

namespace NetworkFixtures
{
    namespace
    {
        // %g keeps six significant digits and drops trailing zeros: 2.0 gives "2", 0.5 gives "0.5"
        // and 1234567 gives "1.23457e+06". Expected strings in tests must be written that way.
        std::string Number(double value)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%g", value);
            return text;
        }

        std::string Text(const TarmicString* value)
        {
            return value != nullptr ? Tarmic::StringToUTF8(value) : std::string("null");
        }

        // Three numbers with spaces between: level prefix 0, ID 5 and a set scene flag give "0 5
        // 1".
        std::string Words(const OrvixEngine::NetworkViewID& id)
        {
            return std::to_string(id.m_LevelPrefix) + " " + std::to_string(id.m_ID) + " " + std::to_string(id.m_IsSceneID);
        }

        std::string Words(const OrvixEngine::Vector3& v)
        {
            return Number(v.x) + " " + Number(v.y) + " " + Number(v.z);
        }

        std::string Words(const OrvixEngine::Quaternion& q)
        {
            return Number(q.x) + " " + Number(q.y) + " " + Number(q.z) + " " + Number(q.w);
        }

        // Five words: the timestamp, the sender's index and the three of the view ID.
        std::string Words(const OrvixEngine::NetworkMessageInfo& info)
        {
            return Number(info.m_TimeStamp) + " " + std::to_string(info.m_Sender.m_Index) + " " + Words(info.m_ViewID);
        }

        // "<name> <count>: <element> <element> ..."; "null" for a null array.
        template<class T, class Describe>
        void TraceArray(const char* name, Tarmic::Array<T>* values, Describe describe)
        {
            if (values == nullptr)
            {
                Trace().push_back(std::string(name) + " null");
                return;
            }
            // The count comes before the elements, so an empty array gives "ints 0:" and stays
            // distinct from a null one, "ints null". The values 1, 2 and 3 give "ints 3: 1 2 3".
            std::string line = std::string(name) + " " + std::to_string(values->m_Length) + ":";
            for (uint32_t i = 0; i < values->m_Length; ++i)
                line += " " + describe(values->Data()[i]);
            Trace().push_back(line);
        }

        // Goes from the script object to its cached native object, then to the component and its
        // game object. If any of these is missing the result is "?", so the trace line is still
        // written.
        std::string NameOfNative(TarmicObject* self)
        {
            Object* native = static_cast<Object*>(GetCachedNativePtr(ToScriptingObject(self)));
            Component* component = native != nullptr ? dynamic_cast<Component*>(native) : nullptr;
            return component != nullptr && component->GetGameObjectPtr() != nullptr ? component->GetGameObjectPtr()->GetName() : "?";
        }

        // The parameter is taken by value and so lives in the coroutine's frame, where it is still
        // valid after the yield. The second line appears only if something resumes the coroutine.
        Tarmic::Coroutine CountdownBody(int32_t from)
        {
            Trace().push_back("countdown " + std::to_string(from));
            co_yield nullptr;
            Trace().push_back("countdown " + std::to_string(from + 1));
        }
    }

    // Made on first use and shared by the whole process. Nothing in these fixtures empties it, so
    // a test clears it through the returned reference.
    std::vector<std::string>& Trace()
    {
        static std::vector<std::string> s_Trace;
        return s_Trace;
    }

    void RPCReceiver::TakeBool(bool value) { Trace().push_back(std::string("bool ") + (value ? "true" : "false")); }
    void RPCReceiver::TakeInt(int32_t value) { Trace().push_back("int " + std::to_string(value)); }
    void RPCReceiver::TakeFloat(float value) { Trace().push_back("float " + Number(value)); }
    void RPCReceiver::TakeString(TarmicString* value) { Trace().push_back("string " + Text(value)); }
    void RPCReceiver::TakePlayer(OrvixEngine::NetworkPlayer value) { Trace().push_back("player " + std::to_string(value.m_Index)); }
    void RPCReceiver::TakeViewID(OrvixEngine::NetworkViewID value) { Trace().push_back("viewID " + Words(value)); }
    void RPCReceiver::TakeVector3(OrvixEngine::Vector3 value) { Trace().push_back("vector3 " + Words(value)); }
    void RPCReceiver::TakeQuaternion(OrvixEngine::Quaternion value) { Trace().push_back("quaternion " + Words(value)); }
    // The plain argument in front shows that the message info doesn't shift the others. With 7,
    // time 1.5, sender 2 and view ID "0 5 1" the line is "info 7 1.5 2 0 5 1".
    void RPCReceiver::TakeInfo(int32_t before, OrvixEngine::NetworkMessageInfo info)
    {
        Trace().push_back("info " + std::to_string(before) + " " + Words(info));
    }
    void RPCReceiver::TakeBools(Tarmic::Array<bool>* values)
    {
        TraceArray("bools", values, [](bool v) { return std::string(v ? "true" : "false"); });
    }
    void RPCReceiver::TakeBytes(Tarmic::Array<uint8_t>* values)
    {
        // std::to_string writes the byte as a number, so 65 appears as "65" and not as a letter.
        TraceArray("bytes", values, [](uint8_t v) { return std::to_string(v); });
    }
    void RPCReceiver::TakeInts(Tarmic::Array<int32_t>* values)
    {
        TraceArray("ints", values, [](int32_t v) { return std::to_string(v); });
    }
    void RPCReceiver::TakeFloats(Tarmic::Array<float>* values)
    {
        TraceArray("floats", values, [](float v) { return Number(v); });
    }
    void RPCReceiver::TakePlayers(Tarmic::Array<OrvixEngine::NetworkPlayer>* values)
    {
        TraceArray("players", values, [](const OrvixEngine::NetworkPlayer& v) { return std::to_string(v.m_Index); });
    }
    void RPCReceiver::TakeViewIDs(Tarmic::Array<OrvixEngine::NetworkViewID>* values)
    {
        // An element of several words is put in brackets, so that the limits between elements stay
        // visible: "viewIDs 2: (0 5 1) (0 6 0)".
        TraceArray("viewIDs", values, [](const OrvixEngine::NetworkViewID& v) { return "(" + Words(v) + ")"; });
    }
    void RPCReceiver::TakeVector3s(Tarmic::Array<OrvixEngine::Vector3>* values)
    {
        TraceArray("vector3s", values, [](const OrvixEngine::Vector3& v) { return "(" + Words(v) + ")"; });
    }
    void RPCReceiver::TakeQuaternions(Tarmic::Array<OrvixEngine::Quaternion>* values)
    {
        TraceArray("quaternions", values, [](const OrvixEngine::Quaternion& v) { return "(" + Words(v) + ")"; });
    }
    void RPCReceiver::TakeStrings(Tarmic::Array<TarmicString*>* values)
    {
        TraceArray("strings", values, [](const TarmicString* v) { return Text(v); });
    }
    void RPCReceiver::TakeMixed(int32_t number, float scale, OrvixEngine::Vector3 position, OrvixEngine::Quaternion rotation, TarmicString* name)
    {
        // Written in parameter order, so an argument read from the wrong place shows up as a wrong
        // word in the line.
        Trace().push_back("mixed " + std::to_string(number) + " " + Number(scale) + " " + Words(position) + " " + Words(rotation) + " " + Text(name));
    }
    void RPCReceiver::TakeDouble(double value) { Trace().push_back("double " + Number(value)); }
    void RPCReceiver::Fail(int32_t value)
    {
        // Traced before the exception is raised, so a test can tell a call that failed from one
        // that never arrived.
        Trace().push_back("fail " + std::to_string(value));
        Tarmic::RaiseInvalidOperation("the remote call failed on purpose");
    }
    System::Collections::IEnumerator* RPCReceiver::Countdown(int32_t from)
    {
        // The inner cast converts the coroutine to its script object. The outer one only changes
        // the pointer's type and checks nothing at run time.
        return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(CountdownBody(from)));
    }

    // The same code serves both directions: when writing, the pack calls send the fields; when
    // reading, they overwrite them. The trace line comes after them and so shows the received
    // values on the reading side.
    void Serializer::OnSerializeNetworkView(OrvixEngine::BitStream* stream, OrvixEngine::NetworkMessageInfo& info)
    {
        // A null stream and a stream without a packer are handled alike: one trace line, and the
        // fields stay as they are.
        StatePacker* packer = stream != nullptr ? static_cast<StatePacker*>(stream->m_Ptr) : nullptr;
        if (packer == nullptr)
        {
            Trace().push_back("OnSerializeNetworkView without a packer");
            return;
        }
        // The order, score and then speed, is the layout of the data. Both ends run this method,
        // so a change here changes both together.
        packer->PackInt(m_Score);
        packer->PackFloat(m_Speed, 0.5f);
        Trace().push_back(std::string("OnSerializeNetworkView ") + (packer->IsReading() ? "reading " : "writing ") + std::to_string(m_Score) + " " +
                          Number(m_Speed) + " " + Words(info));
    }

    void InstantiateListener::OnNetworkInstantiate(OrvixEngine::NetworkMessageInfo info)
    {
        Trace().push_back("OnNetworkInstantiate " + NameOfNative(this) + " " + Number(info.m_TimeStamp) + " " + std::to_string(info.m_Sender.m_Index));
    }

    // Shared by all FrameDriver objects: with two of them enabled, the hook would run twice a
    // frame. A test that sets it should set it back to null, or later drivers will call it too.
    void (*FrameDriver::s_Hook)() = nullptr;

    void FrameDriver::Update()
    {
        if (s_Hook != nullptr)
            s_Hook();
    }

    // The first call builds everything and later calls return the same manager, which is not
    // deleted here. The steps depend on their order: runtime, script classes, test environment,
    // then the manager.
    TarmicManager& EnsureNetworkScripting()
    {
        static TarmicManager* s_Manager = nullptr;
        if (s_Manager != nullptr)
            return *s_Manager;
        // Other code in the same process may have started the runtime already, so it is started
        // only when it isn't running.
        if (!Tarmic::RuntimeIsRunning())
            ScriptingRuntimeStart("Data/Managed");
        // The script classes go first: the game-object test set-up stands in its own class for
        // script behaviours when none is registered.
        const ClassRegistrationEntry* entry = ClassRegistry::Get().GetRegistrationEntry(TarmicBehaviour::kClassID);
        // Both a missing entry and an entry without a registration mean that the class still has
        // to be registered.
        if (entry == nullptr || entry->registration == nullptr)
            RegisterTarmicClasses(ClassRegistry::Get());
        EnsureNetworkTestEnvironment();
        s_Manager = new TarmicManager(kMemBaseObject);
        s_Manager->GetAssemblyNames() = { "OrvixEngine.dll", kAssemblyName };
        // The assembly names are set before the manager awakes, and it goes into its context slot
        // only after that, so others find it ready.
        s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerInContext(kTarmicManagerSlot, s_Manager);
        return *s_Manager;
    }

    namespace
    {
        // One asset per script class, held by raw pointer. The entries stay until
        // DestroyFixtureScripts runs, even if the objects using them are gone.
        std::map<TarmicClass*, TarmicScript*> s_Scripts;
    }

    void AddScript(GameObject& object, TarmicClass* klass)
    {
        // Through a script asset per class, as loaded levels have them: clones keep their script.
        TarmicScript*& script = s_Scripts[klass];
        // Looking up a new class inserts a null pointer, which leads here. The variable is a
        // reference into the map, so the assignment below also stores the asset, and the next call
        // for the class reuses it.
        if (script == nullptr)
        {
            script = static_cast<TarmicScript*>(Object::Produce(TarmicScript::kClassID, 0, kMemBaseObject, kCreateNormal));
            script->SetName(ScriptingClassGetName(klass));
            // The class name, namespace and assembly name must match those in the class's
            // TARMIC_CLASS declaration and registration, as these strings are all that Init is
            // given to identify it.
            script->Init("", ScriptingClassGetName(klass), "NetworkFixtures", kAssemblyName, false);
            script->Rebuild();
        }
        // The cast relies on the real TarmicBehaviour being registered under this class ID, which
        // EnsureNetworkScripting sees to.
        TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(object, TarmicBehaviour::kClassID, nullptr, nullptr));
        behaviour->SetScript(script);
    }
}

namespace NetworkFixtures
{
    // Clearing the map after the assets are destroyed matters: otherwise a later AddScript would
    // find a pointer that isn't null and use a destroyed script. After the clearing it makes a new
    // one, and a second call here does nothing.
    void DestroyFixtureScripts()
    {
        for (auto& entry : s_Scripts)
            DestroySingleObject(entry.second);
        s_Scripts.clear();
    }
}
