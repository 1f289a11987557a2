// Filtered resampling through stb_image_resize. Its implementation is compiled here, static to this
// unit, with its allocations on the engine's labelled allocator instead of malloc.
#include "Runtime/Image/ImageOperations.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // Resizes through one working format that stb_image_resize can process. ResampleImage gets
    // that format from ChooseWorkingFormat, converts through temporary ImageBuffers whichever side
    // differs from it, and lets Resize run the library with the layout from GetResizeParameters.
    // If no working format is found, it falls back to a bilinear BlitImage. The allocation
    // functions and the macros naming them have to come before the library's header, which expands
    // them.
    void* ResizeAllocate(size_t size)
    {
        // Null on exhaustion is what the library expects: stbir_resize then returns 0, which
        // Resize logs.
        return AllocateLabeled(size, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    }
    void ResizeFree(void* memory)
    {
        FreeLabeled(memory, kMemTempAlloc);
    }
}

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#define STBIR_MALLOC(size, context) ((void)(context), ResizeAllocate(size))
#define STBIR_FREE(pointer, context) ((void)(context), ResizeFree(pointer))
// Asserted conditions are not even evaluated, so a wrong argument has to be ruled out before the
// call.
#define STBIR_ASSERT(condition) ((void)0)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace
{
    struct ResizeParameters
    {
        stbir_datatype type;
        int channels;
        // Index of the alpha channel within a pixel, or STBIR_ALPHA_CHANNEL_NONE. The library
        // weights the colours by this channel, so that transparent pixels do not tint their
        // neighbours.
        int alpha;
    };

    bool GetResizeParameters(int format, ResizeParameters& out)
    {
        switch (format)
        {
            // One channel that is not colour: nothing to weight by alpha.
            case kTexFormatAlpha8: out = {STBIR_TYPE_UINT8, 1, STBIR_ALPHA_CHANNEL_NONE}; return true;
            case kTexFormatRGB24:
            case kTexFormatBGR24: out = {STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE}; return true;
            case kTexFormatRGBA32:
            case kTexFormatBGRA32: out = {STBIR_TYPE_UINT8, 4, 3}; return true;
            // The index follows memory order: alpha is channel 0 here and channel 3 in RGBA32 and
            // BGRA32.
            case kTexFormatARGB32: out = {STBIR_TYPE_UINT8, 4, 0}; return true;
            case kTexFormatRGBFloat: out = {STBIR_TYPE_FLOAT, 3, STBIR_ALPHA_CHANNEL_NONE}; return true;
            case kTexFormatARGBFloat: out = {STBIR_TYPE_FLOAT, 4, 0}; return true;
            case kTexFormatRGBAFloat: out = {STBIR_TYPE_FLOAT, 4, 3}; return true;
            default: return false;
        }
    }

    int ChooseWorkingFormat(int a, int b)
    {
        // The place in this list decides, not which argument matches: for RGBA32 and RGB24 the
        // result is RGB24 in either direction, so that resize runs without alpha.
        static const int kOrder[] = {kTexFormatAlpha8, kTexFormatRGB24, kTexFormatBGR24, kTexFormatRGBA32,
            kTexFormatBGRA32, kTexFormatARGB32, kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat};
        for (int format : kOrder)
            if (format == a || format == b)
                return format;
        // Reached only when neither format is in the list. The 4-bit formats widen to the 8-bit
        // format with the same channel order; with both present, ARGB32 wins.
        if (a == kTexFormatARGB4444 || b == kTexFormatARGB4444)
            return kTexFormatARGB32;
        if (a == kTexFormatRGBA4444 || b == kTexFormatRGBA4444)
            return kTexFormatRGBA32;
        return kTexFormatNone;
    }

    // Both views are in the working format.
    void Resize(const ImageView& destination, const ImageView& source)
    {
        // A temporary ImageBuffer whose allocation failed arrives here with null data.
        if (destination.data == nullptr || source.data == nullptr)
            return;
        ResizeParameters p;
        if (!GetResizeParameters(source.format, p))
            return;
        // Each axis picks its own filter: 100 x 50 to 50 x 100 uses Mitchell across and the cubic
        // B-spline down. An axis of unchanged size counts as not shrinking.
        const stbir_filter horizontal = destination.width < source.width ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
        const stbir_filter vertical = destination.height < source.height ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
        // The 0 after the alpha index sets no flags, so colours are taken as not premultiplied.
        // The linear colour space filters the values as stored, without sRGB decoding.
        if (!stbir_resize(source.data, source.width, source.height, source.rowBytes,
                destination.data, destination.width, destination.height, destination.rowBytes,
                p.type, p.channels, p.alpha, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, horizontal, vertical,
                STBIR_COLORSPACE_LINEAR, nullptr))
            ErrorString(Format("Resampling a %d x %d image to %d x %d failed.", source.width, source.height, destination.width, destination.height));
    }
}

void ResampleImage(const ImageView& destination, const ImageView& source)
{
    if (destination.data == nullptr || source.data == nullptr)
        return;
    const int working = ChooseWorkingFormat(source.format, destination.format);
    if (working == kTexFormatNone)
    {
        LogMessageOnce(Format("Resampling from image format %d to %d is not supported; bilinear scaling is used instead.",
            source.format, destination.format), kScriptingWarning, 0);
        BlitImage(destination, source, kImageBlitBilinear);
        return;
    }
    const bool sourceWorks = source.format == working;
    const bool destinationWorks = destination.format == working;
    if (sourceWorks && destinationWorks)
        Resize(destination, source);
    else if (sourceWorks)
    {
        // The source needs no conversion, so only the resized pixels are converted, at the
        // destination's size: RGBA32 to RGB565 resizes in RGBA32 and packs afterwards.
        ImageBuffer resized(destination.width, destination.height, working, kMemNewDelete);
        Resize(resized, source);
        BlitImage(destination, resized, kImageBlitCopy);
    }
    else if (destinationWorks)
    {
        ImageBuffer converted(source.width, source.height, working, kMemNewDelete);
        BlitImage(converted, source, kImageBlitCopy);
        Resize(destination, converted);
    }
    else
    {
        // Neither side is in the working format: ARGB4444 to RGB565 is widened to ARGB32, resized
        // there and packed last.
        ImageBuffer converted(source.width, source.height, working, kMemNewDelete);
        BlitImage(converted, source, kImageBlitCopy);
        ImageBuffer resized(destination.width, destination.height, working, kMemNewDelete);
        Resize(resized, converted);
        BlitImage(destination, resized, kImageBlitCopy);
    }
}
