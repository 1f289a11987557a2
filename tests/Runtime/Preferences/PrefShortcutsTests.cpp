// Text and yes/no shortcuts over whichever preferences store is installed.
#include <gtest/gtest.h>

#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Preferences/PrefShortcuts.h"

namespace
{
    // Each test gets its own empty memory store, installed behind the PlayerPrefs calls; the
    // shortcuts are then checked against what that store holds.
    class PrefShortcutsTests : public testing::Test
    {
    protected:
        void SetUp() override { m_Previous = PlayerPrefs::SetStore(&m_Store); }
        // Puts the earlier store back before m_Store is destroyed with the fixture, so PlayerPrefs
        // keeps no pointer to it.
        void TearDown() override { PlayerPrefs::SetStore(m_Previous); }

        MemoryPlayerPrefsStore m_Store;
        PlayerPrefsStore* m_Previous = nullptr;
    };
}

TEST_F(PrefShortcutsTests, GetPrefBoolReadsOnlyExactYesAndNo)
{
    // "YES" appears with both defaults to show that the result follows the default, not the text.
    const struct
    {
        const char* stored; // null: key absent
        bool defaultValue;
        bool result;
    } cases[] = {
        { "yes", false, true }, { "no", true, false }, { "YES", false, false }, { "YES", true, true },
        { "", true, true }, { "1", false, false }, { nullptr, true, true }, { nullptr, false, false },
    };
    for (const auto& c : cases)
    {
        // Without this the absent rows would read the text left by an earlier row.
        m_Store.DeleteAll();
        if (c.stored != nullptr)
            m_Store.SetString("flag", c.stored);
        EXPECT_EQ(GetPrefBool("flag", c.defaultValue), c.result) << (c.stored ? c.stored : "(absent)") << " default " << c.defaultValue;
    }
}

TEST_F(PrefShortcutsTests, SetPrefBoolStoresYesOrNoText)
{
    EXPECT_TRUE(SetPrefBool("music", true));
    EXPECT_EQ(m_Store.GetString("music", "?"), "yes");
    EXPECT_TRUE(SetPrefBool("music", false));
    EXPECT_EQ(m_Store.GetString("music", "?"), "no");
    // The default is true, so false can only come from the stored "no".
    EXPECT_FALSE(GetPrefBool("music", true));
}

TEST_F(PrefShortcutsTests, PrefStringIsEmptyWhenAbsentAndNotAnotherKind)
{
    EXPECT_EQ(GetPrefString("name"), "");
    EXPECT_TRUE(SetPrefString("name", "Goalie"));
    EXPECT_EQ(GetPrefString("name"), "Goalie");
    m_Store.SetInt("count", 3);
    EXPECT_EQ(GetPrefString("count"), "");
    // The integer is no text, so the yes/no reading falls back to its default as well.
    EXPECT_TRUE(GetPrefBool("count", true));
}
