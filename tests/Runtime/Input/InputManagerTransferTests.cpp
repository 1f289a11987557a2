// Tests of the input manager's transfers: the type tree, the exact stream, round trips in every
// kind, keys stored as names, older versions gaining the Submit and Cancel axes, absent fields
// taking fresh defaults, and damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Input/InputManagerTransfer.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // An unknown name converts to 0, which also means "no key", so a misspelt name in a test sets
    // no key instead of stopping the test.
    int32_t ButtonCode(const char* name)
    {
        return InputManager::KeyNameToCode(name);
    }

    // An axis as a file stores it, written independently of the manager's own field walk: keys
    // are plain strings. kWithDeadAndInvert false gives an older, smaller layout.
    template<bool kWithDeadAndInvert>
    struct StoredAxis
    {
        std::string m_Name;
        std::string descriptiveName;
        std::string descriptiveNegativeName;
        std::string negativeButton;
        std::string positiveButton;
        std::string altNegativeButton;
        std::string altPositiveButton;
        float gravity = 0.0f;
        float dead = 0.0f;
        float sensitivity = 0.0f;
        bool snap = false;
        bool invert = false;
        int32_t type = 0;
        int32_t axis = 0;
        int32_t joyNum = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The number goes with the layout: 3 is the version the manager's own type tree gives
            // its elements, and 2 marks the smaller layout without dead and invert.
            transfer.SetVersion(kWithDeadAndInvert ? 3 : 2);
            transfer.Transfer(m_Name, "m_Name");
            transfer.Transfer(descriptiveName, "descriptiveName");
            transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
            transfer.Transfer(negativeButton, "negativeButton", 2048);
            transfer.Transfer(positiveButton, "positiveButton", 2048);
            transfer.Transfer(altNegativeButton, "altNegativeButton", 2048);
            transfer.Transfer(altPositiveButton, "altPositiveButton", 2048);
            transfer.Transfer(gravity, "gravity");
            // With the parameter false, the field is missing from both the stream and the type
            // tree. It is not stored as zero, so a converting read finds nothing to load for it.
            if (kWithDeadAndInvert)
                transfer.Transfer(dead, "dead");
            transfer.Transfer(sensitivity, "sensitivity", 2048);
            transfer.Transfer(snap, "snap");
            if (kWithDeadAndInvert)
                transfer.Transfer(invert, "invert");
            // The padded texts and the floats leave the stream at a multiple of 4. Two bools then
            // need 2 bytes of padding, while the older layout's single bool needs 3. In both
            // layouts the ints that follow start on a 4-byte boundary.
            transfer.Align();
            transfer.Transfer(type, "type");
            transfer.Transfer(axis, "axis");
            transfer.Transfer(joyNum, "joyNum");
        }
        // Must be the type name the manager's own tree gives its elements, because this struct
        // stands for the same stored type.
        static const char* GetTypeString() { return "InputAxis"; }
    };

    template<class Axis>
    struct StoredManager
    {
        // Decides what a read does after loading: data of version 1 gains the Submit and Cancel
        // axes, data of version 2 stays as stored. A test that wants version 1 sets this before
        // both writing and describing.
        int16_t version = 2;
        std::vector<Axis> m_Axes;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(m_Axes, "m_Axes", 2048);
        }
        static const char* GetTypeString() { return "InputManager"; }
    };

    // A manager with no axes at all, as a version 1 file that predates the array might hold.
    struct StoredManagerWithoutAxes
    {
        // The manager has no field of this name, so a converting read has data and a tree to walk
        // but nothing to load into the axes.
        int32_t m_Other = 7;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(m_Other, "m_Other");
        }
        static const char* GetTypeString() { return "InputManager"; }
    };

    typedef StoredAxis<true> CurrentStoredAxis;
    typedef StoredAxis<false> OldStoredAxis;

    template<class Axis>
    Axis MakeStoredAxis(const char* name, const char* positive, const char* negative)
    {
        // The texts not set below stay empty, and an empty key name reads back as code 0. For
        // OldStoredAxis the dead value set here never reaches the stream, so a test can tell a
        // default dead zone from this 0.25.
        Axis axis;
        axis.m_Name = name;
        axis.positiveButton = positive;
        axis.negativeButton = negative;
        axis.gravity = 2.0f;
        axis.dead = 0.25f;
        axis.sensitivity = 4.0f;
        axis.snap = true;
        axis.type = 0;
        return axis;
    }

    // Distinct values in every field; every key has a name so the axes survive a round trip.
    void FillCustomAxes(InputManager& manager)
    {
        InputManager::AxisArray& axes = manager.GetAxes();
        axes.clear();
        // "Throttle" is there twice, at 0 and 2. The read test sets a value on index 2 and asks by
        // name, so a lookup that stopped at index 0 would be noticed.
        const char* const names[] = { "Throttle", "Steer", "Throttle", "Look" };
        for (int i = 0; i < 4; ++i)
        {
            InputAxis axis;
            axis.SetName(names[i]);
            axis.m_DescriptiveName = "Forward " + std::to_string(i);
            axis.m_DescriptiveNegativeName = i == 1 ? "" : "Back";
            // The four keys of an axis come from separate code ranges, so two swapped key fields
            // would show up. The ranges avoid the unnamed codes: 97 to 100 are "a" to "d", and 300
            // upwards starts at "numlock".
            axis.m_PositiveButton = 97 + i;
            axis.m_NegativeButton = 300 + i;
            // Index 2 covers an axis without this key: code 0 is written as an empty name and must
            // come back as 0.
            axis.m_AltPositiveButton = i == 2 ? 0 : 350 + i;
            axis.m_AltNegativeButton = 256 + i;
            axis.m_JoyNum = i;
            axis.m_Type = i % 3;
            axis.m_Axis = 10 + i;
            axis.m_Gravity = 1.5f + float(i);
            axis.m_Dead = 0.125f * float(i + 1);
            axis.m_Sensitivity = 2.0f + float(i);
            // Snap and invert are opposite on each axis, so exchanging these two neighbouring
            // one-byte fields cannot go unnoticed.
            axis.m_Snap = (i % 2) == 0;
            axis.m_Invert = (i % 2) == 1;
            axes.push_back(axis);
        }
    }

    void ExpectSameAxes(const InputManager::AxisArray& expected, const InputManager::AxisArray& actual)
    {
        // The size must match before the loop indexes actual. A failed ASSERT leaves this helper
        // but not the test that called it, so the caller's later checks still run.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            const InputAxis& e = expected[i];
            const InputAxis& a = actual[i];
            EXPECT_EQ(a.GetName(), e.GetName());
            // The hash has no place in the stream, so on an axis that was read it must have been
            // worked out again from the name.
            EXPECT_EQ(a.GetNameHash(), e.GetNameHash());
            EXPECT_EQ(a.m_DescriptiveName, e.m_DescriptiveName);
            EXPECT_EQ(a.m_DescriptiveNegativeName, e.m_DescriptiveNegativeName);
            EXPECT_EQ(a.m_PositiveButton, e.m_PositiveButton);
            EXPECT_EQ(a.m_NegativeButton, e.m_NegativeButton);
            EXPECT_EQ(a.m_AltPositiveButton, e.m_AltPositiveButton);
            EXPECT_EQ(a.m_AltNegativeButton, e.m_AltNegativeButton);
            EXPECT_EQ(a.m_JoyNum, e.m_JoyNum);
            EXPECT_EQ(a.m_Type, e.m_Type);
            EXPECT_EQ(a.m_Axis, e.m_Axis);
            // Exact comparison is right for the floats, since the transfers move their bits and do
            // no arithmetic on them.
            EXPECT_EQ(a.m_Gravity, e.m_Gravity);
            EXPECT_EQ(a.m_Dead, e.m_Dead);
            EXPECT_EQ(a.m_Sensitivity, e.m_Sensitivity);
            EXPECT_EQ(a.m_Snap, e.m_Snap);
            EXPECT_EQ(a.m_Invert, e.m_Invert);
        }
    }

    struct ExpectedField
    {
        const char* name;
        const char* type;
        uint32_t metaFlags;
    };

    // The meta bits the layout fixes; the generator adds the "some child aligns" marker by itself.
    const uint32_t kCheckedMetaBits = 2048u | kAlignBytesFlag;

    // A string is a node with one child, the Array, which holds an int size followed by the char
    // data. The null checks come before each step down, because the next line reads from the node.
    void ExpectStringSubtree(const TypeTreeIterator& field)
    {
        const TypeTreeIterator array = field.FirstChild();
        ASSERT_FALSE(array.IsNull());
        EXPECT_STREQ(array.Name(), "Array");
        EXPECT_STREQ(array.Type(), "Array");
        EXPECT_NE(array.GetNode().m_IsArray, 0);
        // The characters are padded to 4 bytes after the text.
        EXPECT_NE(array.GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
        const TypeTreeIterator size = array.FirstChild();
        ASSERT_FALSE(size.IsNull());
        EXPECT_STREQ(size.Name(), "size");
        EXPECT_STREQ(size.Type(), "int");
        const TypeTreeIterator data = size.NextSibling();
        ASSERT_FALSE(data.IsNull());
        EXPECT_STREQ(data.Name(), "data");
        EXPECT_STREQ(data.Type(), "char");
        EXPECT_TRUE(array.NextSibling().IsNull());
    }

    // Byte-level builder of the little-endian stream a file holds.
    struct StreamBuilder
    {
        std::vector<uint8_t> bytes;

        template<class T>
        void Value(T value)
        {
            // The offset is taken before the resize and the pointer after it, since growing the
            // vector may move its storage.
            const size_t at = bytes.size();
            bytes.resize(at + sizeof(T));
            std::memcpy(bytes.data() + at, &value, sizeof(T));
        }
        void Align()
        {
            // Padding is counted from the start of the builder's bytes, so a stream has to be
            // built whole in one builder for the alignment to be right.
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
        }
        void String(const std::string& text)
        {
            // The stored length leaves out the padding. "Gas" becomes a length of 3, three
            // characters and one zero, 8 bytes together; an empty text is just the 4 bytes of its
            // length.
            Value(int32_t(text.size()));
            bytes.insert(bytes.end(), text.begin(), text.end());
            Align();
        }
    };

    class InputTransferTest : public testing::Test
    {
    protected:
        // The test framework builds a new fixture for each test, so the converters are registered
        // again each time, before a converting read can need them.
        InputTransferTest() : source(kMemInput), target(kMemInput) { RegisterAllConverters(); }

        // Both managers are new in each test and nobody has asked for their axes yet. The
        // default-axes test relies on this, so the fixture must not touch them.
        InputManager source;
        InputManager target;
    };
}

TEST_F(InputTransferTest, TypeTreeHasTheStoredLayout)
{
    TypeTree tree;
    DescribeObject(source, tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type(), "InputManager");
    EXPECT_EQ(root.GetNode().m_Version, 2);

    const TypeTreeIterator axes = root.FirstChild();
    ASSERT_FALSE(axes.IsNull());
    EXPECT_TRUE(axes.NextSibling().IsNull()) << "m_Axes is the only field";
    EXPECT_STREQ(axes.Name(), "m_Axes");
    EXPECT_STREQ(axes.Type(), "vector");
    // The mask limits the comparison to the two checked bits: 2048 must be set here and the align
    // bit must not, whatever other bits the node carries.
    EXPECT_EQ(axes.GetNode().m_MetaFlag & kCheckedMetaBits, 2048u);
    const TypeTreeIterator array = axes.FirstChild();
    ASSERT_FALSE(array.IsNull());
    EXPECT_STREQ(array.Name(), "Array");
    EXPECT_NE(array.GetNode().m_IsArray, 0);
    const TypeTreeIterator size = array.FirstChild();
    ASSERT_FALSE(size.IsNull());
    EXPECT_STREQ(size.Name(), "size");
    EXPECT_STREQ(size.Type(), "int");
    const TypeTreeIterator element = size.NextSibling();
    ASSERT_FALSE(element.IsNull());
    EXPECT_STREQ(element.Name(), "data");
    EXPECT_STREQ(element.Type(), "InputAxis");
    EXPECT_EQ(element.GetNode().m_Version, 3);

    // The order is part of the stored format: negative keys come before positive ones, and dead
    // sits between gravity and sensitivity. The align flag is on invert, the last field before the
    // padding, and not on the int after it.
    const ExpectedField expected[] = {
        { "m_Name", "string", 0 },
        { "descriptiveName", "string", 0 },
        { "descriptiveNegativeName", "string", 0 },
        { "negativeButton", "string", 2048u },
        { "positiveButton", "string", 2048u },
        { "altNegativeButton", "string", 2048u },
        { "altPositiveButton", "string", 2048u },
        { "gravity", "float", 0 },
        { "dead", "float", 0 },
        { "sensitivity", "float", 2048u },
        { "snap", "bool", 0 },
        { "invert", "bool", kAlignBytesFlag },
        { "type", "int", 0 },
        { "axis", "int", 0 },
        { "joyNum", "int", 0 },
    };
    TypeTreeIterator field = element.FirstChild();
    for (const ExpectedField& e : expected)
    {
        SCOPED_TRACE(e.name);
        // Stops at the first missing field, as the lines below would otherwise read through a null
        // iterator. The trace names the field that was expected.
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(field.Name(), e.name);
        EXPECT_STREQ(field.Type(), e.type);
        // Nodes inherit the flags of the nodes above them, so 2048 from m_Axes shows everywhere.
        EXPECT_EQ(field.GetNode().m_MetaFlag & kCheckedMetaBits, e.metaFlags | 2048u);
        // A string has no fixed size, so its children are checked instead. The other fields have
        // one: 1 byte for a bool, 4 for a float or an int.
        if (std::strcmp(e.type, "string") == 0)
            ExpectStringSubtree(field);
        else
            EXPECT_EQ(field.GetNode().m_ByteSize, std::strcmp(e.type, "bool") == 0 ? 1 : 4);
        field = field.NextSibling();
    }
    EXPECT_TRUE(field.IsNull()) << "no field after joyNum";

    // An independent description of the same layout agrees node for node.
    StoredManager<CurrentStoredAxis> stored;
    TypeTree storedTree;
    DescribeObject(stored, storedTree);
    EXPECT_TRUE(AreTypeTreesEqual(tree.Root(), storedTree.Root()));
}

TEST_F(InputTransferTest, StreamHoldsKeysAsNames)
{
    InputManager::AxisArray& axes = source.GetAxes();
    // A new manager answers with its 18 default axes. Without the clear, the stream would start
    // with a count of 19 instead of 1.
    axes.clear();
    InputAxis axis;
    axis.SetName("Throttle");
    axis.m_DescriptiveName = "Gas";
    axis.m_DescriptiveNegativeName = "Brake";
    axis.m_NegativeButton = ButtonCode("s");
    // The code is 330 + 20 * 2 + 7 = 377, the number the read at the end of this test must give
    // back.
    axis.m_PositiveButton = ButtonCode("joystick 2 button 7");
    axis.m_AltNegativeButton = 37; // a code without a name
    axis.m_AltPositiveButton = 1000; // outside the table
    axis.m_Gravity = 2.5f;
    axis.m_Dead = 0.25f;
    axis.m_Sensitivity = 4.0f;
    axis.m_Snap = true;
    axis.m_Invert = false;
    axis.m_Type = 2;
    axis.m_Axis = 3;
    axis.m_JoyNum = 5;
    axes.push_back(axis);

    StreamBuilder expected;
    // The count of axes comes first. With the texts padded, the whole stream is 104 bytes: 4 for
    // the count, 68 for the seven texts and 32 for the numbers and flags... counted as 12 for the
    // floats, 4 for the padded flags and 12 for the ints, plus 4 for each of the two empty key
    // names.
    expected.Value(int32_t(1));
    expected.String("Throttle");
    expected.String("Gas");
    expected.String("Brake");
    expected.String("s");
    expected.String("joystick 2 button 7");
    expected.String("");
    expected.String("");
    expected.Value(2.5f);
    expected.Value(0.25f);
    expected.Value(4.0f);
    expected.Value(uint8_t(1));
    expected.Value(uint8_t(0));
    // The two flags take 2 bytes, so 2 zero bytes follow before the type.
    expected.Align();
    expected.Value(int32_t(2));
    expected.Value(int32_t(3));
    expected.Value(int32_t(5));
    EXPECT_EQ(WriteObjectBytes(source), expected.bytes);

    ReadObjectBytes<BinaryReadTransfer>(target, expected.bytes);
    ASSERT_EQ(target.GetAxes().size(), 1u);
    const InputAxis& read = target.GetAxes()[0];
    EXPECT_EQ(read.m_PositiveButton, 377);
    EXPECT_EQ(read.m_NegativeButton, 115);
    // Codes 37 and 1000 were both written as empty names, so the original numbers are lost and
    // both read back as no key.
    EXPECT_EQ(read.m_AltNegativeButton, 0);
    EXPECT_EQ(read.m_AltPositiveButton, 0);
    EXPECT_EQ(read.m_JoyNum, 5);
}

TEST_F(InputTransferTest, EveryReadKindRestoresTheAxes)
{
    FillCustomAxes(source);
    const std::vector<uint8_t> little = WriteObjectBytes(source);
    TypeTree tree;
    DescribeObject(source, tree);
    // The tree tells the swap where each number starts and how wide it is; text bytes have to stay
    // in order, so the stream cannot be reversed blindly in groups of four.
    const std::vector<uint8_t> big = SwapStreamByTypeTree(tree, little);

    enum ReadKind { kStreamed, kSwapped, kConverting, kConvertingSwapped };
    for (ReadKind kind : { kStreamed, kSwapped, kConverting, kConvertingSwapped })
    {
        SCOPED_TRACE(int(kind));
        LogCapture log;
        // A new manager for each kind, so axes left by an earlier read cannot make a failing one
        // look right.
        InputManager copy(kMemInput);
        ReadOutcome outcome;
        switch (kind)
        {
            case kStreamed: outcome = ReadObjectBytes<BinaryReadTransfer>(copy, little, 16); break;
            case kSwapped: outcome = ReadObjectBytes<SwappedBinaryReadTransfer>(copy, big, 16); break;
            case kConverting: outcome = ConvertObjectBytes(copy, tree, little, 0, 16); break;
            case kConvertingSwapped: outcome = ConvertObjectBytes(copy, tree, big, kSwapEndianess, 16); break;
        }
        EXPECT_FALSE(outcome.outOfBounds);
        EXPECT_TRUE(log.Messages().empty());
        ExpectSameAxes(source.GetAxes(), copy.GetAxes());
        // The name hashes were recomputed: queries by name find the read axes.
        copy.GetAxes()[2].SetValue(-0.75f);
        EXPECT_EQ(copy.GetAxis("Throttle"), -0.75f);
        // Stored-only texts survive a read and a write unchanged.
        EXPECT_EQ(WriteObjectBytes(copy), little);
    }
}

TEST_F(InputTransferTest, RemapPassChangesNothing)
{
    FillCustomAxes(source);
    // The stored layout is text and numbers with no object references, so the pass has nothing to
    // replace. Comparing the bytes before and after would reveal a key lost or an axis added while
    // the fields were visited.
    const std::vector<uint8_t> before = WriteObjectBytes(source);
    RemapPPtrsTransfer transfer(0, true);
    source.VirtualRedirectTransfer(transfer);
    EXPECT_EQ(WriteObjectBytes(source), before);
    // The bytes do not include the name hashes, so a lookup by name checks separately that they
    // still work.
    source.GetAxes()[1].SetValue(0.5f);
    EXPECT_EQ(source.GetAxis("Steer"), 0.5f);
}

TEST_F(InputTransferTest, StoredKeyNamesOutsideTheTableBecomeNoKey)
{
    StoredManager<CurrentStoredAxis> stored;
    // The arguments are name, positive key, negative key. "space" is in the table and gives 32,
    // while "A" gives 0 because names match by exact case.
    stored.m_Axes.push_back(MakeStoredAxis<CurrentStoredAxis>("Keys", "space", "A"));
    // Well formed but out of range: the named joysticks end at 11.
    stored.m_Axes[0].altPositiveButton = "joystick 12 button 0";
    stored.m_Axes[0].altNegativeButton = "no such key";
    const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
    TypeTree tree;
    DescribeObject(stored, tree);

    // The plain and the converting read take different routes through the data, and both have to
    // turn the stored names into codes.
    for (bool converting : { false, true })
    {
        SCOPED_TRACE(converting);
        InputManager manager(kMemInput);
        if (converting)
            ConvertObjectBytes(manager, tree, bytes);
        else
            ReadObjectBytes<BinaryReadTransfer>(manager, bytes);
        ASSERT_EQ(manager.GetAxes().size(), 1u);
        const InputAxis& axis = manager.GetAxes()[0];
        EXPECT_EQ(axis.m_PositiveButton, 32);
        EXPECT_EQ(axis.m_NegativeButton, 0);
        EXPECT_EQ(axis.m_AltPositiveButton, 0);
        EXPECT_EQ(axis.m_AltNegativeButton, 0);
    }
}

TEST_F(InputTransferTest, OlderVersionGainsSubmitAndCancelAndAbsentFieldsTakeFreshDefaults)
{
    for (int16_t version : { 1, 2 })
    {
        SCOPED_TRACE(version);
        // Eleven stored axes: index 10 is where the default rows keep the inverted joystick axis
        // with a 0.19 dead zone; the stored one is a key axis of a layout without either field.
        StoredManager<OldStoredAxis> stored;
        stored.version = version;
        for (int i = 0; i < 11; ++i)
            stored.m_Axes.push_back(MakeStoredAxis<OldStoredAxis>(i == 10 ? "Boost" : "Filler", "b", ""));
        const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
        TypeTree tree;
        DescribeObject(stored, tree);

        InputManager manager(kMemInput);
        LogCapture log;
        const ReadOutcome outcome = ConvertObjectBytes(manager, tree, bytes);
        EXPECT_FALSE(outcome.outOfBounds);
        EXPECT_TRUE(log.Messages().empty());

        const InputManager::AxisArray& axes = manager.GetAxes();
        // Version 1 gains three rows, 11 + 3 = 14; version 2 keeps its 11.
        ASSERT_EQ(axes.size(), version == 1 ? 14u : 11u);
        const InputAxis& boost = axes[10];
        EXPECT_EQ(boost.GetName(), "Boost");
        EXPECT_EQ(boost.m_PositiveButton, ButtonCode("b"));
        EXPECT_EQ(boost.m_Sensitivity, 4.0f);
        EXPECT_FALSE(boost.m_Invert);
        // This is the value of a fresh axis. A 0.19 here would mean the read had reused the
        // default row at index 10, and 0.25 is what MakeStoredAxis set but the older layout did
        // not store.
        EXPECT_EQ(boost.m_Dead, 0.001f);
        if (version == 1)
        {
            const char* const added[] = { "Submit", "Submit", "Cancel" };
            const char* const keys[] = { "return", "enter", "escape" };
            for (int i = 0; i < 3; ++i)
            {
                // The added rows come after the stored ones, at 11, 12 and 13, so the stored axes
                // keep their indices.
                const InputAxis& axis = axes[size_t(11 + i)];
                EXPECT_EQ(axis.GetName(), added[i]);
                EXPECT_EQ(axis.m_PositiveButton, ButtonCode(keys[i]));
                EXPECT_EQ(axis.m_Sensitivity, 1000.0f);
            }
            // Checks that an added axis works and is not merely present: it is found by name and
            // answers to its key within the same frame.
            manager.SetKeyState(ButtonCode("escape"), true);
            EXPECT_TRUE(manager.GetButtonDown("Cancel"));
        }
    }
}

TEST_F(InputTransferTest, StoredDataWithoutAxesKeepsTheDefaultsOnce)
{
    StoredManagerWithoutAxes stored;
    const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
    TypeTree tree;
    DescribeObject(stored, tree);
    // If the upgrade ran here as well, the manager would end up with 18 + 3 = 21 axes.
    ConvertObjectBytes(target, tree, bytes);
    // Version 1, but with nothing read there is nothing to upgrade: no second Submit and Cancel.
    EXPECT_EQ(target.GetAxes().size(), 18u);
}

TEST_F(InputTransferTest, DamagedCountsAreRefusedWithALoggedError)
{
    struct Case
    {
        const char* what;
        int32_t axisCount;
        int32_t nameLength;
        // 0 where the count itself is refused. It is 1 where the count is good and just the name
        // is refused, since the axis has been made by then.
        size_t axesAfter;
    };
    // A count the stream cannot hold at the fewest bytes per axis, a negative count, and a name
    // longer than the stream.
    const Case cases[] = {
        { "axis count", 3, 4, 0 },
        { "negative axis count", -1, 4, 0 },
        { "huge axis count", 0x7FFFFFFF, 4, 0 },
        { "name length", 1, 0x7FFFFFF0, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StreamBuilder bytes;
        // The stream is 4 + 4 + 13 * 4 = 60 bytes, which leaves 56 after the count. An axis with
        // empty texts takes 56: 28 for seven lengths, 12 for floats, 4 for the padded flags and 12
        // for ints. Three of them would need 168.
        bytes.Value(c.axisCount);
        bytes.Value(c.nameLength);
        // One short axis worth of bytes: enough for a 4-byte name, not for three axes.
        for (int i = 0; i < 13; ++i)
            bytes.Value(int32_t(0));
        // A capture per case, so that an error logged by an earlier case cannot count for this
        // one.
        LogCapture log;
        InputManager manager(kMemInput);
        ReadObjectBytes<BinaryReadTransfer>(manager, bytes.bytes);
        ASSERT_FALSE(log.Types().empty());
        EXPECT_EQ(log.Types()[0], kLogTypeError);
        // A refused count leaves no axes; nothing past the stream is ever sized.
        EXPECT_EQ(manager.GetAxes().size(), c.axesAfter);
        if (c.axesAfter == 1)
        {
            EXPECT_TRUE(manager.GetAxes()[0].GetName().empty());
        }
    }

    // The converting read checks the stored count too.
    StoredManager<CurrentStoredAxis> stored;
    stored.m_Axes.push_back(MakeStoredAxis<CurrentStoredAxis>("Keys", "space", ""));
    std::vector<uint8_t> bytes = WriteObjectBytes(stored);
    TypeTree tree;
    DescribeObject(stored, tree);
    const int32_t hugeCount = 0x7FFFFFFF;
    // The axis array is the manager's sole field, so its count is the first 4 bytes of the stream.
    // The tree and the one real axis behind the count stay as they were.
    std::memcpy(bytes.data(), &hugeCount, sizeof(hugeCount));
    LogCapture log;
    ConvertObjectBytes(target, tree, bytes);
    EXPECT_FALSE(log.Types().empty());
    // A refused count leaves the manager empty, unlike data without the array, which leaves the 18
    // defaults in place.
    EXPECT_TRUE(target.GetAxes().empty());
}

TEST_F(InputTransferTest, AManagerNobodyLookedAtWritesItsDefaultAxes)
{
    // The same manager as source, looked at before anything else is done with it.
    InputManager inspected(kMemInput);
    // Asking for the axes is what makes this manager differ from source, which must stay untouched
    // until it is written below.
    ASSERT_EQ(inspected.GetAxes().size(), 18u);
    const std::vector<uint8_t> defaults = WriteObjectBytes(inspected);

    // Written first thing, a new manager stores its default axes, and a read gives them back.
    EXPECT_EQ(WriteObjectBytes(source), defaults);
    // The target starts with four other axes, so the read has to replace them and not add to them.
    FillCustomAxes(target);
    ReadObjectBytes<BinaryReadTransfer>(target, defaults);
    ExpectSameAxes(inspected.GetAxes(), target.GetAxes());

    // A reset manager owes the defaults again, whatever it held, also when it is written first.
    FillCustomAxes(target);
    target.Reset();
    EXPECT_EQ(WriteObjectBytes(target), defaults);
    // The write above has already produced the defaults, so a second reset is needed to check the
    // other way in, where the axes are asked for first.
    target.Reset();
    ExpectSameAxes(inspected.GetAxes(), target.GetAxes());

    // Adding defaults to a manager that still owes them adds to the defaults it has.
    InputManager doubled(kMemInput);
    doubled.MakeDefaultAxes();
    // 18 defaults the manager still owed plus the 18 added by the call. A count of 18 would mean
    // one of the two sets was dropped.
    EXPECT_EQ(doubled.GetAxes().size(), 36u);
}
