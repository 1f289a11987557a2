// The per-object event lists of command buffers: a camera has 23, a light 4; each list holds a
// reference to each of its buffers, run in list order when the render loop reaches the event.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

class Camera;
class GfxDevice;
class Light;
class RenderingCommandBuffer;
struct CullOutput;
struct DrawContext;
struct ShaderPassContext;

// Camera events at which command buffers run; 23 in all.
enum CameraEvent : int32_t
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeGBuffer = 4,
    kCameraEventAfterGBuffer = 5,
    kCameraEventBeforeLighting = 6,
    kCameraEventAfterLighting = 7,
    kCameraEventBeforeFinalPass = 8,
    kCameraEventAfterFinalPass = 9,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
    kCameraEventAfterEverything = 20,
    kCameraEventBeforeReflections = 21,
    kCameraEventAfterReflections = 22,
    kCameraEventCount = 23,
};

enum : int32_t
{
    kLightEventCount = 4,
};

struct CommandBufferEventLists
{
    typedef std::vector<RenderingCommandBuffer*, LabelAllocator<RenderingCommandBuffer*, kMemDynamicArray>> List;

    explicit CommandBufferEventLists(int32_t count);
    // Drops every reference the lists hold.
    ~CommandBufferEventLists();
    CommandBufferEventLists(const CommandBufferEventLists&) = delete;
    CommandBufferEventLists& operator=(const CommandBufferEventLists&) = delete;

    int32_t GetCount() const { return int32_t(lists.size()); }
    // Null for an event outside the lists.
    const List* GetList(int32_t event) const;

    std::vector<List, LabelAllocator<List, kMemDynamicArray>> lists;
};

// Appends the buffer to the event's list, taking a reference; false for an event outside the lists.
bool AddCommandBuffer(CommandBufferEventLists& lists, int32_t event, RenderingCommandBuffer* buffer);
// Every buffer of the event's list, in list order, on the draw's device and for its camera; nothing
// for null lists.
void ExecuteCommandBuffers(const DrawContext& draw, const CommandBufferEventLists* lists, int32_t event, ShaderPassContext& context);
// The temporaries every buffer of every event still holds go back to the render buffer manager.
void ReleaseCommandBufferTemporaries(const CommandBufferEventLists* lists);
// Drops each buffer's reference and empties every list.
void RemoveAllCommandBuffers(CommandBufferEventLists& lists);

// The camera's 23 lists (kept in its render-loop context); null while no render-loop context exists.
CommandBufferEventLists* GetCameraCommandBuffers(Camera& camera);
// The light's 4 lists, made on first use; the light frees them (and drops their references) when it
// is destroyed.
CommandBufferEventLists& GetLightCommandBuffers(Light& light);
// The event's mark in the frame trace ("CameraEvent:BeforeSkybox"), which ExecuteCameraEvent leaves.
const char* GetCameraEventTraceName(int32_t cameraEvent);
// Runs the camera's buffers of the event on the device of its render (none while the camera has no
// render-loop context).
void ExecuteCameraEvent(GfxDevice& device, Camera& camera, int32_t cameraEvent);
// After a camera rendered: what the buffers of the camera and of the cull's shadowed lights still
// hold goes back to the pool.
void ReleaseCameraCommandBufferTemporaries(Camera& camera, CullOutput& output);
