// Directional shadows resolved once per pixel: a full-screen quad with the collection shader reads
// the camera's depth texture and the cascaded map into "Screenspace ShadowMap".
#include "Runtime/Rendering/ScreenSpaceShadows.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    Orvix::Material* s_CollectMaterial = nullptr;
    bool s_CollectMaterialTried = false;

    Orvix::Material* GetCollectMaterial()
    {
        if (s_CollectMaterial == nullptr && !s_CollectMaterialTried)
        {
            // Looked up once: a build without the shader collects nothing rather than searching each frame.
            s_CollectMaterialTried = true;
            Shader* shader = GetScriptMapperPtr() != nullptr ? GetScriptMapper().FindShader("Hidden/Internal-PrePassCollectShadows") : nullptr;
            // Built-in shaders not in the name map are found among the player's built-in resources.
            if (shader == nullptr)
                shader = dynamic_cast<Shader*>(FindLightingBuiltinResource(Shader::kClassID, "Internal-PrePassCollectShadows.shader"));
            if (shader != nullptr)
                s_CollectMaterial = Orvix::Material::CreateMaterial(shader, 0x3D);
        }
        return s_CollectMaterial;
    }
}

int32_t ChooseCollectSubShader(const Shader& shader, int32_t shadowType)
{
    if (shadowType != 2 || !AreSoftShadowsAllowed() || GetGraphicsCaps().shaderLevel < 30)
        return 0;
    const int32_t index = shader.FindSubShaderByTagValue(PassForge::GetShaderTagID("ShadowmapFilter"), PassForge::GetShaderTagID("PCF_5x5"));
    return index > 0 ? index : 0;
}

RenderTexture* ResolveScreenSpaceShadows(GfxDevice& device, Camera& camera, const Light& light, RenderTexture* shadowMap, int32_t shadowType,
    ShaderPassContext& passContext)
{
    Orvix::Material* material = GetCollectMaterial();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    SetLightKeywordBits(passContext.keywords, kLightDirectional, shadowType, false, false);
    RenderTexture* texture = pool->GetTempBuffer(kTempBufferCameraSize, kTempBufferCameraSize, kDepthFormatNone, kRTFormatARGB32, kTempBufferNoFlags, kTempBufferReadWriteDefault, kTempBufferOneSample);
    if (texture == nullptr)
    {
        // The caller drops the map for the (missing) collected texture: it goes back here.
        pool->ReleaseTempBuffer(shadowMap);
        return nullptr;
    }
    texture->SetName("Screenspace ShadowMap");
    RenderTexture::SetActive(texture, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    const float clear[4] = { 1.0f, 0.0f, 1.0f, 0.0f };
    device.Clear(kClearColor, clear, 1.0f, 0);
    {
        SavedDeviceMatrices saved(device);
        SetupOrthoProjection01(-1.0f, 100.0f, 0, device);
        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        if (material != nullptr)
            material->SetTexture(GetShadowMapTextureName(), shadowMap);
        ExecuteCommandBuffers(DrawContext{ device, &camera }, light.GetCommandBuffers(), kLightEventBeforeScreenspaceMask, passContext);
        if (shader != nullptr)
        {
            const int32_t subShader = ChooseCollectSubShader(*shader, shadowType);
            if (const VertexChannelBindings* channels = material->SetPass(0, passContext, subShader))
            {
                // Each corner carries the camera-space ray to the far plane at its viewport point.
                Matrix4x4f flip;
                flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
                Matrix4x4f toCamera = camera.GetWorldToCameraMatrix();
                const float corners[4][2] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f } };
                const float farClip = camera.GetFar();
                device.ImmediateBegin(kPrimitiveQuads, channels);
                for (const float* c : corners)
                {
                    const Vector3f world = camera.ViewportToWorldPoint(Vector3f(c[0], c[1], farClip));
                    const Vector3f ray = flip.MultiplyVector3(toCamera.MultiplyPoint3(world));
                    device.ImmediateTexCoord(0, c[0], c[1], 0.0f);
                    device.ImmediateNormal(ray.x, ray.y, ray.z);
                    device.ImmediateVertex(c[0], c[1], 0.1f);
                }
                device.ImmediateEnd();
            }
        }
    }
    // The collected texture replaces the map wherever the map was kept, so nothing would give the
    // map back later: it goes back now, whether or not the camera draws straight to the screen.
    pool->ReleaseTempBuffer(shadowMap);
    SetLightKeywordBits(passContext.keywords, kLightDirectional, shadowType, true, true);
    ExecuteCommandBuffers(DrawContext{ device, &camera }, light.GetCommandBuffers(), kLightEventAfterScreenspaceMask, passContext);
    return texture;
}

void CleanupScreenSpaceShadows()
{
    // The material is an object of the object model: it goes with the objects at shut-down.
    s_CollectMaterial = nullptr;
    s_CollectMaterialTried = false;
}
