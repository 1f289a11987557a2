// The fixture's entry points, sample values and field comparison.
#include "tests/Runtime/Serialize/TransferFixture.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Transfer/TransferFunctions.h"

// Gives a test object with many kinds of fields a known set of values and compares two such
// objects field by field. A test can fill one fixture, carry its data into a second one and hand
// both to ExpectSameFields, which reports differences through GoogleTest. The two functions belong
// together: a field added to the fixture needs a sample value that differs from its default and a
// comparison, or its loss goes unnoticed.
TransferFixture::TransferFixture(MemLabelId label)
    : Object(label)
{
}

TransferFixture::~TransferFixture() {}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TransferFixture)

void TransferFixture::FillWithSampleValues()
{
    m_Bool = true;
    m_SInt8 = -100;
    // 200 and 60000, like the larger unsigned samples, lie above the signed maximum of their
    // width, so a read with the wrong sign shows: 200 would become -56 and 60000 would become
    // -5536.
    m_UInt8 = 200;
    m_SInt16 = -30000;
    m_UInt16 = 60000;
    m_Int = -123456789;
    m_UInt = 0xDEADBEEFu;
    m_SInt64 = -0x123456789ABCDEFLL;
    m_UInt64 = 0xFEDCBA9876543210ULL;
    // Binary floating point holds 1.5 and -2.25 exactly, and the comparison relies on equality
    // without a tolerance.
    m_Float = 1.5f;
    m_Double = -2.25;
    m_Char = 'Q';
    m_Name = "fixture name";
    m_Ints = { 1, -2, 3, 0x7FFFFFFF };
    // Lengths 0, 1, 5 and 18 need 0, 3, 3 and 2 bytes to reach a multiple of four, so the list
    // covers different amounts of padding.
    m_Strings = { "", "a", "abcde", "longer string here" };
    m_Bytes = { 9, 8, 7 };
    // The middle record has an empty string and an empty list, so the third shows whether reading
    // goes on correctly after them.
    m_Records = { FixtureRecord{ 1, "one", { 0.5f } }, FixtureRecord{ 2, "", {} }, FixtureRecord{ 3, "three", { 1.0f, 2.0f, 4.0f } } };
    m_Table = { { "alpha", 1 }, { "beta", -2 } };
    m_Set = { -5, 7, 300 };
    m_Pair = { 42, 0.25f };
    m_Reference = PPtr<Object>(1234);
    m_References = { PPtr<Object>(10), PPtr<Object>(0), PPtr<Object>(-20) };
    m_Vector2 = Vector2f(1.0f, 2.0f);
    m_Vector3 = Vector3f(3.0f, 4.0f, 5.0f);
    m_Vector4 = Vector4f(6.0f, 7.0f, 8.0f, 9.0f);
    m_Rotation = Quaternionf(0.5f, -0.5f, 0.5f, -0.5f);
    // Sixteen different values, 0.5 to 15.5, reveal rows and columns that were exchanged.
    for (int i = 0; i < 16; ++i)
        m_Matrix.m_Data[i] = static_cast<float>(i) + 0.5f;
    m_Bounds = AABB(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.5f, 0.25f, 0.125f));
    m_Rect = Rectf(10.0f, 20.0f, 30.0f, 40.0f);
    m_Color = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    m_Color32 = ColorRGBA32(1, 2, 3, 4);
    // Only the first three keys and colour times and the first two alpha times are set; the slots
    // after them keep what the object held before.
    m_Gradient.m_NumColorKeys = 3;
    m_Gradient.m_NumAlphaKeys = 2;
    m_Gradient.m_Keys[0] = ColorRGBA32(255, 0, 0, 255);
    m_Gradient.m_Keys[1] = ColorRGBA32(0, 255, 0, 128);
    m_Gradient.m_Keys[2] = ColorRGBA32(0, 0, 255, 0);
    m_Gradient.m_ColorTimes[0] = 0;
    m_Gradient.m_ColorTimes[1] = 30000;
    m_Gradient.m_ColorTimes[2] = 65535;
    m_Gradient.m_AlphaTimes[0] = 0;
    m_Gradient.m_AlphaTimes[1] = 65535;
    for (int i = 0; i < 16; ++i)
        m_Hash.SetByte(i, static_cast<uint8_t>(0x10 + i));
    m_Curve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
    AnimationCurve::Keyframe key(2.0f, 3.0f);
    // The two slopes differ, as do the two infinity modes below, so exchanged values are caught.
    key.inSlope = 0.5f;
    key.outSlope = -0.5f;
    m_Curve.AddKey(key);
    m_Curve.SetPreInfinity(kCurveWrapPingPong);
    m_Curve.SetPostInfinity(kCurveWrapRepeat);
    m_Blob = { 0xAA, 0xBB, 0xCC, 0xDD, 0xEE };
    m_Last = 0x0BADF00D;
}

// The EXPECT checks go on after a mismatch, so one call can list several differing fields. A
// failed ASSERT leaves only this function; the calling test runs on unless it checks for a fatal
// failure itself.
void ExpectSameFields(const TransferFixture& expected, const TransferFixture& actual)
{
    EXPECT_EQ(expected.m_Bool, actual.m_Bool);
    EXPECT_EQ(expected.m_SInt8, actual.m_SInt8);
    EXPECT_EQ(expected.m_UInt8, actual.m_UInt8);
    EXPECT_EQ(expected.m_SInt16, actual.m_SInt16);
    EXPECT_EQ(expected.m_UInt16, actual.m_UInt16);
    EXPECT_EQ(expected.m_Int, actual.m_Int);
    EXPECT_EQ(expected.m_UInt, actual.m_UInt);
    EXPECT_EQ(expected.m_SInt64, actual.m_SInt64);
    EXPECT_EQ(expected.m_UInt64, actual.m_UInt64);
    EXPECT_EQ(expected.m_Float, actual.m_Float);
    EXPECT_EQ(expected.m_Double, actual.m_Double);
    EXPECT_EQ(expected.m_Char, actual.m_Char);
    EXPECT_EQ(expected.m_Name, actual.m_Name);
    EXPECT_EQ(expected.m_Ints, actual.m_Ints);
    EXPECT_EQ(expected.m_Strings, actual.m_Strings);
    EXPECT_EQ(expected.m_Bytes, actual.m_Bytes);
    EXPECT_EQ(expected.m_Records, actual.m_Records);
    EXPECT_EQ(expected.m_Table, actual.m_Table);
    EXPECT_EQ(expected.m_Set, actual.m_Set);
    EXPECT_EQ(expected.m_Pair, actual.m_Pair);
    EXPECT_EQ(expected.m_Reference.GetInstanceID(), actual.m_Reference.GetInstanceID());
    // The sizes have to be equal before the loop indexes actual with the bounds of expected. The
    // key count below guards its loop in the same way.
    ASSERT_EQ(expected.m_References.size(), actual.m_References.size());
    for (size_t i = 0; i < expected.m_References.size(); ++i)
        EXPECT_EQ(expected.m_References[i].GetInstanceID(), actual.m_References[i].GetInstanceID()) << "reference " << i;
    EXPECT_EQ(expected.m_Vector2, actual.m_Vector2);
    EXPECT_EQ(expected.m_Vector3, actual.m_Vector3);
    EXPECT_EQ(expected.m_Vector4, actual.m_Vector4);
    EXPECT_EQ(expected.m_Rotation, actual.m_Rotation);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected.m_Matrix.m_Data[i], actual.m_Matrix.m_Data[i]) << "matrix element " << i;
    EXPECT_EQ(expected.m_Bounds, actual.m_Bounds);
    EXPECT_EQ(expected.m_Rect, actual.m_Rect);
    EXPECT_EQ(expected.m_Color, actual.m_Color);
    EXPECT_EQ(expected.m_Color32, actual.m_Color32);
    EXPECT_EQ(expected.m_Gradient.m_NumColorKeys, actual.m_Gradient.m_NumColorKeys);
    EXPECT_EQ(expected.m_Gradient.m_NumAlphaKeys, actual.m_Gradient.m_NumAlphaKeys);
    // Runs over all kMaxKeys slots and not just the used ones, so unused slots have to match as
    // well.
    for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
    {
        EXPECT_EQ(expected.m_Gradient.m_Keys[i], actual.m_Gradient.m_Keys[i]) << "gradient key " << i;
        EXPECT_EQ(expected.m_Gradient.m_ColorTimes[i], actual.m_Gradient.m_ColorTimes[i]) << "colour time " << i;
        EXPECT_EQ(expected.m_Gradient.m_AlphaTimes[i], actual.m_Gradient.m_AlphaTimes[i]) << "alpha time " << i;
    }
    EXPECT_EQ(expected.m_Hash, actual.m_Hash);
    ASSERT_EQ(expected.m_Curve.GetKeyCount(), actual.m_Curve.GetKeyCount());
    for (int i = 0; i < expected.m_Curve.GetKeyCount(); ++i)
    {
        EXPECT_EQ(expected.m_Curve.GetKey(i).time, actual.m_Curve.GetKey(i).time);
        EXPECT_EQ(expected.m_Curve.GetKey(i).value, actual.m_Curve.GetKey(i).value);
        EXPECT_EQ(expected.m_Curve.GetKey(i).inSlope, actual.m_Curve.GetKey(i).inSlope);
        EXPECT_EQ(expected.m_Curve.GetKey(i).outSlope, actual.m_Curve.GetKey(i).outSlope);
    }
    EXPECT_EQ(expected.m_Curve.GetPreInfinity(), actual.m_Curve.GetPreInfinity());
    EXPECT_EQ(expected.m_Curve.GetPostInfinity(), actual.m_Curve.GetPostInfinity());
    EXPECT_EQ(expected.m_Blob, actual.m_Blob);
    EXPECT_EQ(expected.m_Last, actual.m_Last);
}
