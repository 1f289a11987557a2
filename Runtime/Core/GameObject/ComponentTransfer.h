// The field walk of Component and the helpers for references held as direct pointers. Included
// only by the files that define transfer functions of component classes.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transfer/TransferOptions.h"

// Meta flags of the references between a game object and its components.
enum : uint32_t
{
    kComponentReferenceMetaFlags = 0x10041,
};

// The object a reference read from data names, or null when it does not resolve to a T. References
// of a serialized file read on the preload thread resolve through the loading thread's lookup.
template<class T>
T* ResolveReferencedPointer(int32_t instanceID, uint32_t options, bool remapping)
{
    if (instanceID == 0)
        return nullptr;
    const bool threaded = !remapping && (options & kReadWriteFromSerializedFile) != 0 && (options & kThreadedSerialization) != 0;
    Object* object = ResolveImmediatePtr(instanceID, threaded);
    // Data names any class it likes; the class is checked before the cast.
    if (object == nullptr || !IsDerivedFrom(object->GetClassIDVirtual(), T::kClassID))
        return nullptr;
    return static_cast<T*>(object);
}

// A pointer field stored as a PPtr<T>: written as its instance ID, resolved at once when read, and
// replaced by the remapped object when a remap writes back.
template<class T, class TransferFunction>
void TransferImmediatePtr(TransferFunction& transfer, T*& pointer, const char* name, uint32_t metaFlags)
{
    PPtr<T> reference(pointer);
    transfer.Transfer(reference, name, metaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        pointer = ResolveReferencedPointer<T>(reference.GetInstanceID(), transfer.GetFlags(), false);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (transfer.IsWritingBack())
            pointer = ResolveReferencedPointer<T>(reference.GetInstanceID(), transfer.GetFlags(), true);
    }
}

template<class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    // An in-memory copy leaves the links between game objects and components alone.
    if ((transfer.GetFlags() & kInMemoryCopy) == 0)
        TransferImmediatePtr(transfer, m_GameObject, "m_GameObject", kComponentReferenceMetaFlags);
}
