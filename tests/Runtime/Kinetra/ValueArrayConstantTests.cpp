// Tests of the value identities: the well-known name table against zlib's CRC-32, the shared
// CRC-32 table, and creating, copying and searching value array constants, by scan and by table.
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/NodeNameTable.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

using namespace kinetra;

namespace
{
    // Refuses every allocation, as a spent budget does.
    class SpentValueAllocator : public memory::Allocator
    {
    public:
        // Null for any size drives the table builder down its failure path without using up real
        // memory.
        void* Allocate(size_t, size_t) override { return nullptr; }
        // Nothing was ever handed out, so there is nothing to give back.
        void Deallocate(void*) override {}
    };

    // The reference value the other hashes are held against: zlib's checksum started from 0, over
    // the characters without the terminating zero.
    uint32_t NameCrc32(const char* text)
    {
        return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))));
    }
}

TEST(NodeNameTable, EveryIDIsZlibsCrc32OfItsName)
{
    // Spot checks that pin names to positions. A name inserted or removed in the middle would
    // shift the later rows, which the hash loop below cannot notice because it compares each name
    // only with its own hash. Positions are written as text so that one array holds both columns.
    const char* const expectedAt[][2] = { { "0", "T" }, { "12", "Result" }, { "43", "GravityWeight" }, { "92", "PositionX" }, { "95", "QuaternionX" }, { "99", "ScaleX" }, { "102", "DynamicCurve" } };
    for (const auto& entry : expectedAt)
        EXPECT_STREQ(NodeNameTable::GetName(std::stoul(entry[0])), entry[1]);
    for (size_t i = 0; i < NodeNameTable::kCount; ++i)
    {
        const char* name = NodeNameTable::GetName(i);
        ASSERT_NE(name, nullptr) << i;
        // The stored hash is checked against zlib and then against the content builder, because
        // values built by the tool are found at run time only if both sides hash a name alike.
        EXPECT_EQ(NodeNameTable::GetHash(i), NameCrc32(name)) << name;
        EXPECT_EQ(NodeNameTable::GetHash(i), builder::HashName(name)) << name;
    }
    // A literal expectation, so this check does not depend on another hash function being right.
    EXPECT_EQ(builder::HashName("Base"), 0x6086515Fu);
    // Ties the enumerator to its row: kScaleZ has to stand at the position of that very name.
    EXPECT_EQ(NodeNameTable::GetHash(NodeNameTable::kScaleZ), NameCrc32("ScaleZ"));
}

TEST(NodeNameTable, ConcurrentFirstCallsSeeOneCompleteTable)
{
    // Sized before any thread starts, and each thread writes only its own element, so the results
    // need no lock.
    std::vector<const NodeNameTable*> seen(4, nullptr);
    std::vector<uint32_t> hashes(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t]() {
            // The thread number is captured by copy because the loop variable moves on while the
            // threads run; the vectors are captured by reference and outlive the joins.
            seen[t] = &NodeNameTable::Get();
            hashes[t] = NodeNameTable::GetHash(NodeNameTable::kGravityWeight);
        });
    // Joining first makes the threads' writes visible here and ends their use of the vectors
    // before they are read.
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < seen.size(); ++t)
    {
        // Equal addresses show that all threads were given one table, and the hash shows that it
        // was already filled when they read it.
        EXPECT_EQ(seen[t], seen[0]);
        EXPECT_EQ(hashes[t], NameCrc32("GravityWeight"));
    }
}

TEST(Crc32Table, IsTheReflectedFormOfTheMostSignificantBitFirstTable)
{
    // Reverses the order of the lowest bits of a value: with 8 bits, 6 (00000110) becomes 96
    // (01100000).
    auto reflect = [](uint32_t value, int bits) {
        uint32_t out = 0;
        for (int i = 0; i < bits; ++i)
            out |= ((value >> i) & 1u) << (bits - 1 - i);
        return out;
    };
    // A second call must return the same storage, so callers may keep the pointer.
    const uint32_t* table = InitializeCrc32Table();
    ASSERT_EQ(table, InitializeCrc32Table());
    for (uint32_t i = 0; i < 256; ++i)
    {
        // Builds the entry with the highest bit first: the byte enters at the top and the
        // polynomial is mixed in whenever a set bit is shifted out. For i = 1 only the eighth
        // shift does so, leaving 0x04C11DB7, and its reflection 0xEDB88320 stands at table[128].
        uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        EXPECT_EQ(table[reflect(i, 8)], reflect(crc, 32)) << i;
    }
    // The byte-wise update over the table is zlib's CRC-32.
    const char* text = "LeftFoot.WeightT";
    // The register starts with all bits set and is inverted at the end. zlib does both internally,
    // so leaving out either would give a different number.
    uint32_t h = 0xFFFFFFFFu;
    for (const char* p = text; *p != 0; ++p)
        h = table[(h ^ static_cast<uint8_t>(*p)) & 0xFFu] ^ (h >> 8);
    EXPECT_EQ(~h, NameCrc32(text));
}

TEST(ValueArrayConstant, CreateNumbersTheSlotsAndFindReturnsTheFirstMatch)
{
    memory::KinetraAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = CreateValueArrayConstant(kValueTypeFloat, 4, allocator);
    ASSERT_NE(constant, nullptr);
    ASSERT_EQ(constant->m_ValueArray.m_Count, 4u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(constant->m_ValueArray[i].m_ID, 0u);
        EXPECT_EQ(constant->m_ValueArray[i].m_TypeID, 0u);
        EXPECT_EQ(constant->m_ValueArray[i].m_Type, static_cast<uint32_t>(kValueTypeFloat));
        EXPECT_EQ(constant->m_ValueArray[i].m_Index, i);
    }
    // Entries 1 and 3 now share an ID while 0 and 2 keep the initial 0. Searching 77 therefore
    // gives 1, and searching 0 gives 0: an ID of zero is matched like any other.
    constant->m_ValueArray[1].m_ID = 77;
    constant->m_ValueArray[3].m_ID = 77;
    EXPECT_EQ(FindValueIndex(constant, 77), 1);
    EXPECT_EQ(FindValueIndex(constant, 0), 0);
    EXPECT_EQ(FindValueIndex(constant, 78), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 77), -1);

    ValueArrayConstant* copy = CopyValueArrayConstant(*constant, allocator);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->m_ValueArray.m_Count, 4u);
    // The copy has its own entries with equal contents, so either constant can be destroyed
    // without harming the other.
    EXPECT_NE(copy->m_ValueArray.begin(), constant->m_ValueArray.begin());
    EXPECT_EQ(std::memcmp(copy->m_ValueArray.begin(), constant->m_ValueArray.begin(), 4 * sizeof(ValueConstant)), 0);
    DestroyValueArrayConstant(copy, allocator);
    DestroyValueArrayConstant(constant, allocator);
    DestroyValueArrayConstant(nullptr, allocator);
}

TEST(ValueArrayConstant, EmptyConstantsHoldNoStorageAndFindNothing)
{
    // The chained allocator owns everything made here, which is why no destroy calls follow.
    memory::ChainedAllocator allocator(1024);
    ValueArrayConstant* empty = CreateValueArrayConstant(kValueTypeBool, 0, allocator);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_ValueArray.m_Count, 0u);
    EXPECT_TRUE(empty->m_ValueArray.m_Data.IsNull());
    EXPECT_EQ(FindValueIndex(empty, 0), -1);
    ValueArrayConstant* copy = CopyValueArrayConstant(*empty, allocator);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_ValueArray.m_Count, 0u);
    EXPECT_TRUE(copy->m_ValueArray.m_Data.IsNull());

    // Fills a record that already exists but is empty, giving it entries without allocating a new
    // record.
    ASSERT_TRUE(InitValueArrayConstant(*copy, kValueTypeTrigger, 2, allocator));
    EXPECT_EQ(copy->m_ValueArray[1].m_Type, static_cast<uint32_t>(kValueTypeTrigger));
    ValueConstant fresh;
    // An entry that nobody filled in carries the unset type, so it cannot pass for a float or a
    // bool.
    EXPECT_EQ(fresh.m_Type, static_cast<uint32_t>(kValueTypeUnset));
}

// The table answers every lookup as the scan does: repeated IDs give their first position, ID 0 is
// an ID like any other, absent IDs and empty or null constants give -1; without its storage the
// table scans.
TEST(ValueIndexTable, AnswersAsTheScanForEveryIDAndScansWithoutStorage)
{
    memory::KinetraAllocator allocator(kMemAnimation);
    // Covers no entries at all, a few, exact powers of two, and a count well beyond them.
    const uint32_t counts[] = { 0, 1, 3, 8, 128, 1000 };
    for (uint32_t count : counts)
    {
        ValueArrayConstant* constant = CreateValueArrayConstant(kValueTypeFloat, count, allocator);
        ASSERT_NE(constant, nullptr);
        // The last three are absent at any count: every generated ID other than 0 has 5 in its low
        // 12 bits, and none of these has. ID 0 is present as soon as there is one entry.
        std::vector<uint32_t> probes = { 0, 1, 0xFFFFFFFFu, 12345 };
        for (uint32_t i = 0; i < count; ++i)
        {
            // Some names twice, the first entry left at ID 0, and IDs that share their low bits.
            constant->m_ValueArray[i].m_ID = i == 0 ? 0 : i % 7 == 3 ? constant->m_ValueArray[i - 1].m_ID : (i << 12) | 5u;
            // Entry 3 copies entry 2, so both hold (2 << 12) | 5 = 8197; entry 10 copies entry 9
            // in the same way. Each present ID is probed along with a hashed name that the
            // constant does not hold.
            probes.push_back(constant->m_ValueArray[i].m_ID);
            probes.push_back(builder::HashName("Absent" + std::to_string(i)));
        }
        ValueIndexTable table;
        ASSERT_TRUE(BuildValueIndexTable(table, constant, allocator));
        SpentValueAllocator refusing;
        ValueIndexTable scanning;
        // A refused allocation is reported as false, but the table stays usable and falls back to
        // scanning. With no entries there is nothing to allocate, so even this allocator gives
        // success.
        EXPECT_EQ(BuildValueIndexTable(scanning, constant, refusing), count == 0) << count;
        for (uint32_t id : probes)
        {
            EXPECT_EQ(FindValueIndex(table, id), FindValueIndex(constant, id)) << count << " entries, ID " << id;
            EXPECT_EQ(FindValueIndex(scanning, id), FindValueIndex(constant, id)) << count << " entries, ID " << id;
        }
        if (count > 0)
        {
            // Entry 0 kept ID 0, so a table that took 0 to mean an unused slot would fail here.
            EXPECT_EQ(FindValueIndex(table, 0), 0);
            if (count > 3)
            {
                EXPECT_EQ(FindValueIndex(table, constant->m_ValueArray[3].m_ID), 2) << "the first of a repeated ID";
            }
            EXPECT_EQ(FindValueIndex(table, constant->m_ValueArray[count - 1].m_ID), FindValueIndex(constant, constant->m_ValueArray[count - 1].m_ID));
        }
        // The table goes before the constant it was built from. Destroying it also drops its link
        // to the constant, so the lookup on the next line does not fall back to a scan.
        DestroyValueIndexTable(table, allocator);
        EXPECT_EQ(FindValueIndex(table, 0), -1) << "a destroyed table knows no constant";
        DestroyValueArrayConstant(constant, allocator);
    }
    ValueIndexTable none;
    // Having no constant counts as success, with a table that finds nothing, and not as a failed
    // build.
    EXPECT_TRUE(BuildValueIndexTable(none, nullptr, allocator));
    EXPECT_EQ(FindValueIndex(none, 0), -1);
}
