// The reflection probes' renders through the probe camera: a cube probe's faces through the
// cube-map render, a card probe's texture through a standalone render.
#include "Runtime/Rendering/ReflectionProbeRendering.h"

#include <algorithm>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/LookRotation.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Rendering/CubemapFilter.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // One bit for each of the six cube faces: 1 + 2 + 4 + 8 + 16 + 32 = 63.
    constexpr int32_t kAllFaces = 63;

    // The background goes through 8-bit channels, as a stored colour would.
    ColorRGBAf ProbeBackground(const ReflectionProbe& probe)
    {
        // Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 128 and comes back as
        // 128 / 255, about 0.502. Channels above 1 are cut to 1, and the probe's own alpha is
        // replaced by 1.
        const ColorRGBAf& c = probe.m_BackGroundColor;
        const auto to8 = [](float v) { return float(int32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)) / 255.0f; };
        return ColorRGBAf(to8(c.r), to8(c.g), to8(c.b), 1.0f);
    }

    // The settings cube and card renders have in common. Projection, aspect, position and rotation
    // are left to the caller, which has to set them itself because one camera serves all probes.
    void SetProbeView(Camera& camera, const ReflectionProbe& probe)
    {
        camera.SetBackgroundColor(ProbeBackground(probe));
        camera.SetNear(probe.m_NearClip);
        camera.SetFar(probe.m_FarClip);
        camera.SetClearFlags(uint32_t(probe.m_ClearFlags));
        camera.SetCullingMask(probe.m_CullingMask);
    }

    void RenderCubeProbe(GfxDevice& device, ReflectionProbes& probes, ReflectionProbe& probe, RenderTexture& texture, int32_t faceMask)
    {
        // Old contents may be dropped when all six faces are about to be redrawn. With a partial
        // mask the other faces can hold the results of earlier requests, so they have to survive.
        texture.DiscardContents(faceMask == kAllFaces, true);
        Camera& camera = probes.GetOrCreateProbeCamera();
        Transform& transform = *static_cast<Transform*>(camera.GetGameObject().GetTransformPtr());
        // The cube is rendered along the world axes, whatever the rotation of the probe's object.
        transform.SetRotation(Quaternionf::Identity());
        // A card render leaves the shared camera orthographic, so perspective has to be set again
        // here.
        camera.SetOrthographic(false);
        BeginReflectionProbeRender();
        camera.SetAspect(1.0f);
        transform.SetPosition(probe.GetPosition());
        // The shadow distance is a setting outside the probe, replaced for this one render. Code
        // added before it is put back must not return early, or the probe's distance would stay in
        // force; the same goes for the Begin/End pair around it.
        const float savedShadowDistance = GetProbeSettingsShadowDistance();
        SetProbeSettingsShadowDistance(probe.m_ShadowDistance);
        SetProbeView(camera, probe);
        CameraRenderer::RenderToCubemap(device, camera, &texture, faceMask);
        SetProbeSettingsShadowDistance(savedShadowDistance);
        EndReflectionProbeRender();
    }

    // Renders the card as a flat orthographic picture taken from the plane of the probe's object,
    // looking against its forward axis. The size of the view comes from the object's scale; a
    // probe without an object or transform counts as unrotated with scale 1.
    void RenderCardProbe(GfxDevice& device, ReflectionProbes& probes, ReflectionProbe& probe, RenderTexture& texture)
    {
        Camera& camera = probes.GetOrCreateProbeCamera();
        Transform& transform = *static_cast<Transform*>(camera.GetGameObject().GetTransformPtr());
        const GameObject* probeObject = probe.GetGameObjectPtr();
        const Transform* probeTransform = probeObject != nullptr ? static_cast<const Transform*>(probeObject->GetTransformPtr()) : nullptr;
        const Quaternionf rotation = probeTransform != nullptr ? probeTransform->GetRotation() : Quaternionf::Identity();
        const Vector3f scale = probeTransform != nullptr ? probeTransform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
        const Vector3f forward = RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f));
        const Vector3f up = RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f));
        // Stepping forward by the near distance and then looking back puts the near plane on the
        // card itself: with the probe at z = 0, forward +z and a near clip of 0.3, the camera
        // stands at z = 0.3 and starts seeing at z = 0.
        transform.SetPosition(probe.GetPosition() + forward * probe.m_NearClip);
        Quaternionf look = Quaternionf::Identity();
        LookRotationToQuaternion(-forward, -up, look);
        transform.SetRotation(look);
        const float savedShadowDistance = GetProbeSettingsShadowDistance();
        SetProbeSettingsShadowDistance(probe.m_ShadowDistance);
        SetProbeView(camera, probe);
        camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
        camera.SetOrthographic(true);
        // Scale (4, 2) gives size 2 and aspect 2. The lower bound of 0.01 covers zero and negative
        // scales, and keeps the aspect from dividing by zero.
        camera.SetOrthographicSize(std::max(0.01f, scale.y));
        camera.SetAspect(std::max(0.01f, scale.x) / std::max(0.01f, scale.y));
        camera.SetTargetBuffers(&texture);
        CameraRenderer::StandaloneRender(device, camera, kRenderFlagEvenIfDisabled, nullptr, "");
        // The camera is reused by the next probe, so it must not keep pointing at this probe's
        // texture.
        camera.SetTargetBuffers(nullptr);
        SetProbeSettingsShadowDistance(savedShadowDistance);
    }

    // Draws the probe's raw picture into its render texture; blurring and copying it out are left
    // to BlurFirstLevel and Finish. Without a render texture nothing is drawn. The face mask
    // matters to cube probes alone, as a card is drawn whole.
    void RenderFaces(GfxDevice& device, ReflectionProbes& probes, ReflectionProbe& probe, int32_t faceMask)
    {
        ProbeRenderData* data = probe.m_RenderData;
        if (data == nullptr || data->renderTexture == nullptr)
            return;
        // With a single bounce the picture must not contain what other probes reflect, so their
        // records are blacked out for the render and rebuilt right after it. With more bounces the
        // records stay, and each pass picks up the light of the one before.
        const bool oneBounce = GetReflectionBounces() == 1;
        if (oneBounce)
            probes.BlackOutRecords();
        if (probe.m_Type == kReflectionProbeCube)
            RenderCubeProbe(device, probes, probe, *data->renderTexture, faceMask);
        else
            RenderCardProbe(device, probes, probe, *data->renderTexture);
        if (oneBounce)
            probes.RebuildRecords();
    }

    // Convolves level 1 ahead of Finish, whose own convolution starts at 2. Textures without mips,
    // or narrower than 2 pixels and so without a level 1, are left as they are.
    void BlurFirstLevel(GfxDevice& device, ReflectionProbe& probe)
    {
        ProbeRenderData* data = probe.m_RenderData;
        if (data == nullptr || data->renderTexture == nullptr || !data->renderTexture->GetMipMap() || data->renderTexture->GetWidth() < 2)
            return;
        CubemapConvolve(&device, data->renderTexture, data->workTexture, 1, kAllFaces, 1, 1, 0);
    }

    // The convolution of the rendered faces into the probe's target, else into its realtime texture.
    void Finish(GfxDevice& device, ReflectionProbes& probes, ReflectionProbe& probe)
    {
        ProbeRenderData* data = probe.m_RenderData;
        if (data != nullptr && data->renderTexture != nullptr)
        {
            RenderTexture* source = data->renderTexture;
            if (source->GetMipMap() && source->GetWidth() >= 2)
                CubemapConvolve(&device, source, data->workTexture, 1, kAllFaces, 2, -1, 1);
            if (RenderTexture* target = probe.m_TargetTexture.Dereference())
            {
                // Both inputs are the same texture, so the blend amounts to a copy of the source
                // into the target.
                CubemapBlend(&device, source, source, 1.0f, target);
                probes.ForgetRealtimeTexture(probe);
            }
            else
            {
                // There may be no realtime texture to write; the manager is then told that nothing
                // was written instead of being left without an answer.
                RenderTexture* realtime = probes.EnsureRealtimeTexture(probe);
                if (realtime != nullptr)
                    CubemapBlend(&device, source, source, 1.0f, realtime);
                probes.RealtimeTextureWritten(probe, realtime != nullptr);
            }
        }
        // Reached with or without a render texture, so the probe's request is closed in both
        // cases.
        probes.CompleteRender(probe);
    }

    // Runs one step of a probe's render. The separate kinds let the manager spread faces, blur and
    // finish over several requests, while kRenderCompletely does them all at once. The request's
    // probe is dereferenced unchecked and must not be null.
    void Execute(GfxDevice& device, ReflectionProbes& probes, const ReflectionProbeRequest& request)
    {
        ReflectionProbe& probe = *request.probe;
        probes.EnsureRenderData(probe);
        switch (request.kind)
        {
        case ReflectionProbeRequest::kRenderFaces:
            RenderFaces(device, probes, probe, request.faceMask);
            break;
        case ReflectionProbeRequest::kBlurFirstLevel:
            BlurFirstLevel(device, probe);
            break;
        case ReflectionProbeRequest::kFinish:
            Finish(device, probes, probe);
            break;
        case ReflectionProbeRequest::kRenderCompletely:
        {
            const int32_t bounces = GetReflectionBounces();
            // A bounce count of 3 renders, blurs and finishes the probe three times in a row. The
            // order matters: Finish publishes the result that the next pass can reflect, and the
            // render data is ensured again because Finish has just completed the previous render.
            for (int32_t bounce = 0; bounce < bounces; ++bounce)
            {
                probes.EnsureRenderData(probe);
                RenderFaces(device, probes, probe, kAllFaces);
                BlurFirstLevel(device, probe);
                Finish(device, probes, probe);
            }
            // No bounce renders nothing; the request is still done, or the probe would stay pending
            // and refuse every later request.
            if (bounces <= 0)
                probes.AbandonRender(probe);
            break;
        }
        default:
            break;
        }
    }
}

void UpdateReflectionProbes(GfxDevice& device, ReflectionProbes& probes)
{
    if (!probes.BeginUpdate())
        return;
    // The requests are moved to a local list first, so the loop does not walk a list of the
    // manager's while the renders call back into it.
    std::vector<ReflectionProbeRequest> immediate;
    probes.TakeImmediateRequests(immediate);
    for (const ReflectionProbeRequest& request : immediate)
        Execute(device, probes, request);
    // At most one queued request runs per update, which spreads queued work over several updates.
    // It is popped after the immediate requests, so it sees the state they left.
    ReflectionProbeRequest queued{};
    if (probes.PopQueuedRequest(queued))
        Execute(device, probes, queued);
}
