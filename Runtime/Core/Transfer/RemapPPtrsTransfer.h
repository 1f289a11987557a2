// The reference-remapping kind: a class's transfer function instantiated with it hands every object
// reference to a GenerateIDFunctor with the field's meta flags, and optionally stores the answer.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Transfer/BlobAllocatorSlot.h"
#include "Runtime/Core/Transfer/GenerateIDFunctor.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/Core/Transfer/TransferMetaFlags.h"

// Walks an object's fields to reach its references, reading and writing no stream. TransferRoot
// starts the object's own transfer function, which calls Transfer for its fields; TransferValue
// then descends by kind of type until a reference arrives at TransferPPtr. The meta flag stack
// travels along, so a reference is judged by the flags of the field that encloses it. The functor
// has to be set first, since without one the walk changes nothing.
class RemapPPtrsTransfer final : public BlobAllocatorSlot
{
public:
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsConvertingRead() { return false; }

    // The caller then sets the functor.
    RemapPPtrsTransfer(uint32_t options, bool writeBack);
    RemapPPtrsTransfer(const RemapPPtrsTransfer&) = delete;
    RemapPPtrsTransfer& operator=(const RemapPPtrsTransfer&) = delete;

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    uint32_t GetFlags() const { return m_Options; }
    int32_t GetUserData() const { return m_UserData; }
    void SetUserData(int32_t userData) { m_UserData = userData; }
    bool IsWritingBack() const { return m_WriteBack; }

    void PushMetaFlag(uint32_t flags) { m_MetaFlags.Push(flags); }
    void PopMetaFlag() { m_MetaFlags.Pop(); }
    uint32_t GetCurrentMetaFlags() const { return m_MetaFlags.GetCurrent(); }

    void SetVersion(int16_t) {}
    // No stored layout is involved, so a transfer function that asks takes its current-version
    // path.
    bool IsCurrentVersion() const { return true; }
    void Align() {}
    // Leaves the byte count as the caller set it; raw bytes are not searched for references.
    void TransferTypeless(uint32_t*, const char*, uint32_t = 0) {}
    void TransferTypelessData(uint32_t, void*) {}

    template<class T>
    void TransferRoot(T& object, const char*)
    {
        object.Transfer(*this);
    }

    template<class T>
    void Transfer(T& data, const char*, uint32_t metaFlags = 0)
    {
        // For a type that cannot hold references the body compiles to nothing, so its contents are
        // not visited.
        if constexpr (SerializeMayHoldReferences<T>::value)
        {
            // Zero pushes nothing, so the enclosing flags stay in effect: a vector field passed
            // with kStrongPPtrMask hands its elements on with 0, and they are still seen as
            // strong. The pop below must test the same condition to keep the stack balanced.
            if (metaFlags != 0)
                m_MetaFlags.Push(metaFlags);
            TransferValue(data);
            if (metaFlags != 0)
                m_MetaFlags.Pop();
        }
    }

    // One reference: the functor sees its instance ID and the meta flags in effect.
    void TransferPPtr(int32_t& instanceID);

private:
    template<class T>
    void TransferValue(T& data)
    {
        if constexpr (IsSerializeVector<T>::value)
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
        else if constexpr (IsSerializeMap<T>::value)
        {
            typedef typename T::key_type Key;
            if constexpr (SerializeMayHoldReferences<Key>::value)
            {
                // Keys are const inside the map: remap copies and rebuild it.
                typedef typename SerializeElement<T>::type Entry;
                std::vector<Entry, LabelAllocator<Entry, kMemTempAlloc>> entries(data.begin(), data.end());
                for (auto& entry : entries)
                    Transfer(entry, "data");
                // Without write-back the functor has already seen every entry, and the copies are
                // simply dropped.
                if (m_WriteBack)
                {
                    // Cleared first, or entries under the old keys would remain beside the
                    // remapped ones. Where keys are unique, two that remap to the same value
                    // collapse: if 5 and 9 both become 7, the entry inserted first stays and the
                    // other is lost.
                    data.clear();
                    for (auto& entry : entries)
                        data.insert(std::move(entry));
                }
            }
            else
            {
                // Only the key is const, so values are remapped in place and the map keeps its
                // order.
                for (auto& entry : data)
                    Transfer(entry.second, "second");
            }
        }
        else if constexpr (IsSerializeSet<T>::value)
        {
            typedef typename T::key_type Key;
            // Set elements are const too, because changing one in place could break the ordering;
            // the copies are remapped instead.
            std::vector<Key, LabelAllocator<Key, kMemTempAlloc>> keys(data.begin(), data.end());
            for (auto& key : keys)
                Transfer(key, "data");
            if (m_WriteBack)
            {
                data.clear();
                for (auto& key : keys)
                    data.insert(std::move(key));
            }
        }
        else if constexpr (IsSerializePair<T>::value)
        {
            Transfer(data.first, "first");
            Transfer(data.second, "second");
        }
        else
        {
            // A type with its own transfer function gets this same object, so its fields come back
            // through Transfer under the current flags.
            data.Transfer(*this);
        }
    }

    uint32_t m_Options;
    int32_t m_UserData;
    GenerateIDFunctor* m_Functor;
    TransferMetaFlags m_MetaFlags;
    bool m_WriteBack;
};
