// An object class with one field of every kind the transfer framework serializes, for round trips.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Color/Gradient.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Transfer/TransferOptions.h"

// A nested class inside arrays: variable-size elements (a string) next to fixed ones.
struct FixtureRecord
{
    // The defaults give a fresh record known contents, so a member that a read leaves untouched
    // compares as zero or empty instead of as garbage.
    int32_t m_Count = 0;
    std::string m_Label;
    std::vector<float> m_Weights;

    // One body serves reading, writing and layout description, so the order of the calls is the
    // order of the values in the stream. Reordering them changes the layout for readers and
    // writers together.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Label, "m_Label");
        transfer.Transfer(m_Weights, "m_Weights");
    }
    // Supplies the root type name when a record is run on its own: TransferObjectOrValue passes it
    // to TransferRoot for types that do not derive from Object.
    static const char* GetTypeString() { return "FixtureRecord"; }

    bool operator==(const FixtureRecord& other) const
    {
        // The weights are compared as exact floats, so a round trip must keep them bit for bit
        // apart from the sign of zero, and a NaN weight would make a record unequal to itself.
        return m_Count == other.m_Count && m_Label == other.m_Label && m_Weights == other.m_Weights;
    }
};

class TransferFixture : public Object
{
public:
    typedef Object Super;
    static constexpr int32_t kClassID = 310;
    static constexpr const char* kClassName = "TransferFixture";
    static constexpr bool kIsAbstract = false;

    explicit TransferFixture(MemLabelId label);
    ~TransferFixture() override;
    int32_t GetClassIDVirtual() const override { return kClassID; }

    ORVIX_DECLARE_OBJECT_TRANSFERS()

    // Distinct values in every field, exactly representable so they compare exactly.
    void FillWithSampleValues();

    // The order here is the layout of the whole fixture. A field added to this list also belongs
    // in FillWithSampleValues and ExpectSameFields, or its round trip goes unchecked.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_Bool, "m_Bool");
        transfer.Transfer(m_SInt8, "m_SInt8");
        transfer.Transfer(m_UInt8, "m_UInt8");
        // Three one-byte values come before this point, so without the padding m_SInt16 would
        // start three bytes after m_Bool, at an odd distance.
        transfer.Align();
        transfer.Transfer(m_SInt16, "m_SInt16");
        transfer.Transfer(m_UInt16, "m_UInt16");
        transfer.Transfer(m_Int, "m_Int");
        transfer.Transfer(m_UInt, "m_UInt");
        transfer.Transfer(m_SInt64, "m_SInt64");
        transfer.Transfer(m_UInt64, "m_UInt64");
        transfer.Transfer(m_Float, "m_Float");
        transfer.Transfer(m_Double, "m_Double");
        transfer.Transfer(m_Char, "m_Char");
        // m_Char leaves the position one byte past the double, so it is padded before the string
        // starts.
        transfer.Align();
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Ints, "m_Ints");
        transfer.Transfer(m_Strings, "m_Strings");
        transfer.Transfer(m_Bytes, "m_Bytes");
        // The byte array can have any length, so the position after it is arbitrary until it is
        // aligned for the records.
        transfer.Align();
        transfer.Transfer(m_Records, "m_Records");
        transfer.Transfer(m_Table, "m_Table");
        transfer.Transfer(m_Set, "m_Set");
        transfer.Transfer(m_Pair, "m_Pair");
        // The single reference passes a flag with the transfer while the vector of references
        // passes none, so both forms of the call are exercised.
        transfer.Transfer(m_Reference, "m_Reference", kStrongPPtrMask);
        transfer.Transfer(m_References, "m_References");
        transfer.Transfer(m_Vector2, "m_Vector2");
        transfer.Transfer(m_Vector3, "m_Vector3");
        transfer.Transfer(m_Vector4, "m_Vector4");
        transfer.Transfer(m_Rotation, "m_Rotation");
        transfer.Transfer(m_Matrix, "m_Matrix");
        transfer.Transfer(m_Bounds, "m_Bounds");
        transfer.Transfer(m_Rect, "m_Rect");
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_Color32, "m_Color32");
        transfer.Transfer(m_Gradient, "m_Gradient");
        transfer.Transfer(m_Hash, "m_Hash");
        transfer.Transfer(m_Curve, "m_Curve");

        // When writing, this is the length that goes out. When reading it is only a starting value
        // that TransferTypeless replaces: an empty fixture reading a 16-byte blob goes from 0 to
        // 16 here, and the resize below then makes room. The cast limits a blob to what 32 bits
        // can count.
        uint32_t blobSize = static_cast<uint32_t>(m_Blob.size());
        transfer.TransferTypeless(&blobSize, "m_Blob");
        if (transfer.IsReading())
            m_Blob.resize(blobSize);
        // data() is taken after the resize because growing the vector can move its storage.
        transfer.TransferTypelessData(blobSize, m_Blob.data());
        // Comes after the variable-size blob, so a wrong blob length on either side shifts this
        // value and shows up as a mismatch.
        transfer.Transfer(m_Last, "m_Last");
    }

    bool m_Bool = false;
    int8_t m_SInt8 = 0;
    uint8_t m_UInt8 = 0;
    int16_t m_SInt16 = 0;
    uint16_t m_UInt16 = 0;
    int32_t m_Int = 0;
    uint32_t m_UInt = 0;
    int64_t m_SInt64 = 0;
    uint64_t m_UInt64 = 0;
    float m_Float = 0.0f;
    double m_Double = 0.0;
    char m_Char = 0;
    std::string m_Name;
    std::vector<int32_t> m_Ints;
    std::vector<std::string> m_Strings;
    std::vector<uint8_t> m_Bytes;
    std::vector<FixtureRecord> m_Records;
    // A map iterates in key order, so the bytes written do not depend on the order of insertion.
    std::map<std::string, int32_t> m_Table;
    std::set<int16_t> m_Set;
    std::pair<int32_t, float> m_Pair = { 0, 0.0f };
    PPtr<Object> m_Reference;
    std::vector<PPtr<Object>> m_References;
    Vector2f m_Vector2;
    Vector3f m_Vector3;
    Vector4f m_Vector4;
    Quaternionf m_Rotation;
    Matrix4x4f m_Matrix;
    AABB m_Bounds;
    Rectf m_Rect;
    ColorRGBAf m_Color;
    ColorRGBA32 m_Color32;
    GradientNEW m_Gradient;
    Hash128 m_Hash;
    AnimationCurve m_Curve;
    // Same element type as m_Bytes, but sent as a size followed by raw data instead of as an
    // array.
    std::vector<uint8_t> m_Blob;
    int32_t m_Last = 0;
};

// Every field compared with EXPECT, so a failure names the field.
void ExpectSameFields(const TransferFixture& expected, const TransferFixture& actual);
