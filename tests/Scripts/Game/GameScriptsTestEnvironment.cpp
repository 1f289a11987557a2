// The runtime started as the player starts it, with the script API's internal calls registered.
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Player/Preferences/PlayerPrefs.h"
#include "Runtime/ScriptAPI/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace GameTests
{
    namespace
    {
        class GameScriptsEnvironment : public testing::Environment
        {
        public:
            void SetUp() override
            {
                SetInternalCallRegistration(&RegisterScriptAPIInternalCalls);
                const char* argv[] = { "" };
                ASSERT_EQ(InitializeScriptRuntime("Data/Managed", "Data/Managed", 1, argv), 1);
                ClassRegistry& registry = ClassRegistry::Get();
                RegisterAllClasses(registry);
                RegisterTarmicClasses(registry);
                registry.BuildClassTables();
                InstallPlayerPrefsForScripts();
            }
            void TearDown() override { CleanupScriptRuntime(); }
        };

        testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new GameScriptsEnvironment());
    }

    TarmicString* S(const char* text)
    {
        return Tarmic::StringNewUTF8(text);
    }

    std::string Text(const TarmicString* string)
    {
        return string == nullptr ? std::string("<null>") : Tarmic::StringToUTF8(string);
    }

    void PrefsTest::SetUp()
    {
        Reopen();
    }

    void PrefsTest::TearDown()
    {
        ::PlayerPrefs::SetStore(nullptr);
    }

    void PrefsTest::Reopen()
    {
        ::PlayerPrefs::Sync();
        ::PlayerPrefs::SetStore(nullptr);
        store = std::make_unique<FilePlayerPrefsStore>(folder.Child("PlayerPrefs.dat"));
        ::PlayerPrefs::SetStore(store.get());
    }
}
