// The process-wide graphics capabilities record.
#include "Runtime/GfxDevice/GraphicsCaps.h"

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
