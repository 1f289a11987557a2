// The reflections stage of the deferred shading path.
#include "Runtime/Rendering/ImmediateDraws.h"
#include "Runtime/Rendering/DeferredReflections.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/Rendering/LightVolumes.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"

using Orvix::Material;

namespace
{
    struct ReflectionNames
    {
        ReflectionNames()
        {
            specCube0.Init("orvix_SpecCube0");
            lightAsQuad.Init("_LightAsQuad");
            srcBlend.Init("_SrcBlend");
            dstBlend.Init("_DstBlend");
            reflections.Init("_CameraReflectionsTexture");
        }
        FastPropertyName specCube0, lightAsQuad, srcBlend, dstBlend, reflections;
    };

    const ReflectionNames& GetReflectionNames()
    {
        static const ReflectionNames s_Names;
        return s_Names;
    }

    // Sets a pass with the default pass context. Values written to that context or to the material
    // must therefore be set before the call, and a null result means the caller has to skip its
    // draw.
    const VertexChannelBindings* ApplyPass(Material& material, int32_t pass)
    {
        Shader* shader = material.GetShader();
        return material.SetPass(pass, GetDefaultPassContext(), shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
    }

    // Used for the default reflection and for every probe, and it writes all the values each time,
    // so nothing from the previous probe lingers. The blend distance travels in the last component
    // of the second cube's position vector.
    void SetProbeValues(GfxDevice& device, Texture* texture, const Vector4f& decode, const Vector4f& boxMin, const Vector4f& boxMax, const Vector4f& position,
        const Vector4f& blend)
    {
        GetDefaultPassContext().properties.SetTexture(GetReflectionNames().specCube0, texture);
        SetBuiltinVectorByName(device, "orvix_SpecCube0_HDR", decode);
        SetBuiltinVectorByName(device, "orvix_SpecCube0_BoxMin", boxMin);
        SetBuiltinVectorByName(device, "orvix_SpecCube0_BoxMax", boxMax);
        SetBuiltinVectorByName(device, "orvix_SpecCube0_ProbePosition", position);
        SetBuiltinVectorByName(device, "orvix_SpecCube1_ProbePosition", blend);
    }

    const float kFullScreen[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
}

int32_t ChooseDeferredReflectionsFormat(bool hdr, const GraphicsCaps& caps)
{
    // With HDR but no half-float support this test fails and the choice continues exactly as it
    // does without HDR.
    if (hdr && caps.supportsRenderTextureFormat[kRTFormatARGBHalf])
        return kRTFormatARGBHalf;
    return caps.supportsRenderTextureFormat[kRTFormatA2R10G10B10] ? kRTFormatA2R10G10B10 : kRTFormatARGB32;
}

// Layers reflections into one temporary texture. The default reflection covers the whole screen
// first, then the sorted probes are blended over it, each as a box sized by its extent and blend
// distance or as a screen quad. Box draws test the depth and stencil left by the G-buffer pass, so
// that pass must have run before.
void RenderDeferredReflections(RenderLoopContext& context, RenderTexture* lightTarget, bool hdr, RenderTexture*& reflections)
{
    // Cleared first so that both early returns hand back null, which CompositeDeferredReflections
    // treats as nothing to do.
    reflections = nullptr;
    Material* material = GetRenderPathMaterial(kPathMaterialDeferredReflections, 1);
    if (material == nullptr)
    {
        LogMessageOnce("Failed to create deferred reflections materials", kScriptingWarning, 0);
        return;
    }
    Camera& camera = *context.camera;
    GfxDevice& device = *context.device;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t format = ChooseDeferredReflectionsFormat(hdr, caps);
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    // A missing pool and a refused buffer both end up as null here and share the failure path
    // below.
    RenderTexture* texture = pool != nullptr ? pool->GetTempBuffer(kTempBufferCameraSize, kTempBufferCameraSize, kDepthFormatNone, format, kTempBufferNoFlags, kTempBufferReadWriteDefault, kTempBufferOneSample) : nullptr;
    if (texture == nullptr)
    {
        LogMessageOnce(Format("Failed to create RenderTexture with format %d", format), kScriptingWarning, 0);
        return;
    }
    texture->SetName("Deferred Reflections");
    texture->SetFilterMode(0);
    texture->Create();
    reflections = texture;
    context.SetBuiltinTexture(kBuiltinSlotReflections, texture);

    RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    // Borrows the depth surface the G-buffer was drawn with, because the probe boxes are tested
    // against its depth and stencil.
    RenderSurfaceHandle depth = lightTarget != nullptr ? lightTarget->GetDepthSurfaceHandle() : device.GetActiveRenderDepthSurface();
    RenderTexture::SetRenderTargetSurfaces(1, &color, depth, &texture, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    const float clear[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    // Only colour is cleared. Clearing depth or stencil here would destroy the scene data that the
    // probes and the later lights rely on.
    device.Clear(kClearColor, clear, 1.0f, 0);
    ExecuteCameraEvent(device, camera, kCameraEventBeforeReflections);

    // Both planes are pulled inwards by 0.1 percent: 0.3 becomes 0.3003 and 1000 becomes 999. A
    // quad placed at this depth stays clear of near clipping, and a box that just touches a plane
    // counts as crossing it.
    const float nearPlane = camera.GetProjectionNear() * 1.001f;
    const float farPlane = camera.GetProjectionFar() * 0.999f;
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f axis = cameraToWorld.GetAxisZ();
    // The camera looks down its negative z axis. A degenerate axis gives a zero direction rather
    // than a division by almost zero, and every probe then gets a view distance of 0.
    const Vector3f viewDirection = Magnitude(axis) > 0.00001f ? -Normalize(axis) : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f cameraPosition = cameraToWorld.GetPosition();

    GfxRasterState frontCull;
    frontCull.cullMode = 1;
    const DeviceRasterState* frontCullState = device.CreateRasterState(frontCull);
    GfxDepthState greater;
    greater.depthWrite = 0;
    greater.depthFunc = 5;
    const DeviceDepthState* greaterState = device.CreateDepthState(greater);
    GfxDepthState always;
    always.depthWrite = 0;
    always.depthFunc = 8;
    const DeviceDepthState* alwaysState = device.CreateDepthState(always);
    const DeviceStencilState* disabled = DisabledStencilState(device);
    device.SetStencilState(disabled, 0);
    Object* cubeObject = FindLightingBuiltinResource(Mesh::kClassID, "Cube.fbx");
    // The class is checked before the cast. A null cube is a supported case: every probe then
    // falls back to a screen quad.
    Mesh* cube = cubeObject != nullptr && cubeObject->IsDerivedFromClassID(Mesh::kClassID) ? static_cast<Mesh*>(cubeObject) : nullptr;

    const ReflectionNames& names = GetReflectionNames();
    ShaderPassContext& passContext = GetDefaultPassContext();
    const float inf = std::numeric_limits<float>::infinity();
    ReflectionProbes* manager = GetReflectionProbesPtr();
    // The default reflection gets an infinite box, so no surface lies outside it, and a 0 in the
    // last position component, the value that also marks a probe without box projection. Without a
    // manager the texture is null and the decode values are (1, 1, 0, 0).
    SetProbeValues(device, manager != nullptr ? manager->GetDefaultReflectionTexture() : nullptr,
        manager != nullptr ? manager->GetDefaultReflectionDecodeValues() : Vector4f(1.0f, 1.0f, 0.0f, 0.0f), Vector4f(-inf, -inf, -inf, 1.0f),
        Vector4f(inf, inf, inf, 1.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    passContext.properties.SetFloat(names.lightAsQuad, 1.0f);
    material->SetFloat(names.srcBlend, 1.0f);
    material->SetFloat(names.dstBlend, 0.0f);
    if (const VertexChannelBindings* channels = ApplyPass(*material, 0))
    {
        device.SetDepthState(alwaysState);
        DrawLightScreenQuad(device, camera, kFullScreen, nearPlane, *channels);
    }

    // Sorting works on a copy of the pointers, which leaves the order in the manager's own
    // container alone.
    std::vector<ReflectionProbe*> probes;
    if (manager != nullptr)
        probes.assign(manager->GetProbes().begin(), manager->GetProbes().end());
    std::sort(probes.begin(), probes.end(), &CompareReflectionProbes);
    // The default layer was drawn with other factors, so these are switched before the loop; each
    // ApplyPass below then picks them up from the material.
    material->SetFloat(names.srcBlend, 5.0f);
    material->SetFloat(names.dstBlend, 10.0f);
    for (ReflectionProbe* probe : probes)
    {
        if (probe == nullptr)
            continue;
        const float b = probe->m_BlendDistance;
        const AABB box = ReflectionProbes::GetProbeBox(*probe);
        const Vector3f& c = box.m_Center;
        const Vector3f& e = box.m_Extent;
        Matrix4x4f matrix;
        matrix.SetTranslate(c);
        // The extent is a half size, so extent plus blend distance is doubled. With extent 5 and
        // blend distance 1 the scale is 12, and a cube of side 1 then reaches 6 units from the
        // centre.
        matrix.Scale((e + Vector3f(b, b, b)) * 2.0f);
        const Vector3f position = probe->GetPosition();
        // The shader receives the box without the blend margin, although the mesh includes it:
        // with extent 5 and blend 1 the limits lie 5 units from the centre. The blend distance is
        // sent separately and never below 0.001.
        SetProbeValues(device, manager->GetProbeTexture(*probe), manager->GetProbeDecodeValues(*probe), Vector4f(c.x - e.x, c.y - e.y, c.z - e.z, 1.0f),
            Vector4f(c.x + e.x, c.y + e.y, c.z + e.z, 1.0f), Vector4f(position.x, position.y, position.z, probe->m_BoxProjection ? 1.0f : 0.0f),
            Vector4f(0.0f, 0.0f, 0.0f, std::max(b, 0.001f)));
        // Uses the sphere around the enlarged box, which holds it at any view angle, so the plane
        // tests err towards "crossing". Extent 5 and blend 1 give r of about 10.39. With planes
        // near 0.3 and 1000, d = 50 spans 39.6 to 60.4 and can be marked, while d = 5 starts at
        // -5.39 and crosses the near plane.
        const float r = Magnitude(e + Vector3f(b, b, b));
        const float d = Dot(viewDirection, c - cameraPosition);
        const bool asQuad = cube == nullptr || (d + r >= farPlane && d - r <= nearPlane);
        passContext.properties.SetFloat(names.lightAsQuad, asQuad ? 1.0f : 0.0f);
        bool marked = false;
        if (!asQuad && d - r > nearPlane && d + r < farPlane)
        {
            if (const VertexChannelBindings* channels = SetupLightVolumeStencilPass(device, passContext, 0, 128))
            {
                // Marks with the same mesh and matrix as the shading draw below, so both cover the
                // same pixels.
                DrawMeshWithMatrix(context.Draw(), *channels, *cube, matrix, -1);
                marked = true;
            }
            RestoreFullColorWrites(device);
        }
        const VertexChannelBindings* channels = ApplyPass(*material, 0);
        if (channels == nullptr)
            continue;
        if (asQuad)
        {
            DrawLightScreenQuad(device, camera, kFullScreen, nearPlane, *channels);
            continue;
        }
        // The camera may be inside this box, where its front faces are cut away. The states set
        // here draw the far side with the reversed depth test, and they follow ApplyPass so that
        // they are the ones in force for the draw.
        if (d - r <= nearPlane)
        {
            device.SetRasterState(frontCullState);
            device.SetDepthState(greaterState);
        }
        GfxStencilState stencil;
        stencil.stencilEnable = 1;
        stencil.stencilFuncFront = stencil.stencilFuncBack = 3;
        // 144 is 128 + 16, so a marked probe tests the mark bit 16 as well as 128. Its write mask
        // of 16 lets only the mark be changed; an unmarked probe compares 128 alone.
        stencil.readMask = uint8_t(marked ? 144 : 128);
        stencil.writeMask = uint8_t(marked ? 16 : 255);
        const uint8_t operation = marked ? 1 : 0;
        stencil.stencilPassOpFront = stencil.stencilPassOpBack = operation;
        stencil.stencilFailOpFront = stencil.stencilFailOpBack = operation;
        stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = operation;
        device.SetStencilState(device.CreateStencilState(stencil), marked ? 144 : 128);
        DrawMeshWithMatrix(context.Draw(), *channels, *cube, matrix, -1);
    }
    // Switches off the last probe's stencil test before the camera's commands run and before
    // anything else draws.
    device.SetStencilState(disabled, 0);
    ExecuteCameraEvent(device, camera, kCameraEventAfterReflections);
}

void CompositeDeferredReflections(GfxDevice& device, Camera& camera, RenderTexture* reflections, RenderTexture* lightBuffer, bool hdr)
{
    Material* material = GetRenderPathMaterial(kPathMaterialDeferredReflections, 1);
    // The material was requested with just one pass, so a shader without the second pass can still
    // fill the reflections texture. That missing pass is noticed here and the compositing is
    // skipped.
    if (material == nullptr || reflections == nullptr || material->GetPassCount() < 2)
        return;
    const ReflectionNames& names = GetReflectionNames();
    // Uses the same blend pairs as the light passes for HDR and for no HDR, so reflections and
    // lights add up in the light buffer in the same way.
    material->SetFloat(names.srcBlend, hdr ? 1.0f : 2.0f);
    material->SetFloat(names.dstBlend, hdr ? 1.0f : 0.0f);
    ShaderPassContext& passContext = GetDefaultPassContext();
    passContext.properties.SetTexture(names.reflections, reflections);
    passContext.properties.SetFloat(names.lightAsQuad, 1.0f);
    // Binding the light buffer also takes the reflections texture off the device's output, which
    // is needed before the quad can sample it.
    RenderTexture::SetActive(lightBuffer, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    if (const VertexChannelBindings* channels = ApplyPass(*material, 1))
        DrawLightScreenQuad(device, camera, kFullScreen, camera.GetProjectionNear() * 1.001f, *channels);
}
