// Something the render manager draws for every camera besides the scene's renderers (halos, for one).
#pragma once

#include <cstdint>

class Renderable
{
public:
    virtual ~Renderable();

    // Draws for the camera being rendered; its culling mask says which layers it sees.
    virtual void RenderRenderable(uint32_t cameraCullingMask) = 0;
};
