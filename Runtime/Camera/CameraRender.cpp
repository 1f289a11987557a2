// One camera's render: the default cull request, the render sequence with its script messages,
// the render set-up (targets, viewport, matrices, built-in camera values), depth textures, clears,
// the skybox call, and the standalone and cube-map renders outside the frame loop.
#include "Runtime/Camera/Camera.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightShadowTable.h"
#include "Runtime/Camera/LightingHooks.h"
#include "Runtime/Camera/RenderLoopHooks.h"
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
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/CurrentCameraState.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // A render here takes a culled output through depth textures, target and shader set-up, the
    // render loop and image effects, then returns what it borrowed. Render drives that sequence;
    // SetupRender is shared with the depth passes, which call it without the bind flag so that
    // their own texture stays bound. The standalone and cube-map renders wrap a forced cull and
    // Render between saving and restoring device state. The steps share m_CurrentTarget, the depth
    // texture pointers and the pass context, so their order matters. Whoever begins a device frame
    // before calling Render also ends it.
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

    // A negative slot marks a parameter that was not found, and the value is dropped.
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

    // Does nothing until the keyword table exists, because the index lookup depends on it.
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

    // The standard sRGB decoding below 1, and a plain 2.2 power from 1 upwards for HDR colours.
    // 0.5 gives about 0.214, 1 gives 1 and 2 gives about 4.59, so the two curves meet at 1.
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
            // The matrices are copied by value, as the device's own storage changes during the
            // render.
            std::memcpy(world.GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16);
            std::memcpy(view.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
            std::memcpy(projection.GetPtr(), device.GetProjectionMatrix(), sizeof(float) * 16);
        }

        void Restore(GfxDevice& device)
        {
            // The target is bound before the viewport is set, so the saved viewport holds whatever
            // the binding does to it. The active texture is kept as a plain pointer and must
            // outlive the render.
            RenderTexture::SetActive(active, 0, -1, 0);
            device.SetViewport(viewport);
            device.SetSRGBWrite(srgbWrite);
            device.SetProjectionMatrix(projection);
            device.SetViewMatrix(view.GetPtr());
            device.SetWorldMatrix(world.GetPtr());
        }
    };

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

CameraCallbacks& GetBeforeCameraRenderCallbacks()
{
    // Built on the first call, so callbacks can be registered from other static initialisers
    // whatever order those run in.
    static CameraCallbacks s_Callbacks;
    return s_Callbacks;
}

CameraCallbacks& GetBeforeStandaloneRenderCallbacks()
{
    static CameraCallbacks s_Callbacks;
    return s_Callbacks;
}

void FireCameraScriptCallback(Camera& camera, int32_t callback)
{
    const TarmicManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    // A value other than the first two callbacks selects the post-render method.
    ScriptingMethodPtr method = callback == kCameraScriptPreCull ? common.fireOnPreCull
        : callback == kCameraScriptPreRender                    ? common.fireOnPreRender
                                                                : common.fireOnPostRender;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.m_Arguments.AddObject(GetOrCreateScriptingObject(&camera));
    invocation.Invoke();
}

void Camera::SetReplacementShader(Shader* shader, const char* tag)
{
    m_ReplacementShader = shader;
    // A null or empty tag is stored as -1, the same value BeginCull puts in the output when there
    // is no shader.
    m_ReplacementTag = tag != nullptr && tag[0] != '\0' ? PassForge::GetShaderTagID(tag) : -1;
}

bool Camera::UsesTargetSurface(RenderSurfaceHandle surface) const
{
    // The null test is needed because unset target slots are null too and would match. Of the
    // colour surfaces, the first alone is compared.
    return surface != nullptr && (m_TargetColorSurfaces[0] == surface || m_TargetDepthSurface == surface);
}

// Culls without the force flag: for a disabled or inactive camera the output is not marked valid
// by this call, and Render then returns at once on a fresh output.
void Camera::CullDefault(CullOutput& output)
{
    CullRequest request;
    request.camera = this;
    request.flags = uint8_t(kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0));
    Cull(request, output);
}

// Culls even a disabled or inactive camera, for renders asked for by hand. A null shader leaves
// the choice to BeginCull, which takes the camera's own replacement.
void Camera::CullWithFlags(Shader* shader, const char* tagName, CullOutput& output)
{
    CullRequest request;
    request.camera = this;
    request.replacementShader = shader;
    request.replacementTag = tagName != nullptr && tagName[0] != '\0' ? PassForge::GetShaderTagID(tagName) : -1;
    request.flags = uint8_t(kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0));
    // BeginCull overwrites the output's callback from the request, so a callback the caller stored
    // in the output must pass through the request to survive.
    request.cullCallback = output.cullCallback;
    request.cullUserData = output.cullUserData;
    Cull(request, output);
}

void Camera::RenderWithDefaults(CullOutput& output, ShaderPassContext& passContext, int32_t renderFlags)
{
    Render(output, passContext, nullptr, renderFlags);
}

// Copies the matrices, since the getters return references to members that change when the camera
// does.
CameraRenderParams Camera::MakeRenderParams()
{
    CameraRenderParams params;
    params.worldToCamera = GetWorldToCameraMatrix();
    params.projection = GetProjectionMatrix();
    params.position = GetPosition();
    params.fieldOfView = m_FieldOfView;
    params.aspect = m_Aspect;
    return params;
}

// Draws an output that Cull has filled. An invalid camera or an output not marked valid returns
// before any state is touched, so a failed cull needs no check by the caller.
void Camera::Render(CullOutput& output, ShaderPassContext& passContext, const CameraRenderParams* params, int32_t renderFlags)
{
    FrameTraceMark("Camera::Render");
    if (!IsValidToRender() || output.valid == 0)
        return;
    // The flag is set before callbacks and script messages run, so a script that renders this same
    // camera from one of them gets the warning instead of recursing.
    if (m_IsRendering)
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish to do this.", GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    m_IsRendering = true;

    const Vector3f position = GetPosition();
    const float invDelta = GetTimeManagerPtr() != nullptr ? GetTimeManager().GetInvDeltaTime() : 0.0f;
    // Moving 0.5 units with an inverse delta time of 60 gives a speed of 30 units a second.
    // Without a time manager the velocity is zero.
    m_Velocity = (position - m_LastPosition) * invDelta;
    m_LastPosition = position;

    SetCurrentCamera(this);
    GetBeforeCameraRenderCallbacks().Invoke(this);

    if ((renderFlags & kRenderFlagNoPrePostMessages) == 0 && GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        SendMessage(kPreRender, data);
        FireCameraScriptCallback(*this, kCameraScriptPreRender);
    }
    // Taken after the pre-render message, so changes a script makes there count. Matrices passed
    // in by the caller are used as they are.
    const CameraRenderParams snapshot = params != nullptr ? *params : MakeRenderParams();

    // The depth passes call SetupRender themselves and leave their own state behind, so the main
    // set-up has to come after them.
    PrepareRenderPath(output, passContext);
    SetupRender(passContext, snapshot, renderFlags | kRenderFlagPrepareImageFilters);
    DoRender(output, nullptr, renderFlags);

    RenderLoopHooks& hooks = GetRenderLoopHooks();
    // Asked again because the messages sent above may have disabled the camera; the flag overrides
    // that for standalone renders.
    if ((renderFlags & kRenderFlagEvenIfDisabled) != 0 || GetEnabled())
    {
        // With a replacement shader neither flares nor render-object callbacks are drawn.
        if (output.replacementShader == nullptr)
        {
            // The lighting library draws the flares when the camera carries an enabled flare layer.
            if (const LightingHooks& lighting = GetLightingHooks(); lighting.renderFlares != nullptr)
                lighting.renderFlares(*this, passContext);
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->InvokeOnRenderObject();
        }
        if (hooks.applyImageEffects != nullptr)
            hooks.applyImageEffects(*this, GetTargetTexture(), false);
    }
    // Set-up may have pointed this at an image filter's intermediate target, which must not be
    // taken for the camera's target once the render is over.
    m_CurrentTarget = GetTargetTexture();
    m_IsRendering = false;

    if ((renderFlags & kRenderFlagEvenIfDisabled) != 0 || GetEnabled())
    {
        // No GUI layer component exists in this build.
        ExecuteCameraEvent(*this, kCameraEventAfterEverything);
    }
    // The jobs must finish before the intermediate renderers are cleared, because the cull's node
    // lists point into that storage.
    output.WaitForJobs();
    // The flag leaves the list filled, so a further render of this camera can use the same
    // renderers.
    if ((renderFlags & kRenderFlagKeepIntermediateRenderers) == 0)
        ClearIntermediateRenderers(0);

    // After-render clean-up: every temporary this render took goes back to the pool.
    if (hooks.releaseCommandBufferTemporaries != nullptr)
        hooks.releaseCommandBufferTemporaries(*this, output);
    if (m_RenderLoop != nullptr && hooks.releaseBuiltinTextures != nullptr)
        hooks.releaseBuiltinTextures(*m_RenderLoop);
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool != nullptr)
    {
        pool->ReleaseTempBuffer(m_DepthTexture);
        pool->ReleaseTempBuffer(m_DepthNormalsTexture);
    }
    // Dropped once handed back; otherwise the next BeginCameraTexture would release the same
    // buffers a second time.
    m_DepthTexture = nullptr;
    m_DepthNormalsTexture = nullptr;
    m_LightShadowTable->Clear();
}

// An intermediate target is filled whole from its origin, while the camera's own target uses the
// viewport's place in it. For the right half of a 1920 by 1080 screen, a 960 by 1080 intermediate
// gives (0, 0, 960, 1080) and the screen itself gives (960, 0, 960, 1080).
Rectf Camera::GetRenderTargetRect() const
{
    if (m_CurrentTarget != nullptr && m_CurrentTarget != GetTargetTexture())
        return Rectf(0.0f, 0.0f, float(m_CurrentTarget->GetWidth()), float(m_CurrentTarget->GetHeight()));
    return GetScreenViewportRect();
}

// Picks the current target and loads matrices and shader values whatever the flags say. Binding
// the target and setting the viewport need kRenderFlagBindTargets; the depth passes give no flags,
// so the texture they have just bound stays in place.
void Camera::SetupRender(ShaderPassContext& passContext, const CameraRenderParams& params, int32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    const int32_t path = CalculateRenderingPath();
    const bool usingHDR = IsHDRActive(path);
    m_UsingHDR = usingHDR;
    SetKeyword(passContext, "ORVIX_HDR_ON", usingHDR);
    // Colour space 1 is the linear one, which is also the test Clear uses; other values turn the
    // gamma keyword on.
    SetKeyword(passContext, "ORVIX_COLORSPACE_GAMMA", GetActiveColorSpace() != 1);

    RenderLoopHooks& hooks = GetRenderLoopHooks();
    const bool hasFilters = hooks.hasImageFilters != nullptr && hooks.hasImageFilters(*this);
    const bool needsIntermediate = NeedsIntermediateTarget(path, hasFilters);
    // Runs before the filter targets are asked for below, so the filters have been prepared by
    // then.
    if ((flags & kRenderFlagPrepareImageFilters) != 0 && hooks.prepareImageFilters != nullptr)
        hooks.prepareImageFilters(*this, needsIntermediate, usingHDR, GetTargetAntiAliasing(path));

    // Cleared first so that a target left from an earlier set-up cannot pass for this one's
    // choice.
    m_CurrentTarget = nullptr;
    RenderTexture* target = GetTargetTexture();
    if (!RendersDirectlyToBackBuffer(needsIntermediate))
    {
        if ((flags & kRenderFlagUseFinalFilterTarget) == 0)
        {
            m_CurrentTarget = hooks.getImageFilterFirstTarget != nullptr ? hooks.getImageFilterFirstTarget(*this) : nullptr;
            // An uncleared camera keeps what its target held.
            if (m_CurrentTarget != nullptr && target != nullptr && (m_ClearFlags == kClearDepthOnly || m_ClearFlags == kClearNothing) && hooks.blitCopy != nullptr)
                hooks.blitCopy(target, m_CurrentTarget);
        }
        else if (hooks.getImageFilterFinalTarget != nullptr)
        {
            m_CurrentTarget = hooks.getImageFilterFinalTarget(*this);
        }
    }
    // Covers both drawing straight to the camera's target and a filter hook that supplied none.
    // The result is still null when the camera has no target texture.
    if (m_CurrentTarget == nullptr)
        m_CurrentTarget = target;

    CurrentCameraState& state = GetCurrentCameraState();
    state.hdr = usingHDR;
    state.cameraInstanceID = GetInstanceID();
    if ((flags & kRenderFlagBindTargets) != 0)
    {
        // Three cases: a current texture, or the back buffer when nothing else is set, goes
        // through SetActive; explicit surfaces without textures are bound as a set; explicit
        // surfaces with textures are bound as a set too, and the first texture becomes the current
        // target.
        if (m_CurrentTarget != nullptr || m_TargetColorTextures[0] == nullptr)
        {
            // A render texture may exist without its surfaces, which are needed before it can be
            // bound.
            if (m_CurrentTarget != nullptr && !m_CurrentTarget->IsCreated())
                m_CurrentTarget->Create();
            if (m_CurrentTarget != nullptr || (m_TargetColorSurfaces[0] == nullptr || m_TargetColorSurfaces[0]->isBackBuffer))
                RenderTexture::SetActive(m_CurrentTarget, 0, -1, 0);
            else
                RenderTexture::SetRenderTargetSurfaces(m_TargetColorCount, m_TargetColorSurfaces, m_TargetDepthSurface, m_TargetColorTextures, 0, -1, 0);
        }
        else
        {
            RenderTexture::SetRenderTargetSurfaces(m_TargetColorCount, m_TargetColorSurfaces, m_TargetDepthSurface, m_TargetColorTextures, 0, -1, 0);
            // From here on GetRenderTargetRect gives this texture's full size, since it is not the
            // camera's own target texture.
            m_CurrentTarget = m_TargetColorTextures[0];
        }
        RenderSurfaceHandle color0 = device.GetActiveRenderColorSurface(0);
        // No active colour surface counts as the back buffer.
        m_CurrentTargetIsBackBuffer = color0 == nullptr || color0->isBackBuffer;
        if (m_TargetDisplay == 0)
        {
            // On the back buffer the image must land at the camera's viewport, even when an
            // intermediate target had been considered; elsewhere the rectangle follows the current
            // target. Only display 0 gets its viewport here.
            RectInt viewport = RoundRectToPixels(m_CurrentTargetIsBackBuffer ? GetScreenViewportRect() : GetRenderTargetRect());
            AdjustDeviceRect(device, viewport);
            device.SetViewport(viewport);
            // The stored rectangles are the ones after the device adjustment, so they match what
            // the device was given.
            state.pixelRect = viewport;
            state.viewportRect = viewport;
        }
    }
    device.SetProjectionMatrix(params.projection);
    device.SetViewMatrix(params.worldToCamera.GetPtr());
    SetupShaderCameraParams(passContext, params);
}

void Camera::SetupShaderCameraParams(ShaderPassContext& passContext, const CameraRenderParams& params)
{
    GfxDevice& device = GetGfxDevice();
    SetTimeShaderProperties(GetTimeManagerPtr() != nullptr ? float(GetTimeManager().GetCurTime()) : 0.0f);
    // The slots are looked up once, on the first call, and kept for the life of the process.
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
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    // The view matrix has points in front of the camera at negative z. Negating that row gives
    // shaders positive depth: a point 5 units ahead goes from z = -5 to z = 5. The device keeps
    // the unflipped matrix.
    const Matrix4x4f worldToCamera = MultiplyMatrices4x4(flipZ, params.worldToCamera);
    Matrix4x4f cameraToWorld;
    // A matrix that cannot be inverted, for example one with a zero scale, yields identity so that
    // shaders get finite numbers.
    if (!InvertMatrix4x4Full(worldToCamera, cameraToWorld))
        cameraToWorld.SetIdentity();
    SetBuiltinMatrix(device, kWorldToCamera, worldToCamera);
    SetBuiltinMatrix(device, kCameraToWorld, cameraToWorld);
    Matrix4x4f flipY;
    flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    static const FastPropertyName kReflection = MakePropertyName("_Reflection");
    // The Y flip is on the right, so it mirrors world space before the view transform is applied.
    passContext.properties.SetMatrix(kReflection, MultiplyMatrices4x4(worldToCamera, flipY));
    UpdateCameraWorldClipPlanes(device);

    const float n = GetProjectionNear();
    const float f = GetProjectionFar();
    // The first component tells shaders whether the device inverts the projection. A far distance
    // of zero gives 1 in place of a division by zero.
    SetBuiltinVector(device, kProjectionParams, Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, n, f, f != 0.0f ? 1.0f / f : 1.0f));
    const Rectf rect = GetScreenViewportRect();
    const float w = rect.width != 0.0f ? rect.width : 1.0f;
    const float h = rect.height != 0.0f ? rect.height : 1.0f;
    // The last two components are one plus the size of a pixel: a width of 1920 gives about
    // 1.00052. An empty rectangle is counted as one pixel for the division only.
    SetBuiltinVector(device, kScreenParams, Vector4f(rect.width, rect.height, 1.0f + 1.0f / w, 1.0f + 1.0f / h));
    const float farOverNear = n != 0.0f ? f / n : 1.0f;
    const float invFar = f != 0.0f ? 1.0f / f : 1.0f;
    // These turn a depth d from 0 at near to 1 at far into distance. With near 1 and far 100 they
    // are -99, 100, -0.99 and 1: 1 / (-99d + 100) runs from 0.01 to 1, a fraction of far, and 1 /
    // (-0.99d + 1) runs from 1 to 100, in world units.
    SetBuiltinVector(device, kZBufferParams, Vector4f(1.0f - farOverNear, farOverNear, (1.0f - farOverNear) * invFar, farOverNear * invFar));
    const Matrix4x4f& p = params.projection;
    // Judged by the matrix's last row, which is 0, 0, 0, 1 without a perspective divide, so a
    // projection set by hand is classed by what it does and not by the camera's orthographic
    // setting.
    const bool orthographic = p[3] == 0.0f && p[7] == 0.0f && p[11] == 0.0f && p[15] == 1.0f;
    // Half the width and half the height of the orthographic view: size 5 at aspect 1.6 gives 8
    // and 5.
    SetBuiltinVector(device, kOrthoParams, Vector4f(m_OrthographicSize * params.aspect, m_OrthographicSize, 0.0f, orthographic ? 1.0f : 0.0f));
    SetBuiltinMatrix(device, kCameraProjection, p);
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(p, inverse))
        inverse.SetIdentity();
    SetBuiltinMatrix(device, kCameraInvProjection, inverse);
}

bool Camera::UsesScreenSpaceShadows()
{
    const LightingHooks& lighting = GetLightingHooks();
    if (lighting.screenSpaceShadowsSupported == nullptr || !lighting.screenSpaceShadowsSupported(1))
        return false;
    const Matrix4x4f& projection = GetProjectionMatrix();
    // These two entries make depth depend on x and y, as an oblique near plane does. Such a
    // projection gets no screen-space shadows.
    return projection[2] == 0.0f && projection[6] == 0.0f;
}

// Works out which depth textures this render needs and draws them before the main set-up. It works
// on a copy of the mode, so bits added or removed here do not stick to the camera.
void Camera::PrepareRenderPath(CullOutput& output, ShaderPassContext& passContext)
{
    SetKeyword(passContext, "SOFTPARTICLES_ON", false);
    // No quality level turns soft particles on in this build.
    const bool softParticles = false;
    uint32_t mode = m_DepthTextureMode;
    const int32_t path = CalculateRenderingPath();
    const bool deferred = path == kRenderPathLightPrepass || path == kRenderPathDeferredShading;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (deferred && softParticles)
        SetKeyword(passContext, "SOFTPARTICLES_ON", true);
    // Where the deferred paths draw the depth texture themselves the camera leaves it to them;
    // elsewhere it draws one first. Forward shadows of directional lights are collected from it.
    if (deferred && !caps.deferredPathsSupplyDepthTexture)
        mode |= kDepthTextureBit;
    // Relies on the cull having filled in whether directional lights cast shadows.
    if (!deferred && output.dirLightsCastShadows != 0 && UsesScreenSpaceShadows())
        mode |= kDepthTextureBit;
    if (deferred)
    {
        // Removes the bit even if the camera's mode asked for it, as the path supplies the texture
        // itself.
        if (caps.deferredPathsSupplyDepthTexture)
            mode &= ~uint32_t(kDepthTextureBit);
        mode &= ~uint32_t(kDepthNormalsTextureBit);
    }
    // A camera that needs no depth texture, or a device that cannot render one, leaves here with
    // nothing bound or drawn.
    if (mode == 0 || !caps.hasDepthRenderTextures || !IsValidToRender() || !caps.hasRenderToTexture)
        return;
    if ((mode & kDepthTextureBit) != 0 && softParticles)
        SetKeyword(passContext, "SOFTPARTICLES_ON", true);
    bool rendered = false;
    if ((mode & kDepthTextureBit) != 0)
    {
        RenderDepthTexture(output, passContext);
        rendered = true;
    }
    if ((mode & kDepthNormalsTextureBit) != 0)
    {
        RenderDepthNormalsTexture(output, passContext);
        rendered = true;
    }
    const int32_t renderer = GetGfxDevice().GetRenderer();
    // The depth passes bound their own textures and SetupRender without flags chose
    // m_CurrentTarget without binding it, so on the OpenGL renderers it is bound here.
    if (rendered && (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore))
        RenderTexture::SetActive(m_CurrentTarget, 0, -1, 0);
}

// Swaps the caller's pointer for a pooled texture, binds it and clears it. On true the texture
// stays bound, which the caller's drawing relies on; on false nothing new has been bound, and a
// null result from the pool is left in the pointer.
bool Camera::BeginCameraTexture(RenderTexture*& texture, const char* name, int32_t depthBits, int32_t format, const float clearColor[4])
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return false;
    // Last frame's texture goes back first, so the pool can hand the same one out again.
    pool->ReleaseTempBuffer(texture);
    texture = pool->GetTempBuffer(0, 0, depthBits, format, 0, kTempBufferReadWriteDefault, 1);
    if (texture == nullptr)
        return false;
    texture->SetName(name);
    texture->SetFilterMode(0);
    RenderTexture::SetActive(texture, 0, -1, 0);
    // Pooled buffers may come back with old contents, so colour, depth and stencil are all
    // cleared.
    GetGfxDevice().Clear(kClearColor | kClearDepth | kClearStencil, clearColor, 1.0f, 0);
    return true;
}

void Camera::RenderDepthTexture(CullOutput& output, ShaderPassContext& passContext)
{
    // White is a depth of 1, the far plane, so pixels nothing draws to read as farthest away.
    const float white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    if (!BeginCameraTexture(m_DepthTexture, "Camera DepthTexture", 2, kRTFormatDepth, white))
        return;
    GfxDevice& device = GetGfxDevice();
    // No flags, so the set-up loads the camera's matrices without taking the depth texture off the
    // device.
    SetupRender(passContext, MakeRenderParams(), 0);
    ExecuteCameraEvent(*this, kCameraEventBeforeDepthTexture);
    RenderLoopHooks& hooks = GetRenderLoopHooks();
    if (hooks.renderDepthFromCulling != nullptr)
        hooks.renderDepthFromCulling(*this, output, passContext);
    // Resets the mode in case a drawn pass left it on, so it does not leak into the main render.
    device.SetUserBackfaceMode(false);
    static const FastPropertyName kDepthName = MakePropertyName("_CameraDepthTexture");
    // Handed to shaders after it has been drawn, so passes that follow can sample it.
    passContext.properties.SetTexture(kDepthName, m_DepthTexture);
    ExecuteCameraEvent(*this, kCameraEventAfterDepthTexture);
}

void Camera::RenderDepthNormalsTexture(CullOutput& output, ShaderPassContext& passContext)
{
    Shader* shader = GetScriptMapperPtr() != nullptr ? GetScriptMapper().FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    // Checked before a buffer is taken from the pool, so this way out has nothing to give back.
    if (shader == nullptr || !shader->IsSupported())
        return;
    const float clearColor[4] = { 0.5f, 0.5f, 1.0f, 1.0f };
    if (!BeginCameraTexture(m_DepthNormalsTexture, "Camera DepthNormalsTexture", 1, 0, clearColor))
        return;
    GfxDevice& device = GetGfxDevice();
    SetupRender(passContext, MakeRenderParams(), 0);
    ExecuteCameraEvent(*this, kCameraEventBeforeDepthNormalsTexture);
    RenderLoopHooks& hooks = GetRenderLoopHooks();
    // Draws the already culled renderers again with this shader, matched through their
    // "RenderType" tag, so no second cull is needed.
    if (hooks.renderReplacementFromCulling != nullptr)
        hooks.renderReplacementFromCulling(*this, output, shader, "RenderType", passContext);
    device.SetUserBackfaceMode(false);
    static const FastPropertyName kDepthNormalsName = MakePropertyName("_CameraDepthNormalsTexture");
    passContext.properties.SetTexture(kDepthNormalsName, m_DepthNormalsTexture);
    ExecuteCameraEvent(*this, kCameraEventAfterDepthNormalsTexture);
}

// Draws with the caller's function if there is one, else with the render loop, else just clears,
// so the target still gets its background. The post-render message goes out from here, which puts
// it ahead of the image effects that Render applies afterwards.
void Camera::DoRender(CullOutput& output, CustomRenderFunction customRender, int32_t renderFlags)
{
    if (!IsValidToRender())
        return;
    RenderLoopContext* context = GetRenderLoopContext();
    if (customRender != nullptr)
        customRender(*this, context, output);
    else if (context != nullptr && GetRenderLoopHooks().doRenderLoop != nullptr)
        GetRenderLoopHooks().doRenderLoop(*context, output.params.renderingPath, output, nullptr);
    else
        Clear(false);
    if ((renderFlags & kRenderFlagNoPrePostMessages) == 0 && GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        SendMessage(kPostRender, data);
        FireCameraScriptCallback(*this, kCameraScriptPostRender);
    }
    // The realtime GI visualisation draws nothing in this build.
    GetGfxDevice().SetUserBackfaceMode(false);
}

void Camera::Clear(bool colorOnly)
{
    uint32_t mask;
    switch (m_ClearFlags)
    {
    case kClearDepthOnly:
        mask = kClearDepth | kClearStencil;
        break;
    case kClearNothing:
        mask = 0;
        break;
    // The skybox mode clears colour as well, so the background shows wherever no skybox gets
    // drawn.
    default:
        mask = kClearColor | kClearDepth | kClearStencil;
        break;
    }
    // Under kClearDepthOnly this leaves an empty mask, and the call ends without clearing.
    if (colorOnly)
        mask &= kClearColor;
    if (mask == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    // Clear colours go to the device as plain numbers, so in linear space the background is
    // converted first. Alpha is not a colour and stays as it is.
    if (GetActiveColorSpace() == 1)
    {
        color.r = SRGBToLinear(color.r);
        color.g = SRGBToLinear(color.g);
        color.b = SRGBToLinear(color.b);
    }
    ClearRect(GetRenderTargetRect(), mask, color);
}

void Camera::ClearRect(const Rectf& rect, uint32_t clearFlags, const ColorRGBAf& color)
{
    GfxDevice& device = GetGfxDevice();
    RectInt pixels = RoundRectToPixels(rect);
    AdjustDeviceRect(device, pixels);
    // A clear ignores the viewport, so the scissor is what keeps it inside the rectangle. It is
    // switched off again so that later draws are not cut to it.
    device.SetScissorRect(pixels);
    const float rgba[4] = { color.r, color.g, color.b, color.a };
    device.Clear(clearFlags, rgba, 1.0f, 0);
    device.DisableScissor();
}

void Camera::RenderSkybox()
{
    // Without the lighting library (or a skybox material) the clear's background colour stays.
    if (m_ClearFlags != kClearSkybox || GetLightingHooks().renderSkybox == nullptr)
        return;
    ExecuteCameraEvent(*this, kCameraEventBeforeSkybox);
    GetLightingHooks().renderSkybox(*this);
    ExecuteCameraEvent(*this, kCameraEventAfterSkybox);
}

// Renders this camera once, at the caller's request, even if it is disabled. It culls into a local
// output, renders with the default pass context, and leaves device state as found unless the
// caller asks otherwise.
void Camera::StandaloneRender(int32_t renderFlags, Shader* replacementShader, const char* replacementTag)
{
    // Done before the cull, so the cull works on up-to-date renderers.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();
    GetBeforeStandaloneRenderCallbacks().Invoke(this);
    GfxDevice& device = GetGfxDevice();
    SavedDeviceState saved;
    const bool saveState = (renderFlags & kRenderFlagNoDeviceStateSave) == 0;
    if (saveState)
        saved.Save(device);
    SetCurrentCamera(this);
    // The target may have changed size since the last render; an aspect set by hand is kept.
    if (m_ImplicitAspect)
        ResetAspect();
    CullOutput output;
    CullWithFlags(replacementShader, replacementTag, output);
    // Remembered so that a frame someone else began is not ended here.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (!device.IsValidState())
    {
        if (beganFrame)
            device.EndFrame();
        // The output is about to be destroyed, so jobs that may still use it have to finish first.
        output.WaitForJobs();
        return;
    }
    // A replacement shader turns the script messages off: with no flags passed in, the render gets
    // 0x01, or 0x21 with a replacement.
    Render(output, GetDefaultPassContext(), nullptr, renderFlags | kRenderFlagEvenIfDisabled | (replacementShader != nullptr ? kRenderFlagNoPrePostMessages : 0));
    if (saveState)
        saved.Restore(device);
    // Needed although Render waits as well, because Render returns early when the cull failed.
    output.WaitForJobs();
    if (beganFrame)
        device.EndFrame();
}

// Draws the chosen faces one by one into a pooled square texture and copies each into the cube
// map. The texture's kind and format are checked before anything is changed, so a rejected one
// leaves camera and device untouched.
bool Camera::RenderToCubemap(Texture* texture, int32_t faceMask, CameraCullCallback cullCallback, void* cullUserData)
{
    Cubemap* cubemap = dynamic_cast<Cubemap*>(texture);
    RenderTexture* cubeTexture = dynamic_cast<RenderTexture*>(texture);
    if (cubemap != nullptr)
    {
        // The faces are read back into the cubemap's own pixels, which takes a readable texture.
        if (!cubemap->IsReadable())
        {
            ErrorStringObject("Unable to render to cubemap, make sure it's marked as'Readable'", GetInstanceID());
            return false;
        }
        const int32_t format = cubemap->GetTextureFormat();
        if (format != kTextureFormatARGB32 && format != kTextureFormatRGB24)
        {
            ErrorStringObject("Unsupported cubemap format - needs to be ARGB32 or RGB24", GetInstanceID());
            return false;
        }
    }
    else if (cubeTexture != nullptr)
    {
        if (cubeTexture->GetDimension() != kTexDimCube)
        {
            ErrorStringObject("Render texture must be a cubemap", GetInstanceID());
            return false;
        }
    }
    else
    {
        ErrorStringObject("A valid Cubemap texture or render texture must be provided", GetInstanceID());
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (!caps.hasRenderToTexture || !caps.hasCubeRenderTextures || pool == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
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
    RenderTexture* temporary = pool->GetTempBuffer(size, size, 2, colorFormat, kTempBufferDontCreate, kTempBufferReadWriteDefault, 1);
    if (temporary == nullptr)
    {
        ErrorStringObject("Error while rendering to cubemap - failed to get temporary render texture", GetInstanceID());
        if (beganFrame)
            device.EndFrame();
        return false;
    }

    SavedDeviceState saved;
    saved.Save(device);
    SetCurrentCamera(this);
    // These fields are assigned directly and not through their setters, so the projection has to
    // be marked stale by hand both here and when they are put back.
    const PPtr<RenderTexture> savedTarget = m_TargetTexture;
    const float savedFov = m_FieldOfView;
    const int32_t savedPath = m_RenderingPath;
    const float savedAspect = m_Aspect;
    const bool savedImplicitAspect = m_ImplicitAspect;
    m_TargetTexture = temporary;
    // Six square views of 90 degrees cover all directions without gap or overlap, which is why the
    // aspect is also fixed at 1.
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
    // The light prepass and deferred paths rank above forward and are lowered to it; vertex lit
    // stays.
    if (CalculateRenderingPath() > kRenderPathForward)
        m_RenderingPath = kRenderPathForward;
    const Vector3f position = GetPosition();
    for (int32_t face = 0; face < 6; ++face)
    {
        // Bit n selects face n: a mask of 5 draws faces 0 and 2.
        if ((faceMask & (1 << face)) == 0)
            continue;
        if (!temporary->IsCreated())
            temporary->Create();
        Matrix4x4f rotation;
        rotation.SetIdentity();
        // The rows are the camera's axes in world space. For face 0 the third row is (-1, 0, 0),
        // so a point 5 units along +X gets view z = -5, which is straight ahead.
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
                rotation.Get(row, column) = kCubeFaceAxes[face][row][column];
        Matrix4x4f translation;
        translation.SetTranslate(-position);
        // The translation is applied first, moving the camera to the origin before the axes are
        // turned.
        SetWorldToCameraMatrix(MultiplyMatrices4x4(rotation, translation));
        // A new output per face, because each face sees a different part of the scene. The
        // callback goes in here since CullWithFlags reads it from the output.
        CullOutput output;
        output.cullCallback = cullCallback;
        output.cullUserData = cullUserData;
        CullWithFlags(nullptr, "", output);
        // The bind flag is needed to get the temporary texture, now the camera's target, onto the
        // device.
        Render(output, GetDefaultPassContext(), nullptr, kRenderFlagEvenIfDisabled | kRenderFlagBindTargets);
        if (cubemap != nullptr)
        {
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, false, false);
        }
        else
        {
            RenderTexture::SetActive(cubeTexture, 0, face, 0);
            // The blit below replaces the whole face, so its old contents need not be kept.
            RenderTexture::DiscardContents(cubeTexture, true, true);
            if (GetRenderLoopHooks().blitCopyToActiveTarget != nullptr)
                GetRenderLoopHooks().blitCopyToActiveTarget(temporary);
        }
        output.WaitForJobs();
    }
    m_TargetTexture = savedTarget;
    m_FieldOfView = savedFov;
    m_RenderingPath = savedPath;
    m_Aspect = savedAspect;
    m_ImplicitAspect = savedImplicitAspect;
    // Each face installed its own view matrix; this drops the last one, so the view is again
    // worked out from the transform.
    ResetWorldToCameraMatrix();
    MarkProjectionDirty();
    saved.Restore(device);
    // Handed back after the restore has bound the earlier target, so the pool does not receive a
    // texture still in use.
    pool->ReleaseTempBuffer(temporary);
    // Applied once after the loop, so the faces are uploaded together and not one at a time.
    if (cubemap != nullptr)
        cubemap->Apply(false, false);
    if (beganFrame)
        device.EndFrame();
    return true;
}
