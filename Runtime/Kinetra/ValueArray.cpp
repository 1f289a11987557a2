// The stored form of a value array.
#include "Runtime/Kinetra/ValueArray.h"

#include "Runtime/Kinetra/Memory/BlobTransfer.h"

namespace kinetra
{
    // Passes the six value lists through a transfer object in one fixed order, which is the stored
    // layout and must not be rearranged; the alignment step follows the bools because their bytes
    // can end at an uneven offset.
    template<class TransferFunction>
    void ValueArray::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferBlobArray(transfer, m_BoolValues, "m_BoolValues");
        transfer.Align();
        TransferBlobArray(transfer, m_IntValues, "m_IntValues");
        TransferBlobArray(transfer, m_FloatValues, "m_FloatValues");
        TransferBlobArray(transfer, m_PositionValues, "m_PositionValues");
        TransferBlobArray(transfer, m_QuaternionValues, "m_QuaternionValues");
        TransferBlobArray(transfer, m_ScaleValues, "m_ScaleValues");
    }

    KINETRA_INSTANTIATE_TRANSFERS(ValueArray)
}
