// A renderer for the scene tests: fixed local bounds at a position, a trace of its bounds
// refreshes and visibility notices, and the handles the scene tells it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/RendererScene.h"

class SceneTestRenderer : public BaseRenderer
{
public:
    explicit SceneTestRenderer(std::vector<std::string>* trace = nullptr, const char* name = "r", uint32_t layer = 0)
        : BaseRenderer(kRendererMesh), m_Trace(trace), m_Name(name), m_Layer(layer)
    {
        m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    }

    void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override {}
    uint32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int32_t) const override { return 0; }
    void UpdateTransformInfo() override
    {
        Record("bounds");
        m_WorldAABB = AABB(m_LocalAABB.m_Center + position, m_LocalAABB.m_Extent);
    }
    void BecameInvisible() override
    {
        BaseRenderer::BecameInvisible();
        Record("invisible");
        if (onInvisible)
            onInvisible();
    }
    void SetSceneHandle(RendererHandle h) override { handle = h; }

    // Moves the renderer; its bounds are refreshed on the next read.
    void MoveTo(const Vector3f& p)
    {
        position = p;
        m_BoundsDirty = 1;
    }

    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    RendererHandle handle;
    std::function<void()> onInvisible;

private:
    void Record(const char* what)
    {
        if (m_Trace != nullptr)
            m_Trace->push_back(std::string(what) + " " + m_Name);
    }

    std::vector<std::string>* m_Trace;
    std::string m_Name;
    uint32_t m_Layer;
};
