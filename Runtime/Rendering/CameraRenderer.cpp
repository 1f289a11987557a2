// One camera's cull and render: the default cull requests, the render sequence with its script
// messages, the render set-up (targets, viewport, matrices, built-in camera values), depth
// textures, clears, the skybox, and the standalone and cube-map renders.
#include "Runtime/Rendering/CameraRenderer.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightShadowTable.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/IMGUIModule/GUILayer.h"
#include "Runtime/Lighting/FlareLayer.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Rendering/SkyboxRendering.h"
#include "Runtime/Meshes/BillboardBatchManager.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/DepthPasses.h"
#include "Runtime/Rendering/FlareRendering.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/CurrentCameraState.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // Takes one camera from culling to a finished picture and leaves the device usable for whoever
    // renders next. Render is the centre: it runs the pre-render scripts, draws depth textures if
    // needed, sets up targets and matrices, runs the render loop, applies image effects and
    // returns its temporaries. StandaloneRender and RenderToCubemap cull by themselves, call
    // Render and put the saved device state back. The steps share state through the camera
    // (current target, depth textures), the pass context and the device's built-in values, so
    // their order matters: SetupRender must run again after a depth pass, and a cull output must
    // outlive its jobs.
    enum : int32_t
    {
        kDepthTextureBit = 1,
        kDepthNormalsTextureBit = 2,
        kTextureFormatRGB24 = 3,
        kTextureFormatARGB32 = 5,
    };

    int32_t BuiltinVector(const char* name)
    {
        return FindBuiltinVectorParam(name);
    }

    int32_t BuiltinMatrix(const char* name)
    {
        return FindBuiltinMatrixParam(name);
    }

    // Skips negative slots, so a name whose lookup came back negative can be written without a
    // test at each call.
    void SetBuiltinVector(GfxDevice& device, int32_t slot, const Vector4f& value)
    {
        if (slot >= 0)
            device.GetBuiltinParamValues().SetVector(slot, value);
    }

    void SetBuiltinMatrix(GfxDevice& device, int32_t slot, const Matrix4x4f& value)
    {
        if (slot >= 0)
            device.GetBuiltinParamValues().SetMatrix(slot, value);
    }

    // Does nothing until the keyword table exists, because the name is turned into an index
    // through that table.
    void SetKeyword(ShaderPassContext& context, const char* name, bool on)
    {
        if (!AreShaderKeywordsInitialized())
            return;
        const int32_t index = GetShaderKeywordIndex(name);
        if (on)
            context.keywords.Enable(index);
        else
            context.keywords.Disable(index);
    }

    // Uses the linear segment near zero and for negative input, which keeps a negative base out of
    // the power function. Input of 0.5 gives (0.555 / 1.055) to the power 2.4, about 0.214. From 1
    // upward a plain 2.2 power takes over, so bright values are not clamped: 2 becomes about 4.59.
    float SRGBToLinear(float c)
    {
        if (c <= 0.04045f)
            return c / 12.92f;
        if (c < 1.0f)
            return std::pow((c + 0.055f) / 1.055f, 2.4f);
        return std::pow(c, 2.2f);
    }

    // The device state a standalone or cube-map render saves around itself.
    struct SavedDeviceState
    {
        RectInt viewport;
        RenderTexture* active;
        bool srgbWrite;
        Matrix4x4f world, view, projection;

        void Save(GfxDevice& device)
        {
            viewport = device.GetViewport();
            active = RenderTexture::GetActive();
            srgbWrite = device.GetSRGBWrite();
            // The matrices are copied by value, since the render that follows writes its own into
            // the device.
            std::memcpy(world.GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16);
            std::memcpy(view.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
            std::memcpy(projection.GetPtr(), device.GetProjectionMatrix(), sizeof(float) * 16);
        }

        void Restore(GfxDevice& device)
        {
            // The target is bound before the viewport is set, so whatever the bind does to the
            // viewport is overwritten by the saved one.
            RenderTexture::SetActive(active, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
            device.SetViewport(viewport);
            device.SetSRGBWrite(srgbWrite);
            device.SetProjectionMatrix(projection);
            device.SetViewMatrix(view.GetPtr());
            device.SetWorldMatrix(world.GetPtr());
        }
    };

    // Confines the clear to the rectangle with the scissor, because a device clear alone takes no
    // rectangle. The scissor is off on return, whatever it was before.
    void ClearRect(GfxDevice& device, const Rectf& rect, uint32_t clearFlags, const ColorRGBAf& color)
    {
        RectInt pixels = RoundRectToPixels(rect);
        AdjustDeviceRect(device, pixels);
        device.SetScissorRect(pixels);
        const float rgba[4] = { color.r, color.g, color.b, color.a };
        device.Clear(clearFlags, rgba, 1.0f, 0);
        device.DisableScissor();
    }

    // Three axis vectors per cube face.
    const float kCubeFaceAxes[6][3][3] = {
        { { 0, 0, -1 }, { 0, -1, 0 }, { -1, 0, 0 } },
        { { 0, 0, 1 }, { 0, -1, 0 }, { 1, 0, 0 } },
        { { 1, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } },
        { { 1, 0, 0 }, { 0, 0, -1 }, { 0, 1, 0 } },
        { { 1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 } },
        { { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, 1 } },
    };
}

// Leaves out the force flag that CullWithFlags sets, and does not pass on a cull callback stored
// in the output.
void CameraRenderer::CullDefault(Camera& camera, CullOutput& output)
{
    FrameTraceMark("CameraRenderer::CullDefault");
    CullRequest request;
    request.camera = &camera;
    request.flags = uint8_t(kCullFlagNeedsLighting | (camera.GetOcclusionCulling() ? kCullFlagOcclusionCull : 0));
    CullCameraAndLights(camera, request, output);
}

// Reads the cull callback and its user data from the output, so a caller must store them there
// before the call, as RenderToCubemap does. A null or empty tag becomes -1 rather than being
// looked up.
void CameraRenderer::CullWithFlags(Camera& camera, Shader* shader, const char* tagName, CullOutput& output)
{
    CullRequest request;
    request.camera = &camera;
    request.replacementShader = shader;
    request.replacementTag = tagName != nullptr && tagName[0] != '\0' ? PassForge::GetShaderTagID(tagName) : -1;
    request.flags = uint8_t(kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsLighting | (camera.GetOcclusionCulling() ? kCullFlagOcclusionCull : 0));
    request.cullCallback = output.cullCallback;
    request.cullUserData = output.cullUserData;
    CullCameraAndLights(camera, request, output);
}

// Needs an output already filled by one of the cull methods. With null params the matrices are
// taken from the camera after its pre-render scripts have run; params that are passed in win over
// anything those scripts change.
void CameraRenderer::Render(GfxDevice& device, Camera& camera, CullOutput& output, ShaderPassContext& passContext, const CameraRenderParams* params, int32_t renderFlags)
{
    FrameTraceMark("CameraRenderer::Render");
    if (!camera.IsValidToRender() || output.valid == 0)
        return;
    // Guards against re-entry: a script called during this render could ask for the same camera
    // again and overwrite its current target and depth textures halfway through.
    if (camera.GetIsRendering())
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish to do this.", camera.GetInstanceID());
        return;
    }
    // A frame opened here is left open on return. StandaloneRender and RenderToCubemap open theirs
    // beforehand, so they know whether to end it.
    if (!device.IsInsideFrame())
        device.BeginFrame();
    const float invDelta = GetTimeManagerPtr() != nullptr ? GetTimeManager().GetInvDeltaTime() : 0.0f;
    camera.BeginRender(camera.GetPosition(), invDelta);

    SetCurrentCamera(&camera);
    GetBeforeCameraRenderCallbacks().Invoke(&camera);

    // StandaloneRender sets the no-messages flag when it has a replacement shader, so scripts are
    // not told about such passes.
    if ((renderFlags & kRenderFlagNoPrePostMessages) == 0 && camera.GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        camera.SendMessage(kPreRender, data);
        FireCameraScriptCallback(camera, kCameraScriptPreRender);
    }
    // The billboards face the camera about to draw, as its pre-render scripts have left it.
    BillboardBatchManager::OnCameraPreRender(camera);
    const CameraRenderParams snapshot = params != nullptr ? *params : camera.MakeRenderParams();

    // The depth passes bind their own textures and write their own camera values, so they come
    // first and the set-up for the main picture follows, using the snapshot.
    PrepareRenderPath(device, camera, output, passContext);
    SetupRender(device, camera, passContext, snapshot, renderFlags | kRenderFlagPrepareImageFilters);
    DoRender(device, camera, output, renderFlags);

    // Tested after the render loop, so a camera that its own post-render script has disabled skips
    // the effects and the GUI unless the flag overrides that.
    if ((renderFlags & kRenderFlagEvenIfDisabled) != 0 || camera.GetEnabled())
    {
        // Flares and the render-object callback belong to a normal picture and are left out under
        // a replacement shader; image effects and the GUI layer run in both cases.
        if (output.replacementShader == nullptr)
        {
            if (CameraHasFlareLayer(camera))
                RenderFlares(DrawContext{ device, &camera }, GetFlareManager(), passContext);
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->InvokeOnRenderObject();
        }
        ApplyCameraImageEffects(device, camera, camera.GetTargetTexture(), false);
        RenderCameraGUILayer(device, camera);
    }
    camera.EndRender();

    if ((renderFlags & kRenderFlagEvenIfDisabled) != 0 || camera.GetEnabled())
        ExecuteCameraEvent(device, camera, kCameraEventAfterEverything);
    // Jobs of this cull are finished before the intermediate renderers are cleared, since they may
    // still be reading them.
    output.WaitForJobs();
    if ((renderFlags & kRenderFlagKeepIntermediateRenderers) == 0)
        camera.ClearIntermediateRenderers(0);

    // After-render clean-up: every temporary this render took goes back to the pool.
    ReleaseCameraCommandBufferTemporaries(camera, output);
    GetRenderLoopContext(camera)->ReleaseBuiltinTextures();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool != nullptr)
    {
        pool->ReleaseTempBuffer(camera.GetDepthTexture());
        pool->ReleaseTempBuffer(camera.GetDepthNormalsTexture());
    }
    // The camera must not keep pointers to buffers it has given back: the pool may hand them to
    // someone else, and BeginCameraTexture would release them a second time.
    camera.SetDepthTexture(nullptr);
    camera.SetDepthNormalsTexture(nullptr);
    camera.GetLightShadowTable().Clear();
}

// Chooses the camera's current target, binds it if asked, and writes the matrices and shader
// values. The choice and the values are made on each call, but binding and viewport depend on
// kRenderFlagBindTargets. The depth passes pass no flags, which keeps their own texture bound
// while they get the camera's matrices.
void CameraRenderer::SetupRender(GfxDevice& device, Camera& camera, ShaderPassContext& passContext, const CameraRenderParams& params, int32_t flags)
{
    const int32_t path = camera.CalculateRenderingPath();
    const bool usingHDR = camera.IsHDRActive(path);
    camera.SetUsingHDR(usingHDR);
    SetKeyword(passContext, "ORVIX_HDR_ON", usingHDR);
    SetKeyword(passContext, "ORVIX_COLORSPACE_GAMMA", GetActiveColorSpace() != 1);

    const bool needsIntermediate = camera.NeedsIntermediateTarget(path, CameraHasImageFilters(camera));
    // Render adds this flag; the depth passes do not, so they reuse the filter targets without
    // preparing them again.
    if ((flags & kRenderFlagPrepareImageFilters) != 0)
        PrepareCameraImageFilters(device, camera, needsIntermediate, usingHDR, camera.GetTargetAntiAliasing(path));

    // Cleared first so that a target left from an earlier set-up cannot survive. The filter
    // chain's first or final target is tried next, then the camera's own texture; null at the end
    // means the back buffer or explicitly set surfaces.
    camera.SetCurrentTarget(nullptr);
    RenderTexture* target = camera.GetTargetTexture();
    if (!camera.RendersDirectlyToBackBuffer(needsIntermediate))
    {
        if ((flags & kRenderFlagUseFinalFilterTarget) == 0)
        {
            camera.SetCurrentTarget(GetCameraImageFilterFirstTarget(camera));
            // An uncleared camera keeps what its target held.
            if (camera.GetCurrentTarget() != nullptr && target != nullptr && (camera.GetClearFlags() == kClearDepthOnly || camera.GetClearFlags() == kClearNothing))
                BlitCopy(DrawContext{ device, &camera }, target, camera.GetCurrentTarget());
        }
        else
        {
            camera.SetCurrentTarget(GetCameraImageFilterFinalTarget(camera));
        }
    }
    if (camera.GetCurrentTarget() == nullptr)
        camera.SetCurrentTarget(target);

    CurrentCameraState& state = GetCurrentCameraState();
    state.hdr = usingHDR;
    state.cameraInstanceID = camera.GetInstanceID();
    if ((flags & kRenderFlagBindTargets) != 0)
    {
        // A chosen target wins over the camera's explicit colour textures; those are used when no
        // target was found and the first of them is set.
        if (camera.GetCurrentTarget() != nullptr || camera.GetTargetColorTextures()[0] == nullptr)
        {
            if (camera.GetCurrentTarget() != nullptr && !camera.GetCurrentTarget()->IsCreated())
                camera.GetCurrentTarget()->Create();
            // A target texture or the back buffer goes through SetActive. An off-screen colour
            // surface that has no texture must be bound as a surface, or the draw would go to the
            // back buffer.
            if (camera.GetCurrentTarget() != nullptr || (camera.GetTargetColorSurface(0) == nullptr || camera.GetTargetColorSurface(0)->isBackBuffer))
                RenderTexture::SetActive(camera.GetCurrentTarget(), kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
            else
                RenderTexture::SetRenderTargetSurfaces(camera.GetTargetColorCount(), camera.GetTargetColorSurfaces(), camera.GetTargetDepthSurface(), camera.GetTargetColorTextures(), kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
        }
        else
        {
            RenderTexture::SetRenderTargetSurfaces(camera.GetTargetColorCount(), camera.GetTargetColorSurfaces(), camera.GetTargetDepthSurface(), camera.GetTargetColorTextures(), kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
            // Records the first colour texture as the current target, so later steps that ask the
            // camera find what is really bound.
            camera.SetCurrentTarget(camera.GetTargetColorTextures()[0]);
        }
        // Asks the device what is bound instead of working it out from the branches above; a null
        // surface counts as the back buffer. The viewport choice below reads this answer, so it
        // has to come after it.
        RenderSurfaceHandle color0 = device.GetActiveRenderColorSurface(0);
        camera.SetCurrentTargetIsBackBuffer(color0 == nullptr || color0->isBackBuffer);
        if (camera.GetTargetDisplay() == 0)
        {
            RectInt viewport = RoundRectToPixels(camera.GetCurrentTargetIsBackBuffer() ? camera.GetScreenViewportRect() : camera.GetRenderTargetRect());
            AdjustDeviceRect(device, viewport);
            device.SetViewport(viewport);
            state.pixelRect = viewport;
            state.viewportRect = viewport;
        }
    }
    // Written even when no target was bound, because the depth passes need these matrices too.
    device.SetProjectionMatrix(params.projection);
    device.SetViewMatrix(params.worldToCamera.GetPtr());
    SetupShaderCameraParams(device, camera, passContext, params);
}

// Fills the shaders' camera values from two sources: position, matrices and aspect come from
// params, while near, far, orthographic size and the viewport come from the camera. Zero sizes and
// planes are replaced in the divisions, so no infinity reaches a shader.
void CameraRenderer::SetupShaderCameraParams(GfxDevice& device, Camera& camera, ShaderPassContext& passContext, const CameraRenderParams& params)
{
    SetTimeShaderProperties(GetTimeManagerPtr() != nullptr ? float(GetTimeManager().GetCurTime()) : 0.0f);
    // The slots are looked up by name on the first call and kept, so later calls pay for no string
    // search.
    static const int32_t kCameraPos = BuiltinVector("_WorldSpaceCameraPos");
    static const int32_t kProjectionParams = BuiltinVector("_ProjectionParams");
    static const int32_t kScreenParams = BuiltinVector("_ScreenParams");
    static const int32_t kZBufferParams = BuiltinVector("_ZBufferParams");
    static const int32_t kOrthoParams = BuiltinVector("orvix_OrthoParams");
    static const int32_t kWorldToCamera = BuiltinMatrix("_WorldToCamera");
    static const int32_t kCameraToWorld = BuiltinMatrix("_CameraToWorld");
    static const int32_t kCameraProjection = BuiltinMatrix("orvix_CameraProjection");
    static const int32_t kCameraInvProjection = BuiltinMatrix("orvix_CameraInvProjection");

    SetBuiltinVector(device, kCameraPos, Vector4f(params.position.x, params.position.y, params.position.z, 0.0f));
    // Negates the view z, so that depth grows in front of the camera: a point at view z -5 comes
    // out at 5. The matrix set on the device keeps the unflipped form.
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    const Matrix4x4f worldToCamera = MultiplyMatrices4x4(flipZ, params.worldToCamera);
    Matrix4x4f cameraToWorld;
    // A matrix that cannot be inverted, such as one with a zero scale, gives identity instead of
    // leaving the result undefined.
    if (!InvertMatrix4x4Full(worldToCamera, cameraToWorld))
        cameraToWorld.SetIdentity();
    SetBuiltinMatrix(device, kWorldToCamera, worldToCamera);
    SetBuiltinMatrix(device, kCameraToWorld, cameraToWorld);
    Matrix4x4f flipY;
    flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    static const FastPropertyName kReflection = MakePropertyName("_Reflection");
    // Mirrors world y before the view is applied. This value goes into the pass context's
    // properties, not the device's built-in table.
    passContext.properties.SetMatrix(kReflection, MultiplyMatrices4x4(worldToCamera, flipY));
    // The call gets just the device, which by now holds the view and projection that SetupRender
    // wrote.
    UpdateCameraWorldClipPlanes(device);

    const float n = camera.GetProjectionNear();
    const float f = camera.GetProjectionFar();
    SetBuiltinVector(device, kProjectionParams, Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, n, f, f != 0.0f ? 1.0f / f : 1.0f));
    const Rectf rect = camera.GetScreenViewportRect();
    const float w = rect.width != 0.0f ? rect.width : 1.0f;
    const float h = rect.height != 0.0f ? rect.height : 1.0f;
    // A width of 100 gives 100 in x and 1.01 in z, so a shader gets one texel's size as z - 1
    // without dividing.
    SetBuiltinVector(device, kScreenParams, Vector4f(rect.width, rect.height, 1.0f + 1.0f / w, 1.0f + 1.0f / h));
    const float farOverNear = n != 0.0f ? f / n : 1.0f;
    const float invFar = f != 0.0f ? 1.0f / f : 1.0f;
    // With near 0.5 and far 100 the ratio is 200 and the vector is (-199, 200, -1.99, 2). For a
    // depth d, 1 / (z * d + w) then gives the eye distance: 0.5 at d = 0 and 100 at d = 1. The x
    // and y pair gives the same distance as a fraction of far.
    SetBuiltinVector(device, kZBufferParams, Vector4f(1.0f - farOverNear, farOverNear, (1.0f - farOverNear) * invFar, farOverNear * invFar));
    const Matrix4x4f& p = params.projection;
    // Judged from the matrix itself and not from a camera setting, so a custom projection is
    // classed by its real form. A perspective matrix fails because its w depends on depth.
    const bool orthographic = p[3] == 0.0f && p[7] == 0.0f && p[11] == 0.0f && p[15] == 1.0f;
    SetBuiltinVector(device, kOrthoParams, Vector4f(camera.GetOrthographicSize() * params.aspect, camera.GetOrthographicSize(), 0.0f, orthographic ? 1.0f : 0.0f));
    SetBuiltinMatrix(device, kCameraProjection, p);
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(p, inverse))
        inverse.SetIdentity();
    SetBuiltinMatrix(device, kCameraInvProjection, inverse);
}

// Besides device support, this needs a projection whose clip depth does not depend on view x or y.
// A tilted near plane, as used for mirrors, puts non-zero values in elements 2 and 6, and such a
// camera reports false.
bool CameraRenderer::UsesScreenSpaceShadows(Camera& camera)
{
    if (!ScreenSpaceShadowsSupported())
        return false;
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    return projection[2] == 0.0f && projection[6] == 0.0f;
}

// Decides which depth textures to draw before the main picture. Example: a forward camera that
// asked for nothing still gets a depth texture when a directional light casts shadows and
// screen-space shadows can be used.
void CameraRenderer::PrepareRenderPath(GfxDevice& device, Camera& camera, CullOutput& output, ShaderPassContext& passContext)
{
    // Soft particles are off for every camera: no quality level turns them on.
    SetKeyword(passContext, "SOFTPARTICLES_ON", false);
    // A local copy: the bits added and removed below hold for this render and are not written back
    // to the camera.
    uint32_t mode = camera.GetDepthTextureMode();
    const int32_t path = camera.CalculateRenderingPath();
    const bool deferred = path == kRenderPathLightPrepass || path == kRenderPathDeferredShading;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Where the deferred paths draw the depth texture themselves the camera leaves it to them;
    // elsewhere it draws one first. Forward shadows of directional lights are collected from it.
    if (deferred && !caps.deferredPathsSupplyDepthTexture)
        mode |= kDepthTextureBit;
    if (!deferred && output.dirLightsCastShadows != 0 && UsesScreenSpaceShadows(camera))
        mode |= kDepthTextureBit;
    // The depth-normals texture is dropped on both deferred paths, even if the camera asked for
    // it. The plain depth texture is dropped where those paths supply it.
    if (deferred)
    {
        if (caps.deferredPathsSupplyDepthTexture)
            mode &= ~uint32_t(kDepthTextureBit);
        mode &= ~uint32_t(kDepthNormalsTextureBit);
    }
    if (mode == 0 || !caps.hasDepthRenderTextures || !camera.IsValidToRender() || !caps.hasRenderToTexture)
        return;
    bool rendered = false;
    if ((mode & kDepthTextureBit) != 0)
    {
        RenderDepthTexture(device, camera, output, passContext);
        rendered = true;
    }
    if ((mode & kDepthNormalsTextureBit) != 0)
    {
        RenderDepthNormalsTexture(device, camera, output, passContext);
        rendered = true;
    }
    const int32_t renderer = device.GetRenderer();
    // On the OpenGL renderers the depth pass's texture is unbound at once by binding the current
    // target, which SetupRender chose during that pass.
    if (rendered && (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore))
        RenderTexture::SetActive(camera.GetCurrentTarget(), kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
}

// Swaps the caller's texture for a cleared one from the pool and binds it. The reference is
// changed even when the pool has nothing to give: it becomes null and the result is false. Without
// a pool it stays as it was.
bool CameraRenderer::BeginCameraTexture(GfxDevice& device, RenderTexture*& texture, const char* name, int32_t depthBits, int32_t format, const float clearColor[4])
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return false;
    // Last frame's texture goes back first, so the pool can hand the same one out again.
    pool->ReleaseTempBuffer(texture);
    texture = pool->GetTempBuffer(kTempBufferCameraSize, kTempBufferCameraSize, depthBits, format, kTempBufferNoFlags, kTempBufferReadWriteDefault, kTempBufferOneSample);
    if (texture == nullptr)
        return false;
    texture->SetName(name);
    texture->SetFilterMode(kTexFilterNearest);
    RenderTexture::SetActive(texture, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    device.Clear(kClearColor | kClearDepth | kClearStencil, clearColor, 1.0f, 0);
    return true;
}

void CameraRenderer::RenderDepthTexture(GfxDevice& device, Camera& camera, CullOutput& output, ShaderPassContext& passContext)
{
    const float white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    RenderTexture* depthTexture = camera.GetDepthTexture();
    const bool began = BeginCameraTexture(device, depthTexture, "Camera DepthTexture", kDepthFormat24, kRTFormatDepth, white);
    // Stored before the result is tested, so that after a failure the camera holds null and not
    // the buffer just released.
    camera.SetDepthTexture(depthTexture);
    if (!began)
        return;
    // Runs after the texture is bound and without the bind flag, so the draws below land in the
    // depth texture with the camera's matrices.
    SetupRender(device, camera, passContext, camera.MakeRenderParams(), 0);
    ExecuteCameraEvent(device, camera, kCameraEventBeforeDepthTexture);
    RenderDepthFromCulling(DrawContext{ device, &camera }, output.visibleRenderers, camera.GetWorldToCameraMatrix(), ShaderReplaceData(), false, passContext);
    device.SetUserBackfaceMode(false);
    static const FastPropertyName kDepthName = MakePropertyName("_CameraDepthTexture");
    // Published after the draws, so they do not sample the texture they are writing, and before
    // the event, so command buffers there can read it.
    passContext.properties.SetTexture(kDepthName, camera.GetDepthTexture());
    ExecuteCameraEvent(device, camera, kCameraEventAfterDepthTexture);
}

void CameraRenderer::RenderDepthNormalsTexture(GfxDevice& device, Camera& camera, CullOutput& output, ShaderPassContext& passContext)
{
    Shader* shader = GetScriptMapperPtr() != nullptr ? GetScriptMapper().FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    // Checked before a buffer is taken, so without a usable shader the camera's texture and the
    // bound target stay untouched.
    if (shader == nullptr || !shader->IsSupported())
        return;
    const float clearColor[4] = { 0.5f, 0.5f, 1.0f, 1.0f };
    RenderTexture* depthNormalsTexture = camera.GetDepthNormalsTexture();
    const bool began = BeginCameraTexture(device, depthNormalsTexture, "Camera DepthNormalsTexture", kDepthFormat16, kRTFormatARGB32, clearColor);
    camera.SetDepthNormalsTexture(depthNormalsTexture);
    if (!began)
        return;
    SetupRender(device, camera, passContext, camera.MakeRenderParams(), 0);
    ExecuteCameraEvent(device, camera, kCameraEventBeforeDepthNormalsTexture);
    // The replacement shader's sub-shader is matched to each object's own shader by the RenderType
    // tag, so different kinds of surface can write depth and normals in their own way.
    RenderReplacementFromCulling(DrawContext{ device, &camera }, output.visibleRenderers, camera.GetWorldToCameraMatrix(), shader, "RenderType", passContext);
    device.SetUserBackfaceMode(false);
    static const FastPropertyName kDepthNormalsName = MakePropertyName("_CameraDepthNormalsTexture");
    // Follows the same order as the depth texture: draw, publish, then the event that may read it.
    passContext.properties.SetTexture(kDepthNormalsName, camera.GetDepthNormalsTexture());
    ExecuteCameraEvent(device, camera, kCameraEventAfterDepthNormalsTexture);
}

void CameraRenderer::DoRender(GfxDevice& device, Camera& camera, CullOutput& output, int32_t renderFlags)
{
    FrameTraceMark("CameraRenderer::DoRender");
    // Tested again because scripts and callbacks have run since Render's first check and may have
    // changed the camera.
    if (!camera.IsValidToRender())
        return;
    // The path comes from the cull output, not from the camera, so the loop draws by the same path
    // the cull was made for.
    DoRenderLoop(device, *GetRenderLoopContext(camera), output.params.renderingPath, output, nullptr);
    // Sent before Render applies the image effects, so whatever scripts draw here is still
    // processed by them.
    if ((renderFlags & kRenderFlagNoPrePostMessages) == 0 && camera.GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        camera.SendMessage(kPostRender, data);
        FireCameraScriptCallback(camera, kCameraScriptPostRender);
    }
    device.SetUserBackfaceMode(false);
}

// Turns the camera's clear setting into a device mask. A skybox camera falls into the default case
// and clears colour as well, which gives the sky something to lie on. With colorOnly, a depth-only
// camera's mask becomes 0 and nothing is cleared.
void CameraRenderer::Clear(GfxDevice& device, Camera& camera, bool colorOnly)
{
    uint32_t mask;
    switch (camera.GetClearFlags())
    {
    case kClearDepthOnly:
        mask = kClearDepth | kClearStencil;
        break;
    case kClearNothing:
        mask = 0;
        break;
    default:
        mask = kClearColor | kClearDepth | kClearStencil;
        break;
    }
    if (colorOnly)
        mask &= kClearColor;
    if (mask == 0)
        return;
    ColorRGBAf color = camera.GetBackgroundColor();
    // In this colour space the shaders work on linear values, so the background colour is
    // converted to match; alpha is not a colour and is left alone.
    if (GetActiveColorSpace() == 1)
    {
        color.r = SRGBToLinear(color.r);
        color.g = SRGBToLinear(color.g);
        color.b = SRGBToLinear(color.b);
    }
    // Limited to the camera's own rectangle, so cameras sharing one target do not wipe each
    // other's part.
    ClearRect(device, camera.GetRenderTargetRect(), mask, color);
}

void CameraRenderer::RenderSkybox(GfxDevice& device, Camera& camera)
{
    if (camera.GetClearFlags() != kClearSkybox)
        return;
    // Both skybox events run whether or not a material is found, so command buffers attached to
    // them do not depend on one.
    ExecuteCameraEvent(device, camera, kCameraEventBeforeSkybox);
    // Without a skybox material the clear's background colour stays.
    ::RenderSkybox(device, GetCameraSkyboxMaterial(camera), camera);
    ExecuteCameraEvent(device, camera, kCameraEventAfterSkybox);
}

void CameraRenderer::StandaloneRender(GfxDevice& device, Camera& camera, int32_t renderFlags, Shader* replacementShader, const char* replacementTag)
{
    // Pending renderer changes are applied before the cull, which would otherwise work with old
    // bounds.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();
    GetBeforeStandaloneRenderCallbacks().Invoke(&camera);
    SavedDeviceState saved;
    const bool saveState = (renderFlags & kRenderFlagNoDeviceStateSave) == 0;
    // Saved before anything touches the device. A caller that passes the no-save flag takes on the
    // device state the render leaves behind.
    if (saveState)
        saved.Save(device);
    SetCurrentCamera(&camera);
    // An aspect that was not set by hand is worked out again, since the target may have changed
    // size since the last render.
    if (camera.GetImplicitAspect())
        camera.ResetAspect();
    CullOutput output;
    CullWithFlags(camera, replacementShader, replacementTag, output);
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (!device.IsValidState())
    {
        if (beganFrame)
            device.EndFrame();
        // The cull has already started jobs that use this local output, so even the early exit
        // must wait for them before it goes out of scope.
        output.WaitForJobs();
        return;
    }
    // The camera was asked for explicitly, so being disabled does not cut its effects short.
    Render(device, camera, output, GetDefaultPassContext(), nullptr, renderFlags | kRenderFlagEvenIfDisabled | (replacementShader != nullptr ? kRenderFlagNoPrePostMessages : 0));
    if (saveState)
        saved.Restore(device);
    // Render can return before reaching its own wait, for instance when the camera is already
    // rendering, so the wait is repeated here.
    output.WaitForJobs();
    if (beganFrame)
        device.EndFrame();
}

// Renders each face chosen by the mask into one temporary texture and copies it to the cube. The
// target is checked before any state is changed, and camera and device are put back at the end.
// Failed type and format checks log an error; missing device support or a missing pool just
// returns false.
bool CameraRenderer::RenderToCubemap(GfxDevice& device, Camera& camera, Texture* texture, int32_t faceMask, CameraCullCallback cullCallback, void* cullUserData)
{
    Cubemap* cubemap = dynamic_cast<Cubemap*>(texture);
    RenderTexture* cubeTexture = dynamic_cast<RenderTexture*>(texture);
    if (cubemap != nullptr)
    {
        // The faces are written into the cube map's CPU pixels, so it must have kept them.
        if (!cubemap->IsReadable())
        {
            ErrorStringObject("Unable to render to cubemap, make sure it's marked as'Readable'", camera.GetInstanceID());
            return false;
        }
        const int32_t format = cubemap->GetTextureFormat();
        if (format != kTextureFormatARGB32 && format != kTextureFormatRGB24)
        {
            ErrorStringObject("Unsupported cubemap format - needs to be ARGB32 or RGB24", camera.GetInstanceID());
            return false;
        }
    }
    else if (cubeTexture != nullptr)
    {
        if (cubeTexture->GetDimension() != kTexDimCube)
        {
            ErrorStringObject("Render texture must be a cubemap", camera.GetInstanceID());
            return false;
        }
    }
    else
    {
        ErrorStringObject("A valid Cubemap texture or render texture must be provided", camera.GetInstanceID());
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (!caps.hasRenderToTexture || !caps.hasCubeRenderTextures || pool == nullptr)
        return false;
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (!device.IsValidState())
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();
    const int32_t size = texture->GetDataWidth();
    const int32_t colorFormat = cubeTexture != nullptr ? cubeTexture->GetColorFormat() : device.GetDefaultRenderTextureFormat();
    // Asks the pool for a buffer without creating its surface; the face loop creates it when the
    // first chosen face needs it.
    RenderTexture* temporary = pool->GetTempBuffer(size, size, kDepthFormat24, colorFormat, kTempBufferDontCreate, kTempBufferReadWriteDefault, kTempBufferOneSample);
    if (temporary == nullptr)
    {
        ErrorStringObject("Error while rendering to cubemap - failed to get temporary render texture", camera.GetInstanceID());
        if (beganFrame)
            device.EndFrame();
        return false;
    }

    SavedDeviceState saved;
    saved.Save(device);
    SetCurrentCamera(&camera);
    // The originals are kept and a copy is edited, so one call at the end undoes target, field of
    // view, aspect and path together.
    const Camera::FaceRenderSettings savedSettings = camera.GetFaceRenderSettings();
    Camera::FaceRenderSettings faces = savedSettings;
    faces.targetTexture = temporary;
    // At 90 degrees and aspect 1 the view reaches exactly as far sideways as forward, so six faces
    // meet at their edges without gap or overlap.
    faces.fieldOfView = 90.0f;
    faces.aspect = 1.0f;
    faces.implicitAspect = false;
    camera.SetFaceRenderSettings(faces);
    // Asked after the face settings are in place, so the answer holds for the temporary target.
    // Paths beyond forward are brought back to forward for all faces.
    if (camera.CalculateRenderingPath() > kRenderPathForward)
    {
        faces.renderingPath = kRenderPathForward;
        camera.SetFaceRenderSettings(faces);
    }
    const Vector3f position = camera.GetPosition();
    for (int32_t face = 0; face < 6; ++face)
    {
        // Bit n stands for face n: a mask of 5 renders faces 0 and 2.
        if ((faceMask & (1 << face)) == 0)
            continue;
        if (!temporary->IsCreated())
            temporary->Create();
        Matrix4x4f rotation;
        rotation.SetIdentity();
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
                rotation.Get(row, column) = kCubeFaceAxes[face][row][column];
        Matrix4x4f translation;
        translation.SetTranslate(-position);
        // The world is first moved so the camera is at the origin, then turned. For face 4, a
        // point 5 units along +z from the camera becomes view z -5, which is in front of it.
        camera.SetWorldToCameraMatrix(MultiplyMatrices4x4(rotation, translation));
        CullOutput output;
        output.cullCallback = cullCallback;
        output.cullUserData = cullUserData;
        CullWithFlags(camera, nullptr, "", output);
        // The bind flag is needed because the temporary must become the target. With null params,
        // Render takes the face's matrix from the camera.
        Render(device, camera, output, GetDefaultPassContext(), nullptr, kRenderFlagEvenIfDisabled | kRenderFlagBindTargets);
        if (cubemap != nullptr)
        {
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, false, false);
        }
        else
        {
            RenderTexture::SetActive(cubeTexture, 0, face, 0);
            // The blit covers the whole face, so its old contents need not be loaded first.
            RenderTexture::DiscardContents(cubeTexture, true, true);
            BlitCopyToActiveTarget(device, temporary);
        }
        // The output dies at the end of each pass through the loop, so its jobs must be done by
        // then.
        output.WaitForJobs();
    }
    camera.SetFaceRenderSettings(savedSettings);
    // Drops the last face's matrix, so the camera follows its transform again.
    camera.ResetWorldToCameraMatrix();
    // Done before the release, so the temporary is no longer the active target when the pool gets
    // it back.
    saved.Restore(device);
    pool->ReleaseTempBuffer(temporary);
    // One upload after the loop serves all faces read back, instead of one per face.
    if (cubemap != nullptr)
        cubemap->Apply(false, false);
    if (beganFrame)
        device.EndFrame();
    return true;
}
