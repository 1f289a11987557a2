// The halo list the lights keep (the rendering library's HaloRenderer draws it).
#include "Runtime/Camera/HaloManager.h"

namespace
{
    HaloManager* s_HaloManager = nullptr;
}

HaloManager::HaloManager() = default;

HaloManager::~HaloManager() = default;

int32_t HaloManager::AddHalo()
{
    HaloEntry entry;
    entry.position = Vector3f(0.0f, 0.0f, 0.0f);
    entry.color = ColorRGBA32(0, 0, 0, 255);
    entry.size = 1.0f;
    // Entries are appended and DeleteHalo keeps their order, so the last handle is the highest and
    // the list's handles stay distinct. With handles 1, 2, 3, deleting 2 makes the next one 4,
    // while deleting 3 makes the next one 3 again.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    entry.layerMask = 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

void HaloManager::DeleteHalo(int32_t handle)
{
    for (HaloList::iterator it = m_Halos.begin(); it != m_Halos.end(); ++it)
    {
        if (it->handle == handle)
        {
            // erase invalidates the iterator, so the loop must end here.
            m_Halos.erase(it);
            return;
        }
    }
}

void HaloManager::UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask)
{
    for (HaloEntry& entry : m_Halos)
    {
        if (entry.handle == handle)
        {
            entry.position = position;
            entry.color = color;
            entry.size = size;
            entry.layerMask = layerMask;
            return;
        }
    }
}

HaloManager* GetHaloManager()
{
    return s_HaloManager;
}

void SetHaloManager(HaloManager* manager)
{
    // Only the pointer is stored; a manager set earlier is not deleted here.
    s_HaloManager = manager;
}
