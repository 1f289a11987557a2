// The object the serialization fuzz targets read into: one field of each kind whose read could go
// wrong on damaged data (counts, lengths, nested variable-size elements, references, repairs).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Color/Gradient.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Serialize/StreamedResource.h"

// An array element with two variable-size members of its own, so where one record starts depends
// on the lengths read in those before it.
struct FuzzRecord
{
    int32_t m_Count = 0;
    std::string m_Label;
    std::vector<uint16_t> m_Shorts;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Label, "m_Label");
        transfer.Transfer(m_Shorts, "m_Shorts");
        // Shorts take two bytes each, so three of them fill 6 bytes and could leave the next
        // record off a 4-byte boundary without this padding.
        transfer.Align();
    }
    static const char* GetTypeString() { return "FuzzRecord"; }
};

class FuzzTransferSubject : public Object
{
public:
    typedef Object Super;
    static constexpr int32_t kClassID = 319;
    static constexpr const char* kClassName = "FuzzTransferSubject";
    static constexpr bool kIsAbstract = false;

    explicit FuzzTransferSubject(MemLabelId label) : Object(label) {}

    ORVIX_DECLARE_OBJECT_TRANSFERS()

    // Sample values, used to make the seed inputs.
    void Fill();

    // One body serves reading, writing and building the type tree, so the order of these calls is
    // the stored order. Moving a call, or adding one, changes the stream's layout, and inputs kept
    // from before then read as different fields.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Flag, "m_Flag");
        // The flag is narrower than the 32-bit value after it, so the stream is padded before
        // m_Int.
        transfer.Align();
        transfer.Transfer(m_Int, "m_Int");
        transfer.Transfer(m_Wide, "m_Wide");
        transfer.Transfer(m_Float, "m_Float");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Names, "m_Names");
        transfer.Transfer(m_Records, "m_Records");
        transfer.Transfer(m_Table, "m_Table");
        transfer.Transfer(m_Reference, "m_Reference");
        transfer.Transfer(m_Rotation, "m_Rotation");
        transfer.Transfer(m_Matrix, "m_Matrix");
        transfer.Transfer(m_Bounds, "m_Bounds");
        transfer.Transfer(m_Gradient, "m_Gradient");
        transfer.Transfer(m_Hash, "m_Hash");
        transfer.Transfer(m_Curve, "m_Curve");
        // When writing, this carries the blob's current length out. When reading, the call below
        // replaces it with the length found in the stream.
        uint32_t blobSize = static_cast<uint32_t>(m_Blob.size());
        transfer.TransferTypeless(&blobSize, "m_Blob");
        // The resize has to come after the length is known and before data() is taken, since
        // resizing can move the buffer. A stored length of 5 makes room for exactly the 5 bytes
        // transferred next. Other transfers leave the vector alone.
        if (transfer.IsReading())
            m_Blob.resize(blobSize);
        transfer.TransferTypelessData(blobSize, m_Blob.data());
        // A plain value right behind the raw bytes: if the blob consumed the wrong number of
        // bytes, this field would take its value from the wrong place.
        transfer.Transfer(m_Last, "m_Last");
        transfer.Transfer(m_Stream, "m_Stream");
    }

    bool m_Flag = false;
    int32_t m_Int = 0;
    int64_t m_Wide = 0;
    float m_Float = 0.0f;
    std::string m_Name;
    std::vector<int32_t> m_Values;
    std::vector<std::string> m_Names;
    std::vector<FuzzRecord> m_Records;
    std::map<std::string, float> m_Table;
    PPtr<Object> m_Reference;
    Quaternionf m_Rotation;
    Matrix4x4f m_Matrix;
    AABB m_Bounds;
    GradientNEW m_Gradient;
    Hash128 m_Hash;
    AnimationCurve m_Curve;
    // Transferred as a length and raw bytes, unlike m_Values, which goes through the ordinary
    // array transfer.
    std::vector<uint8_t> m_Blob;
    int32_t m_Last = 0;
    StreamedResource m_Stream;
};
