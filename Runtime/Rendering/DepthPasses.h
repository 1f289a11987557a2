// Drawing objects into a camera's depth texture (each object's shadow-caster pass) and its
// depth-normals texture (a replacement shader chosen by tag), from a cull's visible renderers or from
// a render node queue; and adding forward-drawn objects to those textures after a deferred path.
#pragma once

#include <cstdint>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Camera;
class GfxDevice;
struct DrawContext;
class RenderNodeQueue;
class RenderTexture;
class Shader;
struct RenderLoopContext;
struct ShaderPassContext;

// The replacement a depth pass draws with: no shader means each material's own.
struct ShaderReplaceData
{
    Shader* shader = nullptr;
    int32_t tag = -1;
};

// The sort key of one depth or replacement item: sub-shader (bits 27-31), the low byte of the
// static batch mesh ID (19-26), the top ten bits of the distance's float pattern (9-18), bits 1-5
// of the material's instance ID (4-8).
uint32_t MakeDepthSortKey(int32_t subShaderIndex, int32_t staticBatchMeshID, float distance, int32_t materialInstanceID);

// Opaque slots (render queue up to 2500) with a shadow-caster pass, sorted by key and batched.
// staticBatchOnly: batches only statically batched renderers.
void RenderDepthFromCulling(const DrawContext& draw, const CullOutput::VisibleRendererArray& visible, const Matrix4x4f& worldToCamera, const ShaderReplaceData& replace,
    bool staticBatchOnly, ShaderPassContext& context);
void RenderDepthFromNodes(const DrawContext& draw, const RenderNodeQueue& queue, const Matrix4x4f& worldToCamera, const ShaderReplaceData& replace, bool staticBatchOnly,
    ShaderPassContext& context);
// Every slot whose material's shader has a sub-shader of the replacement shader for the tag (an
// empty tag: the first sub-shader), drawn unbatched with every pass of it.
void RenderReplacementFromCulling(const DrawContext& draw, const CullOutput::VisibleRendererArray& visible, const Matrix4x4f& worldToCamera, Shader* replacement,
    const char* tagName, ShaderPassContext& context);
void RenderReplacementFromNodes(const DrawContext& draw, const RenderNodeQueue& queue, Shader* replacement, const char* tagName, ShaderPassContext& context);

// After a deferred or light-prepass path: draws the queue into the camera's depth texture (unless
// skipDepth) and depth-normals texture, each as the camera asks, restoring its render set-up.
void AddNodesToDepthTextures(GfxDevice& device, Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture, const RenderNodeQueue& queue,
    const ShaderReplaceData& replace, bool depthFromPath, bool skipDepth, bool afterForward, ShaderPassContext& context);
// The forward-only objects of a deferred or light-prepass path: drawn forward, then added to the
// depth-normals texture only.
void ForwardObjectsForDepthTextures(int32_t renderingPath, RenderLoopContext& context, CullOutput& output, bool depthFromPath,
    RenderTexture* depthTexture, RenderTexture* depthNormalsTexture, RenderNodeQueue& forwardOnlyQueue, ShaderPassContext& passContext);

// The deferred paths' own depth texture: made only where the device samples depth targets the
// paths draw themselves (OpenGL ES 3, OpenGL core). A screen-sized "Deferred Depth" temporary (24-bit
// depth, the given format, point filtered) in built-in slot 5, bound as the target. False, and
// nothing made, elsewhere or when the pool refuses it.
bool CreateDeferredDepthTarget(RenderLoopContext& context, int32_t format, RenderTexture*& texture, RenderSurfaceHandle& depthSurface);
// Shadow receivers' depth (every opaque node with includeAll) through their shadow-caster passes,
// into the texture's colour surface with the given depth surface.
void RenderReceiverDepth(RenderLoopContext& context, RenderSurfaceHandle depthSurface, const RenderNodeQueue& queue, RenderTexture* depthTexture,
    bool includeAll);

// After a deferred path: the camera's depth-normals texture ("Camera DepthNormals", built-in slot
// 4, "_CameraDepthNormalsTexture") combined from the path's depth and normals; null without the
// "Hidden/Internal-CombineDepthNormals" shader or a temporary texture.
RenderTexture* CombineDepthNormals(RenderLoopContext& context);
// Forgets the combine material (at shut-down, with the shaders).
void CleanupCombineDepthNormals();

