// Tests of the converting read: data stored under an older layout read by name, with renames, type
// conversions, absent and extra fields, array element lookup, skipping, and damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Runtime/Serialize/TransferFixture.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // What older data stored: the fields of the current classes under old names and types, plus
    // fields the current classes no longer have.
    struct StoredSettings
    {
        int32_t m_Count = 3;
        // The high half is 5 and the low half 7, so a conversion that took the other half would
        // show.
        uint64_t m_Big = 0x0000000500000007ULL;
        // Has no counterpart in the current layout and a length that varies, so the read has to
        // work out its size to find the fields stored after it.
        std::string m_Removed = "gone";
        // The low byte of 256 is zero, so a conversion to bool that looked at one byte would give
        // false.
        int32_t m_Flag = 256;
        // Differs from the 77 that the current layout starts with, so a kept value can be told
        // from a converted one.
        int64_t m_Wide = 99;
        int32_t m_OldName = 41;
        std::vector<int32_t> m_Values = { 1, -2, 3 };
        // Strings of different lengths, one of them empty, so an element's position cannot be
        // computed from its index.
        std::vector<std::string> m_Names = { "first", "", "third", "fourth" };
        // Sign extension would turn this into -2 instead of 65534.
        uint16_t m_Small = 0xFFFE;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The order of these calls is the order of the fields in the stored bytes.
            transfer.Transfer(m_Count, "m_Count");
            transfer.Transfer(m_Big, "m_Big");
            transfer.Transfer(m_Removed, "m_Removed");
            transfer.Transfer(m_Flag, "m_Flag");
            transfer.Transfer(m_Wide, "m_Wide");
            transfer.Transfer(m_OldName, "m_OldName");
            transfer.Transfer(m_Values, "m_Values");
            transfer.Transfer(m_Names, "m_Names");
            transfer.Transfer(m_Small, "m_Small");
        }
        static const char* GetTypeString() { return "Settings"; }
    };

    // The current layout; it asks for some fields in another order than they were stored.
    template<const char* const& kTypeName>
    struct CurrentSettings
    {
        // The starting values differ from what the stored data converts to, so a field that was
        // not read shows up in the checks.
        float m_Count = -1.0f;
        int32_t m_Big = -1;
        bool m_Flag = false;
        int32_t m_Wide = 77;
        int32_t m_NewName = -1;
        float m_Added = 5.0f;
        std::vector<float> m_Values;
        std::vector<std::string> m_Names;
        int32_t m_Small = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Stored eighth but asked for first; m_Count, stored first, comes next, so the lookup
            // has to go back in the data.
            transfer.Transfer(m_Names, "m_Names");
            transfer.Transfer(m_Count, "m_Count");
            transfer.Transfer(m_Big, "m_Big");
            transfer.Transfer(m_Flag, "m_Flag");
            transfer.Transfer(m_Wide, "m_Wide");
            transfer.Transfer(m_NewName, "m_NewName");
            transfer.Transfer(m_Added, "m_Added");
            transfer.Transfer(m_Values, "m_Values");
            transfer.Transfer(m_Small, "m_Small");
        }
        // Renames are looked up by this name, which lets two classes with the same fields differ
        // in the renames that apply to them.
        static const char* GetTypeString() { return kTypeName; }
    };

    // Named variables because the template takes a reference to a pointer object, and a string
    // literal cannot be used as such an argument.
    const char* const kRenamingClass = "SettingsWithRename";
    const char* const kPlainClass = "SettingsWithoutRename";
    typedef CurrentSettings<kRenamingClass> RenamingSettings;
    typedef CurrentSettings<kPlainClass> PlainSettings;

    class ConvertingReadTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            RegisterAllConverters();
            // Registered for one of the two classes. The old, stored name comes first, then the
            // current one.
            RegisterFieldRename(kRenamingClass, "m_OldName", "m_NewName");
            m_Little = WriteObjectBytes(m_Stored);
            DescribeObject(m_Stored, m_Tree);
            // Swapping needs the tree to know how wide each value is, so the object is described
            // first. The tree itself serves both byte orders.
            m_Big = SwapStreamByTypeTree(m_Tree, m_Little);
        }

        StoredSettings m_Stored;
        TypeTree m_Tree;
        std::vector<uint8_t> m_Little;
        std::vector<uint8_t> m_Big;
    };

    TEST_F(ConvertingReadTest, RenamesAndConversionsApplyInBothByteOrders)
    {
        for (bool bigEndian : { false, true })
        {
            LogCapture log;
            RenamingSettings current;
            // The swap flag goes with the swapped bytes; the same tree and the same expectations
            // apply to both passes.
            const ReadOutcome outcome = ConvertObjectBytes(current, m_Tree, bigEndian ? m_Big : m_Little, bigEndian ? kSwapEndianess : 0u, 16);
            EXPECT_FALSE(outcome.outOfBounds);
            EXPECT_EQ(current.m_Count, 3.0f) << "int to float";
            EXPECT_EQ(current.m_Big, 7) << "UInt64 to int keeps the low 32 bits";
            EXPECT_TRUE(current.m_Flag) << "a non-zero integer is a true bool";
            EXPECT_EQ(current.m_Wide, 77) << "no converter from SInt64: the value is kept";
            EXPECT_EQ(current.m_NewName, 41) << "found under its old name";
            EXPECT_EQ(current.m_Added, 5.0f) << "absent from the data: the value is kept";
            EXPECT_EQ(current.m_Values, (std::vector<float>{ 1.0f, -2.0f, 3.0f }));
            EXPECT_EQ(current.m_Names, m_Stored.m_Names);
            EXPECT_EQ(current.m_Small, 0xFFFE) << "UInt16 to int zero-extends";
            // Neither the absent field nor the missing converter counts as an error worth a
            // message.
            EXPECT_TRUE(log.Messages().empty());
        }
    }

    TEST_F(ConvertingReadTest, RenameAppliesOnlyToTheClassThatRegisteredIt)
    {
        PlainSettings current;
        ConvertObjectBytes(current, m_Tree, m_Little);
        EXPECT_EQ(current.m_NewName, -1);
        // The conversion still works for this class, so the -1 above comes from the missing rename
        // and not from a failed read.
        EXPECT_EQ(current.m_Count, 3.0f);
    }

    TEST_F(ConvertingReadTest, StoredRootUnderAnotherNameIsReportedAndStillRead)
    {
        TypeTree renamedRoot = m_Tree;
        // A node holds its name as an offset, so the new text is first stored in the tree's own
        // strings. The data bytes stay as they were.
        renamedRoot.Nodes()[0].m_NameStrOffset = renamedRoot.StoreString("NotBase");
        LogCapture log;
        RenamingSettings current;
        ConvertObjectBytes(current, renamedRoot, m_Little);
        EXPECT_TRUE(log.Contains("name != m_OldBaseType.Name ()"));
        // 41 shows that the read went on past the report and that the class's renames still
        // applied.
        EXPECT_EQ(current.m_NewName, 41);
    }

    // Element k of variable-size elements is found by one skip from element k-1; an earlier element
    // after a later one is found again from element 0.
    TEST_F(ConvertingReadTest, VariableSizeElementsAreFoundInAnyOrder)
    {
        // With blocks of 8 bytes the elements cross block borders, so finding them also means
        // changing blocks.
        ByteBlocks blocks(m_Little, 8);
        ConvertingRead read;
        CachedReader& reader = read.SetupRead(m_Tree.Root(), 0, m_Little.size(), 0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, m_Little.size());
        // The calls nest as the data does: object, field, then array. Each level that was begun is
        // ended in reverse order at the bottom of the test.
        ASSERT_EQ(read.BeginTransfer("Base", "Settings", nullptr, true), ConvertingRead::kMatchesType);
        ASSERT_EQ(read.BeginTransfer("m_Names", "vector", nullptr, false), ConvertingRead::kMatchesType);
        int32_t count = 0;
        ASSERT_EQ(read.BeginArrayTransfer("Array", "Array", count), ConvertingRead::kMatchesType);
        ASSERT_EQ(count, 4);

        // No index is passed: the read itself keeps track of the active array's next element, so
        // repeated calls walk through the names. A string is in turn an array of char, so its
        // characters are fetched the same way one level down.
        auto readElement = [&read]() {
            std::string text;
            EXPECT_EQ(read.BeginTransfer("data", "string", nullptr, false), ConvertingRead::kMatchesType);
            int32_t length = 0;
            read.BeginArrayTransfer("Array", "Array", length);
            text.resize(static_cast<size_t>(length));
            // For the empty second name the length is 0 and the loop does not run, yet the array
            // and the field must still be ended.
            for (char& c : text)
            {
                EXPECT_EQ(read.BeginTransfer("data", "char", nullptr, false), ConvertingRead::kFastPathMatchesType);
                read.ReadActiveValue(c);
                read.EndTransfer();
            }
            read.EndArrayTransfer();
            read.EndTransfer();
            return text;
        };
        EXPECT_EQ(readElement(), "first");
        EXPECT_EQ(readElement(), "");
        EXPECT_EQ(readElement(), "third");
        // Makes element 0 the next one again. Without it the next call would return "fourth".
        read.RewindActiveArray();
        EXPECT_EQ(readElement(), "first");
        EXPECT_EQ(readElement(), "");
        EXPECT_EQ(readElement(), "third");
        // Reached after the rewind by passing elements 0 to 2 a second time.
        EXPECT_EQ(readElement(), "fourth");
        // Closes the array, then m_Names, then the object.
        read.EndArrayTransfer();
        read.EndTransfer();
        read.EndTransfer();
        EXPECT_FALSE(reader.IsOutOfBounds());
    }

    // What a script component's read does: version checks on its own data, then its class name as
    // the active type name, so renames registered under the script class apply to the fields after.
    struct VersionedStore
    {
        int32_t m_Native = 11;
        float m_Speed = 2.5f;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The stored data carries version 2, while the class that reads it declares 3.
            transfer.SetVersion(2);
            transfer.Transfer(m_Native, "m_Native");
            transfer.Transfer(m_Speed, "m_Speed");
        }
        static const char* GetTypeString() { return "Component"; }
    };

    struct VersionedRead
    {
        int32_t m_Native = 0;
        float m_Velocity = 0.0f;
        // Each flag starts as the opposite of what the test expects, so the test fails if the
        // version checks did not run.
        bool current = true;
        bool storedTwo = false;
        bool atMostTwo = false;
        bool atMostOne = true;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(3);
            // The version queries are compiled for the converting read alone; in other
            // instantiations this branch is discarded, so their transfer types need not offer
            // these methods.
            if constexpr (TransferFunction::IsConvertingRead())
            {
                current = transfer.IsCurrentVersion();
                storedTwo = transfer.IsStoredVersion(2);
                atMostTwo = transfer.IsStoredVersionAtMost(2);
                atMostOne = transfer.IsStoredVersionAtMost(1);
            }
            transfer.Transfer(m_Native, "m_Native");
            // Changes the name under which renames are looked up from here on. m_Native above is
            // still read as part of "Component", while m_Velocity below is looked up under
            // "PlayerMotor".
            if constexpr (TransferFunction::IsConvertingRead())
                transfer.SetActiveTypeName("PlayerMotor");
            transfer.Transfer(m_Velocity, "m_Velocity");
        }
        static const char* GetTypeString() { return "Component"; }
    };

    TEST(ConvertingRead, ClassCodeSeesTheStoredVersionAndItsActiveTypeName)
    {
        // Registered under the name set halfway through the read, not under the class's type
        // string. If that name were not set, m_Velocity would not be found and would keep its 0.
        RegisterFieldRename("PlayerMotor", "m_Speed", "m_Velocity");
        VersionedStore stored;
        const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
        TypeTree tree;
        DescribeObject(stored, tree);
        VersionedRead read;
        ConvertObjectBytes(read, tree, bytes);
        EXPECT_FALSE(read.current);
        EXPECT_TRUE(read.storedTwo);
        EXPECT_TRUE(read.atMostTwo);
        EXPECT_FALSE(read.atMostOne);
        EXPECT_EQ(read.m_Native, 11);
        EXPECT_EQ(read.m_Velocity, 2.5f);
    }

    TEST(ConvertingRead, SkipFieldAddsFixedSizesAndWalksTheRest)
    {
        TypeTree tree;
        TypeTreeNode node = tree.Nodes()[0];
        node.m_ByteSize = 12;
        tree.Nodes()[0] = node;
        ConvertingRead read;
        uint64_t position = 5;
        read.SkipField(tree.Root(), position, false);
        // The position is passed in and moved on by the field's size: 5 + 12.
        EXPECT_EQ(position, 17u);
        tree.Nodes()[0].m_MetaFlag = kAlignBytesFlag;
        position = 5;
        read.SkipField(tree.Root(), position, false);
        // With the align flag, the end at 17 is rounded up to 20. As in the reader, the rounding
        // applies to the position and not to the field's size.
        EXPECT_EQ(position, 20u);
    }

    // A plain function pointer is enough, because the lambdas in the table capture nothing and
    // convert to it.
    struct ConversionCase
    {
        const char* description;
        bool (*run)(bool bigEndian);
    };

    // The stored and the wanted side share the field name and the type string, so the lookup
    // succeeds and the type of m_Value is all that differs.
    template<class T>
    struct Holder
    {
        T m_Value{};
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(m_Value, "m_Value"); }
        static const char* GetTypeString() { return "Holder"; }
    };

    // Stores `stored` as its own type and reads it back as Wanted, starting from `initial`.
    template<class Stored, class Wanted>
    Wanted ReadAs(Stored stored, Wanted initial, bool bigEndian)
    {
        Holder<Stored> source;
        source.m_Value = stored;
        std::vector<uint8_t> bytes = WriteObjectBytes(source);
        TypeTree tree;
        DescribeObject(source, tree);
        // The swap uses the stored type's tree, because the bytes are still in that layout.
        if (bigEndian)
            bytes = SwapStreamByTypeTree(tree, bytes);
        Holder<Wanted> target;
        // This is what comes back if no converter exists, so a case can tell a kept value from a
        // converted one.
        target.m_Value = initial;
        ConvertObjectBytes(target, tree, bytes, bigEndian ? kSwapEndianess : 0u);
        return target.m_Value;
    }

    TEST(ConvertingRead, ConvertersFollowTheIntegerRules)
    {
        RegisterAllConverters();
        // The values are picked so that a near miss shows. 0x1234567880000001 keeps its low 32
        // bits, which are negative as an int. 0x100000000 has a zero low half but is still a true
        // bool. -1 as SInt16 narrows to 0xFFFF, and 0x1FF narrows to 0xFF. The last two cases have
        // no converter and expect their starting value of 9.
        const ConversionCase cases[] = {
            { "int to float", [](bool b) { return ReadAs<int32_t, float>(-3, 0.0f, b) == -3.0f; } },
            { "UInt64 to int", [](bool b) { return ReadAs<uint64_t, int32_t>(0x1234567880000001ULL, 0, b) == int32_t(0x80000001u); } },
            { "UInt64 to bool", [](bool b) { return ReadAs<uint64_t, bool>(0x100000000ULL, false, b); } },
            { "SInt8 sign-extends", [](bool b) { return ReadAs<int8_t, int64_t>(-2, 0, b) == -2; } },
            { "SInt16 sign-extends then narrows", [](bool b) { return ReadAs<int16_t, uint16_t>(-1, 0, b) == 0xFFFF; } },
            { "UInt8 zero-extends", [](bool b) { return ReadAs<uint8_t, int32_t>(200, 0, b) == 200; } },
            { "unsigned int narrows to UInt8", [](bool b) { return ReadAs<uint32_t, uint8_t>(0x1FF, 0, b) == 0xFF; } },
            { "zero is a false bool", [](bool b) { return !ReadAs<uint16_t, bool>(0, true, b); } },
            { "bool to int", [](bool b) { return ReadAs<bool, int32_t>(true, 5, b) == 1; } },
            { "float to double", [](bool b) { return ReadAs<float, double>(0.5f, 0.0, b) == 0.5; } },
            { "double to float", [](bool b) { return ReadAs<double, float>(-0.25, 0.0f, b) == -0.25f; } },
            { "no float to int: kept", [](bool b) { return ReadAs<float, int32_t>(2.0f, 9, b) == 9; } },
            { "no SInt64 to int: kept", [](bool b) { return ReadAs<int64_t, int32_t>(4, 9, b) == 9; } },
        };
        for (const ConversionCase& c : cases)
        {
            EXPECT_TRUE(c.run(false)) << c.description << " (little-endian)";
            EXPECT_TRUE(c.run(true)) << c.description << " (big-endian)";
        }
        // A pair without a converter is found as null, which is why the SInt64 case above keeps
        // its value.
        EXPECT_EQ(FindConverter("SInt64", "int"), nullptr);
        EXPECT_NE(FindConverter("int", "float"), nullptr);
    }

    // Serves as a recognisable address in the registry; the test compares it and does not run a
    // read while it is registered.
    bool NeverConverts(void*, ConvertingRead&) { return false; }

    // Registering the defaults again restores any default that was replaced or cleared since, and
    // leaves a pair of another's in place, however often it runs.
    TEST(ConvertingRead, RegisteringTheDefaultsAgainRestoresThem)
    {
        RegisterAllConverters();
        // Remembered to compare addresses later. The assertions that follow make sure they are not
        // null, since comparing null with null would prove nothing.
        const ConversionFunction intToFloat = FindConverter("int", "float");
        const ConversionFunction boolToInt = FindConverter("bool", "int");
        ASSERT_NE(intToFloat, nullptr);
        ASSERT_NE(boolToInt, nullptr);
        RegisterAllConverters();
        EXPECT_EQ(FindConverter("int", "float"), intToFloat);

        RegisterConverter("int", "float", &NeverConverts);
        // A pair the defaults do not include, unlike the one replaced above.
        RegisterConverter("SInt64", "int", &NeverConverts);
        EXPECT_EQ(FindConverter("int", "float"), &NeverConverts);
        RegisterAllConverters();
        EXPECT_EQ(FindConverter("int", "float"), intToFloat) << "a replaced default comes back";
        EXPECT_EQ(FindConverter("SInt64", "int"), &NeverConverts) << "another pair stays";

        // Also removes the SInt64 to int pair added above. The registry is shared, and another
        // test here expects that pair to have no converter.
        ClearConverters();
        EXPECT_EQ(FindConverter("bool", "int"), nullptr);
        // Leaves the shared registry with its defaults for whatever test runs next.
        RegisterAllConverters();
        EXPECT_EQ(FindConverter("bool", "int"), boolToInt) << "cleared defaults come back";
        EXPECT_EQ(FindConverter("SInt64", "int"), nullptr);
        EXPECT_EQ((ReadAs<int32_t, float>(-3, 0.0f, false)), -3.0f);
    }

    // Every prefix of valid data read by name: each read reports once and fields past the cut are
    // zero; positions taken from the stored tree never lead outside the bytes.
    TEST(ConvertingRead, TruncatedDataGivesOneErrorAndZeros)
    {
        RegisterAllConverters();
        TransferFixture original(kMemBaseObject);
        original.FillWithSampleValues();
        const std::vector<uint8_t> bytes = WriteObjectBytes(original);
        TypeTree tree;
        DescribeObject(original, tree);
        // Starts with no data at all and stops one byte short of the full length, which would be
        // valid.
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            LogCapture log;
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
            // A new target for each length, so no value from a longer or shorter read remains in
            // it.
            TransferFixture copy(kMemBaseObject);
            EXPECT_TRUE(ConvertObjectBytes(copy, tree, cut, 0, 16).outOfBounds) << length;
            // Even with just the last byte cut off, the value must be zero and not made of the
            // bytes that are left.
            EXPECT_EQ(copy.m_Last, 0) << length;
            size_t errors = 0;
            for (const std::string& message : log.Messages())
                errors += message.find("is corrupted!") != std::string::npos ? 1 : 0;
            EXPECT_EQ(errors, 1u) << length;
        }
    }

    // Counts in the data that promise more elements than the data holds are refused before the
    // vector is sized.
    TEST_F(ConvertingReadTest, DamagedCountIsRefusedBeforeAllocating)
    {
        // m_Values' count sits right after the fields before it; find it by its known value.
        std::vector<uint8_t> bytes = m_Little;
        // The stored vector is { 1, -2, 3 }, so in little-endian bytes its count of 3 is followed
        // directly by its first element, 1. Eight matching bytes mark the place.
        const uint8_t three[4] = { 3, 0, 0, 0 };
        const uint8_t one[4] = { 1, 0, 0, 0 };
        size_t at = 0;
        // Steps by single bytes and stops where eight no longer fit. Matches near the start, where
        // m_Count is also 3, are passed over, and the last match is the one used.
        for (size_t i = 0; i + 8 <= bytes.size(); ++i)
            if (std::memcmp(&bytes[i], three, 4) == 0 && std::memcmp(&bytes[i + 4], one, 4) == 0 && i > 8)
                at = i;
        // 0 means not found, which is unambiguous because the search does not accept such low
        // offsets.
        ASSERT_NE(at, 0u);
        // Positive as an int32_t, so it passes for a real count: 1073741823 elements of four bytes
        // would need almost 4 GiB.
        const uint32_t huge = 0x3FFFFFFF;
        std::memcpy(&bytes[at], &huge, 4);
        LogCapture log;
        RenamingSettings current;
        EXPECT_TRUE(ConvertObjectBytes(current, m_Tree, bytes).outOfBounds);
        // The vector was not resized to the claimed count before the refusal.
        EXPECT_TRUE(current.m_Values.empty());
        EXPECT_TRUE(log.Contains("is corrupted!"));
    }
}
