// Class registration, "mainData" writing and the console capture of the global-manager tests.
#include "tests/Runtime/Serialize/GlobalManagerTestSupport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Input/RegisterInputClasses.h"
#include "Runtime/Player/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Player/Resources/RegisterResourcesClasses.h"
#include "Runtime/Player/Settings/RegisterSettingsClasses.h"
#include "Runtime/Tarmic/RuntimeInitializeOnLoadManager.h"

namespace
{
    // At file scope because the print hook is a plain function with no argument for a receiver.
    // The text is shared by the tests, so SetUp clears it.
    std::string s_Console;

    int CaptureConsole(LogType, const char* format, va_list args)
    {
        // A message longer than the buffer is captured as its first 511 characters, while the
        // returned length is that of the whole message.
        char text[512];
        const int length = std::vsnprintf(text, sizeof(text), format, args);
        s_Console += text;
        return length;
    }

    void DestroyAllManagers()
    {
        std::vector<Object*> managers;
        // Goes by class and not by slot, so a manager that never reached the context, such as one
        // of two duplicates, is destroyed too.
        Object::FindObjectsOfType(GameManager::kClassID, managers, false);
        for (Object* manager : managers)
            DestroySingleObject(manager);
        // Covers the level slots as well, so that none keeps a pointer to an object destroyed
        // above.
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInContext(slot, nullptr);
    }
}

void EnsureGlobalManagerClasses()
{
    // The registry and the context are shared by the whole process while SetUp calls this for each
    // test, so the work is done for the first one only.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    // The core classes and the test stand-ins, with their class hooks run.
    EnsurePersistentManagerTestClasses();
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterSettingsClasses(registry);
    RegisterGraphicsClasses(registry);
    RegisterInputClasses(registry);
    RegisterResourcesClasses(registry);
    // The script manager itself needs a running script runtime; its neighbour does not.
    registry.RegisterClassCallback(RuntimeInitializeOnLoadManager::kClassID, &RegisterObjectClass<RuntimeInitializeOnLoadManager>, nullptr, nullptr, nullptr);
    // Has to come after the last registration and before the hooks and Initialize, which work with
    // the finished classes.
    registry.BuildClassTables();
    // Only the hooks of the classes added here: the others ran already.
    const std::pair<const ClassRegistrationStub*, size_t> folders[] = {
        { GetSettingsClassRegistrationStubs(), GetSettingsClassRegistrationStubCount() },
        { GetGraphicsClassRegistrationStubs(), GetGraphicsClassRegistrationStubCount() },
        { GetInputClassRegistrationStubs(), GetInputClassRegistrationStubCount() },
    };
    for (const std::pair<const ClassRegistrationStub*, size_t>& folder : folders)
        for (size_t i = 0; i < folder.second; ++i)
            if (folder.first[i].initHook != nullptr)
                folder.first[i].initHook();
    // Last, because it looks up the class of each slot: a class registered later would leave its
    // slot undefined.
    GetManagerContext().Initialize();
}

namespace
{
    // Finds out by trial: makes an object of the class, describes its transfer as a type tree and
    // looks at the root. A class that cannot be produced counts as having no stored form.
    bool HasStoredForm(int32_t classID)
    {
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateNormal);
        if (object == nullptr)
            return false;
        TypeTree tree;
        GenerateTypeTree(*object, tree, 0);
        DestroySingleObject(object);
        // A class without transfers describes no root "Base" at all.
        return !tree.Nodes().empty() && std::strcmp(tree.GetString(tree.Nodes()[0].m_NameStrOffset), "Base") == 0;
    }

    // Serves both lists below with the same walk, so a registered global class lands in exactly
    // one of them.
    void CollectGlobalManagerClasses(bool stored, std::vector<int32_t>& out)
    {
        const ManagerContext& context = GetManagerContext();
        for (int32_t slot = 0; slot < kFirstLevelManagerSlot; ++slot)
        {
            const int32_t classID = context.m_ManagerClassIDs[slot];
            // The undefined check comes first, so no object is ever produced for an empty slot.
            if (classID != kUndefinedClassID && HasStoredForm(classID) == stored)
                out.push_back(classID);
        }
    }
}

std::vector<int32_t> RegisteredGlobalManagerClasses()
{
    std::vector<int32_t> classIDs;
    CollectGlobalManagerClasses(true, classIDs);
    return classIDs;
}

std::vector<int32_t> UnstoredGlobalManagerClasses()
{
    std::vector<int32_t> classIDs;
    CollectGlobalManagerClasses(false, classIDs);
    return classIDs;
}

std::string CreatedFromCodeLines(const std::vector<int32_t>& missing)
{
    // Joins both reasons for a manager to be absent from the file. Walking the slots afterwards
    // gives the lines their order and keeps a class named in both lists from being printed twice.
    std::vector<int32_t> absent = UnstoredGlobalManagerClasses();
    absent.insert(absent.end(), missing.begin(), missing.end());
    std::string lines;
    const ManagerContext& context = GetManagerContext();
    for (int32_t slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        const int32_t classID = context.m_ManagerClassIDs[slot];
        if (classID != kUndefinedClassID && std::find(absent.begin(), absent.end(), classID) != absent.end())
            lines += Format("Loading manager failed, creating from code %d\n", classID);
    }
    return lines;
}

void GlobalManagerFileTest::SetUp()
{
    EnsureGlobalManagerClasses();
    // Swapped before the base SetUp, so nothing from there on reads the device's preferences. The
    // old store is kept for TearDown.
    m_PreviousPreferences = PlayerPrefs::SetStore(&m_Preferences);
    PersistentManagerTest::SetUp();
    s_Console.clear();
    // Hooked last, so that output from the set-up itself stays out of Console.
    SetConsolePrintHook(CaptureConsole);
}

void GlobalManagerFileTest::TearDown()
{
    // Undoes SetUp from the end: the hook goes first, so destruction prints nothing into the
    // capture, and the managers go while the persistent manager still exists.
    SetConsolePrintHook(nullptr);
    DestroyAllManagers();
    PersistentManagerTest::TearDown();
    // Must happen before the fixture is destroyed, since the store in use until now is one of its
    // members.
    PlayerPrefs::SetStore(m_PreviousPreferences);
}

std::string GlobalManagerFileTest::WriteMainData(const std::vector<int32_t>& classIDs)
{
    SerializedFileWriter writer;
    std::vector<Object*> managers;
    for (int32_t classID : classIDs)
    {
        Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateNormal);
        EXPECT_NE(manager, nullptr) << classID;
        // EXPECT_NE records the failure but carries on, so a null has to be skipped here.
        if (manager == nullptr)
            continue;
        // No file fills these objects, so Reset gives them the default values that are then
        // written.
        manager->Reset();
        managers.push_back(manager);
        EXPECT_TRUE(writer.AddObject(manager));
    }
    const std::string path = WriteFile("mainData", writer);
    // Destroyed only once the file is written, and before returning, so a test that loads it does
    // not meet the originals.
    for (Object* manager : managers)
        DestroySingleObject(manager);
    return path;
}

std::vector<int32_t> GlobalManagerFileTest::AllClassesBut(int32_t classID)
{
    std::vector<int32_t> classIDs = RegisteredGlobalManagerClasses();
    // Removes each occurrence; a class that is not in the list leaves it unchanged.
    classIDs.erase(std::remove(classIDs.begin(), classIDs.end(), classID), classIDs.end());
    return classIDs;
}

const std::string& GlobalManagerFileTest::Console() const
{
    return s_Console;
}
