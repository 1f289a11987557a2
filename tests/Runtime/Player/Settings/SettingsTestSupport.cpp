// Registration, restoring scopes and type-tree checks of the settings tests.
#include "tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Player/Settings/RegisterSettingsClasses.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"

// Gives the settings tests their one-time set-up and their checks of generated type trees. The
// read kinds sit in an array so that a test can loop over them and label each pass with the kind's
// text. Class registration happens once per process, while a manager slot is filled and emptied
// with a scope. The tree checks walk the root's children as a chain of siblings, and an iterator
// from FindRootField can go straight into ExpectArrayOf, which fails the test on a null one.
const SettingsReadKind kAllSettingsReadKinds[4] = {
    SettingsReadKind::kStreamed,
    SettingsReadKind::kStreamedSwapped,
    SettingsReadKind::kConverting,
    SettingsReadKind::kConvertingSwapped,
};

const char* SettingsReadKindName(SettingsReadKind kind)
{
    switch (kind)
    {
        case SettingsReadKind::kStreamed:
            return "streamed";
        case SettingsReadKind::kStreamedSwapped:
            return "streamed, swapped";
        case SettingsReadKind::kConverting:
            return "converting";
        case SettingsReadKind::kConvertingSwapped:
            return "converting, swapped";
    }
    return "";
}

void EnsureSettingsClassesRegistered()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    // Set before the work starts, so a call made from inside it, by a hook for instance, returns
    // at once instead of registering twice.
    s_Registered = true;
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterSettingsClasses(registry);
    registry.BuildClassTables();
    // Only this class's hook: the process-wide registry may hold other classes' entries.
    const ClassRegistrationEntry* entry = registry.GetRegistrationEntry(PlayerSettings::kClassID);
    if (entry != nullptr && entry->initHook != nullptr)
        entry->initHook();
}

ScopedManagerSlot::ScopedManagerSlot(int32_t slot, Object* manager)
    : m_Slot(slot)
{
    SetManagerInContext(slot, manager);
}

ScopedManagerSlot::~ScopedManagerSlot()
{
    // The slot ends up null whatever it held before the constructor ran. The manager isn't deleted
    // here, so its owner has to keep it alive until this point.
    SetManagerInContext(m_Slot, nullptr);
}

void ExpectRootFields(const TypeTree& tree, const char* className, int16_t version, const ExpectedField* fields, size_t count)
{
    const TypeTreeIterator root = tree.Root();
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_FALSE(root.IsNull());
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type(), className);
    EXPECT_EQ(root.GetNode().m_Version, version);

    size_t index = 0;
    // The index also counts children beyond the table. With 3 expected fields and 5 children,
    // indices 3 and 4 each report a failure and the last check compares 5 with 3.
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling(), ++index)
    {
        if (index >= count)
        {
            ADD_FAILURE() << "unexpected field " << child.Name() << " at " << index;
            // Keeps fields[index] inside the table, while the loop still advances to name further
            // surplus fields.
            continue;
        }
        const ExpectedField& expected = fields[index];
        SCOPED_TRACE(std::string("field ") + std::to_string(index + 1) + " " + expected.name);
        EXPECT_STREQ(child.Name(), expected.name);
        EXPECT_STREQ(child.Type(), expected.type);
        EXPECT_EQ(child.GetNode().m_Depth, 1);
        // Only the align bit is compared; other meta flags on the node don't matter here.
        EXPECT_EQ((child.GetNode().m_MetaFlag & kAlignBytesFlag) != 0, expected.aligns);
        if (std::string(expected.type) == "string")
        {
            // A string aligns through its character array.
            ASSERT_FALSE(child.FirstChild().IsNull());
            EXPECT_NE(child.FirstChild().GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
        }
    }
    // Catches a tree with too few fields, which the loop can't notice.
    EXPECT_EQ(index, count);
}

TypeTreeIterator FindRootField(const TypeTree& tree, const char* name)
{
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        if (std::string(child.Name()) == name)
            return child;
    }
    return TypeTreeIterator();
}

void ExpectArrayOf(const TypeTreeIterator& field, const char* elementType)
{
    ASSERT_FALSE(field.IsNull());
    const TypeTreeIterator array = field.FirstChild();
    ASSERT_FALSE(array.IsNull());
    EXPECT_STREQ(array.Name(), "Array");
    EXPECT_EQ(array.GetNode().m_IsArray, 1);
    const TypeTreeIterator size = array.FirstChild();
    ASSERT_FALSE(size.IsNull());
    EXPECT_STREQ(size.Name(), "size");
    EXPECT_STREQ(size.Type(), "int");
    // Taking the sibling after "size" checks the order too: the count has to come before the
    // element node.
    const TypeTreeIterator data = size.NextSibling();
    ASSERT_FALSE(data.IsNull());
    EXPECT_STREQ(data.Name(), "data");
    EXPECT_STREQ(data.Type(), elementType);
}
