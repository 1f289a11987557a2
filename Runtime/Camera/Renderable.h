// A render-queue callback: something the render loops draw at a render queue position among the
// scene's nodes (the light halos at 3000, for one). Registered with the render manager by queue.
#pragma once

struct CullOutput;
struct ShaderPassContext;

class Renderable
{
public:
    virtual ~Renderable();

    // Draws for the camera being rendered (the render manager's current camera) with the cull's
    // results and the keyword state of the pass context.
    virtual void RenderRenderable(CullOutput& output, ShaderPassContext& passContext) = 0;
};
