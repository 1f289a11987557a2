// Tests of the tag manager's names and numbers: the built-in tags and layers, the registration
// clashes and their messages, layer lookups, sorting-layer values and the manager's context slot.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Checks how the tag manager maps tags and layers between names and numbers, what it logs on
    // clashes, and how it is created and found through its context slot. Most tests use a fixture
    // whose manager has been reset and so holds the built-in entries; they then register more and
    // read both directions back. Two capture helpers watch the log: LogCapture gives texts and
    // types, while LogEntryCapture uses a preprocess hook to see mode flags and instance IDs as
    // well. The last two tests make their own managers, to see the state before a reset and the
    // path through the factory.
    std::string Text(const TagString& text)
    {
        return std::string(text.data(), text.size());
    }

    // Holds its own copy of the message, so an entry stays valid after the logging call returns.
    struct LoggedEntry
    {
        std::string message;
        int modeFlags;
        int instanceID;
    };
    // Kept at file level because the hook is a plain function with no object to write to.
    std::vector<LoggedEntry> s_Logged;

    // The parameter list has to match the hook type; the unnamed parameters are not needed here.
    void RecordEntry(const std::string& message, std::string&, std::string&, int, std::string&, int*, int modeFlags, int instanceID)
    {
        s_Logged.push_back(LoggedEntry{ message, modeFlags, instanceID });
    }

    // Sees the mode flags and the context object of each message, which the log callback does not.
    class LogEntryCapture
    {
    public:
        // Clears first, so entries from an earlier test are not counted. The list and the hook are
        // shared, so only one capture can be in use at a time.
        LogEntryCapture() { s_Logged.clear(); SetLogPreprocessHook(&RecordEntry); }
        // Takes the hook out again, so that logging after this scope is no longer recorded.
        ~LogEntryCapture() { SetLogPreprocessHook(nullptr); }
        const std::vector<LoggedEntry>& Entries() const { return s_Logged; }
    };

    class TagManagerTests : public ::testing::Test
    {
    protected:
        // The reset fills in the built-in tags, layers and sorting layer; construction alone
        // leaves the sorting layers empty.
        TagManagerTests() : m_Manager(kMemBaseObject) { m_Manager.Reset(); }
        TagManager m_Manager;
    };
}

TEST_F(TagManagerTests, ResetRegistersTheBuiltinTagsInOrder)
{
    // The numbers have a gap: 4 belongs to no tag, so a tag's value is not its position in this
    // list.
    const std::vector<std::pair<int32_t, std::string>> expected = {
        { 0, "Untagged" }, { 1, "Respawn" }, { 2, "Finish" }, { 3, "EditorOnly" }, { 5, "MainCamera" }, { 6, "Player" }, { 7, "GameController" },
    };
    std::vector<std::pair<int32_t, std::string>> byValue;
    // Walks the map in its own order, so the comparison also requires ascending values.
    for (const TagManager::TagValueMap::value_type& entry : m_Manager.GetTagValueToName())
        byValue.emplace_back(entry.first, Text(entry.second));
    EXPECT_EQ(byValue, expected);
    // With equal sizes, finding each expected name below also proves that there are no extra ones.
    ASSERT_EQ(m_Manager.GetTagNameToValue().size(), expected.size());
    for (const auto& tag : expected)
    {
        TagManager::NameToNumberMap::const_iterator found = m_Manager.GetTagNameToValue().find(std::string_view(tag.second));
        ASSERT_NE(found, m_Manager.GetTagNameToValue().end()) << tag.second;
        EXPECT_EQ(found->second, tag.first);
    }
}

TEST_F(TagManagerTests, BuiltinLayersAreNamedAndLookedUp)
{
    struct Case
    {
        int32_t index;
        const char* name;
    };
    const Case named[] = { { 0, "Default" }, { 1, "TransparentFX" }, { 2, "Ignore Raycast" }, { 4, "Water" }, { 5, "UI" } };
    LogCapture log;
    for (const Case& c : named)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(m_Manager.LayerToName(c.index)), c.name);
        EXPECT_EQ(m_Manager.NameToLayer(c.name), c.index);
    }
    // Slots without a name are still valid: 3 lies between built-in layers, and 31 is the last
    // slot.
    for (int32_t unnamed : { 3, 6, 7, 8, 31 })
        EXPECT_TRUE(m_Manager.LayerToName(unnamed).empty()) << unnamed;
    EXPECT_EQ(m_Manager.NameToLayer("Unknown"), -1);
    EXPECT_EQ(m_Manager.NameToLayer("water"), -1) << "names compare exactly";
    // An unnamed layer is not found under the empty name.
    EXPECT_EQ(m_Manager.NameToLayer(""), -1);
    // Unnamed slots and unknown names are normal answers and log nothing. This has to be checked
    // before the loop below, which logs errors on purpose.
    EXPECT_TRUE(log.Messages().empty());

    // 32 is the first index past the slots and -1 the last before them.
    for (int32_t outside : { 32, -1, 1000 })
    {
        SCOPED_TRACE(outside);
        // Cleared on each round, so the count of one applies to this index alone.
        log.Clear();
        EXPECT_TRUE(m_Manager.LayerToName(outside).empty());
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "Layer index out of bounds");
        EXPECT_EQ(log.Types()[0], kLogTypeError);
    }
}

TEST_F(TagManagerTests, ResetStartsOverAndKeepsOneDefaultSortingLayer)
{
    m_Manager.RegisterDefaultTag(20000, "Goal");
    m_Manager.RegisterDefaultLayer(9, "Puck");
    m_Manager.Reset();
    EXPECT_EQ(m_Manager.GetTagNameToValue().count("Goal"), 0u);
    EXPECT_EQ(m_Manager.NameToLayer("Puck"), -1);
    EXPECT_TRUE(m_Manager.LayerToName(9).empty());
    // The fixture has already reset once, so a reset that only added would leave two entries here.
    ASSERT_EQ(m_Manager.GetSortingLayers().size(), 1u);
    EXPECT_EQ(Text(m_Manager.GetSortingLayers()[0].name), "Default");
    EXPECT_EQ(m_Manager.GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(m_Manager.GetDefaultSortingLayerIndex(), 0);
}

TEST_F(TagManagerTests, TagClashesKeepTheFirstEntryAndAreLoggedWithTheManager)
{
    // Starts after the fixture's reset, so only the registrations below are recorded.
    LogEntryCapture entries;
    m_Manager.RegisterDefaultTag(20000, "Goal");
    m_Manager.RegisterDefaultTag(20001, "Goal");     // name taken
    m_Manager.RegisterDefaultTag(20000, "Net");      // value taken
    m_Manager.RegisterDefaultTag(20002, "Player");   // built-in name taken
    ASSERT_EQ(entries.Entries().size(), 3u);
    // The wording tells the clashes apart: "Tag: Goal" means the name was taken, "Tag for name:
    // Net" that the value was. Both give the name being registered.
    EXPECT_EQ(entries.Entries()[0].message, "Default GameObject Tag: Goal already registered");
    EXPECT_EQ(entries.Entries()[1].message, "Default GameObject Tag for name: Net already registered");
    EXPECT_EQ(entries.Entries()[2].message, "Default GameObject Tag: Player already registered");
    for (const LoggedEntry& entry : entries.Entries())
    {
        EXPECT_EQ(entry.modeFlags, kLog);
        // The instance ID ties the message to this manager as its context object.
        EXPECT_EQ(entry.instanceID, m_Manager.GetInstanceID());
    }

    // The two maps are filled independently and need not mirror each other. After these calls the
    // names give Goal 20000 and Player 6, while the values 20000 and 20001 both read Goal and
    // 20002 reads Player.
    EXPECT_EQ(m_Manager.GetTagNameToValue().at("Goal"), 20000);
    EXPECT_EQ(Text(m_Manager.GetTagValueToName().at(20000)), "Goal");
    EXPECT_EQ(m_Manager.GetTagNameToValue().at("Player"), 6);
    // Each map takes its half even when the other half clashed.
    EXPECT_EQ(Text(m_Manager.GetTagValueToName().at(20001)), "Goal");
    EXPECT_EQ(Text(m_Manager.GetTagValueToName().at(20002)), "Player");
    // Net has an entry by name although the value it was registered with still reads Goal.
    EXPECT_EQ(m_Manager.GetTagNameToValue().count("Net"), 1u);
}

TEST_F(TagManagerTests, LayerClashesKeepTheFirstNameAndAreLogged)
{
    LogEntryCapture entries;
    // A user layer under a built-in layer's name: reported, and still named.
    m_Manager.RegisterDefaultLayer(8, "Water");
    EXPECT_EQ(Text(m_Manager.LayerToName(8)), "Water");
    // The name keeps leading to the built-in layer, so going from 8 to "Water" and back ends at 4.
    EXPECT_EQ(m_Manager.NameToLayer("Water"), 4);
    // A second name for a named layer: reported, the old name kept, the new name still found.
    m_Manager.RegisterDefaultLayer(0, "Ground");
    EXPECT_EQ(Text(m_Manager.LayerToName(0)), "Default");
    // Layer 0 now answers to two names but reads back only as the first.
    EXPECT_EQ(m_Manager.NameToLayer("Ground"), 0);
    // Nothing to register under an empty name.
    m_Manager.RegisterDefaultLayer(9, "");
    EXPECT_EQ(m_Manager.NameToLayer(""), -1);

    // Two, not three: the registration with an empty name is ignored without a message.
    ASSERT_EQ(entries.Entries().size(), 2u);
    EXPECT_EQ(entries.Entries()[0].message, "Default GameObject BitMask: Water already registered");
    EXPECT_EQ(entries.Entries()[1].message, "Default GameObject BitMask for name: Ground already registered");
    for (const LoggedEntry& entry : entries.Entries())
    {
        EXPECT_EQ(entry.modeFlags, kLog);
        EXPECT_EQ(entry.instanceID, m_Manager.GetInstanceID());
    }
}

TEST_F(TagManagerTests, RegisteringALayerOutsideTheSlotsIsRefused)
{
    LogCapture log;
    m_Manager.RegisterDefaultLayer(32, "Beyond");
    m_Manager.RegisterDefaultLayer(-1, "Before");
    EXPECT_EQ(m_Manager.NameToLayer("Beyond"), -1);
    EXPECT_EQ(m_Manager.NameToLayer("Before"), -1);
    // Registration refuses a bad index with the same message as LayerToName, one for each call,
    // and the name is not recorded either.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{ "Layer index out of bounds", "Layer index out of bounds" }));
}

TEST(TagManagerSortingTests, EnsureDefaultSortingLayerAddsDefaultOnlyWhenMissing)
{
    // Straight from the factory, before any reset: no sorting layers at all.
    TagManager manager(kMemBaseObject);
    EXPECT_TRUE(manager.GetSortingLayers().empty());
    // ID 0 is valid even with no layers at all, and an unknown ID falls back to value 0.
    EXPECT_TRUE(manager.IsSortingLayerUniqueIDValid(0));
    EXPECT_FALSE(manager.IsSortingLayerUniqueIDValid(1));
    EXPECT_EQ(manager.GetSortingLayerValueFromUniqueID(1), 0);
    manager.EnsureDefaultSortingLayer();
    // The second call has to find the layer added by the first and leave it alone.
    manager.EnsureDefaultSortingLayer();
    ASSERT_EQ(manager.GetSortingLayers().size(), 1u);
    EXPECT_EQ(Text(manager.GetSortingLayers()[0].name), "Default");
    EXPECT_EQ(manager.GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(manager.GetDefaultSortingLayerIndex(), 0);
}

TEST_F(TagManagerTests, IgnoresReferences)
{
    EXPECT_TRUE(m_Manager.IgnoresReferences());
}

TEST(TagManagerRegistrationTests, MadeFromCodeWithBuiltinsAndReachedThroughSlotTwo)
{
    // Has to come first, since the checks below read the class registry and create an object by
    // class ID.
    EnsureEngineClassesRegistered();
    ASSERT_EQ(GetManagerContext().m_ManagerClassIDs[kTagManagerSlot], TagManager::kClassID);
    EXPECT_STREQ(Object::ClassIDToName(TagManager::kClassID), "TagManager");
    EXPECT_EQ(Object::GetSuperClassID(TagManager::kClassID), GlobalGameManager::kClassID);

    Object* made = CreateManagerFromCode(TagManager::kClassID);
    ASSERT_NE(made, nullptr);
    // An ASSERT, because the static_cast below does not check the type itself.
    ASSERT_EQ(made->GetClassID(), TagManager::kClassID);
    TagManager* manager = static_cast<TagManager*>(made);
    // No reset is called here, so the built-in layer shows that the factory path has already done
    // it.
    EXPECT_EQ(manager->NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(manager->GetSortingLayers().size(), 1u);
    EXPECT_STREQ(manager->GetName(), "TagManager");

    // Creating the manager does not install it; the slot stays empty until it is set below.
    EXPECT_EQ(GetTagManagerPtr(), nullptr);
    SetManagerInContext(kTagManagerSlot, manager);
    // The reference form is used only while the slot is filled; the pointer form is the one that
    // can report an empty slot.
    EXPECT_EQ(&GetTagManager(), manager);
    DestroySingleObject(manager);
    // Destroying the manager must also empty its slot, or the context would keep a dangling
    // pointer.
    EXPECT_EQ(GetTagManagerPtr(), nullptr);
}
