// What the camera gives a cull: its planes and layer distances, the five node lists, the LOD data
// of the LOD-group sets that apply to it, then the culling groups and the scene cull.
#include "Runtime/Camera/Camera.h"

#include <cmath>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"

// Cull runs BeginCull, the scene cull and EndCull in that order, and m_IsCulling stays set from
// the first to the last, so a nested cull of the same camera is refused. BeginCull first lets
// scripts react, then derives planes and layer distances from the camera as the scripts left it,
// and then takes pointers into the scene's arrays. The parameters point into the output and the
// scene instead of owning copies, so neither may be resized until the scene cull is done. When
// BeginCull gives false, the output's valid mark is left as it was.
void Camera::CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farClip, float& baseDistance, int32_t mode)
{
    ExtractProjectionPlanes(worldToClip, planes);
    if (m_ImplicitWorldToCamera || mode == 1)
    {
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        Vector3f v = cameraToWorld.GetAxisZ();
        const float length = Magnitude(v);
        // An axis too short to normalise becomes zero instead of being divided by its length.
        v = length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f p = cameraToWorld.GetPosition();
        // The camera looks down its negative Z axis and v points backwards, so the near normal is
        // -v. At z = 10, unrotated, with near 0.3 and far 100, the distances are 9.7 and 90: the
        // planes cross the axis at z = 9.7 and z = -90.
        planes[kPlaneNear].normal = -v;
        planes[kPlaneNear].distance = Dot(p, v) - m_NearClip;
        planes[kPlaneFar].normal = v;
        planes[kPlaneFar].distance = -Dot(p, v) + farClip;
        // Adding a reach to this base gives the distance of a far plane at that reach. For a
        // camera at z = 10, -10 + 50 = 40 is a plane 50 units ahead.
        baseDistance = -Dot(p, v);
    }
    else
    {
        // The planes stay as extracted from the matrix here, so the base is the far plane's
        // distance with the far clip taken off again.
        baseDistance = planes[kPlaneFar].distance - farClip;
    }
}

void Camera::CalculateCullingParameters(CullParams& params)
{
    params.worldToClip = GetWorldToClipMatrix();
    params.cameraPosition = GetPosition();
    Plane planes[kPlaneFrustumCount];
    float baseDistance = 0.0f;
    CalculateFrustumPlanes(planes, params.worldToClip, m_FarClip, baseDistance, 0);
    params.isOrthographic = m_Orthographic ? 1 : 0;
    params.lodPosition = params.cameraPosition;
    params.lodFieldOfView = m_FieldOfView;
    params.lodOrthographicSize = m_OrthographicSize;
    params.lodScreenHeight = int32_t(GetScreenViewportRect().height);
    CopyCullingPlanes(params, planes, kPlaneFrustumCount);
    params.layerCullMode = kLayerCullNone;
    params.cullingMask = m_CullingMask;
    if (m_LayerCullSpherical)
    {
        // Spherical distances are passed on raw, so a zero stays zero.
        for (int32_t i = 0; i < kLayerCount; ++i)
            params.layerCullDistances[i] = m_LayerCullDistances[i];
        params.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        // Planar distances become plane distances, and a zero falls back to the far clip. With
        // base -10 and far 100, a layer at 0 gets 90 and a layer at 50 gets 40.
        for (int32_t i = 0; i < kLayerCount; ++i)
            params.layerCullDistances[i] = baseDistance + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
        params.layerCullMode = kLayerCullPlanar;
    }
}

bool Camera::Cull(CullOutput& output, uint8_t flags)
{
    CullRequest request;
    request.camera = this;
    request.flags = flags;
    return Cull(request, output);
}

bool Camera::Cull(const CullRequest& request, CullOutput& output)
{
    if (!BeginCull(request, output))
        return false;
    CullScene(output.params, this, output);
    EndCull(output);
    return true;
}

bool Camera::BeginCull(const CullRequest& request, CullOutput& output)
{
    FrameTraceMark("Camera::BeginCull");
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return false;
    }
    if (!IsValidToRender())
        return false;
    // Marked before "OnPreCull", so a script culling this camera from the message gets the
    // recursion error instead of recursing without end.
    m_IsCulling = true;
    if (GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        SendMessage(kPreCull, data);
        FireCameraScriptCallback(*this, kCameraScriptPreCull);
    }
    const uint8_t flags = request.flags;
    // Tested after the message, so a script that disables the camera in "OnPreCull" stops this
    // cull. The mark must be cleared on this way out because EndCull will not run.
    if ((flags & kCullFlagForceEvenIfCameraIsNotActive) == 0 && (!GetEnabled() || GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy()))
    {
        m_IsCulling = false;
        return false;
    }
    output.cullCallback = request.cullCallback;
    output.cullUserData = request.cullUserData;
    // Occlusion data is not used: the scene is culled against the frustum and layer distances only.
    CullParams& params = output.params;
    const int32_t path = CalculateRenderingPath();
    CalculateCullingParameters(params);
    params.visibleIndexLists = output.visibleIndices;
    params.singleOcclusionJob = 0;
    params.occlusionData = nullptr;
    params.occlusionVisibility = nullptr;
    params.cullLightsAndShadows = (flags & kCullFlagNeedsLighting) != 0 ? 1 : 0;
    params.isForwardPath = path == kRenderPathForward ? 1 : 0;
    params.renderingPath = path;
    output.useOcclusion = 0;

    // Sent before the scene's updates and before its array pointers are taken, so a handler that
    // changes the scene does not leave stale pointers in the node lists.
    if (CullingGroupManager* groups = GetCullingGroupManagerPtr())
        groups->CullAndSendEvents(params, this);

    RendererScene& scene = GetRendererScene();
    scene.RebuildIfOcclusionDataChanged();
    scene.UpdateQueuedRenderers(RendererScene::kQueuedRenderersOnly);
    scene.UpdateDirtyBounds();

    // The node lists: static (none without occlusion data), dynamic, the frame's and the camera's
    // intermediate renderers, and the extension list nothing fills.
    const size_t staticCount = scene.GetStaticNodeCount();
    const size_t nodeCount = scene.GetNodeCount();
    params.nodeLists[kCullListStatic] = CullNodeList{scene.GetBoundsArray(), scene.GetNodes(), int32_t(staticCount)};
    // Static nodes come first in the shared arrays. With 20 static nodes of 120, the dynamic list
    // starts at index 20 and holds 100.
    params.nodeLists[kCullListDynamic] = CullNodeList{scene.GetBoundsArray() + staticCount, scene.GetNodes() + staticCount, int32_t(nodeCount - staticCount)};
    IntermediateRendererList& frameList = scene.GetIntermediateRenderers();
    params.nodeLists[kCullListSceneIntermediate] = CullNodeList{frameList.GetBounds(), frameList.GetNodes(), int32_t(frameList.GetCount())};
    params.nodeLists[kCullListCameraIntermediate] = CullNodeList{m_IntermediateRenderers.GetBounds(), m_IntermediateRenderers.GetNodes(), int32_t(m_IntermediateRenderers.GetCount())};
    params.nodeLists[kCullListExtension] = CullNodeList{output.extensionBounds.data(), output.extensionNodes.data(), int32_t(output.extensionNodes.size())};
    // Each index list gets room for its whole node list, since every node may turn out visible.
    for (int32_t list = 0; list < kCullListCount; ++list)
        output.AllocateIndexList(list, params.nodeLists[list].count);

    // LOD data of every set that applies to this camera; an absent set gets an all-zero record.
    output.lodData.clear();
    if (LODGroupManager* lods = GetLODGroupManagerPtr())
    {
        LODGroupManager::ManagerList managers;
        lods->CollectForCamera(this, managers, false);
        // Sized in one go, so record i belongs to managers[i] even where an entry is skipped.
        output.lodData.assign(managers.size(), LODDataView());
        LODCullingParameters lodParams;
        lodParams.orthographic = m_Orthographic;
        lodParams.fieldOfView = m_FieldOfView;
        lodParams.orthographicSize = m_OrthographicSize;
        for (size_t i = 0; i < managers.size(); ++i)
        {
            if (managers[i] == nullptr)
                continue;
            managers[i]->GetCameraLODData(output.lodData[i], lodParams, this, 0.0f);
            managers[i]->ExpireCameraData();
        }
    }
    // Taken once the vector has its final size; growing it later would leave this pointer
    // dangling.
    params.lodData = output.lodData.empty() ? nullptr : output.lodData.data();

    // The request's shader, else the camera's own.
    if (request.replacementShader != nullptr)
    {
        // Shader and tag travel as a pair: a request with a tag but no shader falls through to the
        // camera's own pair.
        output.replacementShader = request.replacementShader;
        output.replacementTag = request.replacementTag;
    }
    else
    {
        output.replacementShader = m_ReplacementShader.Dereference();
        output.replacementTag = output.replacementShader != nullptr ? m_ReplacementTag : -1;
    }
    return true;
}

void Camera::EndCull(CullOutput& output)
{
    // Camera::Render refuses an output without this mark.
    output.valid = 1;
    m_IsCulling = false;
}
