// A holder's temporary render textures, handed back in the order taken.
#include "Runtime/Textures/RenderBufferTemporaries.h"

#include <cstddef>

#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Textures/RenderBufferManager.h"

void TemporaryRenderBufferList::Add(int32_t nameID, RenderTexture* texture)
{
    m_Entries.push_back(TemporaryRenderBuffer{ nameID, texture });
}

RenderTexture* TemporaryRenderBufferList::Find(int32_t nameID) const
{
    // The index is tested before it is decremented, so the unsigned counter stops at 0: with two
    // entries the body sees 1, then 0, and an empty list never enters. Going down from the end
    // makes the newest entry of a name win.
    for (size_t i = m_Entries.size(); i-- > 0;)
        if (m_Entries[i].nameID == nameID)
            return m_Entries[i].texture;
    return nullptr;
}

RenderTexture* TemporaryRenderBufferList::Remove(int32_t nameID)
{
    for (size_t i = m_Entries.size(); i-- > 0;)
        if (m_Entries[i].nameID == nameID)
        {
            RenderTexture* texture = m_Entries[i].texture;
            // The texture was copied out first because the erase moves the later entries down over
            // this slot.
            m_Entries.erase(m_Entries.begin() + std::ptrdiff_t(i));
            return texture;
        }
    return nullptr;
}

void TemporaryRenderBufferList::ReleaseTemporaries()
{
    if (m_Entries.empty())
        return;
    // Without a manager (engine shut down) there is nowhere to hand them back; the list still empties.
    if (RenderBufferManager* manager = GetRenderBufferManagerPtr())
        for (const TemporaryRenderBuffer& entry : m_Entries)
            manager->ReleaseTempBuffer(entry.texture);
    // Swapping with an empty vector gives the storage away; clear() would keep the capacity.
    decltype(m_Entries)().swap(m_Entries);
}

void HolderCount::Retain()
{
    AtomicAdd32(&m_Count, 1);
}

bool HolderCount::Release()
{
    // The decision uses the result of the add itself. A separate read afterwards could show 0 to
    // two holders.
    return AtomicAdd32(&m_Count, -1) == 0;
}

int32_t HolderCount::Get() const
{
    return __atomic_load_n(&m_Count, __ATOMIC_SEQ_CST);
}
