// The overlay canvases' draw: after the cameras, each screen-space overlay canvas (and the canvases
// nested in it) is drawn batch by batch over the whole screen with a pixel projection.
#include "Runtime/Rendering/CanvasRendering.h"

#include <vector>

#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatchBuild.h"
#include "Runtime/UI/CanvasGeometry.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/Vertex/VertexFormat.h"

using Orvix::Material;

namespace UI
{
// Maps canvas pixels to clip space, with the root canvas matrix applied first and the pixel
// projection after it. On a 1920-wide screen, x = 0 gives -1, 960 gives 0 and 1920 gives 1. Width
// and height are divisors here, so DrawCanvas turns away a zero-size screen before calling.
Matrix4x4f GetOverlayProjection(Canvas& canvas)
{
    ScreenManager* screen = GetScreenManagerPtr();
    const float w = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    const float h = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    Matrix4x4f p;
    p.SetZero();
    p.Get(0, 0) = 2.0f / w;
    p.Get(1, 1) = 2.0f / h;
    // Depth is scaled down rather than dropped: z = 500 becomes -0.5.
    p.Get(2, 2) = -0.001f;
    p.Get(0, 3) = -1.0f;
    p.Get(1, 3) = -1.0f;
    p.Get(3, 3) = 1.0f;
    Matrix4x4f result;
    MultiplyMatrices3x4(p, canvas.GetRootCanvasTransformMatrix(), result);
    return result;
}

void DrawCommandBatches(GfxDevice& device, Canvas& canvas, const DrawCommand& command)
{
    // The command holds an object id, not a pointer, so an id that resolves to nothing or to
    // another type skips the whole command.
    Material* material = dynamic_cast<Material*>(Object::IDToPointer(command.material));
    if (material == nullptr)
        return;
    Shader* shader = material->GetShader();
    if (shader == nullptr)
        return;
    CanvasBatchData& batchData = canvas.GetBatchData();
    const int32_t subShader = shader->GetActiveSubShaderIndex();
    VertexDeclaration* declaration = batchData.vertexFormat != nullptr
        ? batchData.vertexFormat->GetVertexDeclaration(kUIVertexChannelMask, nullptr) : nullptr;
    // Passes are the outer loop: with firstBatch 4, batchCount 3 and two passes, batches 4, 5, 6
    // are drawn with pass 0, then again with pass 1.
    for (int32_t pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const VertexChannelBindings* channels = material->SetPass(pass, GetDefaultPassContext(), subShader);
        if (channels == nullptr || batchData.vertexBuffer == nullptr || batchData.indexBuffer == nullptr)
            continue;
        const VertexStreamSource stream{batchData.vertexBuffer, uint32_t(batchData.vertexStride)};
        for (int32_t b = 0; b < command.batchCount; ++b)
        {
            const CanvasBatch& batch = batchData.batches[size_t(command.firstBatch + b)];
            // Applied after SetPass and before each draw, so every batch draws with its own
            // properties on top of the shared pass.
            device.ApplyShaderPropertyBlock(*batch.properties);
            device.DrawBuffers(batchData.indexBuffer, &stream, 1, &batch.range, 1, declaration, *channels);
        }
    }
}

void DrawCanvas(GfxDevice& device, Canvas& canvas)
{
    // Must come before any read of the batch data, which the jobs may still be filling.
    canvas.WaitForBatchJobs();
    ScreenManager* screen = GetScreenManagerPtr();
    // A zero-size screen has no projection: nothing is drawn.
    if (screen == nullptr || screen->GetWidth() <= 0 || screen->GetHeight() <= 0)
        return;
    const std::vector<Canvas*>& nested = canvas.GetNestedCanvases();
    // Nested canvases are matched to marker commands by order, not by the marker's value: own,
    // nested, own, nested with children A and B draws own, A, own, B.
    size_t cursor = 0;
    const CanvasBatchData& batchData = canvas.GetBatchData();
    for (size_t i = 0; i < batchData.commands.size(); ++i)
    {
        const DrawCommand command = batchData.commands[i];
        if (command.nestedCanvas != 0)
        {
            if (cursor < nested.size())
                DrawCanvas(device, *nested[cursor++]);
            continue;
        }
        // Set again for each command, because a nested canvas drawn in between leaves its own
        // matrices on the device. View and world stay identity since the projection already
        // carries the canvas transform.
        device.SetProjectionMatrix(GetOverlayProjection(canvas));
        const Matrix4x4f identity;
        device.SetViewMatrix(identity.GetPtr());
        device.SetWorldMatrix(identity.GetPtr());
        DrawCommandBatches(device, canvas, command);
    }
}
} // namespace UI

void RenderOverlayCanvases(GfxDevice& device)
{
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    if (manager == nullptr)
        return;
    if (ScreenManager* screen = GetScreenManagerPtr())
        device.SetViewport(RectInt{ 0, 0, screen->GetWidth(), screen->GetHeight() });
    // With the depth test always passing, draw order alone decides what ends up on top.
    UI::SetGUIZTestMode(UI::kGUIZTestAlways);
    // A copy: a canvas drawn may not change the list it is drawn from.
    const std::vector<UI::Canvas*> roots = manager->GetRootCanvases();
    for (UI::Canvas* canvas : roots)
        if (canvas->GetRenderMode() == UI::kScreenSpaceOverlay)
            UI::DrawCanvas(device, *canvas);
}
