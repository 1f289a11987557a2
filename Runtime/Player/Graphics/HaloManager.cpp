// The halo list: added, erased and rewritten by handle, drawn per camera by layer.
#include "Runtime/Player/Graphics/HaloManager.h"

namespace
{
    // A plain pointer: setting it neither deletes the former manager nor takes ownership of the
    // new one.
    HaloManager* s_HaloManager = nullptr;
}

HaloManager::HaloManager()
    : m_Draw(nullptr)
    , m_DrawUserData(nullptr)
{
}

HaloManager::~HaloManager()
{
}

int32_t HaloManager::AddHalo()
{
    HaloEntry entry;
    entry.position = Vector3f(0.0f, 0.0f, 0.0f);
    entry.color = ColorRGBA32(0, 0, 0, 255);
    entry.size = 1.0f;
    // Entries are only appended and erasing keeps their order, so handles rise along the list and
    // the last is the largest. With 1, 2, 3 listed, erasing 2 makes the next handle 4, but erasing
    // 3 hands out 3 again; a handle must therefore be forgotten once deleted.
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
            // Erasing invalidates the iterator, so the loop must end here.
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

void HaloManager::SetDrawFunction(DrawFunction draw, void* userData)
{
    m_Draw = draw;
    m_DrawUserData = userData;
}

void HaloManager::RenderRenderable(uint32_t cameraCullingMask)
{
    if (m_Draw == nullptr)
        return;
    // The visible list keeps its capacity between frames, so a steady scene draws without allocating.
    m_Visible.clear();
    for (const HaloEntry& entry : m_Halos)
    {
        // With a culling mask of 5, an entry of mask 1 is kept (1 & 5 = 1) and one of mask 2 is
        // skipped (2 & 5 = 0).
        if ((entry.layerMask & cameraCullingMask) != 0)
            m_Visible.push_back(entry);
    }
    // 7000 visible halos go out as runs of 3120, 3120 and 760; with none visible the draw function
    // isn't called.
    for (size_t first = 0; first < m_Visible.size(); first += kMaxHalosPerDraw)
    {
        const size_t count = m_Visible.size() - first < kMaxHalosPerDraw ? m_Visible.size() - first : kMaxHalosPerDraw;
        m_Draw(m_Visible.data() + first, count, m_DrawUserData);
    }
}

HaloManager* GetHaloManager()
{
    return s_HaloManager;
}

void SetHaloManager(HaloManager* manager)
{
    s_HaloManager = manager;
}
