// Tests of the memory label table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Core/Memory/MemLabel.h"

// Pins label numbers to their names, the size of the label table, and which labels count as
// temporary.
TEST(MemLabel, NamesFollowTheLabelValues)
{
    const struct { MemLabelId label; const char* name; } cases[] = {
        { kMemDefault, "Default" }, { kMemNewDelete, "NewDelete" }, { kMemManager, "Manager" },
        { kMemBaseObject, "BaseObject" }, { kMemPoolAlloc, "PoolAlloc" }, { kMemOrvixNet, "OrvixNet" },
        { kMemYaml, "Yaml" }, { kMemCADImporter, "CADImporter" }, { kMemTempAlloc, "TempAlloc" },
        { kMemTempJobAlloc, "TempJobAlloc" }, { kMemTempOverflow, "TempOverflow" }, { kMemSketchUp, "SketchUp" },
        { 13, "Texture" }, { 43, "BaseObject" }, { 72, "GI" }, { 96, "OrvixConnect" }, { 114, "SketchUp" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetMemLabelName(c.label), c.name) << c.label;
}

TEST(MemLabel, TableHas115EntriesWithOneUnnamedSlot)
{
    // A set drops duplicates, so 115 entries prove the names unique; the empty name of the
    // reserved slot counts as one of them.
    std::set<std::string> names;
    for (MemLabelId label = 0; label < kMemLabelCount; ++label)
        names.insert(GetMemLabelName(label));
    EXPECT_EQ(kMemLabelCount, 115);
    EXPECT_EQ(names.size(), 115u) << "names are unique";
    EXPECT_STREQ(GetMemLabelName(kMemReserved94), "");
    // 115 is the first value past the table, and from there on a label is named as a custom one.
    EXPECT_STREQ(GetMemLabelName(115), "Custom");
    EXPECT_STREQ(GetMemLabelName(600), "Custom");
}

TEST(MemLabel, OnlyTheThreeTemporaryLabelsAreTemporary)
{
    for (MemLabelId label = 0; label < kMemLabelCount; ++label)
    {
        // The numbers are literal, so renumbering a temporary label fails here even if its
        // constant and the predicate still agree.
        bool expected = label == 97 || label == 99 || label == 100;
        EXPECT_EQ(IsTempMemLabel(label), expected) << label;
    }
}
