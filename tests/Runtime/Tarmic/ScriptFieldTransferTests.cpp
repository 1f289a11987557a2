// The bytes, type trees and reads of script fields: the streamed write and read in both byte
// orders, the converting read and the reference remap.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Color/Gradient.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/GenerateIDFunctor.h"
#include "Runtime/Core/Transfer/IDCollectorFunctor.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Tarmic/ScriptFieldCommands.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "tests/Runtime/Tarmic/ScriptFieldTestClasses.h"
#include "tests/Runtime/Tarmic/ScriptFieldTestSupport.h"
#include "tests/Runtime/Tarmic/TypeTreeLines.h"
#include "tests/Support/LogCapture.h"

// This file's own namespace keeps the names it brings in below to this file where it shares a batch.
namespace FieldTransferTest
{
    using namespace FieldTest;

    // Takes no length, so the text ends at the first U+0000; a string with one inside needs
    // StringNewUTF16 and a count.
    TarmicString* Text(const char16_t* text) { return Tarmic::StringNew(text); }

    std::string Utf8(TarmicString* text)
    {
        std::string out;
        ScriptingStringToUTF8(out, ToScriptingObject(text));
        return out;
    }

    Bytes Concat(std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // Copies the value as it lies in memory, so the result is little-endian on a little-endian
    // host, which the expected streams rely on.
    template<class T>
    Bytes Le(T value)
    {
        Bytes bytes(sizeof(T));
        std::memcpy(bytes.data(), &value, sizeof(T));
        return bytes;
    }

    ::GUIStyle& NativeStyle(FieldTest::GUIStyle* style) { return *static_cast<::GUIStyle*>(style->m_Ptr); }
    ::AnimationCurve& NativeCurve(FieldTest::AnimationCurve* curve) { return *static_cast<::AnimationCurve*>(curve->m_Ptr); }

    typedef ScriptFieldTest ScriptFieldBytesTest;

    TEST_F(ScriptFieldBytesTest, WritesTheExamplesByteForByte)
    {
        BoolThenInt* boolThenInt = NewScriptObject<BoolThenInt>();
        boolThenInt->m_Flag = true;
        boolThenInt->m_Number = 0x01020304;
        OneString* abc = NewScriptObject<OneString>();
        abc->m_Text = Text(u"abc");
        OneString* empty = NewScriptObject<OneString>();
        empty->m_Text = Text(u"");
        OneString* none = NewScriptObject<OneString>();
        // Characters after U+0000 are kept: lengths count bytes, not a terminator.
        OneString* embedded = NewScriptObject<OneString>();
        // The count of 3 is passed because stopping at a terminator would cut the string down to
        // its first letter.
        embedded->m_Text = Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(u"a\0b"), 3);
        Switches* switches = NewScriptObject<Switches>();
        switches->m_Switches = BoolArray::New(3);
        (*switches->m_Switches)[0] = true;
        (*switches->m_Switches)[2] = true;
        // A list whose backing array has 8 slots and whose count is 3; a null array field.
        Scores* scores = NewScriptObject<Scores>();
        scores->m_Scores = IntList::New();
        // Makes the backing array longer than the count. A write that took the array's length
        // would store 8 elements instead of 3.
        scores->m_Scores->set_Capacity(8);
        for (int32_t value : { 5, 6, 7 })
            scores->m_Scores->Add(value);
        OneReference* nullReference = NewScriptObject<OneReference>();

        // The objects have unrelated types, hence void*. RootOf casts that back to TarmicObject,
        // so what is stored here must be a pointer to the start of a script object.
        struct Case
        {
            const char* name;
            void* object;
            uint32_t options;
            Bytes bytes;
        };
        // Streams are padded to four bytes after strings and byte-sized data. For abc that is 03
        // 00 00 00 61 62 63 00, while four-byte values such as the list's follow each other
        // directly: count 3, then 5, 6, 7, then the null array's count 0.
        const Case cases[] = {
            { "bool then int", boolThenInt, 0, { 0x01, 0, 0, 0, 0x04, 0x03, 0x02, 0x01 } },
            { "a, b, c", abc, 0, { 3, 0, 0, 0, 0x61, 0x62, 0x63, 0 } },
            { "empty string", empty, 0, { 0, 0, 0, 0 } },
            { "null string", none, 0, { 0, 0, 0, 0 } },
            { "a, U+0000, b", embedded, 0, { 3, 0, 0, 0, 0x61, 0x00, 0x62, 0 } },
            { "bools", switches, 0, { 3, 0, 0, 0, 1, 0, 1, 0 } },
            { "list count 3 of 8 slots, null array", scores, 0, Concat({ Le<int32_t>(3), Le<int32_t>(5), Le<int32_t>(6), Le<int32_t>(7), Le<int32_t>(0) }) },
            { "null references", nullReference, 0, Bytes(24, 0) },
            { "null references for a file", nullReference, kReadWriteFromSerializedFile, Bytes(24, 0) },
        };
        for (const Case& c : cases)
            EXPECT_EQ(WriteFields(c.object, c.options), c.bytes) << c.name;
        // A nested class field would have been filled by the write, so an array staying null is a
        // rule of its own.
        EXPECT_EQ(scores->m_Fixed, nullptr) << "writing leaves a null array field alone";
    }

    TEST_F(ScriptFieldBytesTest, AListCountPastItsBackingArrayWritesTheArraysLength)
    {
        // _items and _size are set by hand because Add keeps them in step. The count claims 1000
        // elements and the array has 2, so the write stores the smaller number.
        Scores* scores = NewScriptObject<Scores>();
        scores->m_Scores = IntList::New();
        scores->m_Scores->_items = IntArray::New(2);
        (*scores->m_Scores->_items)[0] = 11;
        (*scores->m_Scores->_items)[1] = 12;
        scores->m_Scores->_size = 1000;
        EXPECT_EQ(WriteFields(scores), Concat({ Le<int32_t>(2), Le<int32_t>(11), Le<int32_t>(12), Le<int32_t>(0) }));
    }

    TEST_F(ScriptFieldBytesTest, SwappedReadsTurnBigEndianValuesAround)
    {
        OneInt* number = NewScriptObject<OneInt>();
        // Big-endian 00 00 01 02 is 1 * 256 + 2 = 258; read without swapping, the same bytes would
        // give a different number.
        ReadFields<SwappedBinaryReadTransfer>(number, { 0x00, 0x00, 0x01, 0x02 });
        EXPECT_EQ(number->m_Value, 258);
        OneDouble* real = NewScriptObject<OneDouble>();
        // 3F F0 followed by six zero bytes is 1.0 as a big-endian IEEE double, so all eight bytes
        // have to be reversed as one value.
        ReadFields<SwappedBinaryReadTransfer>(real, { 0x3F, 0xF0, 0, 0, 0, 0, 0, 0 });
        EXPECT_EQ(real->m_Value, 1.0);
        OneString* text = NewScriptObject<OneString>();
        // The length is swapped and the characters are not, since they are single bytes: the swap
        // applies per value, not across the stream.
        ReadFields<SwappedBinaryReadTransfer>(text, { 0, 0, 0, 3, 0x61, 0x62, 0x63, 0 });
        EXPECT_EQ(Utf8(text->m_Text), "abc");
    }

    TEST_F(ScriptFieldBytesTest, ReadsKeepStoredBytesAndReuseArraysOfTheRightLength)
    {
        BoolThenInt* flags = NewScriptObject<BoolThenInt>();
        // The stored byte 2 has to become 1, and three padding bytes must be skipped before the
        // int 1 is reached.
        ReadFields<BinaryReadTransfer>(flags, { 0x02, 0, 0, 0, 1, 0, 0, 0 });
        uint8_t stored = 0;
        // The byte is copied out because testing the bool itself could not reliably tell 1 from
        // another nonzero byte.
        std::memcpy(&stored, &flags->m_Flag, 1);
        EXPECT_EQ(stored, 1) << "a stored bool byte other than 0 reads as true, never as another byte";
        EXPECT_EQ(flags->m_Number, 1);
        Switches* damaged = NewScriptObject<Switches>();
        // Three stored bytes, FF 00 07, come out as 01 00 01; the fourth is padding.
        ReadFields<BinaryReadTransfer>(damaged, { 3, 0, 0, 0, 0xFF, 0, 7, 0 });
        ASSERT_NE(damaged->m_Switches, nullptr);
        std::vector<uint8_t> bytes(damaged->m_Switches->m_Length);
        std::memcpy(bytes.data(), &(*damaged->m_Switches)[0], bytes.size());
        EXPECT_EQ(bytes, (std::vector<uint8_t>{ 1, 0, 1 })) << "so do the elements of a bool array";

        Scores* scores = NewScriptObject<Scores>();
        IntArray* same = IntArray::New(2);
        scores->m_Fixed = same;
        // The first count, 3, and its elements 1, 2, 3 go to m_Scores; the second, 2, with 8 and
        // 9, goes to m_Fixed, which already has length 2.
        ReadFields<BinaryReadTransfer>(scores, Concat({ Le<int32_t>(3), Le<int32_t>(1), Le<int32_t>(2), Le<int32_t>(3), Le<int32_t>(2), Le<int32_t>(8), Le<int32_t>(9) }));
        ASSERT_NE(scores->m_Scores, nullptr) << "a null list field gets a new list";
        EXPECT_EQ(scores->m_Scores->_size, 3);
        EXPECT_EQ(scores->m_Scores->_items->m_Length, 3u) << "its backing array holds exactly the count";
        EXPECT_EQ((*scores->m_Scores->_items)[2], 3);
        EXPECT_EQ(scores->m_Fixed, same) << "an array of the stored length is reused";
        EXPECT_EQ((*same)[1], 9);

        IntList* list = scores->m_Scores;
        // Both counts are now 1. A list can shrink by changing its count and so keeps its object,
        // while an array's length is fixed and m_Fixed must be replaced.
        ReadFields<BinaryReadTransfer>(scores, Concat({ Le<int32_t>(1), Le<int32_t>(4), Le<int32_t>(1), Le<int32_t>(5) }));
        EXPECT_EQ(scores->m_Scores, list);
        EXPECT_EQ(scores->m_Scores->_size, 1);
        EXPECT_NE(scores->m_Fixed, same) << "another length makes a new array";
        EXPECT_EQ(scores->m_Fixed->m_Length, 1u);
    }

    TEST_F(ScriptFieldBytesTest, CountsAndLengthsPastTheDataAreRefusedAndTheFieldKeepsItsValue)
    {
        // The same bytes serve both reads below, because the leading word is a list's count and a
        // string's length alike.
        struct Case
        {
            const char* name;
            Bytes bytes;
        };
        // 0x10000000 ints would need 1 GiB and four bytes remain after the count, so the count has
        // to be held against the data that is left. -5 covers the sign, which would turn into a
        // huge size if taken as unsigned.
        const Case cases[] = {
            { "count larger than the data", Concat({ Le<int32_t>(0x10000000), Le<int32_t>(1) }) },
            { "negative count", Concat({ Le<int32_t>(-5), Le<int32_t>(1) }) },
        };
        for (const Case& c : cases)
        {
            Scores* scores = NewScriptObject<Scores>();
            IntList* list = IntList::New();
            list->Add(42);
            scores->m_Scores = list;
            LogCapture log;
            ReadFields<BinaryReadTransfer>(scores, c.bytes);
            EXPECT_TRUE(log.Contains("the field keeps its value")) << c.name;
            // Three checks in order: the same list object, the same count, and the old element
            // still in place, so a read that cleared the list first would fail.
            EXPECT_EQ(scores->m_Scores, list) << c.name;
            EXPECT_EQ(list->_size, 1) << c.name;
            EXPECT_EQ((*list->_items)[0], 42) << c.name;

            OneString* text = NewScriptObject<OneString>();
            TarmicString* before = Text(u"kept");
            text->m_Text = before;
            ReadFields<BinaryReadTransfer>(text, c.bytes);
            EXPECT_EQ(text->m_Text, before) << c.name;
        }
    }

    TEST_F(ScriptFieldBytesTest, AReferenceToAnObjectOfAnotherClassReadsAsNull)
    {
        TarmicBehaviour* rules = Behaviour("Rules");
        TarmicBehaviour* number = Behaviour("OneInt");
        OneReference* holder = NewScriptObject<OneReference>();
        // Both references hold the same ID in a pass: first the OneInt behaviour, which suits both
        // fields, then the Rules one, which suits m_Target alone. The holder is reused, so m_Typed
        // enters the second pass non-null and the read has to clear it.
        for (bool typedMatches : { true, false })
        {
            const int32_t id = (typedMatches ? number : rules)->GetInstanceID();
            // Without the serialized-file option the instance ID itself sits in the 4-byte slot
            // and the 8-byte path ID is 0, 12 bytes per reference.
            const Bytes bytes = Concat({ Le<int32_t>(id), Le<int64_t>(0), Le<int32_t>(id), Le<int64_t>(0) });
            ReadFields<BinaryReadTransfer>(holder, bytes);
            EXPECT_EQ(holder->m_Target, static_cast<void*>((typedMatches ? number : rules)->GetInstance()));
            if (typedMatches)
                EXPECT_EQ(static_cast<void*>(holder->m_Typed), static_cast<void*>(number->GetInstance()));
            else
                EXPECT_EQ(holder->m_Typed, nullptr) << "a Rules behaviour is no OneInt";
        }
    }

    // ---- every field kind -------------------------------------------------------------------

    void Fill(Everything* e, TarmicBehaviour* partner)
    {
        // Values avoid the defaults, so a field the read skips would show. Several also lie beyond
        // the range of the signed type of the same width: 200 is past 127, 60000 past 32767 and
        // 3000000000 past 2147483647.
        e->m_Flag = true;
        e->m_Byte = 200;
        e->m_SByte = -100;
        e->m_Short = -30000;
        e->m_Letter = u'\u00E9';
        e->m_UShort = 60000;
        e->m_Int = -123456789;
        e->m_UInt = 3000000000u;
        e->m_Long = -1234567890123LL;
        e->m_ULong = 12345678901234ULL;
        e->m_Float = 1.5f;
        e->m_Double = -2.25;
        // The accented letter takes two bytes in UTF-8, so the text has 5 characters but 6 bytes,
        // and mixing up the two lengths would cut or overrun it.
        e->m_Text = Text(u"h\u00E9llo");
        e->m_V2 = { 1, 2 };
        e->m_V3 = { 3, 4, 5 };
        e->m_V4 = { 6, 7, 8, 9 };
        e->m_Rect = { 10, 11, 12, 13 };
        e->m_Rotation = { 0, 0, 0.5f, 1 };
        float* matrix = &e->m_Matrix.m00;
        for (int i = 0; i < 16; ++i)
            matrix[i] = static_cast<float>(i + 1);
        e->m_Bounds = { { 1, 2, 3 }, { 4, 5, 6 } };
        e->m_Color = { 0.25f, 0.5f, 0.75f, 1 };
        e->m_Tint = { 0x10, 0x20, 0x30, 0x40 };
        e->m_Layers.m_Mask = 0x55;
        e->m_Team = Team::Away;
        e->m_Size = Size::Large;
        e->m_Curve = NewScriptObject<FieldTest::AnimationCurve>();
        NativeCurve(e->m_Curve).AddKey(::AnimationCurve::Keyframe(0.0f, 1.0f));
        NativeCurve(e->m_Curve).AddKey(::AnimationCurve::Keyframe(1.0f, 3.0f));
        NativeCurve(e->m_Curve).SetPostInfinity(1);
        e->m_Gradient = NewScriptObject<FieldTest::Gradient>();
        static_cast<GradientNEW*>(e->m_Gradient->m_Ptr)->m_ColorTimes[1] = 1234;
        e->m_Offset = NewScriptObject<FieldTest::RectOffset>();
        static_cast<::RectOffset*>(e->m_Offset->m_Ptr)->m_Bottom = 9;
        e->m_Style = NewScriptObject<FieldTest::GUIStyle>();
        NativeStyle(e->m_Style).m_Name = "box";
        NativeStyle(e->m_Style).m_FontSize = 14;
        // A style keeps its background as an instance ID, so partner has to stay alive as long as
        // the ID is used; the fixture owns it until tear-down.
        NativeStyle(e->m_Style).m_States[3].m_Background.m_InstanceID = partner->GetInstanceID();
        e->m_Partner = static_cast<BindingTest::TarmicBehaviour*>(static_cast<TarmicObject*>(partner->GetInstance()));
        e->m_Inner = NewScriptObject<Inner>();
        e->m_Inner->m_Value = 31;
        e->m_Inner->m_Label = Text(u"inner");
        e->m_Point = { 2.5f, -3 };
        e->m_Numbers = IntArray::New(3);
        (*e->m_Numbers)[1] = 77;
        e->m_Switches = BoolArray::New(2);
        (*e->m_Switches)[1] = true;
        e->m_Shorts = ShortArray::New(1);
        (*e->m_Shorts)[0] = -2;
        e->m_Words = StringArray::New(2);
        (*e->m_Words)[0] = Text(u"ab");
        e->m_Weights = FloatList::New();
        e->m_Weights->Add(0.5f);
        e->m_Inners = InnerList::New();
        e->m_Inners->Add(NewScriptObject<Inner>());
        // A null element of a nested class. The write constructs an Inner for it, so the copy
        // holds 7 where this list had nothing.
        e->m_Inners->Add(nullptr);
        e->m_Points = PointArray::New(2);
        (*e->m_Points)[1] = { 8.5f, 9 };
        // Element 1 stays null here too, but a reference is not created on writing, so the copy
        // must have null as well.
        e->m_Mates = BehaviourArray::New(2);
        (*e->m_Mates)[0] = e->m_Partner;
        e->m_Listening = NewScriptObject<Listening>();
        e->m_Listening->m_Value = 21;
    }

    // a must already have been written once and b read once, or the callback counts and the
    // doubled value do not fit. The simple fields are compared between the two objects; from
    // m_Curve on, b is checked against the values from Fill, so changing those means changing both
    // functions.
    void ExpectSame(Everything* a, Everything* b, TarmicBehaviour* partner)
    {
        EXPECT_EQ(a->m_Flag, b->m_Flag);
        EXPECT_EQ(a->m_Byte, b->m_Byte);
        EXPECT_EQ(a->m_SByte, b->m_SByte);
        EXPECT_EQ(a->m_Short, b->m_Short);
        EXPECT_EQ(a->m_Letter, b->m_Letter);
        EXPECT_EQ(a->m_UShort, b->m_UShort);
        EXPECT_EQ(a->m_Int, b->m_Int);
        EXPECT_EQ(a->m_UInt, b->m_UInt);
        EXPECT_EQ(a->m_Long, b->m_Long);
        EXPECT_EQ(a->m_ULong, b->m_ULong);
        EXPECT_EQ(a->m_Float, b->m_Float);
        EXPECT_EQ(a->m_Double, b->m_Double);
        EXPECT_EQ(Utf8(a->m_Text), Utf8(b->m_Text));
        // A byte comparison needs structs without padding, and it asks for identical float bits.
        EXPECT_EQ(std::memcmp(&a->m_V2, &b->m_V2, sizeof(Vector2)), 0);
        EXPECT_EQ(std::memcmp(&a->m_V3, &b->m_V3, sizeof(Vector3)), 0);
        EXPECT_EQ(std::memcmp(&a->m_V4, &b->m_V4, sizeof(Vector4)), 0);
        EXPECT_EQ(std::memcmp(&a->m_Rect, &b->m_Rect, sizeof(Rect)), 0);
        EXPECT_EQ(std::memcmp(&a->m_Rotation, &b->m_Rotation, sizeof(Quaternion)), 0);
        EXPECT_EQ(std::memcmp(&a->m_Matrix, &b->m_Matrix, sizeof(Matrix4x4)), 0);
        EXPECT_EQ(std::memcmp(&a->m_Bounds, &b->m_Bounds, sizeof(Bounds)), 0);
        EXPECT_EQ(std::memcmp(&a->m_Color, &b->m_Color, sizeof(Color)), 0);
        EXPECT_EQ(std::memcmp(&a->m_Tint, &b->m_Tint, sizeof(Color32)), 0);
        EXPECT_EQ(a->m_Layers.m_Mask, b->m_Layers.m_Mask);
        EXPECT_EQ(a->m_Team, b->m_Team);
        EXPECT_EQ(a->m_Size, b->m_Size);
        // A failed ASSERT leaves this function alone; the calling test goes on with its next step.
        ASSERT_NE(b->m_Curve, nullptr);
        EXPECT_EQ(NativeCurve(b->m_Curve).GetKeyCount(), 2);
        EXPECT_EQ(NativeCurve(b->m_Curve).GetKey(1).value, 3.0f);
        EXPECT_EQ(NativeCurve(b->m_Curve).GetPostInfinity(), 1);
        ASSERT_NE(b->m_Gradient, nullptr);
        EXPECT_EQ(static_cast<GradientNEW*>(b->m_Gradient->m_Ptr)->m_ColorTimes[1], 1234);
        ASSERT_NE(b->m_Offset, nullptr);
        EXPECT_EQ(static_cast<::RectOffset*>(b->m_Offset->m_Ptr)->m_Bottom, 9);
        ASSERT_NE(b->m_Style, nullptr);
        EXPECT_EQ(NativeStyle(b->m_Style).m_Name, "box");
        EXPECT_EQ(NativeStyle(b->m_Style).m_FontSize, 14);
        EXPECT_EQ(NativeStyle(b->m_Style).m_States[3].m_Background.m_InstanceID, partner->GetInstanceID());
        EXPECT_EQ(b->m_Style->m_AfterDeserializeCalls, 1);
        EXPECT_EQ(static_cast<void*>(b->m_Partner), static_cast<void*>(partner->GetInstance()));
        ASSERT_NE(b->m_Inner, nullptr);
        EXPECT_EQ(b->m_Inner->m_Value, 31);
        EXPECT_EQ(Utf8(b->m_Inner->m_Label), "inner");
        EXPECT_EQ(b->m_Point.x, 2.5f);
        EXPECT_EQ(b->m_Point.y, -3);
        ASSERT_NE(b->m_Numbers, nullptr);
        EXPECT_EQ(b->m_Numbers->m_Length, 3u);
        EXPECT_EQ((*b->m_Numbers)[1], 77);
        EXPECT_TRUE((*b->m_Switches)[1]);
        EXPECT_EQ((*b->m_Shorts)[0], -2);
        EXPECT_EQ(Utf8((*b->m_Words)[0]), "ab");
        EXPECT_EQ(Utf8((*b->m_Words)[1]), "") << "a null element is written as an empty string";
        ASSERT_NE(b->m_Weights, nullptr);
        EXPECT_EQ(b->m_Weights->get_Count(), 1);
        EXPECT_EQ(b->m_Weights->get_Item(0), 0.5f);
        ASSERT_NE(b->m_Inners, nullptr);
        ASSERT_EQ(b->m_Inners->get_Count(), 2);
        EXPECT_EQ(b->m_Inners->get_Item(1)->m_Value, 7) << "the null element was made and constructed by the write";
        EXPECT_EQ((*b->m_Points)[1].y, 9);
        EXPECT_EQ(static_cast<void*>((*b->m_Mates)[0]), static_cast<void*>(partner->GetInstance()));
        EXPECT_EQ((*b->m_Mates)[1], nullptr);
        ASSERT_NE(b->m_Listening, nullptr);
        EXPECT_EQ(b->m_Listening->m_Value, 42) << "OnBeforeSerialize doubled it before the write";
        EXPECT_EQ(b->m_Listening->m_After, 1);
        EXPECT_EQ(b->m_Listening->m_Before, 0);
    }

    typedef ScriptFieldTest ScriptFieldRoundTripTest;

    TEST_F(ScriptFieldRoundTripTest, WriteThenReadGivesAnEqualObjectInBothByteOrders)
    {
        TarmicBehaviour* partner = Behaviour("OneInt");
        Everything* original = NewScriptObject<Everything>();
        Fill(original, partner);
        // One write feeds the three reads. Writing again would double m_Listening a second time,
        // to 84, and raise m_Before to 2.
        const Bytes bytes = WriteFields(original);
        EXPECT_EQ(original->m_Listening->m_Before, 1);
        TypeTree tree;
        // The tree is needed twice: to find each value's width for swapping, and as the stored
        // layout of the converting read.
        DescribeFields(original, tree);

        Everything* little = NewScriptObject<Everything>();
        const ReadOutcome read = ReadFields<BinaryReadTransfer>(little, bytes);
        EXPECT_FALSE(read.outOfBounds);
        EXPECT_EQ(read.endPosition, bytes.size());
        ExpectSame(original, little, partner);

        Everything* big = NewScriptObject<Everything>();
        // Swapping goes value by value along the tree, because a plain stream does not say where a
        // 2-, 4- or 8-byte value starts.
        const ReadOutcome swapped = ReadFields<SwappedBinaryReadTransfer>(big, SwapStreamByTypeTree(tree, bytes));
        EXPECT_FALSE(swapped.outOfBounds);
        EXPECT_EQ(swapped.endPosition, bytes.size());
        ExpectSame(original, big, partner);

        Everything* converted = NewScriptObject<Everything>();
        ScriptRoot root = RootOf(converted);
        // The stored tree and the object's fields agree here, so the converting read finds the
        // fields by name with no conversion needed, and should give what the direct read gives.
        const ReadOutcome conversion = ConvertObjectBytes(root, tree, bytes);
        EXPECT_FALSE(conversion.outOfBounds);
        ExpectSame(original, converted, partner);
    }

    TEST_F(ScriptFieldRoundTripTest, TheTypeTreeFollowsTheTables)
    {
        Everything* object = NewScriptObject<Everything>();
        Listening* listening = NewScriptObject<Listening>();
        object->m_Listening = listening;
        TypeTree tree;
        DescribeFields(object, tree);
        const std::vector<std::string> lines = TypeTreeLines(tree);
        // A line is the depth, the name and the type, with align where padding follows the value.
        // Native types bring their own child names: the script's m_Width becomes width, and the
        // matrix elements become e00 and so on.
        const std::vector<std::string> expected = {
            "0 Base Script",
            "1 m_Flag UInt8 align", "1 m_Byte UInt8 align", "1 m_SByte SInt8 align", "1 m_Short SInt16 align", "1 m_Letter UInt16 align",
            "1 m_UShort UInt16 align", "1 m_Int int", "1 m_UInt unsigned int", "1 m_Long SInt64", "1 m_ULong UInt64", "1 m_Float float",
            "1 m_Double double",
            "1 m_Text string", "2 Array Array align", "3 size int", "3 data char",
            "1 m_V2 Vector2f", "2 x float", "2 y float",
            "1 m_V3 Vector3f", "2 x float", "2 y float", "2 z float",
            "1 m_V4 Vector4f", "2 x float", "2 y float", "2 z float", "2 w float",
            "1 m_Rect Rectf", "2 x float", "2 y float", "2 width float", "2 height float",
            "1 m_Rotation Quaternionf", "2 x float", "2 y float", "2 z float", "2 w float",
            "1 m_Matrix Matrix4x4f", "2 e00 float", "2 e01 float", "2 e02 float", "2 e03 float", "2 e10 float", "2 e11 float", "2 e12 float",
            "2 e13 float", "2 e20 float", "2 e21 float", "2 e22 float", "2 e23 float", "2 e30 float", "2 e31 float", "2 e32 float", "2 e33 float",
            "1 m_Bounds AABB", "2 m_Center Vector3f", "3 x float", "3 y float", "3 z float", "2 m_Extent Vector3f", "3 x float", "3 y float", "3 z float",
            "1 m_Color ColorRGBA", "2 r float", "2 g float", "2 b float", "2 a float",
            "1 m_Tint ColorRGBA", "2 rgba unsigned int",
            "1 m_Layers BitField", "2 m_Bits unsigned int",
            "1 m_Team int", "1 m_Size UInt8 align",
        };
        ASSERT_GE(lines.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
        // Looks for the run as consecutive lines anywhere in the tree: order and adjacency are
        // checked, the position is not.
        auto contains = [&](const std::vector<std::string>& run) {
            return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
        };
        EXPECT_TRUE(contains({ "1 m_Partner PPtr<$TarmicBehaviour>", "2 m_FileID int", "2 m_PathID SInt64" }));
        EXPECT_TRUE(contains({ "1 m_Inner Inner", "2 m_Value int", "2 m_Label string" }));
        EXPECT_TRUE(contains({ "1 m_Point Point", "2 x float", "2 y int" }));
        // The run goes on from m_Numbers into m_Shorts, so it also shows where align appears: on
        // the bool and short arrays and not on the int array, whose elements already fill whole
        // words.
        EXPECT_TRUE(contains({ "1 m_Numbers vector", "2 Array Array", "3 size int", "3 data int", "1 m_Switches vector align", "2 Array Array align",
            "3 size int", "3 data UInt8", "1 m_Shorts vector align" }));
        EXPECT_TRUE(contains({ "1 m_Words vector", "2 Array Array", "3 size int", "3 data string", "4 Array Array align" }));
        // For a list of a nested class the field takes the class name and the element type is
        // Generic Tarmic; the class's fields follow one level below.
        EXPECT_TRUE(contains({ "1 m_Inners Inner", "2 Array Array", "3 size int", "3 data Generic Tarmic", "4 m_Value int" }));
        EXPECT_TRUE(contains({ "1 m_Mates vector", "2 Array Array", "3 size int", "3 data PPtr<$TarmicBehaviour>" }));
        EXPECT_TRUE(contains({ "1 m_Style GUIStyle", "2 m_Name string align", "3 Array Array align", "4 size int", "4 data char" }));
        EXPECT_TRUE(contains({ "2 m_Font PPtr<Font>", "3 m_FileID int", "3 m_PathID SInt64", "2 m_FontSize int" }));
        // Of these two neighbouring bools the second has align, so no padding separates them.
        EXPECT_TRUE(contains({ "2 m_WordWrap bool", "2 m_RichText bool align" }));

        const TypeTree::NodeArray& nodes = tree.Nodes();
        // Returns the first node of that name, or the root when none matches, so a missing name is
        // checked against the root's values instead of crashing.
        auto node = [&](const char* name) -> const TypeTreeNode& {
            for (const TypeTreeNode& n : nodes)
                if (std::string(tree.GetString(n.m_NameStrOffset)) == name)
                    return n;
            return nodes[0];
        };
        // Masking and comparing with the same number asks that all its bits are set and leaves
        // other bits free.
        EXPECT_EQ(node("m_Flag").m_MetaFlag & 0x900u, 0x900u);
        EXPECT_EQ(node("m_Flag").m_ByteSize, 1);
        EXPECT_EQ(node("m_Letter").m_MetaFlag & 0x2000800u, 0x2000800u);
        EXPECT_EQ(node("m_V3").m_MetaFlag & 0x200800u, 0x200800u);
        EXPECT_EQ(node("m_V3").m_ByteSize, 12);
        EXPECT_EQ(node("m_Tint").m_Version, 2);
        EXPECT_EQ(node("m_Color").m_Version, 1);
        EXPECT_EQ(node("m_Rect").m_Version, 2);
        EXPECT_EQ(node("m_Layers").m_Version, 2);
        EXPECT_EQ(node("m_Partner").m_ByteSize, 12);
        // -1 stands where the size depends on the count, as for an array.
        EXPECT_EQ(node("m_Numbers").m_ByteSize, -1);

        // Describing fills null nested fields but calls no serialization callback.
        EXPECT_NE(object->m_Inner, nullptr);
        EXPECT_EQ(listening->m_Before, 0);
        EXPECT_EQ(listening->m_After, 0);
    }

    // ---- converting read --------------------------------------------------------------------

    // The layout Evolved was stored with: m_Renamed as m_OldName, m_NowFloat as an int, m_Moved
    // under an earlier name, and no m_Added.
    struct StoredEvolved : BindingTest::TarmicBehaviour
    {
        // Field names are what the converting read goes by. m_Gone has no partner in Evolved, so
        // the read has to leave it out, and the class name may differ because the type name is set
        // by hand during the read.
        TARMIC_CLASS(StoredEvolved, BindingTest::TarmicBehaviour, "Game", "StoredEvolved")
        TARMIC_FIELD(float, m_OldName)
        TARMIC_FIELD(int32_t, m_NowFloat)
        TARMIC_FIELD(IntArray*, m_Numbers)
        TARMIC_FIELD(int32_t, m_Previous)
        TARMIC_FIELD(int32_t, m_Gone)
    };
    TARMIC_REGISTER_CLASS("Game.dll", StoredEvolved)

    bool IntToFloat(void* data, ConvertingRead& transfer)
    {
        int32_t value = 0;
        // Reads the value with its stored type, int, from the place the transfer has reached, and
        // then stores it as float: 12 becomes 12.0f.
        transfer.ReadActiveValue(value);
        *static_cast<float*>(data) = static_cast<float>(value);
        return true;
    }

    typedef ScriptFieldTest ScriptFieldConvertTest;

    TEST_F(ScriptFieldConvertTest, FieldsAreFoundByNameRenamedConvertedOrKept)
    {
        StoredEvolved* stored = NewScriptObject<StoredEvolved>();
        stored->m_OldName = 2.5f;
        stored->m_NowFloat = 12;
        stored->m_Numbers = IntArray::New(3);
        (*stored->m_Numbers)[2] = 30;
        stored->m_Previous = 77;
        stored->m_Gone = 5;
        TypeTree tree;
        DescribeFields(stored, tree);
        const Bytes bytes = WriteFields(stored);
        // The rename is registered for the type name Evolved, so it applies while the transfer has
        // that name as its active type.
        RegisterFieldRename("Evolved", "m_OldName", "m_Renamed");

        for (bool withConverter : { false, true })
        {
            // Empties the table, so that the first pass has no int to float conversion and the
            // second has exactly the one under test.
            ClearConverters();
            if (withConverter)
                RegisterConverter("int", "float", &IntToFloat);
            Evolved* current = NewScriptObject<Evolved>();
            // Neither 0 nor 12, so a field left alone can be told from one cleared and one
            // converted.
            current->m_NowFloat = -1.0f;
            IntArray* numbers = IntArray::New(3);
            current->m_Numbers = numbers;
            ConvertingReadTransfer transfer;
            ByteBlocks blocks(bytes, 64);
            // The order is fixed: SetupRead hands out the reader, InitRead gives it the bytes, and
            // BeginTransfer can then enter the root.
            CachedReader& reader = transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemBaseObject);
            reader.InitRead(blocks.Cacher(), 0, bytes.size());
            if (transfer.BeginTransfer("Base", "Script", nullptr, true) != ConvertingRead::kNotFound)
            {
                // The root's stored type is Script, not the name the rename was registered for;
                // without this line m_OldName would not be looked up for m_Renamed.
                transfer.SetActiveTypeName("Evolved");
                TransferScriptFields(transfer, ToScriptingObject(current), Evolved::Class(), nullptr);
                transfer.EndTransfer();
            }
            reader.End();
            EXPECT_EQ(current->m_Added, 99) << "a new field keeps its constructor's value";
            EXPECT_EQ(current->m_Renamed, 2.5f) << "found under its registered old name";
            EXPECT_EQ(current->m_NowFloat, withConverter ? 12.0f : -1.0f);
            EXPECT_EQ(current->m_Numbers, numbers) << "an array of 3 over an array of 3 keeps its object";
            EXPECT_EQ((*numbers)[2], 30);
            EXPECT_EQ(current->m_Moved, 77) << "found under its FormerlySerializedAs name";
        }
        ClearConverters();
        // The converter table is shared with other tests, so the full set goes back in. The checks
        // above are EXPECTs, which do not leave the test early, so this is reached when one fails.
        RegisterAllConverters();
    }

    // ---- reference remap -------------------------------------------------------------------------

    class RecordingFunctor : public GenerateIDFunctor
    {
    public:
        int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override
        {
            // Records the ID as it came in, ahead of the replacement, so seen lists old IDs even
            // when the result differs.
            seen.push_back({ instanceID, metaFlags });
            return instanceID == from ? to : instanceID;
        }
        std::vector<std::pair<int32_t, uint32_t>> seen;
        int32_t from = 0;
        int32_t to = 0;
    };

    typedef ScriptFieldTest ScriptFieldRemapTest;

    TEST_F(ScriptFieldRemapTest, ReferencesReachTheFunctorWithTheirFlagsAndAreStoredOnlyWhenWritingBack)
    {
        TarmicBehaviour* first = Behaviour("OneInt");
        TarmicBehaviour* second = Behaviour("OneInt");
        ScriptingObjectPtr firstObject = first->GetInstance();
        for (bool writeBack : { false, true })
        {
            // Fresh for each pass, so neither pass starts from fields the other has filled.
            Linked* linked = NewScriptObject<Linked>();
            linked->m_Target = static_cast<BindingTest::TarmicBehaviour*>(static_cast<TarmicObject*>(firstObject));
            RecordingFunctor functor;
            functor.from = first->GetInstanceID();
            functor.to = second->GetInstanceID();
            RemapPPtrsTransfer transfer(0, writeBack);
            transfer.SetGenerateIDFunctor(&functor);
            ScriptRoot root = RootOf(linked);
            transfer.TransferRoot(root, "Script");

            // Style backgrounds and font (9), the held reference, the target.
            std::vector<int32_t> ids;
            for (const std::pair<int32_t, uint32_t>& entry : functor.seen)
            {
                ids.push_back(entry.first);
                EXPECT_EQ(entry.second & kScriptFieldMetaFlag, kScriptFieldMetaFlag);
            }
            // first is held by m_Target alone, so its ID must turn up once; a walk that visited
            // the field twice would count 2.
            EXPECT_EQ(std::count(ids.begin(), ids.end(), first->GetInstanceID()), 1);
            if (writeBack)
            {
                EXPECT_EQ(static_cast<void*>(linked->m_Target), static_cast<void*>(second->GetInstance()));
                ASSERT_NE(linked->m_Targets, nullptr) << "a null reference array becomes an empty one";
                EXPECT_EQ(linked->m_Targets->m_Length, 0u);
                EXPECT_NE(linked->m_Holder, nullptr);
                EXPECT_NE(linked->m_Style, nullptr);
                EXPECT_EQ(functor.seen.size(), 11u);
            }
            else
            {
                EXPECT_EQ(static_cast<void*>(linked->m_Target), static_cast<void*>(firstObject)) << "nothing is stored back";
                EXPECT_EQ(linked->m_Targets, nullptr);
                EXPECT_EQ(linked->m_Holder, nullptr) << "null nested fields are not filled";
                EXPECT_EQ(linked->m_Numbers, nullptr) << "a class without references is not visited";
            }
        }
    }

    // Script fields hold no strong references: the collector walks them and follows none, and the
    // walk neither fills nor stores anything.
    TEST_F(ScriptFieldRemapTest, CollectingABehavioursReferencesFollowsNoScriptField)
    {
        TarmicBehaviour* target = Behaviour("OneInt");
        TarmicBehaviour* holder = Behaviour("Linked");
        Linked* linked = static_cast<Linked*>(static_cast<TarmicObject*>(holder->GetInstance()));
        linked->m_Targets = BehaviourArray::New(2);
        (*linked->m_Targets)[1] = static_cast<BindingTest::TarmicBehaviour*>(static_cast<TarmicObject*>(target->GetInstance()));
        std::set<int32_t> collected;
        CollectPPtrs(*holder, collected);
        // The holder's own ID is the root of the walk; the target's would appear if a script
        // reference were followed.
        EXPECT_EQ(collected, (std::set<int32_t>{ holder->GetInstanceID() }));
        EXPECT_EQ(linked->m_Holder, nullptr) << "an ID walk fills nothing";
        EXPECT_EQ(linked->m_Style, nullptr);
        EXPECT_EQ(static_cast<void*>((*linked->m_Targets)[1]), static_cast<void*>(target->GetInstance()));
    }
}
