// Renderer and rendering-API numbers, primitive counts, channel bindings and channel names.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstring>

namespace
{
    // Translates between rendering-API numbers and renderer ids through one small table scanned in
    // either direction, counts the primitives a draw produces, and fills the record that says
    // which vertex component feeds which shader input. Channel names resolve to positions in a
    // second table. Apart from the binding record, the functions work only on their arguments and
    // these constant tables.
    struct APIRenderer
    {
        int api;
        int renderer;
    };

    // No value repeats within a column, so the first match is the only one in both directions.
    // kGfxRendererOpenGLCore has no row and therefore maps to kRenderingAPINone.
    const APIRenderer kAPIRenderers[] = {
        { kRenderingAPIOpenGLES2, kGfxRendererOpenGLES20 },
        { kRenderingAPIOpenGLES3, kGfxRendererOpenGLES3x },
        { kRenderingAPIMetal, kGfxRendererMetal },
    };

    // The position is the component index handed out, so the order matters: "TEXCOORD" is 3 and
    // "TANGENT" is 7. Entries must be upper case to match.
    const char* const kShaderChannelNames[] = {
        "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT",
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

bool IsGLESRenderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

int32_t GetPrimitiveCount(int32_t topology, int32_t n)
{
    // Without this guard an empty line strip would count as -1 primitives.
    if (n <= 0)
        return 0;
    switch (topology)
    {
        case kPrimitiveTriangles: return n / 3;
        case kPrimitiveTriangleStrip: return n > 2 ? n - 2 : 0;
        // Dividing first drops an incomplete quad: 11 indices give 11 / 4 = 2 quads, so 4
        // triangles.
        case kPrimitiveQuads: return n / 4 * 2;
        case kPrimitiveLines: return n / 2;
        case kPrimitiveLineStrip: return n - 1;
        case kPrimitivePoints: return n;
        default: return 0;
    }
}

void VertexChannelBindings::Init()
{
    targetMask = 0;
    sourceMask = 0;
    // Filling every byte with 0xFF makes each int8_t entry -1.
    std::memset(sourceOfTarget, -1, sizeof(sourceOfTarget));
}

void VertexChannelBindings::Bind(int32_t source, int32_t target)
{
    if (target >= 0 && target < kMaxTargets)
    {
        // Bind(3, 1) stores 3 in entry 1, sets targetMask bit 1 (value 2) and sourceMask bit 3
        // (value 8).
        sourceOfTarget[target] = int8_t(source);
        targetMask |= 1u << target;
    }
    // The range check also keeps the shift defined for a 32-bit mask.
    if (source >= 0 && source < 32)
        sourceMask |= 1u << source;
}

int32_t GetShaderChannelFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    char upper[16];
    size_t length = 0;
    for (; name[length] != '\0'; ++length)
    {
        // Longer than every channel name: cannot match.
        if (length + 1 >= sizeof(upper))
            return -1;
        const char c = name[length];
        upper[length] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    upper[length] = '\0';
    for (int32_t i = 0; i < int32_t(sizeof(kShaderChannelNames) / sizeof(kShaderChannelNames[0])); ++i)
    {
        if (std::strcmp(upper, kShaderChannelNames[i]) == 0)
            return i;
    }
    return -1;
}
