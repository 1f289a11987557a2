// A render-queue callback: something the render loops draw at a render queue position among the
// scene's nodes (the light halos at 3000, for one). Registered with the render manager by queue.
#pragma once

struct CullOutput;
struct DrawContext;
struct ShaderPassContext;

class Renderable
{
public:
    virtual ~Renderable();

    // Draws for the camera being rendered (the draw context's) with the cull's results and the
    // keyword state of the pass context, on the draw context's device.
    virtual void RenderRenderable(const DrawContext& draw, CullOutput& output, ShaderPassContext& passContext) = 0;
};
