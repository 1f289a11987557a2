// Vertex declarations of the OpenGL ES device (a copy of the channel layout) and the binding of GL
// vertex attributes for a draw: every vertex component the program reads gets the attribute the
// fixed component table names, which agrees with the locations GLSL programs are linked with.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class DataBufferGLES;
class GfxDevice;
class GLESEntryPoints;

struct VertexDeclarationGLES : VertexDeclaration
{
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

enum VertexAttribKindGLES
{
    kVertexAttribFloat = 0,
    kVertexAttribNormalized = 1,
    kVertexAttribInteger = 2,
};

// The GL attribute of a vertex component (0..27) and its kind; -1 for component 3 (an unspecified
// texture coordinate) and out-of-range components.
int GetVertexAttribForComponent(int component, int* kind);

struct VertexStreamGLES
{
    DataBufferGLES* buffer;
    uint32_t stride;
};

// Points the attributes of the bound program's components at the streams; a channel of stream
// streamCount reads the device's default stream of defaultVertexCount vertices (none when 0). Every
// other attribute above 0 is disabled.
void SetVertexAttributes(GLESEntryPoints& api, GfxDevice& device, const VertexChannelBindings& bindings,
    const VertexChannelsLayout& layout, const VertexStreamGLES* streams, int firstVertex, int streamCount,
    int defaultVertexCount);
