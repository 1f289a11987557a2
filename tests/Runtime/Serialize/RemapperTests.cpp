// Tests of the instance-ID remapper: IDs handed out in steps of 2 from 2, both directions, removal,
// the reserve past the global managers and the arithmetic range of a bulk load.
#include <gtest/gtest.h>

#include "Runtime/Serialize/Remapper.h"

// One remapper is carried through the whole test, so each expected ID depends on the calls before
// it: 2 and 4 are handed out, 2 is removed, the next new identity gets 6, and the reserve moves
// the counter past 10000.
TEST(RemapperTests, NewIdentitiesGetEvenIDsFromTwoAndKeepThem)
{
    Remapper remapper;
    EXPECT_EQ(remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 10)), 2);
    EXPECT_EQ(remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(1, 10)), 4);
    EXPECT_EQ(remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 10)), 2);
    // File index -1 is no file.
    EXPECT_EQ(remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(-1, 10)), 0);
    // FindInstanceID only looks up. The highest ID is still 4 below, so neither this call nor the
    // one for file index -1 used up an ID.
    EXPECT_EQ(remapper.FindInstanceID(SerializedObjectIdentifier(2, 10)), 0);
    EXPECT_EQ(remapper.GetHighestMappedInstanceID(), 4);

    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(4, identifier));
    EXPECT_EQ(identifier, SerializedObjectIdentifier(1, 10));
    // A failed lookup also resets the output to (-1, 0), so the identity left from the lookup of 4
    // does not survive.
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(6, identifier));
    EXPECT_EQ(identifier, SerializedObjectIdentifier(-1, 0));

    remapper.Remove(2);
    // Removing an ID that was never mapped changes nothing; the count of 1 below is the mapping
    // for ID 4.
    remapper.Remove(12345);
    EXPECT_FALSE(remapper.IsMapped(2));
    EXPECT_EQ(remapper.FindInstanceID(SerializedObjectIdentifier(0, 10)), 0);
    EXPECT_EQ(remapper.GetMappedCount(), 1u);
    // A forgotten identity comes back under a new ID; IDs are never reused.
    EXPECT_EQ(remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 10)), 6);

    remapper.ReserveGlobalManagerInstanceIDs();
    EXPECT_EQ(remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 11)), 10002);
    // A second reserve neither lowers the counter nor skips ahead: the next ID is 10004, straight
    // after 10002.
    remapper.ReserveGlobalManagerInstanceIDs();
    EXPECT_EQ(remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 12)), 10004);
}

TEST(RemapperTests, APreallocatedRangeAnswersArithmeticallyForItsFileOnly)
{
    Remapper remapper;
    remapper.ReserveGlobalManagerInstanceIDs();
    int32_t base = 0;
    // Path ID n in the range answers as base + 2 * n, so five objects run from 10004 to 10012 and
    // the highest ID moves to 10012 at once.
    ASSERT_TRUE(remapper.BeginPreallocatedRange(3, 5, base));
    EXPECT_EQ(base, 10002);
    EXPECT_EQ(remapper.GetHighestMappedInstanceID(), 10012);

    struct Case
    {
        SerializedObjectIdentifier identifier;
        int32_t instanceID;
    };
    const Case cases[] = {
        { SerializedObjectIdentifier(3, 1), 10004 },
        { SerializedObjectIdentifier(3, 5), 10012 },
        // Path IDs the range was not made for, and other files, go through the maps, past the range.
        { SerializedObjectIdentifier(3, 6), 10014 },
        { SerializedObjectIdentifier(3, -1), 10016 },
        { SerializedObjectIdentifier(3, (int64_t(1) << 32) + 1), 10018 },
        { SerializedObjectIdentifier(4, 1), 10020 },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(remapper.SerializedObjectIdentifierToInstanceID(entry.identifier), entry.instanceID) << entry.identifier.localIdentifierInFile;
    // Only the four identities outside the range were entered in the maps; the two answered by
    // arithmetic are not counted.
    EXPECT_EQ(remapper.GetMappedCount(), 4u);

    SerializedObjectIdentifier identifier;
    // The reverse direction is arithmetic too: (10008 - 10002) / 2 is path ID 3.
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(10008, identifier));
    EXPECT_EQ(identifier, SerializedObjectIdentifier(3, 3));
    remapper.EndPreallocatedRange();
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(10008, identifier));
    EXPECT_FALSE(remapper.HasPreallocatedRange());
}

TEST(RemapperTests, ARangeThatDoesNotFitThirtyTwoBitIDsIsRefused)
{
    Remapper remapper;
    int32_t base = -1;
    EXPECT_FALSE(remapper.BeginPreallocatedRange(0, int64_t(1) << 40, base));
    // A fresh base of 2 plus 2 * 1073741823 is 2147483648, one more than INT32_MAX.
    EXPECT_FALSE(remapper.BeginPreallocatedRange(0, int64_t(INT32_MAX) / 2, base));
    EXPECT_FALSE(remapper.BeginPreallocatedRange(-1, 5, base));
    EXPECT_EQ(base, 0);
    EXPECT_FALSE(remapper.HasPreallocatedRange());
    EXPECT_EQ(remapper.GetHighestMappedInstanceID(), 0);
    // With two objects fewer the last ID is 2 + 2 * 1073741821 = 2147483644, which fits. The
    // refused calls used up no IDs.
    EXPECT_TRUE(remapper.BeginPreallocatedRange(0, int64_t(INT32_MAX) / 2 - 2, base));
}
