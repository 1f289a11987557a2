// The skinned renderers' registry and the frame's skinning step.
#include "Runtime/Meshes/SkinnedMeshRenderer.h"

#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    typedef std::vector<SkinnedMeshRenderer*, LabelAllocator<SkinnedMeshRenderer*, kMemRenderer>> RendererArray;

    // Made on first registration, freed when the last renderer leaves, so nothing outlives the
    // memory manager in a static destructor.
    RendererArray* s_Registered = nullptr;
    // The walk of UpdateAllSkinning: removals during the walk move it back so that no renderer is
    // skipped or skinned twice. The index itself may go below 0 when the renderers before it
    // leave, so the flag, not the index, tells whether a walk runs.
    bool s_Walking = false;
    int32_t s_WalkIndex = 0;
    int32_t s_WalkEnd = 0;
}

SkinnedMeshRenderer::SkinnedMeshRenderer()
    : m_RegistryIndex(-1)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    UnregisterFromSkinning();
}

void SkinnedMeshRenderer::RegisterForSkinning()
{
    if (m_RegistryIndex >= 0)
        return;
    if (s_Registered == nullptr)
        s_Registered = ORVIX_NEW(RendererArray, kMemRenderer)();
    m_RegistryIndex = static_cast<int32_t>(s_Registered->size());
    s_Registered->push_back(this);
}

void SkinnedMeshRenderer::UnregisterFromSkinning()
{
    if (m_RegistryIndex < 0)
        return;
    RendererArray& registered = *s_Registered;
    // Removal keeps the order the others were registered in, so the step's order stays stable.
    registered.erase(registered.begin() + m_RegistryIndex);
    if (s_Walking)
    {
        if (m_RegistryIndex <= s_WalkIndex)
            --s_WalkIndex;
        if (m_RegistryIndex < s_WalkEnd)
            --s_WalkEnd;
    }
    for (size_t i = static_cast<size_t>(m_RegistryIndex); i < registered.size(); ++i)
        registered[i]->m_RegistryIndex = static_cast<int32_t>(i);
    m_RegistryIndex = -1;
    if (registered.empty())
    {
        ORVIX_DELETE(s_Registered, kMemRenderer);
        s_Registered = nullptr;
    }
}

void SkinnedMeshRenderer::UpdateAllSkinning(int32_t a, int32_t b)
{
    // A renderer's step may start the frame's skinning again only by mistake; the walk in
    // progress covers it.
    if (s_Registered == nullptr || s_Walking)
        return;
    s_Walking = true;
    // Renderers that join during the step wait for the next frame.
    s_WalkEnd = static_cast<int32_t>(s_Registered->size());
    for (s_WalkIndex = 0; s_Registered != nullptr && s_WalkIndex < s_WalkEnd; ++s_WalkIndex)
        (*s_Registered)[static_cast<size_t>(s_WalkIndex)]->SkinFrame(a, b);
    s_Walking = false;
    s_WalkIndex = 0;
    s_WalkEnd = 0;
}

size_t SkinnedMeshRenderer::GetRegisteredCount()
{
    return s_Registered != nullptr ? s_Registered->size() : 0;
}
