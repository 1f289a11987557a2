// The render manager: the one engine-wide list of renderables the render loop draws, ordered by key.
// It exists from the end of engine initialisation (the graphics settings' class hook) to shut-down.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Memory/LabelAllocator.h"

class Renderable;

class RenderManager
{
public:
    typedef std::multimap<int32_t, Renderable*, std::less<int32_t>, LabelAllocator<std::pair<const int32_t, Renderable*>, kMemRenderer>> Renderables;

    RenderManager();
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    // Renderables are drawn by ascending key; equal keys keep the order they were added in.
    void AddRenderable(int32_t orderKey, Renderable* renderable);
    // Removes every entry of the renderable; one that was never added changes nothing.
    void RemoveRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    // The singleton's life: made by the graphics settings' post-registration hook, destroyed by its
    // shut-down hook. Creating it twice keeps the first one.
    static void CreateRenderManager();
    static void DestroyRenderManager();

private:
    Renderables m_Renderables;
};

// Null before CreateRenderManager and after DestroyRenderManager.
RenderManager* GetRenderManagerPtr();
RenderManager& GetRenderManager();
