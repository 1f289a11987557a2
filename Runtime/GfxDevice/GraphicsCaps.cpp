// The process-wide graphics capabilities record.
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // Constructed at static initialisation, destroyed at exit; the strings only allocate once a
    // device has written them.
    GraphicsCaps s_GraphicsCaps;
}

GraphicsCaps::GraphicsCaps()
{
    // Engine texture formats up to 21 and the two default render-texture formats count as
    // supported until a device says otherwise.
    for (int format = 0; format <= 21; ++format)
        supportsTextureFormat[format] = true;
    supportsRenderTextureFormat[7] = true;
    supportsRenderTextureFormat[9] = true;
    for (uint32_t* row : renderTextureSampleCounts)
        for (int format = 0; format < kCapsSampleCountFormatCount; ++format)
            row[format] = kCapsAllSampleCounts;
    for (uint32_t& mask : depthSampleCounts)
        mask = kCapsAllSampleCounts;
}

GraphicsCaps& GetGraphicsCaps()
{
    return s_GraphicsCaps;
}

void ResetGraphicsCaps()
{
    s_GraphicsCaps = GraphicsCaps();
}
