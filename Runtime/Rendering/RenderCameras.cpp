// The walks over the render manager's camera lists.
#include "Runtime/Rendering/RenderCameras.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Rendering/ReflectionProbeRendering.h"
#include "Runtime/Shaders/PropertySheet.h"

namespace
{
    // Only display 0 is active: a camera of another display is skipped.
    bool IsDisplayActive(uint32_t display)
    {
        return display == 0;
    }

    // Culls and renders one camera with a cull output that lives no longer than this call. The
    // render step must therefore not keep pointers into the output after it returns.
    template<class CullStep, class RenderStep>
    void CullAndRender(RenderCamera& camera, CullStep cull, RenderStep render)
    {
        CullOutput output;
        if (camera.IsCameraEnabled())
        {
            cull(camera, output);
            // A script may disable the camera during its cull ("OnPreCull").
            if (camera.IsCameraEnabled())
                render(camera, output, GetDefaultPassContext(), kRenderFlagBindTargets);
        }
        // Jobs started by the cull may still be using the output, so it has to be waited for
        // before it is destroyed, also when the camera was disabled in between and nothing was
        // rendered.
        output.WaitForJobs();
    }

    // A null device marks a walk with its own steps, which leaves the probes alone.
    template<class CullStep, class RenderStep>
    void WalkOffscreen(GfxDevice* device, RenderManager& manager, CullStep cull, RenderStep render)
    {
        manager.BeginCameraLoop();
        const RenderManager::CameraArray& cameras = manager.GetOffscreenCameras();
        for (size_t i = 0; i < cameras.size(); ++i)
        {
            RenderCamera* camera = cameras[i];
            // A camera removed by an earlier one's cull or render stays listed until the loop
            // ends, so it has to be recognised and passed over here.
            if (manager.IsPendingRemove(camera))
            {
                manager.SetCurrentCamera(nullptr);
                continue;
            }
            manager.SetCurrentCamera(camera);
            CullAndRender(*camera, cull, render);
        }
        // Runs before EndCameraLoop, so cameras added or removed during the probe renders are
        // deferred like those of the walk itself.
        if (ReflectionProbes* probes = GetReflectionProbesPtr(); probes != nullptr && device != nullptr)
            UpdateReflectionProbes(*device, *probes);
        manager.EndCameraLoop();
    }

    // Differs from the off-screen walk in its care for the scene: occlusion data is brought up to
    // date before each camera and deferred removals are completed after it.
    template<class CullStep, class RenderStep>
    void WalkOnscreen(RenderManager& manager, CullStep cull, RenderStep render)
    {
        FrameTraceMark("RenderCameras");
        manager.BeginCameraLoop();
        const RenderManager::CameraArray& cameras = manager.GetOnscreenCameras();
        for (size_t i = 0; i < cameras.size(); ++i)
        {
            RenderCamera* camera = cameras[i];
            if (manager.IsPendingRemove(camera))
                continue;
            if (camera->GetTargetDisplayIndex() != 0 && !IsDisplayActive(camera->GetTargetDisplayIndex()))
                continue;
            RendererScene& scene = GetRendererScene();
            // Has to come before the cull, which would otherwise work on a scene built from the
            // old occlusion data.
            scene.RebuildIfOcclusionDataChanged();
            manager.SetCurrentCamera(camera);
            CullAndRender(*camera, cull, render);
            // Removals deferred while the camera's cull held the scene are completed between
            // cameras, so the next camera culls the scene without them.
            scene.ProcessDeferredRemovals();
        }
        manager.EndCameraLoop();
    }

    // The frame's steps, called directly: every camera the manager lists is a camera component.
    struct CullFrameCamera
    {
        void operator()(RenderCamera& camera, CullOutput& output) const
        {
            if (Camera* component = camera.AsCamera())
                CameraRenderer::CullDefault(*component, output);
        }
    };

    struct RenderFrameCamera
    {
        // Held by reference: the device has to outlive the walk, which it does as the caller's
        // argument.
        GfxDevice& device;

        void operator()(RenderCamera& camera, CullOutput& output, ShaderPassContext& passContext, int32_t renderFlags) const
        {
            if (Camera* component = camera.AsCamera())
                CameraRenderer::Render(device, *component, output, passContext, nullptr, renderFlags);
        }
    };
}

void RenderOffscreenCameras(GfxDevice& device, RenderManager& manager)
{
    WalkOffscreen(&device, manager, CullFrameCamera(), RenderFrameCamera{ device });
}

void RenderCameras(GfxDevice& device, RenderManager& manager)
{
    WalkOnscreen(manager, CullFrameCamera(), RenderFrameCamera{ device });
}

void RenderOffscreenCameras(RenderManager& manager, const CameraWalkSteps& steps)
{
    // The null device keeps the probe update out of this walk.
    WalkOffscreen(nullptr, manager, steps.cull, steps.render);
}

void RenderCameras(RenderManager& manager, const CameraWalkSteps& steps)
{
    WalkOnscreen(manager, steps.cull, steps.render);
}
