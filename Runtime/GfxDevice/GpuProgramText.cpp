// GPU program texts: tags, the device filter, the shared program factory and GLSL stage blocks.
#include "Runtime/GfxDevice/GpuProgramText.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // Set once by the device libraries' registration at start-up.
    GpuProgramCreator s_GLSLCreator = nullptr;
    // While this is null, CreateGpuProgramFromText returns null for a Metal text without logging.
    GpuProgramCreator s_MetalCreator = nullptr;

    // The kinds of text, in the order the tags are tested.
    enum TextKind
    {
        kTextGLSLDesktopOld,
        kTextGLES31AEP,
        kTextGLES31,
        kTextGLES3,
        kTextGLES,
        kTextGL3x,
        kTextGL4x,
        kTextD3D,
        kTextAGAL,
        kTextMetal,
        kTextARB,
        kTextOther,
    };

    struct Tag
    {
        const char* prefix;
        TextKind kind;
    };

    // The first matching prefix wins, so a longer tag must stand before any tag it begins with:
    // "!!GLES31AEP", "!!GLES31", "!!GLES3", then "!!GLES". In the reverse order every ES text
    // would classify as kTextGLES. The same holds for "vs_4_0_level_9" before "vs_4_0", where the
    // kind is equal but the tag length differs.
    const Tag kTags[] = {
        { "!!GLSL", kTextGLSLDesktopOld },
        { "!!GLES31AEP", kTextGLES31AEP },
        { "!!GLES31", kTextGLES31 },
        { "!!GLES3", kTextGLES3 },
        { "!!GLES", kTextGLES },
        { "!!GL3x", kTextGL3x },
        { "!!GL4x", kTextGL4x },
        { "vs_2_0", kTextD3D }, { "vs_3_0", kTextD3D }, { "ps_2_0", kTextD3D }, { "ps_3_0", kTextD3D },
        { "vs_4_0_level_9", kTextD3D }, { "ps_4_0_level_9", kTextD3D }, { "vs_dx11", kTextD3D },
        { "vs_4_0", kTextD3D }, { "vs_5_0", kTextD3D }, { "ps_dx11", kTextD3D }, { "ps_4_0", kTextD3D },
        { "ps_5_0", kTextD3D }, { "gs_4_0", kTextD3D }, { "gs_5_0", kTextD3D }, { "hs_5_0", kTextD3D },
        { "ds_5_0", kTextD3D },
        { "agal_vs", kTextAGAL }, { "agal_ps", kTextAGAL },
        { "metal_vs", kTextMetal }, { "metal_fs", kTextMetal },
        { "!!ARBvp1.0", kTextARB }, { "3.0-!!ARBvp1.0", kTextARB }, { "!!ARBfp1.0", kTextARB }, { "3.0-!!ARBfp1.0", kTextARB },
    };

    // For "!!GLES3" followed by a newline this gives kTextGLES3 and length 7. The text must not be
    // null; a text without a known tag gives kTextOther and length 0.
    TextKind ClassifyText(const char* text, size_t* tagLength)
    {
        for (const Tag& tag : kTags)
        {
            const size_t length = std::strlen(tag.prefix);
            if (std::strncmp(text, tag.prefix, length) == 0)
            {
                *tagLength = length;
                return tag.kind;
            }
        }
        *tagLength = 0;
        return kTextOther;
    }

    bool InRange(int32_t value, int32_t low, int32_t high)
    {
        return value >= low && value <= high;
    }

    // Whether a GLES device can build a GLSL text of this kind: by API level, else by the desktop
    // context's ES compatibility.
    bool GLESAccepts(TextKind kind, int32_t level, const GraphicsCapsGLES& gles)
    {
        // An ES text runs on its own level and the higher ES levels: level 3 accepts kTextGLES,
        // kTextGLES3 and kTextGLES31, but kTextGLES31AEP only with hasES31Compatibility. Levels 6
        // to 13 lie outside the ES ranges, so there the compatibility flags alone decide. The two
        // desktop kinds have no such fallback.
        switch (kind)
        {
            case kTextGLES31AEP: return level == 4 || gles.hasES31Compatibility;
            case kTextGLES31: return InRange(level, 3, 4) || gles.hasES31Compatibility;
            case kTextGLES3: return InRange(level, 2, 4) || gles.hasES3Compatibility;
            case kTextGLES: return InRange(level, 1, 4) || gles.hasES2Compatibility;
            case kTextGL3x: return InRange(level, 6, 13);
            case kTextGL4x: return InRange(level, 11, 13);
            default: return false;
        }
    }
}

void SetGLSLProgramCreator(GpuProgramCreator creator)
{
    s_GLSLCreator = creator;
}

void SetMetalProgramCreator(GpuProgramCreator creator)
{
    s_MetalCreator = creator;
}

bool IsProgramTextUnsupported(const char* text, int32_t renderer, int32_t apiLevel, const GraphicsCaps& caps)
{
    // This has to come before ClassifyText, which reads the text without a null check.
    if (text == nullptr || renderer == kGfxRendererNull)
        return false;
    size_t tagLength = 0;
    const TextKind kind = ClassifyText(text, &tagLength);
    switch (kind)
    {
        case kTextGLSLDesktopOld:
        case kTextD3D:
        case kTextARB:
            return true;
        case kTextGLES31AEP:
        case kTextGLES31:
        case kTextGLES3:
        case kTextGLES:
        case kTextGL3x:
        case kTextGL4x:
            return !(IsGLESRenderer(renderer) && GLESAccepts(kind, apiLevel, caps.gles));
        case kTextMetal:
            return renderer != kGfxRendererMetal;
        // These kinds are not reported as unsupported on any renderer, although
        // CreateGpuProgramFromText builds no program from them.
        case kTextAGAL:
        case kTextOther:
            return false;
    }
    return false;
}

bool IsProgramTextUnsupported(const char* text)
{
    GfxDevice* device = GetGfxDevicePtr();
    // With kGfxRendererNull every text is accepted, so the level 0 passed here is never looked at.
    if (device == nullptr)
        return IsProgramTextUnsupported(text, kGfxRendererNull, 0, GetGraphicsCaps());
    return IsProgramTextUnsupported(text, device->GetRenderer(), device->GetApiLevel(), GetGraphicsCaps());
}

// A known tag that does not suit the device returns null silently, since a shader may carry
// variants for several devices. Empty texts, the error marker, ARB texts and unknown tags log a
// message first.
GpuProgram* CreateGpuProgramFromText(const std::string& text, CreateGpuProgramOutput& output, int32_t renderer,
    int32_t apiLevel, const GraphicsCaps& caps)
{
    if (text.empty())
    {
        WarningString("GpuProgram creation error: empty shader string");
        return nullptr;
    }
    // Only the exact text matches. It carries no known tag, so without this test it would end in
    // the generic warning below.
    if (text == "!!error")
    {
        PrintConsole("Shader had programs with errors, disabling subshader\n");
        return nullptr;
    }
    size_t tagLength = 0;
    const TextKind kind = ClassifyText(text.c_str(), &tagLength);
    switch (kind)
    {
        case kTextGLSLDesktopOld:
        case kTextD3D:
        case kTextAGAL:
            return nullptr;
        case kTextGLES31AEP:
        case kTextGLES31:
        case kTextGLES3:
        case kTextGLES:
        case kTextGL3x:
        case kTextGL4x:
            if (!IsGLESRenderer(renderer) || !GLESAccepts(kind, apiLevel, caps.gles) || s_GLSLCreator == nullptr)
                return nullptr;
            // The creator receives the text from just after the tag, including the line break that
            // usually follows it.
            return s_GLSLCreator(text.substr(tagLength), output);
        case kTextMetal:
            if (renderer != kGfxRendererMetal || s_MetalCreator == nullptr)
                return nullptr;
            // Unlike GLSL, the tag stays in the text passed on.
            return s_MetalCreator(text, output);
        case kTextARB:
        case kTextOther:
            break;
    }
    WarningString(Format("Failed to create a shader variant (starts with '%s'). You probably have precompiled shader asset from an old Orvix version.",
        text.substr(0, 10).c_str()));
    return nullptr;
}

namespace
{
    bool IsDirectiveSpace(char c)
    {
        return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
    }
}

// Searches for each opening, then walks forward counting nested conditionals until its own #endif.
// For define X, the source "A#ifdef X\nB#endif C" puts "\nB" into inside and "A C" into outside.
// Both outputs are cleared before the source is read, so neither may be the same string as source.
void ExtractDefineBlock(std::string& inside, const std::string& source, const std::string& defineName, std::string* outside)
{
    const std::string opening = "#ifdef " + defineName;
    static const char kClosing[] = "#endif";
    const size_t closingLength = sizeof(kClosing) - 1;

    inside.clear();
    if (outside != nullptr)
        outside->clear();

    size_t pos = 0;
    // The first character not yet given to outside.
    size_t copied = 0;
    for (;;)
    {
        const size_t start = source.find(opening, pos);
        if (start == std::string::npos)
            break;
        const size_t p = start + opening.size();
        // A longer define name that only starts with this one is not this block.
        if (p >= source.size() || !IsDirectiveSpace(source[p]))
        {
            pos = p;
            continue;
        }

        int32_t depth = 1;
        size_t q = p;
        size_t r = std::string::npos;
        for (;;)
        {
            // "#if" also matches the start of "#ifdef" and "#ifndef", so all three raise the
            // depth, while "#endif" does not contain it. An "#else" is not treated specially and
            // stays in the collected text.
            const size_t nextIf = source.find("#if", q);
            const size_t nextEnd = source.find(kClosing, q);
            if (nextEnd == std::string::npos)
                break;
            // Whichever directive comes first is handled first; a conditional opened before the
            // next #endif must be closed by it.
            if (nextIf != std::string::npos && nextIf < nextEnd)
            {
                ++depth;
                q = nextIf + 3;
                continue;
            }
            q = nextEnd + closingLength;
            if (--depth == 0)
            {
                // r marks the start of the matching #endif, which keeps the directive itself out
                // of inside.
                r = nextEnd;
                break;
            }
        }
        // An unterminated block stays in the rest that outside receives.
        if (r == std::string::npos)
            break;

        // The copy starts at the whitespace after the define name, so every matched block adds at
        // least one character.
        inside.append(source, p, r - p);
        if (outside != nullptr)
            outside->append(source, copied, start - copied);
        // Resuming after the closing directive means a block nested inside this one is not
        // collected a second time.
        copied = r + closingLength;
        pos = copied;
    }

    if (outside == nullptr)
        return;
    // Empty means no block matched, because a match always adds that whitespace. Nothing has been
    // copied to outside by then, so it takes the source whole.
    if (inside.empty())
        *outside = source;
    else if (copied < source.size())
        outside->append(source, copied, std::string::npos);
}

bool IsArrayUniformName(const char* name, int32_t length, int32_t arraySize, bool* endsWithIndexZero)
{
    // The minimum of 4 requires at least one character before the suffix: "a[0]" qualifies, a bare
    // "[0]" does not. The length excludes any terminator.
    const bool endsWithZero = name != nullptr && length >= 4 && std::strncmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithIndexZero != nullptr)
        *endsWithIndexZero = endsWithZero;
    // The suffix alone is enough, so "lights[0]" with arraySize 1 still counts as an array.
    return arraySize > 1 || endsWithZero;
}
