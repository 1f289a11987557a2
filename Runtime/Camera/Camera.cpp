// The camera component: stored form, matrices, viewport, decisions, conversions and registration.
#include "Runtime/Camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/LightShadowTable.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Meshes/BillboardBatchManager.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/CurrentCameraState.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Tarmic/ScriptBehaviourModules.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // Compared with a camera's target display when the camera is added to the manager. Storing a
    // new count does not itself visit the cameras already listed.
    int32_t s_DisplayCount = 1;
    // Fallback for the time when no render manager exists. SetCurrentCamera writes it together
    // with the manager's own value, and RemoveFromManager clears it so that it cannot point at a
    // camera that has gone.
    Camera* s_CurrentCamera = nullptr;

    // Reports success in each case, because GetCameraToWorldMatrix falls back to identity when the
    // view matrix has no inverse.
    bool BillboardCameraToWorld(Camera& camera, Matrix4x4f& cameraToWorld)
    {
        cameraToWorld = camera.GetCameraToWorldMatrix();
        return true;
    }

    // Without the player settings (a level change, a tool) a fresh project's forward path.
    int32_t PlayerRenderingPath()
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->GetRenderingPath() : kRenderPathForward;
    }

    // Without the quality settings (a level change, a tool) there is no anti-aliasing.
    int32_t QualityAntiAliasing()
    {
        const QualitySettings* settings = GetQualitySettingsPtr();
        return settings != nullptr ? settings->GetCurrent().antiAliasing : 0;
    }

    // Elements are stored column by column, so 2 and 6 are the x and y entries of the depth row. A
    // value other than zero there makes clip depth vary across the screen, which is the mark of a
    // tilted near plane.
    bool HasObliqueTerms(const Matrix4x4f& projection)
    {
        return projection[2] != 0.0f || projection[6] != 0.0f;
    }

    // The cast relies on the registration in InitializeClass, which ties this handler to the
    // camera's class ID.
    void HandleTransformChanged(Component* receiver, int32_t, MessageData&)
    {
        static_cast<Camera*>(receiver)->TransformChanged();
    }

    // Gives null for a component without a game object. The callers here then use an identity
    // matrix or the world origin in place of a transform.
    Transform* TransformOf(const Component& component)
    {
        GameObject* gameObject = component.GetGameObjectPtr();
        return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformPtr()) : nullptr;
    }

    // The render-texture binding's questions about the current camera.
    bool HookGrabPassCamera(GrabPassCamera& out)
    {
        // GetCurrentCamera also gives null when the manager's current camera is of another kind.
        // The caller then gets false and its output is left as it was.
        Camera* camera = GetCurrentCamera();
        if (camera == nullptr)
            return false;
        out.viewport = camera->GetScreenViewportRect();
        out.copyRect = out.viewport;
        out.hdr = camera->GetUsingHDR();
        return true;
    }

    // Stricter than the pixel rectangle hook below: the current camera must also be between
    // BeginRender and EndRender. Otherwise the rectangle is left untouched and the answer is
    // false.
    bool HookRenderingCameraViewport(Rectf& rect)
    {
        Camera* camera = GetCurrentCamera();
        if (camera == nullptr || !camera->GetIsRendering())
            return false;
        rect = camera->GetScreenViewportRect();
        return true;
    }

    bool HookCurrentCameraPixelRect(RectInt& rect)
    {
        Camera* camera = GetCurrentCamera();
        if (camera == nullptr)
            return false;
        rect = camera->GetScreenViewportRectInt();
        return true;
    }

    bool HookScreenSize(int32_t& width, int32_t& height)
    {
        ScreenManager* screen = GetScreenManagerPtr();
        if (screen == nullptr)
            return false;
        width = screen->GetWidth();
        height = screen->GetHeight();
        return true;
    }

    int32_t HookResetCamerasTargetingSurface(RenderSurfaceHandle surface)
    {
        RenderManager* manager = GetRenderManagerPtr();
        if (manager == nullptr || surface == nullptr)
            return 0;
        // The users of the surface are counted before the manager is told of the release, because
        // its handling may change which cameras still refer to the surface. The loop covers the
        // offscreen list, so a camera outside that list does not add to the result.
        int32_t count = 0;
        for (RenderCamera* camera : manager->GetOffscreenCameras())
            count += camera->UsesTargetSurface(surface) ? 1 : 0;
        manager->ReleasingRenderTexture(surface);
        return count;
    }

    void AddRenderObjectBehaviour(ListNode<Behaviour>& node)
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->AddRenderObjectBehaviour(node);
    }
}

void SetCameraDisplayCount(int32_t count)
{
    s_DisplayCount = count;
}

int32_t GetCameraDisplayCount()
{
    return s_DisplayCount;
}

Camera* GetCurrentCamera()
{
    // The render manager's current camera while one exists; it may be another kind of camera.
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        RenderCamera* current = manager->GetCurrentCamera();
        return current != nullptr ? current->AsCamera() : nullptr;
    }
    return s_CurrentCamera;
}

// Writes both places that GetCurrentCamera can read, so the answer stays the same if the manager
// goes away later. Null is accepted and means that no camera is current.
void SetCurrentCamera(Camera* camera)
{
    s_CurrentCamera = camera;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(camera);
}

Camera::Camera(MemLabelId label)
    : Super(label)
    , m_TargetColorCount(1)
    , m_TargetDepthSurface(nullptr)
    , m_CurrentTarget(nullptr)
    , m_TargetDisplay(0)
    , m_TargetEye(3)
    , m_EventMask(0xFFFFFFFFu)
    , m_Velocity(0.0f, 0.0f, 0.0f)
    , m_LastPosition(0.0f, 0.0f, 0.0f)
    , m_DepthTextureMode(0)
    , m_ImplicitWorldToCamera(true)
    , m_ImplicitProjection(true)
    , m_ImplicitNonOblique(true)
    , m_ImplicitAspect(true)
    , m_OcclusionCulling(true)
    , m_LayerCullSpherical(false)
    , m_UsingHDR(false)
    , m_IsRendering(false)
    , m_IsCulling(false)
    , m_StereoMirrorMode(false)
    , m_TransparencySortMode(0)
    , m_OpaqueSortMode(0)
    , m_RenderState(nullptr)
    , m_DepthTexture(nullptr)
    , m_DepthNormalsTexture(nullptr)
    , m_LightShadowTable(LightShadowTable::Create())
    , m_ReplacementTag(-1)
    , m_CurrentTargetIsBackBuffer(true)
    , m_Saved()
{
    // Placeholders until first use: Reset below marks the four matrices dirty, so the getters
    // compute real values before they return one.
    m_WorldToCameraMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldToClipMatrix.SetIdentity();
    m_NonObliqueProjectionMatrix.SetIdentity();
    for (int32_t i = 0; i < kMaxTargetColorSurfaces; ++i)
    {
        m_TargetColorSurfaces[i] = nullptr;
        m_TargetColorTextures[i] = nullptr;
    }
    // A camera starts out aimed at the back buffer. Without a device the surfaces stay null, and
    // IsOffscreen treats a null first colour surface as not offscreen.
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        m_TargetColorSurfaces[0] = device->GetBackBufferColorSurface();
        m_TargetDepthSurface = device->GetBackBufferDepthSurface();
    }
    std::fill(m_LayerCullDistances, m_LayerCullDistances + kLayerCount, 0.0f);
    Reset();
    // Set after Reset and not inside it, so a later Reset of a live camera leaves the stereo
    // values alone.
    m_StereoSeparation = 0.022f;
    m_StereoConvergence = 10.0f;
}

Camera::~Camera()
{
    // The render manager and the temporary pool were let go in CleanupBeforeDestroy: the
    // destructor may run on the batch-delete thread, beside the main thread's changes to both.
    SetRenderState(nullptr);
    LightShadowTable::Destroy(m_LightShadowTable);
    m_LightShadowTable = nullptr;
}

CameraRenderState::~CameraRenderState()
{
}

// The camera owns its render state. A different pointer frees the old state first, null just frees
// it, and passing the pointer already held changes nothing, which avoids keeping a deleted object.
void Camera::SetRenderState(CameraRenderState* state)
{
    if (m_RenderState != nullptr && m_RenderState != state)
        ORVIX_DELETE(m_RenderState, kMemRenderer);
    m_RenderState = state;
}

void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kClearSkybox;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_CullingMask = 0xFFFFFFFFu;
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = false;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    // The inputs of the cached matrices have just been replaced, so the caches are stale. The
    // implicit flags are not touched here, so a matrix set explicitly stays in force through a
    // Reset.
    m_WorldToCameraDirty = m_ProjectionDirty = m_WorldToClipDirty = m_NonObliqueDirty = true;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
}

// The strings are the keys of the stored form and the order of calls is its layout, so renaming or
// moving a field affects data already saved. A renamed key needs an entry like the one
// InitializeClass registers for "orthographic".
template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    Super::Transfer(transfer);
    // A reference-remapping pass has interest in object references alone, and the target texture
    // is the one this class stores. The test is made at compile time, so the value fields below
    // are not even instantiated for such a pass.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
        return;
    }
    else
    {
        transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
        transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 0x800);
        transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
        transfer.Transfer(m_NearClip, "near clip plane");
        transfer.Transfer(m_FarClip, "far clip plane");
        transfer.Transfer(m_FieldOfView, "field of view", 0x800);
        transfer.Transfer(m_Orthographic, "orthographic");
        // Pads after the single bool so that the float that follows starts on an aligned position.
        transfer.Align();
        transfer.Transfer(m_OrthographicSize, "orthographic size");
        transfer.Transfer(m_Depth, "m_Depth");
        transfer.Transfer(m_CullingMask, "m_CullingMask", 0x400001);
        transfer.Transfer(m_RenderingPath, "m_RenderingPath");
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
        transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
        transfer.Transfer(m_TargetEye, "m_TargetEye");
        transfer.Transfer(m_HDR, "m_HDR");
        transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
        // The two bools before this are packed next to each other and then padded once, ahead of
        // the stereo floats.
        transfer.Align();
        transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
        transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
        transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Camera)

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, int32_t(kRenderPathUsePlayerSettings), int32_t(kRenderPathDeferredShading));
    // The near plane is corrected before the far plane because the far limit is derived from it. A
    // perspective camera loaded with near 0 and far 0.005 ends up with 0.01 and 0.02. An
    // orthographic camera may keep a near plane at zero or behind it.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A camera already listed was filed under its earlier values, so it is taken out and added
    // again once the new ones are loaded. This is skipped when the lowest bit of the mode is set.
    if ((mode & 1) == 0 && IsAddedToManager())
        ReAddToManager();
    m_WorldToCameraDirty = m_ProjectionDirty = m_WorldToClipDirty = true;
    // An implicit aspect is not part of the stored form and has to be worked out again from the
    // loaded viewport and target.
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::ReAddToManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    manager->RemoveCamera(this);
    manager->AddCamera(this);
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    // Velocity is measured from the last position, so it starts from where the camera is now.
    // Otherwise the first render would show a jump from wherever the camera was when last listed.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    // Display indices start at zero: with one display, a camera aimed at display 0 stays on and
    // one aimed at display 1 is disabled. Both sides are widened to 64 bits so that the comparison
    // holds whatever the signedness of the 32-bit values.
    if (int64_t(m_TargetDisplay) >= int64_t(s_DisplayCount))
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
    if (s_CurrentCamera == this)
        s_CurrentCamera = nullptr;
}

void Camera::CleanupBeforeDestroy()
{
    m_IntermediateRenderers.Resize(0);
    if (LODGroupManager* lods = GetLODGroupManagerPtr())
        lods->RemoveCamera(this);
    // Runs on the main thread when the camera is unregistered; its memory may be freed later on
    // the batch-delete thread. A listed camera leaves the lists in the behaviour's clean-up; one
    // that is current without being listed (a disabled camera rendered by hand) stops being current
    // here, and its shadow maps go back to the main thread's temporary pool.
    Super::CleanupBeforeDestroy();
    RemoveFromManager();
    // Empties the table but does not free it. The destructor does that later, so the pointer stays
    // valid in between.
    m_LightShadowTable->Clear();
}

// A target can be given as a texture or as bare surfaces, so both are examined. The texture
// reference may be set and still resolve to nothing, in which case the first colour surface
// decides.
bool Camera::IsOffscreen() const
{
    if (!m_TargetTexture.IsNull() && m_TargetTexture.Dereference() != nullptr)
        return true;
    return m_TargetColorSurfaces[0] != nullptr && !m_TargetColorSurfaces[0]->isBackBuffer;
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture.Dereference();
}

// The depth is stored before the camera is listed again, so the manager sees the new value when it
// takes the camera back.
void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsAddedToManager())
        ReAddToManager();
}

// Matrices ---------------------------------------------------------------------------------------

void Camera::TransformChanged()
{
    // The projection does not depend on the transform and keeps its cache. With an explicit view
    // matrix the first flag has no effect until ResetWorldToCameraMatrix, since the getter
    // recomputes implicit matrices only.
    m_WorldToCameraDirty = true;
    m_WorldToClipDirty = true;
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    if (m_WorldToCameraDirty && m_ImplicitWorldToCamera)
    {
        // The transform looks along positive z while camera space looks along negative z, so the z
        // axis is mirrored after the move into local space. A point 5 units in front of the
        // transform gets a camera-space z of -5. The transform's scale is left out so that scaling
        // the object does not distort the view.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Matrix4x4f worldToLocal;
        if (Transform* transform = TransformOf(*this))
            worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        else
            worldToLocal.SetIdentity();
        m_WorldToCameraMatrix = MultiplyMatrices4x4(flip, worldToLocal);
        m_WorldToCameraDirty = false;
    }
    return m_WorldToCameraMatrix;
}

// Used for both the projection and its non-oblique twin, so the two agree as long as both are
// implicit. For an orthographic camera the size is half the height: size 5 with aspect 2 spans -10
// to 10 across and -5 to 5 upwards.
void Camera::ComputeProjection(Matrix4x4f& out) const
{
    if (m_Orthographic)
        out.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
    else
        out.SetPerspective(m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_ProjectionDirty && m_ImplicitProjection)
    {
        ComputeProjection(m_ProjectionMatrix);
        m_ProjectionDirty = false;
    }
    return m_ProjectionMatrix;
}

// Has a dirty flag of its own, apart from that of the projection, because the projection may be an
// explicit oblique matrix while this one is still derived from the camera's fields.
const Matrix4x4f& Camera::GetNonObliqueProjectionMatrix()
{
    if (m_NonObliqueDirty && m_ImplicitNonOblique)
    {
        ComputeProjection(m_NonObliqueProjectionMatrix);
        m_NonObliqueDirty = false;
    }
    return m_NonObliqueProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    if (m_WorldToClipDirty)
    {
        // Projection times view, so a world point passes through the view matrix first. Both
        // getters refresh their own caches, which is why any change to either input has to set the
        // clip flag as well.
        m_WorldToClipMatrix = MultiplyMatrices4x4(GetProjectionMatrix(), GetWorldToCameraMatrix());
        m_WorldToClipDirty = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    Matrix4x4f out;
    if (!InvertMatrix4x4Full(GetWorldToCameraMatrix(), out))
        out.SetIdentity();
    return out;
}

float Camera::GetProjectionNear()
{
    const Matrix4x4f& p = GetProjectionMatrix();
    if (m_ImplicitProjection || p[1] != 0.0f || p[2] != 0.0f || p[4] != 0.0f || p[6] != 0.0f || p[8] != 0.0f || p[9] != 0.0f)
        return m_NearClip;
    // The near plane is the sum of the depth row and the w row, and dividing its offset by the
    // length of its normal gives the distance. A perspective matrix for near 1 and far 3 has p[10]
    // = -2, p[11] = -1 and p[14] = -3, giving 3 / 3 = 1. Skewed or off-centre matrices were
    // answered above with the stored clip value.
    return -(p[14] + p[15]) / Magnitude(Vector3f(p[2] + p[3], p[6] + p[7], p[10] + p[11]));
}

float Camera::GetProjectionFar()
{
    const Matrix4x4f& p = GetProjectionMatrix();
    if (m_ImplicitProjection || p[1] != 0.0f || p[2] != 0.0f || p[4] != 0.0f || p[6] != 0.0f || p[8] != 0.0f || p[9] != 0.0f)
        return m_FarClip;
    // The far plane is the w row minus the depth row. With the same example of near 1 and far 3
    // this is 3 / |-1 + 2| = 3.
    return (p[15] - p[14]) / Magnitude(Vector3f(p[3] - p[2], p[7] - p[6], p[11] - p[10]));
}

// From here on the transform no longer drives the view, until ResetWorldToCameraMatrix is called.
// The clip matrix is built from this one and has to be rebuilt.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_ImplicitWorldToCamera = false;
    m_WorldToCameraMatrix = matrix;
    m_WorldToClipDirty = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = true;
    m_WorldToCameraDirty = m_WorldToClipDirty = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ImplicitProjection = false;
    m_ProjectionMatrix = matrix;
    m_WorldToClipDirty = true;
    // A matrix without a tilted near plane serves as its own non-oblique form. For an oblique one
    // the earlier non-oblique matrix is kept, so that callers can still get a projection with an
    // ordinary depth range.
    if (!HasObliqueTerms(matrix))
    {
        m_NonObliqueProjectionMatrix = matrix;
        m_ImplicitNonOblique = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = m_ImplicitNonOblique = true;
    MarkProjectionDirty();
}

// Fixes the aspect: changes of window, viewport or target leave it alone from now on, until
// ResetAspect makes it implicit again.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

// Derives the aspect from the clipped viewport in pixels, so a viewport of 400 by 450 gives about
// 0.889. An empty height, as when there is no screen yet, gives 1 and avoids a division by zero.
void Camera::ResetAspect()
{
    const Rectf rect = GetScreenViewportRect();
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_ImplicitAspect = true;
    MarkProjectionDirty();
}

void Camera::BeginRender(const Vector3f& position, float invDeltaTime)
{
    m_IsRendering = true;
    // The difference has to be taken before the last position is overwritten. A move of 2 units
    // with an inverse frame time of 2 per second, a frame of half a second, gives a speed of 4.
    m_Velocity = (position - m_LastPosition) * invDeltaTime;
    m_LastPosition = position;
}

void Camera::EndRender()
{
    // Goes back to the camera's own target, so GetRenderTargetRect answers with the viewport again
    // after rendering.
    m_CurrentTarget = GetTargetTexture();
    m_IsRendering = false;
}

Camera::FaceRenderSettings Camera::GetFaceRenderSettings() const
{
    FaceRenderSettings settings;
    settings.targetTexture = m_TargetTexture;
    settings.fieldOfView = m_FieldOfView;
    settings.aspect = m_Aspect;
    settings.implicitAspect = m_ImplicitAspect;
    settings.renderingPath = m_RenderingPath;
    return settings;
}

// Counterpart of GetFaceRenderSettings, for putting borrowed settings back. The aspect and its
// flag are written directly, because SetAspect would turn an implicit aspect into a fixed one.
void Camera::SetFaceRenderSettings(const FaceRenderSettings& settings)
{
    m_TargetTexture = settings.targetTexture;
    m_FieldOfView = settings.fieldOfView;
    m_Aspect = settings.aspect;
    m_ImplicitAspect = settings.implicitAspect;
    m_RenderingPath = settings.renderingPath;
    MarkProjectionDirty();
}

void Camera::SetFieldOfView(float fov)
{
    m_FieldOfView = fov;
    MarkProjectionDirty();
}

void Camera::SetNear(float value)
{
    m_NearClip = value;
    MarkProjectionDirty();
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

// The caller must supply kLayerCount values. The array parameter is really a pointer, so the
// compiler does not check the length.
void Camera::SetLayerCullDistances(const float distances[kLayerCount])
{
    std::copy(distances, distances + kLayerCount, m_LayerCullDistances);
}

// There is a single slot, so a second save before the restore replaces the first. The flags are
// kept with the matrices because they decide whether a stored matrix is explicit or may be
// recomputed.
void Camera::SaveState()
{
    m_Saved.worldToCamera = m_WorldToCameraMatrix;
    m_Saved.projection = m_ProjectionMatrix;
    m_Saved.nonOblique = m_NonObliqueProjectionMatrix;
    m_Saved.implicitWorldToCamera = m_ImplicitWorldToCamera;
    m_Saved.implicitProjection = m_ImplicitProjection;
    m_Saved.implicitNonOblique = m_ImplicitNonOblique;
}

void Camera::RestoreState()
{
    m_WorldToCameraMatrix = m_Saved.worldToCamera;
    m_ProjectionMatrix = m_Saved.projection;
    m_NonObliqueProjectionMatrix = m_Saved.nonOblique;
    m_ImplicitWorldToCamera = m_Saved.implicitWorldToCamera;
    m_ImplicitProjection = m_Saved.implicitProjection;
    m_ImplicitNonOblique = m_Saved.implicitNonOblique;
    // The clip matrix is not part of the saved state, so it is rebuilt from the restored pair.
    m_WorldToClipDirty = true;
}

// Viewport ---------------------------------------------------------------------------------------

void Camera::GetTargetSize(float& width, float& height) const
{
    // The order matters: a live texture wins over bare surfaces, and the screen is the last
    // resort. Without a screen manager the size is zero, which ResetAspect turns into an aspect of
    // 1.
    if (RenderTexture* texture = GetTargetTexture())
    {
        width = float(texture->GetWidth());
        height = float(texture->GetHeight());
        return;
    }
    if (m_TargetColorSurfaces[0] != nullptr && !m_TargetColorSurfaces[0]->isBackBuffer)
    {
        width = float(m_TargetColorSurfaces[0]->width);
        height = float(m_TargetColorSurfaces[0]->height);
        return;
    }
    // The platform reports no other displays: display sizes come from the screen.
    ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
}

// Clips the edges and not the size, so a part hanging outside the target is cut off and the rest
// stays in place. On an 800 by 600 target, a normalized rectangle of x 0.5, y -0.25 and size 1 by
// 1 gives x 400, y 0, right 800 and top 450, so 400 by 450 pixels. A rectangle wholly outside ends
// with a width or height of zero.
Rectf Camera::GetScreenViewportRect() const
{
    float w, h;
    GetTargetSize(w, h);
    const Rectf& n = m_NormalizedViewPortRect;
    const float x = std::max(0.0f, n.x * w);
    const float y = std::max(0.0f, n.y * h);
    const float right = std::min(w, (n.x + n.width) * w);
    const float top = std::min(h, (n.y + n.height) * h);
    return Rectf(x, y, std::max(0.0f, right - x), std::max(0.0f, top - y));
}

RectInt Camera::GetScreenViewportRectInt() const
{
    return RoundRectToPixels(GetScreenViewportRect());
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::WindowSizeHasChanged()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

// Decisions --------------------------------------------------------------------------------------

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    // Written as a negated list of requirements so that a NaN in any of these values fails the
    // test too. The rectangle must have some size and overlap the unit square.
    if (!(r.width > 0.00001f && r.height > 0.00001f && r.x < 1.0f && r.x + r.width > 0.0f && r.y < 1.0f && r.y + r.height > 0.0f))
        return false;
    if (!(m_FarClip > m_NearClip))
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001f;
    // A perspective projection breaks down with the near plane at or behind the eye, so it must be
    // positive here. The orthographic case above has no such limit.
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
}

int32_t Camera::CalculateRenderingPath() const
{
    const int32_t path = m_RenderingPath == kRenderPathUsePlayerSettings ? PlayerRenderingPath() : m_RenderingPath;
    // The remaining paths need no special hardware support and are returned as they are. The two
    // deferred ones have to pass the checks below or drop back to forward.
    if (path != kRenderPathLightPrepass && path != kRenderPathDeferredShading)
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool capable = path == kRenderPathLightPrepass ? caps.hasDeferredRenderLoops : caps.hasDeferredShading;
    // Only the stored projection is read: an oblique near plane is a script-set explicit matrix.
    const bool oblique = !m_ImplicitProjection && HasObliqueTerms(m_ProjectionMatrix);
    if (!capable || m_Orthographic || !caps.hasRenderToTexture || oblique)
        return kRenderPathForward;
    return path;
}

bool Camera::IsHDRActive(int32_t path) const
{
    if (!m_HDR)
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Half-float is preferred, with the default HDR format as the second choice. Anti-aliasing
    // rules HDR out on the non-deferred paths only: at a quality setting of 4, forward gives false
    // while deferred shading with half-float support gives true.
    const bool halfFloat = caps.supportsRenderTextureFormat[kRTFormatARGBHalf];
    const int32_t format = halfFloat ? kRTFormatARGBHalf : kRTFormatDefault;
    if (!caps.supportsRenderTextureFormat[format])
        return false;
    const bool deferred = path == kRenderPathLightPrepass || path == kRenderPathDeferredShading;
    if (!deferred && QualityAntiAliasing() != 0)
        return false;
    // Deferred shading writes HDR through half-float targets.
    if (path == kRenderPathDeferredShading && !halfFloat)
        return false;
    return true;
}

bool Camera::NeedsIntermediateTarget(int32_t path, bool hasImageFilters) const
{
    // The deferred paths need one whatever the image filters. On the other paths, multisampled
    // quality settings take precedence over the filters when the device has multisampled render
    // targets.
    if (path == kRenderPathLightPrepass || path == kRenderPathDeferredShading)
        return true;
    if (GetGraphicsCaps().hasMSAARenderTargets && QualityAntiAliasing() > 1)
        return false;
    return hasImageFilters;
}

bool Camera::RendersDirectlyToBackBuffer(bool needsIntermediate) const
{
    if (needsIntermediate || GetTargetTexture() != nullptr)
        return false;
    if (m_TargetColorSurfaces[0] != nullptr && !m_TargetColorSurfaces[0]->isBackBuffer)
        return false;
    const bool multisampled = QualityAntiAliasing() >= 2 && GetGraphicsCaps().hasMSAARenderTargets;
    // Reached when neither a texture, an offscreen surface nor an intermediate is in the way. The
    // answer is yes with multisampling in effect, or when the camera clears to neither a skybox
    // nor a solid colour.
    return multisampled || (m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor);
}

// Returns the number of samples, where 1 means no multisampling. The texture's own count applies
// on non-deferred paths with hardware support for multisampled targets.
int32_t Camera::GetTargetAntiAliasing(int32_t path) const
{
    RenderTexture* texture = GetTargetTexture();
    const bool deferred = path == kRenderPathLightPrepass || path == kRenderPathDeferredShading;
    if (texture != nullptr && GetGraphicsCaps().hasMSAARenderTargets && !deferred)
        return texture->GetAntiAliasing();
    return 1;
}

// Targets ----------------------------------------------------------------------------------------

void Camera::SetTargetBuffers(RenderTexture* texture)
{
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    if (texture != nullptr)
    {
        color = texture->GetColorSurfaceHandle();
        depth = texture->GetDepthSurfaceHandle();
    }
    else if (GfxDevice* device = GetGfxDevicePtr())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    RenderTexture* textures[1] = { texture };
    const RenderTexture* previous = GetTargetTexture();
    const bool unchanged = m_TargetColorCount == 1 && m_TargetColorSurfaces[0] == color && m_TargetDepthSurface == depth;
    // The same texture means nothing to do. A null texture alone is not proof enough, since bare
    // surfaces also leave the texture null, so for the back buffer the surfaces and their count
    // must match as well.
    if (texture == previous && (texture != nullptr || unchanged))
        return;
    SetTargetBuffers(&color, 1, depth, textures);
}

void Camera::SetTargetBuffers(const RenderSurfaceHandle* colors, int32_t count, RenderSurfaceHandle depth, RenderTexture* const* textures)
{
    count = std::clamp(count, int32_t(0), int32_t(kMaxTargetColorSurfaces));
    // Read before the fields below are overwritten, because IsOffscreen looks at those same
    // fields.
    const bool hadTarget = IsOffscreen();
    for (int32_t i = 0; i < kMaxTargetColorSurfaces; ++i)
    {
        // Slots past the count are cleared, so no surface of an earlier, longer list lingers. With
        // a count of 1 after 3, slots 1 and 2 become null.
        m_TargetColorSurfaces[i] = i < count ? colors[i] : nullptr;
        m_TargetColorTextures[i] = i < count && textures != nullptr ? textures[i] : nullptr;
    }
    m_TargetTexture = count > 0 && textures != nullptr ? textures[0] : nullptr;
    m_TargetColorCount = count;
    m_TargetDepthSurface = depth;
    // Has to follow the assignments above, since the aspect is derived from the size of the new
    // target.
    if (m_ImplicitAspect)
        ResetAspect();
    if (IsAddedToManager())
    {
        // Noted before the camera leaves the list, so that its current status can be given back
        // afterwards. That happens only if it was offscreen before the change and still is.
        const bool wasCurrent = GetCurrentCamera() == this;
        ReAddToManager();
        if (wasCurrent && hadTarget && IsOffscreen())
            SetCurrentCamera(this);
    }
}

// Conversions ------------------------------------------------------------------------------------

Vector3f Camera::GetPosition() const
{
    Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Shadows never reach past the far plane. With a far plane at 1000 and no quality settings the
// result is 15, and with one at 10 it is 10.
float Camera::GetShadowDistance() const
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    const float quality = settings != nullptr ? settings->GetCurrentLevelValue() : 15.0f;
    return std::min(m_FarClip, quality);
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok)
{
    Vector3f out;
    const bool projected = CameraProject(p, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), GetScreenViewportRectInt(), out);
    if (ok != nullptr)
        *ok = projected;
    return out;
}

// Both steps use the same rounded pixel rectangle, so its offset and size cancel out. Depth passes
// through unchanged.
Vector3f Camera::WorldToViewportPoint(const Vector3f& p)
{
    return ScreenToViewportPoint(WorldToScreenPoint(p));
}

// For a pixel rectangle at 100, 50 of size 400 by 200, the screen point 300, 100 becomes 0.5,
// 0.25. ViewportToScreenPoint is the exact inverse and gives 300, 100 back.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& p) const
{
    const RectInt r = GetScreenViewportRectInt();
    return Vector3f((p.x - float(r.x)) / float(r.width), (p.y - float(r.y)) / float(r.height), p.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& p) const
{
    const RectInt r = GetScreenViewportRectInt();
    return Vector3f(float(r.x) + p.x * float(r.width), float(r.y) + p.y * float(r.height), p.z);
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& p, bool* ok)
{
    Matrix4x4f clipToWorld;
    Vector3f out(0.0f, 0.0f, 0.0f);
    // Without an inverse the unprojection is skipped and the zero vector is returned. That is also
    // a valid world position, so callers who need to tell the two apart must pass the flag.
    bool unprojected = InvertMatrix4x4Full(GetWorldToClipMatrix(), clipToWorld);
    if (unprojected)
        unprojected = CameraUnProject(p, GetCameraToWorldMatrix(), clipToWorld, GetScreenViewportRectInt(), out);
    if (ok != nullptr)
        *ok = unprojected;
    return out;
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& p)
{
    return ScreenToWorldPoint(ViewportToScreenPoint(p));
}

// The origin lies on the near plane under the screen point, not at the camera. If unprojecting
// fails, the ray starts at the camera's position and points along world z, so the direction has
// unit length in that case too.
Ray Camera::ScreenPointToRay(const Vector3f& p)
{
    Ray ray;
    bool ok = false;
    ray.origin = ScreenToWorldPoint(Vector3f(p.x, p.y, m_NearClip), &ok);
    if (ok)
    {
        if (m_Orthographic)
        {
            // Orthographic rays are parallel, so the view direction serves for each pixel. It is
            // the negated z axis because camera space looks along negative z.
            ray.direction = -Normalize(GetCameraToWorldMatrix().GetAxisZ());
            return ray;
        }
        bool farOk = false;
        // A second point under the same pixel, 1000 units deeper than the first, gives the
        // direction. The distance is independent of the far plane, so a very close far plane does
        // not make the two points nearly coincide.
        const Vector3f farPoint = ScreenToWorldPoint(Vector3f(p.x, p.y, m_NearClip + 1000.0f), &farOk);
        if (farOk)
        {
            ray.direction = Normalize(farPoint - ray.origin);
            return ray;
        }
    }
    ray.origin = GetPosition();
    ray.direction = Vector3f(0.0f, 0.0f, 1.0f);
    return ray;
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& p)
{
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(GetProjectionMatrix(), inverse))
        inverse.SetIdentity();
    // Maps 0 to 1 onto clip space from -1 to 1, so 0.25 becomes -0.5.
    const float nx = 2.0f * p.x - 1.0f;
    const float ny = 2.0f * p.y - 1.0f;
    const float nz = 2.0f * (p.z - m_NearClip) / m_FarClip - 1.0f;
    const float x = inverse[0] * nx + inverse[4] * ny + inverse[8] * nz + inverse[12];
    const float y = inverse[1] * nx + inverse[5] * ny + inverse[9] * nz + inverse[13];
    const float w = inverse[3] * nx + inverse[7] * ny + inverse[11] * nz + inverse[15];
    // Dividing by a w this close to zero would blow up, so the point is placed on the view axis at
    // the requested depth.
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, p.z);
    return Vector3f(x / w, y / w, p.z);
}

// Measures the distance between the two lower corners of the viewport, unprojected at the far
// distance. An orthographic camera of size 5 and aspect 2 gives 20.
float Camera::GetFrustumWidthAtFar()
{
    const Rectf r = GetScreenViewportRect();
    const Vector3f left = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(right - left);
}

// Rendering --------------------------------------------------------------------------------------

void Camera::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &HandleTransformChanged, kMessageParameterInt);
    // Lets data saved under the older key load into the field that Transfer now calls
    // "orthographic".
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
    // The lookups need the keyword table, so they are skipped while it is not set up. The returned
    // indices are not kept.
    if (AreShaderKeywordsInitialized())
    {
        GetShaderKeywordIndex("ORVIX_HDR_ON");
        GetShaderKeywordIndex("ORVIX_COLORSPACE_GAMMA");
        GetShaderKeywordIndex("SOFTPARTICLES_ON");
    }
    MakePropertyName("_CameraDepthTexture");
    MakePropertyName("_CameraDepthNormalsTexture");
    MakePropertyName("_Reflection");
    // The texture code reaches the current camera through these function pointers, so it does not
    // need to know the camera class. CleanupClass replaces them with an empty set.
    RenderTextureCameraHooks hooks;
    hooks.getGrabPassCamera = &HookGrabPassCamera;
    hooks.getRenderingCameraViewport = &HookRenderingCameraViewport;
    hooks.getCurrentCameraPixelRect = &HookCurrentCameraPixelRect;
    hooks.getScreenSize = &HookScreenSize;
    hooks.resetCamerasTargetingSurface = &HookResetCamerasTargetingSurface;
    SetRenderTextureCameraHooks(hooks);
    GetScriptBehaviourModules().addRenderObject = &AddRenderObjectBehaviour;
    // Billboards turn towards the camera about to render, so they read its camera-to-world matrix.
    BillboardBatchManager::SetCameraMatrixSource(&BillboardCameraToWorld);
    CreateCullingGroupManager();
}

// Takes back the pointers into this code that InitializeClass handed out, so that other systems do
// not call into a class that has been shut down.
void Camera::CleanupClass()
{
    BillboardBatchManager::SetCameraMatrixSource(nullptr);
    SetRenderTextureCameraHooks(RenderTextureCameraHooks());
    GetScriptBehaviourModules().addRenderObject = nullptr;
    DestroyCullingGroupManager();
}

void RegisterCameraClasses(ClassRegistry& registry)
{
    registry.RegisterClassCallback(Camera::kClassID, &RegisterObjectClass<Camera>, &Camera::InitializeClass, nullptr, &Camera::CleanupClass);
}

// The list is built on the first call, so it can be used during static initialization whatever the
// order of source files. The standalone list below is a separate object, and adding to one does
// not affect the other.
CameraCallbacks& GetBeforeCameraRenderCallbacks()
{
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
    // Any value other than pre-cull and pre-render selects the post-render method. A missing
    // manager or method simply means that no script is called.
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
    // A null or empty tag gives -1, the same value the constructor sets for no tag.
    m_ReplacementTag = tag != nullptr && tag[0] != '\0' ? PassForge::GetShaderTagID(tag) : -1;
}

bool Camera::UsesTargetSurface(RenderSurfaceHandle surface) const
{
    // Null is refused first, because a camera without a depth surface would otherwise match it. Of
    // the colour targets, the first slot is the one compared.
    return surface != nullptr && (m_TargetColorSurfaces[0] == surface || m_TargetDepthSurface == surface);
}

// Goes through the getters and not the fields, so stale matrices are brought up to date before
// they are copied. This is also why the method is not const.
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

// While rendering goes to a texture other than the camera's own target, the whole of that texture
// is used, starting at 0, 0. Otherwise the camera's viewport applies.
Rectf Camera::GetRenderTargetRect() const
{
    if (m_CurrentTarget != nullptr && m_CurrentTarget != GetTargetTexture())
        return Rectf(0.0f, 0.0f, float(m_CurrentTarget->GetWidth()), float(m_CurrentTarget->GetHeight()));
    return GetScreenViewportRect();
}
