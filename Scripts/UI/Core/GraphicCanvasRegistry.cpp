#include "Scripts/UI/Core/GraphicCanvasRegistry.h"

#include <vector>

#include "Scripts/Engine/Object.h"

namespace OrvixEngine::UI
{
    GraphicCanvasRegistry* GraphicCanvasRegistry::get_Instance()
    {
        if (s_EmptyGraphics == nullptr)
            s_EmptyGraphics = GraphicSet::New();
        if (s_Instance == nullptr)
        {
            GraphicCanvasRegistry* registry = static_cast<GraphicCanvasRegistry*>(Tarmic::ObjectNew(Class()));
            registry->m_GraphicsByCanvas = SetMap::New();
            s_Instance = registry;
        }
        return s_Instance;
    }

    bool GraphicCanvasRegistry::ForgetDestroyed(Canvas* canvas)
    {
        if (Object::OpImplicit(canvas))
            return false;
        if (canvas != nullptr)
            m_GraphicsByCanvas->Remove(canvas);
        return true;
    }

    void GraphicCanvasRegistry::Register(Canvas* canvas, UIComponent* graphic)
    {
        GraphicCanvasRegistry* registry = get_Instance();
        if (registry->ForgetDestroyed(canvas))
            return;
        GraphicSet* graphics = nullptr;
        if (!registry->m_GraphicsByCanvas->TryGetValue(canvas, graphics))
        {
            // A new canvas: the sets of canvases destroyed since go first (a scene load leaves them).
            std::vector<Canvas*> destroyed;
            registry->m_GraphicsByCanvas->ForEach([&](Canvas* key, GraphicSet*) {
                if (!Object::OpImplicit(key))
                    destroyed.push_back(key);
            });
            for (Canvas* key : destroyed)
                registry->m_GraphicsByCanvas->Remove(key);
            graphics = GraphicSet::New();
            registry->m_GraphicsByCanvas->Add(canvas, graphics);
        }
        graphics->TryAdd(graphic);
    }

    void GraphicCanvasRegistry::Unregister(Canvas* canvas, UIComponent* graphic)
    {
        GraphicCanvasRegistry* registry = get_Instance();
        if (registry->ForgetDestroyed(canvas))
            return;
        GraphicSet* graphics = nullptr;
        if (registry->m_GraphicsByCanvas->TryGetValue(canvas, graphics))
            graphics->Remove(graphic);
    }

    GraphicCanvasRegistry::GraphicSet* GraphicCanvasRegistry::GetGraphicsForCanvas(Canvas* canvas)
    {
        GraphicCanvasRegistry* registry = get_Instance();
        GraphicSet* graphics = nullptr;
        if (!registry->ForgetDestroyed(canvas) && registry->m_GraphicsByCanvas->TryGetValue(canvas, graphics))
            return graphics;
        return s_EmptyGraphics;
    }

    int32_t GraphicCanvasRegistry::get_CanvasCount() { return get_Instance()->m_GraphicsByCanvas->get_Count(); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::GraphicCanvasRegistry)
