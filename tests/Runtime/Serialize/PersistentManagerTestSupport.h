// Stand-ins for the script classes (the script bridge brings the real ones), a small asset class
// that records its after-load calls, and a fixture that writes serialized files with the data
// writer and loads them through a fresh persistent manager.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/TempFolder.h"
#include "tests/Support/TestObjectClass.h"
#include "tools/DataWriter/SerializedFileWriter.h"

// The script behaviour class with its real ID and its script reference.
class TarmicBehaviourStandIn : public NativeBehaviourStandIn
{
public:
    ORVIX_TEST_SERIALIZED_CLASS(TarmicBehaviourStandIn, NativeBehaviourStandIn, 114, "TarmicBehaviour")
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Object> m_Script;
    // What the bridge's on-load step gave the behaviour.
    bool m_ScriptOnLoadCalled = false;
    Object* m_ScriptOnLoad = nullptr;
};

// The script asset class with its real ID and its execution order.
class TarmicScriptStandIn : public Object
{
public:
    ORVIX_TEST_SERIALIZED_CLASS(TarmicScriptStandIn, Object, 115, "TarmicScript")

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_ExecutionOrder = 0;
};

// An asset with a value and two references; reading it may run a test action.
class LoadTestAsset : public Object
{
public:
    ORVIX_TEST_SERIALIZED_CLASS(LoadTestAsset, Object, 313, "LoadTestAsset")
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void ResetToDefaults() override { m_Value = 0; m_Reference = PPtr<Object>(); m_Other = PPtr<Object>(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_Value = 0;
    PPtr<Object> m_Reference;
    PPtr<Object> m_Other;

    // Runs once at the end of the next read of any LoadTestAsset.
    static void (*s_OnRead)(LoadTestAsset& self);
    // Reads a field the stored data does not have: the read runs past the stored size.
    static bool s_ReadExtraField;
};

// "Awake <instance ID> <mode>" for every after-load call of the classes above, in order.
std::vector<std::string>& AwakeLog();

// Registers the stand-ins and the test classes (the script stand-ins before the game-object test
// classes, which bring a plain script behaviour stand-in otherwise); once per process.
void EnsurePersistentManagerTestClasses();

// The bridge side of script behaviours for tests: the on-load step and the two component hooks
// the awake queue uses.
void InstallScriptStandInHooks();
void RemoveScriptStandInHooks();

// A fresh file system, read manager and persistent manager per test, and a folder for files.
class PersistentManagerTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Produces a run-time object of the class (destroyed after the writing).
    template<class T>
    T& MakeSource()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateNormal));
        m_Sources.push_back(object);
        return *object;
    }
    // Writes the objects at the given path IDs (0: the writer chooses) into a file of the folder
    // and returns its path.
    std::string WriteFile(const std::string& name, const std::vector<std::pair<Object*, int64_t>>& objects,
        const SerializedFileWriteSettings& settings = SerializedFileWriteSettings());
    std::string WriteFile(const std::string& name, SerializedFileWriter& writer);
    // Destroys the source objects, so only what the manager loads is alive.
    void DestroySources();

    PersistentManager& Manager() { return GetPersistentManager(); }

    TempFolder m_Folder;
    std::vector<Object*> m_Sources;
    size_t m_ObjectsBefore = 0;
};
