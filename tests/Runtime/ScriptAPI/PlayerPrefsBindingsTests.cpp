// Tests of PlayerPrefs from script on the player's file store: typed reads, persistence across a
// restart, DeleteAll, and a value the file could not hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "Runtime/Player/Startup/PlayerPrefsForScripts.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Preferences/PlayerPrefsFileFormat.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

namespace
{
    using ScriptPrefs = OrvixEngine::PlayerPrefs;

    TarmicString* S(const char* text)
    {
        return Tarmic::StringNewUTF8(text);
    }

    std::string PrefsText(TarmicString* string)
    {
        return Tarmic::StringToUTF8(string);
    }

    class PlayerPrefsBindingsTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            InstallPlayerPrefsForScripts();
            Open();
        }
        void TearDown() override { ::PlayerPrefs::SetStore(nullptr); }

        // A new store on the same file: what the next run of the game sees.
        void Open()
        {
            ::PlayerPrefs::SetStore(nullptr);
            store = std::make_unique<FilePlayerPrefsStore>(folder.Child("PlayerPrefs.dat"));
            ::PlayerPrefs::SetStore(store.get());
        }

        TempFolder folder;
        std::unique_ptr<FilePlayerPrefsStore> store;
    };
}

TEST_F(PlayerPrefsBindingsTests, ValuesKeepTheirKind)
{
    ScriptPrefs::SetInt(S("k"), 3);
    EXPECT_EQ(ScriptPrefs::GetInt(S("k"), 0), 3);
    EXPECT_EQ(ScriptPrefs::GetFloat(S("k"), 2.0f), 2.0f);
    EXPECT_EQ(PrefsText(ScriptPrefs::GetString(S("k"), S("d"))), "d");
    ScriptPrefs::SetFloat(S("f"), 0.25f);
    EXPECT_EQ(ScriptPrefs::GetInt(S("f"), 7), 7);
    EXPECT_EQ(ScriptPrefs::GetFloat(S("f")), 0.25f);

    // Null keys and values reach the store as "".
    ScriptPrefs::SetString(nullptr, nullptr);
    EXPECT_TRUE(store->HasKey(""));
    TarmicString* missing = ScriptPrefs::GetString(S("missing"), nullptr);
    ASSERT_NE(missing, nullptr) << "a null default gives an empty string";
    EXPECT_EQ(PrefsText(missing), "");
    EXPECT_EQ(PrefsText(ScriptPrefs::GetString(S("missing"))), "");
}

TEST_F(PlayerPrefsBindingsTests, TypedValuesSetFromScriptSurviveARestart)
{
    ScriptPrefs::SetInt(S("level"), 12);
    ScriptPrefs::SetFloat(S("volume"), 0.75f);
    ScriptPrefs::SetString(S("name"), S("Resurfacer \xE2\x9B\xB8"));
    ASSERT_TRUE(::PlayerPrefs::Sync());
    Open();
    EXPECT_EQ(ScriptPrefs::GetInt(S("level")), 12);
    EXPECT_EQ(ScriptPrefs::GetFloat(S("volume")), 0.75f);
    EXPECT_EQ(PrefsText(ScriptPrefs::GetString(S("name"))), "Resurfacer \xE2\x9B\xB8");
    EXPECT_EQ(ScriptPrefs::GetFloat(S("level"), -1.0f), -1.0f);

    ScriptPrefs::DeleteAll();
    EXPECT_EQ(ScriptPrefs::GetInt(S("level"), 5), 5);
    EXPECT_EQ(PrefsText(ScriptPrefs::GetString(S("name"), S("d"))), "d");
}

TEST_F(PlayerPrefsBindingsTests, AValueTheFileCannotHoldRaisesAndTheFileStaysLoadable)
{
    ScriptPrefs::SetInt(S("progress"), 40);
    // Fill the store to a few bytes below the limit from the engine side, where the text is cheap.
    const size_t used = PlayerPrefsFileFixedSize() + (1 + 4 + 8 + 4) + (1 + 4 + 3 + 4);
    const std::string filler(kMaxPlayerPrefsFileSize - used - 16, 'x');
    ASSERT_TRUE(store->SetString("pad", filler));

    LogCapture log;
    TarmicObject* raised = Tarmic::CatchAtBoundary([] { ScriptPrefs::SetString(S("note"), S("this note does not fit")); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->m_Class, OrvixEngine::PlayerPrefsException::Class());
    EXPECT_TRUE(log.Contains("was not stored"));
    EXPECT_FALSE(store->HasKey("note"));
    // Replacing a value counts the old one out: the same key with a small value still fits.
    ScriptPrefs::SetInt(S("progress"), 41);

    ASSERT_TRUE(::PlayerPrefs::Sync());
    Open();
    EXPECT_EQ(ScriptPrefs::GetInt(S("progress")), 41);
    EXPECT_EQ(store->GetString("pad", "").size(), filler.size());
    // Removing the filler frees its room.
    store->DeleteKey("pad");
    ScriptPrefs::SetString(S("note"), S("fits now"));
    EXPECT_EQ(PrefsText(ScriptPrefs::GetString(S("note"))), "fits now");
}
