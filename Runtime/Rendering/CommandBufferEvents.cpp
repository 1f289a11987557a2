// The event lists of command buffers and their walks.
#include "Runtime/Rendering/CommandBufferEvents.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Shaders/PropertySheet.h"

// Keeps one list of command buffers per event and runs a list when its event is reached. Adding
// takes a reference for the entry, running borrows another for the length of the walk, and removal
// gives the entry's back. A camera's lists live inside its render-loop context, while a light's
// are allocated on first request and freed through a registered callback. After a render, one call
// hands back the temporaries that the buffers of the shadowed lights and of the camera still hold.
CommandBufferEventLists::CommandBufferEventLists(int32_t count)
    : lists(size_t(count > 0 ? count : 0))
{
}

CommandBufferEventLists::~CommandBufferEventLists()
{
    RemoveAllCommandBuffers(*this);
}

const CommandBufferEventLists::List* CommandBufferEventLists::GetList(int32_t event) const
{
    if (event < 0 || event >= GetCount())
        return nullptr;
    return &lists[size_t(event)];
}

bool AddCommandBuffer(CommandBufferEventLists& lists, int32_t event, RenderingCommandBuffer* buffer)
{
    if (buffer == nullptr || event < 0 || event >= lists.GetCount())
        return false;
    // The reference belongs to the entry: a buffer added twice is stored twice, runs twice and is
    // released twice by RemoveAllCommandBuffers.
    buffer->AddRef();
    lists.lists[size_t(event)].push_back(buffer);
    return true;
}

void ExecuteCommandBuffers(const DrawContext& draw, const CommandBufferEventLists* lists, int32_t event, ShaderPassContext& context)
{
    const CommandBufferEventLists::List* list = lists != nullptr ? lists->GetList(event) : nullptr;
    if (list == nullptr)
        return;
    // A buffer may be removed from the list by what it draws; the copy keeps the walk valid and each
    // buffer alive until it has run.
    CommandBufferEventLists::List buffers(*list);
    // Every reference is taken before the first buffer runs, because an early buffer may drop a
    // later one from the list. A buffer appended during the walk is not in the copy and waits for
    // the event's next walk.
    for (RenderingCommandBuffer* buffer : buffers)
        buffer->AddRef();
    for (RenderingCommandBuffer* buffer : buffers)
    {
        buffer->Execute(draw, context);
        buffer->Release();
    }
}

void ReleaseCommandBufferTemporaries(const CommandBufferEventLists* lists)
{
    if (lists == nullptr)
        return;
    for (const CommandBufferEventLists::List& list : lists->lists)
    {
        for (RenderingCommandBuffer* buffer : list)
            buffer->ReleaseTemporaries();
    }
}

void RemoveAllCommandBuffers(CommandBufferEventLists& lists)
{
    for (CommandBufferEventLists::List& list : lists.lists)
    {
        // The swap empties the list before the first Release, so code reached from a buffer's
        // destruction finds an empty list and not pointers already given up.
        CommandBufferEventLists::List dropped;
        dropped.swap(list);
        for (RenderingCommandBuffer* buffer : dropped)
            buffer->Release();
    }
}

CommandBufferEventLists* GetCameraCommandBuffers(Camera& camera)
{
    RenderLoopContext* context = GetRenderLoopContext(camera);
    return context != nullptr ? &context->commandBuffers : nullptr;
}

namespace
{
    // The frame trace's name of each event, in the enum's order.
    const char* const kCameraEventTraceNames[kCameraEventCount] = {
        "CameraEvent:BeforeDepthTexture", "CameraEvent:AfterDepthTexture", "CameraEvent:BeforeDepthNormalsTexture",
        "CameraEvent:AfterDepthNormalsTexture", "CameraEvent:BeforeGBuffer", "CameraEvent:AfterGBuffer", "CameraEvent:BeforeLighting",
        "CameraEvent:AfterLighting", "CameraEvent:BeforeFinalPass", "CameraEvent:AfterFinalPass", "CameraEvent:BeforeForwardOpaque",
        "CameraEvent:AfterForwardOpaque", "CameraEvent:BeforeImageEffectsOpaque", "CameraEvent:AfterImageEffectsOpaque",
        "CameraEvent:BeforeSkybox", "CameraEvent:AfterSkybox", "CameraEvent:BeforeForwardAlpha", "CameraEvent:AfterForwardAlpha",
        "CameraEvent:BeforeImageEffects", "CameraEvent:AfterImageEffects", "CameraEvent:AfterEverything", "CameraEvent:BeforeReflections",
        "CameraEvent:AfterReflections",
    };
}

const char* GetCameraEventTraceName(int32_t cameraEvent)
{
    // Event -1 or 23 lies outside the table and gets the fallback name instead of an entry beyond
    // its ends.
    return cameraEvent >= 0 && cameraEvent < kCameraEventCount ? kCameraEventTraceNames[cameraEvent] : "CameraEvent:?";
}

void ExecuteCameraEvent(GfxDevice& device, Camera& camera, int32_t cameraEvent)
{
    FrameTraceMark(GetCameraEventTraceName(cameraEvent));
    // The trace mark is left even for a camera without lists. An event out of range ends in
    // GetList's null and runs nothing.
    if (CommandBufferEventLists* lists = GetCameraCommandBuffers(camera))
        ExecuteCommandBuffers(DrawContext{ device, &camera }, lists, cameraEvent, GetDefaultPassContext());
}

void ReleaseCameraCommandBufferTemporaries(Camera& camera, CullOutput& output)
{
    // The shadowed lights ran their events during this render: what their buffers still hold
    // goes back with the camera's.
    const CullShadowData* shadows = GetCullShadowData(output);
    const CullLightData* lights = GetCullLightData(output);
    if (shadows != nullptr && lights != nullptr)
    {
        for (const ShadowedLight& shadowed : shadows->lights)
        {
            const size_t index = size_t(shadowed.activeLightIndex);
            // An index past the active lights gives no light; a negative one turns huge in the
            // unsigned cast and fails the same test.
            const Light* light = index < lights->activeLights.lights.size() ? lights->activeLights.lights[index].light : nullptr;
            // A light that was never given lists passes null here, which the callee skips.
            if (light != nullptr)
                ReleaseCommandBufferTemporaries(light->GetCommandBuffers());
        }
    }
    ReleaseCommandBufferTemporaries(GetCameraCommandBuffers(camera));
}

namespace
{
    void FreeLightCommandBuffers(CommandBufferEventLists* lists)
    {
        ORVIX_DELETE(lists, kMemRenderer);
    }
}

CommandBufferEventLists& GetLightCommandBuffers(Light& light)
{
    if (CommandBufferEventLists* lists = light.GetCommandBuffers())
        return *lists;
    // The light frees its lists through this callback, so it is registered before the light holds
    // any. Each light's first request registers the same function again.
    SetLightCommandBufferRelease(&FreeLightCommandBuffers);
    CommandBufferEventLists* lists = ORVIX_NEW(CommandBufferEventLists, kMemRenderer)(kLightEventCount);
    light.SetCommandBuffers(lists);
    return *lists;
}
