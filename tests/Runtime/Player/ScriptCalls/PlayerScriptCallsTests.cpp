// The script calls that answer from the player's own state, called from script code with nothing
// installed beside the registration list: Resources reads the resource table, Debug.isDebugBuild
// the build settings, Application.targetFrameRate sets the player's rate and tells the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Resources/RegisterResourcesClasses.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/RegisterSettingsClasses.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TextAsset.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Resources.h"
#include "tests/Support/ScriptTestRuntime.h"

namespace
{
    // RegisterClasses adds the two class groups the calls look up, the resource manager's and the
    // settings', and the constructor hands the base the call registration to run. A test for a
    // call that reads another manager needs that manager's classes added here as well.
    class PlayerScriptCallsEnvironment : public ScriptRuntimeEnvironment
    {
    public:
        PlayerScriptCallsEnvironment() : ScriptRuntimeEnvironment(&RegisterScriptAPIInternalCalls) {}

    protected:
        void RegisterClasses(ClassRegistry& registry) override
        {
            RegisterResourcesClasses(registry);
            RegisterSettingsClasses(registry);
        }
    };

    // The registration runs during static initialization, before the tests start. The test
    // framework takes ownership of the environment and deletes it, so nothing here may delete it
    // too.
    testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new PlayerScriptCallsEnvironment());

    // Gives the script class to use for a native class ID. Native text assets are the only type
    // these tests turn into script objects, so every other ID yields null.
    ScriptingClassPtr ScriptClassFor(int32_t classID)
    {
        return classID == ::TextAsset::kClassID ? OrvixEngine::TextAsset::Class() : nullptr;
    }

    TarmicString* S(const char* text)
    {
        return Tarmic::StringNewUTF8(text);
    }

    // The native object behind a script object, or null.
    Object* NativeOf(OrvixEngine::Object* script)
    {
        // The null check lets a failed load pass straight through: the caller then compares null
        // with the expected native object and gets a plain test failure instead of a crash.
        return script != nullptr ? static_cast<Object*>(GetCachedNativePtr(ToScriptingObject(script))) : nullptr;
    }

    // Starts each test with empty resource and build settings slots, and puts the earlier
    // occupants back afterwards. Objects a test creates through Make are destroyed by the fixture,
    // so tests must not destroy them.
    class PlayerScriptCallsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            SetScriptClassForClassIDLookup(&ScriptClassFor);
            savedResources = GetManagerFromContext(kResourceManagerSlot);
            savedBuildSettings = GetManagerFromContext(kBuildSettingsSlot);
            // Emptying both slots lets a test check the answer without a manager first, and only
            // then install its own.
            SetManagerInContext(kResourceManagerSlot, nullptr);
            SetManagerInContext(kBuildSettingsSlot, nullptr);
        }

        void TearDown() override
        {
            // The slots are restored before the objects are destroyed, because a test may have put
            // one of those objects into a slot and the context must not keep pointing at it.
            SetManagerInContext(kResourceManagerSlot, savedResources);
            SetManagerInContext(kBuildSettingsSlot, savedBuildSettings);
            for (Object* object : made)
                DestroySingleObject(object);
            SetScriptClassForClassIDLookup(nullptr);
        }

        // Produces an object by class ID and records it for TearDown. The cast is unchecked, so
        // the class ID has to belong to T.
        template<class T>
        T* Make(int32_t classID)
        {
            T* object = static_cast<T*>(Object::Produce(classID, 0, kMemBaseObject, kCreateNormal));
            made.push_back(object);
            return object;
        }

        ::TextAsset* AddText(ResourceManager& resources, const std::string& path, const std::string& text)
        {
            ::TextAsset* asset = Make<::TextAsset>(::TextAsset::kClassID);
            asset->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            asset->SetScriptText(text);
            // The table receives only a PPtr to the asset; the vector filled by Make is what gets
            // the asset destroyed.
            resources.AddResource(path, PPtr<Object>(asset));
            return asset;
        }

        Object* savedResources = nullptr;
        Object* savedBuildSettings = nullptr;
        std::vector<Object*> made;
    };
}

TEST_F(PlayerScriptCallsTest, ResourcesReadTheResourceTableByLowerCasedPath)
{
    System::Type* textType = OrvixEngine::TypeOf<OrvixEngine::TextAsset>();
    // Without a resource manager nothing is found, and nothing fails.
    EXPECT_EQ(OrvixEngine::Resources::Load(S("Levels/Level1"), textType), nullptr);
    // A folder load without a manager still returns an array, of length zero, so script code can
    // loop over the result without a null check.
    ASSERT_NE(OrvixEngine::Resources::LoadAll(S("levels"), textType), nullptr);
    EXPECT_EQ(OrvixEngine::Resources::LoadAll(S("levels"), textType)->Length(), 0u);

    ResourceManager* resources = Make<ResourceManager>(ResourceManager::kClassID);
    SetManagerInContext(kResourceManagerSlot, resources);
    ::TextAsset* first = AddText(*resources, "levels/level1", "one");
    ::TextAsset* second = AddText(*resources, "levels/level2", "two");
    // This path begins with the same letters as the folder "levels" but lies in another folder. A
    // bare prefix comparison would pick it up and make the folder count below 3 instead of 2.
    AddText(*resources, "levelsextra/level3", "three");

    // The table holds "levels/level1", so "Levels/Level1" is found only if the request is
    // lower-cased before the lookup.
    EXPECT_EQ(NativeOf(OrvixEngine::Resources::Load(S("Levels/Level1"), textType)), first);
    EXPECT_EQ(NativeOf(OrvixEngine::Resources::Load(S("LEVELS/level2"), textType)), second);
    EXPECT_EQ(OrvixEngine::Resources::Load(S("levels/level9"), textType), nullptr);

    // A folder load takes the folder's entries in path order, not a sibling that shares its prefix.
    Tarmic::Array<OrvixEngine::Object*>* folder = OrvixEngine::Resources::LoadAll(S("Levels"), textType);
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->Length(), 2u);
    EXPECT_EQ(NativeOf((*folder)[0]), first);
    EXPECT_EQ(NativeOf((*folder)[1]), second);
    EXPECT_EQ(OrvixEngine::Resources::LoadAll(S(""), textType)->Length(), 3u);
}

TEST_F(PlayerScriptCallsTest, IsDebugBuildFollowsTheBuildSettings)
{
    // With the slot empty the answer is false, even though a newly constructed BuildSettings has
    // the flag set to true.
    EXPECT_FALSE(OrvixEngine::Debug::get_isDebugBuild()) << "no build settings";
    BuildSettings* settings = Make<BuildSettings>(BuildSettings::kClassID);
    SetManagerInContext(kBuildSettingsSlot, settings);
    // Going back to true after false shows that each call reads the current field and does not
    // keep an earlier answer.
    for (bool flag : { true, false, true })
    {
        settings->isDebugBuild = flag;
        EXPECT_EQ(OrvixEngine::Debug::get_isDebugBuild(), flag);
    }
}

namespace
{
    // It has static storage, so the callback lambda can append to it without capturing anything.
    // The test clears it before installing the callback.
    std::vector<int32_t> s_ShellRates;
}

TEST_F(PlayerScriptCallsTest, TargetFrameRateSetsThePlayersRateAndTellsTheShell)
{
    // The rate is player state that outlives the test, so it is read first and put back at the
    // end.
    const int32_t saved = GetTargetFrameRate();
    s_ShellRates.clear();
    SetFramerateChangeCallback([](int32_t rate) { s_ShellRates.push_back(rate); });
    OrvixEngine::Application::set_targetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    OrvixEngine::Application::set_targetFrameRate(-1);
    EXPECT_EQ(GetTargetFrameRate(), -1);
    // Each set call reached the shell once, in order, and the negative rate was passed on
    // unchanged.
    EXPECT_EQ(s_ShellRates, (std::vector<int32_t>{ 30, -1 }));
    // The callback is removed before the old rate is restored, so the restoring call is not
    // reported to it.
    SetFramerateChangeCallback(nullptr);
    SetTargetFrameRate(saved);
}
