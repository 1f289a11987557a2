// The render manager singleton and its ordered renderables.
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    RenderManager* s_RenderManager = nullptr;
}

RenderManager::RenderManager()
{
}

RenderManager::~RenderManager()
{
}

void RenderManager::AddRenderable(int32_t orderKey, Renderable* renderable)
{
    if (renderable == nullptr)
        return;
    m_Renderables.insert(std::make_pair(orderKey, renderable));
}

void RenderManager::RemoveRenderable(Renderable* renderable)
{
    for (Renderables::iterator it = m_Renderables.begin(); it != m_Renderables.end();)
    {
        if (it->second == renderable)
            it = m_Renderables.erase(it);
        else
            ++it;
    }
}

void RenderManager::CreateRenderManager()
{
    if (s_RenderManager != nullptr)
    {
        ErrorString("The render manager already exists");
        return;
    }
    s_RenderManager = ORVIX_NEW(RenderManager, kMemRenderer)();
}

void RenderManager::DestroyRenderManager()
{
    ORVIX_DELETE(s_RenderManager, kMemRenderer);
    s_RenderManager = nullptr;
}

RenderManager* GetRenderManagerPtr()
{
    return s_RenderManager;
}

RenderManager& GetRenderManager()
{
    return *s_RenderManager;
}
