// Transform's stored form: the local values, then the child and parent references.
#include <algorithm>

#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Meta flags of the stored fields.
    constexpr uint32_t kLocalValueMetaFlags = 2048;
    constexpr uint32_t kChildrenMetaFlags = 65601;
    constexpr uint32_t kFatherMetaFlags = 65537;
}

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kLocalValueMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kLocalValueMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kLocalValueMetaFlags);
    if constexpr (TransferFunction::IsReading())
        RecalculateScaleClass();

    // A clone keeps its own place in the tree.
    if ((transfer.GetFlags() & kInMemoryCopy) != 0)
        return;
    std::vector<PPtr<Transform>> children;
    children.reserve(m_Children.size());
    for (Transform* child : m_Children)
        children.push_back(PPtr<Transform>(child));
    transfer.Transfer(children, "m_Children", kChildrenMetaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        // An entry that does not resolve is dropped here: the hierarchy walks trust every child.
        m_Children.clear();
        m_Children.reserve(children.size());
        for (const PPtr<Transform>& child : children)
        {
            if (Transform* resolved = ResolveReferencedPointer<Transform>(child.GetInstanceID(), transfer.GetFlags(), false))
                m_Children.push_back(resolved);
            else
                ReportUnresolvedReference(*this, "m_Children", child.GetInstanceID());
        }
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (transfer.IsWritingBack())
        {
            for (size_t i = 0; i < children.size() && i < m_Children.size(); ++i)
                m_Children[i] = ResolveReferencedPointer<Transform>(children[i].GetInstanceID(), transfer.GetFlags(), true);
            m_Children.erase(std::remove(m_Children.begin(), m_Children.end(), nullptr), m_Children.end());
        }
    }
    if constexpr (TransferFunction::IsReading())
    {
        // A parent that does not resolve leaves the transform a root, and says so.
        PPtr<Transform> father(m_Father);
        transfer.Transfer(father, "m_Father", kFatherMetaFlags);
        m_Father = ResolveReferencedPointer<Transform>(father.GetInstanceID(), transfer.GetFlags(), false);
        if (m_Father == nullptr && father.GetInstanceID() != 0)
            ReportUnresolvedReference(*this, "m_Father", father.GetInstanceID());
    }
    else
        TransferImmediatePtr(transfer, m_Father, "m_Father", kFatherMetaFlags);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Transform)

// Derived transforms run the same field walk before their own fields.
template void Transform::Transfer(BinaryWriteTransfer&);
template void Transform::Transfer(BinaryReadTransfer&);
template void Transform::Transfer(RemapPPtrsTransfer&);
template void Transform::Transfer(TypeTreeTransfer&);
template void Transform::Transfer(SwappedBinaryReadTransfer&);
template void Transform::Transfer(ConvertingReadTransfer&);
