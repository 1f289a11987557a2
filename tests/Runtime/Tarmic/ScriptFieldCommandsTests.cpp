// Which script fields serialize and how the command lists are built, cached and keyed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Tarmic/ScriptFieldCommands.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"
#include "tests/Runtime/Tarmic/ScriptFieldTestClasses.h"
#include "tests/Runtime/Tarmic/ScriptFieldTestSupport.h"

namespace
{
    // "name" per command, "name{" for a nested command and "(before)"/"(after)" for callbacks.
    std::vector<std::string> CommandNames(ScriptingClassPtr klass, uint8_t kindCode, uint8_t referencesOnly)
    {
        // Builds the list directly from the kind table, without the cache, so each call shows what
        // one build yields.
        ScriptFieldCommandList list;
        BuildScriptFieldCommands(*GetScriptFieldKindTable(kindCode, referencesOnly), klass, list);
        std::vector<std::string> names;
        for (const ScriptFieldCommand& command : list.commands)
        {
            // Callback commands carry no name. The one before serialization is skipped when
            // reading, and that flag tells the two apart. The list is flat: "m_Inner{2" means that
            // the next two commands, m_Value and m_Label, belong to m_Inner, and m_Other is
            // outside it again.
            if (command.name == nullptr)
                names.push_back(command.skipWhenReading ? "(before)" : "(after)");
            else
                names.push_back(std::string(command.name) + (command.nestedCount != 0 ? "{" + std::to_string(command.nestedCount) : ""));
        }
        return names;
    }

    // TEST_F takes the suite name from the fixture's name, so the alias gives these tests a suite
    // of their own on the shared fixture.
    typedef ScriptFieldTest ScriptFieldCommandsTest;

    TEST_F(ScriptFieldCommandsTest, FieldsSerializeByTheRulesInDeclarationOrderBasesFirst)
    {
        // Has to exist before the builds below, since the refused enum is reported while the list
        // for Rules is built.
        LogEntries log;
        struct Case
        {
            ScriptingClassPtr klass;
            std::vector<std::string> names;
        };
        const Case cases[] = {
            // Private without SerializeField, static, read-only, not-serialized and System.Object
            // fields are left out; the long enum is refused; a nested class brings its fields.
            { FieldTest::Rules::Class(), { "m_Public", "m_Kept", "m_Team", "m_Size", "m_Inner{2", "m_Value", "m_Label", "m_Other" } },
            { FieldTest::RulesDerived::Class(), { "m_BaseHidden", "m_BaseSpeed", "m_Own" } },
            { FieldTest::PrivateAll::Class(), { "m_Secret" } },
            { FieldTest::Linked::Class(), { "m_Plain", "m_Numbers{1", "m_A", "m_Holder{2", "m_Count", "m_Target", "m_Targets", "m_Target", "m_Style" } },
        };
        for (const Case& c : cases)
            EXPECT_EQ(CommandNames(c.klass, kScriptKindStreamedWrite, 0), c.names) << ScriptingClassGetName(c.klass);
        const std::vector<LoggedEntry> enums = log.Matching("Unsupported enum type");
        // Rules is built once in the loop and no other class here has such an enum, so exactly one
        // report is expected.
        ASSERT_EQ(enums.size(), 1u);
        EXPECT_EQ(enums[0].message, "Unsupported enum type 'Game.Wide' used for field 'm_Wide' in class 'Rules'");
        EXPECT_EQ(enums[0].modeFlags & kError, kError);
    }

    // Filtering also shrinks nested groups: m_Holder has two commands in the full list but one
    // here, since m_Count reaches no reference. m_Numbers held only m_A, so the whole group
    // disappears.
    TEST_F(ScriptFieldCommandsTest, RemapListsKeepOnlyWhatReachesReferences)
    {
        LogEntries log;
        EXPECT_EQ(CommandNames(FieldTest::Linked::Class(), kScriptKindRemap, 1),
            (std::vector<std::string>{ "m_Holder{1", "m_Target", "m_Targets", "m_Target", "m_Style" }));
        EXPECT_TRUE(CommandNames(FieldTest::BoolThenInt::Class(), kScriptKindRemap, 1).empty());
        // Callback commands are kept whatever the filter says.
        EXPECT_EQ(CommandNames(FieldTest::Listening::Class(), kScriptKindRemap, 1), (std::vector<std::string>{ "(before)", "(after)" }));
        EXPECT_EQ(CommandNames(FieldTest::Listening::Class(), kScriptKindStreamedRead, 0),
            (std::vector<std::string>{ "(before)", "m_Value", "(after)" }));
    }

    TEST_F(ScriptFieldCommandsTest, MetaFlagsMarkEveryFieldAndBoolsAndChars)
    {
        ScriptFieldCommandList list;
        BuildScriptFieldCommands(*GetScriptFieldKindTable(kScriptKindStreamedRead, 0), FieldTest::Everything::Class(), list);
        std::map<std::string, uint32_t> flags;
        // Callback commands have a null name, which cannot be made into a map key.
        for (const ScriptFieldCommand& command : list.commands)
            if (command.name != nullptr)
                flags[command.name] = command.metaFlags;
        // The values are compared whole, so an extra bit fails as well. A field that got no
        // command reads as 0 from the map and fails too, since 0x800 is expected on each.
        EXPECT_EQ(flags["m_Flag"], 0x800u | 0x100u);
        EXPECT_EQ(flags["m_Letter"], 0x800u | 0x2000000u);
        EXPECT_EQ(flags["m_Int"], 0x800u);
        EXPECT_EQ(flags["m_Switches"], 0x800u | 0x100u);
    }

    TEST_F(ScriptFieldCommandsTest, AnObjectCompositionCycleIsCutAtDepthEightAndReportedPerBuild)
    {
        LogEntries log;
        uint8_t reported = 0;
        // Builds the whole set of lists at once, outside any script cache, so this test has to
        // destroy the result itself.
        ScriptFieldCommandCache* cache = BuildScriptFieldCommandCache(FieldTest::Chain::Class(), reported);
        // An array's element build does not pass its report back: each of the five builds logs once.
        const std::vector<LoggedEntry> entries = log.Matching("Serialization depth limit exceeded");
        ASSERT_EQ(entries.size(), 5u);
        EXPECT_EQ(entries[0].message,
            "Serialization depth limit exceeded at 'Game::Chain'. There may be an object composition cycle in one or more of your serialized classes.");
        ASSERT_EQ(cache->filledSlots, 5);
        // Refers into the cache, so it may only be used until the cache is destroyed below.
        const ScriptFieldCommandList& write = cache->slots[1].list;
        int32_t links = 0;
        // The null test comes first because callback commands have no name to compare. Depths 0 to
        // 8 add one m_Link each, which makes nine.
        for (const ScriptFieldCommand& command : write.commands)
            links += command.name != nullptr && std::string(command.name) == "m_Link";
        EXPECT_EQ(links, 9) << "builds at depths 0 to 8; the depth-8 build's array is cut";
        DestroyScriptFieldCommandCache(cache);
    }

    TEST_F(ScriptFieldCommandsTest, TheCacheKeepsFiveListsInstalledOnce)
    {
        TarmicScriptCache* cache = TarmicScriptCache::Get(FieldTest::Everything::Class(), 0);
        uint8_t reported = 0;
        // The first request builds the lists. The second has to return the same pointer, which
        // shows that nothing was rebuilt.
        const ScriptFieldCommandList* read = GetScriptFieldCommands(cache, kScriptKindStreamedRead, 0, reported);
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(read->commands.empty());
        EXPECT_EQ(GetScriptFieldCommands(cache, kScriptKindStreamedRead, 0, reported), read) << "built once, then found";
        // Each pair is a kind code and the references-only flag, which together form the key. Only
        // kind 7 is kept with the flag set.
        const uint8_t kept[][2] = { { 1, 0 }, { 3, 0 }, { 6, 0 }, { 7, 1 }, { 5, 0 } };
        for (const uint8_t* key : kept)
            EXPECT_NE(GetScriptFieldCommands(cache, key[0], key[1], reported), nullptr) << int(key[0]);
        EXPECT_EQ(GetScriptFieldCommands(cache, kScriptKindSwappedRead, 0, reported), nullptr);
        // The kind alone is not enough: a remap list requested without the references filter finds
        // nothing.
        EXPECT_EQ(GetScriptFieldCommands(cache, kScriptKindRemap, 0, reported), nullptr);
        EXPECT_EQ(GetScriptFieldCommands(nullptr, kScriptKindStreamedRead, 0, reported), nullptr);
        const ScriptFieldCommandCache* table = cache->GetFieldCommandCache();
        ASSERT_NE(table, nullptr);
        // The slots keep this order, which is not sorted by kind code: 5 comes last.
        const uint8_t order[] = { 1, 3, 6, 7, 5 };
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(table->slots[i].kindCode, order[i]);
        // Gives back the reference taken by Get. The lists and the table belong to the cache, so
        // they are not used after this.
        cache->Release();
    }

    TEST_F(ScriptFieldCommandsTest, ReferenceTypeNamesTakeNamesOfAnyLength)
    {
        EXPECT_EQ(MakeScriptPPtrTypeName(BindingTest::TarmicBehaviour::Class()), "PPtr<$TarmicBehaviour>");
        const std::string longName = ScriptingClassGetName(FieldTest::LongNamed::Class());
        // If the class were given a shorter name, the check below would no longer cover long
        // names, so the test stops here.
        ASSERT_GT(longName.size(), 128u);
        EXPECT_EQ(MakeScriptPPtrTypeName(FieldTest::LongNamed::Class()), "PPtr<$" + longName + ">");
        // A null class leaves the name empty but keeps the wrapping.
        EXPECT_EQ(MakeScriptPPtrTypeName(nullptr), "PPtr<$>");
    }
}
