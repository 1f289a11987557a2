// The process-wide graphics capabilities record.
#include "Runtime/GfxDevice/GraphicsCaps.h"

GraphicsCaps::GraphicsCaps()
{
    for (int format = 0; format <= 21; ++format)
        supportsTextureFormat[format] = true;
    // The default and default-HDR render-texture formats resolve to concrete ones before use.
    supportsRenderTextureFormat[7] = true;
    supportsRenderTextureFormat[9] = true;
}

namespace
{
    // Constructed at static initialisation, destroyed at exit; the strings only allocate once a
    // device has written them.
    GraphicsCaps s_GraphicsCaps;
}

GraphicsCaps& GetGraphicsCaps()
{
    return s_GraphicsCaps;
}

void ResetGraphicsCaps()
{
    s_GraphicsCaps = GraphicsCaps();
}
