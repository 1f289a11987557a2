// The state packer: plain and delta modes, tolerances, short previous records and short streams.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"
#include "Runtime/LegacyNetwork/StatePacker.h"

using NetKit::BitStream;

// In delta mode each value is preceded by a change bit. The first packer has no previous record,
// so both ints go out as 1 + 32 bits; the second finds both equal and writes the two zero bits
// alone.
TEST(StatePacker, AnIntAgainstItsOwnPreviousStateSendsOneZeroBitAndNoChange)
{
    BitStream first;
    std::vector<uint8_t> record;
    {
        StatePacker packer(first, &record, nullptr, 0, false);
        int32_t a = 7;
        int32_t b = -9;
        packer.PackInt(a);
        packer.PackInt(b);
        EXPECT_TRUE(packer.HasChanged());
    }
    EXPECT_EQ(first.GetNumberOfBitsUsed(), 2u * 33u);
    BitStream second;
    std::vector<uint8_t> next;
    StatePacker packer(second, &next, record.data(), record.size(), false);
    int32_t a = 7;
    int32_t b = -9;
    packer.PackInt(a);
    packer.PackInt(b);
    EXPECT_FALSE(packer.HasChanged());
    EXPECT_EQ(second.GetNumberOfBitsUsed(), 2u);
    EXPECT_EQ(second.GetData()[0] & 0xC0, 0);
    // Unchanged values are still copied into the new record. It must hold the full state, because
    // the next packer compares against it by position.
    EXPECT_EQ(next, record);
}

// The limit is inclusive: 1.25 and 0.75 are exactly 0.25 away from 1.0 and are not sent, while the
// next float above 1.25 is.
TEST(StatePacker, FloatsWithinTheToleranceKeepThePreviousValueUntilTheDriftAddsUp)
{
    const float previous = 1.0f;
    std::vector<uint8_t> record(sizeof(float));
    std::memcpy(record.data(), &previous, sizeof(float));
    const float tolerance = 0.25f;
    struct Case
    {
        float value;
        bool sent;
    };
    for (const Case& c : { Case{ 1.25f, false }, Case{ 0.75f, false }, Case{ 1.2500001f, true }, Case{ 0.0f, true } })
    {
        BitStream stream;
        std::vector<uint8_t> next;
        StatePacker packer(stream, &next, record.data(), record.size(), false);
        float value = c.value;
        packer.PackFloat(value, tolerance);
        EXPECT_EQ(packer.HasChanged(), c.sent) << c.value;
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.sent ? 33u : 1u) << c.value;
        float kept = 0.0f;
        std::memcpy(&kept, next.data(), sizeof(float));
        // An unsent value leaves the old one in the record, so the distance is measured from the
        // last value sent. A value creeping from 1.0 to 1.2 to 1.4 is sent at 1.4, though neither
        // step exceeds 0.25.
        EXPECT_EQ(kept, c.sent ? c.value : previous) << c.value;
    }
}

TEST(StatePacker, DeltaReadsTakeThePreviousValuesAndAShortRecordReadsZeros)
{
    // Written against an empty record: every value changes.
    BitStream stream;
    std::vector<uint8_t> written;
    {
        StatePacker packer(stream, &written, nullptr, 0, false);
        Vector3f position{ 1.0f, 2.0f, 3.0f };
        bool flag = true;
        NetworkViewID id = NetworkViewID::Allocated(300);
        uint8_t bytes[3] = { 9, 8, 7 };
        packer.PackVector3(position);
        packer.PackBool(flag);
        packer.PackViewID(id);
        packer.PackBytes(bytes, 3);
    }
    stream.ResetReadPointer();
    std::vector<uint8_t> read;
    // The last argument turns the same Pack calls into reads, so they must come in the order in
    // which the values were written.
    StatePacker reader(stream, &read, nullptr, 0, true);
    Vector3f position;
    bool flag = false;
    NetworkViewID id;
    uint8_t bytes[3] = {};
    reader.PackVector3(position);
    reader.PackBool(flag);
    reader.PackViewID(id);
    reader.PackBytes(bytes, 3);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_TRUE(flag);
    EXPECT_EQ(id, NetworkViewID::Allocated(300));
    EXPECT_EQ(bytes[2], 7);
    // Writer and reader must end with identical records, since each compares its next state
    // against its own copy.
    EXPECT_EQ(read, written);

    // Unchanged bits against a record that ends after the first value: the rest read as 0.
    const int32_t first = 41;
    std::vector<uint8_t> shortRecord(sizeof(first));
    std::memcpy(shortRecord.data(), &first, sizeof(first));
    BitStream zeros;
    for (int i = 0; i < 3; ++i)
        zeros.WriteBit(false);
    std::vector<uint8_t> next;
    StatePacker shortReader(zeros, &next, shortRecord.data(), shortRecord.size(), true);
    // The -1 values show that the zeros below were stored by the reader and were not there before.
    int32_t a = -1;
    int32_t b = -1;
    float c = -1.0f;
    shortReader.PackInt(a);
    shortReader.PackInt(b);
    shortReader.PackFloat(c);
    // Running out of previous record is not an error; IsOk reports on the stream.
    EXPECT_TRUE(shortReader.IsOk());
    EXPECT_EQ(a, 41);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0.0f);
}

// Without a record there are no change bits: the int takes 4 bytes and the quaternion 16, and even
// a value of 0 counts as a change.
TEST(StatePacker, PlainModeAlwaysChangesAndShortStreamsClearOk)
{
    BitStream stream;
    {
        StatePacker packer(stream, false);
        int32_t value = 0;
        packer.PackInt(value);
        EXPECT_TRUE(packer.HasChanged());
        Quaternionf rotation{ 0.0f, 0.0f, 0.0f, 1.0f };
        packer.PackQuaternion(rotation);
    }
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 20u);
    // Ten bytes hold the int, the quaternion's x and half of its y, so the read breaks off before
    // z.
    BitStream cut(stream.GetData(), 10);
    StatePacker reader(cut, true);
    int32_t value = 5;
    reader.PackInt(value);
    EXPECT_EQ(value, 0);
    Quaternionf rotation{ 9.0f, 9.0f, 9.0f, 9.0f };
    reader.PackQuaternion(rotation);
    EXPECT_FALSE(reader.IsOk());
    // What was there was read; what was not stays as it was.
    EXPECT_EQ(rotation.z, 9.0f);

    BitStream ids;
    StatePacker writer(ids, false);
    // One past the largest number an ID can carry; the refused write shows up in the packer's
    // IsOk.
    NetworkViewID tooLarge = NetworkViewID::Allocated(1u << 29);
    writer.PackViewID(tooLarge);
    EXPECT_FALSE(writer.IsOk());
}
