/*
 * Collects which lights need shadow maps for a forward queue, gets those maps rendered or taken
 * from the camera's table, and binds them for the draws. The calls must come in order on one
 * ForwardShadowState: begin, gather per node, prepare, render, set per light, and release at the
 * end. The first shadowed main light met has a record of its own, and other lights go into a list
 * searched by light pointer. A record grows its receiver bounds while gathering, then gets a
 * cached block or a job, and finally a texture and matrix.
 */
#include "Runtime/Rendering/ForwardRenderLoopShadows.h"

#include <algorithm>
#include <limits>

#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Rendering/ScreenSpaceShadows.h"
#include "Runtime/Rendering/ShadowRendering.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    const float kInfinity = std::numeric_limits<float>::infinity();

    // Inverted on purpose, so the first Widen gives exactly the bounds passed in: the minimum of
    // infinity and 2 is 2, the maximum of minus infinity and 5 is 5.
    MinMaxAABB EmptyBounds()
    {
        return MinMaxAABB(Vector3f(kInfinity, kInfinity, kInfinity), Vector3f(-kInfinity, -kInfinity, -kInfinity));
    }

    void Widen(MinMaxAABB& box, const AABB& bounds)
    {
        box.m_Min = Min(box.m_Min, bounds.GetMin());
        box.m_Max = Max(box.m_Max, bounds.GetMax());
    }

    bool CastsShadows(const ActiveLight* light)
    {
        return light != nullptr && light->shadowedLight != nullptr;
    }

    ForwardShadowRecord* FindRecord(ForwardShadowState::RecordList& records, const ActiveLight* light)
    {
        for (ForwardShadowRecord& record : records)
            if (record.light == light)
                return &record;
        return nullptr;
    }

    // Needs a record with either a cached block or a job, since the job is dereferenced when
    // nothing is cached. It leaves the view, targets and possibly the light keywords changed;
    // RenderForwardShadows restores them after the last record.
    void RenderForwardShadowMap(ForwardShadowState& state, ForwardShadowRecord& record, Camera& camera, ShaderPassContext& passContext)
    {
        const Light& light = *record.light->light;
        const int32_t shadowType = light.GetShadowType();
        SetLightKeywordBits(passContext.keywords, light.GetType(), shadowType, false, state.soft);
        state.device->SetViewMatrix(state.worldToCamera.GetPtr());
        CachedShadowData block;
        if (record.cached == nullptr)
        {
            RenderShadowMap(DrawContext{ *state.device, &camera }, *record.job, passContext);
            block = MakeCachedShadowData(*record.job);
        }
        else
        {
            block = *record.cached;
        }
        record.texture = block.shadowMap;
        // Only the first cascade's matrix is kept in the record; the collecting step below gets
        // the matrices of all cascades from the block.
        record.worldToShadow = block.worldToShadow[0];
        record.ownsTexture = 0;
        if (GetGraphicsCaps().hasScreenSpaceShadows && block.shadowMap != nullptr && light.GetType() == kLightDirectional)
        {
            // A cached block already holds the collected texture.
            if (record.cached == nullptr)
            {
                SetLightKeywordBits(passContext.keywords, kLightDirectional, shadowType, false, state.soft);
                // Rendering the map bound its own targets, so the camera's are bound again before
                // the shadows are collected for its view.
                CameraRenderer::SetupRender(*state.device, camera, passContext, camera.MakeRenderParams(), kRenderFlagBindTargets);
                SetForwardShadowProperties(state, *record.light, block.shadowMap, block.worldToShadow[0], passContext, camera);
                SetupCascadeReceiverParams(*state.device, block.worldToShadow, block.cascadeCount, block.splitDistances, block.splitSpheres, passContext);
                RenderTexture* collected = ResolveScreenSpaceShadows(*state.device, camera, light, block.shadowMap, shadowType, passContext);
                record.texture = collected;
                // The block is changed as well as the record, so the table stores the collected
                // texture and a later cache hit can skip this step.
                block.shadowMap = collected;
            }
        }
        else
        {
            ResetLightKeywordBits(passContext.keywords);
        }
        if (record.cached == nullptr && block.shadowMap != nullptr)
            camera.GetLightShadowTable().Insert(block, &light);
    }
}

void BeginForwardShadows(ForwardShadowState& state, GfxDevice& device, CullOutput* output, Camera* camera, bool opaque, const Matrix4x4f& worldToCamera)
{
    state.device = &device;
    state.worldToCamera = worldToCamera;
    state.main.receiverBounds = EmptyBounds();
    CullShadowData* shadows = output != nullptr ? GetCullShadowData(*output) : nullptr;
    state.cullData = shadows != nullptr ? &shadows->cullData : nullptr;
    // When false, no records are gathered, and SetForwardLightShadows then finds nothing to apply.
    // That is the case for transparent queues, without a camera and when the cull has no shadowed
    // lights.
    state.gather = opaque && camera != nullptr && shadows != nullptr && !shadows->lights.empty() && CameraRenderer::UsesScreenSpaceShadows(*camera);
    state.shadowDistance = state.cullData != nullptr ? state.cullData->shadowDistance : 0.0f;
}

void GatherForwardShadowReceivers(ForwardShadowState& state, const AABB& bounds, bool receivesShadows, const ForwardLightsBlock& lights,
    bool additiveShadows)
{
    // The gather flag must be tested first: it implies that cullData is set, which the range test
    // dereferences.
    if (!state.gather || !receivesShadows || !IsBoundsInShadowRange(*state.cullData, bounds))
        return;
    const ActiveLight* mainLight = lights.mainLight;
    if (CastsShadows(mainLight))
    {
        // The first shadowed main light met takes the main record for the whole queue. If nodes
        // have main lights A, A and B, A's bounds cover both of its nodes and B becomes an
        // additional record.
        if (state.main.light == nullptr)
            state.main.light = state.mainLight = mainLight;
        if (mainLight == state.main.light)
            Widen(state.main.receiverBounds, bounds);
        else
            AddShadowReceiver(bounds, *mainLight, state.worldToCamera, state.additional, state.shadowDistance);
    }
    if (!additiveShadows)
        return;
    for (int32_t j = 0; j < lights.numPixelLights; ++j)
    {
        const ActiveLight* light = lights.GetLights()[j];
        if (CastsShadows(light) && light != state.main.light && light->insideShadowRange != 0)
            AddShadowReceiver(bounds, *light, state.worldToCamera, state.additional, state.shadowDistance);
    }
}

void AddShadowReceiver(const AABB& bounds, const ActiveLight& light, const Matrix4x4f& worldToCamera, ForwardShadowState::RecordList& records,
    float shadowDistance)
{
    if (ForwardShadowRecord* record = FindRecord(records, &light))
    {
        Widen(record->receiverBounds, bounds);
        return;
    }
    if (light.lightType != kLightDirectional)
    {
        // View space looks along negative z, hence the sign. With a shadow distance of 40, a light
        // at depth 60 with range 10 is dropped, as 50 exceeds 40; with range 25 it reaches 35 and
        // is kept.
        const float depth = -worldToCamera.MultiplyPoint3(light.position).z;
        if (depth - light.range > shadowDistance)
            return;
    }
    ForwardShadowRecord record;
    record.light = &light;
    record.receiverBounds = MinMaxAABB(bounds.GetMin(), bounds.GetMax());
    records.push_back(record);
}

void PrepareForwardShadows(ForwardShadowState& state, CullOutput& output, Camera& camera)
{
    LightShadowTable& table = camera.GetLightShadowTable();
    auto prepare = [&](ForwardShadowRecord& record, bool isMain) {
        // A hit needs no job, so the gathered bounds go unused.
        if (CachedShadowData* cached = table.Find(record.light->light))
        {
            record.cached = cached;
            record.texture = cached->shadowMap;
            if (!isMain)
                record.worldToShadow = cached->worldToShadow[0];
            return;
        }
        // Gives flat receivers some volume: a plane from y 0 to 0 becomes -0.01 to 0.01.
        const Vector3f grow(0.01f, 0.01f, 0.01f);
        record.receiverBounds.m_Min = record.receiverBounds.m_Min - grow;
        record.receiverBounds.m_Max = record.receiverBounds.m_Max + grow;
        record.job = PrepareShadowMap(output, *record.light, record.receiverBounds);
    };
    if (state.main.light != nullptr)
    {
        prepare(state.main, true);
        // Only mainLight is cleared, while main.light stays. SetForwardLightShadows compares with
        // mainLight, so the light then no longer selects a main record that has no map.
        if (state.main.cached == nullptr && state.main.job == nullptr)
            state.mainLight = nullptr;
    }
    for (ForwardShadowRecord& record : state.additional)
        prepare(record, false);
}

void RenderForwardShadows(ForwardShadowState& state, Camera& camera, ShaderPassContext& passContext)
{
    ResetLightKeywordBits(passContext.keywords);
    state.soft = AreSoftShadowsAllowed();
    const bool used = state.mainLight != nullptr || !state.additional.empty();
    Vector4f fadeCenter;
    GetShadowFadeCenterAndType(camera, fadeCenter, state.shadowDistance, state.fadeDistance);
    // Written even when no light has a record, so draws do not see the fade centre of an earlier
    // camera.
    state.device->GetBuiltinParamValues().SetVector(kShadowVecFadeCenterAndType, fadeCenter);
    if (state.main.light != nullptr && (state.main.cached != nullptr || state.main.job != nullptr))
        RenderForwardShadowMap(state, state.main, camera, passContext);
    for (ForwardShadowRecord& record : state.additional)
        if (record.cached != nullptr || record.job != nullptr)
            RenderForwardShadowMap(state, record, camera, passContext);
    // Puts the camera's targets and view back after the map rendering and clears the light
    // keywords it left set.
    if (used)
    {
        CameraRenderer::SetupRender(*state.device, camera, passContext, camera.MakeRenderParams(), kRenderFlagBindTargets);
        ResetLightKeywordBits(passContext.keywords);
    }
}

bool SetForwardLightShadows(ForwardShadowState& state, const ActiveLight& light, bool mainRecordAllowed, bool baseScreenSpace,
    ShaderPassContext& passContext, Camera& camera)
{
    ForwardShadowRecord* record = nullptr;
    bool screenSpace = light.lightType == kLightDirectional;
    if (mainRecordAllowed && &light == state.mainLight)
    {
        record = &state.main;
        screenSpace = screenSpace || baseScreenSpace;
    }
    else if (CastsShadows(&light))
    {
        record = FindRecord(state.additional, &light);
        // An additional record whose map was not made has no texture, and the light is then drawn
        // unshadowed.
        if (record != nullptr && record->texture == nullptr)
            record = nullptr;
    }
    if (record == nullptr)
        return false;
    SetForwardShadowProperties(state, light, record->texture, record->worldToShadow, passContext, camera);
    SetLightKeywordBits(passContext.keywords, light.lightType, light.light->GetShadowType(), screenSpace, state.soft);
    return true;
}

void SetForwardShadowProperties(ForwardShadowState& state, const ActiveLight& light, RenderTexture* texture, const Matrix4x4f& worldToShadow,
    ShaderPassContext& passContext, Camera& camera)
{
    BuiltinShaderParamValues& values = state.device->GetBuiltinParamValues();
    values.SetMatrix(kShadowMatWorld2Shadow, worldToShadow);
    passContext.properties.SetTexture(GetShadowMapTextureName(), texture);
    const Light& source = *light.light;
    if (light.lightType == kLightPoint)
    {
        const Vector3f p = source.GetWorldPosition();
        values.SetVector(kShadowVecLightPositionRange, Vector4f(p.x, p.y, p.z, 1.0f / source.GetRange()));
    }
    const Vector4f fade = ComputeShadowFadeParams(camera, source.GetShadows().m_Strength, state.shadowDistance, state.fadeDistance);
    values.SetVector(kShadowVecLightmapFade, fade);
    values.SetVector(kShadowVecLightShadowData, fade);
    // Half a texel in texture coordinates, used below as offsets to four diagonal neighbours: a
    // width of 2048 gives about 0.000244. A missing texture or zero size gives 0 instead of a
    // division by zero.
    const float u = texture != nullptr && texture->GetWidth() > 0 ? 0.5f / float(texture->GetWidth()) : 0.0f;
    const float v = texture != nullptr && texture->GetHeight() > 0 ? 0.5f / float(texture->GetHeight()) : 0.0f;
    values.SetVector(kShadowVecShadowOffsets0 + 0, Vector4f(-u, -v, 0.0f, 0.0f));
    values.SetVector(kShadowVecShadowOffsets0 + 1, Vector4f(u, -v, 0.0f, 0.0f));
    values.SetVector(kShadowVecShadowOffsets0 + 2, Vector4f(-u, v, 0.0f, 0.0f));
    values.SetVector(kShadowVecShadowOffsets0 + 3, Vector4f(u, v, 0.0f, 0.0f));
}

void ReleaseForwardShadowJobs(ForwardShadowState& state)
{
    ReleaseShadowMapJobHeader(state.main.job);
    // Cleared so the record does not keep a pointer to a released job.
    state.main.job = nullptr;
    for (ForwardShadowRecord& record : state.additional)
    {
        ReleaseShadowMapJobHeader(record.job);
        record.job = nullptr;
    }
}
