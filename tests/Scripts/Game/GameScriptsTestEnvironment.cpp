// The runtime started as the player starts it, with the script API's internal calls registered.
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "tests/Support/ScriptTestRuntime.h"

namespace GameTests
{
    namespace
    {
        // Starts the shared script runtime with the script API's internal calls as its
        // registration callback. The static below registers one instance while globals are
        // initialised, and GoogleTest then owns and deletes it.
        class GameScriptsEnvironment : public ScriptRuntimeEnvironment
        {
        public:
            GameScriptsEnvironment() : ScriptRuntimeEnvironment(&RegisterScriptAPIInternalCalls) {}
        };

        testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new GameScriptsEnvironment());
    }

    TarmicString* S(const char* text)
    {
        return Tarmic::StringNewUTF8(text);
    }

    // A null string reads as "<null>", so a failed comparison tells it apart from an empty one.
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
        // The sync has to come first, as both stores use the same file. The assignment destroys
        // the old store, so the global pointer is cleared before it.
        store = std::make_unique<FilePlayerPrefsStore>(folder.Child("PlayerPrefs.dat"));
        ::PlayerPrefs::SetStore(store.get());
    }
}
