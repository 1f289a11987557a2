// The script stand-ins, the test asset and the persistent-manager fixture.
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Filled by RecordAwake, handed out by reference through AwakeLog() and emptied in SetUp, so
    // each test starts with no lines. Appending takes no lock, so after-load calls must not run on
    // two threads at once.
    std::vector<std::string> s_AwakeLog;

    void RecordAwake(const Object& object, AwakeFromLoadMode mode)
    {
        s_AwakeLog.push_back("Awake " + std::to_string(object.GetInstanceID()) + " " + std::to_string(mode));
    }

    template<class T>
    void RegisterPersistentClass(ClassRegistry& registry)
    {
        registry.RegisterClassCallback(T::kClassID, &RegisterObjectClass<T>, nullptr, nullptr, nullptr);
    }

    // Keeps the script's ID and the resolved pointer apart, plus a flag, so a test can tell a call
    // with a null script from no call. The cast is unchecked: the behaviour must be a
    // TarmicBehaviourStandIn.
    void SetScriptOnLoad(Object& behaviour, int32_t scriptInstanceID, Object* script)
    {
        TarmicBehaviourStandIn& standIn = static_cast<TarmicBehaviourStandIn&>(behaviour);
        standIn.m_Script = PPtr<Object>(scriptInstanceID);
        standIn.m_ScriptOnLoadCalled = true;
        standIn.m_ScriptOnLoad = script;
    }

    // Following the reference may load the script on demand, so this must not be called while an
    // object is being read.
    Object* GetBehaviourScript(Component& behaviour)
    {
        return static_cast<TarmicBehaviourStandIn&>(behaviour).m_Script.Dereference();
    }

    int32_t GetExecutionOrder(Object& script)
    {
        return static_cast<TarmicScriptStandIn&>(script).m_ExecutionOrder;
    }
}

std::vector<std::string>& AwakeLog()
{
    return s_AwakeLog;
}

void TarmicBehaviourStandIn::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The base class goes first, so the log line stands for a completed base-class step.
    Super::AwakeFromLoad(mode);
    RecordAwake(*this, mode);
}

template<class TransferFunction>
void TarmicBehaviourStandIn::Transfer(TransferFunction& transfer)
{
    // Writing the sources and reading them back both run through this function, so the base fields
    // and then the script form the stored order for both.
    Component::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TarmicBehaviourStandIn)

template<class TransferFunction>
void TarmicScriptStandIn::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TarmicScriptStandIn)

void (*LoadTestAsset::s_OnRead)(LoadTestAsset& self) = nullptr;
bool LoadTestAsset::s_ReadExtraField = false;

void LoadTestAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    RecordAwake(*this, mode);
}

template<class TransferFunction>
void LoadTestAsset::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Reference, "m_Reference");
    transfer.Transfer(m_Other, "m_Other");
    // Writing skips both test switches, so a flag or action set by a test cannot change the bytes
    // of a file.
    if constexpr (TransferFunction::IsReading())
    {
        if (s_ReadExtraField)
        {
            // The value goes into a local and is dropped; what matters is the extra four-byte
            // read.
            int32_t extra = 0;
            transfer.Transfer(extra, "m_Extra");
        }
        if (s_OnRead != nullptr)
        {
            // Cleared before the call, so a read started from within the action cannot run it a
            // second time. The fields are already filled here, so the action can use
            // self.m_Reference.
            void (*action)(LoadTestAsset&) = s_OnRead;
            s_OnRead = nullptr;
            action(*this);
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(LoadTestAsset)

void EnsurePersistentManagerTestClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterPersistentClass<TarmicBehaviourStandIn>(registry);
    RegisterPersistentClass<TarmicScriptStandIn>(registry);
    RegisterPersistentClass<LoadTestAsset>(registry);
    EnsureGameObjectTestEnvironment();
}

void InstallScriptStandInHooks()
{
    SetPersistentManagerScriptOnLoad(SetScriptOnLoad);
    // Zeroed first, so a hook that is not set below stays null.
    ScriptComponentHooks hooks = {};
    hooks.getBehaviourScript = GetBehaviourScript;
    hooks.getExecutionOrder = GetExecutionOrder;
    SetScriptComponentHooks(hooks);
}

void RemoveScriptStandInHooks()
{
    SetPersistentManagerScriptOnLoad(nullptr);
    SetScriptComponentHooks(ScriptComponentHooks{});
}

void PersistentManagerTest::SetUp()
{
    EnsurePersistentManagerTestClasses();
    // Counted after the classes are registered and before a test makes objects, so TearDown
    // compares against whatever registration leaves alive.
    m_ObjectsBefore = InstanceIDMap::Get().Size();
    CreateFileSystem();
    CreateAsyncReadManager();
    InitPersistentManager();
    InstallScriptStandInHooks();
    s_AwakeLog.clear();
    LoadTestAsset::s_OnRead = nullptr;
    LoadTestAsset::s_ReadExtraField = false;
}

void PersistentManagerTest::TearDown()
{
    // Sources go first because the search below would find them too: it would destroy them and
    // leave m_Sources with dangling pointers.
    DestroySources();
    LoadTestAsset::s_OnRead = nullptr;
    LoadTestAsset::s_ReadExtraField = false;
    // Everything the manager loaded; the activation queue has been integrated by every test.
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
    // The cleanup covers these three classes. A leftover object of another class shows up in the
    // count at the end.
    const int32_t classes[] = { LoadTestAsset::kClassID, TarmicBehaviourStandIn::kClassID, TarmicScriptStandIn::kClassID };
    for (int32_t classID : classes)
    {
        std::vector<Object*> loaded;
        Object::FindObjectsOfType(classID, loaded, false);
        for (Object* object : loaded)
            DestroySingleObject(object);
    }
    // Destroying a loaded object makes the manager forget its identity, so the objects go while
    // the manager still exists. The services then go in the reverse order of SetUp.
    CleanupPersistentManager();
    RemoveScriptStandInHooks();
    DestroyAsyncReadManager();
    DestroyFileSystem();
    EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
}

std::string PersistentManagerTest::WriteFile(const std::string& name, const std::vector<std::pair<Object*, int64_t>>& objects,
    const SerializedFileWriteSettings& settings)
{
    SerializedFileWriter writer(settings);
    for (const std::pair<Object*, int64_t>& entry : objects)
    {
        if (entry.second != 0)
            EXPECT_TRUE(writer.AddObject(entry.first, entry.second));
        else
            EXPECT_TRUE(writer.AddObject(entry.first));
    }
    return WriteFile(name, writer);
}

std::string PersistentManagerTest::WriteFile(const std::string& name, SerializedFileWriter& writer)
{
    const std::string path = m_Folder.Child(name);
    // EXPECT, since ASSERT works only in functions returning void. After a failed write the path
    // is still returned, and the test runs on to its own checks.
    EXPECT_TRUE(writer.WriteToFile(path.c_str())) << path;
    return path;
}

void PersistentManagerTest::DestroySources()
{
    for (Object* object : m_Sources)
        DestroySingleObject(object);
    // Emptied so that the call in TearDown does nothing after a test has already destroyed its
    // sources.
    m_Sources.clear();
}
