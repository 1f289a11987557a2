// The rules every preferences store keeps, run against each implementation: kinds kept apart, '@'
// read as '_', replacing and deleting, and keys and strings kept byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefsFileFormat.h"
#include "tests/Support/LogCapture.h"
#include "tests/Runtime/Preferences/PlayerPrefsTestSupport.h"

namespace
{
    // One implementation under test: a name for the test output and a factory. The factory
    // receives the fixture's folder, which the file store needs for its path and the memory store
    // ignores.
    struct StoreKind
    {
        const char* name;
        std::function<std::unique_ptr<PlayerPrefsStore>(const TempFolder&)> make;
    };

    const StoreKind kStoreKinds[] = {
        { "Memory", [](const TempFolder&) { return std::unique_ptr<PlayerPrefsStore>(new MemoryPlayerPrefsStore()); } },
        { "File", [](const TempFolder& folder) { return std::unique_ptr<PlayerPrefsStore>(new FilePlayerPrefsStore(folder.Child("prefs"))); } },
    };

    // GoogleTest builds a new fixture for each test and each store kind, so no test sees entries
    // left by another.
    class PlayerPrefsStoreTests : public ::testing::TestWithParam<StoreKind>
    {
    protected:
        PlayerPrefsStoreTests() : m_Store(GetParam().make(m_Folder)) {}

        // The folder must stay declared before the store. Members are built in this order and
        // destroyed in reverse, so the folder is there when the factory uses it and outlives the
        // store that has its file inside.
        TempFolder m_Folder;
        std::unique_ptr<PlayerPrefsStore> m_Store;
    };

    // No test stores these values, so getting one back means the getter found no entry of its
    // kind.
    const int32_t kIntDefault = -99;
    const float kFloatDefault = -9.5f;
    const char kStringDefault[] = "default";
}

TEST_P(PlayerPrefsStoreTests, EachKindIsReadOnlyByItsOwnGetter)
{
    PlayerPrefsStore& store = *m_Store;
    EXPECT_TRUE(store.SetFloat("float", 2.5f));
    EXPECT_TRUE(store.SetInt("int", 7));
    EXPECT_TRUE(store.SetString("string", "12"));

    struct Case
    {
        const char* key;
        int32_t expectedInt;
        float expectedFloat;
        std::string expectedString;
    };
    // Each row reads one key through all three getters. A getter of the wrong kind gives its
    // default and converts nothing: the integer 7 is not readable as 7.0f.
    const Case cases[] = {
        { "float", kIntDefault, 2.5f, kStringDefault },
        { "int", 7, kFloatDefault, kStringDefault },
        // A string that looks like a number is still a string.
        { "string", kIntDefault, kFloatDefault, "12" },
        { "missing", kIntDefault, kFloatDefault, kStringDefault },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.expectedInt, store.GetInt(c.key, kIntDefault));
        EXPECT_EQ(c.expectedFloat, store.GetFloat(c.key, kFloatDefault));
        EXPECT_EQ(c.expectedString, store.GetString(c.key, kStringDefault));
        // HasKey ignores the kind: it is true for the three stored keys and false for "missing".
        EXPECT_EQ(std::string(c.key) != "missing", store.HasKey(c.key));
    }
}

TEST_P(PlayerPrefsStoreTests, WritingAnotherKindReplacesTheEntry)
{
    PlayerPrefsStore& store = *m_Store;
    store.SetInt("key", 3);
    // A key has one entry, not one for each kind, so this write removes the integer 3 and does not
    // sit beside it.
    store.SetString("key", "now text");
    EXPECT_EQ(kIntDefault, store.GetInt("key", kIntDefault));
    EXPECT_EQ("now text", store.GetString("key", kStringDefault));
    store.SetFloat("key", 0.25f);
    EXPECT_EQ(kStringDefault, store.GetString("key", kStringDefault));
    EXPECT_EQ(0.25f, store.GetFloat("key", kFloatDefault));
}

TEST_P(PlayerPrefsStoreTests, AtSignAndUnderscoreNameTheSameEntry)
{
    PlayerPrefsStore& store = *m_Store;
    // The rewriting has to happen in writes, reads, HasKey and DeleteKey alike. The lookups below
    // mix the two spellings within one key, so a store that only tried the key wholly rewritten or
    // wholly as given would miss some of them.
    store.SetInt("Level@1@Best", 40);
    EXPECT_EQ(40, store.GetInt("Level_1_Best", kIntDefault));
    EXPECT_EQ(40, store.GetInt("Level@1_Best", kIntDefault));
    EXPECT_TRUE(store.HasKey("Level_1@Best"));

    store.SetString("name_", "second write wins");
    // Both spellings lead to one entry, so this replaces the value set just before.
    store.SetString("name@", "last");
    EXPECT_EQ("last", store.GetString("name_", kStringDefault));

    store.DeleteKey("Level_1_Best");
    EXPECT_FALSE(store.HasKey("Level@1@Best"));
    // Only '@' is rewritten: the neighbouring byte values stay keys of their own.
    store.SetInt("@", 1);
    EXPECT_EQ(1, store.GetInt("_", kIntDefault));
    // '?' is 0x3f and 'A' is 0x41, either side of '@' at 0x40.
    EXPECT_FALSE(store.HasKey("?"));
    EXPECT_FALSE(store.HasKey("A"));
}

TEST_P(PlayerPrefsStoreTests, DeleteKeyAndDeleteAllLeaveOnlyDefaults)
{
    PlayerPrefsStore& store = *m_Store;
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.SetString("c", "3");
    store.DeleteKey("a");
    // Deleting a key that does not exist is allowed and leaves the other entries alone.
    store.DeleteKey("not there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));

    store.DeleteAll();
    for (const char* key : { "a", "b", "c" })
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store.HasKey(key));
        EXPECT_EQ(kIntDefault, store.GetInt(key, kIntDefault));
        EXPECT_EQ(kFloatDefault, store.GetFloat(key, kFloatDefault));
        EXPECT_EQ(kStringDefault, store.GetString(key, kStringDefault));
    }
    // The store works as before afterwards.
    store.SetInt("a", 5);
    EXPECT_EQ(5, store.GetInt("a", kIntDefault));
}

TEST_P(PlayerPrefsStoreTests, KeysAndStringsAreBytesNotCStrings)
{
    PlayerPrefsStore& store = *m_Store;
    // The length is given because the key has a NUL in the middle; without it the string would be
    // just "ke".
    const std::string withNul("ke\0y", 4);
    const char textBytes[] = "line one\nline two\0after NUL\xff\xfe";
    // sizeof counts the terminator the compiler adds, hence the minus one. strlen would stop at
    // the NUL inside the text.
    const std::string text(textBytes, sizeof textBytes - 1);
    store.SetString(withNul, text);
    // "ke" is the other key up to its NUL. A store that handled keys as C strings would merge the
    // two, and this write would replace the text.
    store.SetInt("ke", 1);
    store.SetString("", "empty key");
    store.SetString("empty value", "");

    EXPECT_EQ(text, store.GetString(withNul, kStringDefault));
    EXPECT_EQ(1, store.GetInt("ke", kIntDefault));
    EXPECT_EQ(kIntDefault, store.GetInt(withNul, kIntDefault));
    EXPECT_EQ("empty key", store.GetString("", kStringDefault));
    // A stored empty string is a value like any other and must not be mistaken for a missing key,
    // which would give the default.
    EXPECT_EQ("", store.GetString("empty value", kStringDefault));
    // The default is copied with its bytes too.
    const std::string defaultWithNul("d\0d", 3);
    EXPECT_EQ(defaultWithNul, store.GetString("missing", defaultWithNul));
}

TEST_P(PlayerPrefsStoreTests, NumbersKeepTheirExactValues)
{
    PlayerPrefsStore& store = *m_Store;
    store.SetInt("min", INT32_MIN);
    store.SetInt("max", INT32_MAX);
    store.SetFloat("negative zero", -0.0f);
    store.SetFloat("nan", std::nanf(""));
    store.SetFloat("tiny", 1e-45f);
    EXPECT_EQ(INT32_MIN, store.GetInt("min", 0));
    EXPECT_EQ(INT32_MAX, store.GetInt("max", 0));
    // -0.0f == 0.0f is true, so only the sign bit shows whether the sign survived. The default is
    // positive, so a missing entry would fail here too.
    EXPECT_TRUE(std::signbit(store.GetFloat("negative zero", 1.0f)));
    // A NaN compares unequal even to itself, so EXPECT_EQ could not be used.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 0.0f)));
    // The literal rounds to the smallest denormal, so a store that flushed it to zero would give
    // the default's value instead.
    EXPECT_EQ(1e-45f, store.GetFloat("tiny", 0.0f));
}

TEST_P(PlayerPrefsStoreTests, NoStoreHoldsMoreThanTheFileCouldSave)
{
    PlayerPrefsStore& store = *m_Store;
    // One string under the key "pad" that leaves 64 bytes of room.
    const size_t entryOverhead = PlayerPrefsEntryFileSize(3, PlayerPrefsValue::String(std::string()));
    // Works back from the file limit: take off the fixed part, this entry's own overhead and the
    // 64 spare bytes, and what remains is the length of the value.
    const std::string filler(kMaxPlayerPrefsFileSize - PlayerPrefsFileFixedSize() - entryOverhead - 64, 'x');
    ASSERT_TRUE(store.SetString("pad", filler));
    // Created after the large write, so the count below covers only messages from the refused one.
    LogCapture log;
    // In the file this entry takes 1 + 4 + 4 + 4 + 100 = 113 bytes, more than the 64 left. The
    // store has to refuse it at once, leave no entry and log a single message.
    EXPECT_FALSE(store.SetString("note", std::string(100, 'n')));
    EXPECT_FALSE(store.HasKey("note"));
    EXPECT_EQ(log.Count("was not stored"), 1);
    // What fits still goes in, and a replaced or deleted value counts out.
    EXPECT_TRUE(store.SetInt("small", 1));
    // The old value's size has to be taken off when it is replaced; otherwise the 113-byte note on
    // the next line would still be refused.
    EXPECT_TRUE(store.SetString("pad", "short"));
    EXPECT_TRUE(store.SetString("note", std::string(100, 'n')));
    store.DeleteKey("note");
    store.DeleteAll();
    EXPECT_TRUE(store.SetString("pad", filler));
}

// Runs every TEST_P above once for each store. The lambda's text becomes the end of the test name,
// as in NumbersKeepTheirExactValues/File, so a new store kind needs a unique name made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stores, PlayerPrefsStoreTests, ::testing::ValuesIn(kStoreKinds),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });
