// The light-layer stencil map, the light volumes and the stencil marking draw of the deferred paths.
#include "Runtime/Rendering/ImmediateDraws.h"
#include "Runtime/Rendering/LightVolumes.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Camera/LightShadowTable.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

using Orvix::Material;

namespace
{
    // Raw pointers kept between calls. Nothing here notices a mesh being destroyed, so
    // ForgetLightVolumeMeshes has to run before the meshes go away.
    LightVolumeMeshes s_Meshes;
    bool s_MeshesLoaded = false;

    // The class is checked before the downcast, so a resource of another type under this name
    // counts as missing and gives null.
    Mesh* FindVolumeMesh(const char* name)
    {
        Object* object = FindLightingBuiltinResource(Mesh::kClassID, name);
        return object != nullptr && object->IsDerivedFromClassID(Mesh::kClassID) ? static_cast<Mesh*>(object) : nullptr;
    }

    // The light's position and rotation (no scale): the rows of its rigid world-to-light matrix
    // are its axes.
    Matrix4x4f LightToWorld(const Light& light)
    {
        // Elements are stored column by column, so w[0], w[4], w[8] is the first row. The inverse
        // of a pure rotation is its transpose, so rows serve as world axes without inverting; a
        // scale in the matrix would break this.
        const Matrix4x4f& w = light.GetWorldToLocalMatrix();
        Matrix4x4f m;
        m.SetAxesAndPosition(light.GetWorldPosition(), Vector3f(w[0], w[4], w[8]), Vector3f(w[1], w[5], w[9]), Vector3f(w[2], w[6], w[10]));
        return m;
    }
}

void BuildLightLayerStencilMap(LightLayerStencilMap& map, uint32_t excludedLayers)
{
    map.excludedLayers = excludedLayers;
    map.layerCount = 0;
    int32_t assigned = 0;
    for (int32_t layer = 0; layer < 32; ++layer)
    {
        map.stencilBit[layer] = -1;
        if ((excludedLayers & (1u << layer)) == 0)
            continue;
        // With layers 0, 5 and 8 excluded they get bits 3, 2 and 1. From the fifth excluded layer
        // on the entry stays -1.
        if (assigned < kLightLayerStencilBitCount)
            map.stencilBit[layer] = kLightLayerStencilBitCount - 1 - assigned++;
        // Counts layers that got no bit too, so it can exceed kLightLayerStencilBitCount.
        ++map.layerCount;
    }
}

uint32_t LightLayerStencilMask(uint32_t cullingMask, const LightLayerStencilMap& map)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    uint32_t mask = 0;
    // If layers 5 and 8 hold bits 3 and 2, a light that leaves out only layer 5 yields 8. The test
    // for a negative entry keeps layers without a bit out of the shift.
    for (int32_t layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && map.stencilBit[layer] >= 0)
            mask |= 1u << map.stencilBit[layer];
    return mask;
}

uint32_t LayersExcludedByLights()
{
    const LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return 0;
    // Starts with all layers and is narrowed by each light's mask: masks 0xFFFFFFFF and 0xFFFFFFDF
    // leave 0xFFFFFFDF, whose complement 0x20 is layer 5. Without a counting light the result is
    // 0.
    uint32_t included = 0xFFFFFFFFu;
    const LightManager::LightList& list = manager->GetAllLights();
    for (const LightManager::LightList::Node* n = list.First(); n != list.End(); n = n->GetNext())
    {
        const Light* light = n->GetData();
        // A zero mask would clear every bit and report all 32 layers as excluded.
        if (light->GetEnabled() && light->GetCullingMask() != 0)
            included &= light->GetCullingMask();
    }
    return ~included;
}

void PrepareDeferredLightShadows(DeferredLightList& list, DeferredLightRecord& mainLight, const ActiveLights& lights, CullOutput* output,
    LightShadowTable* table, const MinMaxAABB& receiverBounds)
{
    // This drops job pointers without handing them back, so records from an earlier call must have
    // gone through ReleaseDeferredLightShadows first.
    list.clear();
    mainLight = DeferredLightRecord();
    const bool shadowsOn = GetQualityShadows() != 0;
    // A record ends with a reused map, a new job or neither, never both. The cached map is looked
    // up first, and even with shadows off, because finding one makes a job unnecessary.
    auto prepare = [&](DeferredLightRecord& record) {
        if (output == nullptr)
            return;
        if (table != nullptr)
            if (CachedShadowData* cached = table->Find(record.light->light))
            {
                record.reused = cached;
                return;
            }
        if (shadowsOn && GetShadowedLight(*output, *record.light) != nullptr)
            record.job = PrepareShadowMap(*output, *record.light, receiverBounds);
    };
    // The main light, when there is one, sits at index 0; starting at 1 keeps it out of the list
    // so that it is not drawn twice.
    const size_t first = lights.hasMainLight != 0 && !lights.lights.empty() ? 1 : 0;
    for (size_t i = first; i < lights.lights.size(); ++i)
    {
        const ActiveLight& active = lights.lights[i];
        if (active.visibleOnScreen == 0 || active.light == nullptr)
            continue;
        DeferredLightRecord record;
        // Points into the lights array, which must neither be resized nor freed while the records
        // are in use.
        record.light = &active;
        prepare(record);
        list.push_back(record);
    }
    if (first == 1)
    {
        mainLight.light = &lights.lights[0];
        prepare(mainLight);
    }
}

void ReleaseDeferredLightShadows(DeferredLightList& list, DeferredLightRecord& mainLight)
{
    for (DeferredLightRecord& record : list)
        ReleaseShadowMapJobHeader(record.job);
    ReleaseShadowMapJobHeader(mainLight.job);
    // Cleared so that a second call does not release the same job again; the light and reused
    // pointers stay set.
    mainLight.job = nullptr;
    list.clear();
}

Texture* SetLightCookieProperty(const Light& light, Material& material)
{
    static FastPropertyName s_LightTexture0;
    if (s_LightTexture0.index == -1)
        s_LightTexture0.Init("_LightTexture0");
    Texture* cookie = light.GetCookie();
    if (cookie == nullptr)
        cookie = GetRenderSettingsSpotCookie();
    // Without any cookie the light shines unshaped, as the forward passes draw it.
    if (cookie == nullptr)
        cookie = GetWhiteTexture();
    material.SetTexture(s_LightTexture0, cookie);
    return cookie;
}

const LightVolumeMeshes& LoadLightVolumeMeshes()
{
    // While any of the three is missing, each call looks all of them up again, so a mesh that
    // becomes available later is still picked up.
    if (!s_MeshesLoaded || s_Meshes.icosahedron == nullptr || s_Meshes.icosphere == nullptr || s_Meshes.pyramid == nullptr)
    {
        s_Meshes.icosahedron = FindVolumeMesh("icosahedron.fbx");
        s_Meshes.icosphere = FindVolumeMesh("icosphere.fbx");
        s_Meshes.pyramid = FindVolumeMesh("pyramid.fbx");
        s_MeshesLoaded = true;
    }
    return s_Meshes;
}

void ForgetLightVolumeMeshes()
{
    s_Meshes = LightVolumeMeshes();
    s_MeshesLoaded = false;
}

LightVolumeKind ChooseLightVolume(const ActiveLight& light, bool quadOnly)
{
    if (quadOnly)
        return kLightVolumeQuad;
    if (light.lightType == kLightPoint)
        return light.screenRect[3] <= 0.25f ? kLightVolumeIcosahedron : kLightVolumeIcosphere;
    if (light.lightType == kLightSpot)
        return kLightVolumePyramid;
    return kLightVolumeQuad;
}

namespace
{
    // Null means either a quad was chosen or the mesh was not found; DrawLightVolume handles both
    // by drawing a screen quad.
    Mesh* VolumeMesh(LightVolumeKind kind)
    {
        if (kind == kLightVolumeQuad)
            return nullptr;
        const LightVolumeMeshes& meshes = LoadLightVolumeMeshes();
        return kind == kLightVolumeIcosahedron ? meshes.icosahedron : kind == kLightVolumeIcosphere ? meshes.icosphere : meshes.pyramid;
    }
}

bool HasLightVolumeMesh(const ActiveLight& light)
{
    return VolumeMesh(ChooseLightVolume(light, light.lightType == kLightDirectional)) != nullptr;
}

Matrix4x4f LightVolumeMatrix(const ActiveLight& active, LightVolumeKind kind)
{
    Matrix4x4f m;
    const Light& light = *active.light;
    const float range = light.GetRange();
    if (kind == kLightVolumePyramid)
    {
        m = LightToWorld(light);
        const float cotangent = light.GetCotanHalfSpotAngle();
        // Half the cone's width at full range is range * tan(half angle), which is range /
        // cotangent: range 10 with a 60 degree spot has a cotangent of about 1.732 and a side of
        // about 5.77. A zero cotangent would divide by zero, so range is used instead.
        const float side = cotangent != 0.0f ? range / cotangent : range;
        m.Scale(Vector3f(side, side, range));
        return m;
    }
    m.SetTranslate(light.GetWorldPosition());
    m.Scale(Vector3f(range, range, range));
    return m;
}

void DrawLightScreenQuad(GfxDevice& device, Camera& camera, const float rect[4], float viewDepth, const VertexChannelBindings& channels)
{
    Vector3f corners[4];
    // The corners run around the rectangle: (x, y), (x, y + h), (x + w, y + h), (x + w, y). Any
    // other order would make the quad cross itself.
    const float xs[4] = { rect[0], rect[0], rect[0] + rect[2], rect[0] + rect[2] };
    const float ys[4] = { rect[1], rect[1] + rect[3], rect[1] + rect[3], rect[1] };
    for (int32_t i = 0; i < 4; ++i)
        corners[i] = camera.ViewportToWorldPoint(Vector3f(xs[i], ys[i], viewDepth));
    SavedDeviceMatrices saved(device);
    // The corners are world points: drawn in the camera's view with an identity world matrix.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
    device.SetProjectionMatrix(camera.GetProjectionMatrix());
    device.SetWorldMatrix(identity.GetPtr());
    device.ImmediateBegin(kPrimitiveQuads, &channels);
    for (int32_t i = 0; i < 4; ++i)
    {
        // Texture coordinate and normal both carry the viewport position, not the world position.
        device.ImmediateTexCoordAll(xs[i], ys[i], 0.0f);
        device.ImmediateNormal(xs[i], ys[i], 0.0f);
        device.ImmediateVertex(corners[i].x, corners[i].y, corners[i].z);
    }
    device.ImmediateEnd();
}

void DrawLightVolume(GfxDevice& device, Camera& camera, const ActiveLight& light, const VertexChannelBindings& channels, bool quadOnly)
{
    const LightVolumeKind kind = ChooseLightVolume(light, quadOnly || light.lightType == kLightDirectional);
    Mesh* mesh = VolumeMesh(kind);
    if (mesh == nullptr)
    {
        // A light without its mesh still lights: over its screen rectangle, or the whole view when
        // its volume reaches the near plane (the rectangle of a volume around the eye is not whole).
        const float full[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
        const float* rect = light.lightType == kLightDirectional || light.intersectsNear != 0 ? full : light.screenRect;
        // Slightly beyond the near plane, so rounding does not get the quad clipped.
        DrawLightScreenQuad(device, camera, rect, camera.GetNear() * 1.001f, channels);
        return;
    }
    DrawMeshWithMatrix(DrawContext{ device, &camera }, channels, *mesh, LightVolumeMatrix(light, kind), -1);
}

const DeviceStencilState* DisabledStencilState(GfxDevice& device)
{
    GfxStencilState state;
    // Everything else keeps the defaults of GfxStencilState. The state is only created here; the
    // caller has to set it on the device.
    state.stencilEnable = 0;
    return device.CreateStencilState(state);
}

const VertexChannelBindings* SetupLightVolumeStencilPass(GfxDevice& device, ShaderPassContext& context, uint32_t excludedBits, uint32_t reference)
{
    const VertexChannelBindings* channels = nullptr;
    // The pass is applied before the states below so that they override whatever it sets. Without
    // a default material the states are still set, but the returned channels are null.
    if (Material* material = Material::GetDefault())
    {
        Shader* shader = material->GetShader();
        channels = material->SetPass(0, context, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
    }
    GfxBlendState blend;
    blend.writeMask = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    GfxRasterState raster;
    raster.cullMode = 0;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = 4;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.readMask = 0xFF;
    // Limits the inversion to bit 4: a pixel at 192 becomes 208 on the first flip and 192 again on
    // the second, with its other bits untouched.
    stencil.writeMask = kStencilVolumeMark;
    stencil.stencilFuncFront = stencil.stencilFuncBack = uint8_t(excludedBits != 0 ? 6 : 8);
    stencil.stencilPassOpFront = stencil.stencilPassOpBack = 0;
    stencil.stencilFailOpFront = stencil.stencilFailOpBack = 0;
    // Both faces of the volume are drawn, and each one hidden behind the scene flips the mark. A
    // surface inside the volume hides only the back face and ends up marked; one in front hides
    // both and flips back; one behind hides neither. Culling either side would break this parity.
    stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = 5;
    device.SetStencilState(device.CreateStencilState(stencil), int32_t(excludedBits | reference));
    return channels;
}

// Needed after SetupLightVolumeStencilPass before anything is to show in colour. Only the blend
// state changes; the raster, depth and stencil states of the marking draw remain set.
void RestoreFullColorWrites(GfxDevice& device)
{
    GfxBlendState blend;
    blend.writeMask = 15;
    blend.srcBlend = 1;
    blend.dstBlend = 0;
    device.SetBlendState(device.CreateBlendState(blend));
}

void SetBuiltinVectorByName(GfxDevice& device, const char* name, const Vector4f& value)
{
    const FastPropertyName id = MakePropertyName(name);
    // The id holds a kind tag and an index. Without the tag check, the index bits of a plain or
    // matrix name would overwrite an unrelated vector.
    if ((uint32_t(id.index) & FastPropertyName::kTagMask) == FastPropertyName::kBuiltinVectorTag)
        device.GetBuiltinParamValues().SetVector(int32_t(uint32_t(id.index) & FastPropertyName::kIndexMask), value);
}

void SetBuiltinMatrixByName(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    const FastPropertyName id = MakePropertyName(name);
    // Same check with the matrix tag, so the name of a built-in vector is ignored here.
    if ((uint32_t(id.index) & FastPropertyName::kTagMask) == FastPropertyName::kBuiltinMatrixTag)
        device.GetBuiltinParamValues().SetMatrix(int32_t(uint32_t(id.index) & FastPropertyName::kIndexMask), value);
}
