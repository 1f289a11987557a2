// Vertex declarations and attribute binding of the OpenGL ES device.
#include "Runtime/GfxDeviceGLES/VertexDeclarationGLES.h"

#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDeviceGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

VertexDeclarationCacheGLES::~VertexDeclarationCacheGLES()
{
    Clear();
}

// Raw labeled memory plus placement new, so the result must go back through
// DestroyVertexDeclaration; a plain delete would not match this allocation.
VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    void* memory = AllocateLabeled(sizeof(VertexDeclarationGLES), 16, kMemGfxDevice, 0, __FILE__, __LINE__);
    VertexDeclarationGLES* declaration = new (memory) VertexDeclarationGLES();
    declaration->layout = layout;
    return declaration;
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    // The cast is unchecked: only declarations made by CreateVertexDeclaration may be passed. The
    // destructor is called by hand because FreeLabeled only gets the memory back, under the same
    // label used to allocate it.
    VertexDeclarationGLES* gles = static_cast<VertexDeclarationGLES*>(declaration);
    gles->~VertexDeclarationGLES();
    FreeLabeled(gles, kMemGfxDevice);
}

// Maps a shader component to an attribute index and, when kind is not null, the way its values are
// read. Components 4 to 11 shift down by one (4 gives 3, 11 gives 10), and 12 to 27 start again at
// 0 (14 gives 2), sharing indices with the lower ones. Component 3 and anything out of range give
// -1.
int GetVertexAttribForComponent(int component, int* kind)
{
    int attrib = -1;
    int k = kVertexAttribFloat;
    if (component == 0)
        attrib = 0;
    else if (component == 1)
    {
        attrib = 1;
        k = kVertexAttribNormalized;
    }
    else if (component == 2)
        attrib = 2;
    else if (component >= 4 && component <= 11)
        attrib = component - 1;
    else if (component >= 12 && component <= 27)
    {
        attrib = component - 12;
        k = kVertexAttribNormalized;
    }
    if (kind != nullptr)
        *kind = k;
    return attrib;
}

// Points each bound attribute at its buffer, then disables the unused ones. A component skipped by
// a continue leaves its bit in used clear, so its attribute is disabled at the end unless another
// component claimed the same index.
void SetVertexAttributes(GLESEntryPoints& api, GfxDevice& device, const VertexChannelBindings& bindings,
    const VertexChannelsLayout& layout, const VertexStreamGLES* streams, int firstVertex, int streamCount,
    int defaultVertexCount)
{
    const int maxAttribs = api.GetCaps().gles.maxVertexAttribs;
    uint32_t used = 0;
    for (int component = 0; component < VertexChannelBindings::kMaxTargets; ++component)
    {
        if (!(bindings.targetMask & (1u << component)))
            continue;
        const int channel = bindings.sourceOfTarget[component];
        if (channel < 0 || channel >= kShaderChannelCount)
            continue;
        const ChannelInfo& info = layout.channels[channel];
        if (info.dimension == 0)
            continue;
        if (info.stream > streamCount)
            continue;
        uint32_t buffer = 0;
        uint32_t stride = 0;
        // A stream index equal to streamCount, one past the caller's streams, selects the device's
        // default stream; higher indices were rejected above. A defaultVertexCount of 0 leaves
        // such channels unbound.
        if (info.stream == streamCount)
        {
            if (defaultVertexCount == 0)
                continue;
            const int defaultKind = channel == kShaderChannelNormal || channel == kShaderChannelTangent ? 1 : 0;
            const VertexStreamSource source = device.GetDefaultVertexStream(defaultKind, uint32_t(defaultVertexCount));
            const VertexBufferGLES* vb = static_cast<const VertexBufferGLES*>(source.buffer);
            if (vb == nullptr || vb->GetDataBuffer() == nullptr)
                continue;
            buffer = vb->GetDataBuffer()->GetGLName();
            stride = source.stride;
        }
        else
        {
            const VertexStreamGLES& stream = streams[info.stream];
            if (stream.buffer == nullptr)
                continue;
            buffer = stream.buffer->GetGLName();
            stride = stream.stride;
        }
        int kind = 0;
        const int attrib = GetVertexAttribForComponent(component, &kind);
        if (component == 3)
        {
            PrintConsole("Warning: unspecified texcoord bound\n");
            continue;
        }
        if (attrib < 0)
            continue;
        if (attrib >= maxAttribs || attrib >= GLESEntryPoints::kMaxVertexAttribs)
        {
            PrintConsole("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        if (info.format == 4)
            kind = kVertexAttribInteger;
        int components = info.dimension;
        // Colors are sent as four normalized components whatever dimension the layout gives,
        // overriding the kind derived from the component.
        if (info.format == kChannelFormatColor)
        {
            components = 4;
            kind = kVertexAttribNormalized;
        }
        // firstVertex is folded into the byte offset: channel offset 12, stride 32 and first
        // vertex 10 give 332.
        const size_t offset = size_t(info.offset) + size_t(stride) * size_t(firstVertex);
        api.SetVertexAttrib(attrib, buffer, components, kind, info.format, int(stride), offset);
        used |= 1u << attrib;
    }
    const int count = maxAttribs < GLESEntryPoints::kMaxVertexAttribs ? maxAttribs : GLESEntryPoints::kMaxVertexAttribs;
    // Starts at 1, so attribute 0 is never disabled here, even when nothing was bound to it.
    for (int attrib = 1; attrib < count; ++attrib)
        if (!(used & (1u << attrib)))
            api.DisableVertexAttribArray(attrib);
}
