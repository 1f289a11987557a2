// The fuzz subject's entry points and sample values.
#include "fuzz/Runtime/Serialize/FuzzTransferSubject.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

// The macro relies on the Transfer template in the header, so that template must be visible here.
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(FuzzTransferSubject)

void FuzzTransferSubject::Fill()
{
    m_Flag = true;
    m_Int = -7;
    m_Wide = 1234567890123LL;
    m_Float = 0.5f;
    m_Name = "subject";
    m_Values = { 1, 2, 3 };
    m_Names = { "a", "", "abc" };
    // The second record has a longer label and no shorts, so neighbouring elements differ in
    // stored size.
    m_Records = { FuzzRecord{ 1, "x", { 1, 2, 3 } }, FuzzRecord{ 2, "yz", {} } };
    m_Table = { { "k", 1.0f } };
    m_Reference = PPtr<Object>(42);
    m_Gradient.m_NumColorKeys = 3;
    m_Hash.SetByte(3, 0x33);
    m_Curve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
    m_Curve.AddKey(AnimationCurve::Keyframe(1.0f, 2.0f));
    // Five bytes, so the blob's length is not a multiple of four just ahead of m_Last.
    m_Blob = { 1, 2, 3, 4, 5 };
    m_Last = 99;
    m_Stream.m_Source = "archive:/CAB-fuzz/CAB-fuzz.resS";
    m_Stream.m_Offset = 64;
    m_Stream.m_Size = 4096;
}
