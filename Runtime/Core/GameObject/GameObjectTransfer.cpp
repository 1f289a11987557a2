// GameObject's field walk and serialization entry points. The component list and the owner links
// are pointers in memory and (file ID, path ID) pairs in data.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    typedef std::pair<int32_t, PPtr<Component>> ComponentEntry;
    typedef std::vector<ComponentEntry, LabelAllocator<ComponentEntry, kMemTempAlloc>> ComponentEntries;
    typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemTempAlloc>> NameText;

    const int16_t kGameObjectVersion = 4;
}

template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kGameObjectVersion);

    std::vector<int32_t, LabelAllocator<int32_t, kMemTempAlloc>> droppedComponents;
    if ((transfer.GetFlags() & kInMemoryCopy) == 0)
    {
        // Filled from the list for every kind, so a stored tree without the list keeps it as it is.
        ComponentEntries entries;
        entries.reserve(m_Components.size());
        for (const ComponentPair& pair : m_Components)
            entries.push_back(ComponentEntry(pair.classID, PPtr<Component>(pair.component)));
        transfer.Transfer(entries, "m_Component", kComponentReferenceMetaFlags);
        if constexpr (TransferFunction::IsReading())
        {
            // The recorded class IDs are only a hint; CheckConsistency re-syncs them after loading.
            // An entry that does not resolve is dropped here: every user of the list trusts it.
            m_Components.clear();
            m_Components.reserve(entries.size());
            for (const ComponentEntry& entry : entries)
            {
                const int32_t instanceID = entry.second.GetInstanceID();
                if (Component* component = ResolveReferencedPointer<Component>(instanceID, transfer.GetFlags(), false))
                    m_Components.push_back(ComponentPair{ entry.first, component });
                else
                    droppedComponents.push_back(instanceID);
            }
        }
        else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            if (transfer.IsWritingBack())
            {
                for (size_t i = 0; i < entries.size() && i < m_Components.size(); ++i)
                    m_Components[i].component = ResolveReferencedPointer<Component>(entries[i].second.GetInstanceID(), transfer.GetFlags(), true);
                // A remap to nothing removes the entry rather than leaving a null in the list.
                for (size_t i = m_Components.size(); i-- > 0;)
                    if (m_Components[i].component == nullptr)
                        m_Components.erase(m_Components.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }

    transfer.Transfer(m_Layer, "m_Layer");
    NameText name(m_Name.c_str());
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");

    if constexpr (TransferFunction::IsReading())
    {
        SetName(name.c_str());
        // The switch may have changed under the cached state.
        m_ActiveCache = kActiveCacheUnknown;
        // Reported once the name is known.
        for (int32_t instanceID : droppedComponents)
            ReportUnresolvedReference(*this, "m_Component", instanceID);
    }
    if constexpr (TransferFunction::IsConvertingRead())
    {
        // Assets stored before version 4 kept no meaningful active switch.
        if (transfer.IsStoredVersionAtMost(3) && IsPersistent())
            m_IsActive = true;
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(GameObject)
