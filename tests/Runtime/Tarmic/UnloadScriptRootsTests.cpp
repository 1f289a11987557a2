// The script roots of unused-asset collection over the real runtime: what the walk reports, and an
// asset that only a script's static field holds surviving a collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicStandIn.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Unload/UnloadScriptingHooks.h"
#include "Runtime/Core/Unload/UnloadUnusedAssets.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/UnloadScriptRoots.h"
#include "tests/Runtime/Core/Unload/UnloadTestSupport.h"
#include "tests/Runtime/Tarmic/BridgeTestClasses.h"
#include "tests/Support/TestObjectClass.h"

namespace UnloadRootsTest
{
    // An engine script object that holds another object, in a field and in a static field.
    struct Holder : BridgeTest::Object
    {
        TARMIC_CLASS(Holder, BridgeTest::Object, "OrvixEngine", "UnloadRootsHolder")
        TARMIC_FIELD(TarmicObject*, m_Held)
        TARMIC_STATIC_FIELD(TarmicObject*, s_Held)
    };

    // A plain script object between engine objects: followed, never reported.
    struct Bag : TarmicObject
    {
        TARMIC_CLASS(Bag, TarmicObject, "Game", "UnloadRootsBag")
        TARMIC_FIELD(TarmicObject*, m_Item)
    };

    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Holder)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Bag)

    class TextureStandIn : public NamedObject
    {
    public:
        ORVIX_TEST_OBJECT_CLASS(TextureStandIn, NamedObject, 319, "UnloadRootsTexture")
    };

    Holder* NewHolder(int32_t instanceID)
    {
        Holder* holder = static_cast<Holder*>(Tarmic::ObjectNew(Holder::Class()));
        SetScriptingInstanceID(ToScriptingObject(holder), instanceID);
        return holder;
    }

    void Collect(const int32_t* instanceIDs, int32_t count, void* userData)
    {
        std::vector<int32_t>& seen = *static_cast<std::vector<int32_t>*>(userData);
        seen.insert(seen.end(), instanceIDs, instanceIDs + count);
    }

    class UnloadScriptRootsTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Saved = GetUnloadScriptingHooks();
            InstallUnloadScriptRoots();
        }
        void TearDown() override
        {
            Holder::s_Held = nullptr;
            RemoveUnloadScriptRoots();
            SetUnloadScriptingHooks(m_Saved);
        }
        UnloadScriptingHooks m_Saved{};
    };

    TEST_F(UnloadScriptRootsTests, WalkReportsEngineObjectsReachableFromRootsAndStatics)
    {
        Holder* root = NewHolder(1001);
        Bag* bag = static_cast<Bag*>(Tarmic::ObjectNew(Bag::Class()));
        Holder* throughBag = NewHolder(1002);
        Holder* unbound = NewHolder(0);
        NewHolder(1003);
        Holder* inStatic = NewHolder(1004);
        root->m_Held = bag;
        bag->m_Item = throughBag;
        throughBag->m_Held = unbound;
        unbound->m_Held = root;
        Holder::s_Held = inStatic;

        const UnloadScriptingHooks& hooks = GetUnloadScriptingHooks();
        ASSERT_NE(hooks.livenessBegin, nullptr);
        std::vector<int32_t> seen;
        void* walk = hooks.livenessBegin(&Collect, &seen);
        ASSERT_NE(walk, nullptr);
        hooks.livenessFromObject(walk, ToScriptingObject(root));
        hooks.livenessEnd(walk);
        // A second trace after the end reports at the next end, each object once per walk.
        hooks.livenessFromObject(walk, ToScriptingObject(throughBag));
        hooks.livenessEnd(walk);
        hooks.livenessFree(walk);

        // Other tests may leave objects in static fields; these IDs are this test's own.
        for (int32_t reached : { 1001, 1002, 1004 })
            EXPECT_EQ(std::count(seen.begin(), seen.end(), reached), 1) << reached;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1003), 0) << "unreachable";
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0) << "unbound script objects are followed, not reported";
    }

    TEST_F(UnloadScriptRootsTests, RemovingTheWalkKeepsTheBehaviourEntries)
    {
        UnloadScriptingHooks hooks = GetUnloadScriptingHooks();
        hooks.callBeforeDeletion = [](Object&) { return true; };
        SetUnloadScriptingHooks(hooks);
        RemoveUnloadScriptRoots();
        EXPECT_EQ(GetUnloadScriptingHooks().livenessBegin, nullptr);
        EXPECT_EQ(GetUnloadScriptingHooks().livenessFromObject, nullptr);
        EXPECT_NE(GetUnloadScriptingHooks().callBeforeDeletion, nullptr);
        InstallUnloadScriptRoots();
        EXPECT_NE(GetUnloadScriptingHooks().livenessBegin, nullptr);
        EXPECT_NE(GetUnloadScriptingHooks().callBeforeDeletion, nullptr);
    }

    TEST_F(UnloadScriptRootsTests, AssetHeldOnlyByAScriptStaticFieldSurvivesACollection)
    {
        ClassRegistry& registry = ClassRegistry::Get();
        if (registry.GetClassInfo(TextureStandIn::kClassID) == nullptr)
        {
            registry.RegisterClassCallback(TextureStandIn::kClassID, &RegisterObjectClass<TextureStandIn>, nullptr, nullptr, nullptr);
            registry.BuildClassTables();
        }
        int32_t heldID = 0;
        {
            UnloadBystanderGuard bystanders;
            Object* held = Object::Produce(TextureStandIn::kClassID, 0, kMemBaseObject, kCreateNormal);
            Object* unused = Object::Produce(TextureStandIn::kClassID, 0, kMemBaseObject, kCreateNormal);
            ASSERT_NE(held, nullptr);
            ASSERT_NE(unused, nullptr);
            held->SetIsPersistent(true);
            unused->SetIsPersistent(true);
            // The asset's own script object, as the script API binds it; a script keeps it in a static.
            Holder* wrapper = NewHolder(held->GetInstanceID());
            held->SetCachedScriptingObject(ToScriptingObject(wrapper));
            SetCachedNativePtr(ToScriptingObject(wrapper), held);
            Bag* bag = static_cast<Bag*>(Tarmic::ObjectNew(Bag::Class()));
            bag->m_Item = wrapper;
            Holder* keeper = NewHolder(0);
            keeper->m_Held = bag;
            Holder::s_Held = keeper;

            heldID = held->GetInstanceID();
            const int32_t unusedID = unused->GetInstanceID();
            UnloadConsoleCapture console;
            UnloadUnusedAssets(true);
            EXPECT_EQ(Object::IDToPointer(heldID), held);
            EXPECT_EQ(Object::IDToPointer(unusedID), nullptr);
            EXPECT_NE(console.Text().find("\nUnloading 1 unused Assets to reduce memory usage."), std::string::npos) << console.Text();
        }
        if (Object* held = Object::IDToPointer(heldID))
            DestroySingleObject(held);
    }
}
