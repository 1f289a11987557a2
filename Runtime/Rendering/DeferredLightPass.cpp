// One light of a deferred light stage, and the stage around the lights.
#include "Runtime/Rendering/DeferredLightPass.h"

#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightShaderParams.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Rendering/ScreenSpaceShadows.h"
#include "Runtime/Rendering/ShadowRendering.h"
#include "Runtime/Camera/LightShadowTable.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

using Orvix::Material;

namespace
{
    // Interned on first use, once the name registry runs.
    struct LightPassNames
    {
        // Every member must get its Init call here; a name added to the struct but not initialised
        // would be handed to the property setters without a shader property behind it.
        LightPassNames()
        {
            lightPos.Init("_LightPos");
            lightDir.Init("_LightDir");
            lightColor.Init("_LightColor");
            lightAsQuad.Init("_LightAsQuad");
            lightTextureB0.Init("_LightTextureB0");
            srcBlend.Init("_SrcBlend");
            dstBlend.Init("_DstBlend");
        }
        FastPropertyName lightPos, lightDir, lightColor, lightAsQuad, lightTextureB0, srcBlend, dstBlend;
    };

    const LightPassNames& GetLightPassNames()
    {
        // The language runs this initialisation exactly once, even if two threads arrive together,
        // and later calls only return the same object.
        static const LightPassNames s_Names;
        return s_Names;
    }

    // The light's transform without scale: its world-to-light rows are the axes.
    Vector3f LightForward(const Light& light)
    {
        const Matrix4x4f& w = light.GetWorldToLocalMatrix();
        // In a column-major matrix, elements 2, 6 and 10 are the third row, which is the light's z
        // axis in world space. An unrotated light gives (0, 0, 1).
        return Vector3f(w[2], w[6], w[10]);
    }

    // Builds the matrix that takes a world position to where the light's cookie and falloff are
    // looked up, chosen by light type. A point light needs only its own local space, so
    // world-to-light is returned unchanged.
    Matrix4x4f DeferredLightMatrix(const Light& light)
    {
        const Matrix4x4f& worldToLight = light.GetWorldToLocalMatrix();
        Matrix4x4f m;
        switch (light.GetType())
        {
        case kLightPoint:
            return worldToLight;
        case kLightDirectional:
        {
            // A cookie size of 0 would divide by zero; it gives scale 0 instead, so every position
            // lands on the cookie's centre. With size 10 the scale is 0.1: light-space x = -5 maps
            // to 0, x = 0 to 0.5 and x = 5 to 1, so one cookie spans ten units.
            const float s = light.GetCookieSize() != 0.0f ? 1.0f / light.GetCookieSize() : 0.0f;
            m.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
            m.Scale(Vector3f(s, s, 0.0f));
            m.MultiplyInto(worldToLight);
            return m;
        }
        case kLightSpot:
            // The forward additive pass's cookie space, so both paths read the cookie and the
            // falloff at the same coordinates.
            ComputeLightMatrix(light, worldToLight, m);
            return m;
        default:
            m.SetIdentity();
            return m;
        }
    }

    // Gates the stencil marking and the near-plane states in RenderDeferredLight. Directional and
    // area lights answer false and are drawn with the ordinary states.
    bool IsLocalLight(int32_t type)
    {
        return type == kLightSpot || type == kLightPoint;
    }

    const VertexChannelBindings* ApplyLightPass(DeferredLightStage& stage)
    {
        Shader* shader = stage.material->GetShader();
        // The && binds before the ?:, so pass 1 needs both flags. Deferred shading with HDR still
        // takes pass 0 and expresses HDR through its blend factors instead.
        const int32_t pass = stage.prepass && stage.hdr ? 1 : 0;
        // The pass is set with the shared pass context, so keywords and properties must be in
        // place before this call. The result may be null, and RenderDeferredLight then skips the
        // draw.
        return stage.material->SetPass(pass, *stage.passContext, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
    }
}

// The light's shadow map (rendered now, or the camera's cached one), collected in screen space for a
// directional light, and its receiver values; the keywords select the shadowed light pass. Answers a
// texture to give back after the light when the camera's table did not keep it.
RenderTexture* SetupDeferredLightShadows(DeferredLightStage& stage, const DeferredLightRecord& record)
{
    const ActiveLight& active = *record.light;
    Light& light = *active.light;
    Camera& camera = *stage.camera;
    GfxDevice& device = *stage.device;
    ShaderPassContext& passContext = *stage.passContext;
    const int32_t type = light.GetType();
    // Quality level 1 forces shadow type 1 on every light; at other levels the light's own type
    // counts. Level 0 does not get here, because RenderDeferredLight tests for it before calling.
    const int32_t shadowType = GetQualityShadows() == 1 ? 1 : light.GetShadowType();
    const bool soft = AreSoftShadowsAllowed();
    // The screen-space argument is false at this point because it is not yet known whether a
    // collected texture will exist. The bits are set again at the end of the function, when the
    // answer is known.
    SetLightKeywordBits(passContext.keywords, type, shadowType, false, soft);
    device.SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
    // The previous light left its stencil test on the device. Without this reset the shadow
    // casters would be drawn under that test.
    device.SetStencilState(stage.disabledStencil, 0);
    CachedShadowData block;
    if (record.reused != nullptr)
    {
        // Copies the cached entry, so both branches leave the same kind of local block and the
        // code below can treat them alike, apart from its own tests of record.reused.
        block = *record.reused;
    }
    else
    {
        // With no reused entry the record must carry a job. The caller's condition, that at least
        // one of the two is set, is what makes this dereference valid.
        RenderShadowMap(DrawContext{ device, &camera }, *record.job, passContext);
        block = MakeCachedShadowData(*record.job);
    }
    if (type == kLightPoint)
    {
        const Vector3f p = light.GetWorldPosition();
        // The last component is the inverse range, or 0 for a zero range. A range of 10 gives 0.1
        // here, while "_LightPos" in RenderDeferredLight carries the inverse square, 0.01.
        SetBuiltinVectorByName(device, "_LightPositionRange", Vector4f(p.x, p.y, p.z, light.GetRange() != 0.0f ? 1.0f / light.GetRange() : 0.0f));
    }
    if (block.shadowMap != nullptr)
    {
        // The strength is stored inverted: a shadow strength of 0.8 is sent as 0.2, and full
        // strength as 0.
        SetBuiltinVectorByName(device, "_LightShadowData", Vector4f(1.0f - light.GetShadows().m_Strength, stage.fade.y, stage.fade.z, stage.fade.w));
        if (type == kLightSpot)
            SetBuiltinMatrixByName(device, "_World2Shadow", block.worldToShadow[0]);
        if (type == kLightDirectional)
        {
            SetBuiltinMatrixByName(device, "_World2Shadow", block.worldToShadow[0]);
            SetupCascadeReceiverParams(device, block.worldToShadow, block.cascadeCount, block.splitDistances, block.splitSpheres, passContext);
            // A reused map is already the collected one.
            if (record.reused == nullptr)
            {
                // RenderShadowMap has just drawn on this device, so the camera's render setup and
                // targets are put back before the collection draws in screen space.
                CameraRenderer::SetupRender(device, camera, passContext, camera.MakeRenderParams(), kRenderFlagBindTargets);
                passContext.properties.SetTexture(GetShadowMapTextureName(), block.shadowMap);
                // The collection gives the map back to the pool and answers the screen-space texture.
                block.shadowMap = ResolveScreenSpaceShadows(device, camera, light, block.shadowMap, shadowType, passContext);
            }
        }
    }
    // Stays null unless the caller has to give a map back. A map made here goes either into the
    // camera's table or out through this pointer, never both, so it is not released while the
    // table still holds it.
    RenderTexture* releaseAfter = nullptr;
    // Only a map made in this call needs an owner; a reused one has it already. For a directional
    // light the block holds the collected screen-space texture by now, so that is what gets
    // cached, and a later reuse skips the collection.
    if (record.reused == nullptr && block.shadowMap != nullptr)
    {
        // Point and spot maps cannot be sampled right after their render where the device says so.
        if (type != kLightDirectional && !GetGraphicsCaps().hasShadowMaps)
            releaseAfter = block.shadowMap;
        else
            camera.GetLightShadowTable().Insert(block, &light);
    }
    RenderTexture* texture = block.shadowMap;
    // Half a texel in texture coordinates, or 0 without a map: 1024 texels give about 0.000488.
    // The four offset vectors below combine the signs of both halves into the corners of a
    // one-texel square around the sample point.
    const float h = texture != nullptr && texture->GetWidth() > 0 ? 0.5f / float(texture->GetWidth()) : 0.0f;
    const float v = texture != nullptr && texture->GetHeight() > 0 ? 0.5f / float(texture->GetHeight()) : 0.0f;
    SetBuiltinVectorByName(device, "_ShadowOffsets0", Vector4f(-h, -v, 0.0f, 0.0f));
    SetBuiltinVectorByName(device, "_ShadowOffsets1", Vector4f(h, -v, 0.0f, 0.0f));
    SetBuiltinVectorByName(device, "_ShadowOffsets2", Vector4f(-h, v, 0.0f, 0.0f));
    SetBuiltinVectorByName(device, "_ShadowOffsets3", Vector4f(h, v, 0.0f, 0.0f));
    // Set even when the texture is null. The material is shared by all lights of the stage, so a
    // skipped call would leave the previous light's map in place.
    stage.material->SetTexture(GetShadowMapTextureName(), texture);
    // The camera's projection and view again, and the light pass's keywords: collected directional
    // shadows are read in screen space.
    device.SetProjectionMatrix(camera.GetProjectionMatrix());
    device.SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
    device.SetUserBackfaceMode(false);
    SetLightKeywordBits(passContext.keywords, type, shadowType, type == kLightDirectional && texture != nullptr, soft);
    return releaseAfter;
}

int32_t LightLightmapKind(const Light& light)
{
    if (light.GetType() == kLightArea)
        return 2;
    // The area test above comes first, so an area light is kind 2 whatever its lightmapping mode
    // says.
    if (light.IsActuallyLightmapped())
        return light.GetLightmapping() == 1 ? 1 : 2;
    return 0;
}

int32_t LightPassCount(int32_t kind)
{
    return kind == 2 ? 2 : 1;
}

int32_t LightPassStencilOffset(int32_t kind, int32_t passIndex)
{
    if (kind == 1)
        return kStencilRealtimeOnly;
    if (kind == 2)
        return passIndex == 0 ? kStencilRealtimeOnly : 0;
    return 0;
}

// Turns a light's kind into a masked stencil comparison. Excluded layer bits go into the read mask
// but not into the reference, so a pixel carrying one of them fails. Kind 1 also compares the
// realtime-only bit and has it in its reference, so it draws only where the G-buffer pass set that
// bit; kind 0 leaves the bit out of the mask and ignores it.
LightPassStencil ComputeLightPassStencil(int32_t kind, int32_t passIndex, uint32_t excludedBits, bool marked)
{
    LightPassStencil s;
    s.readMask = uint8_t((kind == 1 ? kStencilDeferredObject | kStencilRealtimeOnly : kStencilDeferredObject) | excludedBits);
    s.writeMask = 0xFF;
    s.operation = 0;
    s.reference = kStencilDeferredObject + LightPassStencilOffset(kind, passIndex);
    if (marked)
    {
        // The marking bit must be set, and is cleared where the light drew.
        s.readMask |= kStencilVolumeMark;
        s.reference |= kStencilVolumeMark;
        // Writing is narrowed to the mark alone. A wider mask would let the clearing wipe the
        // object and layer bits that the next lights still test.
        s.writeMask = kStencilVolumeMark;
        s.operation = 1;
    }
    return s;
}

// Draws one light in a fixed order: publish its values, make or fetch its shadows, bind the light
// buffer again, mark the volume where possible, then run one or two shading passes. Shadows come
// before the binding because rendering them changes the device's targets. The cookie bias and a
// temporary shadow map are put back at the end.
void RenderDeferredLight(DeferredLightStage& stage, const DeferredLightRecord& record)
{
    const ActiveLight& active = *record.light;
    Light& light = *active.light;
    GfxDevice& device = *stage.device;
    ShaderPassContext& passContext = *stage.passContext;
    Camera& camera = *stage.camera;
    const LightPassNames& names = GetLightPassNames();
    const int32_t kind = LightLightmapKind(light);

    SetLightKeyword(light, passContext.keywords);
    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    // The last component is the inverse squared range, with 0 standing for a zero range so that
    // nothing is divided by zero.
    passContext.properties.SetVector(names.lightPos, Vector4f(position.x, position.y, position.z, range != 0.0f ? 1.0f / (range * range) : 0.0f));
    const Vector3f forward = LightForward(light);
    passContext.properties.SetVector(names.lightDir, Vector4f(forward.x, forward.y, forward.z, 0.0f));
    const ColorRGBAf& color = light.GetFinalColor();
    passContext.properties.SetVector(names.lightColor, Vector4f(color.r, color.g, color.b, color.a));
    // Area lights are left out because DeferredLightMatrix has no case for them and would only
    // answer the identity.
    if (light.GetType() != kLightArea)
        SetBuiltinMatrixByName(device, "_LightMatrix0", DeferredLightMatrix(light));

    Texture* cookie = light.GetCookie();
    // The bias is changed on the cookie texture itself, so it must be restored after the last
    // pass. Keep the code between here and the restoring call free of early returns.
    float savedBias = 0.0f;
    SetLightCookieProperty(light, *stage.material);
    if (cookie != nullptr)
    {
        // A cookie read in a full-screen pass would pick a blurred mip at depth edges.
        savedBias = cookie->GetSettings().m_MipBias;
        cookie->SetMipMapBias(-8.0f);
    }
    const bool directional = light.GetType() == kLightDirectional;
    // A light whose volume mesh is missing lights its screen rectangle as a quad, with a quad's states.
    const bool asQuad = directional || (active.intersectsNear != 0 && active.intersectsFar != 0) || !HasLightVolumeMesh(active);
    passContext.properties.SetFloat(names.lightAsQuad, asQuad ? 1.0f : 0.0f);
    stage.material->SetTexture(names.lightTextureB0, GetAttenuationTexture());
    RenderTexture* releaseAfter = nullptr;
    // The pass context is shared between lights, so a light without shadows must clear the keyword
    // bits; otherwise it would be shaded with the variant of a shadowed light drawn before it.
    if ((record.job != nullptr || record.reused != nullptr) && GetQualityShadows() != 0)
        releaseAfter = SetupDeferredLightShadows(stage, record);
    else
        ResetLightKeywordBits(passContext.keywords);

    // Shadow rendering may have left other surfaces bound. The comparison avoids a needless target
    // switch for lights that changed nothing, and a null colour surface means the current binding
    // is kept.
    if (stage.lightColorSurface != nullptr
        && (device.GetActiveRenderColorSurface(0) != stage.lightColorSurface || device.GetActiveRenderDepthSurface() != stage.depthSurface))
        RenderTexture::SetRenderTargetSurfaces(1, &stage.lightColorSurface, stage.depthSurface, &stage.lightBuffer, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);

    // Volumes wholly inside the depth range are marked first, so the light pass shades only the
    // pixels whose depth lies inside them.
    const uint32_t excluded = LightLayerStencilMask(light.GetCullingMask(), *stage.layers);
    // Marking is limited to kind 0, which draws a single pass. That pass clears the mark as it
    // draws, so the second pass of a kind 2 light would find no marked pixels left.
    bool marked = false;
    // A screen quad standing in for a missing mesh marks nothing: its depth test passes everywhere.
    if (active.intersectsNear == 0 && active.intersectsFar == 0 && kind == 0 && IsLocalLight(light.GetType()) && HasLightVolumeMesh(active))
    {
        // Without the marking draw the light must not ask for the mark: it would light nothing.
        if (const VertexChannelBindings* channels = SetupLightVolumeStencilPass(device, passContext, excluded, 192))
        {
            DrawLightVolume(device, camera, active, *channels, false);
            marked = true;
        }
        // Runs whether or not the marking pass could be set up, so the shading passes below do not
        // depend on how that attempt ended.
        RestoreFullColorWrites(device);
    }

    const Vector4f& fade = stage.fade;
    const float shadowStrength = 1.0f - light.GetShadows().m_Strength;
    for (int32_t i = 0; i < LightPassCount(kind); ++i)
    {
        // The second pass of kind 2 gets the whole fade in "orvix_LightmapFade" and zeros in the
        // last two shadow values. Every other pass has it the other way round: zeros in the
        // lightmap fade and the fade terms in the shadow data.
        if (kind == 2 && i == 1)
        {
            SetBuiltinVectorByName(device, "orvix_LightmapFade", fade);
            SetBuiltinVectorByName(device, "_LightShadowData", Vector4f(shadowStrength, fade.y, 0.0f, 0.0f));
        }
        else
        {
            SetBuiltinVectorByName(device, "orvix_LightmapFade", Vector4f(fade.x, fade.y, 0.0f, 0.0f));
            SetBuiltinVectorByName(device, "_LightShadowData", Vector4f(shadowStrength, fade.y, fade.z, fade.w));
        }
        // The factors have to be on the material before ApplyLightPass, because the deferred
        // shading pass takes its blending from these two properties. The light prepass brings its
        // own and skips this.
        if (!stage.prepass)
        {
            stage.material->SetFloat(names.srcBlend, stage.hdr ? 1.0f : 2.0f);
            stage.material->SetFloat(names.dstBlend, stage.hdr ? 1.0f : 0.0f);
        }
        const VertexChannelBindings* channels = ApplyLightPass(stage);
        const LightPassStencil s = ComputeLightPassStencil(kind, i, excluded, marked);
        GfxStencilState stencil;
        stencil.stencilEnable = 1;
        stencil.readMask = s.readMask;
        stencil.writeMask = s.writeMask;
        stencil.stencilFuncFront = stencil.stencilFuncBack = 3;
        // Pass, stencil fail and depth fail share one operation. With a marked volume this clears
        // the mark even where the light failed its depth test, so no leftover mark reaches the
        // next light.
        stencil.stencilPassOpFront = stencil.stencilPassOpBack = s.operation;
        stencil.stencilFailOpFront = stencil.stencilFailOpBack = s.operation;
        stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = s.operation;
        device.SetStencilState(device.CreateStencilState(stencil), s.reference);
        // A volume crossing only the near plane: its back faces behind the geometry light it.
        const bool nearOnly = !asQuad && active.intersectsNear != 0 && active.intersectsFar == 0 && IsLocalLight(light.GetType());
        GfxRasterState raster;
        // When a volume crosses the near plane its front faces are partly cut away, so the far
        // side is drawn instead and compared against scene depth the other way round. Cull mode
        // and depth function must change together.
        raster.cullMode = nearOnly ? 1 : 2;
        device.SetRasterState(device.CreateRasterState(raster));
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = uint8_t(nearOnly ? 5 : 4);
        device.SetDepthState(device.CreateDepthState(depth));
        if (channels != nullptr)
            DrawLightVolume(device, camera, active, *channels, asQuad);
    }
    if (cookie != nullptr)
        cookie->SetMipMapBias(savedBias);
    // Released only now because the passes above sample the map. Without a pool there is nowhere
    // to return it, and the call is skipped.
    if (releaseAfter != nullptr)
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->ReleaseTempBuffer(releaseAfter);
}

void RenderDeferredLights(DeferredLightStage& stage, const DeferredLightList& lights, const DeferredLightRecord& mainLight)
{
    GfxDevice& device = *stage.device;
    const bool savedSRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    device.SetUserBackfaceMode(false);
    // SetupDeferredLightShadows and the clean-up below both use this state, so it must be created
    // before the first light is drawn.
    stage.disabledStencil = DisabledStencilState(device);
    {
        // The inner block exists for this object: the matrices come back when it ends, after the
        // after-lighting event has run and before sRGB writing is restored.
        SavedDeviceMatrices saved(device);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity.GetPtr());
        ExecuteCameraEvent(device, *stage.camera, kCameraEventBeforeLighting);
        for (const DeferredLightRecord& record : lights)
            RenderDeferredLight(stage, record);
        if (mainLight.light != nullptr)
            RenderDeferredLight(stage, mainLight);
        // The pass context outlives this stage, so the last light's keywords are cleared here. The
        // stencil state is switched off for the same reason, before the camera's own commands run.
        ResetLightTypeKeywords(stage.passContext->keywords);
        ResetLightKeywordBits(stage.passContext->keywords);
        device.SetStencilState(stage.disabledStencil, 0);
        ExecuteCameraEvent(device, *stage.camera, kCameraEventAfterLighting);
    }
    device.SetSRGBWrite(savedSRGBWrite);
}
