// View IDs in their compact and text forms, and the owners of view-ID batches.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"
#include "Runtime/LegacyNetwork/ViewIDAllocator.h"
#include "tests/Support/LogCapture.h"

using NetKit::BitStream;

// The cases sit on both sides of each form's limits. Two flag bits leave the 16-bit form 14 for
// the ID: 10 for a scene number and 4 for its level prefix, or all 14 for an allocated number. So
// Scene(1023, 15) still fits, while a prefix of 16 or a number of 1024 pushes the ID to 32 bits.
TEST(NetworkViewID, EachIDTakesTheShortestFormThatHoldsItAndReadsBack)
{
    struct Case
    {
        NetworkViewID id;
        size_t bits;
    };
    const Case cases[] = {
        { NetworkViewID::Scene(5, 2), 16 },
        { NetworkViewID::Scene(5, 16), 32 },
        { NetworkViewID::Scene(1023, 15), 16 },
        { NetworkViewID::Scene(1024, 0), 32 },
        { NetworkViewID::Scene(16383, 32767), 32 },
        { NetworkViewID::Allocated(0), 16 },
        { NetworkViewID::Allocated(16383), 16 },
        { NetworkViewID::Allocated(16384), 32 },
        { NetworkViewID::Allocated((1u << 29) - 1), 32 },
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        ASSERT_TRUE(NetworkViewID::Write(c.id, stream)) << NetworkViewID::ToString(c.id);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << NetworkViewID::ToString(c.id);
        // A field after the ID starts where the ID ends.
        stream.Write(uint8_t(0x5A));
        NetworkViewID back;
        ASSERT_TRUE(NetworkViewID::Read(stream, back));
        EXPECT_EQ(back, c.id) << NetworkViewID::ToString(c.id);
        uint8_t next = 0;
        ASSERT_TRUE(stream.Read(next));
        EXPECT_EQ(next, 0x5A);
    }
}

// Pins the bit order, which a round trip alone would not catch. 300 is 0x12C: after the flag bits
// 0 and 1 comes the low byte 00101100, then the upper six bits 000001. Together they give 01001011
// 00000001, or 0x4B 0x01.
TEST(NetworkViewID, AllocatedThreeHundredIsTheTwoBytesOfTheFormat)
{
    BitStream stream;
    ASSERT_TRUE(NetworkViewID::Write(NetworkViewID::Allocated(300), stream));
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 2u);
    EXPECT_EQ(stream.GetData()[0], 0x4B);
    EXPECT_EQ(stream.GetData()[1], 0x01);
}

TEST(NetworkViewID, IDsNoFormHoldsAreRefusedWithAnErrorAndWriteNothing)
{
    // Each ID is one past a limit of the 32-bit form: 29 bits for an allocated number, 14 for a
    // scene number, 15 for a level prefix.
    for (const NetworkViewID& id : { NetworkViewID::Allocated(1u << 29), NetworkViewID::Scene(16384, 0), NetworkViewID::Scene(5, 32768) })
    {
        LogCapture log;
        BitStream stream;
        EXPECT_FALSE(NetworkViewID::Write(id, stream)) << NetworkViewID::ToString(id);
        // A refused ID must leave no flag bits behind, or the reader would take the next field
        // from the wrong position.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
        EXPECT_TRUE(log.Contains(NetworkViewID::ToString(id))) << NetworkViewID::ToString(id);
    }
}

TEST(NetworkViewID, ShortStreamsFailAndTheReservedFormTakesAllItsBits)
{
    // A long form in a stream of exactly 16 bits.
    BitStream longForm;
    ASSERT_TRUE(NetworkViewID::Write(NetworkViewID::Allocated(20000), longForm));
    BitStream cut(longForm.GetData(), 2);
    // Starts as a real ID, so the check for Unassigned proves that a failed read overwrites it.
    NetworkViewID id = NetworkViewID::Allocated(9);
    EXPECT_FALSE(NetworkViewID::Read(cut, id));
    EXPECT_EQ(id, NetworkViewID::Unassigned());
    // The failed read puts the offset back to where the ID began, although the flag bits were
    // there to read.
    EXPECT_EQ(cut.GetReadOffset(), 0u);
    // The bits 0 and 1 announce the short allocated form, but only 6 of its 14 value bits follow.
    const uint8_t one = 0x40;
    BitStream tiny(&one, 1);
    EXPECT_FALSE(NetworkViewID::Read(tiny, id));

    // The reserved form: 1, 1 and 62 more bits, then the next field.
    std::vector<uint8_t> reserved(8, 0xFF);
    reserved[0] = 0xC0;
    reserved.push_back(0x77);
    BitStream stream(reserved.data(), reserved.size());
    ASSERT_TRUE(NetworkViewID::Read(stream, id));
    EXPECT_EQ(id, NetworkViewID::Unassigned());
    uint8_t next = 0;
    ASSERT_TRUE(stream.Read(next));
    EXPECT_EQ(next, 0x77);
    // Seven bytes hold 56 of the 64 bits, so the reserved form fails too when it is cut short.
    BitStream shortReserved(reserved.data(), 7);
    EXPECT_FALSE(NetworkViewID::Read(shortReserved, id));
}

TEST(NetworkViewID, TextForms)
{
    EXPECT_EQ(NetworkViewID::ToString(NetworkViewID::Scene(7, 1)), "SceneID: 7 Level Prefix: 1");
    EXPECT_EQ(NetworkViewID::ToString(NetworkViewID::Allocated(120)), "AllocatedID: 120");
}

// An allocated number belongs to batch number / batch size. With a size of 50, ID 149 lies in
// batch 2 and ID 150 in batch 3, which the server has not handed out, hence -1.
TEST(ViewIDAllocator, OwnersComeFromTheTableOnAServerAndFromOwnBatchesOnAClient)
{
    ViewIDAllocator server;
    server.Reset(50, 100, 0, 0);
    EXPECT_EQ(server.AppendBatchOwner(3), 0u);
    EXPECT_EQ(server.AppendBatchOwner(3), 1u);
    EXPECT_EQ(server.AppendBatchOwner(4), 2u);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(149)), 4);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(150)), -1);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(0)), 3);
    // A scene ID belongs to 0 even when its number falls inside a batch that has an owner.
    EXPECT_EQ(server.FindOwner(NetworkViewID::Scene(149, 2)), 0);

    ViewIDAllocator client;
    client.Reset(50, 100, 0, 7);
    client.AddBatch(2);
    client.AddBatch(5);
    // Batches 2 and 5 start at 2 * 50 and 5 * 50, and each range is a first ID with a count.
    EXPECT_EQ(client.GetFreeRanges(), (std::vector<std::pair<uint32_t, uint32_t>>{ { 100, 50 }, { 250, 50 } }));
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(149)), 7);
    EXPECT_TRUE(client.IsOwnedByThisPeer(NetworkViewID::Allocated(299)));
    // A client knows only its own batches, so an ID in another batch is put down to 0, not
    // reported as unknown.
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(150)), 0);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Scene(1, 0)), 0);

    // A reset forgets the batches; a batch size that is not positive owns nothing.
    client.Reset(0, 100, 0, 7);
    EXPECT_TRUE(client.GetOwnBatches().empty());
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(10)), -1);
}
