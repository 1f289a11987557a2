// The draws the render paths and command buffers make outside the node queues: a mesh under its
// own matrix in the camera's view, and buffer-less procedural geometry.
#include "Runtime/Rendering/ImmediateDraws.h"

#include <climits>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh.h"

void DrawMeshWithMatrix(const DrawContext& draw, const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int32_t subMeshIndex,
    uint32_t transformType)
{
    GfxDevice& device = draw.device;
    Matrix4x4f savedView, savedWorld;
    for (int i = 0; i < 16; ++i)
    {
        savedView[i] = device.GetViewMatrix()[i];
        savedWorld[i] = device.GetWorldMatrix()[i];
    }
    if (draw.camera != nullptr)
        device.SetViewMatrix(draw.camera->GetWorldToCameraMatrix().GetPtr());
    SetDeviceWorldMatrix(device, matrix, transformType);
    if (subMeshIndex == -1)
    {
        const int32_t count = int32_t(mesh.GetSubMeshCount());
        for (int32_t i = 0; i < count; ++i)
            DrawMeshWithVertexDeclaration(device, channels, mesh, i, nullptr);
    }
    else
    {
        DrawMeshWithVertexDeclaration(device, channels, mesh, subMeshIndex, nullptr);
    }
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

void DrawProceduralChecked(GfxDevice& device, int32_t topology, int32_t vertexCount, int32_t instanceCount)
{
    if (instanceCount >= 2 && !GetGraphicsCaps().hasInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    // The counters are 32-bit: a product past their range stays at its largest value.
    const int64_t total = int64_t(vertexCount) * int64_t(instanceCount);
    const int32_t count = total > INT32_MAX ? INT32_MAX : (total < 0 ? 0 : int32_t(total));
    device.AddDrawCallStats(count, count, 1);
}

void DrawProceduralIndirectChecked(GfxDevice& device, int32_t topology, ComputeBufferID argumentBuffer, int32_t argumentOffset)
{
    // Indirect arguments are written by compute work: without compute there are none.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasComputeShaders)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (argumentBuffer == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    device.DrawNullGeometryIndirect(topology, argumentBuffer, argumentOffset);
    device.AddDrawCallStats(0, 0, 1);
}
