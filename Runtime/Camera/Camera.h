// The camera component: its view and projection behind dirty flags, where it draws (the screen, a
// render texture or explicit target surfaces), which layers it sees, how it clears, its rendering
// path and HDR decisions, and the conversions between world, screen and viewport points.
#pragma once

#include <cstdint>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/BoundsGeometry.h"

class ClassRegistry;
class LightShadowTable;
class RenderTexture;
class Shader;
class Texture;
struct ShaderPassContext;
struct CullIndexList;
struct CullOutput;
struct CullParams;
struct CullRequest;

enum CameraClearFlags : uint32_t
{
    kClearSkybox = 1,
    kClearSolidColor = 2,
    kClearDepthOnly = 3,
    kClearNothing = 4,
};

enum RenderingPath : int32_t
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathLightPrepass = 2,
    kRenderPathDeferredShading = 3,
};

// Render flags of CameraRenderer::Render and the standalone renders.
enum CameraRenderFlags : int32_t
{
    kRenderFlagEvenIfDisabled = 1,
    kRenderFlagBindTargets = 2,
    kRenderFlagPrepareImageFilters = 4,
    // Standalone renders only: the device state is neither saved nor restored.
    kRenderFlagNoDeviceStateSave = 8,
    kRenderFlagUseFinalFilterTarget = 0x10,
    kRenderFlagNoPrePostMessages = 0x20,
    kRenderFlagKeepIntermediateRenderers = 0x40,
};

// The snapshot of a render's matrices handed to the set-up steps and the render loop.
struct CameraRenderParams
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
    float fieldOfView;
    float aspect;
};

// The rendering library's per-camera state (its render-loop context), deleted with the camera.
struct CameraRenderState
{
    virtual ~CameraRenderState();
};

// A cull callback handed through a cube-map render to each face's cull.
typedef void (*CameraCullCallback)(const SceneNode* nodes, const AABB* bounds, CullIndexList& list, void* userData);

// The displays a camera may aim at. The shell's display manager keeps the count current as
// screens come and go; without one (a tool, a test) there is the main display alone, 1.
void SetCameraDisplayCount(int32_t count);
int32_t GetCameraDisplayCount();

class Camera : public Behaviour, public RenderCamera
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 20;
    static constexpr const char* kClassName = "Camera";
    static constexpr bool kIsAbstract = false;
    static constexpr int32_t kVersion = 2;
    enum { kMaxTargetColorSurfaces = 8, kLayerCount = 32 };

    explicit Camera(MemLabelId label);
    ~Camera() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // RenderCamera.
    float GetDepth() const override { return m_Depth; }
    bool IsOffscreen() const override;
    void WindowSizeHasChanged() override;
    bool IsCameraEnabled() const override { return GetEnabled(); }
    uint32_t GetTargetDisplayIndex() const override { return m_TargetDisplay; }
    void ClearIntermediateRenderers(size_t keepCount) override { m_IntermediateRenderers.Resize(keepCount); }
    bool UsesTargetSurface(RenderSurfaceHandle surface) const override;
    void ResetTargetToBackBuffer() override { SetTargetBuffers(nullptr); }
    int32_t GetCameraInstanceID() const override { return GetInstanceID(); }
    Camera* AsCamera() override { return this; }

    // A render's targets and depth textures; the rendering library's CameraRenderer draws.
    // The pixel rectangle the camera draws into on its current target.
    Rectf GetRenderTargetRect() const;
    CameraRenderParams MakeRenderParams();
    RenderTexture* GetCurrentTarget() const { return m_CurrentTarget; }
    // The opaque image filters hand the rest of the render a new target.
    void SetCurrentTarget(RenderTexture* texture) { m_CurrentTarget = texture; }
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // The depth textures a render made for this camera (handed back to the pool after it).
    void SetDepthTexture(RenderTexture* texture) { m_DepthTexture = texture; }
    void SetDepthNormalsTexture(RenderTexture* texture) { m_DepthNormalsTexture = texture; }
    // A render begins: the camera is rendering, and its velocity is the way it moved since its
    // last render times the frame's inverse delta time. It ends with the current target back on
    // the camera's own target texture.
    void BeginRender(const Vector3f& position, float invDeltaTime);
    void EndRender();
    void SetUsingHDR(bool usingHDR) { m_UsingHDR = usingHDR; }
    // Whether the render's bound colour target is the back buffer (the viewport follows it).
    bool GetCurrentTargetIsBackBuffer() const { return m_CurrentTargetIsBackBuffer; }
    void SetCurrentTargetIsBackBuffer(bool backBuffer) { m_CurrentTargetIsBackBuffer = backBuffer; }
    // What a cube-map render changes for its faces and puts back afterwards; setting them marks
    // the projection stale.
    struct FaceRenderSettings
    {
        PPtr<RenderTexture> targetTexture;
        float fieldOfView;
        float aspect;
        bool implicitAspect;
        int32_t renderingPath;
    };
    FaceRenderSettings GetFaceRenderSettings() const;
    void SetFaceRenderSettings(const FaceRenderSettings& settings);
    void SetReplacementShader(Shader* shader, const char* tag);
    void ResetReplacementShader() { SetReplacementShader(nullptr, ""); }

    // Decisions.
    int32_t CalculateRenderingPath() const;
    bool IsValidToRender() const;
    bool IsStereoEnabled() const { return false; }
    bool IsHDRActive(int32_t renderingPath) const;
    bool NeedsIntermediateTarget(int32_t renderingPath, bool hasImageFilters) const;
    bool RendersDirectlyToBackBuffer(bool needsIntermediate) const;
    int32_t GetTargetAntiAliasing(int32_t renderingPath) const;

    // Targets.
    void SetTargetBuffers(RenderTexture* texture);
    void SetTargetBuffers(const RenderSurfaceHandle* colors, int32_t count, RenderSurfaceHandle depth, RenderTexture* const* textures);
    RenderTexture* GetTargetTexture() const;
    RenderSurfaceHandle GetTargetColorSurface(int32_t index) const { return m_TargetColorSurfaces[index]; }
    int32_t GetTargetColorCount() const { return m_TargetColorCount; }
    RenderSurfaceHandle GetTargetDepthSurface() const { return m_TargetDepthSurface; }
    const RenderSurfaceHandle* GetTargetColorSurfaces() const { return m_TargetColorSurfaces; }
    RenderTexture* const* GetTargetColorTextures() const { return m_TargetColorTextures; }

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    const Matrix4x4f& GetNonObliqueProjectionMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    float GetProjectionNear();
    float GetProjectionFar();
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    void SetAspect(float aspect);
    void ResetAspect();
    float GetAspect() const { return m_Aspect; }
    // The aspect follows the target's size (no SetAspect since the last ResetAspect).
    bool GetImplicitAspect() const { return m_ImplicitAspect; }
    void SetFieldOfView(float fov);
    void SetNear(float value);
    void SetFar(float value);
    void SetOrthographicSize(float size);
    void SetOrthographic(bool orthographic);
    void SetDepth(float depth);
    void SaveState();
    void RestoreState();
    // The transform moved: the view and world-to-clip matrices are stale.
    void TransformChanged();
    bool IsWorldToCameraDirty() const { return m_WorldToCameraDirty; }

    // Viewport and conversions.
    Rectf GetScreenViewportRect() const;
    RectInt GetScreenViewportRectInt() const;
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr);
    Vector3f WorldToViewportPoint(const Vector3f& p);
    Vector3f ScreenToWorldPoint(const Vector3f& p, bool* ok = nullptr);
    Vector3f ViewportToWorldPoint(const Vector3f& p);
    Vector3f ScreenToViewportPoint(const Vector3f& p) const;
    Vector3f ViewportToScreenPoint(const Vector3f& p) const;
    Vector3f ViewportToCameraPoint(const Vector3f& p);
    Ray ScreenPointToRay(const Vector3f& p);
    Vector3f GetPosition() const;
    float GetShadowDistance() const;
    float GetFrustumWidthAtFar();

    // Culling (the parts the culling core asks of the camera).
    void CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farClip, float& baseDistance, int32_t mode);
    void CalculateCullingParameters(CullParams& params);
    // Fills the output's parameters and node lists for this camera and culls the scene's renderers;
    // false when the camera is not valid to render, is culling already, or (without flag 1) is
    // inactive. Lights and shadow casters are culled with them by the lighting library's
    // CullCameraAndLights, which runs the same steps.
    bool Cull(const CullRequest& request, CullOutput& output);
    bool Cull(CullOutput& output, uint8_t flags);
    // Cull's two halves around the scene cull: BeginCull sends "OnPreCull" and fills the
    // parameters and node lists (false: nothing to cull, and EndCull is not called); EndCull marks
    // the output valid.
    bool BeginCull(const CullRequest& request, CullOutput& output);
    void EndCull(CullOutput& output);

    // Small accessors.
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    float GetFieldOfView() const { return m_FieldOfView; }
    float GetNear() const { return m_NearClip; }
    float GetFar() const { return m_FarClip; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    bool GetOrthographic() const { return m_Orthographic; }
    int32_t GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int32_t path) { m_RenderingPath = path; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetUsingHDR() const { return m_UsingHDR; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    int32_t GetTargetEye() const { return m_TargetEye; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kLayerCount]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(uint32_t mode) { m_DepthTextureMode = mode; }
    bool GetIsRendering() const { return m_IsRendering; }
    bool GetIsCulling() const { return m_IsCulling; }
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // 0 default (by projection), 1 perspective, 2 orthographic.
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int32_t mode) { m_TransparencySortMode = mode; }
    // 0 default (by device), 1 front to back in distance buckets, 2 none.
    int32_t GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetOpaqueSortMode(int32_t mode) { m_OpaqueSortMode = mode; }
    // What the rendering library keeps for this camera between renders; the camera owns it.
    CameraRenderState* GetRenderState() const { return m_RenderState; }
    void SetRenderState(CameraRenderState* state);
    // The shadow maps of this render, emptied after each render.
    LightShadowTable& GetLightShadowTable() { return *m_LightShadowTable; }

    static void InitializeClass();
    static void CleanupClass();

private:
    // Removes and adds the camera again while it is registered (lists and depth order).
    void ReAddToManager();
    void GetTargetSize(float& width, float& height) const;
    void MarkProjectionDirty() { m_ProjectionDirty = m_WorldToClipDirty = m_NonObliqueDirty = true; }
    void ComputeProjection(Matrix4x4f& out) const;

    Matrix4x4f m_WorldToCameraMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_WorldToClipMatrix;
    Matrix4x4f m_NonObliqueProjectionMatrix;
    PPtr<RenderTexture> m_TargetTexture;
    RenderSurfaceHandle m_TargetColorSurfaces[kMaxTargetColorSurfaces];
    int32_t m_TargetColorCount;
    RenderSurfaceHandle m_TargetDepthSurface;
    RenderTexture* m_TargetColorTextures[kMaxTargetColorSurfaces];
    RenderTexture* m_CurrentTarget;
    uint32_t m_TargetDisplay;
    int32_t m_TargetEye;
    IntermediateRendererList m_IntermediateRenderers;
    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    uint32_t m_CullingMask;
    uint32_t m_EventMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_FieldOfView;
    float m_NearClip;
    float m_FarClip;
    int32_t m_RenderingPath;
    float m_LayerCullDistances[kLayerCount];
    float m_Aspect;
    uint32_t m_DepthTextureMode;
    bool m_WorldToCameraDirty, m_ProjectionDirty, m_WorldToClipDirty, m_NonObliqueDirty;
    bool m_ImplicitWorldToCamera, m_ImplicitProjection, m_ImplicitNonOblique, m_ImplicitAspect;
    bool m_Orthographic;
    bool m_OcclusionCulling;
    bool m_LayerCullSpherical;
    bool m_HDR;
    bool m_UsingHDR;
    bool m_IsRendering;
    bool m_IsCulling;
    float m_StereoSeparation;
    float m_StereoConvergence;
    bool m_StereoMirrorMode;
    int32_t m_TransparencySortMode;
    int32_t m_OpaqueSortMode;
    CameraRenderState* m_RenderState;
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
    LightShadowTable* m_LightShadowTable;
    PPtr<Shader> m_ReplacementShader;
    int32_t m_ReplacementTag;
    bool m_CurrentTargetIsBackBuffer;

    // SaveState's copies.
    struct SavedState
    {
        Matrix4x4f worldToCamera, projection, nonOblique;
        bool implicitWorldToCamera, implicitProjection, implicitNonOblique;
    } m_Saved;
};

// The script-side camera callbacks ("FireOnPreCull", "FireOnPreRender", "FireOnPostRender"),
// invoked with the camera when scripting is loaded.
enum CameraScriptCallback : int32_t
{
    kCameraScriptPreCull = 0,
    kCameraScriptPreRender = 1,
    kCameraScriptPostRender = 2,
};
void FireCameraScriptCallback(Camera& camera, int32_t callback);

// Called with the camera at the start of every render, and before every standalone render.
typedef TypedCallbackArray<void(Camera*)> CameraCallbacks;
CameraCallbacks& GetBeforeCameraRenderCallbacks();
CameraCallbacks& GetBeforeStandaloneRenderCallbacks();

// Registers class 20 with its class hooks.
void RegisterCameraClasses(ClassRegistry& registry);

// The camera rendering now (null between renders); render textures and grab passes ask for it.
Camera* GetCurrentCamera();
void SetCurrentCamera(Camera* camera);
