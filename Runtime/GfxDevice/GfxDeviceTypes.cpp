// Mapping between the shell's rendering-API numbers and the engine's renderer ids.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
    struct APIRenderer
    {
        int api;
        int renderer;
    };

    const APIRenderer kAPIRenderers[] = {
        { kRenderingAPIOpenGLES2, kGfxRendererOpenGLES20 },
        { kRenderingAPIOpenGLES3, kGfxRendererOpenGLES3x },
        { kRenderingAPIMetal, kGfxRendererMetal },
    };
}

int GfxRendererFromRenderingAPI(int api)
{
    for (const APIRenderer& entry : kAPIRenderers)
    {
        if (entry.api == api)
            return entry.renderer;
    }
    return -1;
}

int RenderingAPIFromGfxRenderer(int renderer)
{
    for (const APIRenderer& entry : kAPIRenderers)
    {
        if (entry.renderer == renderer)
            return entry.api;
    }
    return kRenderingAPINone;
}
